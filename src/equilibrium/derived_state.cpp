// Derived properties of a solved state. Each phase is taken on the volume
// root nearest the one its solver reported, refined to a double's precision.
// The fugacities are those of the equilibrium (the coefficient rows); the
// caloric derivatives of a vapour holding carbon dioxide use its fixed vapour
// fit, as the phase's enthalpy in the result vector does.
#include "equilibrium/derived_state.hpp"

#include <cmath>
#include <utility>

#include "databank/pairs.hpp"
#include "model/dense_linear_solve.hpp"
#include "model/eos.hpp"
#include "model/ideal_gas.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

constexpr int kCarbonDioxide = 22;

bool holds_carbon_dioxide(const Model& m, const double* x) {
    for (int i = 0; i < m.N; ++i) {
        if (m.ids[i] == kCarbonDioxide && x[i] > 0.0) return true;
    }
    return false;
}

// The root nearest the reported volume, or the root of the phase's kind.
bool phase_root(const Model& m, double R, double T, double P, const double* x, double V_reported,
                RootKind kind, double& V) {
    PhaseParameters ph;
    double Z = 0.0;
    if (V_reported > 0.0 && refine_volume_root(m, R, T, P, x, V_reported, ph, Z, V)) return true;
    return accurate_volume_root(m, R, T, P, x, kind, ph, Z, V);
}

double weighted(const Model& m, const double* x, const double* values) {
    double s = 0.0;
    for (int i = 0; i < m.N; ++i) s += x[i] * values[i];
    return s;
}

// Properties of one phase from F at (T, V) for composition x (normalised);
// with `fugacity`, its ln phi into out.fugacity, otherwise only the caloric
// temperature derivatives.
void properties_at(const Model& m, const ExactTDerivatives& d, double R, double T, double P,
                   const double* x, double V, DerivedStateWork& work, DerivedPhase& out,
                   bool fugacity) {
    ResidualHelmholtz& f = work.f;
    residual_helmholtz(m, d, R, T, V, x, fugacity ? HelmholtzOrder::all : HelmholtzOrder::caloric,
                       f);
    single_phase_properties(f, R, T, V, weighted(m, x, m.cp_ideal), weighted(m, x, m.M),
                            out.properties);
    if (!fugacity) {
        // d ln phi_i/dT alone, as ln_phi_from_helmholtz forms it.
        PressureDerivatives p;
        pressure_derivatives(f, R, T, V, HelmholtzOrder::temperature_and_composition, p);
        const double RT = R * T;
        for (int i = 0; i < m.N; ++i) {
            const double vi = -p.dP_dn[i] / p.dP_dV;
            out.caloric_d_dT[i] = f.F_iT[i] + 1.0 / T - vi * p.dP_dT / RT;
        }
        return;
    }
    ln_phi_from_helmholtz(f, m.N, R, T, P, V, HelmholtzOrder::temperature_and_composition,
                          out.fugacity);
    double g = 0.0;
    for (int i = 0; i < m.N; ++i) {
        out.caloric_d_dT[i] = out.fugacity.d_dT[i];
        g += x[i] * out.fugacity.ln_phi[i];
    }
    out.residual_gibbs = R * T * g;
}

int derive_phase(Model& m, double R, double T, double P, const double* comp, double V_reported,
                 RootKind kind, DerivedStateWork& work, DerivedPhase& out) {
    const int N = m.N;
    double x[kMaxComponents] = {};
    double sum = 0.0;
    for (int i = 0; i < N; ++i) sum += comp[i];
    for (int i = 0; i < N; ++i) x[i] = comp[i] / sum;
    out.present = true;

    double V = 0.0;
    if (!phase_root(m, R, T, P, x, V_reported, kind, V)) return ZEOT_ERR_NO_ROOT;
    const bool fit = kind == RootKind::vapour && holds_carbon_dioxide(m, x);
    if (!fit) {
        properties_at(m, work.d, R, T, P, x, V, work, out, true);
        return 0;
    }
    // The equilibrium's fugacities on the coefficient rows.
    residual_helmholtz(m, work.d, R, T, V, x, HelmholtzOrder::temperature_and_composition,
                       work.f);
    ln_phi_from_helmholtz(work.f, N, R, T, P, V, HelmholtzOrder::temperature_and_composition,
                          out.fugacity);
    double g = 0.0;
    for (int i = 0; i < N; ++i) g += x[i] * out.fugacity.ln_phi[i];
    out.residual_gibbs = R * T * g;

    // The vapour on the fixed carbon-dioxide fit: its own root (the reported
    // one) and slopes.
    apply_carbon_dioxide_vapour_fit(m, R, T, x);
    compute_exact_t_derivatives(m, R, T, TDerivativeOrder::first_and_second, work.d_fit,
                                CarbonDioxideDerivatives::keep_vapour_fit);
    const bool root = phase_root(m, R, T, P, x, V_reported, kind, V);
    if (root) properties_at(m, work.d_fit, R, T, P, x, V, work, out, false);
    return root ? 0 : ZEOT_ERR_NO_ROOT;
}

