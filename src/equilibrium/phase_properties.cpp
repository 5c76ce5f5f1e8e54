// Caloric properties, molar mass and density of one phase of a solved state,
// for the properties a solver asks for. The liquid gets the water-methanol
// enthalpy correction, the vapour the fixed carbon-dioxide fit.
#include "equilibrium/phase_properties.hpp"

#include "equilibrium/equilibrium.hpp"
#include "model/eos.hpp"

namespace zeot {

namespace {

// The sum is not divided by the total of x, so x must be normalised: fractions 0.5 and 0.5 with
// masses 16 and 44 give 30.
double molar_mass(const Model& m, const double* x) {
    double M = 0.0;
    for (int i = 0; i < m.N; ++i) M += x[i] * m.M[i];
    return M;
}

}  // namespace

// Uncorrected values are computed first from one set of mixture derivatives, then the
// water-methanol steps overwrite h and Cp. On a failure return, s, M and rho are already stored
// but c2 is not updated.
LiquidProperties compute_liquid_properties(Model& m, double R, double P, double T, PropertySelection sel,
                              PairLookup lookup, ModelAfterHeatCapacity after,
                              EquilibriumState& st, int& err) {
    PhaseRecord& r = st.liq;
    const double* x = r.comp;
    const int N = m.N;
    PhaseDerivatives d;
    compute_am_bm_t_derivatives(m, x, r.par, d);
    const double AM = r.par.AM;
    const double BM = r.par.BM;
    if (sel.h) r.h = mixture_enthalpy(N, x, m.h_ideal, P, r.Vm, R, T, AM, BM, d.DAM, d.DBM);
    if (sel.cp) {
        double cp_minus_cv = 0.0;  // not used for a liquid
        r.cp = mixture_heat_capacity(N, x, m.cp_ideal, P, r.Vm, R, T, AM, BM, d.DAM, d.DBM,
                                     d.D2AM, d.D2BM, cp_minus_cv);
    }
    if (sel.s) r.s = mixture_entropy(N, x, m.s_ideal, P, r.Vm, R, T, AM, BM, d.DAM, d.DBM);
    if (sel.mass) {
        r.M = molar_mass(m, x);
        r.rho = r.M / r.Vm;
    }
    if (m.water_methanol_active) {
        if (sel.h && correct_water_methanol_enthalpy(m, R, x, P, T, r.h, err) == 1) {
            return LiquidProperties::enthalpy_failed;
        }
        // Runs last because it may move the model away from T. It reads r.h, so with h not
        // selected, st must already hold the corrected enthalpy at this T.
        if (sel.cp &&
            corrected_liquid_heat_capacity(m, R, x, P, T, r.h, lookup, after, r.cp, err) == 1) {
            return LiquidProperties::heat_capacity_failed;
        }
    }
    // Set after the correction, so that c2 takes the corrected Cp.
    if (sel.cp) r.c2 = r.cp;
    return LiquidProperties::done;
}

void compute_vapour_properties(Model& m, double R, double P, double T, PropertySelection sel,
                               EquilibriumState& st) {
    PhaseRecord& r = st.vap;
    const double* y = r.comp;
    const int N = m.N;
    // The fit comes before everything else because it solves the root again: the derivatives, AM,
    // BM and r.Vm used below must all belong to the same root.
    if (special_component_z(m, R, P, T, y, r.Vm, r.par) == 0) {
        // Refreshes the derivatives in m before compute_am_bm_t_derivatives uses them; unlike
        // evaluate_model_at, it keeps the vapour fit instead of the row's values.
        compute_parameter_t_derivatives(m, R, T, CarbonDioxideDerivatives::keep_vapour_fit);
    }
    PhaseDerivatives d;
    compute_am_bm_t_derivatives(m, y, r.par, d);
    const double AM = r.par.AM;
    const double BM = r.par.BM;
    if (sel.h) r.h = mixture_enthalpy(N, y, m.h_ideal, P, r.Vm, R, T, AM, BM, d.DAM, d.DBM);
    if (sel.s) r.s = mixture_entropy(N, y, m.s_ideal, P, r.Vm, R, T, AM, BM, d.DAM, d.DBM);
    if (sel.cp) {
        double cp_minus_cv = 0.0;
        r.cp = mixture_heat_capacity(N, y, m.cp_ideal, P, r.Vm, R, T, AM, BM, d.DAM, d.DBM,
                                     d.D2AM, d.D2BM, cp_minus_cv);
        // Cp of 40 with a difference of 9 gives 31.
        r.c2 = r.cp - cp_minus_cv;
    }
    if (sel.mass) {
        r.M = molar_mass(m, y);
        r.rho = r.M / r.Vm;
    }
}

}  // namespace zeot
