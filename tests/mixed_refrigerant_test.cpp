// The mixed-refrigerant Joule-Thomson cycle and the composition optimiser:
// the table against the legacy export's enthalpies, the recuperator's energy
// balances and end temperatures against flashes, failures reported with
// their states, the optimiser against a fine scan, and its determinism.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace zeot::cycle {
namespace {

// Checks mixed_refrigerant_jt and optimise_composition by recomputing their results another way:
// through htzeot_result, flash_tp, direct cycle calls and a grid scan. Rows of kCycles pass
// through conditions_of into the cycle tests, which compare the table, the recuperator and the
// failure list. ternary_problem and ternary_start feed the optimiser tests, while failing_mixture
// provokes flash errors in both groups. Exact comparisons demand identical arithmetic on both
// sides; tolerances appear where an iterative solve or a different order of operations lies
// between. The tests share constant tables and builder functions but no mutable state, so they can
// run in any order.
struct CycleCase {
    const char* name;
    const char* mixture;
    double P_high, P_low, T_cold, T_warm;
    int temperatures;
};

// A nitrogen-hydrocarbon refrigerant whose minimum lies at the cold end, one
// whose minimum lies at the warm end, a binary, and a pure fluid.
const CycleCase kCycles[] = {
    {"four_cold_min", "nitrogen=0.2,methane=0.3,ethane=0.25,propane=0.25", 2.0e6, 0.2e6, 100.0,
     300.0, 100},
    {"four_warm_min", "nitrogen=0.35,methane=0.3,ethane=0.15,propane=0.2", 2.0e6, 0.2e6, 100.0,
     300.0, 60},
    {"binary_inner_min", "nitrogen=0.5,propane=0.5", 2.0e6, 0.2e6, 100.0, 300.0, 45},
    {"pure", "nitrogen=1", 15.0e6, 0.1e6, 90.0, 300.0, 30},
};

// Fields are set by name here, whereas the refusal table further down fills the same struct by
// position and so depends on its declared order.
JouleThomsonConditions conditions_of(const CycleCase& c) {
    JouleThomsonConditions j;
    j.P_high = c.P_high;
    j.P_low = c.P_low;
    j.T_cold = c.T_cold;
    j.T_warm = c.T_warm;
    j.temperatures = c.temperatures;
    return j;
}

// Slot 25 of HTZEOT for the mixture at (T, P).
double htzeot_enthalpy(const Mixture& m, double T, double P) {
    // The helper takes component ids as doubles, so the range constructor converts them one by
    // one.
    std::vector<double> ids(m.ids().begin(), m.ids().end());
    const std::vector<double> res = test::htzeot_result(ids, m.fractions(), P, T);
    // Slot numbers count from one, hence the -1. A vapour fraction above 1 is read as a failed
    // call. EXPECT is used because ASSERT needs a void function, so a failed call still returns
    // its enthalpy slot and the caller's comparison runs on it.
    EXPECT_LE(res[ZEOT_SLOT_VAPOUR_FRACTION - 1], 1.0) << "HTZEOT failed at " << T << " K";
    return res[ZEOT_SLOT_H_MIXTURE - 1];
}

// Each table entry is checked against two separate export calls, one per pressure, and the minimum
// is then rebuilt from the entries.
TEST(MixedRefrigerantJT, TableIsTheDifferenceOfTheExportsEnthalpies) {
    for (const CycleCase& c : kCycles) {
        SCOPED_TRACE(c.name);
        const Mixture m = Mixture::parse(c.mixture);
        const JouleThomsonCycle cycle = mixed_refrigerant_jt(m, conditions_of(c));
        ASSERT_EQ(cycle.points.size(), static_cast<std::size_t>(c.temperatures));
        EXPECT_TRUE(cycle.failures.empty());
        EXPECT_TRUE(cycle.minimum_over_all_points);
        EXPECT_EQ(cycle.points.front().T, c.T_cold);
        EXPECT_EQ(cycle.points.back().T, c.T_warm);
        double smallest = 1e300;
        for (std::size_t i = 0; i < cycle.points.size(); ++i) {
            const IsothermalPoint& p = cycle.points[i];
            ASSERT_TRUE(p.ok);
            // The grid is uniform with temperatures - 1 intervals: 100 points from 100 to 300 K
            // are 200/99 = 2.02 K apart. Interior points may differ by rounding, but the two ends
            // above must equal the conditions exactly.
            EXPECT_NEAR(p.T, c.T_cold + (c.T_warm - c.T_cold) * static_cast<double>(i) / (c.temperatures - 1),
                        1e-12 * c.T_warm);
            // The flash uses the table's own p.T, not the temperature recomputed above; a
            // last-digit difference there would break the exact comparisons that follow.
            const double h_high = htzeot_enthalpy(m, p.T, c.P_high);
            const double h_low = htzeot_enthalpy(m, p.T, c.P_low);
            EXPECT_EQ(p.h_high, h_high) << "T = " << p.T;
            EXPECT_EQ(p.h_low, h_low) << "T = " << p.T;
            EXPECT_EQ(p.dh, h_low - h_high) << "T = " << p.T;
            EXPECT_EQ(p.dh_mass, p.dh / cycle.molar_mass);
            smallest = std::min(smallest, p.dh);
        }
        // The minimum is one of the tabulated values, not an interpolated one, so it can be
        // compared exactly and index_of_min must point at it.
        EXPECT_EQ(cycle.min_dh, smallest);
        EXPECT_EQ(cycle.points[cycle.index_of_min].dh, smallest);
        EXPECT_EQ(cycle.T_at_min, cycle.points[cycle.index_of_min].T);
        EXPECT_EQ(cycle.min_dh_mass, cycle.min_dh / cycle.molar_mass);
        // A tolerance of 0.0 makes this an exact comparison. Molar mass depends on composition
        // alone, so one flash at any state will do for it.
        EXPECT_NEAR(cycle.molar_mass, flash_tp(m, c.T_warm, c.P_high).molar_mass, 0.0);
    }
}

// Differences must be bitwise equal, so neither the table nor the recuperator solved from it may
// depend on which thread finishes first.
TEST(MixedRefrigerantJT, ThreadCountChangesNothing) {
    const CycleCase& c = kCycles[0];
    const Mixture m = Mixture::parse(c.mixture);
    JouleThomsonOptions serial, parallel;
    parallel.threads = 4;
    const JouleThomsonCycle a = mixed_refrigerant_jt(m, conditions_of(c), serial);
    const JouleThomsonCycle b = mixed_refrigerant_jt(m, conditions_of(c), parallel);
    ASSERT_EQ(a.points.size(), b.points.size());
    for (std::size_t i = 0; i < a.points.size(); ++i) EXPECT_EQ(a.points[i].dh, b.points[i].dh);
    EXPECT_EQ(a.recuperator.T_hot_out, b.recuperator.T_hot_out);
    EXPECT_EQ(a.recuperator.pinch_dT, b.recuperator.pinch_dT);
}

// The load as a share of min dh_T (1: the ideal load).
const double kLoadShares[] = {1.0, 0.8, 0.5};

// Each case runs at three loads, and each load twice: once with the profile temperatures
// interpolated and once with them solved. The two runs must share enthalpies and may differ in
// temperature only.
TEST(MixedRefrigerantJT, RecuperatorBalancesCloseAndEndsAreTheFlashes) {
    for (const CycleCase& c : kCycles) {
        const Mixture m = Mixture::parse(c.mixture);
        // This run without options supplies min_dh, the scale for the loads below.
        const JouleThomsonCycle ideal = mixed_refrigerant_jt(m, conditions_of(c));
        for (double share : kLoadShares) {
            SCOPED_TRACE(std::string(c.name) + " load share " + std::to_string(share));
            JouleThomsonOptions o;
            // At share 1.0 the load stays unset, which tests that the default load is min dh_T
            // itself; share 0.8 sets it to 0.8 min_dh.
            if (share != 1.0) o.load = share * ideal.min_dh;
            const JouleThomsonCycle cycle = mixed_refrigerant_jt(m, conditions_of(c), o);
            // Set only after the first run, so that the two calls differ in this flag alone. The
            // options are rebuilt for every share, so the flag does not carry over.
            o.solve_profile = true;
            const JouleThomsonCycle solved = mixed_refrigerant_jt(m, conditions_of(c), o);
            const double step = (c.T_warm - c.T_cold) / (c.temperatures - 1);
            const Recuperator& r = cycle.recuperator;
            ASSERT_TRUE(r.computed) << r.reason;
            // The optional load is dereferenced only when it was set; at share 1.0 it is empty.
            const double q = share == 1.0 ? ideal.min_dh : *o.load;
            EXPECT_EQ(r.load, q);
            EXPECT_EQ(r.load_mass, q / cycle.molar_mass);
            const double tol = 1e-9 * r.duty;
            // The inlets are the table's ends.
            EXPECT_EQ(r.T_hot_in, c.T_warm);
            EXPECT_EQ(r.T_cold_in, c.T_cold);
            EXPECT_EQ(r.h_hot_in, htzeot_enthalpy(m, c.T_warm, c.P_high));
            EXPECT_EQ(r.h_cold_in, htzeot_enthalpy(m, c.T_cold, c.P_low));
            // Warm end, cold end (valve and load) and the exchanger itself.
            EXPECT_NEAR(r.h_cold_out - r.h_hot_in, q, 1e-9 * q);
            // The two end balances agree only if both streams exchange the same duty: subtracting
            // one from the other gives h_hot_in - h_hot_out = h_cold_out - h_cold_in, which the
            // next two checks test separately.
            EXPECT_NEAR(r.h_cold_in - r.h_hot_out, q, 1e-9 * q);
            EXPECT_NEAR(r.h_hot_in - r.h_hot_out, r.duty, tol);
            EXPECT_NEAR(r.h_cold_out - r.h_cold_in, r.duty, tol);
            // The solved outlet temperatures have the balances' enthalpies.
            EXPECT_NEAR(flash_tp(m, r.T_hot_out, c.P_high).enthalpy, r.h_hot_out, tol);
            EXPECT_NEAR(flash_tp(m, r.T_cold_out, c.P_low).enthalpy, r.h_cold_out, tol);
            // Neither stream can pass the other's inlet temperature: the hot one leaves no colder
            // than T_cold, the cold one no warmer than T_warm.
            EXPECT_GE(r.T_hot_out, c.T_cold);
            EXPECT_LE(r.T_cold_out, c.T_warm);
            // Every profile point balances, both streams cool along the duty;
            // the solved temperatures have the points' enthalpies, and the
            // interpolated ones lie within a table step of them.
            ASSERT_EQ(r.profile.size(), static_cast<std::size_t>(c.temperatures));
            ASSERT_EQ(solved.recuperator.profile.size(), r.profile.size());
            // Duty is counted from the warm end. At point 0 the streams have h_hot_in and
            // h_cold_out; at the last point the full duty has brought them to h_hot_out and
            // h_cold_in.
            EXPECT_EQ(r.profile.front().duty, 0.0);
            EXPECT_EQ(r.profile.back().duty, r.duty);
            for (std::size_t k = 0; k < r.profile.size(); ++k) {
                const RecuperatorPoint& p = r.profile[k];
                EXPECT_NEAR(r.h_hot_in - p.h_hot, p.duty, tol);
                EXPECT_NEAR(r.h_cold_out - p.h_cold, p.duty, tol);
                // pinch_dT is the smallest approach, so no profile point may lie closer than that,
                // apart from 1e-9 K of rounding.
                EXPECT_GE(p.T_hot - p.T_cold, r.pinch_dT - 1e-9);
                if (k > 0) {
                    // Equal neighbours are allowed, since a pure fluid changing phase at constant
                    // pressure gives up heat without cooling.
                    EXPECT_LE(p.T_hot, r.profile[k - 1].T_hot);
                    EXPECT_LE(p.T_cold, r.profile[k - 1].T_cold);
                }
                const RecuperatorPoint& exact = solved.recuperator.profile[k];
                EXPECT_EQ(exact.h_hot, p.h_hot);
                EXPECT_EQ(exact.h_cold, p.h_cold);
                // The allowance is one table interval, 2.02 K for four_cold_min but 210/29 = 7.24
                // K for the coarser pure case.
                EXPECT_NEAR(p.T_hot, exact.T_hot, step);
                EXPECT_NEAR(p.T_cold, exact.T_cold, step);
                // Points 3, 10, 17 and so on are checked by flash, two flashes each; a 30-point
                // profile has four of them.
                if (k % 7 == 3) {
                    EXPECT_NEAR(flash_tp(m, exact.T_hot, c.P_high).enthalpy, p.h_hot, tol);
                    EXPECT_NEAR(flash_tp(m, exact.T_cold, c.P_low).enthalpy, p.h_cold, tol);
                }
            }
            // This must hold at full load too, where the pinch is zero only to within 1e-9 K and
            // rounding may put it on either side.
            EXPECT_TRUE(r.feasible);
            if (share == 1.0) {
                // The streams touch where dh_T is smallest.
                EXPECT_NEAR(r.pinch_dT, 0.0, 1e-9);
                // The balance gives h_cold = h_hot + q at every point. Where both streams have the
                // same temperature T, this means dh_T = q, and with q = min_dh that happens at
                // T_at_min.
                EXPECT_NEAR(r.pinch_T_hot, cycle.T_at_min, 1e-6);
            } else {
                EXPECT_GT(r.pinch_dT, 0.0);
            }
        }
    }
}

// A load 5 % too high has two distinct outcomes: no recuperator result at all, or a computed one
// with a negative pinch that is marked infeasible.
TEST(MixedRefrigerantJT, LoadAboveTheMinimumCrossesTheStreams) {
    // Minimum at the cold end (a load above it cannot leave the valve above
    // T_cold), and one inside (the streams cross within the exchanger).
    const CycleCase& c = kCycles[0];
    const Mixture m = Mixture::parse(c.mixture);
    const JouleThomsonCycle ideal = mixed_refrigerant_jt(m, conditions_of(c));
    JouleThomsonOptions o;
    o.load = 1.05 * ideal.min_dh;
    const JouleThomsonCycle over = mixed_refrigerant_jt(m, conditions_of(c), o);
    // The cold-end balance needs h_hot_out = h_cold_in - q. With q above dh at T_cold, that
    // enthalpy is below the high-pressure value at T_cold, so the hot stream would have to leave
    // colder than the cold stream enters.
    EXPECT_FALSE(over.recuperator.computed);
    EXPECT_EQ(over.recuperator.status, RecuperatorStatus::load_exceeds_cold_end);
    EXPECT_NE(over.recuperator.reason.find("cold end"), std::string::npos)
        << over.recuperator.reason;

    const JouleThomsonConditions inside = conditions_of(kCycles[2]);
    const Mixture binary = Mixture::parse(kCycles[2].mixture);
    const JouleThomsonCycle ideal_inside = mixed_refrigerant_jt(binary, inside);
    // These two checks guard the premise: if the minimum moved to an end of the table, the case
    // would no longer show streams crossing inside.
    ASSERT_GT(ideal_inside.index_of_min, 0u);
    ASSERT_LT(ideal_inside.index_of_min, ideal_inside.points.size() - 1);
    // Only the load is replaced in the reused options. The ideal run above was made without them,
    // so the first mixture's load could not affect it.
    o.load = 1.05 * ideal_inside.min_dh;
    const JouleThomsonCycle crossed = mixed_refrigerant_jt(binary, inside, o);
    ASSERT_TRUE(crossed.recuperator.computed) << crossed.recuperator.reason;
    EXPECT_LT(crossed.recuperator.pinch_dT, 0.0);
    EXPECT_FALSE(crossed.recuperator.feasible);
}

// A methane-ethane pair factor of -5 leaves some flashes without a volume
// root (code 220).
Mixture failing_mixture() {
    // The composition is that of kCycles[0], so its conditions apply unchanged. The pair factor is
    // set on this object, and a mixture built anew from ids needs it set again.
    Mixture m = Mixture::parse("nitrogen=0.2,methane=0.3,ethane=0.25,propane=0.25");
    m.set_pair_factor(component_id("methane"), component_id("ethane"), -5.0);
    return m;
}

TEST(MixedRefrigerantJT, FailedStatesAreReportedNotSkipped) {
    const Mixture m = failing_mixture();
    JouleThomsonConditions j = conditions_of(kCycles[0]);
    // From 100 to 300 K, 41 points give steps of 5 K and 82 states to flash.
    j.temperatures = 41;
    const JouleThomsonCycle cycle = mixed_refrigerant_jt(m, j);
    // Without at least one failure the rest of the test would prove nothing, so it stops here.
    ASSERT_FALSE(cycle.failures.empty());
    EXPECT_FALSE(cycle.minimum_over_all_points);
    // A single failed table state is enough to withhold the recuperator, even though a minimum
    // over the remaining points is still reported.
    EXPECT_FALSE(cycle.recuperator.computed);
    EXPECT_EQ(cycle.recuperator.status, RecuperatorStatus::table_failed);
    EXPECT_NE(cycle.recuperator.reason.find("failed"), std::string::npos);
    // Every state is recomputed on its own: the failures are exactly those
    // that throw, with their codes, and the minimum is over the others.
    std::size_t failure = 0;
    double smallest = 1e300;
    for (const IsothermalPoint& p : cycle.points) {
        bool ok = true;
        // The order matters: failures are listed by temperature and, within one temperature, high
        // pressure first. A point failing at both pressures takes two consecutive entries.
        for (double P : {j.P_high, j.P_low}) {
            try {
                flash_tp(m, p.T, P);
            } catch (const Error& e) {
                ok = false;
                // Stops the test before it reads past the end of the list when more states throw
                // than were reported.
                ASSERT_LT(failure, cycle.failures.size());
                EXPECT_EQ(cycle.failures[failure].T, p.T);
                EXPECT_EQ(cycle.failures[failure].P, P);
                EXPECT_EQ(cycle.failures[failure].code, e.code());
                EXPECT_EQ(cycle.failures[failure].message, e.what());
                ++failure;
            }
        }
        EXPECT_EQ(p.ok, ok) << "T = " << p.T;
        if (ok) smallest = std::min(smallest, p.dh);
    }
    // Catches the opposite mismatch, reported failures that no flash reproduces.
    EXPECT_EQ(failure, cycle.failures.size());
    EXPECT_EQ(cycle.min_dh, smallest);
    EXPECT_TRUE(cycle.points[cycle.index_of_min].ok);
}

TEST(MixedRefrigerantJT, RefusesConditionsThatMakeNoCycle) {
    struct Refusal {
        const char* what;
        JouleThomsonConditions j;
        int code;
    };
    // Rows fill the conditions in the order P_high, P_low, T_cold, T_warm, temperatures. The NAN
    // row needs a check of its own, because every ordering comparison with NaN is false and a
    // plain P_high <= P_low test would let it pass.
    const Refusal refusals[] = {
        {"pressures swapped", {0.2e6, 2.0e6, 100.0, 300.0, 50}, ZEOT_ERR_REFUSED_PRESSURE},
        {"equal pressures", {2.0e6, 2.0e6, 100.0, 300.0, 50}, ZEOT_ERR_REFUSED_PRESSURE},
        {"pressure not finite", {NAN, 0.2e6, 100.0, 300.0, 50}, ZEOT_ERR_REFUSED_PRESSURE},
        {"temperatures swapped", {2.0e6, 0.2e6, 300.0, 100.0, 50}, ZEOT_ERR_REFUSED_TEMPERATURE},
        {"temperature in C", {2.0e6, 0.2e6, -150.0, 25.0, 50}, ZEOT_ERR_REFUSED_TEMPERATURE},
        {"one temperature", {2.0e6, 0.2e6, 100.0, 300.0, 1}, ZEOT_ERR_REFUSED_STATE_VALUE},
    };
    const Mixture m = Mixture::parse(kCycles[0].mixture);
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        try {
            mixed_refrigerant_jt(m, r.j);
            // Reached only when the call returns without throwing.
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), r.code) << e.what();
        }
    }
    JouleThomsonOptions o;
    o.load = -1.0;
    EXPECT_THROW(mixed_refrigerant_jt(m, conditions_of(kCycles[0]), o), Error);
    // The negative load must be cleared first, or it could cause the next throw and hide whether a
    // one-point profile is refused.
    o.load.reset();
    o.profile_points = 1;
    EXPECT_THROW(mixed_refrigerant_jt(m, conditions_of(kCycles[0]), o), Error);
}

