// Isothermal flash by successive substitution and the solvers at given liquid
// fraction, with the final property evaluation they share.
#pragma once

#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// Splits feed z at (T, P) starting from the K-values in K (updated in place).
// flash_mode 1 is the final pass (K-value correction exponent, immediate
// single-phase decision). Fills st.L, st.V, the compositions, volumes and
// mixture parameters. Returns 0 (also for a single phase), 1 with err 58.
int solve_isothermal_flash(Model& m, double R, double T, double P, const double* z, double* K,
                           int flash_mode, EquilibriumState& st, int& err);

// Which properties compute_phase_properties evaluates.
struct PropertySelection {
    bool h = true;
    bool s = true;
    bool cp = true;
};

// Caloric properties, molar mass and density of the liquid of st (with the
// water-methanol correction of h and Cp when active). Returns 1 on failure.
// After a corrected Cp the model state is that of T - 0.01 K.
int compute_liquid_properties(Model& m, double R, double P, double T, PropertySelection sel,
                              EquilibriumState& st, int& err);

// The same for the vapour (with the carbon-dioxide vapour fit); cv = cp - (Cp - Cv).
int compute_vapour_properties(Model& m, double R, double P, double T, PropertySelection sel,
                              EquilibriumState& st, int& err);

// Bubble (L != 0) or dew (L == 0) pressure of feed z at T with the properties
// of both phases. P out in kPa. Returns 1 on failure.
int solve_pressure_at_liquid_fraction(Model& m, double R, int N, const int* ids, const double* z,
                                      double& P, double T, int& pairs_present, double L,
                                      EquilibriumState& st, int& err);

}  // namespace zeot
