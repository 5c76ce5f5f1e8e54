// The equations of a point of given vapour fraction, their Jacobian and the
// Newton solve of one point.
#include "equilibrium/envelope_system.hpp"

#include <cmath>

#include "databank/pairs.hpp"
#include "model/dense_linear_solve.hpp"
#include "model/eos.hpp"
#include "model/utilities.hpp"

namespace zeot {

namespace {

// The model, its exact T-derivatives and the correction factors at T; nothing
// is recomputed while T stays the same.
void evaluate_model(EnvelopeSystem& sys, double T) {
    EnvelopeModelCache& c = sys.cache;
    if (c.T == T) return;
    Model& m = *sys.m;
    set_special_pairs(m, T, PairLookup::reevaluate);
    compute_eos_parameters(m, sys.R, T);
    compute_exact_t_derivatives(m, sys.R, T, TDerivativeOrder::first, c.d);
    if (m.k_correction_count > 0) {
        for (int k = 0; k < m.N; ++k) {
            for (int j = 0; j < m.N; ++j) {
                c.factor[k][j] = 1.0;
                c.factor_dt[k][j] = 0.0;
                if (j == k) continue;
                const int code = m.ids[k] * 100 + m.ids[j];
                const KCorrectionPair* listed = nullptr;
                for (int l = 0; l < m.k_correction_count; ++l) {
                    if (m.k_correction_pairs[l].code == code) listed = &m.k_correction_pairs[l];
                }
                if (listed == nullptr) continue;
                const double th = std::tanh(listed->p4 * (T - listed->p3));
                c.factor[k][j] = listed->p1 + listed->p2 * th;
                c.factor_dt[k][j] = listed->p2 * listed->p4 * (1.0 - th * th);
            }
        }
    }
    c.T = T;
}

bool finite(double v) { return std::isfinite(v); }

// Cubic Hermite value at S of a variable known as f0, f0' at S0 and f1, f1' at
// S1 (linear in S from S0 when the two abscissae coincide).
double hermite(double S, double S0, double f0, double d0, double S1, double f1, double d1) {
    const double h = S1 - S0;
    if (std::fabs(h) < 1e-14) return f0 + d0 * (S - S0);
    const double u = (S - S0) / h;
    const double u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * f0 + (u3 - 2 * u2 + u) * h * d0 + (-2 * u3 + 3 * u2) * f1 +
           (u3 - u2) * h * d1;
}

}  // namespace

bool evaluate_envelope_equations(EnvelopeSystem& sys, const double* X, int s, double S,
                                 EnvelopeSide side, EnvelopeEvaluation& e) {
    const Model& m = *sys.m;
    const int N = m.N;
    const double beta = sys.beta;
    const double T = std::exp(X[N]);
    const double P = std::exp(X[N + 1]);
    if (!finite(T) || !finite(P) || T <= 0.0 || P <= 0.0) return false;
    evaluate_model(sys, T);
    const EnvelopeModelCache& c = sys.cache;
    e.n = N + 2;

    double xu[kMaxComponents], yu[kMaxComponents];
    double dx[kMaxComponents], dy[kMaxComponents];  // d x_j/d ln K_j, d y_j/d ln K_j
    double bx[kMaxComponents], by[kMaxComponents];  // d x_j/d beta, d y_j/d beta
    double Sx = 0.0, Sy = 0.0;
    for (int i = 0; i < N; ++i) {
        const double K = std::exp(X[i]);
        const double t = 1.0 - beta + beta * K;
        xu[i] = sys.z[i] / t;
        yu[i] = K * xu[i];
        dx[i] = -beta * K * xu[i] / t;
        dy[i] = yu[i] * (1.0 - beta) / t;
        bx[i] = -xu[i] * (K - 1.0) / t;
        by[i] = K * bx[i];
        Sx += xu[i];
        Sy += yu[i];
    }
    if (!finite(Sx) || !finite(Sy) || Sx <= 0.0 || Sy <= 0.0) return false;
    for (int i = 0; i < N; ++i) {
        e.x[i] = xu[i] / Sx;
        e.y[i] = yu[i] / Sy;
    }

    const RootKind kind_x = side == EnvelopeSide::start ? RootKind::liquid : RootKind::vapour;
    const RootKind kind_y = side == EnvelopeSide::start ? RootKind::vapour : RootKind::liquid;
    PhaseParameters ph;
    // The roots of the saturation solvers: the liquid's from the liquid start,
    // the vapour's from the vapour start; a point where one is missing is no
    // point of the curve.
    double Z = 0.0;
    if (!accurate_volume_root(m, sys.R, T, P, e.x, kind_x, ph, Z, e.Vx)) return false;
    if (!accurate_volume_root(m, sys.R, T, P, e.y, kind_y, ph, Z, e.Vy)) return false;
    LnPhiDerivatives lx, ly;
    ln_phi_derivatives(m, c.d, sys.R, T, P, e.x, e.Vx, HelmholtzOrder::temperature_and_composition,
                       lx);
    ln_phi_derivatives(m, c.d, sys.R, T, P, e.y, e.Vy, HelmholtzOrder::temperature_and_composition,
                       ly);

    // The correction exponent is that of the phase on the liquid root: x on
    // the start side, y past the critical point (the saturation solvers' liquid).
    const bool corrected = m.k_correction_count > 0;
    const bool liquid_is_x = side == EnvelopeSide::start;
    const double* xl = liquid_is_x ? e.x : e.y;
    const double* dl = liquid_is_x ? dx : dy;
    const double Sl = liquid_is_x ? Sx : Sy;
    const double* bl = liquid_is_x ? bx : by;
    for (int i = 0; i < N; ++i) {
        const double delta = lx.ln_phi[i] - ly.ln_phi[i];
        double g = 1.0;
        double dg_dT = 0.0;
        const bool applies = corrected && xl[i] < 1.0;
        if (applies) {
            g = pair_weighted_sum(m, i, T, xl);
            for (int j = 0; j < N; ++j) dg_dT += c.factor_dt[i][j] * xl[j];
        }
        e.F[i] = X[i] - g * delta;
        double* row = e.J[i];
        double db = 0.0;
        for (int j = 0; j < N; ++j) {
            const double ax = lx.d_dn[i][j] / Sx, ay = ly.d_dn[i][j] / Sy;
            double v = -g * (ax * dx[j] - ay * dy[j]);
            db -= g * (ax * bx[j] - ay * by[j]);
            // d g_i/d l_j (unnormalised liquid l) = (f_ij - g_i)/sum(l).
            if (applies) {
                const double dg = delta * (c.factor[i][j] - g) / Sl;
                v -= dg * dl[j];
                db -= dg * bl[j];
            }
            row[j] = v;
        }
        e.dF_dbeta[i] = db;
        row[i] += 1.0;
        row[N] = -T * (g * (lx.d_dT[i] - ly.d_dT[i]) + delta * dg_dT);
        row[N + 1] = -P * g * (lx.d_dP[i] - ly.d_dP[i]);
    }
    double balance = 0.0;
    double balance_db = 0.0;
    for (int j = 0; j < N; ++j) {
        balance += yu[j] - xu[j];
        balance_db += by[j] - bx[j];
        e.J[N][j] = dy[j] - dx[j];
    }
    e.dF_dbeta[N] = balance_db;
    e.F[N] = balance;
    e.J[N][N] = 0.0;
    e.J[N][N + 1] = 0.0;
    for (int j = 0; j < N + 2; ++j) e.J[N + 1][j] = 0.0;
    e.J[N + 1][s] = 1.0;
    e.F[N + 1] = X[s] - S;
    for (int i = 0; i < N + 2; ++i) {
        if (!finite(e.F[i])) return false;
    }
    return true;
}

double split_determinant(const EnvelopeEvaluation& e) {
    const int n = e.n - 1;  // N + 1
    double A[kEnvelopeUnknowns][kEnvelopeUnknowns];
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n - 1; ++j) A[i][j] = e.J[i][j];
        A[i][n - 1] = e.dF_dbeta[i];
    }
    double det = 1.0;
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int r = k + 1; r < n; ++r) {
            if (std::fabs(A[r][k]) > std::fabs(A[p][k])) p = r;
        }
        if (A[p][k] == 0.0) return 0.0;
        if (p != k) {
            for (int j = k; j < n; ++j) {
                const double tmp = A[k][j];
                A[k][j] = A[p][j];
                A[p][j] = tmp;
            }
            det = -det;
        }
        det *= A[k][k];
        const double inv = 1.0 / A[k][k];
        for (int r = k + 1; r < n; ++r) {
            const double f = A[r][k] * inv;
            for (int j = k + 1; j < n; ++j) A[r][j] -= f * A[k][j];
        }
    }
    return det;
}

