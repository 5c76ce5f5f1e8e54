// Water-methanol liquid enthalpy correction: the excess enthalpy, the switch,
// the corrected enthalpy of a liquid and its heat capacity, and the failure.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "equilibrium/mixture_setup.hpp"
#include "equilibrium_support.hpp"
#include "test_support.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

using test::kGasConstant;

TEST(WaterMethanol, ExcessEnthalpy) {
    // At x_M = 0.5 only the first column enters: (21689.1 - 238.28 T +
    // 0.697657 T^2 - 0.00059566 T^3)/4 = -772.1475 J/mol at 300 K.
    EXPECT_NEAR(water_methanol_excess_enthalpy(0.5, 300.0), -772.1475, 1e-4);
    // Pure components mix with nothing.
    EXPECT_EQ(water_methanol_excess_enthalpy(0.0, 300.0), 0.0);
    EXPECT_EQ(water_methanol_excess_enthalpy(1.0, 300.0), 0.0);
    // The general form joins the u = 0 form continuously.
    EXPECT_NEAR(water_methanol_excess_enthalpy(0.5 + 1e-9, 320.0),
                water_methanol_excess_enthalpy(0.5, 320.0), 1e-4);
    // Mixing is exothermic across the range at room temperature.
    for (double x : {0.1, 0.3, 0.7, 0.9}) EXPECT_LT(water_methanol_excess_enthalpy(x, 300.0), 0.0);
}

TEST(WaterMethanol, CorrectionIsOnOnlyWithBothInTheFeed) {
    struct Case {
        std::vector<int> ids;
        std::vector<double> z;
        int water, methanol, active;
    };
    const std::vector<Case> cases = {
        {{45, 47}, {0.5, 0.5}, 0, 1, 1},
        {{47, 7, 45}, {0.2, 0.3, 0.5}, 2, 0, 1},
        {{7, 45, 47}, {0.2, 0.8, 0.0}, 1, 2, 0},
        {{45, 47}, {0.0, 1.0}, 0, 1, 0},
        {{7, 45}, {0.5, 0.5}, 1, -1, 0},
    };
    for (const Case& c : cases) {
        Model m;
        set_up_mixture(m, static_cast<int>(c.ids.size()), c.ids.data(), c.z.data());
        EXPECT_EQ(m.water_position, c.water);
        EXPECT_EQ(m.methanol_position, c.methanol);
        EXPECT_EQ(m.water_methanol_active, c.active);
    }
}

TEST(WaterMethanol, LiquidEnthalpyIsPureLiquidsPlusExcess) {
    const double T = 300.0, P = 101.325;
    Model m;
    const test::TpRun run = test::run_tp(m, {45, 47}, {0.5, 0.5}, T, P);
    ASSERT_EQ(run.result, 0);
    ASSERT_EQ(run.st.L, 1.0);

    // Pure water at P and pure methanol at max(P, its saturation pressure),
    // each from the liquid root, evaluated in a model at T.
    Model ref;
    const int ids[2] = {45, 47};
    const double z[2] = {0.5, 0.5};
    set_up_mixture(ref, 2, ids, z);
    evaluate_model_at(ref, kGasConstant, T, PairLookup::look_up);
    const double water[2] = {1.0, 0.0};
    const double methanol[2] = {0.0, 1.0};
    int err = 0;
    double P_sat = 0.0;
    EquilibriumState sat;
    ASSERT_EQ(saturation_pressure(ref, kGasConstant, methanol, P_sat, T, false, 1.0, sat, err), 0);
    double H_W = 0.0, H_M = 0.0;
    ASSERT_EQ(liquid_enthalpy(ref, kGasConstant, water, P, T, H_W, err), 0);
    ASSERT_EQ(liquid_enthalpy(ref, kGasConstant, methanol, std::fmax(P, P_sat), T, H_M, err), 0);
    const double expected = 0.5 * H_W + 0.5 * H_M + water_methanol_excess_enthalpy(0.5, T);
    EXPECT_NEAR(run.st.liq.h, expected, 1e-9 * std::fabs(expected));
}

