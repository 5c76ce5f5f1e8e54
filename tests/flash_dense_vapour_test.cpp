// Dense methane-rich feeds whose vapour lies on a liquid-like root of its
// cubic (Z <= 1/3): methane-n-heptane 80/20 just above methane's critical
// temperature, where the incipient vapour of the bubble point is a dense
// fluid of 99 % methane, and H2S-methane 20/80 at 8.6 MPa, where an H2S-rich
// liquid forms from the dense methane-rich feed. The isothermal flash splits
// from the bubble point on with a vapour fraction that rises continuously
// (no step where the vapour's Z passes 1/3), the phases balance the feed and
// their fugacities are equal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "equilibrium_support.hpp"
#include "test_support.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

struct DenseFeed {
    const char* name;
    std::vector<int> ids;
    std::vector<double> z;
    double P;        // Pa
    double T_first;  // K: the first state of the sweep (0: TLZEOT's bubble point)
    double T_last;   // K: past the state where the flash's own path splits
};

const DenseFeed kDenseFeeds[] = {
    {"methane-n-heptane 80/20 at 6.47 MPa", {7, 18}, {0.8, 0.2}, 6468735.044234585, 0.0, 201.0},
    {"methane-n-heptane 80/20 at 8.48 MPa", {7, 18}, {0.8, 0.2}, 8475090.1676562838, 0.0, 202.5},
    {"H2S-methane 20/80 at 8.60 MPa", {23, 7}, {0.2, 0.8}, 8602355.2659239154, 213.0, 222.5},
};

double slot(const std::vector<double>& res, int k) { return res[k - 1]; }

std::vector<double> as_doubles(const std::vector<int>& ids) {
    return std::vector<double>(ids.begin(), ids.end());
}

// The split at (T, P) by the isothermal equilibrium as HTZEOT runs it, with
// its largest fugacity mismatch and the balance of the feed.
struct Split {
    double V = 0.0;
    double V_liq = 0.0;
    double V_vap = 0.0;
    double mismatch = 0.0;
    double balance = 0.0;
};

Split split_at(const DenseFeed& f, double T) {
    Model m;
    test::TpRun run;
    const double P = f.P / 1000.0;
    run.result = solve_tp_equilibrium(m, test::kGasConstant, static_cast<int>(f.ids.size()),
                                      f.ids.data(), f.z.data(), run.K, P, T, PropertyMode::all,
                                      run.st, run.k_correction_pairs, run.err,
                                      SplitSettling::also_past_saturation);
    EXPECT_EQ(run.result, 0);
    Split s;
    s.V = run.st.V;
    s.V_liq = run.st.liq.Vm;
    s.V_vap = run.st.vap.Vm;
    if (run.st.V > 0.0 && run.st.V < 1.0) {
        s.mismatch = test::max_fugacity_mismatch(m, T, P, run.st.liq.comp, run.st.vap.comp);
        for (std::size_t i = 0; i < f.z.size(); ++i) {
            const double fed = run.st.L * run.st.liq.comp[i] + run.st.V * run.st.vap.comp[i];
            s.balance = std::fmax(s.balance, std::fabs(fed - f.z[i]));
        }
    }
    return s;
}

TEST(FlashDenseVapour, TheFeedSplitsFromItsBubblePointWithAContinuousVapourFraction) {
    for (const DenseFeed& f : kDenseFeeds) {
        SCOPED_TRACE(f.name);
        double T_first = f.T_first;
        if (T_first == 0.0) {
            const std::vector<double> bubble =
                test::tlzeot_result(as_doubles(f.ids), f.z, f.P, 1.0);
            ASSERT_LT(slot(bubble, ZEOT_SLOT_VAPOUR_FRACTION), 3.0) << "TLZEOT failed";
            T_first = slot(bubble, ZEOT_SLOT_TEMPERATURE) + 0.01;
        }
        const int steps = 120;
        const double dT = (f.T_last - T_first) / steps;
        double V_prev = -1.0;
        for (int k = 0; k <= steps; ++k) {
            const double T = T_first + k * dT;
            SCOPED_TRACE("T = " + std::to_string(T) + " K");
            const Split s = split_at(f, T);
            ASSERT_GT(s.V, 0.0);
            ASSERT_LT(s.V, 1.0);
            // To the flash's tolerance on the K-values (its own splits past
            // the step; the settled ones below it reach 1e-8).
            EXPECT_LT(s.mismatch, 1e-3);
            EXPECT_LT(s.balance, 1e-12);
            // The export reports the same split.
            const std::vector<double> res = test::htzeot_result(as_doubles(f.ids), f.z, f.P, T);
            EXPECT_EQ(slot(res, ZEOT_SLOT_VAPOUR_FRACTION), s.V);
            // No step in the vapour fraction between neighbouring states.
            if (V_prev >= 0.0) {
                EXPECT_LT(std::fabs(s.V - V_prev), 0.03);
            }
            V_prev = s.V;
        }
    }
}

