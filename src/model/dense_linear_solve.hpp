// Gaussian elimination with partial pivoting for the small dense systems of
// the Newton solvers (at most a few dozen unknowns).
#pragma once

#include <cmath>
#include <utility>

namespace zeot {

// Solves A d = b in place for an n x n matrix A whose row r starts at
// A + r * stride; b receives d. Returns false where a pivot is zero or not
// a number (A singular). The solution itself is not checked: see
// all_finite.
inline bool solve_dense_linear(int n, double* A, int stride, double* b) {
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int r = c + 1; r < n; ++r) {
            if (std::fabs(A[r * stride + c]) > std::fabs(A[p * stride + c])) p = r;
        }
        if (!(std::fabs(A[p * stride + c]) > 0.0)) return false;
        if (p != c) {
            for (int k = 0; k < n; ++k) std::swap(A[c * stride + k], A[p * stride + k]);
            std::swap(b[c], b[p]);
        }
        for (int r = c + 1; r < n; ++r) {
            const double f = A[r * stride + c] / A[c * stride + c];
            for (int k = c; k < n; ++k) A[r * stride + k] -= f * A[c * stride + k];
            b[r] -= f * b[c];
        }
    }
    for (int c = n - 1; c >= 0; --c) {
        double s = b[c];
        for (int k = c + 1; k < n; ++k) s -= A[c * stride + k] * b[k];
        b[c] = s / A[c * stride + c];
    }
    return true;
}

// The same for a matrix stored as rows of W doubles.
template <int W>
inline bool solve_dense_linear(int n, double (*A)[W], double* b) {
    return solve_dense_linear(n, &A[0][0], W, b);
}

inline bool all_finite(int n, const double* v) {
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(v[i])) return false;
    }
    return true;
}

}  // namespace zeot
