// Isothermal equilibrium: the mixture set-up at (T, P), Raoult start K-values,
// one flash pass (a second, final one with the K-value correction when the
// mixture holds a correction pair and the first pass ends two-phase), then the
// properties of each phase present.
#include "databank/pairs.hpp"
#include "equilibrium/equilibrium.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/isothermal_flash.hpp"
#include "equilibrium/phase_properties.hpp"
#include "model/eos.hpp"
#include "model/ideal_gas.hpp"
#include "model/utilities.hpp"

namespace zeot {

namespace {

PropertySelection selection_of(int prop_mode) {
    PropertySelection sel;
    if (prop_mode == kEnthalpiesOnly) {
        sel = PropertySelection{true, false, false, false};
    } else if (prop_mode == kEntropiesOnly) {
        sel = PropertySelection{false, true, false, false};
    }
    return sel;
}

}  // namespace

int solve_tp_equilibrium(Model& m, double R, int N, const int* ids, const double* z, double* K,
                         double P, double T, int prop_mode, int& flash_mode, int& pairs_present,
                         int& search, EquilibriumState& st, int& err) {
    search = 1;
    set_up_mixture(m, N, ids, z, flash_mode, pairs_present);
    set_special_pairs(m, T, search);
    compute_eos_parameters(m, R, T);
    for (int i = 0; i < N; ++i) K[i] = ideal_k_value(m, ids[i], T, P, i);

    // The first pass never applies the K-value correction.
    if (pairs_present == 1) flash_mode = 2;
    if (solve_isothermal_flash(m, R, T, P, z, K, flash_mode, st, err) == 1) return 1;
    if (pairs_present != 2) {
        // Final pass from the K-values of the first, only for a two-phase answer.
        flash_mode = 1;
        if (st.L != 0.0 && st.L != 1.0) {
            if (solve_isothermal_flash(m, R, T, P, z, K, flash_mode, st, err) == 1) return 1;
        }
    }

    ideal_gas_properties(m, T);
    compute_parameter_t_derivatives(m, R, T, 2);
    const PropertySelection sel = selection_of(prop_mode);
    if (st.V < 1.0) {
        if (compute_liquid_properties(m, R, P, T, sel, search, st, err) != 0) return 1;
        // A corrected liquid heat capacity left the model at T - 0.01 K; the
        // vapour needs it at T.
        if (m.water_methanol_active == 1 && sel.cp && st.V > 0.0) {
            evaluate_model_at(m, R, T, search);
        }
    }
    if (st.V > 0.0) compute_vapour_properties(m, R, P, T, sel, st);
    return 0;
}

}  // namespace zeot
