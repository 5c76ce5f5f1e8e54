// Pure-component parameters, mixing rule and volume roots.
#include <cmath>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace zeot {
namespace {

using test::kR;

// Checks the pure-component parameters, the mixing rule and the volume roots against fixed
// numbers, closed forms written out again here, and central differences. A test first fills a
// Model, then calls compute_eos_parameters at the temperature wanted, because compute_am_bm and
// solve_z build on the a and b stored there. Temperature derivatives follow the same order one
// step later: parameters, their derivatives, mixture values, mixture derivatives. The expected
// values are recomputed in the test body, so a change to a formula in the model must be matched
// here.
TEST(EosParameters, NitrogenAboveCriticalUsesConstants) {
    Model m;
    test::set_up_mixture(m, {3});
    compute_eos_parameters(m, kR, 300.0);
    compute_parameter_t_derivatives(m, kR, 300.0, CarbonDioxideDerivatives::from_row);
    EXPECT_NEAR(m.a[0], 1497.74, 0.005);
    EXPECT_NEAR(m.b[0], 0.0253802, 5e-8);
    // The parameters are plain constants in this range, so the derivatives must be exactly zero
    // and are compared without a tolerance.
    EXPECT_EQ(m.da_dt[0], 0.0);
    EXPECT_EQ(m.db_dt[0], 0.0);
    EXPECT_EQ(m.d2a_dt2[0], 0.0);
    EXPECT_EQ(m.d2b_dt2[0], 0.0);
}

// A hand-made row whose pieces carry distinct constants shows which piece a
// reduced temperature selects.
Model model_with_marker_row() {
    Model m;
    m.N = 1;
    m.ids[0] = 7;
    // Round values keep the scale factors simple: Tc^2.5 / Pc = 1e5 / 1000 = 100, so a = 100
    // Omega_a R^2, and b = 0.1 Omega_b R.
    m.Tc[0] = 100.0;
    m.Pc[0] = 1000.0;
    m.c[0][0] = 0.40;   // quartic constant of Omega_a
    m.c[0][5] = 0.41;   // cubic
    m.c[0][9] = 0.42;   // quadratic
    m.c[0][12] = 0.43;  // constant above Tc
    // The Omega_b coefficients repeat the Omega_a layout 15 columns further on: 0, 5, 9, 12 become
    // 15, 20, 24, 27.
    m.c[0][15] = 0.080;
    m.c[0][20] = 0.081;
    m.c[0][24] = 0.082;
    m.c[0][27] = 0.083;
    // Slopes of the quartic, used by the derivatives.
    m.c[0][1] = -0.1;
    // With the linear term above, Omega_a = 0.40 - 0.1 Tr + 0.05 Tr^2 on the quartic piece, for
    // example 0.350125 at Tr = 0.95.
    m.c[0][2] = 0.05;
    m.c[0][16] = -0.01;
    m.c[0][17] = 0.002;
    return m;
}

TEST(EosParameters, PieceBoundariesBelongToThePieceAbove095OnlyWhenStrictlyAbove) {
    struct Case {
        double Tr;
        double omega_a0;
        double omega_b0;
    };
    // Tr = 0.95 itself still belongs to the quartic, while 0.99 is already on the quadratic and
    // 1.0 already on the constant. The values just beside 0.95 and 1.0 catch a comparison that is
    // strict on the wrong side.
    const Case cases[] = {
        {0.95, 0.40, 0.080}, {0.9500001, 0.41, 0.081}, {0.99, 0.42, 0.082},
        {0.9999999, 0.42, 0.082}, {1.0, 0.43, 0.083}, {1.7, 0.43, 0.083},
    };
    for (const Case& c : cases) {
        Model m = model_with_marker_row();
        const double T = c.Tr * 100.0;
        compute_eos_parameters(m, kR, T);
        // Only the constants of the cubic, quadratic and constant pieces are set,
        // so a, b reveal the piece; the quartic adds its slope terms.
        double omega_a = c.omega_a0;
        double omega_b = c.omega_b0;
        if (c.omega_a0 == 0.40) {
            const double Tr = T / 100.0;
            omega_a += -0.1 * Tr + 0.05 * Tr * Tr;
            omega_b += -0.01 * Tr + 0.002 * Tr * Tr;
        }
        EXPECT_NEAR(m.a[0], omega_a * kR * kR * std::pow(100.0, 2.5) / 1000.0, 1e-9 * m.a[0])
            << "Tr = " << c.Tr;
        EXPECT_NEAR(m.b[0], omega_b * kR * 100.0 / 1000.0, 1e-12) << "Tr = " << c.Tr;
    }
}

TEST(EosParameters, DerivativesRampFromTheQuarticSlopeAt095ToZeroAtTc) {
    // This is -0.1 + 0.095 = -0.005, the slope with respect to Tr, not T.
    const double slope_a = -0.1 + 2.0 * 0.05 * 0.95;  // quartic slope at 0.95
    // The chain rule divides by Tc once, which turns the Tc^2.5 of a into Tc^1.5. Here the factor
    // is simply R^2, so da/dT at Tr = 0.96 is -0.005 * 0.8 * R^2.
    const double factor_a = kR * kR * std::pow(100.0, 1.5) / 1000.0;
    struct Case {
        double Tr;
        double ramp;
    };
    // The ramp falls linearly from 1 at Tr = 0.95 to 0 at Tr = 1: 0.8 at 0.96, 0.02 at 0.999, and
    // it stays 0 above Tc.
    const Case cases[] = {{0.96, (1.0 - 0.96) / (1.0 - 0.95)}, {0.999, (1.0 - 0.999) / (1.0 - 0.95)},
                          {1.0, 0.0}, {1.2, 0.0}};
    for (const Case& c : cases) {
        Model m = model_with_marker_row();
        const double T = c.Tr * 100.0;
        compute_eos_parameters(m, kR, T);
        compute_parameter_t_derivatives(m, kR, T, CarbonDioxideDerivatives::from_row);
        EXPECT_NEAR(m.da_dt[0], slope_a * c.ramp * factor_a, 1e-12) << "Tr = " << c.Tr;
        // The second derivative is the quartic's curvature 2 * 0.05 scaled by the same ramp; the
        // ramp itself is not differentiated. A second division by Tc leaves Tc^0.5.
        EXPECT_NEAR(m.d2a_dt2[0], 2.0 * 0.05 * c.ramp * kR * kR * std::sqrt(100.0) / 1000.0, 1e-12);
    }
}

TEST(MixingRule, SingleComponentReducesToPureParameters) {
    Model m;
    test::set_up_mixture(m, {7});
    compute_eos_parameters(m, kR, 150.0);
    const double x[] = {1.0};
    PhaseParameters ph;
    compute_am_bm(m, x, ph);
    EXPECT_DOUBLE_EQ(ph.AM, m.a[0]);
    EXPECT_DOUBLE_EQ(ph.BM, m.b[0]);
    EXPECT_DOUBLE_EQ(ph.weight_sum[0], m.b[0]);
    // A component has no interaction energy with itself, so with one component the sum is exactly
    // zero.
    EXPECT_EQ(ph.energy_sum[0], 0.0);
    // For a pure substance n AM/BM is n a/b, whose negated derivative in n is -a/b.
    EXPECT_DOUBLE_EQ(ph.q_term[0], -m.a[0] / m.b[0]);
}

TEST(MixingRule, OrdinaryPairMatchesTheClosedForm) {
    Model m;
    test::set_up_mixture(m, {7, 45});  // no stored factor: M = 1, alpha = 0
    compute_eos_parameters(m, kR, 170.0);
    const double x[] = {0.3, 0.7};
    PhaseParameters ph;
    compute_am_bm(m, x, ph);
    double ratio = 0.0;
    for (int i = 0; i < 2; ++i) ratio += x[i] * m.a[i] / m.b[i];
    double excess = 0.0;
    const double bm = x[0] * m.b[0] + x[1] * m.b[1];
    for (int i = 0; i < 2; ++i) {
        double num = 0.0;
        for (int j = 0; j < 2; ++j) {
            // The general expression also vanishes for i = j, since 2 a / (2 b) equals a / b; the
            // explicit zero only keeps rounding out. The ln 2 here cancels against the division by
            // kLn2 in the final expectation.
            const double C = j == i ? 0.0
                                    : kLn2 * (m.a[i] / m.b[i] -
                                              2.0 * std::sqrt(m.a[i] * m.a[j]) / (m.b[i] + m.b[j]));
            num += x[j] * m.b[j] * C;
        }
        excess += x[i] * num / bm;
    }
    EXPECT_NEAR(ph.AM / ph.BM, ratio - excess / kLn2, 1e-9 * std::fabs(ratio));
    EXPECT_DOUBLE_EQ(ph.BM, bm);
}

// Q_i is the negated partial derivative of n AM/BM: check it against a
// numerical derivative of the mole numbers, with and without an NRTL pair.
TEST(MixingRule, QTermIsTheNegatedPartialDerivative) {
    for (auto ids : {std::initializer_list<int>{7, 30}, std::initializer_list<int>{45, 30, 7}}) {
        Model m;
        test::set_up_mixture(m, ids);
        // This comes before the alphas are set by hand below, so that the hand-set values are the
        // ones the mixing rule sees.
        set_special_pairs(m, 250.0, PairLookup::reevaluate);
        if (m.N == 3) {
            // Give one pair a non-random weight so that D_ji differs from b_j.
            m.nrtl_alpha[0][1] = m.nrtl_alpha[1][0] = 0.3;
            m.nrtl_alpha[0][2] = m.nrtl_alpha[2][0] = 0.2;
        }
        compute_eos_parameters(m, kR, 250.0);
        const int N = m.N;
        // With two components only 0.2 and 0.5 are used, a total of 0.7, so the mole numbers need
        // not sum to one.
        double n[kMaxComponents] = {0.2, 0.5, 0.3};
        // The fractions are normalised anew on each call, so moving one mole number shifts the
        // whole composition, as a partial derivative at fixed other mole numbers requires. The
        // local p leaves the reference ph untouched.
        auto nA_over_B = [&](const double* moles) {
            double total = 0.0;
            for (int i = 0; i < N; ++i) total += moles[i];
            double x[kMaxComponents];
            for (int i = 0; i < N; ++i) x[i] = moles[i] / total;
            PhaseParameters p;
            compute_am_bm(m, x, p);
            return total * p.AM / p.BM;
        };
        double x[kMaxComponents];
        double total = 0.0;
        for (int i = 0; i < N; ++i) total += n[i];
        for (int i = 0; i < N; ++i) x[i] = n[i] / total;
        PhaseParameters ph;
        compute_am_bm(m, x, ph);
        for (int i = 0; i < N; ++i) {
            const double h = 1e-6;
            double up[kMaxComponents], dn[kMaxComponents];
            for (int k = 0; k < N; ++k) up[k] = dn[k] = n[k];
            up[i] += h;
            dn[i] -= h;
            const double derivative = (nA_over_B(up) - nA_over_B(dn)) / (2.0 * h);
            EXPECT_NEAR(ph.q_term[i], -derivative, 1e-6 * std::fabs(derivative)) << "i = " << i;
        }
    }
}

TEST(VolumeRoots, NitrogenAt300KVapourRootAndMissingLiquidRoot) {
    Model m;
    test::set_up_mixture(m, {3});
    compute_eos_parameters(m, kR, 300.0);
    const double x[] = {1.0};
    PhaseParameters ph;
    // Starting from -1 shows that the solver really writes 0 on success.
    int err = -1;
    double Z = 1.0;
    const double V = solve_z(m, Z, kR, 101.325, 300.0, x, ph, err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(Z, 0.999625, 5e-7);
    EXPECT_NEAR(V, 24.6066, 5e-5);
    EXPECT_NEAR(101.325 * ph.AM / (kR * kR * std::pow(300.0, 2.5)), 0.00140841, 5e-9);
    EXPECT_NEAR(101.325 * ph.BM / (kR * 300.0), 0.00103105, 5e-9);

    // Z is both input and output: its start value selects the side of the cubic to search. Only
    // the vapour root exists here, so a liquid start yields code 220 and a turning point instead
    // of a root.
    Z = 1e-6;
    solve_z(m, Z, kR, 101.325, 300.0, x, ph, err);
    EXPECT_EQ(err, 220);
    const double ALFA = 101.325 * ph.AM / (kR * kR * std::pow(300.0, 2.5));
    const double BETA = 101.325 * ph.BM / (kR * 300.0);
    // Setting the cubic's slope 3 Z^2 - 2 Z + ALFA - BETA - BETA^2 to zero gives Z = (1 -+ sqrt(3
    // PF)) / 3. The minus sign is the lower turning point: sqrt(0.998871) = 0.999435 gives
    // 1.882e-4.
    const double PF = BETA * BETA + 1.0 / 3.0 + BETA - ALFA;
    EXPECT_NEAR(PF, 0.332957, 5e-7);
    EXPECT_DOUBLE_EQ(Z, (1.0 - std::sqrt(3.0 * PF)) / 3.0);
    EXPECT_NEAR(Z, 1.88203e-4, 5e-10);

    // solve_volume gives the same turning point without a code.
    double V2 = 0.0;
    // The previous call overwrote Z, so the liquid start must be restored.
    Z = 1e-6;
    solve_volume(m, Z, kR, 101.325, 300.0, x, ph, V2);
    EXPECT_DOUBLE_EQ(V2, Z * kR * 300.0 / 101.325);
}

TEST(VolumeRoots, ThreeRootsTheStartValueChoosesAndEachIsARoot) {
    Model m;
    test::set_up_mixture(m, {7});
    compute_eos_parameters(m, kR, 150.0);
    const double x[] = {1.0};
    PhaseParameters ph;
    int err = 0;
    double Zv = 1.0;
    double Zl = 1e-6;
    const double P = 800.0;  // between the spinodals of methane at 150 K
    solve_z(m, Zv, kR, P, 150.0, x, ph, err);
    EXPECT_EQ(err, 0);
    solve_z(m, Zl, kR, P, 150.0, x, ph, err);
    EXPECT_EQ(err, 0);
    // The cubic has its inflection at Z = 1/3 whatever ALFA and BETA are, which separates the
    // vapour-like root from the liquid-like one.
    EXPECT_GT(Zv, 1.0 / 3.0);
    EXPECT_LT(Zl, 0.1);
    const double ALFA = P * ph.AM / (kR * kR * std::pow(150.0, 2.5));
    const double BETA = P * ph.BM / (kR * 150.0);
    for (double Z : {Zv, Zl}) {
        const double f = Z * Z * Z - Z * Z + (ALFA - BETA - BETA * BETA) * Z - ALFA * BETA;
        EXPECT_NEAR(f, 0.0, 1e-8) << "Z = " << Z;
    }
}

TEST(VolumeRoots, SingleRootBelowInflectionWithVapourStartGivesLocalMinimum) {
    // Liquid water at 300 K: raise P until the cubic keeps only its liquid-like
    // root while still having turning points (0 < PF < 1/3, VAL < 0, -F(1/3) <= 0).
    Model m;
    test::set_up_mixture(m, {45});
    compute_eos_parameters(m, kR, 300.0);
    const double x[] = {1.0};
    PhaseParameters ph;
    compute_am_bm(m, x, ph);
    const double third = 1.0 / 3.0;
    bool found = false;
    // The scan stops at the first pressure that meets the condition, so the expectations below run
    // once.
    for (double P = 1000.0; P < 20000.0 && !found; P += 10.0) {
        const double ALFA = P * ph.AM / (kR * kR * std::pow(300.0, 2.5));
        const double BETA = P * ph.BM / (kR * 300.0);
        const double PF = BETA * BETA + third + BETA - ALFA;
        // mF is -F(1/3), the negated cubic at its inflection. A value of zero or less means F is
        // not negative there, so the single root is not above 1/3.
        const double mF = 2.0 / 27.0 + ALFA * BETA + BETA * BETA / 3.0 + BETA / 3.0 - ALFA / 3.0;
        // With Z = y + 1/3 the cubic becomes y^3 - PF y - mF, and VAL is its discriminant up to a
        // positive factor: negative means one real root.
        const double VAL = PF * PF * PF / 27.0 - mF * mF / 4.0;
        if (!(PF > 0.0 && PF < third && VAL < 0.0 && mF <= 0.0)) continue;
        found = true;
        int err = 0;
        double Z = 1.0;
        solve_z(m, Z, kR, P, 300.0, x, ph, err);
        EXPECT_EQ(err, 220) << "P = " << P;
        // The plus sign selects the upper turning point, the local minimum, because no root exists
        // on the vapour side.
        EXPECT_DOUBLE_EQ(Z, (std::sqrt(3.0 * PF) + 1.0) / 3.0);
        Z = 1e-6;
        solve_z(m, Z, kR, P, 300.0, x, ph, err);
        EXPECT_EQ(err, 0);
        EXPECT_LT(Z, third);
    }
    // Without this check the test would pass silently if no pressure in the scan met the
    // condition.
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace zeot

namespace zeot {
namespace {

// DAM, DBM, D2AM, D2BM against central differences of AM and BM in T at fixed
// composition, for ordinary pairs and for a non-random (alpha != 0) pair.
TEST(MixingRule, MixtureDerivativesMatchNumericalDerivatives) {
    struct Case {
        std::initializer_list<int> ids;
        double x[3];
        double T;
        double alpha;
    };
    const Case cases[] = {
        {{7, 30}, {0.5, 0.5, 0.0}, 120.0, 0.0},
        {{7, 30, 45}, {0.3, 0.3, 0.4}, 150.0, 0.0},
        {{7, 30, 45}, {0.3, 0.3, 0.4}, 150.0, 0.25},
    };
    for (const Case& c : cases) {
        Model m;
        test::set_up_mixture(m, c.ids);
        auto evaluate = [&](double T, PhaseParameters& ph, PhaseDerivatives& d) {
            // No model pair in these mixtures: a hand-set alpha stands for one
            // (set_special_pairs would take it for a recorded pair).
            if (c.alpha == 0.0) set_special_pairs(m, T, PairLookup::reevaluate);
            if (c.alpha != 0.0) {
                for (int i = 0; i < m.N; ++i) {
                    for (int j = 0; j < m.N; ++j) {
                        m.nrtl_alpha[j][i] = i == j ? 0.0 : c.alpha;
                        // This slope must agree with the linear law below: the analytic
                        // derivatives read the slope, while the differences see only alpha itself,
                        // which moves by 1e-6 for a step of 1e-3 K.
                        m.nrtl_alpha_dt[j][i] = i == j ? 0.0 : 1e-3;
                    }
                }
                // alpha linear in T with the slope set above
                for (int i = 0; i < m.N; ++i)
                    for (int j = 0; j < m.N; ++j)
                        if (i != j) m.nrtl_alpha[j][i] = c.alpha + 1e-3 * (T - c.T);
            }
            compute_eos_parameters(m, kR, T);
            compute_parameter_t_derivatives(m, kR, T, CarbonDioxideDerivatives::from_row);
            compute_am_bm(m, c.x, ph);
            compute_am_bm_t_derivatives(m, c.x, ph, d);
        };
        const double h = 1e-3;
        PhaseParameters p0, pu, pd;
        PhaseDerivatives d0, du, dd;
        // The three evaluations share m and overwrite its parameters, so the comparisons use only
        // the results kept in the separate phase structures.
        evaluate(c.T, p0, d0);
        evaluate(c.T + h, pu, du);
        evaluate(c.T - h, pd, dd);
        EXPECT_NEAR(d0.DAM, (pu.AM - pd.AM) / (2 * h), 1e-6 * std::fabs(p0.AM / c.T));
        EXPECT_NEAR(d0.DBM, (pu.BM - pd.BM) / (2 * h), 1e-6 * std::fabs(p0.BM / c.T));
        // The second derivatives are checked against differences of the analytic first ones, since
        // differencing AM twice would divide rounding errors by h^2 = 1e-6.
        EXPECT_NEAR(d0.D2AM, (du.DAM - dd.DAM) / (2 * h), 1e-5 * std::fabs(p0.AM / (c.T * c.T)));
        EXPECT_NEAR(d0.D2BM, (du.DBM - dd.DBM) / (2 * h), 1e-5 * std::fabs(p0.BM / (c.T * c.T)));
    }
}

}  // namespace
}  // namespace zeot
