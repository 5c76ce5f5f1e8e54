// The limit of the two-phase region where it is not a saturation curve.
//
// With the K-value correction the equations of a split at fixed (T, P) (the
// N equilibrium equations and the material balance, in ln K_i and beta) are
// not those of a Gibbs energy minimum, and for methane-rich feeds the dew and
// bubble branches do not meet at a critical point: each turns into the
// region where the feed already splits. The region of splits is bounded
// there by the fold of the split equations, where two splits of the feed at
// (T, P) merge and the Jacobian A of the split in (ln K, beta) is singular.
// That fold meets the dew curve and the bubble curve where they leave the
// region's boundary, and joins them.
//
// A point of the fold: unknowns Y = (ln K_1..N, ln T, ln P, beta, w_0..w_N)
// and the equations
//   F_0..F_N(ln K, T, P, beta) = 0     (the split, envelope_system.hpp)
//   A w = 0, c . w = 1                 (w spans the null space of A)
//   Y_s = S                            (the specification)
// solved by Newton's method (A w differentiated by forward differences in
// the state variables, exactly in w).
//
// Units: T in K, P in kPa.
#pragma once

#include <vector>

#include "equilibrium/envelope_system.hpp"
#include "equilibrium/phase_envelope.hpp"

namespace zeot {

constexpr int kLimitUnknowns = 2 * kMaxComponents + 4;

// A converged point of the fold with its tangent dY/dS, oriented along the
// direction of travel.
struct LimitPoint {
    double Y[kLimitUnknowns] = {};
    double t[kLimitUnknowns] = {};
};

// One traced stretch of the fold; c is the normalisation of w along it.
struct LimitCurve {
    double c[kMaxComponents + 1] = {};
    std::vector<LimitPoint> points;
    std::vector<EnvelopeTracePoint> records;  // the points as the tracer's records
};

// The point where the curve of vapour fraction sys.beta meets the fold,
// between its converged points a and b (on the start side) where the split
// determinant changes from det_a to det_b of the other sign. On success
// curve holds that point alone (with its tangent along the fold, towards
// beta_end) and `at` the point as a traced point of the curve of sys.beta
// (its tangent along that curve, oriented from a to b).
bool solve_curve_meets_limit(EnvelopeSystem& sys, const TracedPoint& a, const TracedPoint& b,
                             double det_a, double det_b, double beta_end, LimitCurve& curve,
                             TracedPoint& at);

// Continues the fold from the one point of curve until its vapour fraction
// reaches beta_end (that last point solved at beta = beta_end). max_step:
// the largest step of the specified variable. False where the continuation
// fails or max_points are reached first.
bool trace_region_limit(EnvelopeSystem& sys, double beta_end, double max_step, int max_points,
                        LimitCurve& curve);

// The largest T and P on the fold (where its tangent's ln T or ln P changes
// sign between two points), solved on the fold; they replace the envelope's
// cricondentherm or cricondenbar where larger. first_index: the position of
// curve.points[0] in env.points.
void locate_limit_maxima(EnvelopeSystem& sys, LimitCurve& curve, int first_index, Envelope& env);

}  // namespace zeot
