// Bubble and dew temperatures at given pressure: the automatic-range bubble
// search, the bubble search around an estimate and the dew search, checked
// against each other, against the saturation pressure at the temperature they
// find, and at the ends of their search ranges.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "databank/databank.hpp"
#include "equilibrium/equilibrium.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/saturation_temperature.hpp"
#include "model/eos.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

constexpr double kR = 8.314000129699707;

struct Feed {
    std::string name;
    std::vector<int> ids;
    std::vector<double> z;
    int N() const { return static_cast<int>(ids.size()); }
};

struct Result {
    int r = -1;
    int err = -1;
    double T = 0.0;
    std::int32_t quality = -1;
    EquilibriumState st;
};

// Each call starts its root start values afresh, as the exports do.
Result bubble(Model& m, const Feed& f, double P) {
    Result out;
    double Z_V = 1.0, Z_L = 1e-6;
    out.r = solve_bubble_temperature(m, kR, f.N(), f.ids.data(), f.z.data(), P, Z_V, Z_L, out.T,
                                     out.st, out.quality, out.err);
    return out;
}

Result bubble_near(Model& m, const Feed& f, double P, double T0, double dT) {
    Result out;
    double Z_V = 1.0, Z_L = 1e-6;
    out.r = solve_bubble_temperature_from_estimate(m, kR, f.N(), f.ids.data(), f.z.data(), P, T0,
                                                   dT, Z_V, Z_L, out.T, out.st, out.err);
    return out;
}

Result dew(Model& m, const Feed& f, double P, EquilibriumState* reuse = nullptr) {
    Result out;
    if (reuse != nullptr) out.st = *reuse;
    double Z_V = 1.0, Z_L = 1e-6;
    out.r = solve_dew_temperature(m, kR, f.N(), f.ids.data(), f.z.data(), P, Z_V, Z_L, out.T,
                                  out.st, out.err);
    return out;
}

// Bubble (F = 1) or dew (F = 0) pressure of the feed at T, on a model of its own.
struct Saturation {
    int r = -1;
    int err = -1;
    double P = 0.0;
    EquilibriumState st;
};

Saturation saturation_at(const Feed& f, double T, double F) {
    auto m = std::make_unique<Model>();
    const bool k_correction_pairs =
        set_up_mixture(*m, f.N(), f.ids.data(), f.z.data()).k_correction_pairs;
    evaluate_model_at(*m, kR, T, PairLookup::look_up);
    Saturation s;
    s.err = 0;
    s.r = saturation_pressure(*m, kR, f.z.data(), s.P, T, k_correction_pairs, F, s.st, s.err);
    return s;
}

double sum_of(int N, const double* c) {
    double s = 0.0;
    for (int i = 0; i < N; ++i) s += c[i];
    return s;
}

const Feed kMethaneCF4{"methane-CF4 50/50", {7, 30}, {0.5, 0.5}};

// ------------------------------------------------ cross-checks of the solvers

struct CrossCase {
    Feed feed;
    double P;                   // kPa
    bool k_correction = false;  // the mixture holds a K-value correction pair
};

class SaturationCrossCheck : public ::testing::TestWithParam<CrossCase> {};

