// The zeot_ C functions of the mixed-refrigerant Joule-Thomson cycle and of
// the composition optimiser: argument checks, the call of the C++ interface
// and the copy of its records into the caller's storage, made only once the
// calculation has succeeded (a failed call writes nothing).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "api/api_detail.hpp"
#include "api/cycle_detail.hpp"
#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace zeot {
namespace {

// Four doubles and the number of temperatures take 36 bytes, padded to 40.
static_assert(sizeof(zeot_jt_conditions) == 40, "layout of struct zeot_jt_conditions");
static_assert(sizeof(zeot_jt_point) == 64, "layout of struct zeot_jt_point");
static_assert(sizeof(zeot_recuperator_point) == 40, "layout of struct zeot_recuperator_point");
static_assert(sizeof(zeot_jt_summary) == 168, "layout of struct zeot_jt_summary");
static_assert(sizeof(zeot_free_component) == 24, "layout of struct zeot_free_component");
static_assert(sizeof(zeot_optimise_options) == 40, "layout of struct zeot_optimise_options");
static_assert(sizeof(zeot_optimise_summary) == 32, "layout of struct zeot_optimise_summary");
// Two arrays of 20 fractions, one double and four 32-bit integers: 320 + 8 + 16 = 344 bytes. A
// change of ZEOT_MAX_COMPONENTS therefore shows up here and in zeot_failed_evaluation, whose 160 +
// 16 + 4 bytes are padded to 184.
static_assert(sizeof(zeot_start_outcome) == 344, "layout of struct zeot_start_outcome");
static_assert(sizeof(zeot_failed_evaluation) == 184, "layout of struct zeot_failed_evaluation");

// The recuperator's status reaches the caller through a plain cast, which is right only while both
// sides number the statuses alike. A status inserted ahead of solve_failed on one side alone stops
// the build.
static_assert(static_cast<int>(cycle::RecuperatorStatus::solve_failed) ==
                  ZEOT_RECUPERATOR_SOLVE_FAILED,
              "the C statuses follow zeot::cycle::RecuperatorStatus");

// Copies without checking; the refusals of the conditions are left to the C++ interface. The
// pressures must pass through unchanged, because zeot_mixed_refrigerant_jt later compares them for
// equality with those of the failed states.
cycle::JouleThomsonConditions conditions_of(const zeot_jt_conditions& c) {
    cycle::JouleThomsonConditions j;
    j.P_high = c.P_high;
    j.P_low = c.P_low;
    j.T_cold = c.T_cold;
    j.T_warm = c.T_warm;
    j.temperatures = c.temperatures;
    return j;
}

// The target has ZEOT_MAX_COMPONENTS entries and the source must not be longer. Entries past the
// mixture's components become zero, so a binary gives two fractions followed by zeros.
void copy_fractions(const std::vector<double>& from, double* to) {
    std::fill(to, to + ZEOT_MAX_COMPONENTS, 0.0);
    std::copy(from.begin(), from.end(), to);
}

// The optimiser for the C functions, with the objective and its cycle already
// in o: the remaining checks, the call and the copies.
std::int32_t optimise(std::int32_t n, const std::int32_t* ids, const double* z,
                      const zeot_pairs* pairs, cycle::OptimiseOptions o, std::int32_t free_count,
                      const zeot_free_component* free_components,
                      const zeot_optimise_options* options, zeot_optimise_progress progress,
                      void* context, double* best_fractions, zeot_optimise_summary* summary,
                      zeot_start_outcome* starts, zeot_failed_evaluation* failures,
                      std::int32_t failure_capacity, std::int32_t* failure_count) {
    // starts and progress are not tested because both may be null: the outcomes are then not
    // copied and no progress is reported. failures may be null only with a capacity of 0.
    if (options == nullptr || best_fractions == nullptr || summary == nullptr ||
        failure_count == nullptr || failure_capacity < 0 ||
        (failure_capacity > 0 && failures == nullptr) ||
        (free_count > 0 && free_components == nullptr)) {
        return ZEOT_ERR_NULL_POINTER;
    }
    // Both are refused before use: -1 threads would turn into a huge number in the cast to
    // unsigned, and a negative free_count would skip the loop below as if no component were free.
    if (options->threads < 0 || free_count < 0) return ZEOT_ERR_REFUSED_COUNT;
    return guarded_c_call([&]() -> std::int32_t {
        Mixture mixture;
        if (const std::int32_t refused = make_mixture(n, ids, z, pairs, mixture)) return refused;
        for (std::int32_t k = 0; k < free_count; ++k) {
            const zeot_free_component& f = free_components[k];
            // The number must be in the data bank's range before component_name looks it up, since
            // the C++ options name the free components instead of numbering them. The lower and
            // upper bounds are handed on as they are.
            if (f.id < 1 || f.id > kDataBankSize) return ZEOT_ERR_REFUSED_ID;
            o.free.push_back({component_name(f.id), f.lower, f.upper});
        }
        o.starts = options->starts;
        o.seed = options->seed;
        o.max_evaluations = options->max_evaluations;
        o.tolerance = options->tolerance;
        o.objective_tolerance = options->objective_tolerance;
        o.threads = static_cast<unsigned>(options->threads);
        // Without a callback o.progress stays unset. The wrapper holds copies of the function
        // pointer and of context, and gives context back untouched as the first argument.
        if (progress != nullptr) {
            o.progress = [progress, context](const cycle::OptimiseProgress& p) {
                progress(context, static_cast<std::int32_t>(p.round),
                         static_cast<std::int32_t>(p.evaluations),
                         static_cast<std::int32_t>(p.failed_evaluations),
                         static_cast<std::int32_t>(p.active_starts), p.has_best ? 1 : 0,
                         p.best_objective);
            };
        }
        const cycle::OptimiseResult r = cycle::optimise_composition(mixture, o);

        // The outcomes are built in storage of their own, so running out of memory here leaves the
        // caller's arrays as they were.
        std::vector<zeot_start_outcome> outcomes(r.starts.size());
        for (std::size_t k = 0; k < r.starts.size(); ++k) {
            const cycle::StartOutcome& s = r.starts[k];
            zeot_start_outcome& q = outcomes[k];
            q = zeot_start_outcome{};
            copy_fractions(s.initial_fractions, q.initial_fractions);
            copy_fractions(s.best_fractions, q.best_fractions);
            q.best_objective = s.best_objective;
            q.evaluations = static_cast<std::int32_t>(s.evaluations);
            q.restarts = s.restarts;
            q.has_best = s.has_best ? 1 : 0;
            q.converged = s.converged ? 1 : 0;
        }
        zeot_optimise_summary s{};
        s.best_objective = r.best_objective;
        s.evaluations = static_cast<std::int32_t>(r.evaluations);
        s.infeasible = static_cast<std::int32_t>(r.infeasible);
        s.failures = static_cast<std::int32_t>(r.failures.size());
        s.converged = r.converged ? 1 : 0;
        s.starts = static_cast<std::int32_t>(r.starts.size());

        const auto total = static_cast<std::int32_t>(r.failures.size());
        // Nothing from here on allocates, so the writes to the caller run to their end once begun.
        // The smaller of the two counts bounds the loop: 12 failures with a capacity of 5 store
        // the first 5, report 12 and return ZEOT_ERR_TRUNCATED.
        for (std::int32_t k = 0; k < std::min(total, failure_capacity); ++k) {
            const cycle::FailedEvaluation& f = r.failures[static_cast<std::size_t>(k)];
            zeot_failed_evaluation q{};
            copy_fractions(f.fractions, q.fractions);
            q.T = f.T;
            q.P = f.P;
            q.code = f.code;
            failures[k] = q;
        }
        *failure_count = total;
        // Only as many values as the mixture has components are written, without the zero padding
        // of the fraction arrays inside the records.
        std::copy(r.best.fractions().begin(), r.best.fractions().end(), best_fractions);
        // There is no capacity for starts; the caller provides one record for each start of the
        // result.
        if (starts != nullptr) std::copy(outcomes.begin(), outcomes.end(), starts);
        *summary = s;
        return total > failure_capacity ? ZEOT_ERR_TRUNCATED : ZEOT_OK;
    });
}

}  // namespace
}  // namespace zeot