TEST(WaterMethanol, LiquidHeatCapacityIsTheBackwardDifferenceOfCorrectedEnthalpies) {
    struct Case {
        std::vector<int> ids;
        std::vector<double> z;
        double T, P;
    };
    for (const Case& c : {Case{{45, 47}, {0.6, 0.4}, 320.0, 500.0},
                          Case{{47, 45}, {0.3, 0.7}, 280.0, 101.325}}) {
        SCOPED_TRACE("T=" + std::to_string(c.T));
        Model m;
        const test::TpRun at_T = test::run_tp(m, c.ids, c.z, c.T, c.P);
        const test::TpRun before = test::run_tp(m, c.ids, c.z, c.T - 0.01, c.P);
        ASSERT_EQ(at_T.result, 0);
        ASSERT_EQ(before.result, 0);
        ASSERT_EQ(at_T.st.L, 1.0);
        ASSERT_EQ(before.st.L, 1.0);
        const double difference = (at_T.st.liq.h - before.st.liq.h) / 0.01;
        EXPECT_NEAR(at_T.st.liq.cp, difference, 1e-9 * std::fabs(difference));
        EXPECT_EQ(at_T.st.liq.c2, at_T.st.liq.cp);
    }
}

// The corrected liquid heat capacity evaluates the model at T - 0.01 K. With
// a vapour to follow, it evaluates the model at T again itself; with none,
// it leaves it at the backward step, whose ideal-gas heat capacities the
// transport properties of the state then read. Model::evaluated_at shows
// where the model stands, and a restored model is the one a fresh evaluation
// at T gives, bit for bit.
TEST(WaterMethanol, CorrectedHeatCapacityLeavesTheModelWhereItsCallerNames) {
    struct Case {
        const char* name;
        double T;
        bool vapour;  // the state at (T, 101.325 kPa) has a vapour
    };
    const std::vector<int> ids = {45, 47};
    const std::vector<double> z = {0.5, 0.5};
    const double P = 101.325;
    for (const Case& c : {Case{"liquid", 300.0, false}, Case{"two-phase", 352.0, true}}) {
        SCOPED_TRACE(c.name);
        Model m;
        const test::TpRun run = test::run_tp(m, ids, z, c.T, P);
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.st.V > 0.0, c.vapour);
        const double T_left = c.vapour ? c.T : c.T - 0.01;
        EXPECT_EQ(m.evaluated_at.special_pairs, T_left);
        EXPECT_EQ(m.evaluated_at.parameters, T_left);
        EXPECT_EQ(m.evaluated_at.derivatives, T_left);
        EXPECT_EQ(m.evaluated_at.ideal_gas, T_left);

        Model fresh;
        set_up_mixture(fresh, 2, ids.data(), z.data());
        evaluate_model_at(fresh, kGasConstant, T_left, PairLookup::look_up);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(m.a[i], fresh.a[i]) << i;
            EXPECT_EQ(m.b[i], fresh.b[i]) << i;
            EXPECT_EQ(m.da_dt[i], fresh.da_dt[i]) << i;
            EXPECT_EQ(m.h_ideal[i], fresh.h_ideal[i]) << i;
            EXPECT_EQ(m.cp_ideal[i], fresh.cp_ideal[i]) << i;
            for (int j = 0; j < 2; ++j) EXPECT_EQ(m.pair_energy[i][j], fresh.pair_energy[i][j]);
        }
    }
}

TEST(WaterMethanol, FailedLiquidRootBecomesCode300) {
    // At 600 K and 10 kPa the water-methanol pair has no liquid-like root.
    Model m;
    const int ids[2] = {45, 47};
    const double x[2] = {0.5, 0.5};
    set_up_mixture(m, 2, ids, x);
    evaluate_model_at(m, kGasConstant, 600.0, PairLookup::look_up);
    double H = 1234.5;
    int err = 0;
    EXPECT_EQ(correct_water_methanol_enthalpy(m, kGasConstant, x, 10.0, 600.0, H, err), 1);
    EXPECT_EQ(err, 300);
    EXPECT_EQ(H, 1234.5);
}

// Above 512.15 K pure methanol is taken at max(P, 8 027.2 kPa); the model's
// liquid root of methanol at 8.6 MPa ends at 516.50 K, so a liquid of
// water-methanol 20/80 there is corrected at 516 K and fails with code 300 at
// 517 K, through the export as inside the correction.
TEST(WaterMethanol, MethanolWithoutLiquidRootAtItsReferencePressureFails) {
    const std::vector<double> ids{45, 47};
    const std::vector<double> z{0.2, 0.8};
    const double P = 8.6e6;
    EXPECT_EQ(test::htzeot_result(ids, z, P, 516.0)[3], 0.0);
    EXPECT_EQ(test::htzeot_result(ids, z, P, 517.0)[3], static_cast<double>(ZEOT_ERR_WATER_METHANOL));
}

}  // namespace
}  // namespace zeot