// ---------------------------------------------------------------------------
// Composition optimiser
// ---------------------------------------------------------------------------

// Nitrogen fixed at 0.2; methane free in [0, 0.8], propane closing the sum:
// one variable, and a maximum of the minimum at the kink where the cold-end
// minimum hands over to the warm-end one.
OptimiseOptions ternary_problem() {
    OptimiseOptions o;
    o.jt.P_high = 2.0e6;
    o.jt.P_low = 0.2e6;
    o.jt.T_cold = 110.0;
    o.jt.T_warm = 300.0;
    o.jt.temperatures = 40;
    // Propane's upper bound never binds: with nitrogen at 0.2 its share is 0.8 - methane, which is
    // at most 0.8.
    o.free = {{"methane", 0.0, 0.8}, {"propane", 0.0, 1.0}};
    o.starts = 4;
    o.seed = 7;
    o.tolerance = 1e-6;
    o.objective_tolerance = 1e-10;
    return o;
}

// The order nitrogen, methane, propane is relied on below, where fractions are read by index 0, 1
// and 2.
Mixture ternary_start() { return Mixture::parse("nitrogen=0.2,methane=0.5,propane=0.3"); }

// Evaluates the objective without the optimiser. Methane 0.5 leaves propane 0.3, the starting
// mixture; methane must stay within [0, 0.8] to keep both fractions non-negative.
double ternary_objective(double methane, const OptimiseOptions& o) {
    const Mixture m =
        Mixture::from_ids({component_id("nitrogen"), component_id("methane"),
                           component_id("propane")},
                          {0.2, methane, 0.8 - methane});
    return mixed_refrigerant_jt(m, o.jt).min_dh;
}