TEST_P(SaturationCrossCheck, BubbleSolversAgreeAndGiveTheBubblePressureBack) {
    const CrossCase& c = GetParam();
    const int N = c.feed.N();
    auto m = std::make_unique<Model>();

    const Result b = bubble(*m, c.feed, c.P);
    ASSERT_EQ(b.r, 0);
    EXPECT_EQ(b.err, 0);
    if (c.k_correction) {
        // The corrected K-values are not the fugacity-coefficient ratios: the
        // converged point keeps a fugacity offset, which the figure shows.
        EXPECT_GT(b.quality, 0);
    } else {
        EXPECT_EQ(b.quality, 0);
    }
    EXPECT_EQ(b.st.L, 1.0);
    EXPECT_EQ(b.st.V, 0.0);
    EXPECT_NEAR(sum_of(N, b.st.vap.comp), 1.0, 1e-14);
    for (int i = 0; i < N; ++i) EXPECT_NEAR(b.st.liq.comp[i], c.feed.z[i], 1e-15);

    // Started near it, the search around an estimate finds the same point. The
    // automatic search stops at |sum y - 1| < 1e-8, a few 1e-7 K from it.
    const Result t = bubble_near(*m, c.feed, c.P, b.T + 0.3, 2.0);
    ASSERT_EQ(t.r, 0);
    EXPECT_EQ(t.err, 0);
    EXPECT_NEAR(t.T, b.T, 1e-5);
    EXPECT_EQ(t.st.L, 1.0);
    EXPECT_EQ(t.st.V, 0.0);
    for (int i = 0; i < N; ++i) EXPECT_NEAR(t.st.vap.comp[i], b.st.vap.comp[i], 1e-6) << i;

    // The bubble pressure at that temperature is the pressure given; its own
    // K-values settle to 1e-4 relative.
    const Saturation s = saturation_at(c.feed, t.T, 1.0);
    ASSERT_EQ(s.r, 0);
    EXPECT_NEAR(s.P / c.P, 1.0, 1e-4);
    const double Sy = sum_of(N, s.st.vap.comp);
    for (int i = 0; i < N; ++i) EXPECT_NEAR(s.st.vap.comp[i] / Sy, t.st.vap.comp[i], 1e-4) << i;
}

TEST_P(SaturationCrossCheck, DewSolverGivesTheDewPressureBack) {
    const CrossCase& c = GetParam();
    const int N = c.feed.N();
    auto m = std::make_unique<Model>();

    const Result d = dew(*m, c.feed, c.P);
    ASSERT_EQ(d.r, 0);
    EXPECT_EQ(d.err, 0);
    EXPECT_EQ(d.st.L, 0.0);
    EXPECT_EQ(d.st.V, 1.0);
    EXPECT_NEAR(sum_of(N, d.st.liq.comp), 1.0, 1e-14);
    for (int i = 0; i < N; ++i) EXPECT_NEAR(d.st.vap.comp[i], c.feed.z[i], 1e-15);

    // The dew temperature is where the isothermal flash (K-values settled to
    // 1e-3 relative) first finds a liquid, so the dew pressure there matches P
    // to about that figure.
    const Saturation s = saturation_at(c.feed, d.T, 0.0);
    ASSERT_EQ(s.r, 0);
    EXPECT_NEAR(s.P / c.P, 1.0, 2e-3);
    const double Sx = sum_of(N, s.st.liq.comp);
    for (int i = 0; i < N; ++i) EXPECT_NEAR(s.st.liq.comp[i] / Sx, d.st.liq.comp[i], 1e-3) << i;

    // The bisection closed on the flash's switch from two phases to vapour.
    bool k_correction_pairs = false;
    int err = 0;
    double K[kMaxComponents];
    EquilibriumState below, above;
    ASSERT_EQ(solve_tp_equilibrium(*m, kR, N, c.feed.ids.data(), c.feed.z.data(), K, c.P,
                                   d.T - 1e-6, PropertyMode::all, below, k_correction_pairs, err),
              0);
    ASSERT_EQ(solve_tp_equilibrium(*m, kR, N, c.feed.ids.data(), c.feed.z.data(), K, c.P,
                                   d.T + 1e-6, PropertyMode::all, above, k_correction_pairs, err),
              0);
    EXPECT_GT(below.L, 0.0);
    EXPECT_EQ(above.L, 0.0);

    // A mixture boils over a range: the dew point lies above the bubble point.
    const Result b = bubble(*m, c.feed, c.P);
    ASSERT_EQ(b.r, 0);
    EXPECT_GT(d.T, b.T + 1.0);
}

