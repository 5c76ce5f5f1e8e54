// The first point of a curve of constant vapour fraction: the saturation
// temperature at a low pressure, from Raoult's law with the model's
// vapour-pressure estimates, successive substitution on the K-values and
// Newton's method.
#pragma once

#include "equilibrium/envelope_system.hpp"

namespace zeot {

// The start pressure (kPa) the tracer chooses for feed z: 100 kPa, lowered
// until the Raoult saturation temperature of the curve lies below 0.7 of the
// largest critical temperature of the feed's components.
double envelope_start_pressure(const EnvelopeSystem& sys);

// Converges the point of the curve at pressure P (kPa; 0 chooses it with
// envelope_start_pressure) on the start side. On success `first` holds the
// point with its tangent oriented towards higher pressure and e the
// evaluation at it.
bool find_envelope_start(EnvelopeSystem& sys, double P, TracedPoint& first,
                         EnvelopeEvaluation& e);

}  // namespace zeot
