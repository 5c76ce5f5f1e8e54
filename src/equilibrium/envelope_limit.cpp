// The fold of the split equations: its point where a curve of constant vapour
// fraction meets it, its continuation, and its largest T and P.
#include "equilibrium/envelope_limit.hpp"

#include "model/dense_linear_solve.hpp"
#include <cmath>

namespace zeot {

namespace {

constexpr double kTolerance = 1e-11;
constexpr int kMaxIterations = 40;
// Forward-difference step of A w in the state variables.
constexpr double kDifferenceStep = 1e-7;
constexpr double kFirstStep = 0.02;
constexpr double kMinStep = 1e-5;

struct LimitEvaluation {
    EnvelopeEvaluation e;
    double F[kLimitUnknowns] = {};
    double J[kLimitUnknowns][kLimitUnknowns] = {};
};

int beta_index(int N) { return N + 2; }
int size_of(int N) { return 2 * N + 4; }

// The split's equations at the state part of Y (beta into sys.beta).
bool evaluate_state(EnvelopeSystem& sys, const double* Y, EnvelopeEvaluation& e) {
    const int N = sys.m->N;
    sys.beta = Y[beta_index(N)];
    double X[kEnvelopeUnknowns];
    for (int i = 0; i < N + 2; ++i) X[i] = Y[i];
    return evaluate_envelope_equations(sys, X, N, X[N], EnvelopeSide::start, e);
}

// A w: the split's Jacobian in (ln K, beta) times w.
void split_times(const EnvelopeEvaluation& e, int N, const double* w, double* out) {
    for (int i = 0; i <= N; ++i) {
        double v = e.dF_dbeta[i] * w[N];
        for (int j = 0; j < N; ++j) v += e.J[i][j] * w[j];
        out[i] = v;
    }
}

// With `differences` false the block d(A w)/d(state) of L.J is kept from
// the last evaluation that formed it (a chord step: only the convergence
// rate depends on it, the residuals are exact).
bool evaluate_limit(EnvelopeSystem& sys, const double* c, const double* Y, int s, double S,
                    bool differences, LimitEvaluation& L) {
    const int N = sys.m->N;
    const int n = size_of(N);
    const int nb = beta_index(N);
    const double* w = Y + nb + 1;
    for (int i = 0; i < n; ++i) {
        if (!differences && i > N && i <= 2 * N + 1) {
            for (int j = nb + 1; j < n; ++j) L.J[i][j] = 0.0;
            continue;
        }
        for (int j = 0; j < n; ++j) L.J[i][j] = 0.0;
    }
    if (!evaluate_state(sys, Y, L.e)) return false;
    const EnvelopeEvaluation& e = L.e;
    for (int i = 0; i <= N; ++i) {
        L.F[i] = e.F[i];
        for (int j = 0; j < N + 2; ++j) L.J[i][j] = e.J[i][j];
        L.J[i][nb] = e.dF_dbeta[i];
    }
    double G[kMaxComponents + 1];
    split_times(e, N, w, G);
    for (int i = 0; i <= N; ++i) {
        L.F[N + 1 + i] = G[i];
        for (int j = 0; j < N; ++j) L.J[N + 1 + i][nb + 1 + j] = e.J[i][j];
        L.J[N + 1 + i][nb + 1 + N] = e.dF_dbeta[i];
    }
    double cw = -1.0;
    for (int j = 0; j <= N; ++j) {
        cw += c[j] * w[j];
        L.J[2 * N + 2][nb + 1 + j] = c[j];
    }
    L.F[2 * N + 2] = cw;
    L.F[2 * N + 3] = Y[s] - S;
    L.J[2 * N + 3][s] = 1.0;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(L.F[i])) return false;
    }
    if (!differences) return true;
    // d(A w)/d(state) by forward differences.
    double Y2[kLimitUnknowns];
    for (int i = 0; i < n; ++i) Y2[i] = Y[i];
    EnvelopeEvaluation e2;
    for (int k = 0; k <= nb; ++k) {
        const double h = kDifferenceStep * std::fmax(1.0, std::fabs(Y[k]));
        Y2[k] = Y[k] + h;
        const bool ok = evaluate_state(sys, Y2, e2);
        Y2[k] = Y[k];
        if (!ok) {
            sys.beta = Y[nb];
            return false;
        }
        double G2[kMaxComponents + 1];
        split_times(e2, N, w, G2);
        for (int i = 0; i <= N; ++i) L.J[N + 1 + i][k] = (G2[i] - G[i]) / h;
    }
    sys.beta = Y[nb];
    return true;
}