std::string cross_case_name(const ::testing::TestParamInfo<CrossCase>& param_info) {
    std::string s;
    for (char ch : param_info.param.feed.name) {
        s += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return s + "_" + std::to_string(static_cast<int>(param_info.param.P)) + "kPa";
}

INSTANTIATE_TEST_SUITE_P(
    Mixtures, SaturationCrossCheck,
    ::testing::Values(CrossCase{kMethaneCF4, 101.325}, CrossCase{kMethaneCF4, 500.0},
                      CrossCase{kMethaneCF4, 2000.0},
                      CrossCase{{"methane-CF4 10/90", {7, 30}, {0.1, 0.9}}, 1000.0},
                      CrossCase{{"propane-n-butane 50/50", {11, 13}, {0.5, 0.5}}, 1000.0},
                      // K-value correction pairs: ethane with methane, propane with methane.
                      CrossCase{{"methane-ethane 30/70", {7, 9}, {0.3, 0.7}}, 2000.0, true},
                      CrossCase{{"CF4-methane-propane", {30, 7, 11}, {0.2, 0.5, 0.3}}, 1500.0,
                                true}),
    cross_case_name);

// ------------------------------------------------------------ pure components

TEST(SaturationTemperature, PureComponentsBoilAtOneTemperatureWithUnitCompositions) {
    // Saturation points of the reference multiparameter equations of state
    // (data/reference/pure-saturation.csv); the fitted Omega curves reproduce
    // them to about 1.5 K at the low ends of their ranges.
    struct Case {
        int id;
        double T_ref;  // K
        double P;      // kPa
    };
    const Case cases[] = {
        {7, 120.141, 193.348179}, {7, 177.351, 3007.7583},     {30, 157.113, 219.502402},
        {30, 122.958, 15.4307242}, {45, 417.3924, 407.085889}, {45, 562.9944, 7424.92517},
    };
    auto m = std::make_unique<Model>();
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " at " + std::to_string(c.P) + " kPa");
        const Feed f{"pure", {c.id}, {1.0}};
        const Result b = bubble(*m, f, c.P);
        const Result t = bubble_near(*m, f, c.P, c.T_ref + 1.0, 5.0);
        const Result d = dew(*m, f, c.P);
        for (const Result* r : {&b, &t, &d}) {
            ASSERT_EQ(r->r, 0);
            EXPECT_EQ(r->err, 0);
            EXPECT_EQ(r->st.liq.comp[0], 1.0);
            EXPECT_EQ(r->st.vap.comp[0], 1.0);
            EXPECT_NEAR(r->T, c.T_ref, 1.5);
        }
        EXPECT_EQ(b.quality, 0);
        EXPECT_NEAR(t.T, b.T, 1e-5);
        // The flash that places the dew point settles its K-values to 1e-3.
        EXPECT_NEAR(d.T, b.T, 0.01);
    }
}

TEST(SaturationTemperature, ComponentAbsentFromTheFeedStaysAbsent) {
    // Methane at zero fraction beside CF4: its K-value is 0/0 in every pass,
    // which the cap turns into exp(100) and the incipient phase into a zero
    // fraction again; the answer is that of pure CF4.
    const Feed with_zero{"methane 0, CF4 1", {7, 30}, {0.0, 1.0}};
    const Feed pure{"CF4", {30}, {1.0}};
    const double P = 500.0;
    auto m = std::make_unique<Model>();
    const Result b = bubble(*m, with_zero, P);
    const Result b_pure = bubble(*m, pure, P);
    const Result t = bubble_near(*m, with_zero, P, b_pure.T + 0.2, 1.0);
    const Result t_pure = bubble_near(*m, pure, P, b_pure.T + 0.2, 1.0);
    const Result d = dew(*m, with_zero, P);
    const Result d_pure = dew(*m, pure, P);
    for (const Result* r : {&b, &t, &d}) {
        ASSERT_EQ(r->r, 0);
        EXPECT_EQ(r->err, 0);
        EXPECT_EQ(r->st.liq.comp[0], 0.0);
        EXPECT_EQ(r->st.vap.comp[0], 0.0);
        EXPECT_EQ(r->st.liq.comp[1], 1.0);
        EXPECT_EQ(r->st.vap.comp[1], 1.0);
    }
    // The stage-2 sum test of the automatic search leaves a few 1e-7 K.
    EXPECT_NEAR(b.T, b_pure.T, 1e-5);
    EXPECT_NEAR(t.T, t_pure.T, 1e-8);
    EXPECT_NEAR(t.st.vap.h, t_pure.st.vap.h, 1e-6);
    EXPECT_NEAR(d.T, d_pure.T, 1e-7);
}

// -------------------------------------------------- the ends of the searches

