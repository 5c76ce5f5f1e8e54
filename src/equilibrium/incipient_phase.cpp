// The K-value loop of the bubble- and dew-temperature solvers. A pass solves
// both volume roots for the current compositions, moves every K-value by the
// ratio of the phase fugacities and rebuilds the incipient phase from the new
// K-values. With the unnormalised fractions in the fugacities, K_i exp(d_i) is
// the ratio of the fugacity coefficients of the normalised phases.
#include "equilibrium/incipient_phase.hpp"

#include <cmath>

#include "databank/pairs.hpp"
#include "equilibrium/k_value_update.hpp"
#include "model/eos.hpp"
#include "model/utilities.hpp"

namespace zeot {

void evaluate_incipient_model(Model& m, double R, double T) {
    // The pairs were recorded by the set-up of the call; only their values at T
    // are needed here.
    set_special_pairs(m, T, PairLookup::reevaluate);
    compute_eos_parameters(m, R, T);
}

double incipient_phase_pass(const Model& m, double R, IncipientKind kind, LiquidRoot root, double T,
                            double P, IncipientState& s, KValueSet& k) {
    const int N = m.N;
    double* x = s.x;
    double* y = k.y;
    double* K = k.K;

    double S_y = 0.0;
    double S_x = 0.0;
    for (int i = 0; i < N; ++i) {
        S_y += y[i];
        S_x += x[i];
    }
    for (int i = 0; i < N; ++i) K[i] = y[i] / x[i];
    for (int i = 0; i < N; ++i) {
        k.y_n[i] = y[i] / S_y;
        s.x_n[i] = x[i] / S_x;
    }

    solve_volume(m, s.Z_V, R, P, T, k.y_n, s.vap, s.Vmv);
    const double* x_root = (root == LiquidRoot::as_given) ? x : s.x_n;
    solve_volume(m, s.Z_L, R, P, T, x_root, s.liq, s.Vml);

    KValueUpdate u;
    u.cap = LnKCap::unless_within;
    u.ln_k_cap = kIncipientLnKCap;
    if (s.k_correction_pairs) {
        u.correction_test = s.z;
        u.correction_x = s.x_n;
    }
    update_k_values(m, R, T, P, u, KUpdatePhase{x, s.Vml, &s.liq, s.lnf_L},
                    KUpdatePhase{y, s.Vmv, &s.vap, s.lnf_V}, K, k.K_old, s.d);

    double delta = 0.0;
    for (int i = 0; i < N; ++i) {
        const double Ki = K[i];
        if (kind == IncipientKind::bubble) {
            y[i] = Ki * x[i];
        } else {
            x[i] = y[i] / Ki;
        }
        // A component absent from the fixed phase has no K-value (0/0); it
        // does not hold the others back.
        const double change = std::fabs((Ki - k.K_old[i]) / k.K_old[i]);
        if (change > delta) delta = change;
    }
    return delta;
}

int incipient_phase_loop(Model& m, double R, IncipientKind kind, double T, double P, double tol,
                         IncipientState& s) {
    // The model state depends on T alone, so one evaluation serves every pass.
    evaluate_incipient_model(m, R, T);
    for (int pass = 1; pass <= kIncipientMaxPasses; ++pass) {
        if (incipient_phase_pass(m, R, kind, LiquidRoot::normalised, T, P, s, s.set) < tol) {
            return pass;
        }
    }
    return kIncipientMaxPasses;
}

void store_incipient_phases(int N, IncipientKind kind, const IncipientState& s,
                            EquilibriumState& st) {
    normalise_composition(N, s.x, st.liq.comp);
    normalise_composition(N, s.set.y, st.vap.comp);
    st.liq.Vm = s.Vml;
    st.vap.Vm = s.Vmv;
    st.liq.par = s.liq;
    st.vap.par = s.vap;
    if (kind == IncipientKind::bubble) {
        st.L = 1.0;
        st.V = 0.0;
    } else {
        st.L = 0.0;
        st.V = 1.0;
    }
}

void start_incipient_state(int N, const double* z, bool k_correction_pairs, double Z_V, double Z_L,
                           const double* x, const double* y, IncipientState& s) {
    s.z = z;
    s.k_correction_pairs = k_correction_pairs;
    s.Z_V = Z_V;
    s.Z_L = Z_L;
    copy_vector(N, x, s.x);
    copy_vector(N, y, s.set.y);
}

}  // namespace zeot