// Newton's method from Y (overwritten); the iterations taken or -1. The
// differenced block of the Jacobian is formed at the first iteration and
// again where the residual falls slowly.
int solve_limit_point(EnvelopeSystem& sys, const double* c, double* Y, int s, double S,
                      LimitEvaluation& L) {
    const int N = sys.m->N;
    const int n = size_of(N);
    Y[s] = S;
    double previous = HUGE_VAL;
    bool differences = true;
    for (int it = 0; it < kMaxIterations; ++it) {
        if (!evaluate_limit(sys, c, Y, s, S, differences, L)) return -1;
        double res = 0.0;
        for (int i = 0; i < n; ++i) res = std::fmax(res, std::fabs(L.F[i]));
        if (res <= kTolerance) return it;
        if (it >= 6 && res > previous) return -1;
        differences = res > 0.1 * previous;
        previous = res;
        double A[kLimitUnknowns][kLimitUnknowns];
        double b[kLimitUnknowns];
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) A[i][j] = L.J[i][j];
            b[i] = -L.F[i];
        }
        if (!solve_dense_linear(n, A, b) || !all_finite(n, b)) return -1;
        double scale = 1.0;
        if (std::fabs(b[N]) > 0.1) scale = std::fmin(scale, 0.1 / std::fabs(b[N]));
        if (std::fabs(b[N + 1]) > 0.3) scale = std::fmin(scale, 0.3 / std::fabs(b[N + 1]));
        if (std::fabs(b[N + 2]) > 0.2) scale = std::fmin(scale, 0.2 / std::fabs(b[N + 2]));
        for (int i = 0; i < n; ++i) Y[i] += scale * b[i];
    }
    return -1;
}

// The tangent dY/dS at a solution (L.J with its specification row).
bool limit_tangent(const LimitEvaluation& L, int N, double* t) {
    const int n = size_of(N);
    double A[kLimitUnknowns][kLimitUnknowns];
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) A[i][j] = L.J[i][j];
        t[i] = 0.0;
    }
    t[n - 1] = 1.0;
    return solve_dense_linear(n, A, t) && all_finite(n, t);
}

// The record of a point of the fold.
EnvelopeTracePoint limit_record(int N, const double* Y, const EnvelopeEvaluation& e,
                                EnvelopeTracePointKind kind) {
    EnvelopeTracePoint p;
    p.T = std::exp(Y[N]);
    p.P = std::exp(Y[N + 1]);
    p.beta = Y[beta_index(N)];
    for (int i = 0; i < N; ++i) {
        p.lnK[i] = Y[i];
        p.x[i] = e.x[i];
        p.y[i] = e.y[i];
    }
    p.Vl = e.Vx;
    p.Vv = e.Vy;
    p.start_side = true;
    p.kind = kind;
    return p;
}

// The state variable (ln K, ln T, ln P or beta) with the largest tangent component.
int largest_state_component(int N, const double* t) {
    int s = 0;
    for (int k = 1; k <= beta_index(N); ++k) {
        if (std::fabs(t[k]) > std::fabs(t[s])) s = k;
    }
    return s;
}

// The predictor at Y_s = S: the cubic through a and the point b before it
// (their values and slopes in Y_s), linear from a where there is no b or Y_s
// turns between them.
void predict_on_limit(const LimitPoint& a, const LimitPoint* b, int s, double S, int n,
                      double* Y) {
    const bool cubic = b != nullptr && b->t[s] * a.t[s] > 0.0 && b->Y[s] != a.Y[s];
    for (int k = 0; k < n; ++k) {
        const double da = a.t[k] / a.t[s];
        if (!cubic) {
            Y[k] = a.Y[k] + da * (S - a.Y[s]);
            continue;
        }
        const double db = b->t[k] / b->t[s];
        const double h = b->Y[s] - a.Y[s];
        const double u = (S - a.Y[s]) / h;
        const double u2 = u * u, u3 = u2 * u;
        Y[k] = (2 * u3 - 3 * u2 + 1) * a.Y[k] + (u3 - 2 * u2 + u) * h * da +
               (-2 * u3 + 3 * u2) * b->Y[k] + (u3 - u2) * h * db;
    }
}

