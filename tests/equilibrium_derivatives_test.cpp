// The two-phase quantities of a state against central differences of the
// model itself: the equilibrium Joule-Thomson coefficient against splits of
// equal fugacities solved to rounding at P +- dP and the temperature that
// keeps the enthalpy, and the saturation slope against bubble and dew points
// solved to rounding at T +- dT; for mixtures with K-value correction pairs
// the same against splits and saturation points of the corrected condition
// solved to rounding. (The tests of the C++ interface compare with the
// exports, whose solvers stop at their own tolerances.)
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "equilibrium/derived_state.hpp"
#include "equilibrium/envelope_system.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "model/dense_linear_solve.hpp"
#include "model/eos.hpp"
#include "model/fugacity_derivatives.hpp"
#include "model/ideal_gas.hpp"
#include "test_support.hpp"
#include "zeot/zeot.hpp"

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

// Mixtures with K-value correction pairs (nitrogen-methane, methane-ethane,
// methane-propane; the last one holds all three), each state outside
// 0.95 < T/Tc < 1 of its components: a split at (T, P) and the bubble and dew
// points at T.
struct CorrectedCase {
    const char* name;
    int n;
    int ids[4];
    double z[4];
    double T;  // K
    double P;  // kPa, of the split
};

const CorrectedCase kCorrectedCases[] = {
    {"nitrogen_methane_130K", 2, {3, 7}, {0.3, 0.7}, 130.0, 1000.0},
    {"nitrogen_methane_140K", 2, {3, 7}, {0.5, 0.5}, 140.0, 2000.0},
    {"methane_ethane_200K", 2, {7, 9}, {0.5, 0.5}, 200.0, 2000.0},
    {"methane_propane_230K", 2, {7, 11}, {0.4, 0.6}, 230.0, 3000.0},
    {"light_gas_170K", 4, {3, 7, 9, 11}, {0.1, 0.6, 0.2, 0.1}, 170.0, 2000.0},
};

class CorrectedEquilibriumDerivatives : public ::testing::TestWithParam<CorrectedCase> {
protected:
    void SetUp() override {
        const CorrectedCase& c = GetParam();
        n = c.n;
        setup = set_up_mixture(m, n, c.ids, c.z);
        ASSERT_TRUE(setup.k_correction_pairs);
        sys.m = &m;
        sys.R = kR;
        sys.z = c.z;
    }

    Mixture mixture() const {
        const CorrectedCase& c = GetParam();
        return Mixture::from_ids(std::vector<int>(c.ids, c.ids + c.n),
                                 std::vector<double>(c.z, c.z + c.n));
    }

    // The point of the curve of vapour fraction beta at T, from X (the
    // variables of the envelope system, overwritten), by Newton's method to
    // the solver's 1e-11 and two more steps.
    void saturation_point(double beta, double T, double* X) {
        sys.beta = beta;
        sys.cache.T = -1.0;
        ASSERT_GE(solve_envelope_point(sys, X, n, std::log(T), EnvelopeSide::start, e), 0);
        for (int it = 0; it < 2; ++it) {
            double A[kEnvelopeUnknowns][kEnvelopeUnknowns] = {}, b[kEnvelopeUnknowns] = {};
            for (int i = 0; i < n + 2; ++i) {
                for (int j = 0; j < n + 2; ++j) A[i][j] = e.J[i][j];
                b[i] = -e.F[i];
            }
            ASSERT_TRUE(solve_dense_linear(n + 2, A, b));
            for (int i = 0; i < n + 2; ++i) X[i] += b[i];
            ASSERT_TRUE(evaluate_envelope_equations(sys, X, n, X[n], EnvelopeSide::start, e));
        }
    }