// (dT/dP)_H of the feed of a split kept in equilibrium, K/kPa. The vapour
// amounts v_j (l_j = z_j - v_j) follow T and P by the linearised condition
// of equal fugacities, sum_j Phi_ij dv_j = -(dln phi_i^V - dln phi_i^L), with
// Phi_ij = (delta_ij/y_i - 1 + Psi^V_ij)/V + (delta_ij/x_i - 1 + Psi^L_ij)/L;
// H moves with them by the difference of the partial molar enthalpies,
// -R T^2 (d ln phi_i^V/dT - d ln phi_i^L/dT).
bool equilibrium_joule_thomson(const Model& m, double R, const DerivedStateInput& in,
                               const DerivedState& s, double& mu) {
    const double T = in.T;
    const double Lf = in.L;
    const double Vf = 1.0 - in.L;
    int idx[kMaxComponents];
    int n = 0;
    for (int i = 0; i < m.N; ++i) {
        if (in.x[i] > 0.0 && in.y[i] > 0.0) idx[n++] = i;
    }
    if (n == 0) return false;
    const LnPhiDerivatives& fl = s.liquid.fugacity;
    const LnPhiDerivatives& fv = s.vapour.fugacity;
    double A[kMaxComponents][kMaxComponents];
    double A2[kMaxComponents][kMaxComponents];
    double bT[kMaxComponents];
    double bP[kMaxComponents];
    for (int a = 0; a < n; ++a) {
        const int i = idx[a];
        for (int c = 0; c < n; ++c) {
            const int j = idx[c];
            const double delta = i == j ? 1.0 : 0.0;
            A[a][c] = (delta / in.y[i] - 1.0 + fv.d_dn[i][j]) / Vf +
                      (delta / in.x[i] - 1.0 + fl.d_dn[i][j]) / Lf;
            A2[a][c] = A[a][c];
        }
        bT[a] = -(fv.d_dT[i] - fl.d_dT[i]);
        bP[a] = -(fv.d_dP[i] - fl.d_dP[i]);
    }
    if (!solve_dense_linear(n, A, bT) || !solve_dense_linear(n, A2, bP)) return false;
    const SinglePhaseProperties& pl = s.liquid.properties;
    const SinglePhaseProperties& pv = s.vapour.properties;
    double dH_dT = Lf * pl.cp + Vf * pv.cp;                          // J/(mol K)
    double dH_dP = (Lf * pl.dH_dP_T + Vf * pv.dH_dP_T) * 1000.0;     // J/(mol kPa)
    for (int a = 0; a < n; ++a) {
        const int i = idx[a];
        const double dh = -R * T * T * (s.vapour.caloric_d_dT[i] - s.liquid.caloric_d_dT[i]);
        dH_dT += dh * bT[a];
        dH_dP += dh * bP[a];
    }
    mu = -dH_dP / dH_dT;
    return std::isfinite(mu);
}

// dP/dT (kPa/K) along the saturation curve at fixed feed: with w the
// incipient phase's composition, sum_i w_i (Delta_T,i dT + Delta_P,i dP) = 0,
// Delta the vapour's minus the liquid's derivative of ln phi_i (the
// composition terms drop out by Gibbs-Duhem and sum_i dw_i = 0).
bool saturation_slope(const Model& m, const DerivedStateInput& in, const DerivedState& s,
                      double& slope) {
    const double* w = in.kind == StatePointKind::bubble_point ? in.y : in.x;
    const LnPhiDerivatives& fl = s.liquid.fugacity;
    const LnPhiDerivatives& fv = s.vapour.fugacity;
    double sT = 0.0;
    double sP = 0.0;
    double sum = 0.0;
    for (int i = 0; i < m.N; ++i) sum += w[i];
    for (int i = 0; i < m.N; ++i) {
        sT += w[i] / sum * (fv.d_dT[i] - fl.d_dT[i]);
        sP += w[i] / sum * (fv.d_dP[i] - fl.d_dP[i]);
    }
    slope = -sT / sP;
    return std::isfinite(slope);
}

