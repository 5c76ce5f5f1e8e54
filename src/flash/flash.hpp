// Isothermal flash by successive substitution and the solvers at given liquid
// fraction, with the final property evaluation they share.
#pragma once

#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// Splits feed z at (T, P) starting from the K-values in K (updated in place).
// flash_mode 1 is the final pass (K-value correction exponent, immediate
// single-phase decision). Fills st.L, st.V, the compositions, volumes and
// mixture parameters of the phases found; a single phase gets the feed
// composition and leaves the other record as it was. Returns 0 (also for a
// single phase; err then holds the code of the last root solve, 0, 220 or 57)
// or 1 with err 58 when 100 passes do not settle the K-values.
int solve_isothermal_flash(const Model& m, double R, double T, double P, const double* z, double* K,
                           int flash_mode, EquilibriumState& st, int& err);

// Which properties the phase-property routines evaluate: enthalpy, entropy,
// heat capacities, and molar mass with density.
struct PropertySelection {
    bool h = true;
    bool s = true;
    bool cp = true;
    bool mass = true;
};

// Outcomes of compute_liquid_properties.
constexpr int kLiquidEnthalpyFailed = 1;       // corrected enthalpy at T (err 300)
constexpr int kLiquidHeatCapacityFailed = 2;   // corrected heat capacity (err 300 or a root code)

// Properties of the liquid of st at (T, P) (P in kPa) from its composition,
// volume and mixture parameters; needs the model state at T with the ideal-gas
// arrays and the parameter derivatives. With the water-methanol correction
// active, a selected h is corrected, and a selected Cp becomes the backward
// difference of corrected enthalpies (taking st.liq.h as the value at T):
// the model state is then that of T - 0.01 K (search is handed to the special
// pairs there). c2 = Cp. Returns 0, or one of the outcomes above.
int compute_liquid_properties(Model& m, double R, double P, double T, PropertySelection sel,
                              int search, EquilibriumState& st, int& err);

// The same for the vapour, with the carbon-dioxide vapour fit (which solves the
// vapour root again); c2 = Cv.
void compute_vapour_properties(Model& m, double R, double P, double T, PropertySelection sel,
                               EquilibriumState& st);

// Bubble (L != 0) or dew (L == 0) pressure of feed z at T (K) with the
// properties of both phases, incipient one included. P out in kPa; st.L = L,
// st.V = 1 - L. pairs_present receives the K-value correction flag of the
// mixture. Returns 0 (err may hold 90: coinciding roots) or 1 on failure: err
// 66, a root code (220, 57), 300 (water-methanol correction), or 0 when the
// K-values did not settle at a pressure.
int solve_pressure_at_liquid_fraction(Model& m, double R, int N, const int* ids, const double* z,
                                      double& P, double T, int& pairs_present, double L,
                                      EquilibriumState& st, int& err);

}  // namespace zeot
