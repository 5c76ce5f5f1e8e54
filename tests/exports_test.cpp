// The legacy C exports through the public header: the common frame (pressure
// rewritten in the caller's variable, identifier truncation, the selectors of
// the finishing steps, the failure report) with stand-in solvers, then HTZEOT
// and PLZEOT end to end on states whose physics the tests check on their own
// (mass balance, Cp against the enthalpy slope, the saturation pressure
// between all-liquid and all-vapour states).
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "databank/databank.hpp"
#include "equilibrium/equilibrium.hpp"
#include "flash/flash_solvers.hpp"
#include "interface/export_frame.hpp"
#include "model/ideal_gas.hpp"
#include "test_support.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

double slot(const std::vector<double>& res, int k) { return res[k - 1]; }

struct Result {
    std::vector<double> res = std::vector<double>(ZEOT_RESULT_SIZE, -1.0);
    double P = 0.0;  // the caller's pressure variable after the call
    std::int32_t ret = -1;
};

Result call_ht(std::vector<double> ids, std::vector<double> z, double P_Pa, double T) {
    Result r;
    const std::int32_t N = static_cast<std::int32_t>(ids.size());
    r.P = P_Pa;
    r.ret = HTZEOT(&N, ids.data(), z.data(), &r.P, &T, r.res.data());
    return r;
}

Result call_pl(std::vector<double> ids, std::vector<double> z, double T, double L) {
    Result r;
    const std::int32_t N = static_cast<std::int32_t>(ids.size());
    const double T_in = T, L_in = L;
    r.ret = PLZEOT(&N, ids.data(), z.data(), &T, &L, r.res.data());
    EXPECT_EQ(T, T_in);  // neither argument is touched
    EXPECT_EQ(L, L_in);
    return r;
}

void expect_error_report(const std::vector<double>& res, int code, const char* label) {
    for (int k = 1; k <= ZEOT_RESULT_SIZE; ++k) {
        EXPECT_EQ(slot(res, k), k == 4 ? static_cast<double>(code) : 0.0)
            << label << ": slot " << k;
    }
}

// ---------------------------------------------------------------------------
// The frame, with stand-in solvers.

struct StandIn {
    int fail_with = -1;  // >= 0: fail with this err
    int ids_seen[kMaxComponents] = {};
    double P_seen = 0.0, T_seen = 0.0;
    double Z_vapour_seen = 0.0, Z_liquid_seen = 0.0;
    int calls = 0;
};
StandIn stand_in;

// A two-phase methane-water state at 400 K; the found temperature is 401 K
// and the found pressure 1234 kPa, so that the selectors show.
int stand_in_solver(Model& m, ExportWork& work, const ExportArgs& /*args*/, ExportCall& call,
                    int& err) {
    ++stand_in.calls;
    for (int i = 0; i < call.N; ++i) stand_in.ids_seen[i] = call.ids[i];
    stand_in.P_seen = call.P;
    stand_in.T_seen = call.T;
    stand_in.Z_vapour_seen = work.Z_vapour;
    stand_in.Z_liquid_seen = work.Z_liquid;
    work.Z_vapour = 0.77;  // the root solver overwrites its start values
    work.Z_liquid = 0.0042;
    call.st.L = 0.4;  // half-written state, as a failing solver leaves it
    if (stand_in.fail_with >= 0) {
        err = stand_in.fail_with;
        return 1;
    }
    const int ids[] = {7, 45};
    load_component_constants(m, 2, ids);
    ideal_gas_properties(m, 400.0);
    call.T = 401.0;
    call.P = 1234.0;
    EquilibriumState& st = call.st;
    st.L = 0.4;
    st.V = 0.6;
    st.liq.comp[0] = 0.01;
    st.liq.comp[1] = 0.99;
    st.vap.comp[0] = 0.9;
    st.vap.comp[1] = 0.1;
    st.liq.Vm = 0.02;
    st.liq.M = 18.0;
    st.liq.rho = 900.0;
    st.liq.h = -40000.0;
    st.vap.Vm = 2.5;
    st.vap.M = 16.2;
    st.vap.rho = 6.48;
    st.vap.h = 2000.0;
    return 0;
}