TEST(BubbleTemperature, BubblePointAboveTheSecondStageGivesCode3) {
    // Water at 15 MPa boils near 615 K: every equilibrium up to 573.15 K is
    // liquid, and the second stage, [563.15, 578.15], cannot close.
    auto m = std::make_unique<Model>();
    const Result b = bubble(*m, {"water", {45}, {1.0}}, 15000.0);
    ASSERT_EQ(b.r, 0);
    EXPECT_EQ(b.err, ZEOT_ERR_BUBBLE_SEARCH_OPEN);
    EXPECT_NEAR(b.T, 578.15, 1e-6);
    EXPECT_GE(b.quality, 0);
}

TEST(BubbleTemperature, BubblePointJustAboveTheFirstStageStillCloses) {
    // Water at 9 MPa boils at about 576.4 K in the model: the first stage ends
    // at 573.15 K, the second stage reaches 5 K beyond it.
    auto m = std::make_unique<Model>();
    const Result b = bubble(*m, {"water", {45}, {1.0}}, 9000.0);
    ASSERT_EQ(b.r, 0);
    EXPECT_EQ(b.err, 0);
    EXPECT_GT(b.T, 573.15);
    EXPECT_LT(b.T, 578.15);
}

TEST(DewTemperature, DewPointOutsideTheRangeGivesCode4) {
    struct Case {
        const char* what;
        Feed feed;
        double P;      // kPa
        double T_end;  // K, the end the bisection closes on
    };
    const Case cases[] = {
        {"above 563.15 K", {"water", {45}, {1.0}}, 15000.0, 563.15},
        {"below 23.15 K", {"methane", {7}, {1.0}}, 1e-6, 23.15},
    };
    auto m = std::make_unique<Model>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A previous call has filled both records of the variable passed in.
        Result before = dew(*m, kMethaneCF4, 500.0);
        ASSERT_EQ(before.r, 0);
        ASSERT_NE(before.st.liq.h, 0.0);
        const Result d = dew(*m, c.feed, c.P, &before.st);
        ASSERT_EQ(d.r, 0);
        EXPECT_EQ(d.err, ZEOT_ERR_DEW_OUTSIDE_RANGE);
        EXPECT_NEAR(d.T, c.T_end, 1e-7);
        if (c.T_end < 100.0) {
            // All vapour everywhere: no equilibrium wrote a liquid record, which
            // therefore holds zeros and nothing of the earlier call.
            EXPECT_EQ(d.st.liq.h, 0.0);
            EXPECT_EQ(d.st.liq.s, 0.0);
            EXPECT_EQ(d.st.liq.cp, 0.0);
            EXPECT_EQ(d.st.liq.M, 0.0);
            EXPECT_EQ(d.st.liq.rho, 0.0);
        }
    }
}

// An interval that holds no bubble point is reported as code 5, never as its
// nearer end with a vapour fraction of 0 (which reads as an answer); a zero
// half-width asks for the incipient vapour at T0 and reports T0 with no code.
TEST(BubbleTemperatureFromEstimate, IntervalWithoutTheBubblePointGivesCode5) {
    // methane-CF4 50/50 boils at 147.44 K at 500 kPa, methane-ethane 50/50 at
    // 165.449 K at 1 MPa.
    const Feed kMethaneEthane{"methane-ethane 50/50", {7, 9}, {0.5, 0.5}};
    struct Case {
        const char* what;
        const Feed* feed;
        double P, T0, dT;
        int err;
        double T_expected;  // K, when err is 0
    };
    const Case cases[] = {
        {"zero half-width reports the estimate", &kMethaneCF4, 500.0, 147.0, 0.0, 0, 147.0},
        {"interval below the bubble point", &kMethaneCF4, 500.0, 140.0, 3.0, 5, 0.0},
        {"interval above the bubble point", &kMethaneCF4, 500.0, 155.0, 3.0, 5, 0.0},
        {"negative half-width, interval above", &kMethaneCF4, 500.0, 155.0, -3.0, 5, 0.0},
        {"methane-ethane, interval below", &kMethaneEthane, 1000.0, 150.0, 5.0, 5, 0.0},
        {"methane-ethane, interval holding it", &kMethaneEthane, 1000.0, 163.0, 5.0, 0, 165.449},
        {"negative half-width holding it", &kMethaneEthane, 1000.0, 163.0, -5.0, 0, 165.449},
    };
    auto m = std::make_unique<Model>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result t = bubble_near(*m, *c.feed, c.P, c.T0, c.dT);
        ASSERT_EQ(t.r, 0);
        EXPECT_EQ(t.err, c.err);
        if (c.err == 0) {
            EXPECT_NEAR(t.T, c.T_expected, c.dT == 0.0 ? 1e-9 : 1e-3);
            EXPECT_EQ(t.st.L, 1.0);
            EXPECT_EQ(t.st.V, 0.0);
        }
    }
}