TEST(CompositionOptimiser, FindsTheMaximumAFineScanShows) {
    const OptimiseOptions o = ternary_problem();
    // Coarse scan, then a fine one around its best.
    double best_x = 0.0, best_f = -1e300;
    for (int i = 0; i <= 80; ++i) {
        const double x = 0.01 * i;
        const double f = ternary_objective(x, o);
        if (f > best_f) best_f = f, best_x = x;
    }
    // The centre is saved because best_x changes during the loop. The fine scan reaches 100 * 1e-4
    // = 0.01 to each side, one full coarse step, so it covers both intervals next to the coarse
    // best.
    const double centre = best_x;
    for (int i = -100; i <= 100; ++i) {
        const double x = centre + 1e-4 * i;
        if (x < 0.0 || x > 0.8) continue;
        const double f = ternary_objective(x, o);
        if (f > best_f) best_f = f, best_x = x;
    }
    const OptimiseResult r = optimise_composition(ternary_start(), o);
    EXPECT_TRUE(r.converged);
    EXPECT_TRUE(r.failures.empty());
    ASSERT_EQ(r.starts.size(), 4u);
    const double methane = r.best.fractions()[1];
    // The tolerance equals the fine scan's step, since the scan itself locates the maximum no more
    // closely than that.
    EXPECT_NEAR(methane, best_x, 1e-4);
    // One-sided on purpose: the optimiser is not tied to the grid and may beat the scan, but may
    // not fall short by more than 1e-9 of it.
    EXPECT_GE(r.best_objective, best_f - 1e-9 * best_f);
    EXPECT_NEAR(r.best.fractions()[0], 0.2, 1e-15);
    EXPECT_NEAR(r.best.fractions()[2], 0.8 - methane, 1e-12);
    // Every start, from its own composition, ends at the same optimum.
    for (const StartOutcome& s : r.starts) {
        ASSERT_TRUE(s.has_best);
        EXPECT_TRUE(s.converged);
        EXPECT_NEAR(s.best_fractions[1], best_x, 1e-4);
        EXPECT_NEAR(s.best_objective, r.best_objective, 1e-6 * r.best_objective);
    }
    // Start 0 begins from the mixture passed in.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(r.starts[0].initial_fractions[i], ternary_start().fractions()[i], 1e-15);
    }
    // The reported cycle is the best composition's, bit for bit.
    EXPECT_EQ(r.best_cycle.min_dh, r.best_objective);
    EXPECT_EQ(mixed_refrigerant_jt(r.best, o.jt).min_dh, r.best_objective);
}

