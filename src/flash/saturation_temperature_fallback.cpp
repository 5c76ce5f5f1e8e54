// Saturation temperature from the traced saturation pressure (see
// saturation_temperature_fallback.hpp): a bracket in T, then regula falsi
// (Illinois) on ln P_sat(T) - ln P in 1/T, bisection where an end of the
// bracket has no saturation point.
#include "flash/saturation_temperature_fallback.hpp"

#include <cmath>
#include <memory>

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

// Where the search for a first point with a saturation pressure stands: the
// temperature, the last evaluation, the evaluations so far, what they showed
// of the end of the branch, with the trace, the model and the state they
// left.
struct FirstPointSteps {
    bool held = false;
    double T_a = 0.0;
    Evaluation a;
    int evaluations = 0;
    bool saw_no_point = false;
    double T_none = 0.0;
    SaturationTrace trace;
    EquilibriumState st;
    std::unique_ptr<Model> model;

    void hold(double T_a_, const Evaluation& a_, int evaluations_, bool saw_no_point_,
              double T_none_, const SaturationTrace& trace_, const EquilibriumState& st_,
              const Model& m) {
        held = true;
        T_a = T_a_;
        a = a_;
        evaluations = evaluations_;
        saw_no_point = saw_no_point_;
        T_none = T_none_;
        trace = trace_;
        st = st_;
        if (model) {
            *model = m;
        } else {
            model = std::make_unique<Model>(m);
        }
    }
};

// The first search's steps to its first point, as the second search would
// take them again: both start from the same temperature on a fresh trace, so
// every solve the first search ran while its count stayed below the second
// search's budget is one the second would run the same. Held: the end of the
// steps where they took fewer solves than that budget, else the start of the
// last evaluation that began below it (from where the second search's budget
// runs out).
struct FirstBranchPoint {
    double T0 = 0.0;
    FirstPointSteps found;
    FirstPointSteps resume;
};

int search_on_branch(Model& m, double R, const double* z, double P, bool k_correction_pairs,
                     IncipientKind kind, double T_guess, BracketSteps steps, double& T,
                     EquilibriumState& st, int& err, bool& found_value,
                     FirstBranchPoint& first) {
    found_value = false;
    const bool dew = (kind == IncipientKind::dew);
    SaturationTrace trace;
    if (steps == BracketSteps::extrapolated) trace.max_solves = kExtrapolatedSearchSolves;
    const double lnP = std::log(P);
    auto evaluate = [&](double T_e) {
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
    Evaluation a;
    int evaluations = 0;
    bool saw_no_point = false;
    double T_none = 0.0;  // lowest T known beyond the branch
    const bool second = steps == BracketSteps::extrapolated;
    const bool same_start = second && first.T0 == T0;
    // Evaluations that find no point leave st as it was, so the steps
    // resumed before a point was found keep the caller's st.
    auto take = [&](const FirstPointSteps& held, bool with_state) {
        T_a = held.T_a;
        a = held.a;
        evaluations = held.evaluations;
        saw_no_point = held.saw_no_point;
        T_none = held.T_none;
        const int budget = trace.max_solves;
        trace = held.trace;
        trace.max_solves = budget;
        if (with_state) st = held.st;
        m = *held.model;
    };
    if (same_start && first.found.held) {
        take(first.found, true);
    } else {
        if (same_start && first.resume.held) take(first.resume, false);
        if (!second) first.T0 = T0;
        do {
            if (!second && trace.solves < kExtrapolatedSearchSolves) {
                first.resume.hold(T_a, a, evaluations, saw_no_point, T_none, trace, st, m);
            }
            if (evaluations > 0) T_a *= 1.0 - kBracketStep;
            a = evaluate(T_a);
            ++evaluations;
            if (a.no_point) {
                saw_no_point = true;
                T_none = T_a;
            }
        } while (a.outcome == Outcome::none && evaluations < 20);
        if (!second && a.outcome != Outcome::none && trace.solves < kExtrapolatedSearchSolves) {
            first.found.hold(T_a, a, evaluations, saw_no_point, T_none, trace, st, m);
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
    FirstBranchPoint first;
    if (search_on_branch(m, R, z, P, k_correction_pairs, kind, T_guess, BracketSteps::relative, T,
                         st, err_first, found_value, first) == 0) {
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
                         BracketSteps::extrapolated, T, st, err_second, found_value, first) == 0) {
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
