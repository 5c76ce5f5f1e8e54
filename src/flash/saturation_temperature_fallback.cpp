// Saturation temperature from the traced saturation pressure (see
// saturation_temperature_fallback.hpp): a bracket in T, then regula falsi
// (Illinois) on ln P_sat(T) - ln P in 1/T, bisection where an end of the
// bracket has no saturation point.
#include "flash/saturation_temperature_fallback.hpp"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "equilibrium/equilibrium.hpp"
#include "equilibrium/saturation_trace.hpp"
#include "flash/ideal_saturation_estimate.hpp"
#include "model/utilities.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

constexpr int kMaxEvaluations = 120;
constexpr double kTTolerance = 1e-11;  // relative
// Relative width to which the end of a branch is bisected: the trace's
// smallest step (saturation_trace.cpp).
constexpr double kBranchEndWidth = 1e-7;
constexpr double kLnPTolerance = 1e-11;
constexpr double kBracketStep = 0.05;  // relative step of T while bracketing
// Relative steps of the extrapolated bracket search: the first (no slope yet)
// and the smallest.
constexpr double kFirstBracketStep = 0.01;
constexpr double kSmallestBracketStep = 1e-4;
// Relative agreement of the answer of the extrapolated search with the
// Raoult-started saturation pressure at its temperature (that solve
// converges to 1e-6 on the sum of the incipient phase).
constexpr double kCheckTolerance = 1e-4;
// The budget of saturation solves of the extrapolated search: its steps stop
// next to the pressure, and an answer takes a few tens of solves, up to about 100 next to a critical point.
constexpr int kExtrapolatedSearchSolves = 200;
constexpr double kLowestT = 1.0;       // K
constexpr double kHighestT = 2000.0;   // K

