// The C functions of the Joule-Thomson cycle and of the optimiser: the same
// numbers as the C++ interface, the array convention of the profile and of
// the failures, the caller's interaction parameters, and nothing written on
// a refused call.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace zeot::cycle {
namespace {

// Ids and fractions pair by position: kZ[i] belongs to kIds[i], and the four fractions add to 1
// (0.2 + 0.3 + 0.25 + 0.25). A change to one list needs the same change in the other.
const std::vector<std::int32_t> kIds = {3, 7, 9, 11};  // nitrogen, methane, ethane, propane
const std::vector<double> kZ = {0.2, 0.3, 0.25, 0.25};

// The argument is the number of temperatures in the table, so it also sets how long the caller's
// points array must be: 30 in the first test, 41 in the second.
zeot_jt_conditions c_conditions(int temperatures) {
    return zeot_jt_conditions{2.0e6, 0.2e6, 100.0, 300.0, temperatures, 0};
}

TEST(MixedRefrigerantCFunctions, CycleIsTheCppInterfaces) {
    const Mixture m = Mixture::from_ids({kIds.begin(), kIds.end()}, kZ);
    // Pins what the ids mean before any numbers are compared, so a renumbered data bank stops the
    // test here and not in a long list of unequal values.
    ASSERT_EQ(m.names()[0], "nitrogen");
    ASSERT_EQ(m.names()[3], "propane");
    const zeot_jt_conditions cond = c_conditions(30);
    // Repeats the values of c_conditions(30). The comparisons below are exact, so the two must be
    // changed together, as must the load of 400.0 in the options and in both C calls.
    JouleThomsonConditions j{2.0e6, 0.2e6, 100.0, 300.0, 30};
    JouleThomsonOptions o;
    o.load = 400.0;
    const JouleThomsonCycle cpp = mixed_refrigerant_jt(m, j, o);

    std::vector<zeot_jt_point> points(30);
    std::vector<zeot_recuperator_point> profile(10);
    // Starts at a value no count can have, so the check for 30 shows that the truncated call did
    // write it.
    std::int32_t count = -1;
    zeot_jt_summary s{};
    // Room for 10 of the 30 profile points: truncated, with everything else.
    EXPECT_EQ(zeot_mixed_refrigerant_jt(4, kIds.data(), kZ.data(), nullptr, &cond, 400.0, 0, 0, 1,
                                        points.data(), profile.data(), 10, &count, &s),
              ZEOT_ERR_TRUNCATED);
    // The count is the full length of the profile, not the 10 entries that fitted, so a caller can
    // size the array from it and call again.
    EXPECT_EQ(count, 30);
    profile.resize(30);
    // The argument ahead of the output arrays is 3 here and 1 in the first call. Values are
    // compared only after this call, which fills points again and has room for the whole profile.
    ASSERT_EQ(zeot_mixed_refrigerant_jt(4, kIds.data(), kZ.data(), nullptr, &cond, 400.0, 0, 0, 3,
                                        points.data(), profile.data(), 30, &count, &s),
              ZEOT_OK);
    // Exact equality on doubles, without a tolerance: the C function must hand over the very
    // numbers of the C++ result.
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].T, cpp.points[i].T);
        EXPECT_EQ(points[i].dh, cpp.points[i].dh);
        EXPECT_EQ(points[i].dh_mass, cpp.points[i].dh_mass);
        EXPECT_EQ(points[i].code_high, 0);
        EXPECT_EQ(points[i].code_low, 0);
    }
    EXPECT_EQ(s.min_dh, cpp.min_dh);
    EXPECT_EQ(s.T_at_min, cpp.T_at_min);
    EXPECT_EQ(s.recuperator_status, ZEOT_RECUPERATOR_COMPUTED);
    EXPECT_EQ(s.load, 400.0);
    EXPECT_EQ(s.T_hot_out, cpp.recuperator.T_hot_out);
    EXPECT_EQ(s.pinch_dT, cpp.recuperator.pinch_dT);
    EXPECT_EQ(s.feasible, 1);
    for (std::size_t k = 0; k < profile.size(); ++k) {
        EXPECT_EQ(profile[k].T_hot, cpp.recuperator.profile[k].T_hot);
        EXPECT_EQ(profile[k].T_cold, cpp.recuperator.profile[k].T_cold);
    }
}

