// The isothermal flash next to a mixture's critical point, where successive
// substitution on the K-values creeps and its K tolerance leaves the vapour
// fraction uncertain by tenths: across the two-phase region of TLZEOT at each
// pressure of the table the flash splits, its vapour fraction moves smoothly
// with T (no two neighbouring temperatures stop on splits far apart), its
// phases balance the feed and have equal fugacities, and just below the
// bubble temperature the feed is all liquid. Past the dew point of a dense
// gas next to a critical point (its volume below the pseudo-critical one) the
// feed stays the vapour the split ran into, and so does a dense feed below a
// boundary whose incipient phase is a denser liquid (TLZEOT's bubble point of
// hydrogen sulphide-methane 20/80 above 10.5 MPa, whose split is nearly all
// vapour just inside).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "equilibrium_support.hpp"
#include "test_support.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

struct NearCriticalFeed {
    const char* name;
    std::vector<double> ids;
    std::vector<double> z;
    double P;  // Pa
};

double slot(const std::vector<double>& res, int k) { return res[k - 1]; }

// The saturation temperatures are met to this relative tolerance.
constexpr double kBoundaryTolerance = 2e-5;

TEST(FlashNearCritical, VapourFractionIsContinuousAcrossTheTwoPhaseRegion) {
    // Pressures where the sweep of the coverage tool found the vapour
    // fraction jumping by tenths between temperatures a fraction of a kelvin
    // apart; the phase volumes at the bubble and dew points lie 5 to 20 %
    // apart there.
    const NearCriticalFeed feeds[] = {
        {"propane-isobutane", {11, 14}, {0.8, 0.2}, 4622525.2281562416},
        {"propane-n-butane", {11, 13}, {0.8, 0.2}, 4701598.0999389011},
        {"hydrogen sulphide-carbon dioxide", {23, 22}, {0.2, 0.8}, 8683925.7957031578},
        {"tetrafluoromethane-ethylene", {30, 8}, {0.8, 0.2}, 4322798.1063718311},
        {"nitrogen-argon-oxygen", {3, 5, 6}, {0.5, 0.05, 0.45}, 4534046.6204450801},
        {"nitrogen-methane", {3, 7}, {0.5, 0.5}, 5320720.1810134416},
        {"tetrafluoromethane-ethylene, equimolar", {30, 8}, {0.5, 0.5}, 4893256.186421115},
        {"carbon dioxide-ethane", {22, 9}, {0.2, 0.8}, 5704942.2047690712},
    };
    auto m = std::make_unique<Model>();
    for (const NearCriticalFeed& f : feeds) {
        SCOPED_TRACE(f.name);
        const std::vector<double> bubble = test::tlzeot_result(f.ids, f.z, f.P, 1.0);
        const std::vector<double> dew = test::tlzeot_result(f.ids, f.z, f.P, 0.0);
        ASSERT_LT(slot(bubble, 4), 3.0);
        ASSERT_LT(slot(dew, 4), 3.0);
        const double Tb = slot(bubble, 2);
        const double Td = slot(dew, 2);
        ASSERT_LT(Tb, Td);
        const double lo = Tb * (1.0 + kBoundaryTolerance);
        const double hi = Td * (1.0 - kBoundaryTolerance);
        const int n = 160;
        double V_prev = -1.0;
        double T_prev = 0.0;
        for (int k = 0; k <= n; ++k) {
            const double T = lo + (hi - lo) * k / n;
            SCOPED_TRACE("T = " + std::to_string(T));
            const std::vector<double> res = test::htzeot_result(f.ids, f.z, f.P, T);
            const double V = slot(res, 4);
            ASSERT_TRUE(V > 0.0 && V < 1.0) << "V = " << V;
            double balance = 0.0;
            for (std::size_t i = 0; i < f.ids.size(); ++i) {
                const double b = slot(res, 3) * slot(res, ZEOT_SLOT_X_FIRST + static_cast<int>(i)) +
                                 V * slot(res, ZEOT_SLOT_Y_FIRST + static_cast<int>(i)) - f.z[i];
                balance = std::fmax(balance, std::fabs(b));
            }
            EXPECT_LT(balance, 1e-12);
            std::vector<int> ids(f.ids.begin(), f.ids.end());
            const test::TpRun run = test::run_tp(*m, ids, f.z, T, f.P / 1000.0);
            ASSERT_EQ(run.result, 0);
            test::evaluate_at(*m, T);
            EXPECT_LT(test::max_fugacity_mismatch(*m, T, f.P / 1000.0, run.st.liq.comp,
                                                  run.st.vap.comp),
                      2e-3);
            // The vapour fraction runs nearly straight from 0 to 1 across
            // these narrow regions: no step beyond a few times the mean slope.
            if (V_prev >= 0.0) {
                EXPECT_LT(std::fabs(V - V_prev) / (T - T_prev) * (Td - Tb), 4.0);
            }
            V_prev = V;
            T_prev = T;
        }
        // Just below the bubble temperature: all liquid.
        EXPECT_EQ(slot(test::htzeot_result(f.ids, f.z, f.P, Tb * (1.0 - 3.0 * kBoundaryTolerance)), 4),
                  0.0);
    }
}

