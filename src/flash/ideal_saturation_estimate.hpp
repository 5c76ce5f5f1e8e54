// The start of the saturation-temperature solver: Raoult's law with the
// model's vapour pressures, and the temperature range that this estimate and
// the scan of isothermal flashes after it share.
#pragma once

#include "equilibrium/incipient_phase.hpp"
#include "model/model.hpp"

namespace zeot {

// Lowest temperature of the scan and the estimate, and the upper one (K).
constexpr double kSaturationTLow = 273.15 - 260.0;
static_assert(kSaturationTLow == 13.149999999999977, "lower temperature as the model holds it");
constexpr double kSaturationTHigh = 523.15;
// Ends of the scan bracket (K).
constexpr double kSaturationScanLow = 50.0;
constexpr double kSaturationScanHigh = 890.0;
// Smallest K-value the estimate and the refinement work with.
constexpr double kSaturationMinK = 1e-10;

// Raoult's-law saturation temperature of feed z at P (kPa): dew when
// sum z/K = 1, bubble when sum z K = 1, from the start T (K). Newton's method
// while it shrinks the bracket, bisection otherwise. Fills K for the
// components with z != 0. Returns 1 after 200 iterations.
int ideal_saturation_estimate(const Model& m, int N, const int* ids, const double* z, double P,
                              IncipientKind kind, double* K, double& T);

}  // namespace zeot
