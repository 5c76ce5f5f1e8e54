// Liquid enthalpy of mixtures with water and methanol: the equation-of-state
// enthalpy of the water-methanol share of a liquid is replaced by the
// pure-liquid enthalpies of the two components plus a Redlich-Kister excess
// enthalpy whose four coefficients are cubics in T.
#include <cmath>

#include "databank/databank.hpp"
#include "equilibrium/equilibrium.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "model/eos.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

constexpr int kWaterId = 45;
constexpr int kMethanolId = 47;

// Excess-enthalpy coefficients: row = power of T, column = power of
// u = x_W - x_M = 1 - 2 x_M. J/mol.
constexpr double kExcessCoefficients[4][4] = {
    {21689.1, 8167.759, -10874.37, -34149.456},
    {-238.28, -108.241, 0.0113, 209.1142},
    {0.697657, 0.358924, 0.18397, -0.39209},
    {-0.00059566, -0.0003492, -0.0002895, 0.00021324},
};

// Reference pressure of pure methanol outside the range where its saturation
// pressure is solved: fixed values below and above the limits (K, kPa).
constexpr double kMethanolLowT = 223.15;
constexpr double kMethanolLowP = 0.1;
constexpr double kMethanolHighT = 512.15;
constexpr double kMethanolHighP = 8027.2;

constexpr double kHeatCapacityStep = 0.01;  // K, backward difference

}  // namespace

void find_water_methanol(Model& m, const double* z) {
    m.water_position = find_component(kWaterId, m.ids, m.N);
    m.methanol_position = find_component(kMethanolId, m.ids, m.N);
    const int w = m.water_position;
    const int k = m.methanol_position;
    m.water_methanol_active = (w >= 0 && k >= 0 && z[w] != 0.0 && z[k] != 0.0);
}

double water_methanol_excess_enthalpy(double x_M, double T) {
    const double u = 1.0 - 2.0 * x_M;
    const double Tp[4] = {1.0, T, T * T, T * T * T};
    double S = 0.0;
    if (u == 0.0) {
        for (int i = 0; i < 4; ++i) S += kExcessCoefficients[i][0] * Tp[i];
    } else {
        const double up[4] = {1.0, u, u * u, u * u * u};
        for (int j = 0; j < 4; ++j) {
            for (int i = 0; i < 4; ++i) S += kExcessCoefficients[i][j] * Tp[i] * up[j];
        }
    }
    return (1.0 - x_M) * S * x_M;
}

int liquid_enthalpy(Model& m, double R, const double* x, double P, double T, double& H, int& err) {
    err = 0;
    double Z = 1e-6;  // liquid-like root
    PhaseParameters ph;
    const double V = solve_z(m, Z, R, P, T, x, ph, err);
    if (err >= 1) return 1;
    PhaseDerivatives d;
    compute_am_bm_t_derivatives(m, x, ph, d);
    H = mixture_enthalpy(m.N, x, m.h_ideal, P, V, R, T, ph.AM, ph.BM, d.DAM, d.DBM);
    return 0;
}

int correct_water_methanol_enthalpy(Model& m, double R, const double* x, double P, double T,
                                    double& H, int& err) {
    const int N = m.N;
    const int kW = m.water_position;
    const int kM = m.methanol_position;

    // Water-methanol share of the liquid, as a binary of its own.
    double w[kMaxComponents];
    for (int i = 0; i < N; ++i) w[i] = 0.0;
    w[kW] = x[kW];
    w[kM] = x[kM];
    const double s = w[kW] + w[kM];
    w[kW] /= s;
    w[kM] /= s;

    double H_pair = 0.0;
    if (liquid_enthalpy(m, R, w, P, T, H_pair, err) == 1) {
        err = ZEOT_ERR_WATER_METHANOL;
        return 1;
    }

    w[kW] = 1.0;
    w[kM] = 0.0;
    double H_W = 0.0;
    if (liquid_enthalpy(m, R, w, P, T, H_W, err) == 1) {
        err = ZEOT_ERR_WATER_METHANOL;
        return 1;
    }

    // Pure methanol is taken as a liquid at or above its own saturation pressure.
    w[kW] = 0.0;
    w[kM] = 1.0;
    double P_ref = 0.0;
    if (T <= kMethanolLowT) {
        P_ref = kMethanolLowP;
    } else if (T >= kMethanolHighT) {
        P_ref = kMethanolHighP;
    } else {
        EquilibriumState scratch;
        // Coinciding roots (code 90) are accepted; the next root solve clears err.
        if (saturation_pressure(m, R, w, P_ref, T, false, 1.0, scratch, err) == 1) {
            err = ZEOT_ERR_WATER_METHANOL;
            return 1;
        }
    }
    const double P_M = P < P_ref ? P_ref : P;
    double H_M = 0.0;
    if (liquid_enthalpy(m, R, w, P_M, T, H_M, err) == 1) {
        err = ZEOT_ERR_WATER_METHANOL;
        return 1;
    }

    const double H_E = water_methanol_excess_enthalpy(x[kM] / s, T);
    H = H + (H_E - H_pair) * s + H_W * x[kW] + H_M * x[kM];
    return 0;
}

int corrected_liquid_heat_capacity(Model& m, double R, const double* x, double P, double T,
                                   double h_L, PairLookup lookup, ModelAfterHeatCapacity after,
                                   double& cp_L, int& err) {
    const double T_back = T - kHeatCapacityStep;
    evaluate_model_at(m, R, T_back, lookup);
    double h_back = 0.0;
    int r = liquid_enthalpy(m, R, x, P, T_back, h_back, err);
    if (r == 0) r = correct_water_methanol_enthalpy(m, R, x, P, T_back, h_back, err);
    if (r == 0) cp_L = (h_L - h_back) / kHeatCapacityStep;
    if (after == ModelAfterHeatCapacity::restored) evaluate_model_at(m, R, T, lookup);
    return r;
}

}  // namespace zeot