// --------------------------------------- properties at the reported temperature

TEST(BubbleTemperatureFromEstimate, VolumesAndPropertiesBelongToTheReportedTemperature) {
    // The last composition pass runs at T - 0.01 K; the phases are solved again
    // at T, so an independent evaluation at T gives the same numbers.
    auto m = std::make_unique<Model>();
    const double P = 500.0;
    const Result t = bubble_near(*m, kMethaneCF4, P, 147.0, 2.0);
    ASSERT_EQ(t.r, 0);
    const double T = t.T;

    auto fresh = std::make_unique<Model>();
    set_up_mixture(*fresh, 2, kMethaneCF4.ids.data(), kMethaneCF4.z.data());
    evaluate_model_at(*fresh, kR, T, PairLookup::look_up);

    for (int phase = 0; phase < 2; ++phase) {
        const PhaseRecord& rec = phase == 0 ? t.st.liq : t.st.vap;
        SCOPED_TRACE(phase == 0 ? "liquid" : "vapour");
        double Z = phase == 0 ? 1e-6 : 1.0;
        PhaseParameters ph;
        int err = 0;
        const double V = solve_z(*fresh, Z, kR, P, T, rec.comp, ph, err);
        ASSERT_EQ(err, 0);
        PhaseDerivatives d;
        compute_am_bm_t_derivatives(*fresh, rec.comp, ph, d);
        const double h = mixture_enthalpy(2, rec.comp, fresh->h_ideal, P, V, kR, T, ph.AM, ph.BM,
                                          d.DAM, d.DBM);
        const double s = mixture_entropy(2, rec.comp, fresh->s_ideal, P, V, kR, T, ph.AM, ph.BM,
                                         d.DAM, d.DBM);
        EXPECT_NEAR(rec.Vm / V, 1.0, 1e-11);
        EXPECT_NEAR(rec.h, h, 1e-9 * std::fabs(h));
        EXPECT_NEAR(rec.s, s, 1e-9 * std::fabs(s));
        EXPECT_NEAR(rec.rho, rec.M / rec.Vm, 1e-12 * rec.rho);
    }
    EXPECT_EQ(t.st.liq.c2, t.st.liq.cp);
}

TEST(BubbleTemperatureFromEstimate, WaterMethanolLiquidEnthalpyIsCorrected) {
    const Feed f{"water-methanol 50/50", {45, 47}, {0.5, 0.5}};
    const double P = 101.325;
    auto m = std::make_unique<Model>();
    const Result b = bubble(*m, f, P);
    ASSERT_EQ(b.r, 0);
    const Result t = bubble_near(*m, f, P, b.T + 0.5, 3.0);
    ASSERT_EQ(t.r, 0);
    EXPECT_EQ(t.err, 0);
    const double T = t.T;
    const double* x = t.st.liq.comp;

    // Corrected enthalpies at T and T - 0.01 K from a model of their own.
    auto fresh = std::make_unique<Model>();
    int err = 0;
    set_up_mixture(*fresh, 2, f.ids.data(), f.z.data());
    ASSERT_TRUE(fresh->water_methanol_active);
    evaluate_model_at(*fresh, kR, T, PairLookup::look_up);
    double h_eos = 0.0;
    ASSERT_EQ(liquid_enthalpy(*fresh, kR, x, P, T, h_eos, err), 0);
    double h = h_eos;
    ASSERT_EQ(correct_water_methanol_enthalpy(*fresh, kR, x, P, T, h, err), 0);
    evaluate_model_at(*fresh, kR, T - 0.01, PairLookup::reevaluate);
    double h_back = 0.0;
    ASSERT_EQ(liquid_enthalpy(*fresh, kR, x, P, T - 0.01, h_back, err), 0);
    ASSERT_EQ(correct_water_methanol_enthalpy(*fresh, kR, x, P, T - 0.01, h_back, err), 0);

    EXPECT_GT(std::fabs(h - h_eos), 1.0);  // the correction does change it
    EXPECT_NEAR(t.st.liq.h, h, 1e-9 * std::fabs(h));
    const double cp = (h - h_back) / 0.01;
    EXPECT_NEAR(t.st.liq.cp, cp, 1e-5 * std::fabs(cp));
    EXPECT_EQ(t.st.liq.c2, t.st.liq.cp);
}

