// The two-phase quantities of a state against central differences of the
// model itself: the equilibrium Joule-Thomson coefficient against splits of
// equal fugacities solved to rounding at P +- dP and the temperature that
// keeps the enthalpy, and the saturation slope against bubble and dew points
// solved to rounding at T +- dT. (The tests of the C++ interface compare
// with the exports, whose solvers stop at their own tolerances.)
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "equilibrium/derived_state.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "model/eos.hpp"
#include "model/fugacity_derivatives.hpp"
#include "model/ideal_gas.hpp"
#include "test_support.hpp"

namespace zeot {
namespace {

using test::kR;

constexpr int N = 3;
const int kIds[N] = {11, 13, 15};  // propane, n-butane, n-pentane: no correction pair
const double kFeed[N] = {0.3, 0.4, 0.3};

class EquilibriumDerivatives : public ::testing::Test {
protected:
    void SetUp() override { setup = set_up_mixture(m, N, kIds, kFeed); }

    void evaluate(double T) {
        set_special_pairs(m, T, PairLookup::look_up);
        compute_eos_parameters(m, kR, T);
        ideal_gas_properties(m, T);
        compute_exact_t_derivatives(m, kR, T, TDerivativeOrder::first, d);
    }

    // ln phi (and its derivatives) of composition x on the root of kind.
    LnPhiDerivatives phase(double T, double P, const double* x, RootKind kind) {
        PhaseParameters ph;
        double Z = 0.0, V = 0.0;
        EXPECT_TRUE(accurate_volume_root(m, kR, T, P, x, kind, ph, Z, V));
        LnPhiDerivatives f;
        ln_phi_derivatives(m, d, kR, T, P, x, V, HelmholtzOrder::temperature_and_composition, f);
        return f;
    }

    // Molar enthalpy (J/mol) of composition x at (T, V): ideal gas plus
    // -R T^2 F_T + P V - R T.
    double enthalpy(double T, double P, const double* x, double V) {
        ResidualHelmholtz f;
        residual_helmholtz(m, d, kR, T, V, x, HelmholtzOrder::temperature_and_composition, f);
        double h = 0.0;
        for (int i = 0; i < N; ++i) h += x[i] * m.h_ideal[i];
        return h - kR * T * T * f.F_T + P * V - kR * T;
    }

    struct Split {
        double L = 0.0;
        double x[N] = {}, y[N] = {};
        double Vl = 0.0, Vv = 0.0;
    };