TEST(MixedRefrigerantCFunctions, FailedStatesAndPairsReachTheCaller) {
    // An extreme factor for the methane-ethane pair, there to make some of the flashes fail; the
    // check that failures is above zero guards that premise.
    const zeot_pair_factor factor{7, 9, -5.0};
    zeot_pairs pairs{1, 0, 0, 0, &factor, nullptr, nullptr};
    const zeot_jt_conditions cond = c_conditions(41);
    std::vector<zeot_jt_point> points(41);
    std::vector<zeot_recuperator_point> profile(41);
    std::int32_t count = -1;
    zeot_jt_summary s{};
    // Failed states do not fail the call. It still returns ZEOT_OK, and the failures are told by
    // the two codes of each point and by the summary.
    ASSERT_EQ(zeot_mixed_refrigerant_jt(4, kIds.data(), kZ.data(), &pairs, &cond, 0.0, 0, 0, 1,
                                        points.data(), profile.data(), 41, &count, &s),
              ZEOT_OK);
    EXPECT_GT(s.failures, 0);
    EXPECT_EQ(s.minimum_over_all_points, 0);
    EXPECT_EQ(s.recuperator_status, ZEOT_RECUPERATOR_TABLE_FAILED);
    // With failed states in the table there is no recuperator profile, so the count is 0 although
    // the array has room for 41 points.
    EXPECT_EQ(count, 0);
    // The same mixture and pair factor through the C++ interface, so that each state can be
    // flashed on its own and its error code worked out independently of the C call.
    Mixture m = Mixture::from_ids({kIds.begin(), kIds.end()}, kZ);
    m.set_pair_factor(7, 9, -5.0);
    int listed = 0;
    for (const zeot_jt_point& p : points) {
        // Each temperature has two states, one per pressure, with a code each. Naming std::pair on
        // the first element fixes the type that the second braced element takes.
        for (const auto& [P, code] : {std::pair{2.0e6, p.code_high}, {0.2e6, p.code_low}}) {
            // Stays 0 when the flash succeeds, so the comparison also catches a code reported for
            // a good state.
            int expected = 0;
            try {
                flash_tp(m, p.T, P);
            } catch (const Error& e) {
                expected = e.code();
            }
            EXPECT_EQ(code, expected) << "T = " << p.T << ", P = " << P;
            if (code != 0) ++listed;
        }
    }
    // The summary counts states, not temperatures: a point that fails at both pressures adds 2, so
    // 41 temperatures could give up to 82.
    EXPECT_EQ(listed, s.failures);
}

TEST(MixedRefrigerantCFunctions, RefusedCallsWriteNothing) {
    struct Refusal {
        const char* what;
        zeot_jt_conditions cond;
        double load;
        std::int32_t code;
    };
    // Each case breaks one rule and keeps the other inputs acceptable, so the code returned can be
    // tied to that rule.
    const Refusal refusals[] = {
        {"pressures swapped", {0.2e6, 2.0e6, 100.0, 300.0, 20, 0}, 0.0,
         ZEOT_ERR_REFUSED_PRESSURE},
        {"temperatures swapped", {2.0e6, 0.2e6, 300.0, 100.0, 20, 0}, 0.0,
         ZEOT_ERR_REFUSED_TEMPERATURE},
        {"negative load", {2.0e6, 0.2e6, 100.0, 300.0, 20, 0}, -1.0,
         ZEOT_ERR_REFUSED_STATE_VALUE},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        std::vector<zeot_jt_point> points(20);
        // A non-zero byte pattern, so that even an output cleared to zero would show up in the
        // memcmp below.
        std::memset(points.data(), 0x5a, points.size() * sizeof(zeot_jt_point));
        const std::vector<zeot_jt_point> before = points;
        std::int32_t count = -7;
        zeot_jt_summary s{};
        s.min_dh = -3.0;
        EXPECT_EQ(zeot_mixed_refrigerant_jt(4, kIds.data(), kZ.data(), nullptr, &r.cond, r.load,
                                            0, 0, 1, points.data(), nullptr, 0, &count, &s),
                  r.code);
        EXPECT_EQ(count, -7);
        EXPECT_EQ(s.min_dh, -3.0);
        EXPECT_EQ(std::memcmp(points.data(), before.data(), points.size() * sizeof(zeot_jt_point)),
                  0);
    }
}