// The corrected equilibrium (mixtures with K-value correction pairs): the
// equations of the envelope system at the state, in X = (ln K_i, ln T, ln P)
// with K_i = y_i/x_i and beta the vapour fraction, x the liquid root and y
// the vapour root. False where a component is absent from a phase (ln K not
// finite) or a phase's root is not the one found for the state.
bool corrected_equations(Model& m, double R, const DerivedStateInput& in, const double* z,
                         double beta, DerivedStateWork& work) {
    const int N = m.N;
    double X[kEnvelopeUnknowns] = {};
    for (int i = 0; i < N; ++i) {
        if (!(in.x[i] > 0.0) || !(in.y[i] > 0.0)) return false;
        X[i] = std::log(in.y[i] / in.x[i]);
    }
    X[N] = std::log(in.T);
    X[N + 1] = std::log(in.P);
    EnvelopeSystem& sys = work.corrected;
    sys.m = &m;
    sys.R = R;
    sys.z = z;
    sys.beta = beta;
    sys.cache.T = -1.0;  // the model of this call, not of an earlier one
    return evaluate_envelope_equations(sys, X, N, X[N], EnvelopeSide::start,
                                       work.corrected_equations);
}

bool same_root(double V_equations, double V_state) {
    return std::fabs(V_equations - V_state) <= 1e-8 * std::fabs(V_state);
}

// (dT/dP)_H (K/kPa) of a split on the corrected condition: the N corrected
// equations and the material balance in (ln K_i, beta) at fixed feed,
// differentiated in ln T and ln P, give the vapour amounts
// v_i = beta K_i z_i/(1 - beta + beta K_i); H moves with them by the
// differences of the partial molar enthalpies, as for equal fugacities.
bool corrected_joule_thomson(const Model& m, double R, const DerivedStateInput& in,
                             const DerivedState& s, const double* z, double beta,
                             const EnvelopeEvaluation& e, double& mu) {
    const int N = m.N;
    const int n = N + 1;
    double A[kEnvelopeUnknowns][kEnvelopeUnknowns];
    double A2[kEnvelopeUnknowns][kEnvelopeUnknowns];
    double bT[kEnvelopeUnknowns];
    double bP[kEnvelopeUnknowns];
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < N; ++j) A[i][j] = A2[i][j] = e.J[i][j];
        A[i][N] = A2[i][N] = e.dF_dbeta[i];
        bT[i] = -e.J[i][N];
        bP[i] = -e.J[i][N + 1];
    }
    if (!solve_dense_linear(n, A, bT) || !solve_dense_linear(n, A2, bP)) return false;
    const double T = in.T;
    const double P = in.P;
    const SinglePhaseProperties& pl = s.liquid.properties;
    const SinglePhaseProperties& pv = s.vapour.properties;
    const double Lf = 1.0 - beta;
    double dH_dlnT = T * (Lf * pl.cp + beta * pv.cp);                  // J/mol
    double dH_dlnP = P * (Lf * pl.dH_dP_T + beta * pv.dH_dP_T) * 1000.0;  // J/mol
    for (int i = 0; i < N; ++i) {
        const double K = in.y[i] / in.x[i];
        const double t = 1.0 - beta + beta * K;
        const double dv_dlnK = beta * (1.0 - beta) * K * z[i] / (t * t);
        const double dv_dbeta = K * z[i] / (t * t);
        const double dh = -R * T * T * (s.vapour.caloric_d_dT[i] - s.liquid.caloric_d_dT[i]);
        dH_dlnT += dh * (dv_dlnK * bT[i] + dv_dbeta * bT[N]);
        dH_dlnP += dh * (dv_dlnK * bP[i] + dv_dbeta * bP[N]);
    }
    mu = -(dH_dlnP / P) / (dH_dlnT / T);
    return std::isfinite(mu);
}

// dP/dT (kPa/K) along the saturation curve of the corrected condition: the
// tangent of the envelope system's curve of the point's beta in ln T.
bool corrected_saturation_slope(const DerivedStateInput& in, const EnvelopeEvaluation& e,
                                double& slope) {
    double t[kEnvelopeUnknowns];
    if (!envelope_tangent(e, t)) return false;
    const int N = e.n - 2;
    slope = in.P / in.T * t[N + 1] / t[N];
    return std::isfinite(slope);
}

}  // namespace