    // The split of the feed at (T, P) with equal fugacities: successive
    // substitution on the K-values (Rachford-Rice by bisection), then Newton
    // steps in the vapour amounts to rounding.
    Split split(double T, double P) {
        evaluate(T);
        double K[N] = {3.0, 1.0, 0.4};
        double beta = 0.5;
        for (int it = 0; it < 300; ++it) {
            double lo = 0.0, hi = 1.0;
            for (int b = 0; b < 100; ++b) {
                beta = 0.5 * (lo + hi);
                double g = 0.0;
                for (int i = 0; i < N; ++i) g += kFeed[i] * (K[i] - 1.0) / (1.0 + beta * (K[i] - 1.0));
                (g > 0.0 ? lo : hi) = beta;
            }
            double x[N], y[N];
            for (int i = 0; i < N; ++i) {
                x[i] = kFeed[i] / (1.0 + beta * (K[i] - 1.0));
                y[i] = K[i] * x[i];
            }
            const LnPhiDerivatives fl = phase(T, P, x, RootKind::liquid);
            const LnPhiDerivatives fv = phase(T, P, y, RootKind::vapour);
            double change = 0.0;
            for (int i = 0; i < N; ++i) {
                const double Kn = std::exp(fl.ln_phi[i] - fv.ln_phi[i]);
                change = std::max(change, std::fabs(std::log(Kn / K[i])));
                K[i] = Kn;
            }
            if (change < 1e-9) break;
        }
        double v[N];
        for (int i = 0; i < N; ++i) v[i] = beta * K[i] * kFeed[i] / (1.0 + beta * (K[i] - 1.0));
        Split s;
        for (int it = 0; it < 60; ++it) {
            double nv = 0.0, nl = 0.0;
            for (int i = 0; i < N; ++i) {
                nv += v[i];
                nl += kFeed[i] - v[i];
            }
            for (int i = 0; i < N; ++i) {
                s.y[i] = v[i] / nv;
                s.x[i] = (kFeed[i] - v[i]) / nl;
            }
            const LnPhiDerivatives fl = phase(T, P, s.x, RootKind::liquid);
            const LnPhiDerivatives fv = phase(T, P, s.y, RootKind::vapour);
            s.L = nl;
            s.Vl = fl.V;
            s.Vv = fv.V;
            double A[N][N], r[N];
            double worst = 0.0;
            for (int i = 0; i < N; ++i) {
                r[i] = -(std::log(s.y[i]) + fv.ln_phi[i] - std::log(s.x[i]) - fl.ln_phi[i]);
                worst = std::max(worst, std::fabs(r[i]));
                for (int j = 0; j < N; ++j) {
                    const double delta = i == j ? 1.0 : 0.0;
                    A[i][j] = (delta / s.y[i] - 1.0 + fv.d_dn[i][j]) / nv +
                              (delta / s.x[i] - 1.0 + fl.d_dn[i][j]) / nl;
                }
            }
            if (worst < 1e-14) break;
            // Gaussian elimination of the 3 x 3 system.
            for (int k = 0; k < N; ++k) {
                for (int i = k + 1; i < N; ++i) {
                    const double f = A[i][k] / A[k][k];
                    for (int j = k; j < N; ++j) A[i][j] -= f * A[k][j];
                    r[i] -= f * r[k];
                }
            }
            for (int k = N - 1; k >= 0; --k) {
                for (int j = k + 1; j < N; ++j) r[k] -= A[k][j] * r[j];
                r[k] /= A[k][k];
            }
            for (int i = 0; i < N; ++i) {
                double step = r[i];
                // Stay inside (0, z_i).
                while (v[i] + step <= 0.0 || v[i] + step >= kFeed[i]) step *= 0.5;
                v[i] += step;
            }
        }
        return s;
    }

    double feed_enthalpy(double T, double P) {
        const Split s = split(T, P);
        return s.L * enthalpy(T, P, s.x, s.Vl) + (1.0 - s.L) * enthalpy(T, P, s.y, s.Vv);
    }

    // The temperature of the split at P with feed enthalpy H (secant).
    double temperature_at(double H, double P, double T0) {
        double Ta = T0, Tb = T0 + 0.01;
        double fa = feed_enthalpy(Ta, P) - H;
        for (int it = 0; it < 40; ++it) {
            const double fb = feed_enthalpy(Tb, P) - H;
            if (fb == fa) break;
            const double Tn = Tb - fb * (Tb - Ta) / (fb - fa);
            Ta = Tb;
            fa = fb;
            Tb = Tn;
            if (std::fabs(Tb - Ta) < 1e-12 * Tb) break;
        }
        return Tb;
    }

