// Saturation temperature at given pressure by a scan of the traced saturation
// pressure over a temperature range: the last fallback of the bubble and dew
// searches, for states where the saturation-temperature solver finds nothing
// (hydrogen mixtures at high pressure, whose bubble pressure first rises
// steeply with T, then falls again).
//
// The saturation pressure P_sat(T) of the feed is followed along its branch
// (trace_saturation_pressure) downwards through the range in steps of a
// fixed share of T, from above the highest critical temperature of the feed;
// where ln(P_sat/P) changes sign between two steps, the Illinois rule on 1/T
// closes the bracket. Every solve counts against one
// budget (kScanSolves), which bounds the cost of a call that has no answer.
//
// Units: P in kPa, T in K.
#pragma once

#include <functional>

#include "equilibrium/incipient_phase.hpp"
#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// Saturation solves one scan may run.
constexpr int kScanSolves = 300;

// The saturation points of this kind of feed z at P in [T_min, T_max], from
// the highest temperature down; accept(T, st) is asked of each point found (st:
// both phases with all their properties, compositions normalised, L and V of
// the kind) and the scan ends at the first it accepts. Sets the mixture up
// in m itself. Returns true with T and st of the accepted point; m is left
// evaluated at T.
bool scan_saturation_temperature(
    Model& m, double R, int N, const int* ids, const double* z, double P, IncipientKind kind,
    double T_min, double T_max, const std::function<bool(double, const EquilibriumState&)>& accept,
    double& T, EquilibriumState& st);

}  // namespace zeot