int solve_envelope_point(EnvelopeSystem& sys, double* X, int s, double S, EnvelopeSide side,
                         EnvelopeEvaluation& e) {
    const int N = sys.m->N;
    const int n = N + 2;
    constexpr int kMaxIterations = 20;
    constexpr double kTolerance = 1e-11;
    X[s] = S;
    double previous = HUGE_VAL;
    for (int it = 0; it < kMaxIterations; ++it) {
        if (!evaluate_envelope_equations(sys, X, s, S, side, e)) return -1;
        double res = 0.0;
        for (int i = 0; i < n; ++i) res = std::fmax(res, std::fabs(e.F[i]));
        if (res <= kTolerance) return it;
        // A residual that grows after the first steps is a diverging start.
        if (it >= 3 && res > previous) return -1;
        previous = res;
        double A[kEnvelopeUnknowns][kEnvelopeUnknowns];
        double b[kEnvelopeUnknowns];
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) A[i][j] = e.J[i][j];
            b[i] = -e.F[i];
        }
        if (!solve_dense_linear(n, A, b) || !all_finite(n, b)) return -1;
        // Limit the steps of ln T and ln P: a step beyond them leaves the
        // region the predictor aimed at.
        double scale = 1.0;
        if (std::fabs(b[N]) > 0.1) scale = std::fmin(scale, 0.1 / std::fabs(b[N]));
        if (std::fabs(b[N + 1]) > 0.3) scale = std::fmin(scale, 0.3 / std::fabs(b[N + 1]));
        for (int i = 0; i < n; ++i) X[i] += scale * b[i];
    }
    return -1;
}

bool envelope_tangent(const EnvelopeEvaluation& e, double* t) {
    const int n = e.n;
    double A[kEnvelopeUnknowns][kEnvelopeUnknowns];
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) A[i][j] = e.J[i][j];
        t[i] = 0.0;
    }
    t[n - 1] = 1.0;
    return solve_dense_linear(n, A, t) && all_finite(n, t);
}

void predict_on_curve(const TracedPoint& a, const TracedPoint* b, int s, double S, int n,
                      double* X) {
    // Slopes with respect to X_s from the stored tangents.
    for (int k = 0; k < n; ++k) {
        const double da = a.t[k] / a.t[s];
        if (b == nullptr || b->t[s] * a.t[s] <= 0.0) {
            X[k] = a.X[k] + da * (S - a.X[s]);
        } else {
            const double db = b->t[k] / b->t[s];
            X[k] = hermite(S, a.X[s], a.X[k], da, b->X[s], b->X[k], db);
        }
    }
}

}  // namespace zeot