TEST(CompositionOptimiser, SameSeedSameResultWhateverTheThreads) {
    OptimiseOptions o = ternary_problem();
    // All three components are free here, so with the sum fixed at 1 the search has two variables
    // instead of one.
    o.free = {{"nitrogen", 0.05, 0.5}, {"methane", 0.0, 0.6}, {"propane", 0.1, 0.9}};
    o.max_evaluations = 600;
    o.threads = 1;
    const OptimiseResult a = optimise_composition(ternary_start(), o);
    o.threads = 5;
    std::size_t rounds = 0;
    // The callback increments a plain counter without a lock, so it relies on being called by one
    // thread at a time even with five workers. Rounds are expected to be numbered from 1 without
    // gaps.
    o.progress = [&rounds](const OptimiseProgress& p) {
        ++rounds;
        EXPECT_EQ(p.round, rounds);
        EXPECT_LE(p.failed_evaluations, p.evaluations);
    };
    const OptimiseResult b = optimise_composition(ternary_start(), o);
    EXPECT_GT(rounds, 0u);
    // Fractions, objective and evaluation counts are all compared exactly, so the search path
    // itself must not depend on the thread count.
    EXPECT_EQ(a.best.fractions(), b.best.fractions());
    EXPECT_EQ(a.best_objective, b.best_objective);
    EXPECT_EQ(a.evaluations, b.evaluations);
    EXPECT_EQ(a.infeasible, b.infeasible);
    ASSERT_EQ(a.starts.size(), b.starts.size());
    for (std::size_t k = 0; k < a.starts.size(); ++k) {
        EXPECT_EQ(a.starts[k].initial_fractions, b.starts[k].initial_fractions);
        EXPECT_EQ(a.starts[k].best_fractions, b.starts[k].best_fractions);
    }
    // Another seed starts elsewhere.
    o.progress = nullptr;
    // The callback is removed before this run because round numbers begin again at 1 while the
    // captured counter would go on from the previous total.
    o.seed = 8;
    const OptimiseResult c = optimise_composition(ternary_start(), o);
    // Start 1 is compared, not start 0, which takes the supplied mixture whatever the seed.
    EXPECT_NE(a.starts[1].initial_fractions, c.starts[1].initial_fractions);
    // The bounds hold for the best composition of every start.
    for (const StartOutcome& s : a.starts) {
        // Index 2 is propane, bounded to [0.1, 0.9] above.
        const double x = s.best_fractions[2];
        EXPECT_GE(x, 0.1 - 1e-12);
        EXPECT_LE(x, 0.9 + 1e-12);
    }
}

