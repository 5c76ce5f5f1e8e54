/*
 * Triangularises dense least-squares systems with Householder reflections and uses them to take
 * damped steps on a nonlinear sum of squares. levenberg_marquardt evaluates the caller's
 * residuals, differences them into a Jacobian, and passes solve_least_squares a stacked system for
 * each trial step, raising the damping until the cost falls. No state outlives a call. The
 * caller's p changes only when a step is accepted, so on return it holds the lowest-cost point
 * accepted.
 */
#include "least_squares.hpp"

#include <algorithm>
#include <cmath>

namespace zeot::fit {

bool solve_least_squares(std::vector<double> A, std::vector<double> b, int m, int n,
                         std::vector<double>& x) {
    // Householder triangularisation of A, applied to b as it goes.
    for (int k = 0; k < n; ++k) {
        double norm = 0.0;
        for (int i = k; i < m; ++i) norm += A[i * n + k] * A[i * n + k];
        norm = std::sqrt(norm);
        if (norm == 0.0) return false;
        // The sign opposite to the pivot makes v[0] a sum of magnitudes, free of cancellation. For
        // a column (3, 4): alpha = -5, v = (8, 4), vv = 80, s = 1, and the column becomes (-5, 0).
        const double alpha = A[k * n + k] > 0.0 ? -norm : norm;
        std::vector<double> v(m - k);
        for (int i = k; i < m; ++i) v[i - k] = A[i * n + k];
        v[0] -= alpha;
        double vv = 0.0;
        for (double e : v) vv += e * e;
        if (vv == 0.0) continue;
        for (int j = k; j < n; ++j) {
            double s = 0.0;
            for (int i = k; i < m; ++i) s += v[i - k] * A[i * n + j];
            s *= 2.0 / vv;
            for (int i = k; i < m; ++i) A[i * n + j] -= s * v[i - k];
        }
        double s = 0.0;
        for (int i = k; i < m; ++i) s += v[i - k] * b[i];
        s *= 2.0 / vv;
        for (int i = k; i < m; ++i) b[i] -= s * v[i - k];
    }
    double largest = 0.0;
    for (int k = 0; k < n; ++k) largest = std::max(largest, std::fabs(A[k * n + k]));
    x.assign(n, 0.0);
    for (int k = n - 1; k >= 0; --k) {
        const double d = A[k * n + k];
        // The pivot is judged against the largest one, so scaling all of A does not change the
        // verdict. On this return x is only partly solved.
        if (std::fabs(d) <= 1e-14 * largest) return false;
        double s = b[k];
        for (int j = k + 1; j < n; ++j) s -= A[k * n + j] * x[j];
        x[k] = s / d;
    }
    return true;
}

namespace {

double sum_of_squares(const std::vector<double>& r) {
    double s = 0.0;
    for (double e : r) s += e * e;
    return s;
}

}  // namespace

LmResult levenberg_marquardt(const ResidualFunction& f, std::vector<double>& p,
                             const std::vector<double>& scale, const Projection& project,
                             int max_iterations) {
    LmResult result;
    const int n = static_cast<int>(p.size());
    std::vector<double> r;
    if (!f(p, r)) return result;
    result.evaluated = true;
    // m is fixed here and sizes J, so f must return the same number of residuals at every point.
    const int m = static_cast<int>(r.size());
    double cost = sum_of_squares(r);
    double lambda = 1e-3;
    std::vector<double> J(static_cast<size_t>(m) * n);
    std::vector<double> rj;
    for (int it = 0; it < max_iterations; ++it) {
        result.iterations = it + 1;
        // Forward-difference Jacobian.
        for (int j = 0; j < n; ++j) {
            std::vector<double> q = p;
            const double h = 1e-7 * std::max(std::fabs(p[j]), scale[j]);
            q[j] += h;
            // Where the forward point cannot be evaluated the backward one is tried; if both fail,
            // the last accepted p and its cost stand.
            if (!f(q, rj)) {
                q[j] = p[j] - h;
                if (!f(q, rj)) {
                    result.cost = cost;
                    return result;
                }
                for (int i = 0; i < m; ++i) J[i * n + j] = (r[i] - rj[i]) / h;
            } else {
                for (int i = 0; i < m; ++i) J[i * n + j] = (rj[i] - r[i]) / h;
            }
        }
        std::vector<double> diag(n, 0.0);
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < m; ++i) diag[j] += J[i * n + j] * J[i * n + j];
            // The floor keeps the damping row nonzero for a parameter without effect on the
            // residuals; its column would otherwise be all zero and the solve would fail at any
            // lambda.
            diag[j] = std::sqrt(std::max(diag[j], 1e-30));
        }
        bool accepted = false;
        double decrease = 0.0;
        // lambda carries over between iterations. From 1e-3, quadrupling allows 25 trials before
        // it passes 1e12.
        while (lambda <= 1e12) {
            // Augmented system [J; sqrt(lambda) D] dp = [-r; 0].
            std::vector<double> A(static_cast<size_t>(m + n) * n, 0.0);
            std::vector<double> b(m + n, 0.0);
            for (int i = 0; i < m; ++i) {
                for (int j = 0; j < n; ++j) A[i * n + j] = J[i * n + j];
                b[i] = -r[i];
            }
            for (int j = 0; j < n; ++j) A[(m + j) * n + j] = std::sqrt(lambda) * diag[j];
            std::vector<double> dp;
            if (!solve_least_squares(A, b, m + n, n, dp)) {
                lambda *= 4.0;
                continue;
            }
            std::vector<double> trial = p;
            for (int j = 0; j < n; ++j) trial[j] += dp[j];
            if (project) project(trial);
            std::vector<double> r_trial;
            if (f(trial, r_trial)) {
                const double c = sum_of_squares(r_trial);
                // A NaN cost fails this test and is rejected like a worse one. Passing it implies
                // cost > 0, so the division is defined.
                if (c < cost) {
                    decrease = (cost - c) / cost;
                    p = trial;
                    r = r_trial;
                    cost = c;
                    lambda = std::max(lambda / 3.0, 1e-12);
                    accepted = true;
                    break;
                }
            }
            lambda *= 4.0;
        }
        if (!accepted || decrease < 1e-12) break;
    }
    result.cost = cost;
    return result;
}

}  // namespace zeot::fit
