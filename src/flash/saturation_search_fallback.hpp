// The bubble and dew searches over the isothermal flash (BUBZEOT, BUBTZEOT,
// DEWZEOT) with the saturation condition itself as their fallback.
//
// The searches run first, unchanged. Where one fails, ends on a trivial
// solution, or reports a point whose liquid or vapour volume is the middle
// root of its cubic (a volume that belongs to no phase: the K-value loop
// carried its root start across a turning point of the cubic), the
// saturation condition is solved at the given pressure: by the
// saturation-temperature solver (solve_temperature_at_liquid_fraction), else
// by the scan of the traced saturation pressure
// (scan_saturation_temperature). A point is taken only when it lies in the
// search's own range and is no trivial point (liquid and vapour volumes more
// than 0.5 % apart) on no middle root. The point the isothermal flash
// confirms is preferred (flash_confirms_saturation_point: on both sides
// where the search failed, just inside where the search's point belongs to
// no phase); where the flash confirms none (where the feed phase alone is
// unstable it splits the feed on both sides of its saturation point, and
// where it misses a split it shows one phase on both), the first point at
// whose temperature the saturation-pressure solver converges on no other
// pressure and finds a saturation point.
// A fallback point within 2e-5 (relative) of a reported point of the search
// leaves that point as it was, bit for bit; the fallback runs on a model of
// its own.
//
// Units as the solvers: P in kPa, T in K, R as the exports pass it.
#pragma once

#include <cstdint>

#include "equilibrium/incipient_phase.hpp"
#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// Whether the liquid or the vapour volume of a saturation record at T and P
// is the middle root of the cubic of its phase's mixture parameters (the root
// where the cubic falls). A volume that is no root of that cubic (the vapour
// of a mixture with carbon dioxide is solved again with its fixed fit) gives
// no verdict for its phase.
bool on_middle_root(double R, double P, double T, const EquilibriumState& st);

// Whether the isothermal flash of feed z at P places a saturation point of
// this kind at T_sat: on one side of T_sat, just inside (kInsideStep), the
// feed has formed the incipient phase, and on the other side, 0.5 K outside,
// it is one phase (in either record: past a dew point at high pressure the
// one phase is a dense fluid reported as a liquid by its volume). The two-phase side is normally above a bubble point and below a
// dew point; where the region lies on the other side (a bubble point whose
// liquid takes up its vapour on heating, at high pressure), the other
// orientation is taken too. A flash that fails confirms nothing. With
// OutsideCheck::skipped only the inside is probed.
// Runs on a model of its own.
enum class OutsideCheck { required, skipped };
bool flash_confirms_saturation_point(double R, int N, const int* ids, const double* z, double P,
                                     IncipientKind kind, double T_sat,
                                     OutsideCheck outside = OutsideCheck::required);

// BUBZEOT: solve_bubble_temperature, then the fallback over 13.15 K to
// 573.15 K. A fallback point is reported with quality 0 (a converged
// saturation point) and err 0. Arguments and return as
// solve_bubble_temperature.
int solve_bubble_temperature_checked(Model& m, double R, int N, const int* ids, const double* z,
                                     double P, double& Z_V, double& Z_L, double& T,
                                     EquilibriumState& st, std::int32_t& quality, int& err);

// BUBTZEOT: solve_bubble_temperature_from_estimate, then the fallback in
// [T0 - |dT|, T0 + |dT|]. dT = 0 (the incipient vapour at T0) never falls
// back; a point the fallback finds outside the interval is not taken (the
// code of the search stays, 5 for a missed interval).
int solve_bubble_temperature_from_estimate_checked(Model& m, double R, int N, const int* ids,
                                                   const double* z, double P, double T0,
                                                   double dT, double& Z_V, double& Z_L,
                                                   double& T, EquilibriumState& st, int& err);

// DEWZEOT: solve_dew_temperature, then the fallback over 23.15 K to 563.15 K.
int solve_dew_temperature_checked(Model& m, double R, int N, const int* ids, const double* z,
                                  double P, double& Z_V, double& Z_L, double& T,
                                  EquilibriumState& st, int& err);

}  // namespace zeot