// ------------------------------------------------------- no state between calls

TEST(SaturationTemperature, ResultsDoNotDependOnTheCallsBefore) {
    auto fresh_bubble = std::make_unique<Model>();
    auto fresh_near = std::make_unique<Model>();
    auto fresh_dew = std::make_unique<Model>();
    const Result b0 = bubble(*fresh_bubble, kMethaneCF4, 500.0);
    const Result t0 = bubble_near(*fresh_near, kMethaneCF4, 500.0, 147.0, 2.0);
    const Result d0 = dew(*fresh_dew, kMethaneCF4, 500.0);

    // One model through other mixtures and pressures first.
    auto used = std::make_unique<Model>();
    bubble(*used, {"water", {45}, {1.0}}, 15000.0);
    dew(*used, {"CF4-methane-water", {30, 7, 45}, {0.3, 0.3, 0.4}}, 300.0);
    bubble_near(*used, {"methane-CF4 10/90", {7, 30}, {0.1, 0.9}}, 2000.0, 170.0, 10.0);
    const Result b1 = bubble(*used, kMethaneCF4, 500.0);
    const Result t1 = bubble_near(*used, kMethaneCF4, 500.0, 147.0, 2.0);
    const Result d1 = dew(*used, kMethaneCF4, 500.0);

    EXPECT_EQ(b1.T, b0.T);
    EXPECT_EQ(b1.st.vap.comp[0], b0.st.vap.comp[0]);
    EXPECT_EQ(b1.st.vap.h, b0.st.vap.h);
    EXPECT_EQ(t1.T, t0.T);
    EXPECT_EQ(t1.st.vap.h, t0.st.vap.h);
    EXPECT_EQ(d1.T, d0.T);
    EXPECT_EQ(d1.st.liq.comp[0], d0.st.liq.comp[0]);
    EXPECT_EQ(d1.st.liq.Vm, d0.st.liq.Vm);
}

// ------------------------------------------------------------ quality figure

TEST(BubbleTemperature, QualityFigureIsATruncatedPercentageOrTheWorstValue) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<double> d, lnf_L;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"converged", {0.0, 0.0}, {-3.0, -5.0}, 0},
        {"2.5 % truncates to 2", {0.001, -0.125}, {-2.0, 5.0}, 2},
        {"largest of the components", {0.5, 0.02}, {-1.0, -1.0}, 50},
        {"just below one per cent", {0.0099999}, {1.0}, 0},
        {"just below the int32 limit", {21474836.465}, {1.0}, 2147483646},
        {"at the int32 limit", {21474836.48}, {1.0}, 2147483647},
        {"beyond int32", {1e300}, {1e-10}, 2147483647},
        {"ln f_L exactly zero", {0.1, 0.2}, {-1.0, 0.0}, 2147483647},
        {"both zero", {0.0}, {0.0}, 2147483647},
        {"not a number", {nan, 0.0}, {-1.0, -1.0}, 2147483647},
        {"infinite mismatch", {0.0, inf}, {-1.0, -1.0}, 2147483647},
    };
    for (const Case& c : cases) {
        const int N = static_cast<int>(c.d.size());
        EXPECT_EQ(fugacity_mismatch_percent(N, c.d.data(), c.lnf_L.data()), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace zeot
