// The isothermal flash behind HTZEOT across whole two-phase regions, against
// the saturation temperatures of TLZEOT: two-phase exactly between the bubble
// and dew temperatures, one phase outside, a vapour fraction that moves
// continuously, phases that balance the feed and have equal fugacities; and
// single-phase states recorded as the phase of the root they lie on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "equilibrium_support.hpp"
#include "test_support.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

struct Feed {
    const char* name;
    std::vector<double> ids;
    std::vector<double> z;
    double P;  // Pa
};

std::int32_t size_of(const Feed& f) { return static_cast<std::int32_t>(f.ids.size()); }

double slot(const std::vector<double>& res, int k) { return res[k - 1]; }

std::vector<double> htzeot(const Feed& f, double T) { return test::htzeot_result(f.ids, f.z, f.P, T); }

// TLZEOT's bubble (L = 1) or dew (L = 0) temperature.
double saturation_temperature(const Feed& f, double L) {
    const std::vector<double> res = test::tlzeot_result(f.ids, f.z, f.P, L);
    EXPECT_LT(slot(res, 4), 3.0) << "TLZEOT code " << slot(res, 4);
    return slot(res, 2);
}

double dew_temperature(const Feed& f) {
    std::vector<double> res(ZEOT_RESULT_SIZE);
    const std::int32_t N = size_of(f);
    double P = f.P, L = 0.0;
    DEWZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res.data());
    EXPECT_LT(slot(res, 4), 3.0) << "DEWZEOT code " << slot(res, 4);
    return slot(res, 2);
}

double bubble_temperature(const Feed& f) {
    std::vector<double> res(ZEOT_RESULT_SIZE);
    const std::int32_t N = size_of(f);
    double P = f.P, L = 1.0;
    std::int32_t quality = 0;
    BUBZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res.data(), &quality);
    EXPECT_LT(slot(res, 4), 3.0) << "BUBZEOT code " << slot(res, 4);
    return slot(res, 2);
}

bool two_phase(const std::vector<double>& res) {
    return slot(res, 4) > 0.0 && slot(res, 4) < 1.0;
}

// Largest |L x_i + V y_i - z_i| of a split.
double mass_balance_error(const Feed& f, const std::vector<double>& res) {
    double worst = 0.0;
    for (int i = 0; i < size_of(f); ++i) {
        const double b = slot(res, 3) * slot(res, ZEOT_SLOT_X_FIRST + i) +
                         slot(res, 4) * slot(res, ZEOT_SLOT_Y_FIRST + i) - f.z[i];
        worst = std::fmax(worst, std::fabs(b));
    }
    return worst;
}

// The saturation temperatures are met to this relative tolerance.
constexpr double kBoundaryTolerance = 2e-5;