int derive_state(Model& m, double R, bool k_correction_pairs, PairLookup lookup,
                 const DerivedStateInput& in, DerivedStateWork& work, DerivedState& out) {
    out.liquid.present = false;
    out.vapour.present = false;
    out.has_wood_speed = false;
    out.has_equilibrium_joule_thomson = false;
    out.has_saturation_slope = false;
    const double T = in.T;
    const double P = in.P;
    set_special_pairs(m, T, lookup);
    const bool both = in.liquid_present && in.vapour_present;
    const bool saturation =
        in.kind == StatePointKind::bubble_point || in.kind == StatePointKind::dew_point;
    const bool split = in.kind == StatePointKind::split;
    // The corrected equations first: they evaluate the model at T on the
    // coefficient rows, before the phases leave a vapour fit in it.
    double z[kMaxComponents] = {};
    double beta = 0.0;
    bool corrected = false;
    if (both && k_correction_pairs && (saturation || (split && !m.water_methanol_active))) {
        beta = split ? 1.0 - in.L : in.kind == StatePointKind::dew_point ? 1.0 : 0.0;
        const double* feed = in.kind == StatePointKind::dew_point ? in.y : in.x;
        for (int i = 0; i < m.N; ++i) {
            z[i] = split ? in.L * in.x[i] + (1.0 - in.L) * in.y[i] : feed[i];
        }
        corrected = corrected_equations(m, R, in, z, beta, work);
    }
    compute_eos_parameters(m, R, T);
    ideal_gas_heat_capacities(m, T);
    // The rows' second slopes serve the heat capacities of every phase but a
    // vapour on the carbon-dioxide fit.
    const bool rows_caloric =
        in.liquid_present || (in.vapour_present && !holds_carbon_dioxide(m, in.y));
    compute_exact_t_derivatives(
        m, R, T, rows_caloric ? TDerivativeOrder::first_and_second : TDerivativeOrder::first,
        work.d);
    if (in.liquid_present) {
        const int err =
            derive_phase(m, R, T, P, in.x, in.V_liquid, RootKind::liquid, work, out.liquid);
        if (err != 0) return err;
    }
    if (in.vapour_present) {
        const int err =
            derive_phase(m, R, T, P, in.y, in.V_vapour, RootKind::vapour, work, out.vapour);
        if (err != 0) return err;
    }
    // The corrected equations hold only for the roots of the state's phases.
    corrected = corrected && same_root(work.corrected_equations.Vx, out.liquid.fugacity.V) &&
                same_root(work.corrected_equations.Vy, out.vapour.fugacity.V);
    if (both && split) {
        const SinglePhaseProperties& pl = out.liquid.properties;
        const SinglePhaseProperties& pv = out.vapour.properties;
        const double Ml = weighted(m, in.x, m.M) / 1000.0;
        const double Mv = weighted(m, in.y, m.M) / 1000.0;
        const double vol_l = in.L * pl.V;
        const double vol_v = (1.0 - in.L) * pv.V;
        const double phi_l = vol_l / (vol_l + vol_v);
        const double rho_l = Ml / pl.V;
        const double rho_v = Mv / pv.V;
        const double rho = phi_l * rho_l + (1.0 - phi_l) * rho_v;
        const double compressibility =
            phi_l / (rho_l * pl.speed_of_sound * pl.speed_of_sound) +
            (1.0 - phi_l) / (rho_v * pv.speed_of_sound * pv.speed_of_sound);
        out.wood_speed_of_sound = 1.0 / std::sqrt(rho * compressibility);
        out.has_wood_speed = std::isfinite(out.wood_speed_of_sound);
        double mu = 0.0;
        const bool found =
            k_correction_pairs
                ? corrected &&
                      corrected_joule_thomson(m, R, in, out, z, beta, work.corrected_equations, mu)
                : !m.water_methanol_active && equilibrium_joule_thomson(m, R, in, out, mu);
        if (found) {
            out.has_equilibrium_joule_thomson = true;
            out.equilibrium_joule_thomson = mu / 1000.0;
        }
    }
    if (both && saturation) {
        double slope = 0.0;
        const bool found = k_correction_pairs
                               ? corrected && corrected_saturation_slope(in, work.corrected_equations,
                                                                         slope)
                               : saturation_slope(m, in, out, slope);
        if (found) {
            out.has_saturation_slope = true;
            out.saturation_slope = slope * 1000.0;
        }
    }
    return 0;
}

}  // namespace zeot
