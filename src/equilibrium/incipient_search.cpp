// The second search of a bubble or dew temperature, for the states where the
// first one fails or ends on a trivial solution (near a critical point the
// K-value loop of a temperature far from the saturation point falls onto
// K = 1, and root start values carried from one temperature to the next can
// pick the wrong root of the cubic).
//
// Each temperature is converged from the K-values of the nearest temperature
// already known to lie on the non-trivial branch, with the root start values
// reset to the vapour-like and liquid-like ones; a trivial answer is never a
// start. The search walks from the start temperature with a growing step to a
// sign change of g, then closes the bracket by the Illinois rule.
#include <cmath>
#include <memory>
#include <utility>

#include "equilibrium/equilibrium.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/phase_properties.hpp"
#include "equilibrium/saturation_temperature.hpp"
#include "equilibrium/saturation_trace.hpp"
#include "model/eos.hpp"
#include "model/utilities.hpp"

namespace zeot {

namespace {

constexpr int kMaxPasses = 500;
constexpr double kKTolerance = 1e-12;
constexpr double kFirstStep = 0.1;  // K
constexpr int kMaxWalkSteps = 60;
constexpr int kMaxRetreats = 20;
constexpr int kMaxRefineSteps = 200;
constexpr double kFirstProbe = 0.05;  // K
constexpr int kMaxStartProbes = 8;    // up to 6.4 K from the start
constexpr double kContradictionStep = 0.5;  // K

struct Point {
    double T = 0.0;
    double g = 0.0;  // increasing with T: S - 1 (bubble), 1 - S (dew)
    double S = 0.0;
    bool usable = false;  // converged, finite and not trivial
    IncipientState s;
};

double incipient_sum(int N, IncipientKind kind, const IncipientState& s) {
    const double* v = kind == IncipientKind::bubble ? s.set.y : s.x;
    double S = 0.0;
    for (int i = 0; i < N; ++i) S += v[i];
    return S;
}

// The start of the liquid root of a pass at T: 1e-6, or the covolume term
// BETA = P BM / (R T) where 1e-6 lies above the smallest root of the cubic (at
// low pressure the liquid root is far below 1e-6, and Newton from there ends
// on the middle root, whose fugacities belong to no phase). The cubic is
// negative at BETA, below its smallest root, so a solve from there rises to it.
double liquid_root_start(const Model& m, double R, const IncipientSearch& q, double T,
                         const IncipientState& s) {
    const int N = m.N;
    double x[kMaxComponents];
    double S = 0.0;
    for (int i = 0; i < N; ++i) S += s.x[i];
    for (int i = 0; i < N; ++i) x[i] = (q.root == LiquidRoot::as_given) ? s.x[i] : s.x[i] / S;
    PhaseParameters ph;
    double Z = 1e-6;
    double V = 0.0;
    solve_volume(m, Z, R, q.P, T, x, ph, V);
    const double ALFA = q.P * ph.AM / (R * R * std::pow(T, 2.5));
    const double BETA = q.P * ph.BM / (R * T);
    const double slope = (3.0 * Z - 2.0) * Z + ALFA - BETA - BETA * BETA;
    return (slope < 0.0 && BETA > 0.0) ? BETA : 1e-6;
}

// Converges the incipient phase at T from the K-values and incipient phase of
// `from`.
Point evaluate(Model& m, double R, const IncipientSearch& q, double T, const IncipientState& from) {
    Point p;
    p.T = T;
    p.s = from;
    p.s.Z_V = 1.0;
    evaluate_incipient_model(m, R, T);
    p.s.Z_L = liquid_root_start(m, R, q, T, p.s);
    bool converged = false;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const double delta = incipient_phase_pass(m, R, q.kind, q.root, T, q.P, p.s, p.s.set);
        if (!std::isfinite(delta)) break;
        if (delta < kKTolerance) {
            converged = true;
            break;
        }
    }
    p.S = incipient_sum(m.N, q.kind, p.s);
    p.g = q.kind == IncipientKind::bubble ? p.S - 1.0 : 1.0 - p.S;
    p.usable = converged && std::isfinite(p.S) && p.S > 0.0 && !roots_coincide(p.s.Z_V, p.s.Z_L);
    return p;
}

bool closes(const IncipientSearch& q, const Point& p) {
    return p.usable && std::fabs(p.S - 1.0) < q.sum_tol;
}

// The Raoult estimate of the incipient phase at T, as a start.
void raoult_start(const Model& m, const IncipientSearch& q, double T, IncipientState& s) {
    const int N = m.N;
    for (int i = 0; i < N; ++i) {
        const double K = ideal_k_value(m, m.ids[i], T, q.P, i);
        if (q.kind == IncipientKind::bubble) {
            s.set.y[i] = K * s.x[i];
        } else {
            s.x[i] = s.set.y[i] / K;
        }
    }
}

}  // namespace

