// End-of-call transport properties by corresponding states: Stiel-Thodos
// low-pressure gas viscosities, modified Eucken conductivities, Wilke factors
// in the Wassiljewa mixture, Kay's-rule pseudo-critical constants and the
// Stiel-Thodos dense-fluid corrections in the reduced density.
//
// Working units are those of the correlations: atm, L atm/(mol K),
// cal/(mol K), kg/(m h) and kcal/(m h K); the results are converted to Pa s
// and W/(m K) at the end of each phase.
#include <cmath>

#include "interface/result_vector.hpp"

namespace zeot {

void transport_component_data(const Model& m, double T, double R, TransportComponents& w) {
    const int N = m.N;
    w.R_atm = R / 101.325;
    double cp_cal[kMaxComponents];
    for (int i = 0; i < N; ++i) {
        w.Pc_atm[i] = 1000.0 * m.Pc[i] / 101325.0;
        cp_cal[i] = m.cp_ideal[i] / 4.1868;
    }
    for (int i = 0; i < N; ++i) {
        w.Zc[i] = 1.0 / ((m.alpha_c[i] - 7.0) * 0.26 + 3.72);
        // Inverse of the Stiel-Thodos xi, times 3.6 from centipoise to kg/(m h).
        const double F = std::pow(w.Pc_atm[i], 2.0 / 3.0) * std::sqrt(m.M[i]) * 3.6 /
                         std::pow(m.Tc[i], 1.0 / 6.0);
        const double Tr = T / m.Tc[i];
        if (Tr > 1.5) {
            w.eta0[i] = 1.778e-4 * std::pow(4.58 * Tr - 1.67, 5.0 / 8.0) * F;
        } else {
            w.eta0[i] = 3.4e-4 * std::pow(Tr, 0.94) * F;
        }
        w.lambda0[i] = (1.32 * cp_cal[i] + 3.517 - 2.623) * w.eta0[i] / m.M[i];
    }
    const double inv_sqrt8 = 1.0 / std::sqrt(8.0);
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            const double q = std::pow(m.M[j] / m.M[i], 0.25) * std::sqrt(w.eta0[i] / w.eta0[j]) + 1.0;
            w.phi[i][j] = q * inv_sqrt8 * q / std::sqrt(m.M[i] / m.M[j] + 1.0);
        }
    }
    for (int i = 0; i < N; ++i) w.phi[i][i] = 0.0;
}

void phase_transport_properties(double R_atm, double T, double Vm, int N, const double* c,
                                const double (*phi)[kMaxComponents], const double* lambda0,
                                const double* Tc, const double* Pc_atm, const double* Zc,
                                const double* M, const LowPressureViscosityConstants& k,
                                double& lambda, double& eta) {
    // Low-pressure mixture conductivity (Wassiljewa form; phi_ii = 0, so the
    // own term enters only through c_i in the denominator).
    lambda = 0.0;
    for (int i = 0; i < N; ++i) {
        double s = 0.0;
        for (int j = 0; j < N; ++j) s = s + c[j] * phi[i][j];
        lambda = lambda + c[i] * lambda0[i] / (c[i] + s);
    }

    double M_m = 0.0, Tc_m = 0.0, Pc_m = 0.0, Zc_m = 0.0;
    for (int i = 0; i < N; ++i) {
        M_m = M_m + c[i] * M[i];
        Tc_m = Tc_m + c[i] * Tc[i];
        Pc_m = Pc_m + c[i] * Pc_atm[i];
        Zc_m = Zc_m + c[i] * Zc[i];
    }
    const double rho_r = reduced_density(Zc_m, R_atm, Tc_m, Pc_m, Vm);

    // Dense-fluid conductivity correction.
    const double Pc_23 = std::pow(Pc_m, 2.0 / 3.0);
    const double Tc_16 = std::pow(Tc_m, 1.0 / 6.0);
    const double f_lambda = Pc_23 * 360.0 / std::sqrt(M_m) / Tc_16;
    const double Zc_m5 = std::pow(Zc_m, -5.0);
    double delta;
    if (rho_r <= 0.5) {
        delta = Zc_m5 * (std::exp(0.535 * rho_r) - 1.0) * 1.4e-7;
    } else if (rho_r <= 2.0) {
        delta = Zc_m5 * (std::exp(0.67 * rho_r) - 1.069) * 1.31e-7;
    } else {
        delta = Zc_m5 * (std::exp(1.155 * rho_r) + 2.016) * 2.976e-8;
    }
    lambda = lambda + f_lambda * delta;

    // Viscosity at the pseudo-critical point: low-pressure term plus the
    // dense-fluid correction.
    const double F_m = Pc_23 * std::sqrt(M_m) / Tc_16;
    const double Tr_m = T / Tc_m;
    double e;
    if (Tr_m <= 1.5) {
        e = k.c_low * std::pow(Tr_m, k.e_low);
    } else {
        e = k.c_high * std::pow(k.a * Tr_m + k.b, 5.0 / 8.0);
    }
    eta = ((std::exp(1.439 * rho_r) - std::exp(-1.111 * std::pow(rho_r, 1.858))) * 1.08e-4 + e) *
          F_m * 3.6;

    lambda = lambda * 4186.8 / 3600.0;  // kcal/(m h K) to W/(m K)
    eta = eta * 1.0 / 3600.0;           // kg/(m h) to Pa s
}

void transport_properties(const Model& m, double T, double /*P*/, double R, const double* x,
                          const double* y, double Vml, double Vmv, int present_phases_only,
                          double V, TransportResult& out) {
    TransportComponents w;
    transport_component_data(m, T, R, w);
    const LowPressureViscosityConstants k;
    const int N = m.N;
    if (present_phases_only == 1 && V == 0.0) {
        phase_transport_properties(w.R_atm, T, Vml, N, x, w.phi, w.lambda0, m.Tc, w.Pc_atm, w.Zc,
                                   m.M, k, out.lambda_L, out.eta_L);
    } else if (present_phases_only == 1 && V == 1.0) {
        phase_transport_properties(w.R_atm, T, Vmv, N, y, w.phi, w.lambda0, m.Tc, w.Pc_atm, w.Zc,
                                   m.M, k, out.lambda_V, out.eta_V);
        out.lambda_L = out.lambda_V;
        out.eta_L = out.eta_V;
    } else {
        phase_transport_properties(w.R_atm, T, Vml, N, x, w.phi, w.lambda0, m.Tc, w.Pc_atm, w.Zc,
                                   m.M, k, out.lambda_L, out.eta_L);
        phase_transport_properties(w.R_atm, T, Vmv, N, y, w.phi, w.lambda0, m.Tc, w.Pc_atm, w.Zc,
                                   m.M, k, out.lambda_V, out.eta_V);
    }
}

}  // namespace zeot
