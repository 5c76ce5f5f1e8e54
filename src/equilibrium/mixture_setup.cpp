// One sequence for the start of every solver, so that the order of the data
// copies, the pair data and the water-methanol switch is fixed in one place.
#include "equilibrium/mixture_setup.hpp"

#include "databank/databank.hpp"
#include "databank/pairs.hpp"
#include "equilibrium/equilibrium.hpp"
#include "model/eos.hpp"
#include "model/ideal_gas.hpp"

namespace zeot {

MixtureSetup set_up_mixture(Model& m, int N, const int* ids, const double* z) {
    load_component_constants(m, N, ids);
    load_omega_coefficients(m, N, ids);
    fill_pair_factors(m);
    MixtureSetup setup;
    setup.k_correction_pairs = find_k_correction_pairs(m);
    find_water_methanol(m, z);
    return setup;
}

void evaluate_model_at(Model& m, double R, double T, PairLookup lookup) {
    set_special_pairs(m, T, lookup);
    compute_eos_parameters(m, R, T);
    ideal_gas_properties(m, T);
    compute_parameter_t_derivatives(m, R, T, CarbonDioxideDerivatives::from_row);
}

}  // namespace zeot
