// Start K-values from a vapour-pressure estimate, the exponent of the K-value
// correction of the listed pairs, and the small composition and bracketing
// helpers of the phase-split solvers.
#include "model/utilities.hpp"

#include <cmath>

namespace zeot {

namespace {

constexpr int kMethanolId = 47;
constexpr double kLn10 = 2.30258509299404;
// mmHg -> kPa.
constexpr double kMmHgToKPa = 101325.0 / 760000.0;
// Below this exponent the Riedel factor exp(psi) is left out of the K-value.
constexpr double kRiedelExponentCut = -180.218;
// Below this ln(K x) the vapour fraction is taken as 0.
constexpr double kVapourLogCut = -180.2;

// Riedel coefficient of the vapour-pressure curve below the critical point.
constexpr double kRiedel = -0.0838;

}  // namespace

double ideal_k_value(const Model& m, int id, double T, double P, int i) {
    const double Tr = T / m.Tc[i];
    const double ac = m.alpha_c[i];
    if (Tr >= 1.0) {
        // Continuation above Tc with the value and slope of the curve at Tr = 1.
        return std::exp((1.0 - 1.0 / Tr) * ac) * m.Pc[i] / P;
    }
    if (id == kMethanolId) {
        const double log10_psat = -42.629 - 1186.2 / T + 23.279 * std::log10(T) - 0.035082 * T +
                                  1.7578e-05 * T * T;
        const double psat_mmhg = std::exp(kLn10 * log10_psat);
        return kMmHgToKPa * psat_mmhg / P;
    }
    const double psi = (42.0 * std::log(Tr) + 36.0 / Tr - 35.0 - std::pow(Tr, 6)) * (ac - 3.75) *
                       kRiedel;
    double K = std::pow(Tr, ac) * m.Pc[i] / P;
    if (psi > kRiedelExponentCut) K *= std::exp(psi);
    return K;
}

double ideal_k_value_slope(const Model& m, int id, double T, double /*P*/, double K, int i) {
    const double Tc = m.Tc[i];
    const double Tr = T / Tc;
    const double ac = m.alpha_c[i];
    if (Tr >= 1.0) return K * ac * Tc / (T * T);
    if (id == kMethanolId) {
        return K * kLn10 *
               (2.0 * 1.7578e-05 * T + 23.279 / (T * kLn10) + 1186.2 / (T * T) - 0.035082);
    }
    return K * ac / T +
           K * (ac - 3.75) * kRiedel * (42.0 / Tr - 36.0 / (Tr * Tr) - 6.0 * std::pow(Tr, 5)) / Tc;
}

double pair_weighted_sum(const Model& m, int k, double T, const double* x) {
    double g = x[k];
    for (int j = 0; j < m.N; ++j) {
        if (j == k) continue;
        const int code = m.ids[k] * 100 + m.ids[j];
        // An unlisted pair gives the factor 1.
        const KCorrectionPair* listed = nullptr;
        for (int l = 0; l < m.k_correction_count; ++l) {
            if (m.k_correction_pairs[l].code == code) listed = &m.k_correction_pairs[l];
        }
        if (listed == nullptr) {
            g += x[j];  // an unlisted pair contributes the factor 1
            continue;
        }
        // p1 + p2 tanh(p4 (T - p3)) through the exponential.
        const double e = std::exp((T - listed->p3) * (listed->p4 * 2.0));
        const double f = (e - 1.0) * listed->p2 / (e + 1.0) + listed->p1;
        g += f * x[j];
    }
    return g;
}

void split_by_k_values(double L, int N, const double* z, const double* K, double* x, double* y) {
    for (int i = 0; i < N; ++i) {
        const double Ki = K[i];
        const double xi = z[i] / ((1.0 - L) * Ki + L);
        double yi = 0.0;
        if (xi > 0.0 && Ki > 0.0 && std::log(Ki) + std::log(xi) > kVapourLogCut) yi = Ki * xi;
        x[i] = xi;
        y[i] = yi;
    }
}

void normalise_composition(int N, const double* x, double* y) {
    if (N == 1) {
        y[0] = 1.0;
        return;
    }
    double s = 0.0;
    for (int i = 0; i < N; ++i) s += x[i];
    for (int i = 0; i < N; ++i) y[i] = x[i] / s;
}

void copy_vector(int N, const double* x, double* y) {
    for (int i = 0; i < N; ++i) y[i] = x[i];
}

void bisection_step(double& x_neg, double& f_neg, double& x_pos, double& f_pos, double f_mid,
                    double& x_mid) {
    if (f_mid < 0.0) {
        x_neg = x_mid;
        f_neg = f_mid;
    } else {
        x_pos = x_mid;
        f_pos = f_mid;
    }
    x_mid = (x_neg + x_pos) * 0.5;
}

bool roots_coincide(double Z_V, double Z_L) { return std::fabs(Z_V / Z_L - 1.0) <= 0.005; }

}  // namespace zeot