TEST(FlashNearCritical, DenseGasPastItsDewPointStaysVapour) {
    const struct Case {
        NearCriticalFeed feed;
        double dT;  // K above TLZEOT's dew temperature
    } cases[] = {
        {{"hydrogen sulphide-methane 10.5 MPa", {23, 7}, {0.2, 0.8}, 10544098.240705239}, 0.46},
        {{"hydrogen sulphide-methane 10.8 MPa", {23, 7}, {0.2, 0.8}, 10815853.350001765}, 0.2},
        {{"nitrogen-methane", {3, 7}, {0.5, 0.5}, 5320720.1810134416}, 0.05},
        {{"ammonia-water", {31, 45}, {0.8, 0.2}, 22182833.860747032}, 0.15},
    };
    for (const Case& c : cases) {
        const NearCriticalFeed& f = c.feed;
        SCOPED_TRACE(f.name);
        const std::vector<double> dew = test::tlzeot_result(f.ids, f.z, f.P, 0.0);
        ASSERT_LT(slot(dew, 4), 3.0);
        const double Td = slot(dew, 2);
        // Just inside, a split that is nearly all vapour; past it, the vapour.
        const std::vector<double> inside = test::htzeot_result(f.ids, f.z, f.P, Td * (1.0 - 3.0 * kBoundaryTolerance));
        EXPECT_GT(slot(inside, 4), 0.9);
        EXPECT_LT(slot(inside, 4), 1.0);
        const std::vector<double> res = test::htzeot_result(f.ids, f.z, f.P, Td + c.dT);
        EXPECT_EQ(slot(res, 4), 1.0);
        EXPECT_GT(slot(res, ZEOT_SLOT_V_VAPOUR), 0.0);
    }
}

