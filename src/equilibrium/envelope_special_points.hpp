// The special points of a traced curve: the critical point (where the ln K_i
// pass through zero), the cricondenbar (largest P) and the cricondentherm
// (largest T), each located on the curve itself.
#pragma once

#include <vector>

#include "equilibrium/envelope_system.hpp"
#include "equilibrium/phase_envelope.hpp"

namespace zeot {

// Fills env.critical, env.cricondenbar and env.cricondentherm from the traced
// points (in the order of env.points). The extrema are solved on the curve:
// the zero of dX_v/dX_s between the two points where it changes sign, by
// regula falsi in X_s with each trial point converged by Newton's method.
// The extremum of X_v between the traced points a and b, where dX_v/dS
// changes sign, solved on the curve into out (its tangent oriented as a's)
// with e the evaluation at it; false where a trial point fails.
bool solve_curve_extremum(EnvelopeSystem& sys, const TracedPoint& a, const TracedPoint& b, int v,
                          TracedPoint& out, EnvelopeEvaluation& e);

void locate_special_points(EnvelopeSystem& sys, const std::vector<TracedPoint>& traced,
                           Envelope& env);

}  // namespace zeot
