// The composition optimiser with the vapour-compression COP as its
// objective: its optimum against a fine scan of a binary blend from every
// start, its determinism over thread counts, compositions without a cycle
// reported with the cycle's code and never taken as best, and the
// specification's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace zeot::cycle {
namespace {

// Propane-isobutane at mean evaporator and condenser temperatures: the COP
// over the propane fraction has an interior maximum near 0.365 (the glides
// let the blend's mean temperatures sit where the pure fluids' cannot).
VapourCompressionSpec mean_spec() {
    VapourCompressionSpec s;
    s.evaporator_temperature = 263.15;
    s.evaporator_meaning = EvaporatorTemperature::mean;
    s.condenser_temperature = 313.15;
    s.condenser_meaning = CondenserTemperature::mean;
    s.superheat = 5.0;
    s.subcooling = 2.0;
    s.isentropic_efficiency = 0.7;
    return s;
}

OptimiseOptions binary_problem() {
    OptimiseOptions o;
    o.objective = Objective::cop_cooling;
    o.vc = mean_spec();
    o.free = {{"propane", 0.15, 0.7}, {"isobutane", 0.0, 1.0}};
    o.starts = 4;
    o.seed = 3;
    o.tolerance = 1e-6;
    o.objective_tolerance = 1e-10;
    return o;
}

Mixture binary_start() { return Mixture::parse("propane=0.6,isobutane=0.4"); }

double cop_at(double propane) {
    const Mixture m = Mixture::from_ids({component_id("propane"), component_id("isobutane")},
                                        {propane, 1.0 - propane});
    VapourCompressionSpec s = mean_spec();
    s.profile_points = 0;
    return vapour_compression(m, s).cop_cooling;
}

TEST(CopOptimiser, FindsTheMaximumAFineScanShowsFromEveryStart) {
    double best_x = 0.0, best_f = -1e300;
    for (int i = 0; i <= 55; ++i) {
        const double x = 0.15 + 0.01 * i;
        const double f = cop_at(x);
        if (f > best_f) best_f = f, best_x = x;
    }
    const double centre = best_x;
    for (int i = -10; i <= 10; ++i) {
        const double x = centre + 1e-3 * i;
        const double f = cop_at(x);
        if (f > best_f) best_f = f, best_x = x;
    }
    ASSERT_GT(best_x, 0.2);  // an interior maximum, not a bound
    ASSERT_LT(best_x, 0.6);

    const OptimiseResult r = optimise_composition(binary_start(), binary_problem());
    EXPECT_TRUE(r.converged);
    EXPECT_TRUE(r.failures.empty());
    EXPECT_EQ(r.objective, Objective::cop_cooling);
    // No worse than the scan's best point, and at its place (the maximum is
    // flat: the COP falls by 1e-5 relative 0.01 away from it).
    EXPECT_GE(r.best_objective, best_f * (1.0 - 1e-10));
    EXPECT_NEAR(r.best.fractions()[0], best_x, 2e-3);
    EXPECT_NEAR(r.best.fractions()[0] + r.best.fractions()[1], 1.0, 1e-12);
    ASSERT_EQ(r.starts.size(), 4u);
    for (const StartOutcome& s : r.starts) {
        ASSERT_TRUE(s.has_best);
        EXPECT_TRUE(s.converged);
        EXPECT_NEAR(s.best_fractions[0], best_x, 2e-3);
        EXPECT_NEAR(s.best_objective, r.best_objective, 1e-8 * r.best_objective);
    }
    // The reported cycle is the best composition's with the spec's profiles;
    // its COP is the objective bit for bit.
    EXPECT_EQ(r.best_vc.cop_cooling, r.best_objective);
    EXPECT_GE(r.best_vc.evaporator.h.size(),
              static_cast<std::size_t>(mean_spec().profile_points) + 2u);
    EXPECT_EQ(cop_at(r.best.fractions()[0]), r.best_objective);
}

TEST(CopOptimiser, SameSeedSameResultWhateverTheThreads) {
    OptimiseOptions o = binary_problem();
    o.vc.evaporator_meaning = EvaporatorTemperature::dew;  // the faster cycle
    o.max_evaluations = 120;
    o.threads = 1;
    const OptimiseResult a = optimise_composition(binary_start(), o);
    o.threads = 6;
    const OptimiseResult b = optimise_composition(binary_start(), o);
    EXPECT_EQ(a.best.fractions(), b.best.fractions());
    EXPECT_EQ(a.best_objective, b.best_objective);
    EXPECT_EQ(a.evaluations, b.evaluations);
    ASSERT_EQ(a.starts.size(), b.starts.size());
    for (std::size_t k = 0; k < a.starts.size(); ++k) {
        EXPECT_EQ(a.starts[k].initial_fractions, b.starts[k].initial_fractions);
        EXPECT_EQ(a.starts[k].best_fractions, b.starts[k].best_fractions);
        EXPECT_EQ(a.starts[k].best_objective, b.starts[k].best_objective);
    }
}

// CO2 (critical near 304 K) with propane, condensing at 313.15 K: the
// CO2-rich blends have no bubble point there, so no cycle.
TEST(CopOptimiser, CompositionsWithoutACycleAreReportedAndNeverBest) {
    OptimiseOptions o;
    o.objective = Objective::cop_cooling;
    o.vc.evaporator_temperature = 263.15;
    o.vc.condenser_temperature = 313.15;
    o.vc.superheat = 5.0;
    o.vc.isentropic_efficiency = 0.7;
    o.free = {{"CO2", 0.0, 1.0}, {"propane", 0.0, 1.0}};
    o.starts = 3;
    o.seed = 5;
    o.max_evaluations = 150;
    const Mixture start = Mixture::parse("CO2=0.9,propane=0.1");
    const OptimiseResult r = optimise_composition(start, o);
    ASSERT_FALSE(r.failures.empty());
    bool above_critical = false;
    for (const FailedEvaluation& f : r.failures) {
        const Mixture m = Mixture::from_ids(start.ids(), f.fractions);
        try {
            vapour_compression(m, o.vc);
            ADD_FAILURE() << "the cycle of a failed evaluation has a solution";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), f.code);
        }
        EXPECT_FALSE(f.message.empty());
        if (f.code == ZEOT_ERR_NO_SATURATION_POINT) above_critical = true;
        EXPECT_NE(f.fractions, r.best.fractions());
    }
    EXPECT_TRUE(above_critical);
    EXPECT_LT(r.best.fractions()[0], 0.9);
    EXPECT_EQ(r.best_vc.cop_cooling, r.best_objective);
}

TEST(CopOptimiser, RefusesASpecificationWithNoCycle) {
    struct Refusal {
        const char* what;
        void (*apply)(VapourCompressionSpec&);
        int code;
    };
    const Refusal refusals[] = {
        {"efficiency above 1", [](VapourCompressionSpec& s) { s.isentropic_efficiency = 1.5; },
         ZEOT_ERR_REFUSED_STATE_VALUE},
        {"evaporator above condenser",
         [](VapourCompressionSpec& s) { s.evaporator_temperature = 320.0; },
         ZEOT_ERR_REFUSED_TEMPERATURE},
        {"negative pressure drop", [](VapourCompressionSpec& s) { s.suction_pressure_drop = -1.0; },
         ZEOT_ERR_REFUSED_PRESSURE},
    };
    for (const Refusal& f : refusals) {
        SCOPED_TRACE(f.what);
        OptimiseOptions o = binary_problem();
        f.apply(o.vc);
        try {
            optimise_composition(binary_start(), o);
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), f.code) << e.what();
        }
    }
}

}  // namespace
}  // namespace zeot::cycle