// Turns the n components of t to point from `from` to `to` in the first m.
void orient(int m, int n, double* t, const double* from, const double* to) {
    double dot = 0.0;
    for (int i = 0; i < m; ++i) dot += t[i] * (to[i] - from[i]);
    if (dot < 0.0) {
        for (int i = 0; i < n; ++i) t[i] = -t[i];
    }
}

}  // namespace

bool solve_curve_meets_limit(EnvelopeSystem& sys, const TracedPoint& a, const TracedPoint& b,
                             double det_a, double det_b, double beta_end, LimitCurve& curve,
                             TracedPoint& at) {
    const int N = sys.m->N;
    const int n = size_of(N);
    const int nb = beta_index(N);
    const double beta = sys.beta;
    double Y[kLimitUnknowns] = {};
    const double u = det_a / (det_a - det_b);
    for (int i = 0; i < N + 2; ++i) Y[i] = a.X[i] + u * (b.X[i] - a.X[i]);
    Y[nb] = beta;
    // The null vector of A by inverse iteration from the interpolated state.
    EnvelopeEvaluation e;
    if (!evaluate_state(sys, Y, e)) return false;
    double w[kMaxComponents + 1];
    for (int j = 0; j <= N; ++j) w[j] = 1.0;
    for (int pass = 0; pass < 3; ++pass) {
        double A[kEnvelopeUnknowns][kEnvelopeUnknowns];
        for (int i = 0; i <= N; ++i) {
            for (int j = 0; j < N; ++j) A[i][j] = e.J[i][j];
            A[i][N] = e.dF_dbeta[i];
        }
        if (!solve_dense_linear(N + 1, A, w) || !all_finite(N + 1, w)) return false;
        double norm = 0.0;
        for (int j = 0; j <= N; ++j) norm += w[j] * w[j];
        norm = std::sqrt(norm);
        for (int j = 0; j <= N; ++j) w[j] /= norm;
    }
    for (int j = 0; j <= N; ++j) {
        curve.c[j] = w[j];
        Y[nb + 1 + j] = w[j];
    }
    LimitEvaluation L;
    const bool solved = solve_limit_point(sys, curve.c, Y, nb, beta, L) >= 0;
    sys.beta = beta;
    if (!solved) return false;
    // The point on the curve of beta lies near the stretch from a to b (the
    // curve may turn between them, where the branch passes its top): within
    // four times the stretch and 0.01 of one of them in ln T and ln P.
    double stretch = 0.0, off = 0.0;
    for (int i = N; i < N + 2; ++i) {
        stretch = std::fmax(stretch, std::fabs(b.X[i] - a.X[i]));
        off = std::fmax(off, std::fmin(std::fabs(Y[i] - a.X[i]), std::fabs(Y[i] - b.X[i])));
    }
    if (off > 4.0 * stretch + 0.01) return false;
    LimitPoint p;
    for (int i = 0; i < n; ++i) p.Y[i] = Y[i];
    if (!limit_tangent(L, N, p.t)) return false;
    if (p.t[nb] * (beta_end - beta) < 0.0) {
        for (int i = 0; i < n; ++i) p.t[i] = -p.t[i];
    }
    // The same point as one of the curve of beta, with that curve's tangent.
    for (int i = 0; i < N + 2; ++i) at.X[i] = Y[i];
    at.side = EnvelopeSide::start;
    if (!envelope_tangent(L.e, at.t)) return false;
    orient(N + 2, N + 2, at.t, a.X, b.X);
    curve.points.assign(1, p);
    curve.records.assign(1, limit_record(N, Y, L.e, EnvelopeTracePointKind::saturation));
    return true;
}

