// Bubble or dew pressure at given temperature with the properties of both
// phases: the mixture set-up around the saturation-pressure solve.
#include "databank/pairs.hpp"
#include "equilibrium/equilibrium.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/phase_properties.hpp"
#include "equilibrium/saturation_trace.hpp"
#include "flash/flash_solvers.hpp"
#include "model/eos.hpp"
#include "model/ideal_gas.hpp"
#include "zeot/zeot.h"

namespace zeot {

int solve_pressure_at_liquid_fraction(Model& m, double R, int N, const int* ids, const double* z,
                                      double& P, double T, double L, EquilibriumState& st,
                                      int& err) {
    const bool k_correction_pairs = set_up_mixture(m, N, ids, z).k_correction_pairs;
    const PairLookup lookup = PairLookup::look_up;
    set_special_pairs(m, T, lookup);
    compute_eos_parameters(m, R, T);

    const int first = saturation_pressure(m, R, z, P, T, k_correction_pairs, L, st, err);
    if (first == 1 || err == ZEOT_ERR_COINCIDING_ROOTS) {
        // The Raoult start failed or ended on the trivial solution (the feed
        // phase twice): the pressure along the branch traced from a
        // saturation point that converged, where there is one.
        SaturationTrace trace;
        int err_trace = err;
        if (trace_saturation_pressure(m, R, z, T, k_correction_pairs, L == 0.0, P, st, trace,
                                      err_trace) != 0) {
            err = err_trace;
            return 1;
        }
        err = 0;
        st.V = 1.0 - L;
    }
    st.L = L;

    ideal_gas_properties(m, T);
    compute_parameter_t_derivatives(m, R, T, CarbonDioxideDerivatives::from_row);
    const PropertySelection all;
    if (compute_liquid_properties(m, R, P, T, all, lookup, ModelAfterHeatCapacity::restored, st,
                                  err) != LiquidProperties::done) {
        return 1;
    }
    compute_vapour_properties(m, R, P, T, all, st);
    return 0;
}

}  // namespace zeot
