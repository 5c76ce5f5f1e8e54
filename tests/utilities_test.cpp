// Ideal K-values and their slope, the K-value correction exponent and the
// phase-split helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "databank/databank.hpp"
#include "databank/pairs.hpp"
#include "model/utilities.hpp"

namespace zeot {
namespace {

// Pins the K-value and phase-split helpers to hand-worked values, captured values and closed
// forms. mixture loads constants for the components in the order of ids, so a position in that
// list is the component index the helpers take. It does not look up correction pairs: a test of
// pair_weighted_sum first runs find_k_correction_pairs or fills the list in the Model itself. The
// split, normalisation and bisection tests need no Model and work on plain arrays and numbers.
// Each test builds its own data, so none depends on the order in which they run.
Model mixture(std::vector<int> ids) {
    Model m;
    const int N = static_cast<int>(ids.size());
    load_component_constants(m, N, ids.data());
    load_omega_coefficients(m, N, ids.data());
    return m;
}

// ---------------------------------------------------------- ideal K-values

TEST(IdealKValue, WorkedValuesAtTheNormalBoilingPoints) {
    // Methanol by its mmHg correlation, nitrogen by the Riedel curve.
    struct Case {
        int id;
        double T, K;
    };
    const Model m = mixture({47, 3});
    // The loop index serves as both case number and component index, so the cases must stay in the
    // order of the mixture, 47 then 3.
    const Case cases[] = {{47, 337.9, 1.00029}, {3, 77.4, 0.93955}};
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        EXPECT_NEAR(ideal_k_value(m, c.id, c.T, 101.325, i), c.K, 5e-6) << "id " << c.id;
    }
    // K is Psat / P, so P = 1 kPa returns Psat itself: 1.00029 * 101.325 = 101.354.
    EXPECT_NEAR(ideal_k_value(m, 47, 337.9, 1.0, 0), 101.354, 5e-4);  // Psat in kPa
}

TEST(IdealKValue, RiedelExponentOfNitrogen) {
    const Model m = mixture({3});
    const double Tr = 77.4 / 126.3;
    const double K = ideal_k_value(m, 3, 77.4, 101.325, 0);
    // Dividing out Tr^alpha_c Pc / P leaves only the exponential Riedel factor, here
    // exp(-0.60754), about 0.545, so an error in its exponent shows up on its own.
    const double without_factor = std::pow(Tr, 6.07) * m.Pc[0] / 101.325;
    EXPECT_NEAR(std::log(K / without_factor), -0.60754, 5e-6);
}

TEST(IdealKValue, CriticalTemperatureGivesCriticalPressureOverP) {
    const Model m = mixture({3, 47, 45});
    for (int i = 0; i < 3; ++i) {
        // At Tr = 1 both the power Tr^alpha_c and the continuation exp((1 - 1/Tr) alpha_c) are 1,
        // so the curves meet at Pc. Methanol, which has its own correlation below Tc, must give
        // exactly Pc here too.
        EXPECT_EQ(ideal_k_value(m, m.ids[i], m.Tc[i], 250.0, i), m.Pc[i] / 250.0) << m.ids[i];
    }
}

TEST(IdealKValue, AboveTheCriticalPointEveryComponentUsesTheContinuation) {
    // Methanol is included to show that its own correlation stops at Tc as well.
    const Model m = mixture({47, 7});
    for (int i = 0; i < 2; ++i) {
        const double T = 1.3 * m.Tc[i];
        const double expected = std::exp((1.0 - 1.0 / 1.3) * m.alpha_c[i]) * m.Pc[i] / 500.0;
        EXPECT_NEAR(ideal_k_value(m, m.ids[i], T, 500.0, i), expected, 1e-12 * expected);
    }
}

TEST(IdealKValue, MethanolCurveOnlyForIdentifier47) {
    // The same constants under another identifier take the Riedel curve:
    // captured value of methanol's constants on it at 337.9 K and 1 atm.
    const Model m = mixture({47});
    // Only the identifier argument changes; index 0 still points at methanol's constants. The
    // identifier picks the curve and the index picks the constants, and the two results differ by
    // about 0.021.
    const double riedel = ideal_k_value(m, 46, 337.9, 101.325, 0);
    EXPECT_NEAR(riedel, 0.97892350627970903, 1e-14);
    EXPECT_GT(std::abs(riedel - ideal_k_value(m, 47, 337.9, 101.325, 0)), 1e-3);
}

TEST(IdealKValue, TinyRiedelFactorIsLeftOut) {
    // Nitrogen (alpha_c = 6.07): at Tr = 0.02 and 0.03 the Riedel exponent is
    // below the cut, so Psat is the bare power Tr^alpha_c Pc and scales by
    // 1.5^alpha_c between them; at Tr = 0.05 the factor is applied and takes
    // Psat some 46 orders of magnitude below that power. Captured Psat in kPa.
    const Model m = mixture({3});
    const double ac = m.alpha_c[0];
    const double Tc = m.Tc[0];
    const double K2 = ideal_k_value(m, 3, 0.02 * Tc, 1.0, 0);
    const double K3 = ideal_k_value(m, 3, 0.03 * Tc, 1.0, 0);
    const double K5 = ideal_k_value(m, 3, 0.05 * Tc, 1.0, 0);
    // With P = 1 each K is Psat in kPa. The ratio is 1.5^6.07, about 11.7, only if the factor is
    // left out at both temperatures.
    EXPECT_NEAR(K3 / K2, std::pow(1.5, ac), 1e-12 * std::pow(1.5, ac));
    EXPECT_NEAR(K3, 1.9474778616116934e-06, 1e-12 * 1.9474778616116934e-06);
    EXPECT_NEAR(K5, 2.6452589106121383e-52, 1e-9 * 2.6452589106121383e-52);
    // Scaling K3 by (5/3)^alpha_c carries the bare power on to Tr = 0.05, about 4.3e-5 kPa, which
    // K5 must fall far below.
    EXPECT_LT(K5 / (K3 * std::pow(5.0 / 3.0, ac)), 1e-45);
}

TEST(IdealKValueSlope, MatchesACentralDifferenceOnEachBranch) {
    struct Case {
        int id;
        double T;
        const char* branch;
    };
    const Case cases[] = {
        {3, 77.4, "Riedel"},         {3, 120.0, "Riedel near Tc"},
        {45, 373.15, "Riedel"},      {22, 250.0, "Riedel"},
        {47, 337.9, "methanol"},     {47, 250.0, "methanol"},
        {3, 200.0, "supercritical"}, {47, 600.0, "supercritical"},
        {7, 190.7 * 1.01, "supercritical"},
    };
    for (const Case& c : cases) {
        const Model m = mixture({c.id});
        const double P = 300.0;
        // The step must keep T - h and T + h on the same branch as T, or the difference would
        // straddle two curves. The case closest to a critical temperature, methane at 1.01 times
        // 190.7 K, is still about 1.9 K away.
        const double h = 1e-3;
        const double K = ideal_k_value(m, c.id, c.T, P, 0);
        const double numeric =
            (ideal_k_value(m, c.id, c.T + h, P, 0) - ideal_k_value(m, c.id, c.T - h, P, 0)) /
            (2.0 * h);
        const double slope = ideal_k_value_slope(m, c.id, c.T, P, K, 0);
        EXPECT_NEAR(slope, numeric, 1e-6 * std::abs(numeric))
            << c.branch << ": id " << c.id << " at " << c.T << " K";
    }
}

TEST(IdealKValueSlope, ScalesWithTheGivenKValue) {
    // The slope is K d(ln Psat)/dT: it uses the K it is given, not P.
    const Model m = mixture({3});
    const double s1 = ideal_k_value_slope(m, 3, 90.0, 1.0, 1.0, 0);
    // P goes from 1 to 55 while K goes from 1 to 2.5. A slope that worked out K again from P would
    // not grow by 2.5.
    EXPECT_DOUBLE_EQ(ideal_k_value_slope(m, 3, 90.0, 55.0, 2.5, 0), 2.5 * s1);
}

// ---------------------------------------------------- K-value correction

TEST(PairWeightedSum, WithoutListedPairsIsTheSumOfX) {
    Model m = mixture({45, 47, 22});
    find_k_correction_pairs(m);
    // A listed pair would bring in a factor other than 1 and make the plain sum the wrong
    // expectation, so the test stops here if one is found. The x add up to 0.6 and are not
    // normalised.
    ASSERT_EQ(m.k_correction_count, 0);
    const double x[] = {0.2, 0.3, 0.1};
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(pair_weighted_sum(m, k, 140.0, x), 0.6);
}

TEST(PairWeightedSum, MethaneInNitrogenTakesTheTanhFactor) {
    Model m = mixture({7, 3});
    find_k_correction_pairs(m);
    const double x[] = {0.4, 0.6};
    // The temperatures lie on both sides of the tanh centre and on it: f is about 0.68 at 90 K,
    // 0.84 at 111 K and nearly 1 at 130 K.
    for (double T : {90.0, 111.0, 130.0}) {
        const double f = 0.84 + 0.16 * std::tanh(0.15 * (T - 111.0));
        EXPECT_NEAR(pair_weighted_sum(m, 0, T, x), 0.4 + f * 0.6, 1e-14) << T;
        // Code 307 is not listed: nitrogen's exponent is plain.
        EXPECT_DOUBLE_EQ(pair_weighted_sum(m, 1, T, x), 1.0) << T;
    }
    EXPECT_DOUBLE_EQ(pair_weighted_sum(m, 0, 111.0, x), 0.4 + 0.84 * 0.6);
}

TEST(PairWeightedSum, EthaneSumsOneFactorPerListedPartner) {
    Model m = mixture({7, 9, 3});
    find_k_correction_pairs(m);
    const double x[] = {0.5, 0.2, 0.3};
    const double T = 150.0;
    // The code is 100 times the component's identifier plus the partner's, so 907 is ethane with
    // methane. At 150 K f907 is about 0.930 and f903 about 0.751, and the sum is about 0.890;
    // ethane's own x keeps the factor 1.
    const double f907 = 0.92 - 0.05 * std::tanh(0.04 * (T - 155.0));
    const double f903 = 0.7 + 0.1 * std::tanh(0.08 * (T - 143.0));
    EXPECT_NEAR(pair_weighted_sum(m, 1, T, x), 0.2 + f907 * 0.5 + f903 * 0.3, 1e-14);
}

TEST(PairWeightedSum, LastMatchingEntryCounts) {
    Model m = mixture({7, 3});
    m.k_correction_count = 2;
    // With the other coefficients zero the factor is the constant alone. The last entry gives
    // 0.55, the first would give 0.7 and the product of both 0.475.
    m.k_correction_pairs[0] = {703, 0.5, 0.0, 0.0, 0.0};
    m.k_correction_pairs[1] = {703, 0.25, 0.0, 0.0, 0.0};
    const double x[] = {0.4, 0.6};
    EXPECT_DOUBLE_EQ(pair_weighted_sum(m, 0, 100.0, x), 0.4 + 0.25 * 0.6);
}

// ---------------------------------------------------------- phase split

TEST(SplitByKValues, LiquidFractionLimitsAndZeroK) {
    const double z[] = {0.5, 0.3, 0.2};
    const double K[] = {2.5, 0.4, 0.0};
    double x[3], y[3];

    split_by_k_values(1.0, 3, z, K, x, y);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(x[i], z[i]);
        EXPECT_EQ(y[i], K[i] * z[i]);
    }