struct ProgressLog {
    int calls = 0;
    std::int32_t last_round = 0;
    double last_best = 0.0;
};

// The context pointer comes back as it was passed to the optimiser, here the address of a
// ProgressLog. While has_best is 0 the value of best is ignored and last_best keeps what it had.
void ZEOT_CALL log_progress(void* context, std::int32_t round, std::int32_t, std::int32_t,
                            std::int32_t, std::int32_t has_best, double best) {
    auto* log = static_cast<ProgressLog*>(context);
    ++log->calls;
    log->last_round = round;
    if (has_best) log->last_best = best;
}

TEST(MixedRefrigerantCFunctions, OptimiserIsTheCppInterfaces) {
    const std::vector<std::int32_t> ids = {3, 7, 11};  // nitrogen, methane, propane
    const std::vector<double> z = {0.2, 0.5, 0.3};
    const zeot_jt_conditions cond{2.0e6, 0.2e6, 110.0, 300.0, 30, 0};
    // Id, a field left at 0, then the lower and upper bound: {7, 0, 0.0, 0.8} is the C++ entry
    // {"methane", 0.0, 0.8}. Nitrogen is in the mixture but not in this list.
    const zeot_free_component free[] = {{7, 0, 0.0, 0.8}, {11, 0, 0.0, 1.0}};
    // Read against the C++ options below: 3 starts, 500 evaluations, seed 11, then the two
    // tolerances. The 2 before the seed has no counterpart set there, yet the results must be
    // equal.
    const zeot_optimise_options options{ZEOT_OBJECTIVE_JT_CAPACITY_MASS, 3, 500, 2, 11, 1e-5,
                                        1e-9};
    double best[3] = {0, 0, 0};
    zeot_optimise_summary s{};
    zeot_start_outcome starts[3];
    std::int32_t failures = -1;
    ProgressLog log;
    ASSERT_EQ(zeot_optimise_composition(3, ids.data(), z.data(), nullptr, &cond, 2, free,
                                        &options, log_progress, &log, best, &s, starts, nullptr,
                                        0, &failures),
              ZEOT_OK);
    EXPECT_EQ(failures, 0);
    EXPECT_GT(log.calls, 0);
    // The last best value passed to the callback has to be the final answer itself, not a rounded
    // or earlier one.
    EXPECT_EQ(log.last_best, s.best_objective);

    OptimiseOptions o;
    o.objective = Objective::jt_capacity_mass;
    o.jt = {2.0e6, 0.2e6, 110.0, 300.0, 30};
    o.free = {{"methane", 0.0, 0.8}, {"propane", 0.0, 1.0}};
    o.starts = 3;
    o.max_evaluations = 500;
    o.seed = 11;
    o.tolerance = 1e-5;
    o.objective_tolerance = 1e-9;
    const OptimiseResult r =
        optimise_composition(Mixture::from_ids({ids.begin(), ids.end()}, z), o);
    EXPECT_EQ(s.best_objective, r.best_objective);
    EXPECT_EQ(s.evaluations, static_cast<std::int32_t>(r.evaluations));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(best[i], r.best.fractions()[static_cast<std::size_t>(i)]);
    // The objective is the cycle's min_dh_mass as it stands, with no change of sign or scale.
    EXPECT_EQ(r.best_cycle.min_dh_mass, r.best_objective);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(starts[k].best_objective, r.starts[static_cast<std::size_t>(k)].best_objective);
    }
}