extern "C" {

// Runs the cycle and returns its isothermal table, the recuperator profile and a summary. Only
// profile has a capacity; points must have room for every temperature of the table.
std::int32_t ZEOT_CALL zeot_mixed_refrigerant_jt(
    std::int32_t n, const std::int32_t* ids, const double* z, const zeot_pairs* pairs,
    const zeot_jt_conditions* conditions, double load, std::int32_t profile_points,
    std::int32_t solve_profile, std::int32_t threads, zeot_jt_point* points,
    zeot_recuperator_point* profile, std::int32_t profile_capacity, std::int32_t* profile_count,
    zeot_jt_summary* summary) {
    using namespace zeot;
    if (conditions == nullptr || points == nullptr || summary == nullptr ||
        profile_count == nullptr || profile_capacity < 0 ||
        (profile_capacity > 0 && profile == nullptr)) {
        return ZEOT_ERR_NULL_POINTER;
    }
    if (threads < 0) return ZEOT_ERR_REFUSED_COUNT;
    return guarded_c_call([&]() -> std::int32_t {
        Mixture mixture;
        if (const std::int32_t refused = make_mixture(n, ids, z, pairs, mixture)) return refused;
        cycle::JouleThomsonOptions options;
        options.threads = static_cast<unsigned>(threads);
        // A load of 0 means that none was given and leaves options.load at its default.
        if (load != 0.0) options.load = load;
        options.profile_points = profile_points;
        options.solve_profile = solve_profile != 0;
        const cycle::JouleThomsonCycle c =
            cycle::mixed_refrigerant_jt(mixture, conditions_of(*conditions), options);

        std::vector<zeot_jt_point> table(c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const cycle::IsothermalPoint& p = c.points[i];
            zeot_jt_point& q = table[i];
            q = zeot_jt_point{};
            q.T = p.T;
            q.h_high = p.h_high;
            q.h_low = p.h_low;
            q.dh = p.dh;
            q.dh_mass = p.dh_mass;
            q.vapour_fraction_high = p.vapour_fraction_high;
            q.vapour_fraction_low = p.vapour_fraction_low;
            // The cycle lists its failed states apart from the table, so each is matched to its
            // row by temperature and to its side by pressure. The comparisons are exact and rely
            // on the same doubles being carried through. A state that failed only at P_low sets
            // code_low and leaves code_high at 0.
            for (const cycle::StateFailure& f : c.failures) {
                if (f.T != p.T) continue;
                if (f.P == conditions->P_high) q.code_high = f.code;
                if (f.P == conditions->P_low) q.code_low = f.code;
            }
        }
        zeot_jt_summary s{};
        s.molar_mass = c.molar_mass;
        s.min_dh = c.min_dh;
        s.min_dh_mass = c.min_dh_mass;
        s.T_at_min = c.T_at_min;
        s.index_of_min = static_cast<std::int32_t>(c.index_of_min);
        s.minimum_over_all_points = c.minimum_over_all_points ? 1 : 0;
        s.failures = static_cast<std::int32_t>(c.failures.size());
        const cycle::Recuperator& r = c.recuperator;
        s.recuperator_status = static_cast<std::int32_t>(r.status);
        // Without a computed recuperator these fields stay zero, and recuperator_status, set in
        // either case, tells the caller not to read them as results.
        if (r.computed) {
            s.load = r.load;
            s.load_mass = r.load_mass;
            s.duty = r.duty;
            s.T_hot_out = r.T_hot_out;
            s.T_cold_out = r.T_cold_out;
            s.h_hot_in = r.h_hot_in;
            s.h_hot_out = r.h_hot_out;
            s.h_cold_in = r.h_cold_in;
            s.h_cold_out = r.h_cold_out;
            s.pinch_dT = r.pinch_dT;
            s.pinch_duty = r.pinch_duty;
            s.pinch_T_hot = r.pinch_T_hot;
            s.pinch_T_cold = r.pinch_T_cold;
            s.feasible = r.feasible ? 1 : 0;
        }
        s.flash_calls = static_cast<std::int32_t>(c.flash_calls);

        const auto total = static_cast<std::int32_t>(r.profile.size());
        // Only the profile can be cut short; the table and the summary are written in full even
        // when ZEOT_ERR_TRUNCATED is returned.
        for (std::int32_t k = 0; k < std::min(total, profile_capacity); ++k) {
            const cycle::RecuperatorPoint& p = r.profile[static_cast<std::size_t>(k)];
            // The values are matched by position, so their order must follow the members of
            // zeot_recuperator_point. All are doubles, and a swap would compile unnoticed.
            profile[k] = {p.duty, p.T_hot, p.T_cold, p.h_hot, p.h_cold};
        }
        *profile_count = total;
        std::copy(table.begin(), table.end(), points);
        *summary = s;
        return total > profile_capacity ? ZEOT_ERR_TRUNCATED : ZEOT_OK;
    });
}

std::int32_t ZEOT_CALL zeot_optimise_composition(
    std::int32_t n, const std::int32_t* ids, const double* z, const zeot_pairs* pairs,
    const zeot_jt_conditions* conditions, std::int32_t free_count,
    const zeot_free_component* free_components, const zeot_optimise_options* options,
    zeot_optimise_progress progress, void* context, double* best_fractions,
    zeot_optimise_summary* summary, zeot_start_outcome* starts, zeot_failed_evaluation* failures,
    std::int32_t failure_capacity, std::int32_t* failure_count) {
    using namespace zeot;
    // conditions is read before optimise runs, so it is tested here; the other pointers are left
    // to optimise.
    if (conditions == nullptr) return ZEOT_ERR_NULL_POINTER;
    // Null options pass this test and are refused in optimise with ZEOT_ERR_NULL_POINTER. The
    // cooling COP is not accepted here, since it needs the cycle specification that
    // zeot_optimise_composition_cop takes.
    if (options != nullptr && options->objective != ZEOT_OBJECTIVE_JT_CAPACITY_MOLAR &&
        options->objective != ZEOT_OBJECTIVE_JT_CAPACITY_MASS) {
        return ZEOT_ERR_REFUSED_STATE_VALUE;
    }
    cycle::OptimiseOptions o;
    if (options != nullptr) {
        o.objective = options->objective == ZEOT_OBJECTIVE_JT_CAPACITY_MASS
                          ? cycle::Objective::jt_capacity_mass
                          : cycle::Objective::jt_capacity_molar;
    }
    o.jt = conditions_of(*conditions);
    return optimise(n, ids, z, pairs, o, free_count, free_components, options, progress, context,
                    best_fractions, summary, starts, failures, failure_capacity, failure_count);
}

std::int32_t ZEOT_CALL zeot_optimise_composition_cop(
    std::int32_t n, const std::int32_t* ids, const double* z, const zeot_pairs* pairs,
    const zeot_vc_spec* spec, std::int32_t free_count,
    const zeot_free_component* free_components, const zeot_optimise_options* options,
    zeot_optimise_progress progress, void* context, double* best_fractions,
    zeot_optimise_summary* summary, zeot_start_outcome* starts, zeot_failed_evaluation* failures,
    std::int32_t failure_capacity, std::int32_t* failure_count) {
    using namespace zeot;
    if (spec == nullptr) return ZEOT_ERR_NULL_POINTER;
    // The objective is fixed by the function, yet the caller's options must name the same one;
    // options filled in for the Joule-Thomson objectives are refused.
    if (options != nullptr && options->objective != ZEOT_OBJECTIVE_COP_COOLING) {
        return ZEOT_ERR_REFUSED_STATE_VALUE;
    }
    cycle::OptimiseOptions o;
    o.objective = cycle::Objective::cop_cooling;
    // Fills o.vc from the C record; a non-zero code ends the call. This precedes the checks in
    // optimise, so a refused specification is reported ahead of a missing output pointer.
    if (const std::int32_t refused = cycle_detail::read_c_spec(*spec, o.vc)) return refused;
    return optimise(n, ids, z, pairs, o, free_count, free_components, options, progress, context,
                    best_fractions, summary, starts, failures, failure_capacity, failure_count);
}

}  // extern "C"