    // At L = 0 the denominator (1 - L) K + L is K itself, so this case needs K-values that are all
    // non-zero.
    const double K_pos[] = {2.5, 0.4, 1.6};
    split_by_k_values(0.0, 3, z, K_pos, x, y);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(x[i], z[i] / K_pos[i]);
        EXPECT_DOUBLE_EQ(y[i], z[i]);
    }

    split_by_k_values(0.25, 3, z, K, x, y);
    // The denominator is 0.75 * 2.5 + 0.25 = 2.125, giving x of about 0.235 and y of about 0.588.
    // For K = 0 it is just L, so x = 0.2 / 0.25 = 0.8.
    EXPECT_DOUBLE_EQ(x[0], 0.5 / (0.75 * 2.5 + 0.25));
    EXPECT_DOUBLE_EQ(y[0], 2.5 * x[0]);
    EXPECT_DOUBLE_EQ(x[2], 0.2 / 0.25);
    EXPECT_EQ(y[2], 0.0);
}

TEST(SplitByKValues, VanishingVapourFractionIsZero) {
    // ln K + ln x below -180.2 gives y = 0 even where K x is representable.
    const double z[] = {0.01, 0.0, 0.01};
    // At L = 1 x equals z, so the products are 1e-82 (ln about -188.8, cut to zero) and 1e-78 (ln
    // about -179.6, kept). The middle component has z = 0 and must give zeros although its K is
    // ordinary.
    const double K[] = {1e-80, 3.0, 1e-76};
    double x[3], y[3];
    split_by_k_values(1.0, 3, z, K, x, y);
    EXPECT_LT(std::log(K[0] * z[0]), -180.2);
    EXPECT_EQ(y[0], 0.0);
    EXPECT_EQ(x[1], 0.0);
    EXPECT_EQ(y[1], 0.0);
    EXPECT_GT(std::log(K[2] * z[2]), -180.2);
    EXPECT_EQ(y[2], K[2] * z[2]);
}

