// Molar enthalpy, entropy and heat capacity of a phase: the mole-fraction
// average of the ideal-gas values plus the Redlich-Kwong departure functions
// with temperature-dependent a and b. With consistent DAM, DBM, D2AM, D2BM the
// heat capacity is the T-derivative of the enthalpy at constant P and x.
#include <cmath>

#include "model/eos.hpp"

namespace zeot {

namespace {
constexpr double kReferencePressure = 101325.0 / 1000.0;  // kPa, of the ideal-gas entropy
}

// With a and b constant in T the departure reduces to R T (Z - 1) - 1.5 AM L / (sqrt(T) BM); the
// DAM and DBM terms carry their temperature slopes. AM and BM must be nonzero, as both are
// divisors.
double mixture_enthalpy(int N, const double* x, const double* h_ideal, double P, double V, double R,
                        double T, double AM, double BM, double DAM, double DBM) {
    const double Z = P * V / (R * T);
    const double L = std::log(BM / V + 1.0);
    const double tB = T * DBM / BM;
    const double h_dep = (1.0 - tB) * (Z - 1.0) +
                         (DAM / AM - DBM / BM - 1.5 / T) * L * AM / (std::sqrt(T) * BM * R);
    double h = R * T * h_dep;
    for (int i = 0; i < N; ++i) h += x[i] * h_ideal[i];
    return h;
}

double mixture_entropy(int N, const double* x, const double* s_ideal, double P, double V, double R,
                       double T, double AM, double BM, double DAM, double DBM) {
    const double Z = P * V / (R * T);
    const double L = std::log(BM / V + 1.0);
    const double tA = T * DAM / AM;
    const double tB = T * DBM / BM;
    // The first logarithm is ln(Z - BM P/(R T)), so V must exceed BM.
    const double s_dep = std::log((V - BM) * P / (R * T)) +
                         (tA - tB - 0.5) * AM / (T * std::sqrt(T) * R * BM) * L - (Z - 1.0) * tB;
    double s_sum = 0.0;
    double mixing = 0.0;
    for (int i = 0; i < N; ++i) {
        // An absent component is skipped because 0 * log(0) would turn the whole sum into NaN; its
        // true contribution in the limit is zero.
        if (x[i] > 0.0) {
            s_sum += x[i] * s_ideal[i];
            // One logarithm covers both ideal mixing and the pressure change from the reference: x
            // = 0.5 at 202.65 kPa gives ln(1) = 0.
            mixing += x[i] * std::log(x[i] * P / kReferencePressure);
        }
    }
    return R * s_dep + (s_sum - R * mixing);
}

double mixture_heat_capacity(int N, const double* x, const double* cp_ideal, double P, double V,
                             double R, double T, double AM, double BM, double DAM, double DBM,
                             double D2AM, double D2BM, double& cp_minus_cv) {
    const double sqrtT = std::sqrt(T);
    const double Vm = V - BM;
    const double Vp = V + BM;
    const double dPdV = (2.0 * V + BM) * AM / (sqrtT * V * V * Vp * Vp) - R * T / (Vm * Vm);
    // Slope at constant V, through the explicit T as well as through the slopes of a and b.
    const double dPdT = 0.5 * AM / (T * sqrtT * V * Vp) + R / Vm +
                        (AM / (sqrtT * V * Vp * Vp) + R * T / (Vm * Vm)) * DBM -
                        DAM / (sqrtT * V * Vp);
    // Implicit differentiation of P(T, V) at constant P; it needs dPdV nonzero, and a negative
    // dPdV makes Cp - Cv positive or zero.
    const double dVdT = -dPdT / dPdV;
    cp_minus_cv = dPdT * T * dVdT;

    const double Z = P * V / (R * T);
    const double L = std::log(BM / V + 1.0);
    const double tA = T * DAM / AM;
    const double tB = T * DBM / BM;
    const double tA2 = T * T * D2AM / AM;
    const double tB2 = T * T * D2BM / BM;
    // Logarithmic slope of V at constant P. An ideal gas has w = 1, and T dZ/dT = Z (w - 1).
    const double w = T * dVdT / V;
    const double T15 = T * sqrtT;
    const double G = AM / (R * BM * T15);
    const double Gp = AM / (R * Vp * T15);
    // This is d(T h_dep)/dT for the h_dep of mixture_enthalpy, expanded by the product rule: the
    // Gp term comes from the slope of L, the others from Z, tA, tB and G. A change to either
    // formula must be carried into the other.
    const double cp_dep = (tA - tB - 1.5) * (tB - w) * Gp + (w - 1.0) * Z * (1.0 - tB) +
                          (tB * tB + 1.0 - 2.0 * tB - tB2) * (Z - 1.0) +
                          (tA - tB - 0.5) * (tA - tB - 1.5) * L * G +
                          (tB * tB + tA - tB - tA * tA + tA2 - tB2) * L * G;
    double cp = R * cp_dep;
    for (int i = 0; i < N; ++i) cp += x[i] * cp_ideal[i];
    return cp;
}

}  // namespace zeot