struct FrameCall {
    std::vector<double> res = std::vector<double>(ZEOT_RESULT_SIZE, -1.0);
    double P = 2.0e6;
    double T = 400.0;
    double L = 0.25;
    std::int32_t ret = -1;
};

// T is an argument of the isothermal and pressure exports only.
FrameCall run_stand_in(const ExportRow& row, std::vector<double> ids = {7.0, 45.0}) {
    FrameCall c;
    const std::int32_t N = static_cast<std::int32_t>(ids.size());
    const double z[] = {0.3, 0.7};
    ExportArgs a;
    a.N = &N;
    a.ids = ids.data();
    a.z = z;
    a.P = &c.P;
    if (row.fractions == ReportedFractions::FromSolver ||
        row.fractions == ReportedFractions::LiquidArgument) {
        a.T = &c.T;
    }
    a.L_in = &c.L;
    a.L_out = &c.L;
    a.res = c.res.data();
    c.ret = run_export(row, a);
    return c;
}

using RF = ReportedFractions;
const ExportRow kIsothermalRow{"isothermal", stand_in_solver, true, false, RF::FromSolver, false, 1};
const ExportRow kPressureRow{"pressure", stand_in_solver, false, false, RF::LiquidArgument, true, 0};
const ExportRow kBubbleRow{"bubble", stand_in_solver, true, true, RF::BubblePoint, true, 0};
const ExportRow kDewRow{"dew", stand_in_solver, true, true, RF::DewPoint, true, 0};

TEST(ExportFrame, PressureRewrittenInTheCallersVariable) {
    stand_in = StandIn{};
    FrameCall c = run_stand_in(kIsothermalRow);
    EXPECT_EQ(c.ret, 0);
    EXPECT_EQ(c.P, 2000.0);
    EXPECT_EQ(stand_in.P_seen, 2000.0);
    EXPECT_EQ(stand_in.T_seen, 400.0);
    // Given values are handed on as given (P back in Pa), whatever the solver
    // did with its copies.
    EXPECT_EQ(slot(c.res, 1), 2.0e6);
    EXPECT_EQ(slot(c.res, 2), 400.0);

    // The pressure export leaves the variable alone and reports the pressure found.
    c = run_stand_in(kPressureRow);
    EXPECT_EQ(c.P, 2.0e6);
    EXPECT_EQ(stand_in.P_seen, 0.0);
    EXPECT_EQ(slot(c.res, 1), 1234.0e3);
    EXPECT_EQ(slot(c.res, 2), 400.0);

    // Exports without a temperature argument report the temperature found.
    c = run_stand_in(kBubbleRow);
    EXPECT_EQ(c.P, 2000.0);
    EXPECT_EQ(slot(c.res, 1), 2.0e6);
    EXPECT_EQ(slot(c.res, 2), 401.0);
}

TEST(ExportFrame, IdentifiersTruncateTowardZero) {
    stand_in = StandIn{};
    run_stand_in(kIsothermalRow, {7.9, 44.9999999});
    EXPECT_EQ(stand_in.ids_seen[0], 7);
    EXPECT_EQ(stand_in.ids_seen[1], 44);
    const struct {
        double in;
        int out;
    } cases[] = {{7.0, 7},   {7.9, 7},  {44.9999999, 44}, {1.0 - 1e-12, 0},  {-0.9, 0},
                 {-3.5, -3}, {48.5, 48}, {NAN, 0},         {INFINITY, 0},     {-1e300, 0},
                 {2147483647.9, 2147483647}, {-2147483648.9, -2147483647 - 1}};
    for (const auto& c : cases) EXPECT_EQ(truncate_identifier(c.in), c.out) << c.in;
}