TEST(CompositionOptimiser, FailedEvaluationsAreReportedAndNeverBest) {
    OptimiseOptions o = ternary_problem();
    o.jt.T_cold = 100.0;
    o.jt.temperatures = 21;
    // Nitrogen stays fixed. Lower bounds of 0.05 keep both methane and ethane in every trial
    // composition, so the altered pair factor always has an effect.
    o.free = {{"methane", 0.05, 0.6}, {"ethane", 0.05, 0.6}, {"propane", 0.05, 0.6}};
    o.starts = 3;
    o.max_evaluations = 300;
    const OptimiseResult r = optimise_composition(failing_mixture(), o);
    ASSERT_FALSE(r.failures.empty());
    for (const FailedEvaluation& f : r.failures) {
        Mixture m = failing_mixture();
        // Only the ids are taken from the first mixture. The rebuilt one lacks the -5 pair factor,
        // so it is set again; without it the failure would not be reproduced.
        Mixture again = Mixture::from_ids(m.ids(), f.fractions);
        again.set_pair_factor(component_id("methane"), component_id("ethane"), -5.0);
        const JouleThomsonCycle c = mixed_refrigerant_jt(again, o.jt);
        ASSERT_FALSE(c.failures.empty());
        // A failed evaluation carries the first failure of its cycle, so code, temperature and
        // pressure are matched against the front of the list.
        EXPECT_EQ(c.failures.front().code, f.code);
        EXPECT_EQ(c.failures.front().T, f.T);
        EXPECT_EQ(c.failures.front().P, f.P);
        EXPECT_NE(f.fractions, r.best.fractions());
    }
    EXPECT_TRUE(r.best_cycle.failures.empty());
    EXPECT_EQ(r.best_cycle.min_dh, r.best_objective);
}