    // The split of the feed at (T, P) on the corrected condition: Newton's
    // method in (ln K, beta) on the equilibrium equations and the material
    // balance, to rounding.
    void corrected_split(double T, double P, double* lnK, double& beta) {
        for (int it = 0; it < 30; ++it) {
            sys.beta = beta;
            double X[kEnvelopeUnknowns] = {};
            std::copy(lnK, lnK + n, X);
            X[n] = std::log(T);
            X[n + 1] = std::log(P);
            ASSERT_TRUE(evaluate_envelope_equations(sys, X, n, X[n], EnvelopeSide::start, e));
            double A[kEnvelopeUnknowns][kEnvelopeUnknowns] = {}, b[kEnvelopeUnknowns] = {};
            double worst = 0.0;
            for (int i = 0; i <= n; ++i) {
                for (int j = 0; j < n; ++j) A[i][j] = e.J[i][j];
                A[i][n] = e.dF_dbeta[i];
                b[i] = -e.F[i];
                worst = std::max(worst, std::fabs(e.F[i]));
            }
            if (worst < 1e-15 && it > 0) return;
            ASSERT_TRUE(solve_dense_linear(n + 1, A, b));
            for (int i = 0; i < n; ++i) lnK[i] += b[i];
            beta += b[n];
        }
    }

    // Molar enthalpy (J/mol) of composition x at (T, P, V) on the model at T.
    double enthalpy(double T, double P, const double* x, double V) {
        set_special_pairs(m, T, PairLookup::reevaluate);
        compute_eos_parameters(m, kR, T);
        ideal_gas_properties(m, T);
        compute_exact_t_derivatives(m, kR, T, TDerivativeOrder::first, d);
        ResidualHelmholtz f;
        residual_helmholtz(m, d, kR, T, V, x, HelmholtzOrder::temperature_and_composition, f);
        double h = 0.0;
        for (int i = 0; i < n; ++i) h += x[i] * m.h_ideal[i];
        return h - kR * T * T * f.F_T + P * V - kR * T;
    }

    // The feed's enthalpy of the corrected split at (T, P), from the split in
    // (lnK, beta) (updated).
    double feed_enthalpy(double T, double P, double* lnK, double& beta) {
        corrected_split(T, P, lnK, beta);
        const EnvelopeEvaluation at = e;
        return (1.0 - beta) * enthalpy(T, P, at.x, at.Vx) + beta * enthalpy(T, P, at.y, at.Vy);
    }

    // The temperature of the corrected split at P with feed enthalpy H.
    double temperature_at(double H, double P, double T0, const double* lnK0, double beta0) {
        double lnK[kMaxComponents];
        std::copy(lnK0, lnK0 + n, lnK);
        double beta = beta0;
        double Ta = T0, Tb = T0 + 0.01;
        double fa = feed_enthalpy(Ta, P, lnK, beta) - H;
        for (int it = 0; it < 40; ++it) {
            const double fb = feed_enthalpy(Tb, P, lnK, beta) - H;
            if (fb == fa) break;
            const double Tn = Tb - fb * (Tb - Ta) / (fb - fa);
            Ta = Tb;
            fa = fb;
            Tb = Tn;
            if (std::fabs(Tb - Ta) < 1e-13 * Tb) break;
        }
        return Tb;
    }

    DerivedState derive(const DerivedStateInput& in) {
        DerivedState out;
        EXPECT_EQ(derive_state(m, kR, setup.k_correction_pairs, PairLookup::look_up, in, work, out),
                  0);
        return out;
    }

    int n = 0;
    Model m;
    MixtureSetup setup;
    EnvelopeSystem sys;
    EnvelopeEvaluation e;
    ExactTDerivatives d;
    DerivedStateWork work;
};