// What the flash finds at states next to a critical point where it once
// stopped on the wrong answer: a split the feed's Gibbs energy lies below (a
// saddle of the substitution, or a split past the dew point), or the trivial
// solution inside the two-phase region. Outside TLZEOT's saturation
// temperatures the feed is one phase, below the bubble point the liquid and
// past the dew point the vapour; inside it splits with equal fugacities.
TEST(FlashNearCritical, StatesNextToACriticalPointTakeTheModelsAnswer) {
    // vapour_below: below a boundary whose incipient phase is the denser
    // one (TLZEOT's bubble point has a vapour denser than its liquid), the
    // lighter feed is the vapour the split runs into.
    enum class Expect { liquid, vapour, vapour_below, split };
    const struct Case {
        NearCriticalFeed feed;
        double T;  // K
        Expect expect;
    } cases[] = {
        // 0.34 and 0.38 K past the dew point of a dense gas: the feed lies
        // above its tangent plane everywhere.
        {{"methane-n-decane", {7, 21}, {0.8, 0.2}, 18852248.365030989}, 532.47450031399785,
         Expect::vapour},
        {{"methane-n-decane", {7, 21}, {0.8, 0.2}, 18852248.365030989}, 532.51402992638168,
         Expect::vapour},
        // 1.1 and 6.7 K past it, above the pseudo-critical temperature of
        // the feed (its isotherm has no loop), where the dense gas once
        // turned liquid by its volume.
        {{"methane-n-decane", {7, 21}, {0.8, 0.2}, 18852248.365030989}, 533.18603333690635,
         Expect::vapour},
        {{"methane-n-decane", {7, 21}, {0.8, 0.2}, 18852248.365030989}, 538.87829752017547,
         Expect::vapour},
        // Below boundaries with a denser incipient phase, above the feed's
        // pseudo-critical temperature.
        {{"carbon dioxide-methane", {22, 7}, {0.2, 0.8}, 6764554.1725415578}, 219.58838485739849,
         Expect::vapour_below},
        {{"ammonia-water", {31, 45}, {0.8, 0.2}, 22182833.860747032}, 514.9511959523129,
         Expect::vapour_below},
        // Just below the bubble point, where the flash stopped on a saddle.
        {{"carbon dioxide-methane", {22, 7}, {0.2, 0.8}, 6594590.4998646341}, 217.04324275570872,
         Expect::liquid},
        {{"carbon dioxide-methane", {22, 7}, {0.2, 0.8}, 6594590.4998646341}, 217.13,
         Expect::liquid},
        // Inside narrow or wide regions, where the flash slid into the
        // trivial solution.
        {{"ethylene-ethane", {8, 9}, {0.5, 0.5}, 5475473.8694502078}, 297.97731388087544,
         Expect::split},
        {{"ethylene-ethane", {8, 9}, {0.5, 0.5}, 5475473.8694502078}, 297.98243815512393,
         Expect::split},
        {{"ammonia-water", {31, 45}, {0.5, 0.5}, 22155533.214532271}, 591.86966185096048,
         Expect::split},
        // A split holding under 1 % of liquid 27 mK inside a boundary with a
        // denser incipient phase, where the test of the vapour feed for an
        // incipient liquid creeps and runs out of passes.
        {{"carbon dioxide-methane", {22, 7}, {0.2, 0.8}, 6764554.1725415578}, 219.67084614535906,
         Expect::split},
        // A split whose Gibbs energy lies a few 1e-9 above the feed's within
        // the flash's tolerance: no saddle, it stays.
        {{"nitrogen-argon-oxygen", {3, 5, 6}, {0.2, 0.05, 0.75}, 5151337.7258665152},
         150.8511133339299, Expect::split},
    };
    auto m = std::make_unique<Model>();
    for (const Case& c : cases) {
        const NearCriticalFeed& f = c.feed;
        SCOPED_TRACE(std::string(f.name) + " at T = " + std::to_string(c.T));
        const double Tb = slot(test::tlzeot_result(f.ids, f.z, f.P, 1.0), 2);
        const double Td = slot(test::tlzeot_result(f.ids, f.z, f.P, 0.0), 2);
        const std::vector<double> res = test::htzeot_result(f.ids, f.z, f.P, c.T);
        const double V = slot(res, 4);
        if (c.expect == Expect::liquid) {
            EXPECT_LT(c.T, Tb);
            EXPECT_EQ(V, 0.0);
        } else if (c.expect == Expect::vapour) {
            EXPECT_GT(c.T, Td);
            EXPECT_EQ(V, 1.0);
            EXPECT_GT(slot(res, ZEOT_SLOT_V_VAPOUR), 0.0);
        } else if (c.expect == Expect::vapour_below) {
            const std::vector<double> bubble = test::tlzeot_result(f.ids, f.z, f.P, 1.0);
            ASSERT_LT(slot(bubble, ZEOT_SLOT_V_VAPOUR), slot(bubble, ZEOT_SLOT_V_LIQUID));
            EXPECT_LT(c.T, Tb);
            EXPECT_EQ(V, 1.0);
            EXPECT_GT(slot(res, ZEOT_SLOT_V_VAPOUR), 0.0);
        } else {
            EXPECT_GT(c.T, Tb);
            EXPECT_LT(c.T, Td);
            ASSERT_TRUE(V > 0.0 && V < 1.0) << "V = " << V;
            std::vector<int> ids(f.ids.begin(), f.ids.end());
            // The model's equilibrium as HTZEOT calls it.
            test::TpRun run;
            run.result = solve_tp_equilibrium(*m, test::kGasConstant, static_cast<int>(ids.size()),
                                              ids.data(), f.z.data(), run.K, f.P / 1000.0, c.T,
                                              PropertyMode::all, run.st, run.k_correction_pairs,
                                              run.err, SplitSettling::also_past_saturation);
            ASSERT_EQ(run.result, 0);
            EXPECT_EQ(run.st.V, V);
            test::evaluate_at(*m, c.T);
            EXPECT_LT(test::max_fugacity_mismatch(*m, c.T, f.P / 1000.0, run.st.liq.comp,
                                                  run.st.vap.comp),
                      2e-3);
            // Its vapour fraction continues the splits 2 mK below it.
            const double V_below = slot(test::htzeot_result(f.ids, f.z, f.P, c.T - 0.002), 4);
            ASSERT_TRUE(V_below > 0.0 && V_below < 1.0) << "V below = " << V_below;
            EXPECT_LT(std::fabs(V - V_below), 0.05);
        }
    }
}

