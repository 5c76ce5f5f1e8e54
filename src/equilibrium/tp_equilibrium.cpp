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

PropertySelection selection_of(PropertyMode props) {
    PropertySelection sel;
    if (props == PropertyMode::enthalpies_only) {
        sel = PropertySelection{true, false, false, false};
    } else if (props == PropertyMode::entropies_only) {
        sel = PropertySelection{false, true, false, false};
    }
    return sel;
}

}  // namespace

int solve_tp_equilibrium(Model& m, double R, int N, const int* ids, const double* z, double* K,
                         double P, double T, PropertyMode props, EquilibriumState& st,
                         bool& k_correction_pairs, int& err) {
    const PairLookup lookup = PairLookup::look_up;
    k_correction_pairs = set_up_mixture(m, N, ids, z).k_correction_pairs;
    set_special_pairs(m, T, lookup);
    compute_eos_parameters(m, R, T);
    for (int i = 0; i < N; ++i) K[i] = ideal_k_value(m, ids[i], T, P, i);

    // The first pass never applies the K-value correction.
    if (solve_isothermal_flash(m, R, T, P, z, K, FlashPass::first, st, err) == 1) return 1;
    // The corrected pass from the K-values of the first, only for a two-phase answer.
    if (k_correction_pairs && st.L != 0.0 && st.L != 1.0) {
        if (solve_isothermal_flash(m, R, T, P, z, K, FlashPass::corrected, st, err) == 1) return 1;
    }

    ideal_gas_properties(m, T);
    compute_parameter_t_derivatives(m, R, T, CarbonDioxideDerivatives::from_row);
    const PropertySelection sel = selection_of(props);
    if (st.V < 1.0) {
        // The vapour's properties need the model at T; with no vapour, the
        // model stays where a corrected liquid heat capacity leaves it.
        const ModelAfterHeatCapacity after = st.V > 0.0 ? ModelAfterHeatCapacity::restored
                                                        : ModelAfterHeatCapacity::at_backward_step;
        if (compute_liquid_properties(m, R, P, T, sel, lookup, after, st, err) !=
            LiquidProperties::done) {
            return 1;
        }
    }
    if (st.V > 0.0) compute_vapour_properties(m, R, P, T, sel, st);
    return 0;
}

}  // namespace zeot
