// Solvers at given pressure and liquid fraction, enthalpy or entropy: round
// trips against the isothermal equilibrium and the saturation pressure, the
// split at a jump of the caloric curve, and the documented failures.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "databank/databank.hpp"
#include "equilibrium/equilibrium.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium_support.hpp"
#include "flash/flash_solvers.hpp"
#include "model/eos.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

using test::kGasConstant;

constexpr double kTHigh = 523.15;

double feed_enthalpy(const EquilibriumState& st) { return st.L * st.liq.h + st.V * st.vap.h; }
double feed_entropy(const EquilibriumState& st) { return st.L * st.liq.s + st.V * st.vap.s; }

// Full isothermal equilibrium (all properties) of a feed.
struct Equilibrium {
    int result = 0;
    int err = 0;
    EquilibriumState st;
};

Equilibrium equilibrium_at(Model& m, const std::vector<int>& ids, const std::vector<double>& z,
                           double P, double T) {
    Equilibrium e;
    double K[kMaxComponents];
    bool k_correction_pairs = false;
    e.result = solve_tp_equilibrium(m, kGasConstant, static_cast<int>(ids.size()), ids.data(),
                                    z.data(), K, P, T, PropertyMode::all, e.st, k_correction_pairs,
                                    e.err);
    return e;
}

// Properties of the phases present in `got` against a full equilibrium at the
// same temperature: the phase records must be those of that state.
void expect_same_phase_records(const EquilibriumState& got, const EquilibriumState& ref, int N) {
    const double rel = 1e-9;
    auto near = [rel](double a, double b) { return std::fabs(a - b) <= rel * (std::fabs(b) + 1.0); };
    EXPECT_EQ(got.L, ref.L);
    if (ref.V < 1.0) {
        EXPECT_PRED2(near, got.liq.h, ref.liq.h);
        EXPECT_PRED2(near, got.liq.s, ref.liq.s);
        EXPECT_PRED2(near, got.liq.cp, ref.liq.cp);
        EXPECT_PRED2(near, got.liq.c2, ref.liq.c2);
        EXPECT_PRED2(near, got.liq.M, ref.liq.M);
        EXPECT_PRED2(near, got.liq.rho, ref.liq.rho);
        EXPECT_PRED2(near, got.liq.Vm, ref.liq.Vm);
        for (int i = 0; i < N; ++i) EXPECT_PRED2(near, got.liq.comp[i], ref.liq.comp[i]);
    }
    if (ref.V > 0.0) {
        EXPECT_PRED2(near, got.vap.h, ref.vap.h);
        EXPECT_PRED2(near, got.vap.s, ref.vap.s);
        EXPECT_PRED2(near, got.vap.cp, ref.vap.cp);
        EXPECT_PRED2(near, got.vap.c2, ref.vap.c2);
        EXPECT_PRED2(near, got.vap.M, ref.vap.M);
        EXPECT_PRED2(near, got.vap.rho, ref.vap.rho);
        EXPECT_PRED2(near, got.vap.Vm, ref.vap.Vm);
        for (int i = 0; i < N; ++i) EXPECT_PRED2(near, got.vap.comp[i], ref.vap.comp[i]);
    }
}

// ---- enthalpy and entropy flashes: round trips through the equilibrium ----

enum class Phase { liquid, vapour, two_phase };

struct CaloricCase {
    const char* name;
    std::vector<int> ids;
    std::vector<double> z;
    double P;  // kPa
    double T;  // K, state whose enthalpy and entropy are handed to the flashes
    Phase phase;
};

class CaloricRoundTrip : public ::testing::TestWithParam<CaloricCase> {};

// The searches stop on |q - q_mix| < 1e-6 |q| or on a bracket narrower than
// 1e-6 T; the temperature they return is accurate to the larger of the two.
double temperature_tolerance(double q, double dq_dT, double T) {
    return std::fmax(2e-6 * std::fabs(q) / std::fabs(dq_dT), 2e-6 * T);
}