// Raoult's-law saturation temperature by bisection on ln T: sum z/K = 1
// (dew) or sum z K = 1 (bubble), both monotonic in T.
double raoult_temperature(const Model& m, const double* z, double P, bool dew) {
    double lo = std::log(kLowestT), hi = std::log(kHighestT);
    for (int it = 0; it < 80; ++it) {
        const double mid = 0.5 * (lo + hi);
        const double T = std::exp(mid);
        double s = 0.0;
        for (int i = 0; i < m.N; ++i) {
            if (z[i] == 0.0) continue;
            const double K = ideal_k_value(m, m.ids[i], T, P, i);
            s += dew ? z[i] / K : z[i] * K;
        }
        // dew: s falls with T; bubble: s rises.
        const bool too_cold = dew ? !(s <= 1.0) : s < 1.0;
        if (too_cold) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return std::exp(0.5 * (lo + hi));
}

enum class Outcome { below, above, none };  // P_sat(T) < P, > P, no point

struct Evaluation {
    Outcome outcome = Outcome::none;
    double f = 0.0;  // ln P_sat - ln P
    bool no_point = false;  // trace reported no saturation point (beyond the branch)
};


// How the bracket is widened from the first point with a saturation pressure.
enum class BracketSteps {
    relative,      // steps of kBracketStep T
    extrapolated,  // to just past where ln P_sat, extrapolated in 1/T, meets ln P
};

// The next temperature of the bracket search from the trace's last point
// towards the pressure: ln P_sat extrapolated linearly in 1/T from the last
// two points of the branch meets ln P at T*; the step goes a fifth past T*,
// no shorter than kSmallestBracketStep T and no longer than kBracketStep T.
// Steps of kBracketStep T can carry the trace across the pressure and on
// towards the end of its branch, where it spends its solves.
double extrapolated_bracket_end(const SaturationTrace& trace, double lnP, double direction) {
    const SaturationPoint& a = trace.last;
    const SaturationPoint& b = trace.previous;
    double step = kFirstBracketStep;
    if (a.valid && b.valid && a.T != b.T) {
        const double slope = (std::log(a.P) - std::log(b.P)) / (1.0 / a.T - 1.0 / b.T);
        const double u = 1.0 / a.T + (lnP - std::log(a.P)) / slope;
        if (slope < 0.0 && u > 0.0 && std::isfinite(u)) {
            step = 1.2 * std::fabs(1.0 / u - a.T) / a.T;
        }
    }
    if (!(step >= kSmallestBracketStep)) step = kSmallestBracketStep;
    if (step > kBracketStep) step = kBracketStep;
    return a.T * (1.0 + direction * step);
}

// The evaluations of the first search, as the second search would run them
// again: both start from the same temperature on a fresh trace, so as long as
// the second asks for the same temperatures in the same order, and the first
// had run fewer solves than the second search's budget, each evaluation is
// the very same solves. Each entry holds the outcome with the trace, the
// incipient state and the model the evaluation left; the second search takes
// them in turn until it asks for another temperature (or the entries end),
// then goes on from the last one it took.
struct LoggedEvaluation {
    double T = 0.0;
    Evaluation e;
    SaturationTrace trace;
    PhaseRecord liq;
    PhaseRecord vap;
    std::unique_ptr<Model> model;
};

// Entries kept at most (each holds a model). Only mixtures keep them: one
// component has its saturation state solved directly, at less than the
// cost of keeping it.
constexpr int kLoggedEvaluations = 48;

struct EvaluationLog {
    double T0 = 0.0;
    std::vector<LoggedEvaluation> entries;
};

int search_on_branch(Model& m, double R, const double* z, double P, bool k_correction_pairs,
                     IncipientKind kind, double T_guess, BracketSteps steps, double& T,
                     EquilibriumState& st, int& err, bool& found_value,
                     EvaluationLog& log) {
    found_value = false;
    const bool dew = (kind == IncipientKind::dew);
    const bool second = steps == BracketSteps::extrapolated;
    SaturationTrace trace;
    if (second) trace.max_solves = kExtrapolatedSearchSolves;
    const double lnP = std::log(P);
    // The second search: the next entry of the first one's log to take, and
    // the entry whose model the search stands on (-1: its own).
    bool replaying = false;
    std::size_t next_entry = 0;
    int model_entry = -1;
    auto stand_on_own_model = [&]() {
        if (model_entry >= 0) m = *log.entries[static_cast<std::size_t>(model_entry)].model;
        model_entry = -1;
    };
    struct OwnModelAtEnd {
        decltype(stand_on_own_model)& f;
        ~OwnModelAtEnd() { f(); }
    } own_model_at_end{stand_on_own_model};
    auto evaluate = [&](double T_e) {
        if (replaying) {
            if (next_entry < log.entries.size() && log.entries[next_entry].T == T_e) {
                const LoggedEvaluation& l = log.entries[next_entry];
                const int budget = trace.max_solves;
                trace = l.trace;
                trace.max_solves = budget;
                if (l.e.outcome != Outcome::none) {
                    st.liq = l.liq;
                    st.vap = l.vap;
                }
                model_entry = static_cast<int>(next_entry);
                ++next_entry;
                return l.e;
            }
            replaying = false;
            stand_on_own_model();
        }
        Evaluation e;
        double P_e = 0.0;
        int err_e = 0;
        if (trace_saturation_pressure(m, R, z, T_e, k_correction_pairs, dew, P_e, st, trace,
                                      err_e) == 0) {
            e.f = std::log(P_e) - lnP;
            e.outcome = e.f < 0.0 ? Outcome::below : Outcome::above;
        } else {
            e.no_point = (err_e == ZEOT_ERR_NO_SATURATION_POINT);
        }
        if (!second && m.N > 1 && trace.solves < kExtrapolatedSearchSolves &&
            log.entries.size() < static_cast<std::size_t>(kLoggedEvaluations) &&
            log.entries.size() == next_entry) {
            LoggedEvaluation l;
            l.T = T_e;
            l.e = e;
            l.trace = trace;
            l.liq = st.liq;
            l.vap = st.vap;
            l.model = std::make_unique<Model>(m);
            log.entries.push_back(std::move(l));
            ++next_entry;
        }
        return e;
    };

    double T0 = raoult_temperature(m, z, P, dew);
    if (T_guess > kLowestT && T_guess < kHighestT && std::isfinite(T_guess)) {
        // The first path's last temperature is a start only when it lies near the
        // Raoult estimate (a trivial point may lie far above).
        if (std::fabs(T_guess / T0 - 1.0) < 0.2) T0 = T_guess;
    }

    // First point with a saturation pressure.
    double T_a = T0;
    if (second) {
        replaying = log.T0 == T0 && !log.entries.empty();
    } else {
        log.T0 = T0;
    }
    Evaluation a = evaluate(T_a);
    int evaluations = 1;
    bool saw_no_point = a.no_point;
    double T_none = a.no_point ? T_a : 0.0;  // lowest T known beyond the branch
    while (a.outcome == Outcome::none && evaluations < 20) {
        T_a *= 1.0 - kBracketStep;
        a = evaluate(T_a);
        ++evaluations;
        if (a.no_point) {
            saw_no_point = true;
            T_none = T_a;
        }
    }
    if (a.outcome == Outcome::none) {
        if (saw_no_point) err = ZEOT_ERR_NO_SATURATION_POINT;
        return 1;
    }
    found_value = true;

    // Bracket: lo has P_sat < P, hi has P_sat > P or no saturation point.
    double T_lo = 0.0, f_lo = 0.0, T_hi = 0.0, f_hi = 0.0;
    bool hi_has_value = false;
    if (a.outcome == Outcome::below) {
        T_lo = T_a;
        f_lo = a.f;
        double T_b = T_a;
        for (;;) {
            T_b = steps == BracketSteps::relative
                      ? T_b * (1.0 + kBracketStep)
                      : extrapolated_bracket_end(trace, lnP, 1.0);
            if (T_none > 0.0 && T_b >= T_none) T_b = 0.5 * (T_lo + T_none);
            if (evaluations >= kMaxEvaluations || T_b > kHighestT) return 1;
            const Evaluation b = evaluate(T_b);
            ++evaluations;
            if (b.outcome == Outcome::below) {
                T_lo = T_b;
                f_lo = b.f;
                continue;
            }
            T_hi = T_b;
            f_hi = b.f;
            hi_has_value = b.outcome == Outcome::above;
            if (!hi_has_value) saw_no_point = saw_no_point || b.no_point;
            break;
        }
    } else {
        T_hi = T_a;
        f_hi = a.f;
        hi_has_value = true;
        double T_b = T_a;
        for (;;) {
            T_b = steps == BracketSteps::relative
                      ? T_b * (1.0 - kBracketStep)
                      : extrapolated_bracket_end(trace, lnP, -1.0);
            if (evaluations >= kMaxEvaluations || T_b < kLowestT) return 1;
            const Evaluation b = evaluate(T_b);
            ++evaluations;
            if (b.outcome == Outcome::above) {
                T_hi = T_b;
                f_hi = b.f;
                continue;
            }
            if (b.outcome == Outcome::none) return 1;
            T_lo = T_b;
            f_lo = b.f;
            break;
        }
    }

    // Regula falsi (Illinois) in 1/T; bisection while hi has no value.
    int side = 0;
    double T_best = T_lo;
    while (evaluations < kMaxEvaluations) {
        double T_n;
        if (hi_has_value) {
            const double u_lo = 1.0 / T_lo, u_hi = 1.0 / T_hi;
            const double u = u_lo - f_lo * (u_hi - u_lo) / (f_hi - f_lo);
            T_n = 1.0 / u;
            if (!(T_n > T_lo && T_n < T_hi)) T_n = 0.5 * (T_lo + T_hi);
        } else {
            T_n = 0.5 * (T_lo + T_hi);
        }
        const Evaluation e = evaluate(T_n);
        ++evaluations;
        if (e.outcome != Outcome::none && std::fabs(e.f) <= kLnPTolerance) {
            T_best = T_n;
            break;
        }
        if (e.outcome == Outcome::below) {
            T_lo = T_n;
            f_lo = e.f;
            if (side == -1 && hi_has_value) f_hi *= 0.5;
            side = -1;
        } else if (e.outcome == Outcome::above) {
            T_hi = T_n;
            f_hi = e.f;
            hi_has_value = true;
            if (side == 1) f_lo *= 0.5;
            side = 1;
        } else {
            if (hi_has_value) return 1;  // a gap inside a bracket of values
            T_hi = T_n;
            saw_no_point = saw_no_point || e.no_point;
        }
        // Where hi has no saturation point the bisection locates the end of
        // the branch; the trace cannot step closer to it than its smallest
        // step, so narrower brackets only repeat its failures.
        const double width = hi_has_value ? kTTolerance : kBranchEndWidth;
        if (T_hi - T_lo <= width * T_hi) {
            if (!hi_has_value) {
                // P_sat stays below P up to where the branch ends.
                if (saw_no_point) err = ZEOT_ERR_NO_SATURATION_POINT;
                return 1;
            }
            T_best = std::fabs(f_lo) < std::fabs(f_hi) ? T_lo : T_hi;
            break;
        }
    }
    if (evaluations >= kMaxEvaluations) return 1;

    // The state at the temperature found (the trace's last point is usually it).
    stand_on_own_model();
    double P_sat = 0.0;
    int err_f = 0;
    if (trace_saturation_pressure(m, R, z, T_best, k_correction_pairs, dew, P_sat, st, trace,
                                  err_f) != 0) {
        return 1;
    }
    T = T_best;
    return 0;
}

}  // namespace