TEST_P(CorrectedEquilibriumDerivatives, JouleThomsonIsTheSlopeOfTheCorrectedSplitsTemperature) {
    const CorrectedCase& c = GetParam();
    const State start = flash_tp(mixture(), c.T, c.P * 1000.0);
    ASSERT_GT(start.liquid_fraction, 0.05);
    ASSERT_LT(start.liquid_fraction, 0.95);
    double lnK[kMaxComponents];
    for (int i = 0; i < n; ++i) {
        lnK[i] = std::log(start.vapour.composition[i] / start.liquid.composition[i]);
    }
    double beta = start.vapour_fraction;
    const double H = feed_enthalpy(c.T, c.P, lnK, beta);
    const EnvelopeEvaluation at = e;
    DerivedStateInput in;
    in.T = c.T;
    in.P = c.P;
    in.L = 1.0 - beta;
    in.kind = StatePointKind::split;
    in.liquid_present = in.vapour_present = true;
    in.x = at.x;
    in.y = at.y;
    in.V_liquid = at.Vx;
    in.V_vapour = at.Vy;
    const DerivedState out = derive(in);
    ASSERT_TRUE(out.has_equilibrium_joule_thomson);
    const double h = 0.5;  // kPa
    const double fd = (temperature_at(H, c.P + h, c.T, lnK, beta) -
                       temperature_at(H, c.P - h, c.T, lnK, beta)) /
                      (2.0 * h) / 1000.0;
    EXPECT_NEAR(out.equilibrium_joule_thomson, fd, 1e-6 * std::fabs(fd));
}

TEST_P(CorrectedEquilibriumDerivatives, SaturationSlopeIsTheSlopeOfTheCorrectedCurve) {
    const CorrectedCase& c = GetParam();
    for (bool bubble : {true, false}) {
        const double beta = bubble ? 0.0 : 1.0;
        const State start = bubble ? bubble_pressure(mixture(), c.T) : dew_pressure(mixture(), c.T);
        double X[kEnvelopeUnknowns] = {};
        for (int i = 0; i < n; ++i) {
            X[i] = std::log(start.vapour.composition[i] / start.liquid.composition[i]);
        }
        X[n + 1] = std::log(start.P / 1000.0);
        saturation_point(beta, c.T, X);
        const EnvelopeEvaluation at = e;
        DerivedStateInput in;
        in.T = c.T;
        in.P = std::exp(X[n + 1]);
        in.L = bubble ? 1.0 : 0.0;
        in.kind = bubble ? StatePointKind::bubble_point : StatePointKind::dew_point;
        in.liquid_present = in.vapour_present = true;
        in.x = at.x;
        in.y = at.y;
        in.V_liquid = at.Vx;
        in.V_vapour = at.Vy;
        const DerivedState out = derive(in);
        ASSERT_TRUE(out.has_saturation_slope) << (bubble ? "bubble" : "dew");
        const double h = 0.01;
        double up[kEnvelopeUnknowns], down[kEnvelopeUnknowns];
        std::copy(X, X + n + 2, up);
        std::copy(X, X + n + 2, down);
        saturation_point(beta, c.T + h, up);
        saturation_point(beta, c.T - h, down);
        const double fd = (std::exp(up[n + 1]) - std::exp(down[n + 1])) / (2.0 * h) * 1000.0;
        EXPECT_NEAR(out.saturation_slope, fd, 1e-7 * std::fabs(fd)) << (bubble ? "bubble" : "dew");
        // Not the slope of equal fugacities: that differs by 2e-5 to 1e-3
        // here, far beyond the tolerance above.
        double sT = 0.0, sP = 0.0;
        const double* w = bubble ? at.y : at.x;
        for (int i = 0; i < n; ++i) {
            sT += w[i] * (out.vapour.fugacity.d_dT[i] - out.liquid.fugacity.d_dT[i]);
            sP += w[i] * (out.vapour.fugacity.d_dP[i] - out.liquid.fugacity.d_dP[i]);
        }
        EXPECT_GT(std::fabs(out.saturation_slope / (-sT / sP * 1000.0) - 1.0), 1e-5)
            << (bubble ? "bubble" : "dew");
    }
}

INSTANTIATE_TEST_SUITE_P(Binaries, CorrectedEquilibriumDerivatives,
                         ::testing::ValuesIn(kCorrectedCases),
                         [](const ::testing::TestParamInfo<CorrectedCase>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
}  // namespace zeot
