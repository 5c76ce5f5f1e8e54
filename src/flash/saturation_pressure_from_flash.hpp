// The saturation pressure where the Raoult start, the traced branch and the
// feed's envelope give none: the boundary of the isothermal flash in
// pressure at T, from which the saturation-pressure solve of the trace
// converges the point. Above the critical pressure of a mixture the dew
// curve can cross a temperature twice; the branch of the upper crossing is
// one no trace from a lower temperature reaches, while the flash shows its
// boundary directly (two-phase below it, the feed phase alone above).
//
// Units as the solvers: P in kPa, T in K, R as the exports pass it.
#pragma once

#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// Saturation pressure of feed z at T of the kind dew (else bubble) from a
// flash boundary: a scan of isothermal flashes (on a model of their own) from
// kFlashScanHigh down to kFlashScanLow in geometric steps finds where the
// feed changes from the phase of this kind alone (all vapour for a dew
// point, all liquid for a bubble point) to a split; a bisection narrows
// each such change, and the solve starts there from the K-values of the
// split's minor phase. Boundaries are tried from the highest pressure down;
// a point is taken where the solve converges within kBoundaryWindow
// (relative) of the boundary on no trivial point. m must hold the mixture set
// up for z with its special pairs recorded; on success P, st (compositions,
// volumes, mixture parameters of both phases) and m evaluated at T.
constexpr double kFlashScanHigh = 1.0e5;  // kPa
constexpr double kFlashScanLow = 10.0;    // kPa
constexpr double kBoundaryWindow = 0.02;
bool saturation_pressure_from_flash(Model& m, double R, int N, const int* ids, const double* z,
                                    double T, bool dew, bool k_correction_pairs, double& P,
                                    EquilibriumState& st);

}  // namespace zeot
