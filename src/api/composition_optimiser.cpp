// The composition optimiser: Nelder-Mead runs from several starts, advanced
// in lockstep so that the compositions every run asks for are evaluated in
// one batch of flashes on the worker threads per round.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "api/api_detail.hpp"
#include "api/cycle_detail.hpp"
#include "api/jt_table.hpp"
#include "api/nelder_mead.hpp"

namespace zeot::cycle {

namespace {

// Searches the mole fractions of chosen components for the largest Joule-Thomson capacity or
// cooling COP. Composition checks the free components and maps scaled variables in [0, 1] to
// fractions, the last free component taking what the others leave. In each round
// optimise_composition collects the points of the unfinished runs, evaluates the feasible ones
// together and hands each run its own slice of values, in the order of its requests. The runs
// minimise, so they receive minus the objective, and infinity for an infeasible or failed point.
// Random numbers are drawn only while the starts are set up, from one seeded generator.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kFirstStep = 0.1;    // initial simplex, in scaled variables
constexpr double kRestartStep = 0.05; // simplex of a restart
// Counted per start and on top of its first run, so a start makes at most five runs.
constexpr int kMaxRestarts = 4;
// Needed because the closing fraction is a difference of several terms and can miss a bound it
// should meet exactly by a few units of rounding.
constexpr double kBoundSlack = 1e-12; // rounding allowed at the bounds

Error refused(const std::string& what) {
    return Error(ZEOT_ERR_REFUSED_STATE_VALUE, "Refused: " + what);
}

std::string format(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// The variables of the problem and their map to mole fractions.
class Composition {
public:
    // Builds the map or throws, so the other methods can rely on at least two distinct free
    // components, each with a range of positive width, and on bounds that admit some composition.
    Composition(const Mixture& start, const std::vector<FreeComponent>& free) : start_(start) {
        if (free.size() < 2) {
            throw refused("the optimiser needs at least two free components (the last closes "
                          "the sum), not " + std::to_string(free.size()) + ".");
        }
        const std::vector<int>& ids = start.ids();
        for (const FreeComponent& f : free) {
            const int id = component_id(f.name);
            const auto it = std::find(ids.begin(), ids.end(), id);
            if (it == ids.end()) {
                throw Error(ZEOT_ERR_REFUSED_ID, "Refused: the free component '" + f.name +
                                                     "' is no component of the mixture.");
            }
            const std::size_t index = static_cast<std::size_t>(it - ids.begin());
            // Duplicates are found by position in the mixture rather than by text, so two names of
            // the same component are caught as well.
            if (std::find(index_.begin(), index_.end(), index) != index_.end()) {
                throw refused("the free component '" + f.name + "' is listed twice.");
            }
            // The lower bound must be strictly below the upper one because own() divides by their
            // difference.
            if (!(std::isfinite(f.lower) && std::isfinite(f.upper) && f.lower >= 0.0 &&
                  f.upper <= 1.0 && f.lower < f.upper)) {
                throw refused("the bounds of '" + f.name + "' are " + format(f.lower) + " to " +
                              format(f.upper) + ", not 0 <= lower < upper <= 1.");
            }
            index_.push_back(index);
            lower_.push_back(f.lower);
            upper_.push_back(f.upper);
        }
        // The components that are not free keep their fractions: if they add up to 0.2, the free
        // ones share 0.8 throughout the search.
        rest_ = 1.0;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (std::find(index_.begin(), index_.end(), i) == index_.end()) {
                rest_ -= start.fractions()[i];
            }
        }
        double low = 0.0, high = 0.0;
        for (std::size_t k = 0; k < index_.size(); ++k) {
            low += lower_[k];
            high += upper_[k];
        }
        // With a share of 0.8, upper bounds of 0.3 and 0.4 reach only 0.7 and are refused; lower
        // bounds of 0.5 and 0.4 already take 0.9 and are refused too.
        if (low > rest_ + kBoundSlack || high < rest_ - kBoundSlack) {
            throw refused("the bounds of the free components (sum of lower " + format(low) +
                          ", of upper " + format(high) + ") admit no composition: the free "
                          "components share " + format(rest_) + " of the mixture.");
        }
    }

    // One fewer than the free components, since the last one listed follows from the sum and has
    // no variable.
    std::size_t variables() const { return index_.size() - 1; }

    // The closing component's fraction for scaled variables u.
    double closing(const std::vector<double>& u) const {
        // With a share of 0.8 and one variable u = 0.25 on the bounds 0.1 to 0.5, the fraction is
        // 0.1 + 0.25 * 0.4 = 0.2 and 0.6 is left to close. The result is not limited to its bounds
        // here; feasible() tests that.
        double x = rest_;
        for (std::size_t k = 0; k < u.size(); ++k) x -= fraction(k, u[k]);
        return x;
    }

    bool feasible(const std::vector<double>& u) const {
        for (double v : u) {
            // Written as a negated range test so that a NaN variable is infeasible too.
            if (!(v >= 0.0 && v <= 1.0)) return false;
        }
        const double x = closing(u);
        const std::size_t last = index_.size() - 1;
        return x >= lower_[last] - kBoundSlack && x <= upper_[last] + kBoundSlack;
    }

    // The mole fractions of the whole mixture, in its order.
    std::vector<double> fractions(const std::vector<double>& u) const {
        std::vector<double> x = start_.fractions();
        for (std::size_t k = 0; k < u.size(); ++k) x[index_[k]] = fraction(k, u[k]);
        // feasible() lets the closing fraction fall below a lower bound of zero by the slack, so a
        // tiny negative value is raised to zero before it reaches a mixture.
        x[index_.back()] = std::max(0.0, closing(u));
        return x;
    }

    // The start mixture's own composition in scaled variables (clamped to
    // the bounds).
    std::vector<double> own() const {
        // Only the fractions with a variable are clamped. The closing one takes up the difference
        // and may leave its own bounds, so the caller must still ask feasible().
        std::vector<double> u(variables());
        for (std::size_t k = 0; k < u.size(); ++k) {
            const double x = start_.fractions()[index_[k]];
            u[k] = std::clamp((x - lower_[k]) / (upper_[k] - lower_[k]), 0.0, 1.0);
        }
        return u;
    }

    // The mixture with fractions x and the start's interaction parameters.
    Mixture mixture(const std::vector<double>& x) const {
        // from_ids receives only identifiers and fractions, so the caller's overrides are set
        // again on each candidate. Without this the search would rate mixtures with other
        // interaction parameters than the start's.
        Mixture m = Mixture::from_ids(start_.ids(), x);
        for (const PairFactor& p : start_.pair_factor_overrides()) {
            m.set_pair_factor(p.id1, p.id2, p.value);
        }
        for (const SpecialPair& p : start_.special_pair_overrides()) m.set_special_pair(p);
        for (const KCorrection& k : start_.k_correction_overrides()) m.set_k_correction(k);
        return m;
    }

private:
    double fraction(std::size_t k, double u) const {
        return lower_[k] + u * (upper_[k] - lower_[k]);
    }

    // A reference, not a copy: the start mixture must outlive this object.
    const Mixture& start_;
    std::vector<std::size_t> index_;  // mixture positions of the free components
    std::vector<double> lower_;
    std::vector<double> upper_;
    double rest_ = 1.0;  // what the free components share
};

// Uniform in [0, 1) from the generator's raw output (the same numbers on
// every platform, unlike std::uniform_real_distribution).
double uniform(std::mt19937_64& rng) {
    // The shift leaves 53 random bits, as many as a double holds exactly. The largest result is 1
    // - 2^-53, so 1 itself is never returned.
    return static_cast<double>(rng() >> 11) * 0x1.0p-53;
}

// Draws all variables anew until the closing fraction also fits its bounds. The count of attempts
// ends the search where the feasible region is too thin to be hit by chance.
std::vector<double> random_feasible(const Composition& c, std::mt19937_64& rng) {
    std::vector<double> u(c.variables());
    for (int attempt = 0; attempt < 100000; ++attempt) {
        for (double& v : u) v = uniform(rng);
        if (c.feasible(u)) return u;
    }
    throw refused("the bounds of the free components leave too little room to find a "
                  "start composition.");
}

// A simplex around u: one vertex per variable, a step along it (away from
// the nearer bound, halved until feasible).
std::vector<std::vector<double>> simplex_around(const Composition& c,
                                                const std::vector<double>& u, double step) {
    // The given point is the first vertex, so n variables give n + 1 vertices, and a restart keeps
    // its best point in the new simplex.
    std::vector<std::vector<double>> s{u};
    for (std::size_t j = 0; j < u.size(); ++j) {
        std::vector<double> v = u;
        // With a step of 0.1, u = 0.95 would reach 1.05, so the step goes down to 0.85 first.
        const double sign = u[j] + step <= 1.0 ? 1.0 : -1.0;
        double h = step;
        // Both directions are tried at each size, from the full step down to 1/128 of it. If none
        // of the 16 tries is feasible, the last one stays as the vertex and is valued at infinity
        // by the main loop.
        for (int halving = 0; halving < 8; ++halving, h *= 0.5) {
            v[j] = u[j] + sign * h;
            if (c.feasible(v)) break;
            v[j] = u[j] - sign * h;
            if (c.feasible(v)) break;
        }
        s.push_back(v);
    }
    return s;
}

// One start: its Nelder-Mead run and the restarts from its best point.
struct Start {
    StartOutcome outcome;
    std::unique_ptr<NelderMeadRun> run;
    double restart_from = kInfinity;  // the best value when the current run began
    bool done = false;
    // Set when a run finishes with a finite best value and is not restarted. It stays false if the
    // budget ends first or if nothing from this start could be evaluated.
    bool converged = false;
};

// There is one per requested point, feasible or not, so positions here match the values handed
// back. An infeasible point has no fractions and no mixture.
struct Evaluation {
    bool feasible = false;
    std::vector<double> fractions;
};

// The objective of one composition, or the failure that leaves it without.
struct Outcome {
    // A failed cycle leaves T and P at zero, as only the Joule-Thomson table reports the state at
    // which it failed.
    bool ok = false;
    double objective = 0.0;
    int code = 0;
    double T = 0.0;
    double P = 0.0;
    std::string message;
};

bool is_jt(Objective objective) {
    return objective == Objective::jt_capacity_molar || objective == Objective::jt_capacity_mass;
}

// The specification the COP is searched with: the cycle's own, without its
// exchangers' profiles (the COP does not depend on them).
VapourCompressionSpec search_spec(const OptimiseOptions& options) {
    VapourCompressionSpec spec = options.vc;
    spec.profile_points = 0;
    return spec;
}

// The COPs of a round's compositions: one vapour-compression cycle per
// composition, the cycles spread over the worker threads (each runs on a
// model state of its own, so the values do not depend on the thread count).
std::vector<Outcome> evaluate_cop_round(const std::vector<Mixture>& mixtures,
                                        const OptimiseOptions& options) {
    // Sized before the tasks start, so each task writes only its own element and the order of
    // results is that of the mixtures.
    std::vector<Outcome> outcomes(mixtures.size());
    const VapourCompressionSpec spec = search_spec(options);
    run_tasks(mixtures.size(), options.threads, [&](std::size_t i) {
        Outcome& o = outcomes[i];
        // An Error from one composition becomes that composition's outcome, so the other cycles of
        // the round still count.
        try {
            const VapourCompressionResult c = vapour_compression(mixtures[i], spec);
            if (std::isfinite(c.cop_cooling)) {
                o.ok = true;
                o.objective = c.cop_cooling;
            } else {
                o.code = ZEOT_ERR_SOLVER_FAILED;
                o.message = "vapour_compression: the cycle's COP is not finite.";
            }
        } catch (const Error& e) {
            o.code = e.code();
            o.message = e.what();
        }
    });
    return outcomes;
}

// The objectives of a round's compositions. The Joule-Thomson objectives run
// every composition's table in one batch of flashes on the worker threads.
std::vector<Outcome> evaluate_round(const std::vector<Mixture>& mixtures,
                                    const OptimiseOptions& options) {
    // Both branches return one outcome per mixture in the order given; the main loop pairs them by
    // position.
    if (options.objective == Objective::cop_cooling) return evaluate_cop_round(mixtures, options);
    std::vector<Outcome> outcomes(mixtures.size());
    std::vector<Input> inputs;
    inputs.reserve(mixtures.size() * 2 * static_cast<std::size_t>(options.jt.temperatures));
    // The inputs of each mixture must form one unbroken block in mixture order, as the tables are
    // later found by position alone. With 12 temperatures a table has 24 states, and the third
    // mixture's begins at 48.
    for (const Mixture& m : mixtures) append_jt_inputs(m, options.jt, inputs);
    EvaluateOptions batch;
    batch.threads = options.threads;
    const std::vector<Result> results = evaluate(inputs, batch);
    const std::size_t per_table = 2 * static_cast<std::size_t>(options.jt.temperatures);
    for (std::size_t i = 0; i < mixtures.size(); ++i) {
        const JtMinimum m = jt_minimum(options.jt, results.data() + i * per_table);
        Outcome& o = outcomes[i];
        o.ok = m.ok;
        o.objective = options.objective == Objective::jt_capacity_mass ? m.min_dh_mass : m.min_dh;
        o.code = m.code;
        o.T = m.T;
        o.P = m.P;
        o.message = m.message;
    }
    return outcomes;
}

}  // namespace

std::string objective_name(Objective objective) {
    switch (objective) {
        case Objective::jt_capacity_molar: return "jt_capacity_molar";
        case Objective::jt_capacity_mass: return "jt_capacity_mass";
        case Objective::cop_cooling: return "cop_cooling";
    }
    return "unknown";
}

// Checks the request, prepares the starts, runs rounds until every start is done or the budget is
// used up, then computes the full cycle of the best composition. Throws an Error for a refused
// request or when no composition gives a finite objective.
OptimiseResult optimise_composition(const Mixture& start, const OptimiseOptions& options) {
    if (start.empty()) throw Error(ZEOT_ERR_REFUSED_N);
    if (is_jt(options.objective)) {
        check_jt_conditions(options.jt);
    } else if (options.objective == Objective::cop_cooling) {
        cycle_detail::check_spec(options.vc);
    } else {
        throw refused("the objective is not one of zeot::cycle::Objective.");
    }
    if (options.starts < 1 || options.max_evaluations < 1) {
        throw refused("the optimiser needs starts and max_evaluations of at least 1, not " +
                      std::to_string(options.starts) + " and " +
                      std::to_string(options.max_evaluations) + ".");
    }
    // The negated comparisons refuse NaN as well. An objective tolerance of zero passes; any
    // improvement then justifies a restart.
    if (!(options.tolerance > 0.0) || !(options.objective_tolerance >= 0.0)) {
        throw refused("the optimiser's tolerances must be positive.");
    }
    const Composition composition(start, options.free);

    // All starts draw from this one generator in turn, so the same seed gives the same starts, and
    // asking for more starts leaves the earlier ones unchanged.
    std::mt19937_64 rng(options.seed);
    std::vector<Start> starts(static_cast<std::size_t>(options.starts));
    for (std::size_t k = 0; k < starts.size(); ++k) {
        std::vector<double> u = composition.own();
        // The first start is the caller's own composition if it is feasible within the bounds; the
        // others are random.
        if (k > 0 || !composition.feasible(u)) u = random_feasible(composition, rng);
        starts[k].outcome.initial_fractions = composition.fractions(u);
        starts[k].run = std::make_unique<NelderMeadRun>(simplex_around(composition, u, kFirstStep),
                                                        options.tolerance,
                                                        options.objective_tolerance);
    }

    OptimiseResult result;
    result.objective = options.objective;
    const std::size_t budget = static_cast<std::size_t>(options.max_evaluations);
    OptimiseProgress progress;
    progress.max_evaluations = budget;
    // Kept apart from the runs because a restart replaces the run that found the best point.
    std::vector<double> best_u;
    double best_value = kInfinity;  // minimised: minus the objective
    bool budget_spent = false;

    while (true) {
        // The compositions every running start asks for.
        std::vector<Evaluation> evaluations;
        std::vector<Mixture> mixtures;
        std::vector<std::pair<std::size_t, std::size_t>> owners;  // (start, first evaluation)
        for (std::size_t k = 0; k < starts.size(); ++k) {
            Start& s = starts[k];
            if (s.done) continue;
            // Remembers where this start's requests begin in the common list, so its values can be
            // cut out again after the round.
            owners.emplace_back(k, evaluations.size());
            for (const std::vector<double>& u : s.run->requests()) {
                Evaluation e;
                e.feasible = composition.feasible(u);
                if (e.feasible) {
                    e.fractions = composition.fractions(u);
                    mixtures.push_back(composition.mixture(e.fractions));
                }
                evaluations.push_back(std::move(e));
            }
        }
        // Tested before the budget, so starts that all finish in the very round that uses it up do
        // not count as cut short.
        if (owners.empty()) break;
        // The budget is checked between rounds and a round is never split, so the final count can
        // exceed it: with 98 of 100 spent, a round of 6 still runs and ends at 104. Infeasible
        // points cost nothing.
        if (result.evaluations >= budget) {
            budget_spent = true;
            break;
        }

        const std::vector<Outcome> outcomes = evaluate_round(mixtures, options);
        std::vector<double> values(evaluations.size(), kInfinity);
        // Advances only on feasible points, because outcomes has no entries for the rest. For
        // feasible, infeasible, feasible, outcomes 0 and 1 belong to values 0 and 2.
        std::size_t next = 0;
        for (std::size_t i = 0; i < evaluations.size(); ++i) {
            const Evaluation& e = evaluations[i];
            if (!e.feasible) {
                ++result.infeasible;
                continue;
            }
            ++result.evaluations;
            const Outcome& o = outcomes[next++];
            if (!o.ok) {
                // A failed point counts towards the budget and keeps its infinite value, which
                // steers the run away from it.
                result.failures.push_back({e.fractions, o.code, o.T, o.P, o.message});
                continue;
            }
            values[i] = -o.objective;
        }

        // Hand the values back; a finished run restarts from its best point
        // while the last restart improved it.
        for (std::size_t o = 0; o < owners.size(); ++o) {
            Start& s = starts[owners[o].first];
            const std::size_t first = owners[o].second;
            // Must be read before receive, while the requests are still those of this round. The
            // count includes infeasible points, unlike result.evaluations.
            const std::size_t count = s.run->requests().size();
            s.outcome.evaluations += count;
            s.run->receive(std::vector<double>(values.begin() + static_cast<std::ptrdiff_t>(first),
                                               values.begin() +
                                                   static_cast<std::ptrdiff_t>(first + count)));
            const double value = s.run->best_value();
            // The strict comparison lets the earlier start keep the best place when two reach the
            // same value.
            if (value < best_value) {
                best_value = value;
                best_u = s.run->best();
            }
            if (!s.run->finished()) continue;
            if (!std::isfinite(value)) {
                s.done = true;  // no composition of this start could be evaluated
                continue;
            }
            // For the first run restart_from is infinite and a restart always follows. Later,
            // going from -10 to -10.5 is a gain of 0.5; with a tolerance of 0.001 the threshold is
            // 0.0105, so the run restarts again. The added 1e-12 keeps the threshold above zero at
            // a value of zero when the tolerance is positive.
            const double improvement = s.restart_from - value;
            const bool improved = !std::isfinite(s.restart_from) ||
                                  improvement > options.objective_tolerance *
                                                    (std::fabs(value) + 1e-12);
            if (improved && s.outcome.restarts < kMaxRestarts) {
                s.restart_from = value;
                // Copied out, and the outcome recorded, before the run is replaced, since the new
                // run knows nothing of the points of the old one.
                const std::vector<double> from = s.run->best();
                s.outcome.has_best = true;
                s.outcome.best_objective = -value;
                s.outcome.best_fractions = composition.fractions(from);
                ++s.outcome.restarts;
                s.run = std::make_unique<NelderMeadRun>(simplex_around(composition, from,
                                                                       kRestartStep),
                                                        options.tolerance,
                                                        options.objective_tolerance);
            } else {
                // Reached when the last run brought too little gain, and also when the restarts
                // are used up; both count as converged.
                s.done = true;
                s.converged = true;
            }
        }

        ++progress.round;
        // Called between rounds on the calling thread. Until some point has a finite value,
        // has_best is false, the objective is zero and the fractions are empty.
        if (options.progress) {
            progress.evaluations = result.evaluations;
            progress.failed_evaluations = result.failures.size();
            progress.active_starts = static_cast<std::size_t>(
                std::count_if(starts.begin(), starts.end(), [](const Start& s) { return !s.done; }));
            progress.has_best = std::isfinite(best_value);
            progress.best_objective = progress.has_best ? -best_value : 0.0;
            progress.best_fractions =
                progress.has_best ? composition.fractions(best_u) : std::vector<double>{};
            options.progress(progress);
        }
    }

    result.converged = !budget_spent;
    for (Start& s : starts) {
        const double value = s.run->best_value();
        // The current run may have ended, or been cut short by the budget, below or above what was
        // saved at its restart; the better of the two is kept.
        if (std::isfinite(value) && (!s.outcome.has_best || -value > s.outcome.best_objective)) {
            s.outcome.has_best = true;
            s.outcome.best_objective = -value;
            s.outcome.best_fractions = composition.fractions(s.run->best());
        }
        s.outcome.converged = s.converged;
        // The whole result counts as converged only if every start did, so one start without any
        // evaluated composition makes it false.
        if (!s.converged) result.converged = false;
        result.starts.push_back(std::move(s.outcome));
    }
    if (!std::isfinite(best_value)) {
        if (!result.failures.empty()) {
            const FailedEvaluation& f = result.failures.front();
            // The first failure lends its code and state to the Error, so the caller sees a
            // concrete cause.
            throw Error(f.code, "no composition of the optimiser could be evaluated; the first "
                                "failed at T = " + format(f.T) + " K, P = " + format(f.P) +
                                    " Pa: " + f.message);
        }
        throw refused("the optimiser evaluated no composition within its budget.");
    }
    // The search kept only objectives, so the winner's cycle is calculated once more in full. For
    // the COP this uses the caller's own specification, with the exchanger profiles that
    // search_spec had switched off.
    result.best = composition.mixture(composition.fractions(best_u));
    result.best_objective = -best_value;
    if (is_jt(options.objective)) {
        result.best_cycle = mixed_refrigerant_jt(result.best, options.jt);
    } else {
        result.best_vc = vapour_compression(result.best, options.vc);
    }
    return result;
}

}  // namespace zeot::cycle
