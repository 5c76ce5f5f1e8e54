// The bubble and dew temperatures where the bisection with the isothermal
// equilibrium does not find the saturation point: low pressures, where the
// liquid root that starts from 1e-6 is the middle root of the cubic; mixtures
// whose equilibrium fails in the bisection; a dew temperature whose incipient
// liquid does not sum to 1. Each answer is checked against the saturation
// temperature of TLZEOT at the same pressure, and the codes of the states
// without a saturation point in the range searched.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "zeot/zeot.h"

namespace {

struct Feed {
    std::vector<double> ids;
    std::vector<double> z;
};

struct Answer {
    double res[ZEOT_RESULT_SIZE] = {};
    bool ok() const { return res[3] <= 1.0; }
    int code() const { return ok() ? 0 : static_cast<int>(res[3]); }
    double T() const { return res[1]; }
};

Answer tl(const Feed& f, double P_Pa, bool dew) {
    Answer a;
    const int32_t n = static_cast<int32_t>(f.ids.size());
    double P = P_Pa;
    double L = dew ? 0.0 : 1.0;
    TLZEOT(&n, f.ids.data(), f.z.data(), &P, &L, a.res);
    return a;
}

Answer bub(const Feed& f, double P_Pa) {
    Answer a;
    const int32_t n = static_cast<int32_t>(f.ids.size());
    double P = P_Pa;
    double L = -1.0;
    int32_t quality = 0;
    BUBZEOT(&n, f.ids.data(), f.z.data(), &P, &L, a.res, &quality);
    return a;
}

Answer bubt(const Feed& f, double P_Pa, double T0, double dT) {
    Answer a;
    const int32_t n = static_cast<int32_t>(f.ids.size());
    double P = P_Pa;
    double L = -1.0;
    BUBTZEOT(&n, f.ids.data(), f.z.data(), &P, &L, a.res, &T0, &dT);
    return a;
}

Answer dew(const Feed& f, double P_Pa) {
    Answer a;
    const int32_t n = static_cast<int32_t>(f.ids.size());
    double P = P_Pa;
    double L = -1.0;
    DEWZEOT(&n, f.ids.data(), f.z.data(), &P, &L, a.res);
    return a;
}

enum class Solver { bub, bubt_below, bubt_above, dew };

struct Case {
    const char* what;
    Solver solver;
    Feed feed;
    double P;  // Pa
};

// T0 of BUBTZEOT is 2 K below or above the bubble point of TLZEOT, dT 5 K.
constexpr double kOffset = 2.0;
constexpr double kHalfWidth = 5.0;
constexpr double kAgreement = 2e-5;  // relative, in T

const Feed kPropylene{{10}, {1}};
const Feed kHexane{{17}, {1}};
const Feed kAmmoniaWater{{31, 45}, {0.9, 0.1}};
const Feed kAcetoneWater{{44, 45}, {0.5, 0.5}};
const Feed kNitrogenC1C2{{3, 7, 9}, {0.9, 0.05, 0.05}};

// Each case failed (codes 3, 5, 58) or reported a temperature that is no
// saturation point of the model before the second searches.
const std::vector<Case> kFoundCases = {
    {"propylene at 0.49 Pa, bisection closed far below", Solver::bub, kPropylene, 0.49198842006954158},
    {"propylene at 0.49 Pa, interval below", Solver::bubt_below, kPropylene, 0.49198842006954158},
    {"propylene at 0.49 Pa, interval above", Solver::bubt_above, kPropylene, 0.49198842006954158},
    {"propylene at 0.49 Pa, dew far below", Solver::dew, kPropylene, 0.49198842006954158},
    {"n-hexane at 0.013 Pa, dew far below", Solver::dew, kHexane, 0.013127227214072642},
    {"n-hexane at 0.23 Pa, interval below", Solver::bubt_below, kHexane, 0.23067655642474785},
    {"ammonia-water, equilibrium fails in the bisection", Solver::bub, kAmmoniaWater, 50000},
    {"ammonia-water, equilibrium fails in the bisection", Solver::dew, kAmmoniaWater, 50000},
    {"nitrogen-methane-ethane, equilibrium fails", Solver::bub, kNitrogenC1C2, 263592},
    {"acetone-water, incipient liquid off 1 at the boundary", Solver::dew, kAcetoneWater, 896477},
};

TEST(BubbleDewSecondSearch, FindsTheSaturationTemperatureOfTlzeot) {
    for (const Case& c : kFoundCases) {
        SCOPED_TRACE(c.what);
        const Answer ref = tl(c.feed, c.P, c.solver == Solver::dew);
        ASSERT_TRUE(ref.ok()) << "TLZEOT code " << ref.code();
        Answer a;
        switch (c.solver) {
            case Solver::bub: a = bub(c.feed, c.P); break;
            case Solver::bubt_below: a = bubt(c.feed, c.P, ref.T() - kOffset, kHalfWidth); break;
            case Solver::bubt_above: a = bubt(c.feed, c.P, ref.T() + kOffset, kHalfWidth); break;
            case Solver::dew: a = dew(c.feed, c.P); break;
        }
        ASSERT_TRUE(a.ok()) << "code " << a.code();
        EXPECT_NEAR(a.T(), ref.T(), kAgreement * ref.T());
        EXPECT_EQ(a.res[3], c.solver == Solver::dew ? 1.0 : 0.0);
        // Both phases are reported at that temperature: a liquid far denser
        // than its vapour, and the enthalpy of the vapour above the liquid's.
        EXPECT_LT(a.res[10], 0.2 * a.res[11]);
        EXPECT_GT(a.res[5], a.res[4]);
    }
}

// Near a critical point the K-value loops fall onto the trivial solution
// (code 90 before); the temperature of the traced saturation pressure is the
// answer, with volumes that do not coincide.
struct NearCriticalCase {
    const char* what;
    Solver solver;
    Feed feed;
    double P;  // Pa
    double T_ref;  // K: the saturation temperature of TLZEOT or PLZEOT
};

const std::vector<NearCriticalCase> kNearCritical = {
    {"CF4-ethylene 0.2/0.8, interval below", Solver::bubt_below, {{30, 8}, {0.2, 0.8}},
     5347442.5174527178, 276.363659},
    {"CF4-methane 0.2/0.8, interval below", Solver::bubt_below, {{30, 7}, {0.2, 0.8}},
     4917662.4055645363, 202.103102},
    // TLZEOT fails here; PLZEOT at 195.562967 K gives 5.70276 MPa.
    {"methane-n-pentane 0.9/0.1 at 5.70 MPa", Solver::bub, {{7, 15}, {0.9, 0.1}}, 5702760.0,
     195.562967},
};

TEST(BubbleDewSecondSearch, NearCriticalBubblePointsFollowTheTracedPressure) {
    for (const NearCriticalCase& c : kNearCritical) {
        SCOPED_TRACE(c.what);
        const Answer a = c.solver == Solver::bub
                             ? bub(c.feed, c.P)
                             : bubt(c.feed, c.P, c.T_ref - kOffset, kHalfWidth);
        ASSERT_TRUE(a.ok()) << "code " << a.code();
        EXPECT_NEAR(a.T(), c.T_ref, kAgreement * c.T_ref);
        EXPECT_LT(a.res[10], 0.995 * a.res[11]);
    }
}

// A mixture rich in methane at 7.33 MPa: its dew pressures near 228 K, where
// the bisection of the equilibrium closed, are about 2.2 MPa, and no
// temperature of the range gives an incipient liquid that sums to 1. Before
// the check that temperature was reported as the dew point.
TEST(BubbleDewSecondSearch, DewTemperatureThatIsNoDewPointIsReportedAsSuch) {
    const Answer a = dew(Feed{{7, 9, 11}, {0.9, 0.05, 0.05}}, 7325800.0);
    EXPECT_EQ(a.code(), ZEOT_ERR_DEW_OUTSIDE_RANGE);
}

// BUBTZEOT reports code 5 only for an interval that holds no bubble point:
// here TLZEOT's bubble point lies well outside every interval.
struct IntervalCase {
    const char* what;
    Feed feed;
    double P;       // Pa
    double offset;  // T0 - T_bubble, K
};

const std::vector<IntervalCase> kEmptyIntervals = {
    {"propane at 1 atm, interval 30 K below", {{11}, {1}}, 101325.0, -30.0},
    {"propane at 1 atm, interval 30 K above", {{11}, {1}}, 101325.0, 30.0},
    {"methane-ethane at 2 MPa, interval 20 K below", {{7, 9}, {0.5, 0.5}}, 2e6, -20.0},
    {"methane-ethane at 2 MPa, interval 20 K above", {{7, 9}, {0.5, 0.5}}, 2e6, 20.0},
};

TEST(BubbleDewSecondSearch, IntervalWithoutBubblePointGivesCode5) {
    for (const IntervalCase& c : kEmptyIntervals) {
        SCOPED_TRACE(c.what);
        const Answer ref = tl(c.feed, c.P, false);
        ASSERT_TRUE(ref.ok());
        const Answer a = bubt(c.feed, c.P, ref.T() + c.offset, kHalfWidth);
        EXPECT_EQ(a.code(), ZEOT_ERR_BUBBLE_OUTSIDE_INTERVAL);
    }
}

}  // namespace
