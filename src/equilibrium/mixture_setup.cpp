// One sequence for the start of every solver, so that the order of the data
// copies, the pair data and the water-methanol switch is fixed in one place.
#include "equilibrium/mixture_setup.hpp"

#include "databank/databank.hpp"
#include "databank/pairs.hpp"
#include "equilibrium/equilibrium.hpp"
#include "model/eos.hpp"
#include "model/ideal_gas.hpp"

namespace zeot {

void set_up_mixture(Model& m, int N, const int* ids, const double* z, int& flag1, int& flag2) {
    load_component_constants(m, N, ids);
    load_omega_coefficients(m, N, ids);
    fill_pair_factors(m);
    find_k_correction_pairs(m, flag1, flag2);
    find_water_methanol(m, z);
}

void evaluate_model_at(Model& m, double R, double T, int search) {
    set_special_pairs(m, T, search);
    compute_eos_parameters(m, R, T);
    ideal_gas_properties(m, T);
    compute_parameter_t_derivatives(m, R, T, 2);
}

}  // namespace zeot