// What each kind of export reports as L and V, what it writes into its
// liquid-fraction argument, and which records it writes.
TEST(ExportFrame, ReportedFractionsAndRecords) {
    stand_in = StandIn{};
    struct Case {
        const ExportRow* row;
        double L_arg_after, slot3, slot4;
        bool liquid_written, vapour_written;
    };
    const Case cases[] = {
        {&kIsothermalRow, 0.25, 0.4, 0.6, true, true},
        {&kPressureRow, 0.25, 0.25, 0.6, true, true},  // the argument L, V from the solver
        {&kBubbleRow, 1.0, 1.0, 0.0, true, true},
        {&kDewRow, 0.0, 0.0, 1.0, true, true},
    };
    for (const Case& c : cases) {
        const FrameCall r = run_stand_in(*c.row);
        EXPECT_EQ(r.L, c.L_arg_after) << c.row->name;
        EXPECT_EQ(slot(r.res, 3), c.slot3) << c.row->name;
        EXPECT_EQ(slot(r.res, 4), c.slot4) << c.row->name;
        EXPECT_EQ(slot(r.res, 5), -40000.0) << c.row->name;
        EXPECT_EQ(slot(r.res, 6), 2000.0) << c.row->name;
        EXPECT_EQ(slot(r.res, 41), 0.99) << c.row->name;
        EXPECT_EQ(slot(r.res, 60), 0.9) << c.row->name;
        // Both phases got transport properties.
        EXPECT_GT(slot(r.res, 21), slot(r.res, 22)) << c.row->name;
        EXPECT_GT(slot(r.res, 23), 0.0) << c.row->name;
        EXPECT_GT(slot(r.res, 24), 0.0) << c.row->name;
    }
}

// The saturation exports start the root start values afresh; the others do
// not touch them.
TEST(ExportFrame, SaturationExportsResetTheRootStartValues) {
    stand_in = StandIn{};
    run_stand_in(kBubbleRow);
    EXPECT_EQ(stand_in.Z_vapour_seen, 1.0);
    EXPECT_EQ(stand_in.Z_liquid_seen, 1e-6);
    run_stand_in(kIsothermalRow);  // sees what the bubble solve left
    EXPECT_EQ(stand_in.Z_vapour_seen, 0.77);
    EXPECT_EQ(stand_in.Z_liquid_seen, 0.0042);
    run_stand_in(kDewRow);
    EXPECT_EQ(stand_in.Z_vapour_seen, 1.0);
    EXPECT_EQ(stand_in.Z_liquid_seen, 1e-6);
}

// A failed solve reports its code alone: res zero-filled except slot 4,
// return 0, the pressure variable still in kPa, the liquid-fraction argument
// untouched. A failure without a code of its own reports
// ZEOT_ERR_SOLVER_FAILED.
TEST(ExportFrame, FailureReport) {
    const struct {
        int err, code;
    } codes[] = {{58, 58}, {66, 66}, {300, 300}, {57, 57}, {0, ZEOT_ERR_SOLVER_FAILED}};
    for (const ExportRow* row : {&kIsothermalRow, &kPressureRow, &kBubbleRow, &kDewRow}) {
        for (const auto& c : codes) {
            stand_in = StandIn{};
            stand_in.fail_with = c.err;
            const FrameCall r = run_stand_in(*row);
            EXPECT_EQ(r.ret, 0) << row->name;
            expect_error_report(r.res, c.code, row->name);
            EXPECT_EQ(r.P, row->rewrites_pressure ? 2000.0 : 2.0e6) << row->name;
            EXPECT_EQ(r.L, 0.25) << row->name;
            EXPECT_EQ(stand_in.calls, 1) << row->name;
        }
    }
}

// ---------------------------------------------------------------------------
// HTZEOT