// Just past the bubble point of methane-n-heptane the split holds a trace of
// vapour that vanishes at TLZEOT's bubble temperature: the vapour fraction
// extrapolated from two states above it is zero there to within 0.005 K.
TEST(FlashDenseVapour, TheVapourFractionVanishesAtTheBubblePoint) {
    for (const DenseFeed& f : kDenseFeeds) {
        if (f.T_first != 0.0) continue;
        SCOPED_TRACE(f.name);
        const std::vector<double> bubble = test::tlzeot_result(as_doubles(f.ids), f.z, f.P, 1.0);
        ASSERT_LT(slot(bubble, ZEOT_SLOT_VAPOUR_FRACTION), 3.0);
        const double T_b = slot(bubble, ZEOT_SLOT_TEMPERATURE);
        const Split a = split_at(f, T_b + 0.02);
        const Split b = split_at(f, T_b + 0.05);
        ASSERT_GT(a.V, 0.0);
        ASSERT_GT(b.V, a.V);
        const double T_zero = T_b + 0.02 - a.V * 0.03 / (b.V - a.V);
        EXPECT_NEAR(T_zero, T_b, 0.005);
    }
}

// The states the coverage sweep found one liquid inside the two-phase region
// split, their vapour 99 % methane.
TEST(FlashDenseVapour, MethaneHeptaneStatesOnceOneLiquidSplit) {
    struct Case {
        double P, T;
    };
    for (const Case& c : {Case{6468735.044234585, 192.60981231893419},
                          Case{8475090.1676562838, 195.9977983498535}}) {
        SCOPED_TRACE("P = " + std::to_string(c.P) + " Pa, T = " + std::to_string(c.T) + " K");
        const std::vector<double> res = test::htzeot_result({7, 18}, {0.8, 0.2}, c.P, c.T);
        EXPECT_GT(slot(res, ZEOT_SLOT_VAPOUR_FRACTION), 0.05);
        EXPECT_LT(slot(res, ZEOT_SLOT_VAPOUR_FRACTION), 0.3);
        EXPECT_GT(slot(res, ZEOT_SLOT_Y_FIRST), 0.98);
        EXPECT_LT(slot(res, ZEOT_SLOT_X_FIRST), 0.8);
    }
}

// The enthalpy and entropy flashes at the H and S of these splits give the
// same state back.
TEST(FlashDenseVapour, EnthalpyAndEntropyFlashesFindTheSplitAgain) {
    struct Case {
        const DenseFeed* feed;
        double T;
    };
    for (const Case& c : {Case{&kDenseFeeds[0], 192.60981231893419},
                          Case{&kDenseFeeds[1], 195.9977983498535},
                          Case{&kDenseFeeds[2], 215.88526643860988}}) {
        SCOPED_TRACE(std::string(c.feed->name) + " at T = " + std::to_string(c.T) + " K");
        const std::vector<double> ids = as_doubles(c.feed->ids);
        const std::vector<double> res = test::htzeot_result(ids, c.feed->z, c.feed->P, c.T);
        const std::int32_t N = static_cast<std::int32_t>(ids.size());
        for (const bool enthalpy : {true, false}) {
            std::vector<double> back(ZEOT_RESULT_SIZE);
            double P = c.feed->P;
            double value = slot(res, enthalpy ? ZEOT_SLOT_H_MIXTURE : ZEOT_SLOT_S_MIXTURE);
            if (enthalpy) {
                THZEOT(&N, ids.data(), c.feed->z.data(), &P, &value, back.data());
            } else {
                TSZEOT(&N, ids.data(), c.feed->z.data(), &P, &value, back.data());
            }
            EXPECT_NEAR(slot(back, ZEOT_SLOT_TEMPERATURE), c.T, 1e-3) << (enthalpy ? "H" : "S");
            EXPECT_NEAR(slot(back, ZEOT_SLOT_VAPOUR_FRACTION), slot(res, ZEOT_SLOT_VAPOUR_FRACTION),
                        1e-3)
                << (enthalpy ? "H" : "S");
        }
    }
}

// The H2S-rich phase that forms from the dense methane-rich feed is the
// denser one: it is reported as the liquid, the feed-like phase (the larger
// volume, nearly all of the feed) as the vapour.
TEST(FlashDenseVapour, TheH2sRichPhaseOfTheDenseMethaneFeedIsTheLiquid) {
    const DenseFeed& f = kDenseFeeds[2];
    for (const double T : {215.88526643860988, 217.85330583832229, 221.51455101063885}) {
        SCOPED_TRACE("T = " + std::to_string(T) + " K");
        const std::vector<double> res = test::htzeot_result(as_doubles(f.ids), f.z, f.P, T);
        EXPECT_GT(slot(res, ZEOT_SLOT_VAPOUR_FRACTION), 0.9);
        EXPECT_LT(slot(res, ZEOT_SLOT_VAPOUR_FRACTION), 1.0);
        EXPECT_GT(slot(res, ZEOT_SLOT_X_FIRST), 0.7);
        EXPECT_LT(slot(res, ZEOT_SLOT_Y_FIRST), 0.2);
        EXPECT_GT(slot(res, ZEOT_SLOT_V_VAPOUR), slot(res, ZEOT_SLOT_V_LIQUID));
    }
}

}  // namespace
}  // namespace zeot