int saturation_temperature_on_branch(Model& m, double R, const double* z, double P,
                                     bool k_correction_pairs, IncipientKind kind, double T_guess,
                                     double& T, EquilibriumState& st, int& err) {
    int err_first = err;
    bool found_value = false;
    EvaluationLog log;
    if (search_on_branch(m, R, z, P, k_correction_pairs, kind, T_guess, BracketSteps::relative, T,
                         st, err_first, found_value, log) == 0) {
        err = err_first;
        return 0;
    }
    if (!found_value) {
        // The second search starts as the first did, from the same
        // temperatures: it would find no saturation pressure either.
        err = err_first;
        return 1;
    }
    // The relative steps failed: bracket again in steps that stop just past
    // the pressure, on a fresh trace.
    int err_second = err;
    if (search_on_branch(m, R, z, P, k_correction_pairs, kind, T_guess,
                         BracketSteps::extrapolated, T, st, err_second, found_value, log) == 0) {
        // The trace can cross onto another solution of the saturation
        // equations (next to a critical point the feed's root and the
        // incipient one change roles). The answer stands where the
        // Raoult-started saturation pressure at T fails, ends on the trivial
        // solution, or meets P; where it converges on another pressure the
        // answer is not this feed's saturation point. The search leaves the
        // model evaluated at T.
        EquilibriumState st_check;
        double P_check = 0.0;
        int err_check = 0;
        const bool check_converged =
            saturation_pressure(m, R, z, P_check, T, k_correction_pairs,
                                kind == IncipientKind::dew ? 0.0 : 1.0, st_check, err_check) == 0 &&
            err_check == 0;
        if (!check_converged || std::fabs(P_check / P - 1.0) <= kCheckTolerance) {
            err = err_second;
            return 0;
        }
        err = err_first;
        return 1;
    }
    err = err_second;
    return 1;
}

}  // namespace zeot