TEST(HTZEOT, SecondCallWithTheSameVariableSolvesAtAThousandthOfThePressure) {
    const std::vector<double> ids = {7.0, 30.0}, z = {0.5, 0.5};
    double P = 2.0e5;
    const double T = 140.0;
    std::vector<double> first(ZEOT_RESULT_SIZE), second(ZEOT_RESULT_SIZE);
    const std::int32_t N = 2;
    ASSERT_EQ(HTZEOT(&N, ids.data(), z.data(), &P, &T, first.data()), 0);
    EXPECT_EQ(P, 200.0);
    ASSERT_EQ(HTZEOT(&N, ids.data(), z.data(), &P, &T, second.data()), 0);
    EXPECT_EQ(P, 0.2);
    EXPECT_EQ(slot(first, 1), 2.0e5);
    EXPECT_EQ(slot(second, 1), 200.0);
    EXPECT_GT(slot(first, 3), 0.0);  // two phases at 200 kPa
    EXPECT_EQ(slot(second, 4), 1.0);  // all vapour at 0.2 kPa
    // The second answer is exactly that of a fresh call at 200 Pa.
    const Result fresh = call_ht(ids, z, 200.0, T);
    EXPECT_EQ(fresh.res, second);
}

TEST(HTZEOT, IdentifiersPassedWithFractionsSelectTheTruncatedOnes) {
    const Result exact = call_ht({7.0, 30.0}, {0.5, 0.5}, 2.0e5, 140.0);
    const Result chopped = call_ht({7.9, 30.99}, {0.5, 0.5}, 2.0e5, 140.0);
    EXPECT_EQ(exact.res, chopped.res);
}

// The result of a call does not depend on what the process computed before.
TEST(HTZEOT, CallsDoNotDependOnEarlierCalls) {
    const Result a = call_ht({7.0, 30.0}, {0.5, 0.5}, 5.0e5, 160.0);
    call_ht({45.0, 7.0}, {0.7, 0.3}, 1.0e6, 400.0);
    call_ht({30.0}, {1.0}, 1.0e5, 120.0);
    const Result again = call_ht({7.0, 30.0}, {0.5, 0.5}, 5.0e5, 160.0);
    EXPECT_EQ(a.res, again.res);
}

struct State {
    const char* label;
    std::vector<double> ids, z;
    double T, P_Pa;
};

const State kTwoPhase[] = {
    {"methane-CF4 140 K", {7, 30}, {0.5, 0.5}, 140.0, 2.0e5},
    {"methane-CF4 160 K", {7, 30}, {0.5, 0.5}, 160.0, 5.0e5},
    {"methane-water 400 K", {7, 45}, {0.3, 0.7}, 400.0, 1.0e6},
    {"methane-CF4-water 300 K", {7, 30, 45}, {0.3, 0.3, 0.4}, 300.0, 2.0e6},
};

// Two-phase answers: L x + V y = z, L + V = 1, compositions summing to 1, and
// every slot 15 equal to slot 17.
TEST(HTZEOT, TwoPhaseAnswersBalanceTheFeed) {
    for (const State& s : kTwoPhase) {
        const Result r = call_ht(s.ids, s.z, s.P_Pa, s.T);
        const double L = slot(r.res, 3), V = slot(r.res, 4);
        ASSERT_GT(L, 0.0) << s.label;
        ASSERT_GT(V, 0.0) << s.label;
        EXPECT_NEAR(L + V, 1.0, 1e-15) << s.label;
        EXPECT_EQ(r.P, s.P_Pa / 1000.0) << s.label;
        double sx = 0.0, sy = 0.0;
        for (std::size_t i = 0; i < s.z.size(); ++i) {
            const double x = slot(r.res, 40 + static_cast<int>(i));
            const double y = slot(r.res, 60 + static_cast<int>(i));
            EXPECT_NEAR(L * x + V * y, s.z[i], 1e-6) << s.label << " component " << i;
            sx += x;
            sy += y;
        }
        EXPECT_NEAR(sx, 1.0, 1e-5) << s.label;
        EXPECT_NEAR(sy, 1.0, 1e-5) << s.label;
        EXPECT_EQ(slot(r.res, 15), slot(r.res, 17)) << s.label;
        EXPECT_GT(slot(r.res, 30), 0.0) << s.label;  // a real interface has a tension
        EXPECT_GT(slot(r.res, 9), slot(r.res, 10)) << s.label;
        EXPECT_LT(slot(r.res, 19), slot(r.res, 20)) << s.label;
        EXPECT_GT(slot(r.res, 21), slot(r.res, 22)) << s.label;
    }
}

