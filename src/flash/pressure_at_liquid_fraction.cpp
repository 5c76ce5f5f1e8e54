// Bubble or dew pressure at given temperature with the properties of both
// phases: the mixture set-up around the saturation-pressure solve.
#include "databank/pairs.hpp"
#include "equilibrium/equilibrium.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/phase_properties.hpp"
#include "equilibrium/saturation_from_envelope.hpp"
#include "equilibrium/saturation_trace.hpp"
#include "flash/flash_solvers.hpp"
#include "model/eos.hpp"
#include "model/ideal_gas.hpp"
#include "model/utilities.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

// The Raoult's-law saturation pressure (kPa) of feed z at T with the model's
// vapour pressures: where the saturation-pressure solve starts.
double raoult_pressure(const Model& m, const double* z, double T, bool dew) {
    double s = 0.0;
    for (int i = 0; i < m.N; ++i) {
        const double Ps = ideal_k_value(m, m.ids[i], T, 1.0, i);
        s += dew ? z[i] / Ps : z[i] * Ps;
    }
    return dew ? 1.0 / s : s;
}

}  // namespace

int solve_pressure_at_liquid_fraction(Model& m, double R, int N, const int* ids, const double* z,
                                      double& P, double T, double L, EquilibriumState& st,
                                      int& err) {
    const bool k_correction_pairs = set_up_mixture(m, N, ids, z).k_correction_pairs;
    const PairLookup lookup = PairLookup::look_up;
    set_special_pairs(m, T, lookup);
    compute_eos_parameters(m, R, T);

    const int first = saturation_pressure(m, R, z, P, T, k_correction_pairs, L, st, err);
    // A point whose liquid and vapour volumes coincide is the trivial
    // solution, whatever the solve reported.
    if (first == 0 && err == 0 && roots_coincide(st.vap.Vm, st.liq.Vm)) {
        err = ZEOT_ERR_COINCIDING_ROOTS;
    }
    if (first == 1 || err == ZEOT_ERR_COINCIDING_ROOTS) {
        // The Raoult start failed or ended on the trivial solution (the feed
        // phase twice): the pressure along the branch traced from a
        // saturation point that converged, where there is one, else the point
        // of the feed's traced envelope at T.
        EnvelopeSaturationRequest request;
        request.kind = L == 0.0 ? IncipientKind::dew : IncipientKind::bubble;
        request.given = SaturationGiven::temperature;
        request.value = T;
        request.start = raoult_pressure(m, z, T, L == 0.0);
        SaturationTrace trace;
        int err_trace = err;
        if (trace_saturation_pressure(m, R, z, T, k_correction_pairs, L == 0.0, P, st, trace,
                                      err_trace) != 0) {
            const EnvelopeSaturationStarts starts = envelope_saturation_starts(m, R, z, request);
            int err_envelope = 0;
            double T_found = T;
            if (saturation_point_from_envelope(m, R, z, k_correction_pairs, request, starts,
                                               T_found, P, st, err_envelope) != 0) {
                err = err_envelope == ZEOT_ERR_NO_SATURATION_POINT ? err_envelope : err_trace;
                return 1;
            }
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
    // The phases' own volumes may still coincide where the solve's did not
    // (its roots came from the last K update): never an answer.
    if (roots_coincide(st.vap.Vm, st.liq.Vm)) {
        err = ZEOT_ERR_COINCIDING_ROOTS;
        return 1;
    }
    return 0;
}

}  // namespace zeot
