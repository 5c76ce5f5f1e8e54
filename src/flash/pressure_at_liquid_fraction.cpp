// Bubble or dew pressure at given temperature with the properties of both
// phases: the mixture set-up around the saturation-pressure solve.
#include "databank/pairs.hpp"
#include "equilibrium/equilibrium.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/phase_properties.hpp"
#include "flash/flash_solvers.hpp"
#include "model/eos.hpp"
#include "model/ideal_gas.hpp"

namespace zeot {

int solve_pressure_at_liquid_fraction(Model& m, double R, int N, const int* ids, const double* z,
                                      double& P, double T, int& pairs_present, double L,
                                      EquilibriumState& st, int& err) {
    int second_flag = 2;
    set_up_mixture(m, N, ids, z, pairs_present, second_flag);
    const int search = 1;
    set_special_pairs(m, T, search);
    compute_eos_parameters(m, R, T);

    if (saturation_pressure(m, R, z, P, T, pairs_present, L, st, err) == 1) return 1;
    st.L = L;

    ideal_gas_properties(m, T);
    compute_parameter_t_derivatives(m, R, T, 2);
    const PropertySelection all;
    if (compute_liquid_properties(m, R, P, T, all, search, st, err) != 0) return 1;
    // A corrected liquid heat capacity left the model at T - 0.01 K.
    if (m.water_methanol_active == 1) evaluate_model_at(m, R, T, search);
    compute_vapour_properties(m, R, P, T, all, st);
    return 0;
}

}  // namespace zeot