// States that the flash reported as one phase inside the two-phase region of
// the saturation exports: a K-value correction pair (methane-ethane, whose
// corrected pass ran only after an uncorrected split), and the early
// single-phase decision of the trial-split path next to a dew point
// (water-methanol, carbon dioxide-ethane).
TEST(FlashCoverage, StatesBetweenTheSaturationTemperaturesSplit) {
    const struct Case {
        Feed feed;
        bool near_bubble;  // the offsets below count from the bubble (else the dew) point
        std::vector<double> offsets;  // K
    } cases[] = {
        {{"methane-ethane", {7, 9}, {0.5, 0.5}, 2.0e6}, true, {0.01, 0.05, 0.3, 1.0, 1.7}},
        {{"water-methanol", {45, 47}, {0.5, 0.5}, 2.0e6}, false, {-0.4, -0.2, -0.05, -0.01}},
        {{"carbon dioxide-ethane", {22, 9}, {0.8, 0.2}, 5.0e4}, false, {-0.7, -0.3, -0.05, -0.01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feed.name);
        const double Tb = saturation_temperature(c.feed, 1.0);
        const double Td = saturation_temperature(c.feed, 0.0);
        for (double dT : c.offsets) {
            const double T = (c.near_bubble ? Tb : Td) + dT;
            SCOPED_TRACE("T = " + std::to_string(T));
            const std::vector<double> res = htzeot(c.feed, T);
            ASSERT_TRUE(two_phase(res)) << "V = " << slot(res, 4);
            EXPECT_LT(mass_balance_error(c.feed, res), 1e-12);
        }
        // Just outside: one phase.
        EXPECT_EQ(slot(htzeot(c.feed, Tb * (1.0 - 3.0 * kBoundaryTolerance)), 4), 0.0);
        EXPECT_EQ(slot(htzeot(c.feed, Td * (1.0 + 3.0 * kBoundaryTolerance)), 4), 1.0);
        // The bubble and dew exports bisect on this flash boundary.
        EXPECT_NEAR(bubble_temperature(c.feed), Tb, kBoundaryTolerance * Tb);
        EXPECT_NEAR(dew_temperature(c.feed), Td, kBoundaryTolerance * Td);
    }
}

// Sweeps across two-phase regions of mixtures of each kind: with and without
// K-value correction pairs, wide and narrow, asymmetric, polar, multicomponent.
TEST(FlashCoverage, SweepsAcrossTwoPhaseRegionsFollowTheSaturationTemperatures) {
    const Feed feeds[] = {
        {"methane-ethane", {7, 9}, {0.5, 0.5}, 4.0e6},
        {"methane-ethane, lean", {7, 9}, {0.9, 0.1}, 1.0e6},
        {"water-methanol", {45, 47}, {0.5, 0.5}, 1.0e5},
        {"carbon dioxide-ethane", {22, 9}, {0.8, 0.2}, 1.0e6},
        {"propane-n-butane", {11, 13}, {0.5, 0.5}, 1.0e6},
        {"nitrogen-methane", {3, 7}, {0.5, 0.5}, 5.0e5},
        {"methane-propane", {7, 11}, {0.3, 0.7}, 4.0e6},
        {"ethane-n-heptane", {9, 18}, {0.5, 0.5}, 1.0e6},
        {"carbon dioxide-propane", {22, 11}, {0.5, 0.5}, 1.0e6},
        {"n-hexane-n-decane", {17, 21}, {0.5, 0.5}, 1.0e5},
        {"methane-ethane-propane", {7, 9, 11}, {0.8, 0.15, 0.05}, 2.0e6},
        {"natural gas",
         {3, 22, 7, 9, 11, 14, 13, 16, 15, 17},
         {0.02, 0.015, 0.85, 0.06, 0.03, 0.006, 0.008, 0.004, 0.004, 0.003},
         3.0e6},
    };
    auto m = std::make_unique<Model>();
    for (const Feed& f : feeds) {
        SCOPED_TRACE(f.name);
        const double Tb = saturation_temperature(f, 1.0);
        const double Td = saturation_temperature(f, 0.0);
        ASSERT_LT(Tb, Td);
        std::vector<double> Ts;
        const int n = 120;
        for (int k = 0; k <= n; ++k) Ts.push_back(Tb - 1.0 + (Td - Tb + 2.0) * k / n);
        for (double r : {-6e-5, -3e-5, 3e-5, 6e-5}) {
            Ts.push_back(Tb * (1.0 + r));
            Ts.push_back(Td * (1.0 + r));
        }
        std::sort(Ts.begin(), Ts.end());
        double V_prev = 0.0;
        double T_prev = 0.0;
        for (double T : Ts) {
            SCOPED_TRACE("T = " + std::to_string(T));
            const std::vector<double> res = htzeot(f, T);
            const double V = slot(res, 4);
            ASSERT_LE(V, 1.0) << "code " << V;
            const bool inside = T > Tb * (1.0 + kBoundaryTolerance) && T < Td * (1.0 - kBoundaryTolerance);
            const bool outside = T < Tb * (1.0 - kBoundaryTolerance) || T > Td * (1.0 + kBoundaryTolerance);
            if (inside) {
                EXPECT_TRUE(two_phase(res)) << "V = " << V;
            }
            if (outside) {
                EXPECT_FALSE(two_phase(res)) << "V = " << V;
            }
            if (two_phase(res)) {
                EXPECT_LT(mass_balance_error(f, res), 1e-12);
                std::vector<int> ids(f.ids.begin(), f.ids.end());
                const test::TpRun run = test::run_tp(*m, ids, f.z, T, f.P / 1000.0);
                ASSERT_EQ(run.result, 0);
                // The vapour properties leave the carbon-dioxide fit in the
                // model; the fugacities are those of the model at T.
                test::evaluate_at(*m, T);
                EXPECT_LT(test::max_fugacity_mismatch(*m, T, f.P / 1000.0, run.st.liq.comp,
                                                      run.st.vap.comp),
                          2e-3);
            }
            // Continuity: no step in V beyond a few times the mean slope of the
            // region over the temperature step (the steepest regions, next to
            // the bubble point of asymmetric mixtures, stay within 40).
            if (T_prev > 0.0 && T > T_prev) {
                const double slope = std::fabs(V - V_prev) / (T - T_prev) * (Td - Tb);
                EXPECT_LT(slope, 40.0);
            }
            V_prev = V;
            T_prev = T;
        }
    }
}

// A single phase is recorded as the phase of the root it lies on, at any
// pressure: compressed n-decane at 300 K stays a liquid far above the
// pressure (about 4.3 MPa) where its compressibility factor passes 1/3, and a
// gas less dense than critical stays a vapour.
TEST(FlashCoverage, SinglePhaseStatesFollowTheirRoot) {
    const struct Case {
        Feed feed;
        double T;
        bool liquid;
    } cases[] = {
        {{"n-decane 0.1 MPa", {21}, {1.0}, 1.0e5}, 300.0, true},
        {{"n-decane 4 MPa", {21}, {1.0}, 4.0e6}, 300.0, true},
        {{"n-decane 4.4 MPa", {21}, {1.0}, 4.4e6}, 300.0, true},
        {{"n-decane 20 MPa", {21}, {1.0}, 2.0e7}, 300.0, true},
        {{"n-decane 100 MPa", {21}, {1.0}, 1.0e8}, 300.0, true},
        {{"methane 1 MPa", {7}, {1.0}, 1.0e6}, 300.0, false},
        {{"methane 10 MPa", {7}, {1.0}, 1.0e7}, 300.0, false},
        // Above the critical temperature a fluid denser than critical is on
        // the liquid-like root.
        {{"methane 30 MPa", {7}, {1.0}, 3.0e7}, 300.0, true},
        {{"methane-ethane liquid", {7, 9}, {0.5, 0.5}, 5.0e6}, 150.0, true},
        {{"methane-ethane vapour", {7, 9}, {0.5, 0.5}, 1.0e6}, 300.0, false},
        {{"n-decane-n-hexadecane 50 MPa", {21, 37}, {0.5, 0.5}, 5.0e7}, 350.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feed.name);
        const std::vector<double> res = htzeot(c.feed, c.T);
        EXPECT_EQ(slot(res, 3), c.liquid ? 1.0 : 0.0) << "slot 4 = " << slot(res, 4);
        const double V_phase = slot(res, c.liquid ? ZEOT_SLOT_V_LIQUID : ZEOT_SLOT_V_VAPOUR);
        EXPECT_GT(V_phase, 0.0);
    }
}

}  // namespace
}  // namespace zeot