// Single-phase states: Cp is the slope of the enthalpy in T at fixed P
// (central difference of slot 5 or slot 6), the other phase's slots are
// zero, and Cp_L is reported twice.
TEST(HTZEOT, SinglePhaseHeatCapacityIsTheEnthalpySlope) {
    const struct {
        State s;
        bool liquid;
    } cases[] = {
        {{"methane vapour", {7}, {1.0}, 300.0, 1.0e6}, false},
        {{"methane liquid", {7}, {1.0}, 120.0, 2.0e6}, true},
        {{"water liquid", {45}, {1.0}, 350.0, 1.0e6}, true},
        {{"methane-CF4 vapour", {7, 30}, {0.7, 0.3}, 250.0, 1.0e6}, false},
        {{"methane-CF4 liquid", {7, 30}, {0.5, 0.5}, 120.0, 2.0e6}, true},
    };
    const double h = 0.01;
    for (const auto& c : cases) {
        const State& s = c.s;
        const Result mid = call_ht(s.ids, s.z, s.P_Pa, s.T);
        const Result up = call_ht(s.ids, s.z, s.P_Pa, s.T + h);
        const Result dn = call_ht(s.ids, s.z, s.P_Pa, s.T - h);
        const int h_slot = c.liquid ? 5 : 6, cp_slot = c.liquid ? 17 : 18;
        ASSERT_EQ(slot(mid.res, 3), c.liquid ? 1.0 : 0.0) << s.label;
        const double slope = (slot(up.res, h_slot) - slot(dn.res, h_slot)) / (2.0 * h);
        EXPECT_NEAR(slot(mid.res, cp_slot), slope, 1e-5 * slot(mid.res, cp_slot)) << s.label;
        EXPECT_EQ(slot(mid.res, 25), slot(mid.res, h_slot)) << s.label;
        // The absent phase reports nothing.
        const int first_absent = c.liquid ? 6 : 5;
        for (int k = first_absent; k <= 24; k += 2) {
            EXPECT_EQ(slot(mid.res, k), 0.0) << s.label << " slot " << k;
        }
        EXPECT_EQ(slot(mid.res, c.liquid ? 32 : 31), 0.0) << s.label;
        EXPECT_EQ(slot(mid.res, 33), c.liquid ? 1.0 : 0.0) << s.label;
        EXPECT_EQ(slot(mid.res, 30), 0.0) << s.label;
        if (c.liquid) {
            EXPECT_EQ(slot(mid.res, 15), slot(mid.res, 17)) << s.label;
        } else {
            EXPECT_LT(slot(mid.res, 16), slot(mid.res, 18)) << s.label;  // Cv < Cp
        }
    }
}

// ---------------------------------------------------------------------------
// PLZEOT

TEST(PLZEOT, ReportsThePressureFoundInPa) {
    const Result bubble = call_pl({7}, {1.0}, 150.0, 1.0);
    EXPECT_EQ(bubble.ret, 0);
    // The core solve at the same state, in kPa.
    Model m;
    const int ids[] = {7};
    const double z[] = {1.0};
    double P = 0.0;
    int err = 0;
    EquilibriumState st;
    ASSERT_EQ(solve_pressure_at_liquid_fraction(m, kExportR, 1, ids, z, P, 150.0, 1.0, st, err),
              0);
    EXPECT_EQ(slot(bubble.res, 1), P * 1000.0);
    EXPECT_EQ(slot(bubble.res, 2), 150.0);
    EXPECT_NEAR(slot(bubble.res, 1), 1.04e6, 0.05e6);  // methane at 150 K: about 1.04 MPa
    EXPECT_EQ(slot(bubble.res, 3), 1.0);
    EXPECT_EQ(slot(bubble.res, 4), 0.0);
    const Result dew = call_pl({7}, {1.0}, 150.0, 0.0);
    EXPECT_EQ(slot(dew.res, 3), 0.0);
    EXPECT_EQ(slot(dew.res, 4), 1.0);
    EXPECT_NEAR(slot(dew.res, 1), slot(bubble.res, 1), 1e-6 * slot(bubble.res, 1));
}