TEST_P(CaloricRoundTrip, EnthalpyAndEntropyGiveBackTheStateOfTheEquilibrium) {
    const CaloricCase& c = GetParam();
    const int N = static_cast<int>(c.ids.size());
    Model m;
    const Equilibrium ref = equilibrium_at(m, c.ids, c.z, c.P, c.T);
    ASSERT_EQ(ref.result, 0);
    switch (c.phase) {
        case Phase::liquid: ASSERT_EQ(ref.st.L, 1.0); break;
        case Phase::vapour: ASSERT_EQ(ref.st.V, 1.0); break;
        case Phase::two_phase: ASSERT_TRUE(ref.st.L > 0.0 && ref.st.L < 1.0); break;
    }
    const double H = feed_enthalpy(ref.st);
    const double S = feed_entropy(ref.st);
    const double cp = ref.st.L * ref.st.liq.cp + ref.st.V * ref.st.vap.cp;

    {
        SCOPED_TRACE("enthalpy");
        double T = 0.0;
        EquilibriumState st;
        int err = -1;
        ASSERT_EQ(solve_temperature_at_enthalpy(m, kGasConstant, N, c.ids.data(), c.z.data(), c.P,
                                                H, T, st, err),
                  0);
        EXPECT_EQ(err, 0);
        EXPECT_NEAR(T, c.T, temperature_tolerance(H, cp, c.T));
        EXPECT_NEAR(st.L, ref.st.L, 1e-5);
        EXPECT_DOUBLE_EQ(st.L + st.V, 1.0);
        EXPECT_LE(std::fabs(feed_enthalpy(st) - H), 1e-6 * std::fabs(H));
        // The phase records are those of the full equilibrium at the T found.
        const Equilibrium at_T = equilibrium_at(m, c.ids, c.z, c.P, T);
        expect_same_phase_records(st, at_T.st, N);
    }
    {
        SCOPED_TRACE("entropy");
        double T = 0.0;
        EquilibriumState st;
        int err = -1;
        ASSERT_EQ(solve_temperature_at_entropy(m, kGasConstant, N, c.ids.data(), c.z.data(), c.P,
                                               S, T, st, err),
                  0);
        EXPECT_EQ(err, 0);
        EXPECT_NEAR(T, c.T, temperature_tolerance(S, cp / c.T, c.T));
        EXPECT_NEAR(st.L, ref.st.L, 1e-5);
        EXPECT_LE(std::fabs(feed_entropy(st) - S), 1e-6 * std::fabs(S));
        const Equilibrium at_T = equilibrium_at(m, c.ids, c.z, c.P, T);
        expect_same_phase_records(st, at_T.st, N);
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, CaloricRoundTrip,
    ::testing::Values(
        CaloricCase{"methane_liquid", {7}, {1.0}, 1000.0, 100.0, Phase::liquid},
        CaloricCase{"methane_vapour_200K", {7}, {1.0}, 1000.0, 200.0, Phase::vapour},
        CaloricCase{"methane_vapour_380K", {7}, {1.0}, 1000.0, 380.0, Phase::vapour},
        CaloricCase{"water_liquid", {45}, {1.0}, 101.325, 300.0, Phase::liquid},
        CaloricCase{"water_vapour", {45}, {1.0}, 101.325, 400.0, Phase::vapour},
        CaloricCase{"methane_water_two_phase_300K", {7, 45}, {0.5, 0.5}, 1000.0, 300.0,
                    Phase::two_phase},
        CaloricCase{"methane_water_two_phase_400K", {7, 45}, {0.5, 0.5}, 1000.0, 400.0,
                    Phase::two_phase},
        CaloricCase{"methane_water_two_phase_1atm", {7, 45}, {0.5, 0.5}, 101.325, 350.0,
                    Phase::two_phase},
        CaloricCase{"methane_water_vapour", {7, 45}, {0.5, 0.5}, 1000.0, 480.0, Phase::vapour},
        CaloricCase{"methane_ethane_liquid", {7, 9}, {0.5, 0.5}, 2000.0, 150.0, Phase::liquid},
        CaloricCase{"methane_ethane_two_phase", {7, 9}, {0.5, 0.5}, 2000.0, 210.0,
                    Phase::two_phase},
        // Above the mixture's pseudo-critical temperature, below its pressure.
        CaloricCase{"methane_ethane_vapour", {7, 9}, {0.5, 0.5}, 2000.0, 300.0, Phase::vapour},
        CaloricCase{"propane_butane_liquid", {11, 13}, {0.5, 0.5}, 500.0, 250.0, Phase::liquid},
        CaloricCase{"propane_butane_two_phase", {11, 13}, {0.5, 0.5}, 500.0, 303.0,
                    Phase::two_phase},
        CaloricCase{"propane_butane_vapour", {11, 13}, {0.5, 0.5}, 500.0, 350.0, Phase::vapour},
        // Water-methanol: the liquid enthalpy is the corrected one, its Cp the
        // backward difference; the record comparison checks both.
        CaloricCase{"water_methanol_liquid", {45, 47}, {0.5, 0.5}, 101.325, 300.0,
                    Phase::liquid},
        CaloricCase{"water_methanol_two_phase", {45, 47}, {0.5, 0.5}, 101.325, 353.0,
                    Phase::two_phase}),
    [](const ::testing::TestParamInfo<CaloricCase>& row) { return std::string(row.param.name); });

// ---- the split at the boiling temperature of a pure component ----

struct PureCase {
    int id;
    double P;  // kPa, below the critical pressure
};

class PureComponentSplit : public ::testing::TestWithParam<PureCase> {};

// An enthalpy (entropy) between the saturated-liquid and saturated-vapour
// values: the search closes on the boiling temperature and the split returns
// the interpolated vapour fraction with both phases of the feed composition.
TEST_P(PureComponentSplit, ValueBetweenTheSaturatedPhasesSplitsAtTheBoilingTemperature) {
    const PureCase& c = GetParam();
    Model m;
    const int ids[1] = {c.id};
    const double z[1] = {1.0};
    double L = 1.0;
    double T_boil = 0.0;
    EquilibriumState sat;
    int err = 0;
    ASSERT_EQ(solve_temperature_at_liquid_fraction(m, kGasConstant, 1, ids, z, c.P, L, T_boil, sat,
                                                   err),
              0);
    const double dH_vap = sat.vap.h - sat.liq.h;
    const double dS_vap = sat.vap.s - sat.liq.s;
    ASSERT_GT(dH_vap, 0.0);

    for (double V_target : {0.01, 0.4, 0.99}) {
        SCOPED_TRACE("V = " + std::to_string(V_target));
        const double H = (1.0 - V_target) * sat.liq.h + V_target * sat.vap.h;
        const double S = (1.0 - V_target) * sat.liq.s + V_target * sat.vap.s;
        for (bool enthalpy : {true, false}) {
            SCOPED_TRACE(enthalpy ? "enthalpy" : "entropy");
            double T = 0.0;
            EquilibriumState st;
            int e = -1;
            const int r = enthalpy
                ? solve_temperature_at_enthalpy(m, kGasConstant, 1, ids, z, c.P, H, T, st, e)
                : solve_temperature_at_entropy(m, kGasConstant, 1, ids, z, c.P, S, T, st, e);
            ASSERT_EQ(r, 0);
            EXPECT_EQ(e, 0);
            // The flash's phase change and the refined saturation temperature
            // agree to the tolerance of the flash's K-values.
            EXPECT_NEAR(T, T_boil, 1e-3);
            EXPECT_NEAR(st.V, V_target, 1e-4);
            EXPECT_EQ(st.L, 1.0 - st.V);
            EXPECT_EQ(st.liq.comp[0], 1.0);
            EXPECT_EQ(st.vap.comp[0], 1.0);
            // Both phases are evaluated at the split temperature.
            EXPECT_GT(st.liq.Vm, 0.0);
            EXPECT_GT(st.vap.Vm, st.liq.Vm);
            if (enthalpy) {
                EXPECT_NEAR(feed_enthalpy(st), H, 1e-5 * dH_vap);
            } else {
                EXPECT_NEAR(feed_entropy(st), S, 1e-5 * dS_vap);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Components, PureComponentSplit,
                         ::testing::Values(PureCase{7, 1000.0}, PureCase{7, 300.0},
                                           PureCase{45, 101.325}),
                         [](const ::testing::TestParamInfo<PureCase>& row) {
                             return "id" + std::to_string(row.param.id) + "_" +
                                    std::to_string(static_cast<int>(row.param.P)) + "kPa";
                         });

// ---- failures of the enthalpy and entropy flashes ----

// A value outside the range of [13.15 K, 523.15 K]: the search evaluates the
// lower end, the midpoint and the upper end, finds no change of sign and
// stops there.
TEST(CaloricFlashFailure, ValueOutsideTheIntervalFailsAfterThreeEquilibria) {
    Model m;
    const int ids[1] = {7};
    const double z[1] = {1.0};
    struct Row {
        bool enthalpy;
        double value;
        int code;
    };
    const Row rows[] = {{true, 1e6, ZEOT_ERR_ENTHALPY_RANGE},
                        {true, -1e6, ZEOT_ERR_ENTHALPY_RANGE},
                        {false, 1e4, ZEOT_ERR_ENTROPY_RANGE},
                        {false, -1e4, ZEOT_ERR_ENTROPY_RANGE}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.enthalpy ? "H = " : "S = ") + std::to_string(row.value));
        double T = 0.0;
        EquilibriumState st;
        int err = 0;
        int evaluations = 0;
        const int r = row.enthalpy
            ? solve_temperature_at_enthalpy(m, kGasConstant, 1, ids, z, 1000.0, row.value, T, st,
                                            err, &evaluations)
            : solve_temperature_at_entropy(m, kGasConstant, 1, ids, z, 1000.0, row.value, T, st,
                                           err, &evaluations);
        EXPECT_EQ(r, 1);
        EXPECT_EQ(err, row.code);
        EXPECT_EQ(evaluations, 3);
        // The state left behind is that of the last evaluation, at the upper end.
        EXPECT_EQ(T, kTHigh);
        EXPECT_EQ(st.V, 1.0);
    }
}

// Water with a trace of methane: the caloric curve is nearly a jump at the
// boiling temperature, the search closes on it, and the mixture split does
// not meet the value to its absolute tolerance in 20 passes. That is reported
// as a failure with a code of its own rather than as the answer.
TEST(CaloricFlashFailure, SplitThatDoesNotMeetTheValueReportsItsCode) {
    Model m;
    const int water[1] = {45};
    const double pure[1] = {1.0};
    const double P = 101.325;
    double L = 1.0;
    double T_boil = 0.0;
    EquilibriumState sat;
    int err = 0;
    ASSERT_EQ(solve_temperature_at_liquid_fraction(m, kGasConstant, 1, water, pure, P, L, T_boil,
                                                   sat, err),
              0);
    const double H = 0.5 * (sat.liq.h + sat.vap.h);
    const double S = 0.5 * (sat.liq.s + sat.vap.s);

    const int ids[2] = {7, 45};
    const double z[2] = {1e-9, 1.0 - 1e-9};
    double T = 0.0;
    EquilibriumState st;
    EXPECT_EQ(solve_temperature_at_enthalpy(m, kGasConstant, 2, ids, z, P, H, T, st, err), 1);
    EXPECT_EQ(err, ZEOT_ERR_ENTHALPY_SPLIT);
    EXPECT_NEAR(T, T_boil, 1e-3);
    EXPECT_EQ(solve_temperature_at_entropy(m, kGasConstant, 2, ids, z, P, S, T, st, err), 1);
    EXPECT_EQ(err, ZEOT_ERR_ENTROPY_SPLIT);
}

// The split on its own: a mixture whose target lies below every split at
// this temperature moves only the upper end of its bracket towards V_A = 0,
// which never closes the bracket, so the 20 passes run out.
TEST(CaloricSplit, TargetBelowEverySplitRunsOutOfPasses) {
    Model m;
    const std::vector<int> ids = {7, 45};
    const std::vector<double> z = {0.5, 0.5};
    const double P = 1000.0;
    const double T = 300.0;
    Equilibrium e = equilibrium_at(m, ids, z, P, T);
    ASSERT_EQ(e.result, 0);
    ASSERT_TRUE(e.st.L > 0.0 && e.st.L < 1.0);
    double K[kMaxComponents];
    for (int i = 0; i < 2; ++i) K[i] = e.st.vap.comp[i] / e.st.liq.comp[i];
    const double H_low = feed_enthalpy(e.st) - 1e5;
    for (bool enthalpy : {true, false}) {
        SCOPED_TRACE(enthalpy ? "enthalpy" : "entropy");
        double V_A = 0.0, V_B = 1.0;
        double K_work[kMaxComponents] = {K[0], K[1]};
        EquilibriumState st = e.st;
        const double target = enthalpy ? H_low : feed_entropy(e.st) - 1e3;
        const int r = enthalpy ? split_at_enthalpy(m, kGasConstant, z.data(), K_work, target, P, T,
                                                   V_A, target - 1.0, V_B, target + 1.0, FlashPass::first, st)
                               : split_at_entropy(m, kGasConstant, z.data(), K_work, target, P, T,
                                                  V_A, target - 1.0, V_B, target + 1.0, FlashPass::first, st);
        EXPECT_EQ(r, 1);
        EXPECT_EQ(V_A, 0.0);
        EXPECT_LT(V_B, 1e-5);
    }
}

// ---- saturation temperature at given liquid fraction ----

struct SaturationCase {
    const char* name;
    std::vector<int> ids;
    std::vector<double> z;
    double P;  // kPa
    bool dew;  // the dew point is in reach of the estimate
};

class TemperatureAtLiquidFraction : public ::testing::TestWithParam<SaturationCase> {};

// The bubble (L = 1) and dew (L = 0) temperatures: the saturation pressure at
// that temperature gives back P, the fugacities of the two phases agree, the
// feed phase has the feed composition and the incipient phase sums to 1.
TEST_P(TemperatureAtLiquidFraction, BubbleAndDewPointsAgreeWithTheSaturationPressure) {
    const SaturationCase& c = GetParam();
    const int N = static_cast<int>(c.ids.size());
    Model m;
    std::vector<double> kinds = {1.0};
    if (c.dew) kinds.push_back(0.0);
    for (double L_in : kinds) {
        const bool dew = (L_in == 0.0);
        SCOPED_TRACE(dew ? "dew" : "bubble");
        double L = L_in;
        double T = 0.0;
        EquilibriumState st;
        int err = -1;
        ASSERT_EQ(solve_temperature_at_liquid_fraction(m, kGasConstant, N, c.ids.data(),
                                                       c.z.data(), c.P, L, T, st, err),
                  0);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(L, dew ? 0.0 : 1.0);
        EXPECT_EQ(st.L, L);
        EXPECT_EQ(st.V, 1.0 - L);

        const double* feed_phase = dew ? st.vap.comp : st.liq.comp;
        const double* incipient = dew ? st.liq.comp : st.vap.comp;
        double sum = 0.0;
        for (int i = 0; i < N; ++i) {
            EXPECT_EQ(feed_phase[i], c.z[i]);
            sum += incipient[i];
        }
        EXPECT_NEAR(sum, 1.0, 2e-8);
        EXPECT_LT(test::max_fugacity_mismatch(m, T, c.P, st.liq.comp, st.vap.comp), 1e-5);

        // Both phase records are complete, the incipient one included.
        for (const PhaseRecord* r : {&st.liq, &st.vap}) {
            EXPECT_GT(r->Vm, 0.0);
            EXPECT_GT(r->rho, 0.0);
            EXPECT_GT(r->M, 0.0);
            EXPECT_TRUE(std::isfinite(r->h) && std::isfinite(r->s) && std::isfinite(r->cp));
            EXPECT_GT(r->cp, 0.0);
        }
        EXPECT_EQ(st.liq.c2, st.liq.cp);
        EXPECT_LT(st.vap.c2, st.vap.cp);
        EXPECT_GT(st.vap.Vm, st.liq.Vm);

        double P_sat = 0.0;
        EquilibriumState at_T;
        int err_P = 0;
        ASSERT_EQ(solve_pressure_at_liquid_fraction(m, kGasConstant, N, c.ids.data(), c.z.data(),
                                                    P_sat, T, L, at_T, err_P),
                  0);
        EXPECT_NEAR(P_sat, c.P, 5e-6 * c.P);
    }

    // Any liquid fraction other than 0 asks for the bubble point.
    double L_bubble = 1.0, L_other = 0.3;
    double T_bubble = 0.0, T_other = 0.0;
    EquilibriumState st;
    int err = 0;
    ASSERT_EQ(solve_temperature_at_liquid_fraction(m, kGasConstant, N, c.ids.data(), c.z.data(),
                                                   c.P, L_bubble, T_bubble, st, err),
              0);
    ASSERT_EQ(solve_temperature_at_liquid_fraction(m, kGasConstant, N, c.ids.data(), c.z.data(),
                                                   c.P, L_other, T_other, st, err),
              0);
    EXPECT_EQ(T_other, T_bubble);
    EXPECT_EQ(L_other, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, TemperatureAtLiquidFraction,
    ::testing::Values(
        SaturationCase{"methane_cf4_1000kPa", {7, 30}, {0.5, 0.5}, 1000.0, true},
        SaturationCase{"methane_cf4_500kPa", {7, 30}, {0.3, 0.7}, 500.0, true},
        SaturationCase{"cf4_methane_2000kPa", {30, 7}, {0.8, 0.2}, 2000.0, true},
        SaturationCase{"methane", {7}, {1.0}, 1000.0, true},
        SaturationCase{"cf4", {30}, {1.0}, 300.0, true},
        // The Raoult estimate of a water dew point starts from 13.15 K, where
        // the vapour-pressure estimate is left without its Riedel factor; it
        // does not reach 373 K in its 200 iterations, so only the bubble point.
        SaturationCase{"water", {45}, {1.0}, 101.325, false},
        SaturationCase{"methane_ethane", {7, 9}, {0.5, 0.5}, 2000.0, true},
        SaturationCase{"propane_butane", {11, 13}, {0.5, 0.5}, 1000.0, true},
        SaturationCase{"water_methanol", {45, 47}, {0.5, 0.5}, 101.325, true}),
    [](const ::testing::TestParamInfo<SaturationCase>& row) {
        return std::string(row.param.name);
    });

// A pure component's dew and bubble temperatures are one saturation
// temperature of the equation of state.
TEST(TemperatureAtLiquidFractionEdges, PureComponentDewAndBubbleCoincide) {
    Model m;
    const int ids[1] = {7};
    const double z[1] = {1.0};
    double T[2] = {0.0, 0.0};
    for (int k = 0; k < 2; ++k) {
        double L = k == 0 ? 0.0 : 1.0;
        EquilibriumState st;
        int err = 0;
        ASSERT_EQ(solve_temperature_at_liquid_fraction(m, kGasConstant, 1, ids, z, 1000.0, L, T[k],
                                                       st, err),
                  0);
    }
    EXPECT_NEAR(T[0], T[1], 1e-5);
}

// One component at or above its critical pressure has no saturation
// temperature: err 43 at once. Just below it the solver runs.
TEST(TemperatureAtLiquidFractionEdges, OneComponentAtOrAboveItsCriticalPressure) {
    Model m;
    const int ids[1] = {7};
    const double z[1] = {1.0};
    load_component_constants(m, 1, ids);
    const double Pc = m.Pc[0];
    for (double P : {Pc, 1.5 * Pc}) {
        for (double L_in : {0.0, 1.0}) {
            double L = L_in;
            double T = 0.0;
            EquilibriumState st;
            int err = 0;
            EXPECT_EQ(solve_temperature_at_liquid_fraction(m, kGasConstant, 1, ids, z, P, L, T, st,
                                                           err),
                      1);
            EXPECT_EQ(err, ZEOT_ERR_CRITICAL_PRESSURE);
            EXPECT_EQ(L, L_in);
        }
    }
    double L = 1.0;
    double T = 0.0;
    EquilibriumState st;
    int err = 0;
    solve_temperature_at_liquid_fraction(m, kGasConstant, 1, ids, z, 0.98 * Pc, L, T, st, err);
    EXPECT_NE(err, ZEOT_ERR_CRITICAL_PRESSURE);
}

// With water and methanol in the feed the saturated liquid carries the
// corrected enthalpy and the backward-difference heat capacity, and the model
// state is left at the saturation temperature.
TEST(TemperatureAtLiquidFractionEdges, WaterMethanolLiquidIsCorrected) {
    const std::vector<int> ids = {45, 47};
    const std::vector<double> z = {0.6, 0.4};
    const double P = 101.325;
    Model m;
    double L = 1.0;
    double T = 0.0;
    EquilibriumState st;
    int err = 0;
    ASSERT_EQ(solve_temperature_at_liquid_fraction(m, kGasConstant, 2, ids.data(), z.data(), P, L,
                                                   T, st, err),
              0);
    ASSERT_TRUE(m.water_methanol_active);

    // The same liquid evaluated step by step at T.
    evaluate_model_at(m, kGasConstant, T, PairLookup::reevaluate);
    double h = 0.0;
    ASSERT_EQ(liquid_enthalpy(m, kGasConstant, st.liq.comp, P, T, h, err), 0);
    const double h_plain = h;
    ASSERT_EQ(correct_water_methanol_enthalpy(m, kGasConstant, st.liq.comp, P, T, h, err), 0);
    EXPECT_NE(h, h_plain);
    EXPECT_NEAR(st.liq.h, h, 1e-9 * std::fabs(h));
    double cp = 0.0;
    ASSERT_EQ(corrected_liquid_heat_capacity(m, kGasConstant, st.liq.comp, P, T, h,
                                             PairLookup::reevaluate,
                                             ModelAfterHeatCapacity::restored, cp, err),
              0);
    EXPECT_NEAR(st.liq.cp, cp, 1e-6 * std::fabs(cp));
    EXPECT_EQ(st.liq.c2, st.liq.cp);
}

}  // namespace
}  // namespace zeot
