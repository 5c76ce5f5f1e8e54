// Isothermal flash by successive substitution on the K-values: the phase split
// of a feed at fixed T and P that the isothermal equilibrium and the
// saturation-temperature scan run.
#pragma once

#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// The two passes of the flash of a mixture with a K-value correction pair.
enum class FlashPass {
    first,      // no correction; a feed with no root of the split bisects trial splits
    corrected,  // the K-value correction exponent; no root of the split is one phase at once
};

// Splits feed z at (T, P) starting from the K-values in K (updated in place),
// in the pass given. Fills st.L, st.V, the compositions, volumes and
// mixture parameters of the phases found; a single phase gets the feed
// composition and leaves the other record as it was. Returns 0 (also for a
// single phase; err then holds the code of the last root solve, 0, 220 or 57)
// or 1 with err 58 when 100 passes do not settle the K-values.
int solve_isothermal_flash(const Model& m, double R, double T, double P, const double* z, double* K,
                           FlashPass pass, EquilibriumState& st, int& err);

}  // namespace zeot