IncipientSearchOutcome search_incipient_temperature(Model& m, double R, const IncipientSearch& q,
                                                    IncipientState& s, double& T) {
    const double T_min = q.T_min < q.T_max ? q.T_min : q.T_max;
    const double T_max = q.T_min < q.T_max ? q.T_max : q.T_min;
    double T_start = q.T_start;
    if (T_start < T_min) T_start = T_min;
    if (T_start > T_max) T_start = T_max;

    // A first point on the non-trivial branch: at T_start, else at growing
    // distances above and below it, from the given start phase or from
    // Raoult's law.
    Point cur;
    for (int k = 0; k <= kMaxStartProbes && !cur.usable; ++k) {
        for (const double side : {1.0, -1.0}) {
            if (k == 0 && side < 0.0) continue;
            // A probe beyond an end of the range tries that end.
            double T_probe =
                T_start + side * (k == 0 ? 0.0 : kFirstProbe * std::ldexp(1.0, k - 1));
            if (T_probe < T_min) T_probe = T_min;
            if (T_probe > T_max) T_probe = T_max;
            cur = evaluate(m, R, q, T_probe, s);
            if (!cur.usable) {
                IncipientState raoult = s;
                raoult_start(m, q, T_probe, raoult);
                cur = evaluate(m, R, q, T_probe, raoult);
            }
            if (cur.usable) break;
        }
    }
    if (!cur.usable) return IncipientSearchOutcome::trivial;
    if (closes(q, cur)) {
        s = cur.s;
        T = cur.T;
        return IncipientSearchOutcome::found;
    }

    // Walk towards the sign change: g rises with T.
    const double dir = cur.g < 0.0 ? 1.0 : -1.0;
    double h = kFirstStep;
    Point other;
    bool bracketed = false;
    int retreats = 0;
    for (int step = 0; step < kMaxWalkSteps && !bracketed; ++step) {
        if ((dir > 0.0 && cur.T >= T_max) || (dir < 0.0 && cur.T <= T_min)) {
            return IncipientSearchOutcome::outside_range;
        }
        double T_next = cur.T + dir * h;
        if (T_next > T_max) T_next = T_max;
        if (T_next < T_min) T_next = T_min;
        Point next = evaluate(m, R, q, T_next, cur.s);
        if (!next.usable) {
            // Off the non-trivial branch: a shorter step from the last point on it.
            if (++retreats > kMaxRetreats) return IncipientSearchOutcome::trivial;
            h *= 0.5;
            continue;
        }
        if (closes(q, next)) {
            s = next.s;
            T = next.T;
            return IncipientSearchOutcome::found;
        }
        if ((next.g < 0.0) != (cur.g < 0.0)) {
            other = std::move(next);
            bracketed = true;
        } else {
            cur = std::move(next);
            h *= 2.0;
        }
    }
    if (!bracketed) return IncipientSearchOutcome::not_closed;

    // lo below the saturation point (g < 0), hi above it.
    Point lo;
    Point hi;
    if (cur.g < 0.0) {
        lo = std::move(cur);
        hi = std::move(other);
    } else {
        lo = std::move(other);
        hi = std::move(cur);
    }
    double f_lo = lo.g;
    double f_hi = hi.g;
    int side = 0;  // the end the last step replaced: -1 lo, 1 hi
    for (int step = 0; step < kMaxRefineSteps; ++step) {
        if (!(hi.T - lo.T > 1e-13 * hi.T)) break;
        double T_new = (lo.T * f_hi - hi.T * f_lo) / (f_hi - f_lo);
        if (!(T_new > lo.T && T_new < hi.T)) T_new = 0.5 * (lo.T + hi.T);
        const bool from_lo = std::fabs(lo.g) < std::fabs(hi.g);
        Point p = evaluate(m, R, q, T_new, from_lo ? lo.s : hi.s);
        if (!p.usable) p = evaluate(m, R, q, T_new, from_lo ? hi.s : lo.s);
        if (!p.usable) {
            T_new = 0.5 * (lo.T + hi.T);
            p = evaluate(m, R, q, T_new, lo.s);
            if (!p.usable) p = evaluate(m, R, q, T_new, hi.s);
            if (!p.usable) return IncipientSearchOutcome::trivial;
        }
        if (closes(q, p)) {
            s = p.s;
            T = p.T;
            return IncipientSearchOutcome::found;
        }
        // Illinois: an end kept twice in a row has its value halved.
        if (p.g < 0.0) {
            f_lo = p.g;
            lo = std::move(p);
            if (side == -1) f_hi *= 0.5;
            side = -1;
        } else {
            f_hi = p.g;
            hi = std::move(p);
            if (side == 1) f_lo *= 0.5;
            side = 1;
        }
    }
    return IncipientSearchOutcome::not_closed;
}