    // Bubble (x = feed) or dew (y = feed) pressure at T by successive
    // substitution with a Newton step in P on the sum of the incipient phase.
    struct Saturation {
        double P = 0.0;
        double x[N] = {}, y[N] = {};
        double Vl = 0.0, Vv = 0.0;
    };
    Saturation saturation(double T, bool bubble, double P0) {
        evaluate(T);
        Saturation s;
        s.P = P0;
        double K[N];
        for (int i = 0; i < N; ++i) K[i] = 1.0 + (i == 0 ? 1.0 : i == 1 ? 0.0 : -0.5);
        for (int it = 0; it < 500; ++it) {
            double sum = 0.0;
            for (int i = 0; i < N; ++i) {
                if (bubble) {
                    s.x[i] = kFeed[i];
                    s.y[i] = K[i] * kFeed[i];
                    sum += s.y[i];
                } else {
                    s.y[i] = kFeed[i];
                    s.x[i] = kFeed[i] / K[i];
                    sum += s.x[i];
                }
            }
            for (int i = 0; i < N; ++i) (bubble ? s.y : s.x)[i] /= sum;
            const LnPhiDerivatives fl = phase(T, s.P, s.x, RootKind::liquid);
            const LnPhiDerivatives fv = phase(T, s.P, s.y, RootKind::vapour);
            s.Vl = fl.V;
            s.Vv = fv.V;
            double dsum = 0.0;  // d sum / d ln P at fixed K-update
            double change = 0.0;
            for (int i = 0; i < N; ++i) {
                const double Kn = std::exp(fl.ln_phi[i] - fv.ln_phi[i]);
                change = std::max(change, std::fabs(std::log(Kn / K[i])));
                K[i] = Kn;
                const double w = bubble ? s.y[i] : s.x[i];
                dsum += w * (fl.d_dP[i] - fv.d_dP[i]) * s.P * (bubble ? 1.0 : -1.0);
            }
            double sum_new = 0.0;
            for (int i = 0; i < N; ++i) sum_new += bubble ? K[i] * kFeed[i] : kFeed[i] / K[i];
            const double step = -(sum_new - 1.0) / dsum;
            s.P *= std::exp(std::max(-0.5, std::min(0.5, step)));
            if (change < 1e-15 && std::fabs(sum_new - 1.0) < 1e-15) break;
        }
        return s;
    }

    Model m;
    MixtureSetup setup;
    ExactTDerivatives d;
};

TEST_F(EquilibriumDerivatives, JouleThomsonIsTheSlopeOfTheSplitsTemperatureAtFixedEnthalpy) {
    const double T = 340.0;
    for (double P : {700.0, 900.0}) {  // kPa
        const Split s = split(T, P);
        ASSERT_GT(s.L, 0.05);
        ASSERT_LT(s.L, 0.95);
        DerivedStateInput in;
        in.T = T;
        in.P = P;
        in.L = s.L;
        in.kind = StatePointKind::split;
        in.liquid_present = in.vapour_present = true;
        in.x = s.x;
        in.y = s.y;
        in.V_liquid = s.Vl;
        in.V_vapour = s.Vv;
        DerivedStateWork work;
        DerivedState out;
        ASSERT_EQ(derive_state(m, kR, setup.k_correction_pairs, PairLookup::look_up, in, work, out),
                  0);
        ASSERT_TRUE(out.has_equilibrium_joule_thomson);
        const double H = feed_enthalpy(T, P);
        const double h = 0.5;  // kPa
        const double fd =
            (temperature_at(H, P + h, T) - temperature_at(H, P - h, T)) / (2.0 * h) / 1000.0;
        EXPECT_NEAR(out.equilibrium_joule_thomson, fd, 1e-6 * std::fabs(fd)) << P << " kPa";
    }
}

TEST_F(EquilibriumDerivatives, SaturationSlopeIsTheSlopeOfTheSaturationPressure) {
    for (bool bubble : {true, false}) {
        const double T = 330.0;
        const Saturation s = saturation(T, bubble, 800.0);
        DerivedStateInput in;
        in.T = T;
        in.P = s.P;
        in.L = bubble ? 1.0 : 0.0;
        in.kind = bubble ? StatePointKind::bubble_point : StatePointKind::dew_point;
        in.liquid_present = in.vapour_present = true;
        in.x = s.x;
        in.y = s.y;
        in.V_liquid = s.Vl;
        in.V_vapour = s.Vv;
        DerivedStateWork work;
        DerivedState out;
        ASSERT_EQ(derive_state(m, kR, setup.k_correction_pairs, PairLookup::look_up, in, work, out),
                  0);
        ASSERT_TRUE(out.has_saturation_slope);
        const double h = 0.01;
        const double fd =
            (saturation(T + h, bubble, s.P).P - saturation(T - h, bubble, s.P).P) / (2.0 * h) *
            1000.0;
        EXPECT_NEAR(out.saturation_slope, fd, 1e-6 * std::fabs(fd)) << (bubble ? "bubble" : "dew");
    }
}

}  // namespace
}  // namespace zeot
