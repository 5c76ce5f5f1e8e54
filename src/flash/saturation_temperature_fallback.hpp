// The saturation temperature where the estimate, the scan and the refinement
// fail or end on the trivial solution: the temperature at which the
// saturation pressure, traced along its branch, equals the given pressure.
#pragma once

#include "equilibrium/incipient_phase.hpp"
#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// Dew or bubble temperature of feed z at P (kPa), the mixture set up with its
// special pairs recorded. T_guess (K), when positive, is where the search
// starts; otherwise from a bracketed Raoult estimate. Returns 0 with T and st
// (compositions, volumes, mixture parameters of both phases; the model
// evaluated at T); 1 on failure, err = ZEOT_ERR_NO_SATURATION_POINT where the
// branch ends in its critical region below P.
int saturation_temperature_on_branch(Model& m, double R, const double* z, double P,
                                     bool k_correction_pairs, IncipientKind kind, double T_guess,
                                     double& T, EquilibriumState& st, int& err);

}  // namespace zeot
