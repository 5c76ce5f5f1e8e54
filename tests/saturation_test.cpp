// Saturation pressure at given temperature and the solver at given liquid
// fraction: bubble and dew points against the flash, Clapeyron's equation for
// pure components, coinciding roots and the failure codes.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "equilibrium_support.hpp"
#include "flash/flash_solvers.hpp"

namespace zeot {
namespace {

using test::kGasConstant;

struct SatRun {
    int result = 0;
    int err = 0;
    double P = 0.0;  // kPa
    EquilibriumState st;
};

SatRun run_sat(Model& m, const std::vector<int>& ids, const std::vector<double>& z, double T,
               double L, double P_in = 0.0) {
    SatRun r;
    r.P = P_in;
    r.result = solve_pressure_at_liquid_fraction(m, kGasConstant, static_cast<int>(ids.size()),
                                                 ids.data(), z.data(), r.P, T, L, r.st, r.err);
    return r;
}

double sum(const double* x, int N) {
    double s = 0.0;
    for (int i = 0; i < N; ++i) s += x[i];
    return s;
}

TEST(SaturationPressure, BubbleAndDewPointsBoundTheTwoPhaseRegion) {
    struct Case {
        const char* name;
        std::vector<int> ids;
        std::vector<double> z;
        double T;
    };
    const std::vector<Case> cases = {
        {"CH4-CF4", {7, 30}, {0.5, 0.5}, 170.0},
        {"CH4-CF4 lean", {7, 30}, {0.2, 0.8}, 200.0},
        {"CH4-N2", {7, 3}, {0.3, 0.7}, 130.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int N = static_cast<int>(c.z.size());
        Model m;
        const SatRun bubble = run_sat(m, c.ids, c.z, c.T, 1.0);
        ASSERT_EQ(bubble.result, 0);
        ASSERT_EQ(bubble.err, 0);
        const double y_bubble[2] = {bubble.st.vap.comp[0], bubble.st.vap.comp[1]};
        EXPECT_EQ(bubble.st.V, 0.0);
        EXPECT_NEAR(sum(y_bubble, N), 1.0, 1e-6);  // incipient vapour, not normalised
        EXPECT_LT(test::max_fugacity_mismatch(m, c.T, bubble.P, bubble.st.liq.comp, y_bubble),
                  1e-3);

        const SatRun dew = run_sat(m, c.ids, c.z, c.T, 0.0, 12345.0);
        ASSERT_EQ(dew.result, 0);
        ASSERT_EQ(dew.err, 0);
        EXPECT_EQ(dew.st.V, 1.0);
        EXPECT_NEAR(sum(dew.st.liq.comp, N), 1.0, 1e-6);
        EXPECT_LT(test::max_fugacity_mismatch(m, c.T, dew.P, dew.st.liq.comp, dew.st.vap.comp),
                  1e-3);
        for (int i = 0; i < N; ++i) {
            EXPECT_EQ(bubble.st.liq.comp[i], c.z[i]);
            EXPECT_EQ(dew.st.vap.comp[i], c.z[i]);
        }
        ASSERT_LT(dew.P, bubble.P);

        // Any non-zero liquid fraction asks for the bubble point; the pressure
        // passed in plays no part.
        const SatRun half = run_sat(m, c.ids, c.z, c.T, 0.5, 777.0);
        EXPECT_EQ(half.P, bubble.P);
        EXPECT_EQ(half.st.V, 0.5);

        // The flash agrees: liquid above the bubble point, vapour below the dew
        // point, two phases between.
        EXPECT_EQ(test::run_tp(m, c.ids, c.z, c.T, bubble.P * 1.01).st.L, 1.0);
        EXPECT_EQ(test::run_tp(m, c.ids, c.z, c.T, dew.P * 0.99).st.L, 0.0);
        const double L_mid = test::run_tp(m, c.ids, c.z, c.T, 0.5 * (bubble.P + dew.P)).st.L;
        EXPECT_GT(L_mid, 0.0);
        EXPECT_LT(L_mid, 1.0);
    }
}

// At a pure component's saturation pressure the two phases have equal Gibbs
// energies (h_V - h_L = T (s_V - s_L)), and the slope of the curve is
// dP/dT = (h_V - h_L)/(T (V_V - V_L)).
TEST(SaturationPressure, PureComponentsObeyClapeyron) {
    struct Case {
        int id;
        double T;
    };
    for (const Case& c : {Case{7, 120.0}, Case{7, 160.0}, Case{30, 180.0}, Case{45, 400.0}}) {
        SCOPED_TRACE("id=" + std::to_string(c.id) + " T=" + std::to_string(c.T));
        Model m;
        const SatRun sat = run_sat(m, {c.id}, {1.0}, c.T, 1.0);
        ASSERT_EQ(sat.result, 0);
        ASSERT_EQ(sat.err, 0);
        const SatRun dew = run_sat(m, {c.id}, {1.0}, c.T, 0.0);
        EXPECT_NEAR(dew.P, sat.P, 1e-6 * sat.P);

        const PhaseRecord& liq = sat.st.liq;
        const PhaseRecord& vap = sat.st.vap;
        const double dH = vap.h - liq.h;
        EXPECT_GT(dH, 0.0);
        EXPECT_NEAR(dH, c.T * (vap.s - liq.s), 1e-5 * dH);

        const double dT = 0.1;
        const double P_hi = run_sat(m, {c.id}, {1.0}, c.T + dT, 1.0).P;
        const double P_lo = run_sat(m, {c.id}, {1.0}, c.T - dT, 1.0).P;
        const double slope = (P_hi - P_lo) / (2.0 * dT);  // kPa/K
        EXPECT_NEAR(slope, dH / (c.T * (vap.Vm - liq.Vm)), 1e-4 * slope);
    }
}

TEST(SaturationPressure, AboveTheCriticalPointThereIsNoSaturationPoint) {
    // Methane (Tc 190.7 K) at 193 K: the Raoult-started iteration settles on
    // one root for both phases (the trivial solution), and the equation of
    // state has no pressure with two roots there: no saturation point, code 71
    // (the trivial answer was once reported as a state flagged 90).
    Model m;
    const SatRun r = run_sat(m, {7}, {1.0}, 193.0, 1.0);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.err, 71);
}

TEST(SaturationPressure, StatesWhereTheRaoultStartFailedAreSolvedOnTheTracedBranch) {
    // The Raoult-started solve fails in each (with 220, 66 and unsettled
    // K-values, which these cases once pinned as the answer); the saturation
    // point exists and the trace finds it: equal fugacities, roots apart.
    struct Case {
        const char* name;
        std::vector<int> ids;
        std::vector<double> z;
        double T;
        double L;
    };
    const std::vector<Case> cases = {
        // Methane just above its tabulated critical temperature, still
        // subcritical in the equation of state.
        {"root failure", {7}, {1.0}, 191.0, 1.0},
        // Methane-nitrogen dew points near the mixture's critical region.
        {"pressure not converged", {7, 3}, {0.22, 0.78}, 145.0, 0.0},
        {"K-values not settled", {7, 3}, {0.4, 0.6}, 158.5, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        const SatRun r = run_sat(m, c.ids, c.z, c.T, c.L);
        ASSERT_EQ(r.result, 0);
        EXPECT_EQ(r.err, 0);
        EXPECT_GT(std::fabs(r.st.vap.Vm / r.st.liq.Vm - 1.0), 0.005);
        EXPECT_LT(test::max_fugacity_mismatch(m, c.T, r.P, r.st.liq.comp, r.st.vap.comp), 1e-6);
    }
}

}  // namespace
}  // namespace zeot