TEST(NormaliseComposition, DividesByTheSum) {
    const double x[] = {1.0, 3.0, 4.0};
    double y[3];
    normalise_composition(3, x, y);
    EXPECT_EQ(y[0], 0.125);
    EXPECT_EQ(y[1], 0.375);
    EXPECT_EQ(y[2], 0.5);

    double in_place[] = {2.0, 6.0};
    // Input and output may be the same array, which works only if the sum, 8, is complete before
    // the first element is overwritten.
    normalise_composition(2, in_place, in_place);
    EXPECT_EQ(in_place[0], 0.25);
    EXPECT_EQ(in_place[1], 0.75);
}

TEST(NormaliseComposition, SingleComponentIsOne) {
    // A lone component gets 1 whatever its input; for 0.0 a division by the sum would be 0/0.
    for (double x1 : {0.5, 0.0, 3.0}) {
        double y = -1.0;
        normalise_composition(1, &x1, &y);
        EXPECT_EQ(y, 1.0) << x1;
    }
}

TEST(BisectionStep, MovesTheEndWhoseSignTheMidpointShares) {
    struct Case {
        double f_mid;
        double x_neg, f_neg, x_pos, f_pos, x_mid;
    };
    // Bracket [0, 4] (f(0) = -1, f(4) = 2), point 1.
    const Case cases[] = {
        {-0.5, 1.0, -0.5, 4.0, 2.0, 2.5},
        {0.5, 0.0, -1.0, 1.0, 0.5, 0.5},
        {0.0, 0.0, -1.0, 1.0, 0.0, 0.5},   // zero counts as positive
        {-0.0, 0.0, -1.0, 1.0, -0.0, 0.5},
    };
    for (const Case& c : cases) {
        double x_neg = 0.0, f_neg = -1.0, x_pos = 4.0, f_pos = 2.0, x_mid = 1.0;
        // x_mid goes in as the point where f_mid was evaluated and comes out as the middle of the
        // new bracket. In the first case the negative end moves to 1, so the next point is (1 + 4)
        // / 2 = 2.5.
        bisection_step(x_neg, f_neg, x_pos, f_pos, c.f_mid, x_mid);
        SCOPED_TRACE(testing::Message() << "f_mid " << c.f_mid);
        EXPECT_EQ(x_neg, c.x_neg);
        EXPECT_EQ(f_neg, c.f_neg);
        EXPECT_EQ(x_pos, c.x_pos);
        EXPECT_EQ(f_pos, c.f_pos);
        EXPECT_EQ(x_mid, c.x_mid);
    }
}

TEST(BisectionStep, BracketWithTheNegativeEndAbove) {
    // The ends are named by the sign of f, not by their order on the axis.
    double x_neg = 10.0, f_neg = -3.0, x_pos = 2.0, f_pos = 1.0, x_mid = 6.0;
    // f is negative at 6, so the end at 10 moves down to 6 and the next point is (6 + 2) / 2 = 4.
    bisection_step(x_neg, f_neg, x_pos, f_pos, -1.0, x_mid);
    EXPECT_EQ(x_neg, 6.0);
    EXPECT_EQ(x_mid, 4.0);
}

}  // namespace
}  // namespace zeot
