// The result vector: derived phase values (compressibility factors, molar
// densities, liquid volume fraction), mixture averages and the surface tension,
// packed into the fixed 80-slot layout of the C interface.
#include "interface/result_vector.hpp"

namespace zeot {

namespace {

// res index of 1-based slot k.
constexpr int slot(int k) { return k - 1; }

}  // namespace

double surface_tension(const double* parachor, double rho_L, double rho_V, double M_L, double M_V,
                       const double* x, const double* y, int N) {
    // Macleod-Sugden: sigma^(1/4) = sum of parachor times the difference of the
    // partial molar densities; rho/M is in mol/L, times 0.001 in mol/cm3.
    double S = 0.0;
    for (int i = 0; i < N; ++i) {
        S = S + (parachor[i] * 0.001) * ((rho_L / M_L) * x[i] - (rho_V / M_V) * y[i]);
    }
    const double S2 = S * S;
    return S2 * S2 * 0.001;  // dyn/cm to N/m
}

void write_error_result(int code, double* res) {
    for (int k = 0; k < kResultSize; ++k) res[k] = 0.0;
    res[slot(4)] = static_cast<double>(code);
}

void write_result_vector(const PhaseRecord& liq, const PhaseRecord& vap, const TransportResult& tr,
                         double L, double V, bool both_phases, double P, double T, int N,
                         const double* parachor, int err, double* res) {
    // A code wipes the vector: nothing derived from the records is reported.
    if (err > 0) {
        write_error_result(err, res);
        return;
    }
    const double R_z = kResultVectorR;

    double sigma = 0.0;
    const double h_mix = (1.0 - L) * vap.h + L * liq.h;
    const double s_mix = (1.0 - L) * vap.s + L * liq.s;
    const double M_mix = (1.0 - L) * vap.M + L * liq.M;

    const bool two_phase = both_phases || (L > 0.0 && L < 1.0);
    if (two_phase) {
        sigma = surface_tension(parachor, liq.rho, vap.rho, liq.M, vap.M, liq.comp, vap.comp, N);
    }

    double Z_L, Z_V, n_L, n_V, phi_L, rho_mix, eta_mix;
    if (two_phase) {
        Z_L = liq.Vm * P / (R_z * T);
        Z_V = vap.Vm * P / (R_z * T);
        n_L = liq.rho / liq.M;
        n_V = vap.rho / vap.M;
        phi_L = (L / n_L) / ((1.0 - L) / n_V + L / n_L);
        rho_mix = (1.0 - phi_L) * vap.rho + phi_L * liq.rho;
        eta_mix = (1.0 - phi_L) * tr.eta_V + phi_L * tr.eta_L;
    } else if (L == 0.0) {
        // Vapour only.
        Z_V = vap.Vm * P / (R_z * T);
        Z_L = 1.0;
        n_L = 0.0;
        n_V = vap.rho / vap.M;
        phi_L = 0.0;
        rho_mix = vap.rho;
        eta_mix = tr.eta_V;
    } else {
        // Liquid only.
        Z_L = liq.Vm * P / (R_z * T);
        Z_V = 1.0;
        n_L = liq.rho / liq.M;
        n_V = 0.0;
        phi_L = 1.0;
        rho_mix = liq.rho;
        eta_mix = tr.eta_L;
    }

    for (int k = 0; k < kResultSize; ++k) res[k] = 0.0;
    if (both_phases || L != 0.0) {
        res[slot(5)] = liq.h;
        res[slot(7)] = liq.s;
        res[slot(9)] = liq.rho;
        res[slot(11)] = liq.Vm;
        res[slot(13)] = n_L;
        res[slot(15)] = liq.c2;
        res[slot(17)] = liq.cp;
        res[slot(19)] = Z_L;
        res[slot(21)] = tr.eta_L;
        res[slot(23)] = tr.lambda_L;
        res[slot(31)] = liq.M / 1000.0;
        for (int k = 0; k < N; ++k) res[slot(40) + k] = liq.comp[k];
    }
    if (both_phases || L != 1.0) {
        res[slot(6)] = vap.h;
        res[slot(8)] = vap.s;
        res[slot(10)] = vap.rho;
        res[slot(12)] = vap.Vm;
        res[slot(14)] = n_V;
        res[slot(16)] = vap.c2;
        res[slot(18)] = vap.cp;
        res[slot(20)] = Z_V;
        res[slot(22)] = tr.eta_V;
        res[slot(24)] = tr.lambda_V;
        res[slot(32)] = vap.M / 1000.0;
        for (int k = 0; k < N; ++k) res[slot(60) + k] = vap.comp[k];
    }
    res[slot(1)] = P * 1000.0;
    res[slot(2)] = T;
    res[slot(3)] = L;
    res[slot(4)] = V;
    res[slot(25)] = h_mix;
    res[slot(26)] = s_mix;
    res[slot(27)] = rho_mix;
    res[slot(28)] = eta_mix;
    res[slot(29)] = M_mix / 1000.0;
    res[slot(30)] = sigma;
    res[slot(33)] = phi_L;
}

}  // namespace zeot