double raoult_saturation_temperature(const Model& m, IncipientKind kind, const double* z, double P,
                                     double T_min, double T_max) {
    // ln of sum z_i K_i (bubble) or sum z_i / K_i (dew), less 0: rises with T
    // for a bubble point, falls for a dew point.
    const int N = m.N;
    auto g = [&](double T) {
        double S = 0.0;
        for (int i = 0; i < N; ++i) {
            const double K = ideal_k_value(m, m.ids[i], T, P, i);
            S += kind == IncipientKind::bubble ? z[i] * K : z[i] / K;
        }
        const double l = std::log(S);
        return kind == IncipientKind::bubble ? l : -l;
    };
    double lo = T_min;
    double hi = T_max;
    const double g_lo = g(lo);
    const double g_hi = g(hi);
    if (!(g_lo < 0.0)) return lo;
    if (!(g_hi > 0.0)) return hi;
    for (int step = 0; step < 100 && hi - lo > 1e-6; ++step) {
        const double mid = 0.5 * (lo + hi);
        const double gm = g(mid);
        if (!std::isfinite(gm)) break;
        if (gm < 0.0) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return 0.5 * (lo + hi);
}

bool find_incipient_temperature(Model& m, double R, const IncipientSearch& q,
                                const SaturationFeed& f, IncipientState& s, double& T,
                                IncipientSearchOutcome* first) {
    // From the given start first, then from the Raoult estimate and its phase.
    const double T_raoult = raoult_saturation_temperature(m, q.kind, f.z, q.P, q.T_min, q.T_max);
    for (int attempt = 0; attempt < 2; ++attempt) {
        IncipientSearch r = q;
        IncipientState trial = s;
        if (attempt == 1) {
            r.T_start = T_raoult;
            raoult_start(m, r, T_raoult, trial);
        }
        double T_found = 0.0;
        const IncipientSearchOutcome outcome = search_incipient_temperature(m, R, r, trial, T_found);
        if (attempt == 0 && first != nullptr) *first = outcome;
        if (outcome == IncipientSearchOutcome::found &&
            !equilibrium_contradicts(R, f.N, f.ids, f.z, q.P, q.kind, T_found)) {
            s = trial;
            T = T_found;
            return true;
        }
    }
    return false;
}

int incipient_point_properties(Model& m, double R, double P, double T, IncipientKind kind,
                               const IncipientState& s, EquilibriumState& st, int& err) {
    st = EquilibriumState{};
    store_incipient_phases(m.N, kind, s, st);
    evaluate_model_at(m, R, T, PairLookup::reevaluate);
    const PropertySelection all{};
    if (compute_liquid_properties(m, R, P, T, all, PairLookup::reevaluate,
                                  ModelAfterHeatCapacity::restored, st, err) !=
        LiquidProperties::done) {
        return 1;
    }
    compute_vapour_properties(m, R, P, T, all, st);
    // The vapour of a mixture with carbon dioxide is solved again with its
    // fixed fit: a point whose reported volumes then coincide is trivial.
    return roots_coincide(st.vap.Vm, st.liq.Vm) ? 2 : 0;
}

bool traced_saturation_temperature(Model& m, double R, IncipientKind kind, const SaturationFeed& f,
                                   bool k_correction_pairs, double P, double T_start,
                                   double T_min, double T_max, double& T, EquilibriumState& st,
                                   double& Z_V, double& Z_L) {
    SaturationTrace trace;
    const bool dew = kind == IncipientKind::dew;
    EquilibriumState at;
    // ln(P_sat(T) / P), rising with T.
    auto F = [&](double T_, double& g) {
        double P_sat = 0.0;
        int err = 0;
        if (trace_saturation_pressure(m, R, f.z, T_, k_correction_pairs, dew, P_sat, at, trace,
                                      err) != 0 ||
            !(P_sat > 0.0)) {
            return false;
        }
        g = std::log(P_sat / P);
        return std::isfinite(g);
    };
    double T_cur = std::fmin(std::fmax(T_start, T_min), T_max);
    double g_cur = 0.0;
    if (!F(T_cur, g_cur)) return false;
    const double dir = g_cur < 0.0 ? 1.0 : -1.0;
    double h = 0.5;  // K
    double T_other = T_cur;
    double g_other = g_cur;
    bool bracketed = g_cur == 0.0;
    for (int step = 0, retreats = 0; step < 60 && !bracketed; ++step) {
        if ((dir > 0.0 && T_cur >= T_max) || (dir < 0.0 && T_cur <= T_min)) return false;
        const double T_next = std::fmin(std::fmax(T_cur + dir * h, T_min), T_max);
        double g_next = 0.0;
        if (!F(T_next, g_next)) {
            if (++retreats > 12) return false;
            h *= 0.5;
            continue;
        }
        if ((g_next < 0.0) != (g_cur < 0.0) || g_next == 0.0) {
            T_other = T_next;
            g_other = g_next;
            bracketed = true;
        } else {
            T_cur = T_next;
            g_cur = g_next;
            h *= 2.0;
        }
    }
    if (!bracketed) return false;
    double lo = T_cur < T_other ? T_cur : T_other;
    double hi = T_cur < T_other ? T_other : T_cur;
    double f_lo = T_cur < T_other ? g_cur : g_other;
    double f_hi = T_cur < T_other ? g_other : g_cur;
    double T_new = f_lo == 0.0 ? lo : hi;
    double g_new = 0.0;
    int side = 0;
    bool ok = false;
    for (int step = 0; step < 200; ++step) {
        T_new = (lo * f_hi - hi * f_lo) / (f_hi - f_lo);
        if (!(T_new > lo && T_new < hi)) T_new = 0.5 * (lo + hi);
        if (!F(T_new, g_new)) {
            T_new = 0.5 * (lo + hi);
            if (!F(T_new, g_new)) return false;
        }
        if (std::fabs(g_new) < 1e-12 || hi - lo < 1e-12 * hi) {
            ok = true;
            break;
        }
        if (g_new < 0.0) {
            lo = T_new;
            f_lo = g_new;
            if (side == -1) f_hi *= 0.5;
            side = -1;
        } else {
            hi = T_new;
            f_hi = g_new;
            if (side == 1) f_lo *= 0.5;
            side = 1;
        }
    }
    if (!ok || std::fabs(g_new) > 1e-8) return false;
    if (equilibrium_contradicts(R, f.N, f.ids, f.z, P, kind, T_new)) return false;

    // The record at T_new: the phases of the saturation point the trace
    // converged there, with all their properties.
    EquilibriumState rec;
    normalise_composition(f.N, at.liq.comp, rec.liq.comp);
    normalise_composition(f.N, at.vap.comp, rec.vap.comp);
    rec.liq.Vm = at.liq.Vm;
    rec.vap.Vm = at.vap.Vm;
    rec.liq.par = at.liq.par;
    rec.vap.par = at.vap.par;
    rec.L = dew ? 0.0 : 1.0;
    rec.V = dew ? 1.0 : 0.0;
    if (roots_coincide(rec.vap.Vm, rec.liq.Vm)) return false;
    evaluate_model_at(m, R, T_new, PairLookup::reevaluate);
    const PropertySelection all{};
    int err = 0;
    if (compute_liquid_properties(m, R, P, T_new, all, PairLookup::reevaluate,
                                  ModelAfterHeatCapacity::restored, rec, err) !=
        LiquidProperties::done) {
        return false;
    }
    compute_vapour_properties(m, R, P, T_new, all, rec);
    if (roots_coincide(rec.vap.Vm, rec.liq.Vm)) return false;
    st = rec;
    T = T_new;
    Z_V = P * at.vap.Vm / (R * T_new);
    Z_L = P * at.liq.Vm / (R * T_new);
    return true;
}

bool equilibrium_brackets_bubble_point(double R, int N, const int* ids, const double* z, double P,
                                       double T_lo, double T_hi) {
    auto probe = std::make_unique<Model>();
    double K[kMaxComponents];
    bool k_correction_pairs = false;
    double L[2] = {0.0, 0.0};
    const double T[2] = {T_lo, T_hi};
    for (int k = 0; k < 2; ++k) {
        EquilibriumState st;
        int err = 0;
        if (solve_tp_equilibrium(*probe, R, N, ids, z, K, P, T[k], PropertyMode::enthalpies_only,
                                 st, k_correction_pairs, err) == 1) {
            return false;  // no verdict
        }
        L[k] = st.L;
    }
    return L[0] >= 1.0 && L[1] < 1.0;
}

bool equilibrium_contradicts(double R, int N, const int* ids, const double* z, double P,
                             IncipientKind kind, double T_sat) {
    // A model of its own: the caller's keeps the state its answer reports.
    auto probe = std::make_unique<Model>();
    const double T = kind == IncipientKind::bubble ? T_sat - kContradictionStep
                                                   : T_sat + kContradictionStep;
    double K[kMaxComponents];
    EquilibriumState st;
    bool k_correction_pairs = false;
    int err = 0;
    if (solve_tp_equilibrium(*probe, R, N, ids, z, K, P, T, PropertyMode::enthalpies_only, st,
                             k_correction_pairs, err) == 1) {
        return false;  // no verdict
    }
    return st.L > 0.0 && st.L < 1.0;
}

}  // namespace zeot