// Across the lower boundary of hydrogen sulphide-methane 20/80 at 10.5 and
// 10.8 MPa (TLZEOT's bubble point, whose incipient phase of 70 % H2S is far
// denser than the feed) the split holds a trace of liquid and the vapour
// fraction runs to 1: the single dense feed below it is the vapour too, so V
// stays within a trace of 1 on both sides, and the splits have equal
// fugacities.
TEST(FlashNearCritical, BelowABoundaryWithADenserIncipientPhaseTheFeedIsVapour) {
    const NearCriticalFeed feeds[] = {
        {"hydrogen sulphide-methane 10.5 MPa", {23, 7}, {0.2, 0.8}, 10544098.240705239},
        {"hydrogen sulphide-methane 10.8 MPa", {23, 7}, {0.2, 0.8}, 10815853.350001765},
    };
    for (const NearCriticalFeed& f : feeds) {
        SCOPED_TRACE(f.name);
        const std::vector<double> bubble = test::tlzeot_result(f.ids, f.z, f.P, 1.0);
        ASSERT_LT(slot(bubble, 4), 3.0);
        const double Tb = slot(bubble, 2);
        // The incipient phase is the denser one.
        ASSERT_LT(slot(bubble, ZEOT_SLOT_V_VAPOUR), 0.8 * slot(bubble, ZEOT_SLOT_V_LIQUID));
        auto m = std::make_unique<Model>();
        double V_prev = -1.0;
        int splits = 0;
        for (int k = -20; k <= 20; ++k) {
            const double T = Tb + 0.0005 * k;
            SCOPED_TRACE("T = " + std::to_string(T) + " K");
            const std::vector<double> res = test::htzeot_result(f.ids, f.z, f.P, T);
            const double V = slot(res, 4);
            ASSERT_LE(V, 1.0);
            EXPECT_GT(V, 0.999);
            if (V_prev >= 0.0) {
                EXPECT_LT(std::fabs(V - V_prev), 1e-3);
            }
            V_prev = V;
            if (k < 0) {
                // Below the boundary: the vapour, on its own volume.
                EXPECT_EQ(V, 1.0);
                EXPECT_GT(slot(res, ZEOT_SLOT_V_VAPOUR), 0.0);
            }
            if (V < 1.0) {
                ++splits;
                std::vector<int> ids(f.ids.begin(), f.ids.end());
                const test::TpRun run = test::run_tp(*m, ids, f.z, T, f.P / 1000.0);
                ASSERT_EQ(run.result, 0);
                test::evaluate_at(*m, T);
                EXPECT_LT(test::max_fugacity_mismatch(*m, T, f.P / 1000.0, run.st.liq.comp,
                                                      run.st.vap.comp),
                          1e-4);
            }
        }
        // The two-phase side of the boundary splits.
        EXPECT_GT(splits, 10);
    }
}

}  // namespace
}  // namespace zeot
