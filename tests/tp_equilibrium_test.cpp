// Isothermal equilibrium: phase boundaries of pure components, caloric
// consistency of single-phase states, the reduced property modes, the final
// pass of mixtures with a K-value correction pair and the carbon-dioxide fit.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "databank/pairs.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium_support.hpp"
#include "equilibrium/isothermal_flash.hpp"
#include "flash/flash_solvers.hpp"

namespace zeot {
namespace {

using test::kGasConstant;

double bubble_pressure(const std::vector<int>& ids, const std::vector<double>& z, double T) {
    Model m;
    EquilibriumState st;
    int err = 0;
    double P = 0.0;
    const int r =
        solve_pressure_at_liquid_fraction(m, kGasConstant, static_cast<int>(ids.size()), ids.data(),
                                          z.data(), P, T, 1.0, st, err);
    EXPECT_EQ(r, 0);
    return P;
}

TEST(TpEquilibrium, PureComponentIsVapourBelowAndLiquidAboveItsSaturationPressure) {
    struct Case {
        int id;
        double T;
    };
    for (const Case& c : {Case{7, 130.0}, Case{7, 170.0}, Case{30, 180.0}, Case{30, 210.0},
                          Case{45, 373.15}, Case{45, 500.0}}) {
        SCOPED_TRACE("id=" + std::to_string(c.id) + " T=" + std::to_string(c.T));
        const double P_sat = bubble_pressure({c.id}, {1.0}, c.T);
        Model m;
        const test::TpRun below = test::run_tp(m, {c.id}, {1.0}, c.T, P_sat * (1.0 - 1e-3));
        ASSERT_EQ(below.result, 0);
        EXPECT_EQ(below.st.L, 0.0);
        EXPECT_EQ(below.st.V, 1.0);
        const test::TpRun above = test::run_tp(m, {c.id}, {1.0}, c.T, P_sat * (1.0 + 1e-3));
        ASSERT_EQ(above.result, 0);
        EXPECT_EQ(above.st.L, 1.0);
        EXPECT_EQ(above.st.V, 0.0);
        EXPECT_LT(above.st.liq.Vm, below.st.vap.Vm);
    }
}

// Cp against the central differences of h and of T s in T at constant P, for
// states that stay single-phase over the step (reduced temperatures away from
// 0.95..1, where the parameter slopes are not those of the curves in use).
TEST(TpEquilibrium, SinglePhaseHeatCapacityIsTheSlopeOfEnthalpyAndEntropy) {
    struct Case {
        const char* name;
        std::vector<int> ids;
        std::vector<double> z;
        double T, P;
        bool liquid;
    };
    const std::vector<Case> cases = {
        {"CH4-CF4 liquid", {7, 30}, {0.4, 0.6}, 120.0, 2000.0, true},
        {"CF4 vapour below Tc", {30}, {1.0}, 200.0, 100.0, false},
        {"water liquid", {45}, {1.0}, 350.0, 1000.0, true},
        {"CH4-N2 supercritical", {7, 3}, {0.5, 0.5}, 300.0, 5000.0, false},
        {"CH4-water vapour", {7, 45}, {0.5, 0.5}, 500.0, 1000.0, false},
        {"CH4 compressed liquid", {7}, {1.0}, 150.0, 5000.0, true},
    };
    const double dT = 0.05;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        const test::TpRun mid = test::run_tp(m, c.ids, c.z, c.T, c.P);
        const test::TpRun lo = test::run_tp(m, c.ids, c.z, c.T - dT, c.P);
        const test::TpRun hi = test::run_tp(m, c.ids, c.z, c.T + dT, c.P);
        for (const test::TpRun* r : {&mid, &lo, &hi}) {
            ASSERT_EQ(r->result, 0);
            ASSERT_EQ(r->st.L, c.liquid ? 1.0 : 0.0);
        }
        const PhaseRecord& p0 = c.liquid ? mid.st.liq : mid.st.vap;
        const PhaseRecord& pl = c.liquid ? lo.st.liq : lo.st.vap;
        const PhaseRecord& ph = c.liquid ? hi.st.liq : hi.st.vap;
        const double dh = (ph.h - pl.h) / (2.0 * dT);
        const double Tds = c.T * (ph.s - pl.s) / (2.0 * dT);
        EXPECT_NEAR(p0.cp, dh, 1e-5 * std::fabs(p0.cp));
        EXPECT_NEAR(p0.cp, Tds, 1e-5 * std::fabs(p0.cp));
        if (c.liquid) {
            EXPECT_EQ(p0.c2, p0.cp);
        } else {
            EXPECT_LT(p0.c2, p0.cp);  // Cv below Cp
        }
        double M = 0.0;
        for (std::size_t i = 0; i < c.z.size(); ++i) M += c.z[i] * m.M[i];
        EXPECT_DOUBLE_EQ(p0.M, M);
        EXPECT_DOUBLE_EQ(p0.rho, M / p0.Vm);
    }
}

// Every property output of both records set to a marker.
EquilibriumState marked_properties() {
    EquilibriumState st;
    for (PhaseRecord* r : {&st.liq, &st.vap}) {
        r->M = r->rho = r->h = r->s = r->cp = r->c2 = -99.0;
    }
    return st;
}

TEST(TpEquilibrium, ReducedModesWriteOnlyTheirProperty) {
    const std::vector<int> ids = {7, 30};
    const std::vector<double> z = {0.5, 0.5};
    const double T = 150.0, P = 462.5;  // two-phase
    Model m;
    const test::TpRun full = test::run_tp(m, ids, z, T, P, PropertyMode::all, marked_properties());
    ASSERT_EQ(full.result, 0);
    ASSERT_GT(full.st.L, 0.0);
    ASSERT_LT(full.st.L, 1.0);

    const test::TpRun h_only = test::run_tp(m, ids, z, T, P, PropertyMode::enthalpies_only, marked_properties());
    const test::TpRun s_only = test::run_tp(m, ids, z, T, P, PropertyMode::entropies_only, marked_properties());
    for (const test::TpRun* r : {&h_only, &s_only}) {
        ASSERT_EQ(r->result, 0);
        EXPECT_EQ(r->st.L, full.st.L);
        for (const PhaseRecord* rec : {&r->st.liq, &r->st.vap}) {
            EXPECT_EQ(rec->M, -99.0);
            EXPECT_EQ(rec->rho, -99.0);
            EXPECT_EQ(rec->cp, -99.0);
            EXPECT_EQ(rec->c2, -99.0);
        }
    }
    EXPECT_EQ(h_only.st.liq.h, full.st.liq.h);
    EXPECT_EQ(h_only.st.vap.h, full.st.vap.h);
    EXPECT_EQ(h_only.st.liq.s, -99.0);
    EXPECT_EQ(h_only.st.vap.s, -99.0);
    EXPECT_EQ(s_only.st.liq.s, full.st.liq.s);
    EXPECT_EQ(s_only.st.vap.s, full.st.vap.s);
    EXPECT_EQ(s_only.st.liq.h, -99.0);
    EXPECT_EQ(s_only.st.vap.h, -99.0);

    // A single phase leaves the absent phase's properties as they were.
    const test::TpRun vapour =
        test::run_tp(m, ids, z, 300.0, 100.0, PropertyMode::all, marked_properties());
    ASSERT_EQ(vapour.st.V, 1.0);
    EXPECT_EQ(vapour.st.liq.h, -99.0);
    EXPECT_EQ(vapour.st.liq.rho, -99.0);
    EXPECT_NE(vapour.st.vap.h, -99.0);
}

// A captured answer of the current code (printed with %.17g), matched to a
// relative 1e-12: the iterations are deterministic, so only a change of what
// they compute moves it.
void expect_captured(double got, double captured) {
    EXPECT_NEAR(got, captured, 1e-12 * std::fabs(captured));
}

// The final pass with the K-value correction runs only when the mixture holds
// a correction pair and the first pass ends two-phase, and it starts from the
// first pass's K-values. The captured K-values and liquid fraction of each
// state pin that: a final pass that is skipped, that also runs after a
// single-phase first pass, or that starts from other K-values converges
// elsewhere within the flash's 1e-3 K tolerance and moves them.
TEST(TpEquilibrium, CorrectionPairAddsAFinalPassOnlyAfterATwoPhaseFirstPass) {
    struct Case {
        const char* name;
        std::vector<int> ids;
        double T, P;
        bool pair;  // methane with nitrogen: correction pair 703
        double K0, K1, L;
    };
    const std::vector<Case> cases = {
        // First pass two-phase: the final pass moves K_CH4 from the first
        // pass's 0.57541695952413141 and L from 0.15695723944694126.
        {"CH4-N2 two-phase at 150 K, 2500 kPa", {7, 3}, 150.0, 2500.0, true,
         0.57543005327037777, 2.494201677443578, 0.15696459783534802},
        // First pass single-phase: no final pass, the answer is the first pass's.
        {"CH4-N2 vapour at 150 K, 500 kPa", {7, 3}, 150.0, 500.0, true, 1.8972198721977818,
         11.422432039883409, 0.0},
        {"CH4-N2 liquid at 130 K, 6000 kPa", {7, 3}, 130.0, 6000.0, true, 0.061546101853019841,
         0.67643278054639411, 1.0},
        // No correction pair: one pass only.
        {"CH4-CF4 two-phase at 150 K, 462.5 kPa", {7, 30}, 150.0, 462.5, false,
         2.0570300773781875, 0.33899212503943943, 0.71660279700693874},
    };
    const std::vector<double> z = {0.5, 0.5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        const test::TpRun run = test::run_tp(m, c.ids, z, c.T, c.P);
        ASSERT_EQ(run.result, 0);
        EXPECT_EQ(run.k_correction_pairs, c.pair);
        expect_captured(run.K[0], c.K0);
        expect_captured(run.K[1], c.K1);
        if (c.L == 0.0 || c.L == 1.0) {
            EXPECT_EQ(run.st.L, c.L);
        } else {
            expect_captured(run.st.L, c.L);
        }
    }
}

TEST(TpEquilibrium, CarbonDioxideVapourUsesTheFixedFit) {
    // Above the critical temperature of CO2 (304.2 K) the fit is evaluated at
    // Tr = 1, so its parameters and their non-zero slopes are the same at any
    // such temperature: captured at 320 K and met again at 340 K. The data-bank
    // row gives a = 6137.1185968403834 at these temperatures instead.
    const double kFitA = 6330.4276044649578;          // kPa L^2 K^0.5 / mol^2
    const double kFitDaDt = -11.898002029059914;
    const double kFitB = 0.02767084319842724;         // L/mol
    const double kFitDbDt = -9.1646338709031376e-06;
    for (double T : {320.0, 340.0}) {
        SCOPED_TRACE("T = " + std::to_string(T));
        Model m;
        const test::TpRun run = test::run_tp(m, {7, 22}, {0.6, 0.4}, T, 1000.0);
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.st.V, 1.0);
        expect_captured(m.a[1], kFitA);
        expect_captured(m.da_dt[1], kFitDaDt);
        expect_captured(m.b[1], kFitB);
        expect_captured(m.db_dt[1], kFitDbDt);
        // The vapour properties belong to that fit: its own root of the vapour.
        PhaseParameters ph;
        int err = 0;
        double Z = 1.0;
        const double V = solve_z(m, Z, kGasConstant, 1000.0, T, run.st.vap.comp, ph, err);
        EXPECT_DOUBLE_EQ(run.st.vap.Vm, V);
    }
}

}  // namespace
}  // namespace zeot
