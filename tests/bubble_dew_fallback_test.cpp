// The bubble and dew searches where their answer was no saturation point of
// the model or where they failed although one exists, and the fallback that
// solves the saturation condition itself:
// - points whose vapour volume was the middle root of its cubic (the root
//   start carried across a turning point): hydrogen mixtures at a few bar,
//   nitrogen-ethane, H2S-methane, methane with heavy alkanes;
// - bubble points of hydrogen-methane at 20 to 99 MPa, where the two-phase
//   region lies below the bubble point and the flash bisection, which looks
//   for vapour above it, cannot find it (codes 3 and 90 before);
// - dew points next to a critical point, where the incipient liquid of the
//   flash boundary sums to 1 within 1e-5 and the dew point is still more than
//   2e-5 T away.
// Each answer is checked by another export: PLZEOT at the answer's
// temperature gives the pressure back, and the isothermal flash is two-phase
// on one side of it and the feed phase alone on the other.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "zeot/zeot.h"

namespace {

struct Feed {
    std::vector<double> ids;
    std::vector<double> z;
    int32_t n() const { return static_cast<int32_t>(ids.size()); }
};

struct Answer {
    double res[ZEOT_RESULT_SIZE] = {};
    bool ok() const { return res[3] <= 1.0; }
    int code() const { return ok() ? 0 : static_cast<int>(res[3]); }
    double P() const { return res[0]; }
    double T() const { return res[1]; }
    double L() const { return res[2]; }
    double v_liquid() const { return res[10]; }
    double v_vapour() const { return res[11]; }
};

Answer tl(const Feed& f, double P_Pa, bool dew) {
    Answer a;
    const int32_t n = f.n();
    double P = P_Pa;
    double L = dew ? 0.0 : 1.0;
    TLZEOT(&n, f.ids.data(), f.z.data(), &P, &L, a.res);
    return a;
}

Answer pl(const Feed& f, double T, bool dew) {
    Answer a;
    const int32_t n = f.n();
    const double L = dew ? 0.0 : 1.0;
    PLZEOT(&n, f.ids.data(), f.z.data(), &T, &L, a.res);
    return a;
}

Answer ht(const Feed& f, double P_Pa, double T) {
    Answer a;
    const int32_t n = f.n();
    double P = P_Pa;
    HTZEOT(&n, f.ids.data(), f.z.data(), &P, &T, a.res);
    return a;
}

Answer bub(const Feed& f, double P_Pa) {
    Answer a;
    const int32_t n = f.n();
    double P = P_Pa;
    double L = -1.0;
    int32_t quality = -1;
    BUBZEOT(&n, f.ids.data(), f.z.data(), &P, &L, a.res, &quality);
    return a;
}

Answer bubt(const Feed& f, double P_Pa, double T0, double dT) {
    Answer a;
    const int32_t n = f.n();
    double P = P_Pa;
    double L = -1.0;
    BUBTZEOT(&n, f.ids.data(), f.z.data(), &P, &L, a.res, &T0, &dT);
    return a;
}

Answer dew(const Feed& f, double P_Pa) {
    Answer a;
    const int32_t n = f.n();
    double P = P_Pa;
    double L = -1.0;
    DEWZEOT(&n, f.ids.data(), f.z.data(), &P, &L, a.res);
    return a;
}

enum class Solver { bub, bubt_below, bubt_above, dew };

constexpr double kAgreement = 2e-5;         // relative, in T
constexpr double kPressureAgreement = 1e-5;  // relative, PLZEOT at the answer's T
constexpr double kOffset = 2.0;              // K, T0 of BUBTZEOT from the reference
constexpr double kHalfWidth = 5.0;           // K, dT of BUBTZEOT

Answer solve(Solver s, const Feed& f, double P, double T_ref) {
    switch (s) {
        case Solver::bub: return bub(f, P);
        case Solver::bubt_below: return bubt(f, P, T_ref - kOffset, kHalfWidth);
        case Solver::bubt_above: return bubt(f, P, T_ref + kOffset, kHalfWidth);
        case Solver::dew: return dew(f, P);
    }
    return Answer{};
}

// The flash is the feed phase alone on one side of T and has formed the
// incipient phase on the other (0.05 K inside, 0.5 K outside).
bool flash_brackets(const Feed& f, double P, double T, bool dew_point) {
    auto alone = [&](double T_) {
        const Answer a = ht(f, P, T_);
        return a.ok() && (dew_point ? a.L() <= 0.0 : a.L() >= 1.0);
    };
    for (const double inward : {1.0, -1.0}) {
        if (!alone(T + inward * 0.05) && alone(T - inward * 0.5)) return true;
    }
    return false;
}

const Feed kHydrogenNitrogen{{2, 3}, {0.8, 0.2}};
const Feed kHydrogenMethane82{{2, 7}, {0.8, 0.2}};
const Feed kHydrogenMethane28{{2, 7}, {0.2, 0.8}};
const Feed kNitrogenEthane{{3, 9}, {0.5, 0.5}};
const Feed kH2SMethane{{23, 7}, {0.5, 0.5}};
const Feed kMethaneHeptane{{7, 18}, {0.8, 0.2}};
const Feed kMethaneDecane{{7, 21}, {0.8, 0.2}};

// Bubble points whose vapour was on the middle root (1 to 5 % off TLZEOT's
// temperature before). The answer is TLZEOT's saturation point.
struct MiddleRootCase {
    const char* what;
    Solver solver;
    Feed feed;
    double P;  // Pa
};

const std::vector<MiddleRootCase> kMiddleRoot = {
    {"hydrogen-nitrogen 0.8/0.2 at 0.32 MPa", Solver::bub, kHydrogenNitrogen, 319216.48278225464},
    {"hydrogen-nitrogen 0.8/0.2 at 0.35 MPa", Solver::bub, kHydrogenNitrogen, 349911.75618284394},
    {"hydrogen-nitrogen 0.8/0.2 at 0.35 MPa, interval below", Solver::bubt_below,
     kHydrogenNitrogen, 349911.75618284394},
    {"hydrogen-methane 0.8/0.2 at 0.25 MPa", Solver::bub, kHydrogenMethane82, 252181.00843044158},
    {"hydrogen-methane 0.8/0.2 at 0.25 MPa, interval below", Solver::bubt_below,
     kHydrogenMethane82, 252181.00843044158},
    {"nitrogen-ethane 0.5/0.5 at 1.75 MPa", Solver::bub, kNitrogenEthane, 1746972.467891522},
    {"H2S-methane 0.5/0.5 at 3.65 MPa", Solver::bub, kH2SMethane, 3653878.7372151189},
    {"H2S-methane 0.5/0.5 at 4.03 MPa, interval below", Solver::bubt_below, kH2SMethane,
     4031880.5369957648},
    {"methane-n-heptane 0.8/0.2 at 4.04 MPa", Solver::bub, kMethaneHeptane, 4041494.1702639465},
    {"methane-n-decane 0.8/0.2 at 3.46 MPa", Solver::bub, kMethaneDecane, 3461392.3105250839},
};

TEST(BubbleDewFallback, MiddleRootAnswersBecomeTheSaturationPoint) {
    for (const MiddleRootCase& c : kMiddleRoot) {
        SCOPED_TRACE(c.what);
        const Answer ref = tl(c.feed, c.P, false);
        ASSERT_TRUE(ref.ok()) << "TLZEOT code " << ref.code();
        const Answer a = solve(c.solver, c.feed, c.P, ref.T());
        ASSERT_TRUE(a.ok()) << "code " << a.code();
        EXPECT_NEAR(a.T(), ref.T(), kAgreement * ref.T());
        // The vapour is the vapour root: the volume TLZEOT reports.
        EXPECT_NEAR(a.v_vapour(), ref.v_vapour(), 1e-3 * ref.v_vapour());
        const Answer back = pl(c.feed, a.T(), false);
        ASSERT_TRUE(back.ok()) << "PLZEOT code " << back.code();
        EXPECT_NEAR(back.P(), c.P, kPressureAgreement * c.P);
    }
}

// Hydrogen-methane 0.2/0.8: PLZEOT's bubble pressures (the references) at
// 20.2 and 99.2 MPa. TLZEOT finds neither; the two-phase region lies below
// the bubble point (heating dissolves the hydrogen-rich phase).
struct HighPressureCase {
    const char* what;
    Solver solver;
    double P;      // Pa
    double T_ref;  // K, where PLZEOT gave P
};

const std::vector<HighPressureCase> kHighPressure = {
    {"20.2 MPa", Solver::bub, 20204581.355968557, 129.6673684},
    {"20.2 MPa, interval below", Solver::bubt_below, 20204581.355968557, 129.6673684},
    {"20.2 MPa, interval above", Solver::bubt_above, 20204581.355968557, 129.6673684},
    {"34.1 MPa", Solver::bub, 34069062.153948098, 107.4736842},
    {"99.2 MPa", Solver::bub, 99153186.228841364, 85.28},
};

TEST(BubbleDewFallback, HydrogenMethaneBubblePointsAtHighPressure) {
    for (const HighPressureCase& c : kHighPressure) {
        SCOPED_TRACE(c.what);
        const Answer a = solve(c.solver, kHydrogenMethane28, c.P, c.T_ref);
        ASSERT_TRUE(a.ok()) << "code " << a.code();
        EXPECT_NEAR(a.T(), c.T_ref, kAgreement * c.T_ref);
        EXPECT_EQ(a.res[3], 0.0);
        EXPECT_GT(std::fabs(a.v_vapour() / a.v_liquid() - 1.0), 0.005);  // not trivial
        const Answer back = pl(kHydrogenMethane28, a.T(), false);
        ASSERT_TRUE(back.ok()) << "PLZEOT code " << back.code();
        EXPECT_NEAR(back.P(), c.P, kPressureAgreement * c.P);
        EXPECT_TRUE(flash_brackets(kHydrogenMethane28, c.P, a.T(), false));
    }
}

// Dew points next to a critical point: the flash boundary's incipient liquid
// sums to 1 within a few 1e-6, and the boundary lay 2.6e-5 to 6.7e-5 T away
// from TLZEOT's dew point.
struct NearCriticalDew {
    const char* what;
    Feed feed;
    double P;  // Pa
};

const std::vector<NearCriticalDew> kNearCriticalDew = {
    {"air 0.2/0.05/0.75 at 5.15 MPa", {{3, 5, 6}, {0.2, 0.05, 0.75}}, 5151337.7258665152},
    {"CO2-propane 0.2/0.8 at 5.59 MPa", {{22, 11}, {0.2, 0.8}}, 5590343.435015385},
    {"CF4-methane 0.2/0.8 at 5.04 MPa", {{30, 7}, {0.2, 0.8}}, 5044406.2819966115},
    {"CF4-methane 0.8/0.2 at 4.30 MPa", {{30, 7}, {0.8, 0.2}}, 4297631.311669888},
    // Past the cricondentherm (537.78 K near 4.75 MPa): the flash split the
    // feed up to 538.02 K with the fugacities 1e-3 apart, and the bisection
    // closed there (6.2e-4 T above the dew point) on an incipient liquid that
    // had nearly fallen onto the feed.
    {"methane-n-heptane 0.2/0.8 at 4.87 MPa", {{7, 18}, {0.2, 0.8}}, 4867607.9444181779},
};

// Spread over the components of ln f_L,i - ln f_V,i at an answer, from the
// model's fugacities of its two reported phases (zeot_properties).
double fugacity_spread(const Feed& f, const Answer& a) {
    zeot_state_values s{};
    s.calculation = ZEOT_CALC_DEW_TEMPERATURE;
    s.phases = 3;
    s.T = a.T();
    s.P = a.P();
    s.liquid_fraction = a.L();
    s.liquid_molar_volume = a.v_liquid() / 1000.0;
    s.vapour_molar_volume = a.v_vapour() / 1000.0;
    std::vector<int32_t> ids(f.ids.begin(), f.ids.end());
    for (int i = 0; i < f.n(); ++i) {
        s.x[i] = a.res[ZEOT_SLOT_X_FIRST - 1 + i];
        s.y[i] = a.res[ZEOT_SLOT_Y_FIRST - 1 + i];
    }
    static zeot_derived_properties d;
    if (zeot_properties(f.n(), ids.data(), f.z.data(), &s, &d) != 0) return INFINITY;
    double lo = INFINITY, hi = -INFINITY;
    for (int i = 0; i < f.n(); ++i) {
        const double dl = std::log(s.x[i]) + d.liquid.ln_phi[i] - std::log(s.y[i]) -
                          d.vapour.ln_phi[i];
        lo = std::fmin(lo, dl);
        hi = std::fmax(hi, dl);
    }
    return hi - lo;
}

TEST(BubbleDewFallback, NearCriticalDewPointsMeetTlzeot) {
    for (const NearCriticalDew& c : kNearCriticalDew) {
        SCOPED_TRACE(c.what);
        const Answer ref = tl(c.feed, c.P, true);
        ASSERT_TRUE(ref.ok()) << "TLZEOT code " << ref.code();
        const Answer a = dew(c.feed, c.P);
        ASSERT_TRUE(a.ok()) << "code " << a.code();
        EXPECT_NEAR(a.T(), ref.T(), kAgreement * ref.T());
        EXPECT_LT(fugacity_spread(c.feed, a), 1e-6);
    }
}

// Dew points next to a critical point where one export answered off the
// saturation condition or not at all: DEWZEOT at a flash boundary past the
// cricondentherm (methane-n-heptane, 6.2e-4 T above), TLZEOT on a traced
// solution whose vapour volume was no root of the feed's cubic (H2S-CO2,
// 6.3e-5 T below), DEWZEOT failing where the flash splits the feed past the
// dew point (hydrogen-methane).
// TLZEOT's answer has equal fugacities, DEWZEOT meets it, and where the dew
// curve has one pressure at that temperature PLZEOT gives it back.
struct CrossCheckedDew {
    const char* what;
    Feed feed;
    double P;  // Pa
    bool one_pressure;  // false: PLZEOT gives the other dew pressure of T
};

const std::vector<CrossCheckedDew> kCrossCheckedDew = {
    {"methane-n-heptane 0.2/0.8 at 4.87 MPa", {{7, 18}, {0.2, 0.8}}, 4867607.9444181779, false},
    {"H2S-CO2 0.5/0.5 at 9.36 MPa", {{23, 22}, {0.5, 0.5}}, 9362726.074907342, true},
    // The flash splits the feed up to 166.3 K; the feed's stability places
    // the dew point at TLZEOT's 165.547 K (DEWZEOT failed with code 90).
    {"hydrogen-methane 0.5/0.5 at 19.2 MPa", {{2, 7}, {0.5, 0.5}}, 19159527.013358958, false},
};

TEST(BubbleDewFallback, NearCriticalDewPointsAgreeAcrossExports) {
    for (const CrossCheckedDew& c : kCrossCheckedDew) {
        SCOPED_TRACE(c.what);
        const Answer t = tl(c.feed, c.P, true);
        ASSERT_TRUE(t.ok()) << "TLZEOT code " << t.code();
        EXPECT_LT(fugacity_spread(c.feed, t), 1e-6);
        EXPECT_GT(std::fabs(t.v_vapour() / t.v_liquid() - 1.0), 0.005);  // not trivial
        const Answer d = dew(c.feed, c.P);
        ASSERT_TRUE(d.ok()) << "DEWZEOT code " << d.code();
        EXPECT_NEAR(d.T(), t.T(), kAgreement * t.T());
        const Answer back = pl(c.feed, t.T(), true);
        ASSERT_TRUE(back.ok()) << "PLZEOT code " << back.code();
        if (c.one_pressure) {
            EXPECT_NEAR(back.P(), c.P, kPressureAgreement * c.P);
        } else {
            EXPECT_LT(back.P(), c.P);  // the lower dew pressure of that temperature
        }
    }
}

// Dew points on the high-pressure side of the dew curve, where the one phase
// past the dew point is a dense fluid that the flash reports as a liquid:
// DEWZEOT failed with code 90 although TLZEOT has the point (the volumes 10
// to 50 % apart, outside the model's critical region). The answer is
// TLZEOT's, with equal fugacities.
struct DenseSideDew {
    const char* what;
    Feed feed;
    double P;  // Pa
};

const std::vector<DenseSideDew> kDenseSideDew = {
    {"methane-n-heptane 0.8/0.2 at 19.1 MPa", kMethaneHeptane, 19059838.681374583},
    {"methane-n-decane 0.8/0.2 at 18.9 MPa", kMethaneDecane, 18852248.365030989},
    {"H2S-methane 0.2/0.8 at 12.0 MPa", {{23, 7}, {0.2, 0.8}}, 11957224.809047179},
    {"hydrogen-methane 0.5/0.5 at 13.8 MPa", {{2, 7}, {0.5, 0.5}}, 13767710.974140067},
    {"hydrogen-nitrogen 0.5/0.5 at 9.9 MPa", {{2, 3}, {0.5, 0.5}}, 9893243.4676124081},
};

TEST(BubbleDewFallback, DewPointsWhereTheOnePhaseIsDense) {
    for (const DenseSideDew& c : kDenseSideDew) {
        SCOPED_TRACE(c.what);
        const Answer ref = tl(c.feed, c.P, true);
        ASSERT_TRUE(ref.ok()) << "TLZEOT code " << ref.code();
        const Answer a = dew(c.feed, c.P);
        ASSERT_TRUE(a.ok()) << "code " << a.code();
        EXPECT_NEAR(a.T(), ref.T(), kAgreement * ref.T());
        EXPECT_GT(std::fabs(a.v_vapour() / a.v_liquid() - 1.0), 0.05);
        EXPECT_LT(fugacity_spread(c.feed, a), 1e-6);
        // Past the dew point the feed is one phase again.
        const Answer past = ht(c.feed, c.P, a.T() + 0.5);
        ASSERT_TRUE(past.ok());
        EXPECT_TRUE(past.L() <= 0.0 || past.L() >= 1.0) << "L = " << past.L();
    }
}

// Ethylene-ethane 0.5/0.5 at 5.475 MPa, 14 kPa below the critical point
// (298.05 K, 5.4896 MPa): the dew point with the liquid the denser phase.
// TLZEOT reports 297.891 K there, a point past the critical point whose
// incipient "liquid" is lighter than the feed; DEWZEOT's answer is the dew
// point, which PLZEOT gives back.
TEST(BubbleDewFallback, EthyleneEthaneDewPointNextToTheCriticalPoint) {
    const Feed f{{8, 9}, {0.5, 0.5}};
    const double P = 5475473.8694502078;
    const Answer a = dew(f, P);
    ASSERT_TRUE(a.ok()) << "code " << a.code();
    EXPECT_LT(a.v_liquid(), a.v_vapour());
    const Answer back = pl(f, a.T(), true);
    ASSERT_TRUE(back.ok()) << "PLZEOT code " << back.code();
    EXPECT_NEAR(back.P(), P, kPressureAgreement * P);
}

// The fallback stays inside BUBTZEOT's interval: the bubble point of
// hydrogen-methane at 20.2 MPa lies at 129.67 K, far outside [95, 105] K.
TEST(BubbleDewFallback, IntervalBubbleSearchKeepsItsInterval) {
    const Answer a = bubt(kHydrogenMethane28, 20204581.355968557, 100.0, 5.0);
    ASSERT_FALSE(a.ok());
    EXPECT_TRUE(a.code() == ZEOT_ERR_BUBBLE_OUTSIDE_INTERVAL ||
                a.code() == ZEOT_ERR_BUBBLE_INTERVAL_OPEN ||
                a.code() == ZEOT_ERR_COINCIDING_ROOTS)
        << "code " << a.code();
}

}  // namespace