// L = 0.5 asks for the bubble pressure and reports L = V = 0.5, with both
// records weighted by one half in the mixture averages.
TEST(PLZEOT, HalfLiquidFractionReportsTheBubblePointAtOneHalf) {
    const std::vector<double> ids = {7, 30}, z = {0.4, 0.6};
    const Result half = call_pl(ids, z, 150.0, 0.5);
    const Result bubble = call_pl(ids, z, 150.0, 1.0);
    EXPECT_EQ(slot(half.res, 3), 0.5);
    EXPECT_EQ(slot(half.res, 4), 0.5);
    EXPECT_EQ(slot(half.res, 1), slot(bubble.res, 1));
    for (int k : {5, 6, 7, 8, 40, 41, 60, 61}) {
        EXPECT_EQ(slot(half.res, k), slot(bubble.res, k)) << "slot " << k;
    }
    EXPECT_EQ(slot(half.res, 40), 0.4);  // the feed is the liquid
    EXPECT_NEAR(slot(half.res, 25), 0.5 * slot(half.res, 5) + 0.5 * slot(half.res, 6), 1e-9);
    EXPECT_NEAR(slot(half.res, 26), 0.5 * slot(half.res, 7) + 0.5 * slot(half.res, 8), 1e-12);
    EXPECT_EQ(slot(bubble.res, 25), slot(bubble.res, 5));
}

// A pure component is all liquid just above its saturation pressure and all
// vapour just below it.
TEST(PLZEOT, PureSaturationPressureSeparatesLiquidFromVapour) {
    const struct {
        const char* label;
        double id, T;
    } cases[] = {{"methane", 7, 150.0}, {"tetrafluoromethane", 30, 180.0}, {"water", 45, 420.0}};
    for (const auto& c : cases) {
        const Result sat = call_pl({c.id}, {1.0}, c.T, 1.0);
        const double P_sat = slot(sat.res, 1);
        ASSERT_GT(P_sat, 0.0) << c.label;
        const Result above = call_ht({c.id}, {1.0}, P_sat * 1.01, c.T);
        const Result below = call_ht({c.id}, {1.0}, P_sat * 0.99, c.T);
        EXPECT_EQ(slot(above.res, 3), 1.0) << c.label;
        EXPECT_EQ(slot(below.res, 4), 1.0) << c.label;
        // The saturated phases bracket the single-phase neighbours.
        EXPECT_NEAR(slot(sat.res, 11), slot(above.res, 11), 0.01 * slot(sat.res, 11)) << c.label;
        EXPECT_NEAR(slot(sat.res, 12), slot(below.res, 12), 0.02 * slot(sat.res, 12)) << c.label;
    }
}

// A saturation solve that fails reports its code in slot 4 and nothing else.
TEST(PLZEOT, FailedSaturationSolveReportsItsCode) {
    const struct {
        const char* label;
        double T, L;
        std::vector<double> z;
        int code;
    } cases[] = {
        {"pressure loop open", 500.0, 1.0, {0.5, 0.5}, ZEOT_ERR_SATURATION_PRESSURE},
        {"K-value loop open, no code", 550.0, 1.0, {0.5, 0.5}, ZEOT_ERR_SOLVER_FAILED},
        {"dew K-value loop open, no code", 120.0, 0.0, {0.99, 0.01}, ZEOT_ERR_SOLVER_FAILED},
    };
    for (const auto& c : cases) {
        // The core solve fails at this state (precondition of the case).
        Model m;
        const int ids[] = {7, 45};
        double P = 0.0;
        int err = 0;
        EquilibriumState st;
        ASSERT_EQ(solve_pressure_at_liquid_fraction(m, kExportR, 2, ids, c.z.data(), P, c.T, c.L,
                                                    st, err),
                  1)
            << c.label;
        EXPECT_EQ(failure_code(err), c.code) << c.label;
        const Result r = call_pl({7, 45}, c.z, c.T, c.L);
        EXPECT_EQ(r.ret, 0) << c.label;
        expect_error_report(r.res, c.code, c.label);
    }
}

}  // namespace
}  // namespace zeot