// The COP objective through its C function: the C++ answer, the C
// specification read as zeot_vapour_compression reads it, and the
// refusals of an objective that is not the COP and of a missing spec.
TEST(MixedRefrigerantCFunctions, CopOptimiserIsTheCppInterfaces) {
    const std::vector<std::int32_t> ids = {11, 14};  // propane, isobutane
    const std::vector<double> z = {0.6, 0.4};
    // Value-initialised, so fields not set below are zero, whereas those left alone in o.vc keep
    // their C++ defaults.
    zeot_vc_spec spec{};
    spec.evaporator_temperature = 263.15;
    spec.condenser_temperature = 313.15;
    spec.superheat = 5.0;
    spec.subcooling = 2.0;
    spec.isentropic_efficiency = 0.7;
    spec.evaporator_meaning = ZEOT_EVAPORATOR_MEAN;
    spec.condenser_meaning = ZEOT_CONDENSER_MEAN;
    spec.profile_points = 4;
    const zeot_free_component free[] = {{11, 0, 0.15, 0.7}, {14, 0, 0.0, 1.0}};
    // Not const, because the refusals at the end reuse these options with another objective.
    zeot_optimise_options options{ZEOT_OBJECTIVE_COP_COOLING, 2, 300, 2, 4, 1e-5, 1e-9};
    double best[2] = {0, 0};
    zeot_optimise_summary s{};
    zeot_start_outcome starts[2];
    std::int32_t failures = -1;
    // Both the callback and its context are null here: progress reporting is optional.
    ASSERT_EQ(zeot_optimise_composition_cop(2, ids.data(), z.data(), nullptr, &spec, 2, free,
                                            &options, nullptr, nullptr, best, &s, starts, nullptr,
                                            0, &failures),
              ZEOT_OK);
    EXPECT_EQ(failures, 0);

    OptimiseOptions o;
    o.objective = Objective::cop_cooling;
    o.vc.evaporator_temperature = 263.15;
    o.vc.condenser_temperature = 313.15;
    o.vc.superheat = 5.0;
    o.vc.subcooling = 2.0;
    o.vc.isentropic_efficiency = 0.7;
    o.vc.evaporator_meaning = EvaporatorTemperature::mean;
    o.vc.condenser_meaning = CondenserTemperature::mean;
    o.free = {{"propane", 0.15, 0.7}, {"isobutane", 0.0, 1.0}};
    o.starts = 2;
    o.max_evaluations = 300;
    o.seed = 4;
    o.tolerance = 1e-5;
    o.objective_tolerance = 1e-9;
    const OptimiseResult r =
        optimise_composition(Mixture::from_ids({ids.begin(), ids.end()}, z), o);
    EXPECT_EQ(s.best_objective, r.best_objective);
    EXPECT_EQ(s.evaluations, static_cast<std::int32_t>(r.evaluations));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(best[i], r.best.fractions()[static_cast<std::size_t>(i)]);

    // The JT function refuses the COP objective, the COP function the JT
    // ones and a missing specification; nothing is written.
    const zeot_jt_conditions cond{2.0e6, 0.2e6, 110.0, 300.0, 30, 0};
    // No fraction can be -1.0, so any write shows. All four refused calls share this array, and it
    // is checked once after the last of them.
    double untouched[2] = {-1.0, -1.0};
    EXPECT_EQ(zeot_optimise_composition(2, ids.data(), z.data(), nullptr, &cond, 2, free,
                                        &options, nullptr, nullptr, untouched, &s, nullptr,
                                        nullptr, 0, &failures),
              ZEOT_ERR_REFUSED_STATE_VALUE);
    options.objective = ZEOT_OBJECTIVE_JT_CAPACITY_MOLAR;
    EXPECT_EQ(zeot_optimise_composition_cop(2, ids.data(), z.data(), nullptr, &spec, 2, free,
                                            &options, nullptr, nullptr, untouched, &s, nullptr,
                                            nullptr, 0, &failures),
              ZEOT_ERR_REFUSED_STATE_VALUE);
    // Back to the COP objective, so that the null specification is the only thing wrong with the
    // next call.
    options.objective = ZEOT_OBJECTIVE_COP_COOLING;
    EXPECT_EQ(zeot_optimise_composition_cop(2, ids.data(), z.data(), nullptr, nullptr, 2, free,
                                            &options, nullptr, nullptr, untouched, &s, nullptr,
                                            nullptr, 0, &failures),
              ZEOT_ERR_NULL_POINTER);
    // A number that is not an accepted meaning must be refused, not passed on. This spoils spec,
    // so it comes after the calls that need it intact.
    spec.evaporator_meaning = 7;
    EXPECT_EQ(zeot_optimise_composition_cop(2, ids.data(), z.data(), nullptr, &spec, 2, free,
                                            &options, nullptr, nullptr, untouched, &s, nullptr,
                                            nullptr, 0, &failures),
              ZEOT_ERR_REFUSED_STATE_VALUE);
    EXPECT_EQ(untouched[0], -1.0);
    EXPECT_EQ(untouched[1], -1.0);
}

}  // namespace
}  // namespace zeot::cycle