bool trace_region_limit(EnvelopeSystem& sys, double beta_end, double max_step, int max_points,
                        LimitCurve& curve) {
    if (curve.points.empty()) return false;
    const int N = sys.m->N;
    const int n = size_of(N);
    const int nb = beta_index(N);
    const double beta_curve = sys.beta;
    double h = kFirstStep;
    bool done = false;
    LimitEvaluation L;
    while (!done) {
        if (static_cast<int>(curve.points.size()) >= max_points) break;
        const LimitPoint& a = curve.points.back();
        const LimitPoint* b =
            curve.points.size() >= 2 ? &curve.points[curve.points.size() - 2] : nullptr;
        int s = largest_state_component(N, a.t);
        double S = a.Y[s] + (a.t[s] > 0.0 ? h : -h);
        double Y[kLimitUnknowns] = {};
        predict_on_limit(a, b, s, S, n, Y);
        bool last = false;
        if ((Y[nb] - beta_end) * (a.Y[nb] - beta_end) <= 0.0) {
            s = nb;
            S = beta_end;
            predict_on_limit(a, b, s, S, n, Y);
            last = true;
        }
        double Yp[kLimitUnknowns];
        for (int i = 0; i < n; ++i) Yp[i] = Y[i];
        const int it = solve_limit_point(sys, curve.c, Y, s, S, L);
        bool ok = it >= 0;
        if (ok) {
            // A corrector that moves as far as the predictor's step has left
            // the fold; so has a split outside 0 <= beta <= 1.
            double moved = 0.0, stepped = 0.0;
            for (int i = 0; i <= nb; ++i) {
                moved = std::fmax(moved, std::fabs(Y[i] - Yp[i]));
                stepped = std::fmax(stepped, std::fabs(Yp[i] - a.Y[i]));
            }
            if (moved > 0.5 * stepped + 1e-8) ok = false;
            if (Y[nb] < -1e-12 || Y[nb] > 1.0 + 1e-12) ok = false;
        }
        LimitPoint next;
        if (ok) {
            for (int i = 0; i < n; ++i) next.Y[i] = Y[i];
            ok = limit_tangent(L, N, next.t);
        }
        if (!ok) {
            h *= 0.5;
            if (h < kMinStep) break;
            continue;
        }
        // Along the direction of travel in the state variables (w turns
        // with the state and would outweigh them).
        orient(nb + 1, n, next.t, a.Y, next.Y);
        curve.points.push_back(next);
        const EnvelopeTracePointKind kind =
            last ? EnvelopeTracePointKind::saturation : EnvelopeTracePointKind::region_limit;
        curve.records.push_back(limit_record(N, next.Y, L.e, kind));
        if (last) done = true;
        if (it <= 4) {
            h = std::fmin(h * 1.6, max_step);
        } else if (it >= 10) {
            h *= 0.6;
        }
    }
    sys.beta = beta_curve;
    return done;
}

void locate_limit_maxima(EnvelopeSystem& sys, LimitCurve& curve, int first_index, Envelope& env) {
    const int N = sys.m->N;
    const int n = size_of(N);
    const int nb = beta_index(N);
    const double beta_curve = sys.beta;
    LimitEvaluation L;
    for (int v : {N, N + 1}) {
        EnvelopeTraceSpecialPoint& out = v == N ? env.cricondentherm : env.cricondenbar;
        for (std::size_t i = 0; i + 1 < curve.points.size(); ++i) {
            const LimitPoint& a = curve.points[i];
            const LimitPoint& b = curve.points[i + 1];
            if (!(a.t[v] > 0.0 && b.t[v] <= 0.0)) continue;
            // Regula falsi (Illinois) in beta on dY_v/d beta, each trial
            // point converged on the fold.
            if (a.t[nb] * b.t[nb] <= 0.0) continue;
            double S_lo = a.Y[nb], r_lo = a.t[v] / a.t[nb];
            double S_hi = b.Y[nb], r_hi = b.t[v] / b.t[nb];
            double best[kLimitUnknowns];
            for (int k = 0; k < n; ++k) best[k] = a.t[v] > -b.t[v] ? b.Y[k] : a.Y[k];
            int kept = 0;
            for (int it = 0; it < 40 && r_hi != r_lo; ++it) {
                const double S = S_hi - r_hi * (S_hi - S_lo) / (r_hi - r_lo);
                const double u = (S - a.Y[nb]) / (b.Y[nb] - a.Y[nb]);
                double Y[kLimitUnknowns];
                for (int k = 0; k < n; ++k) Y[k] = a.Y[k] + u * (b.Y[k] - a.Y[k]);
                double t[kLimitUnknowns];
                if (solve_limit_point(sys, curve.c, Y, nb, S, L) < 0 || !limit_tangent(L, N, t)) {
                    break;
                }
                for (int k = 0; k < n; ++k) best[k] = Y[k];
                const double r = t[v] / t[nb];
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
                if (std::fabs(S_hi - S_lo) < 1e-9) break;
            }
            const double T = std::exp(best[N]), P = std::exp(best[N + 1]);
            const double value = v == N ? T : P;
            const double current = v == N ? out.T : out.P;
            if (!out.found || value > current) {
                out.found = true;
                out.T = T;
                out.P = P;
                out.index = first_index + static_cast<int>(i);
            }
        }
    }
    sys.beta = beta_curve;
}

}  // namespace zeot
