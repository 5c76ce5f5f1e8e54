// Critical point, cricondenbar and cricondentherm of a traced curve.
#include "equilibrium/envelope_special_points.hpp"

#include <cmath>

namespace zeot {

namespace {

int largest_of(int n, const double* t, int skip) {
    int s = -1;
    for (int k = 0; k < n; ++k) {
        if (k == skip) continue;
        if (s < 0 || std::fabs(t[k]) > std::fabs(t[s])) s = k;
    }
    return s;
}

// A point of the curve solved at X_s = S, predicted from a and b, with its
// tangent; false where Newton's method fails.
bool solve_between(EnvelopeSystem& sys, const TracedPoint& a, const TracedPoint& b, int s,
                   double S, EnvelopeSide side, TracedPoint& out) {
    const int n = sys.m->N + 2;
    predict_on_curve(a, &b, s, S, n, out.X);
    EnvelopeEvaluation e;
    if (solve_envelope_point(sys, out.X, s, S, side, e) < 0) return false;
    out.side = side;
    if (!envelope_tangent(e, out.t)) return false;
    if (out.t[s] * a.t[s] < 0.0) {
        for (int i = 0; i < n; ++i) out.t[i] = -out.t[i];
    }
    return true;
}

// The critical point between a and b (on either side of it): ln T and ln P
// of the cubic in the ln K with the largest tangent at the zero of that ln K,
// through two points solved close to the zero on either side (through a and b
// where those fail).
void locate_critical(EnvelopeSystem& sys, const TracedPoint& a, const TracedPoint& b, double& T,
                     double& P) {
    const int N = sys.m->N;
    const int k = largest_of(N, a.t, -1);
    double X[kEnvelopeUnknowns];
    const double d = std::fmin(1e-3, 0.5 * std::fmin(std::fabs(a.X[k]), std::fabs(b.X[k])));
    TracedPoint c, e;
    if (d > 0.0 && solve_between(sys, a, b, k, a.X[k] > 0.0 ? d : -d, a.side, c) &&
        solve_between(sys, a, b, k, b.X[k] > 0.0 ? d : -d, b.side, e)) {
        predict_on_curve(e, &c, k, 0.0, N + 2, X);
    } else {
        predict_on_curve(b, &a, k, 0.0, N + 2, X);
    }
    T = std::exp(X[N]);
    P = std::exp(X[N + 1]);
}

// The slope dX_v/dX_s at a converged point.
double slope_ratio(const double* t, int v, int s) { return t[v] / t[s]; }

// The side of the critical point of a trial point at X_s = S between a and b.
EnvelopeSide side_at(const TracedPoint& a, const TracedPoint& b, int s, double S) {
    if (a.side == b.side) return a.side;
    return S * a.X[s] > 0.0 ? a.side : b.side;
}

// The extremum of X_v between a and b, where dX_v/dX_s changes sign, solved
// on the curve; false where a trial point fails.
bool solve_extremum(EnvelopeSystem& sys, const TracedPoint& a, const TracedPoint& b, int v,
                    TracedPoint& out, EnvelopeEvaluation& e) {
    const int N = sys.m->N;
    const int n = N + 2;
    // A specified variable monotonic between a and b: across the critical
    // point the ln K that passes through zero.
    const int s = a.side == b.side ? largest_of(n, a.t, v) : largest_of(N, a.t, v);
    if (s < 0 || s == v || a.t[s] * b.t[s] <= 0.0) return false;
    double S_lo = a.X[s], r_lo = slope_ratio(a.t, v, s);
    double S_hi = b.X[s], r_hi = slope_ratio(b.t, v, s);
    if (r_lo * r_hi > 0.0) return false;
    int kept = 0;
    bool any = false;  // Illinois: which end was kept in the last step
    for (int it = 0; it < 40; ++it) {
        const double S = S_hi - r_hi * (S_hi - S_lo) / (r_hi - r_lo);
        double X[kEnvelopeUnknowns];
        predict_on_curve(a, &b, s, S, n, X);
        const EnvelopeSide side = side_at(a, b, s, S);
        if (solve_envelope_point(sys, X, s, S, side, e) < 0) return false;
        double t[kEnvelopeUnknowns];
        if (!envelope_tangent(e, t)) return false;
        const double r = slope_ratio(t, v, s);
        const double orient = t[s] * a.t[s] < 0.0 ? -1.0 : 1.0;
        for (int i = 0; i < n; ++i) {
            out.X[i] = X[i];
            out.t[i] = orient * t[i];
        }
        out.side = side;
        any = true;
        if (r == 0.0) break;
        if (r * r_hi < 0.0) {
            S_lo = S_hi;
            r_lo = r_hi;
            kept = 0;
        } else if (kept == 1) {
            r_lo *= 0.5;
        } else {
            kept = 1;
        }
        S_hi = S;
        r_hi = r;
        // The extremum's T and P to well inside 1e-6: X_s to 1e-8.
        if (std::fabs(S_hi - S_lo) < 1e-8) break;
    }
    return any;
}

// The extremum of X_v on the cubic through a and b (in the variable of a's
// largest tangent component), sampled: the estimate where solving fails.
void estimate_extremum(const TracedPoint& a, const TracedPoint& b, int N, int v, double& T,
                       double& P) {
    const int n = N + 2;
    const int s = a.side == b.side ? largest_of(n, a.t, v) : largest_of(N, a.t, v);
    double best = -HUGE_VAL;
    for (int k = 0; k <= 200; ++k) {
        const double S = a.X[s] + (b.X[s] - a.X[s]) * k / 200.0;
        double X[kEnvelopeUnknowns];
        predict_on_curve(a, &b, s, S, n, X);
        if (X[v] > best) {
            best = X[v];
            T = std::exp(X[N]);
            P = std::exp(X[N + 1]);
        }
    }
}

// Whether the stretch from points[i] to points[i + 1] is no part of a curve
// of constant vapour fraction: the gap, or the region's limit.
bool off_curve(const Envelope& env, std::size_t i) {
    const int k = static_cast<int>(i);
    return k == env.gap || (env.limit_begin >= 0 && k >= env.limit_begin && k < env.limit_end);
}

// The largest X_v of the curve: the interior maximum with the largest value.
void locate_maximum(EnvelopeSystem& sys, const std::vector<TracedPoint>& traced,
                    const Envelope& env, int v, EnvelopeTraceSpecialPoint& out) {
    const int N = sys.m->N;
    for (std::size_t i = 0; i + 1 < traced.size(); ++i) {
        if (off_curve(env, i)) continue;
        const TracedPoint& a = traced[i];
        const TracedPoint& b = traced[i + 1];
        if (!(a.t[v] > 0.0 && b.t[v] <= 1e-9 * std::fabs(b.t[largest_of(N + 2, b.t, -1)]))) continue;
        double T = 0.0, P = 0.0;
        TracedPoint c;
        EnvelopeEvaluation e;
        if (solve_extremum(sys, a, b, v, c, e)) {
            T = std::exp(c.X[N]);
            P = std::exp(c.X[N + 1]);
        } else {
            estimate_extremum(a, b, N, v, T, P);
        }
        const double value = v == N ? T : P;
        const double current = v == N ? out.T : out.P;
        if (!out.found || value > current) {
            out.found = true;
            out.T = T;
            out.P = P;
            out.index = static_cast<int>(i);
        }
    }
}

}  // namespace

bool solve_curve_extremum(EnvelopeSystem& sys, const TracedPoint& a, const TracedPoint& b, int v,
                          TracedPoint& out, EnvelopeEvaluation& e) {
    return solve_extremum(sys, a, b, v, out, e);
}

void locate_special_points(EnvelopeSystem& sys, const std::vector<TracedPoint>& traced,
                           Envelope& env) {
    const int N = sys.m->N;
    env.critical = EnvelopeTraceSpecialPoint{};
    env.cricondenbar = EnvelopeTraceSpecialPoint{};
    env.cricondentherm = EnvelopeTraceSpecialPoint{};
    if (traced.empty()) return;
    if (N == 1) {
        // A pure component's curve ends at its critical point.
        if (env.status == EnvelopeStatus::complete) {
            env.critical.found = true;
            env.critical.T = env.points.back().T;
            env.critical.P = env.points.back().P;
            env.critical.index = static_cast<int>(env.points.size()) - 1;
        }
    } else {
        for (std::size_t i = 0; i + 1 < traced.size(); ++i) {
            if (traced[i].side == traced[i + 1].side || off_curve(env, i)) continue;
            env.critical.found = true;
            locate_critical(sys, traced[i], traced[i + 1], env.critical.T, env.critical.P);
            env.critical.index = static_cast<int>(i);
            break;
        }
    }
    locate_maximum(sys, traced, env, N + 1, env.cricondenbar);
    locate_maximum(sys, traced, env, N, env.cricondentherm);
}

}  // namespace zeot
