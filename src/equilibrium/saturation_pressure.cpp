// Bubble or dew pressure at given temperature by nested successive
// substitution: the outer loop scales the pressure by the sum of the incipient
// phase, the inner loop converges the K-values at fixed pressure from the
// fugacities of the two phases. Raoult's law with the model's vapour-pressure
// estimates gives the start.
#include <cmath>

#include "equilibrium/equilibrium.hpp"
#include "equilibrium/k_value_update.hpp"
#include "model/eos.hpp"
#include "model/utilities.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

constexpr int kMaxPressurePasses = 100;
constexpr int kMaxKValuePasses = 100;
constexpr double kKValueTolerance = 1e-4;
constexpr double kSumTolerance = 1e-6;

}  // namespace

int saturation_pressure(Model& m, double R, const double* z, double& P, double T,
                        bool k_correction_pairs, double F, EquilibriumState& st, int& err) {
    const int N = m.N;
    const bool dew = (F == 0.0);
    double* x = st.liq.comp;
    double* y = st.vap.comp;
    PhaseParameters& liq = st.liq.par;
    PhaseParameters& vap = st.vap.par;

    double K[kMaxComponents];
    double K_old[kMaxComponents];
    double Ps[kMaxComponents];
    double x_work[kMaxComponents];
    double y_work[kMaxComponents];

    double s = 1.0;
    st.V = 1.0 - F;
    copy_vector(N, z, x);
    copy_vector(N, z, y);
    copy_vector(N, z, x_work);
    copy_vector(N, z, y_work);

    for (int i = 0; i < N; ++i) Ps[i] = ideal_k_value(m, m.ids[i], T, 1.0, i);
    if (dew) {
        double sum = 0.0;
        for (int i = 0; i < N; ++i) sum += z[i] / Ps[i];
        P = 1.0 / sum;
    } else {
        double sum = 0.0;
        for (int i = 0; i < N; ++i) sum += Ps[i] * z[i];
        P = sum;
    }
    for (int i = 0; i < N; ++i) K[i] = Ps[i] / P;

    KValueUpdate k_update;
    k_update.guard = KUpdateGuard::roots_and_fractions;
    if (k_correction_pairs) {
        k_update.correction_test = x_work;
        k_update.correction_x = x_work;
    }

    double Z_V = 1.0;
    double Z_L = 1e-6;
    for (int pass = 0; pass < kMaxPressurePasses; ++pass) {
        // The phase of fixed composition at the updated pressure.
        if (dew) {
            P = P / s;
            Z_V = 1.0;
            st.vap.Vm = solve_z(m, Z_V, R, P, T, y_work, vap, err);
        } else {
            P = P * s;
            Z_L = 1e-6;
            st.liq.Vm = solve_z(m, Z_L, R, P, T, x_work, liq, err);
        }
        if (err > 0) return 1;

        bool converged = false;
        for (int inner = 0; inner < kMaxKValuePasses; ++inner) {
            // The incipient phase from the current K-values.
            if (dew) {
                for (int i = 0; i < N; ++i) x[i] = z[i] / K[i];
                normalise_composition(N, x, x_work);
                Z_L = 1e-6;
                st.liq.Vm = solve_z(m, Z_L, R, P, T, x_work, liq, err);
            } else {
                for (int i = 0; i < N; ++i) y[i] = z[i] * K[i];
                normalise_composition(N, y, y_work);
                Z_V = 1.0;
                st.vap.Vm = solve_z(m, Z_V, R, P, T, y_work, vap, err);
            }
            if (err > 0) return 1;

            // K_i phi ratio update with the unnormalised fractions, which makes
            // K_i exp(lf_L - lf_V) the ratio of the fugacity coefficients.
            // A component absent from either phase, or a volume not above BM,
            // keeps its K-value.
            update_k_values(m, R, T, P, k_update, KUpdatePhase{x, st.liq.Vm, &liq},
                            KUpdatePhase{y, st.vap.Vm, &vap}, K, K_old, nullptr);

            converged = true;
            for (int i = 0; i < N; ++i) {
                if (!(std::fabs(1.0 - K[i] / K_old[i]) <= kKValueTolerance)) {
                    converged = false;
                    break;
                }
            }
            if (converged) break;
        }
        // K-values that do not settle are a failure without a code of their own.
        if (!converged) return 1;

        s = 0.0;
        if (dew) {
            for (int i = 0; i < N; ++i) s += y[i] / K[i];
        } else {
            for (int i = 0; i < N; ++i) s += K[i] * x[i];
        }

        if (std::fabs(s - 1.0) <= kSumTolerance) {
            // The incipient phase from the final K-values, left unnormalised. Its
            // root belongs to the normalised composition of the last inner pass at
            // this same pressure, which that pass has just solved: volume,
            // AM, BM and the sums are already those values.
            if (dew) {
                for (int i = 0; i < N; ++i) x[i] = z[i] / K[i];
            } else {
                for (int i = 0; i < N; ++i) y[i] = z[i] * K[i];
            }
            if (roots_coincide(Z_V, Z_L)) err = ZEOT_ERR_COINCIDING_ROOTS;
            return 0;
        }
    }
    err = ZEOT_ERR_SATURATION_PRESSURE;
    return 1;
}

}  // namespace zeot
