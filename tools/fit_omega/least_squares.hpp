// Small dense least-squares solvers for the fitting tool: a Householder QR
// solve of an overdetermined linear system and a Levenberg-Marquardt
// minimisation of a sum of squared residuals with a forward-difference
// Jacobian. Deterministic: no randomness, fixed iteration limits.
#pragma once

#include <functional>
#include <vector>

namespace zeot::fit {

// Minimises |A x - b| for A of m rows and n columns (row-major, m >= n).
// Returns false when A is rank deficient to working precision.
bool solve_least_squares(std::vector<double> A, std::vector<double> b, int m, int n,
                         std::vector<double>& x);

// r(p) for a parameter vector; returns false when the residuals cannot be
// evaluated at p (the step is then rejected).
using ResidualFunction = std::function<bool(const std::vector<double>& p, std::vector<double>& r)>;

// Projection of a trial parameter vector onto the admissible set (bounds).
using Projection = std::function<void(std::vector<double>& p)>;

struct LmResult {
    int iterations = 0;
    double cost = 0.0;       // sum of squared residuals at the solution
    bool evaluated = false;  // the start point could be evaluated
};

// Levenberg-Marquardt with Marquardt's diagonal scaling. `scale` gives each
// parameter's typical size, which sets the finite-difference steps
// (1e-7 * max(|p_j|, scale_j)). Stops when an accepted step lowers the cost
// by less than 1e-12 relative, when the damping exceeds 1e12, or after
// max_iterations Jacobians.
LmResult levenberg_marquardt(const ResidualFunction& f, std::vector<double>& p,
                             const std::vector<double>& scale, const Projection& project,
                             int max_iterations);

}  // namespace zeot::fit