TEST(CompositionOptimiser, RefusesProblemsWithoutAComposition) {
    struct Refusal {
        const char* what;
        std::vector<FreeComponent> free;
        int code;
    };
    // Nitrogen's 0.2 leaves 0.8 to share. In the last row the lower bounds add up to 0.5 + 0.4 =
    // 0.9, so no composition fits. "CH4" and "methane" name the same component, which makes that
    // row a duplicate.
    const Refusal refusals[] = {
        {"one free component", {{"methane", 0.0, 1.0}}, ZEOT_ERR_REFUSED_STATE_VALUE},
        {"not in the mixture", {{"methane", 0.0, 1.0}, {"ethane", 0.0, 1.0}}, ZEOT_ERR_REFUSED_ID},
        {"unknown name", {{"methane", 0.0, 1.0}, {"unobtainium", 0.0, 1.0}},
         kErrorUnknownComponent},
        {"listed twice", {{"methane", 0.0, 1.0}, {"CH4", 0.0, 1.0}}, ZEOT_ERR_REFUSED_STATE_VALUE},
        {"empty bounds", {{"methane", 0.5, 0.5}, {"propane", 0.0, 1.0}},
         ZEOT_ERR_REFUSED_STATE_VALUE},
        {"bounds above the share", {{"methane", 0.5, 0.8}, {"propane", 0.4, 1.0}},
         ZEOT_ERR_REFUSED_STATE_VALUE},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        // Options are built afresh for each row and only the free list is replaced, so a refusal
        // can come from nothing else.
        OptimiseOptions o = ternary_problem();
        o.free = r.free;
        try {
            optimise_composition(ternary_start(), o);
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), r.code) << e.what();
        }
    }
}

}  // namespace
}  // namespace zeot::cycle
