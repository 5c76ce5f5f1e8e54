// Near the critical region of a mixture the cubic has a liquid-like and a
// vapour-like root of the feed, and q(T) (q = h or s) is not monotonic: the
// isothermal flash must report a single phase on the stable root of the feed
// (all vapour just past the dew point), and the enthalpy and entropy flashes
// must return a state that has the value asked for, on the stretch of q(T)
// where it is met rather than on a step of q(T) over it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

struct Feed {
    const char* name;
    std::vector<double> ids, z;
};

const Feed kCo2Ethane8020{"CO2-ethane 80/20", {22, 9}, {0.8, 0.2}};
const Feed kCo2Ethane5050{"CO2-ethane 50/50", {22, 9}, {0.5, 0.5}};
const Feed kH2sCo2{"H2S-CO2 20/80", {23, 22}, {0.2, 0.8}};
const Feed kAcetoneWater{"acetone-water 50/50", {44, 45}, {0.5, 0.5}};
const Feed kMethaneCf4{"methane-CF4 50/50", {7, 30}, {0.5, 0.5}};

double slot(const std::vector<double>& res, int k) { return res[k - 1]; }

std::vector<double> ht(const Feed& f, double P_Pa, double T) {
    return test::htzeot_result(f.ids, f.z, P_Pa, T);
}

// THZEOT (enthalpy) or TSZEOT (entropy) at P and the value.
std::vector<double> caloric(const Feed& f, double P_Pa, double value, bool enthalpy) {
    std::vector<double> res(ZEOT_RESULT_SIZE, -1.0);
    const std::int32_t N = static_cast<std::int32_t>(f.ids.size());
    double P = P_Pa;
    if (enthalpy) {
        THZEOT(&N, f.ids.data(), f.z.data(), &P, &value, res.data());
    } else {
        TSZEOT(&N, f.ids.data(), f.z.data(), &P, &value, res.data());
    }
    return res;
}

// ---------------------------------------------- a single phase on its stable root

struct PastDew {
    const Feed* feed;
    double P;      // Pa
    double above;  // K above TLZEOT's dew temperature
};

// Just past the dew point the feed is a vapour. The liquid-like root of the
// feed still exists there, and the flash's own single-phase answer lay on it
// (V = 0 with a liquid volume a fifth of the vapour's, several J/mol·K of
// entropy below the two-phase states next to it).
TEST(FlashRootChoice, PastTheDewPointTheFeedIsAllVapourOnItsVapourRoot) {
    const PastDew cases[] = {
        {&kCo2Ethane8020, 3712249.9130948596, 0.0003},
        {&kCo2Ethane8020, 3712249.9130948596, 0.0040},
        {&kCo2Ethane8020, 6870827.1047333386, 0.05},
        {&kCo2Ethane8020, 7047910.2775357449, 0.05},
        {&kAcetoneWater, 7811170.0674847942, 0.012},
    };
    for (const PastDew& c : cases) {
        const std::vector<double> dew = test::tlzeot_result(c.feed->ids, c.feed->z, c.P, 0.0);
        ASSERT_LT(slot(dew, 4), 3.0) << c.feed->name << ": TLZEOT dew code " << slot(dew, 4);
        const double T = slot(dew, 2) + c.above;
        const std::string label = std::string(c.feed->name) + " at " + std::to_string(c.P) +
                                  " Pa, " + std::to_string(T) + " K";
        const std::vector<double> res = ht(*c.feed, c.P, T);
        EXPECT_EQ(slot(res, ZEOT_SLOT_VAPOUR_FRACTION), 1.0) << label;
        // On the vapour root: at least the volume of the dew point's vapour,
        // well above that of its incipient liquid.
        EXPECT_GE(slot(res, ZEOT_SLOT_V_VAPOUR), 0.999 * slot(dew, ZEOT_SLOT_V_VAPOUR)) << label;
        EXPECT_EQ(slot(res, ZEOT_SLOT_V_LIQUID), 0.0) << label;
        // Entropy rises with T: the state above the dew point has at least
        // the dew point's entropy.
        EXPECT_GE(slot(res, ZEOT_SLOT_S_MIXTURE), slot(dew, ZEOT_SLOT_S_VAPOUR) - 1e-6) << label;
    }
}

// ----------------------------------------------- enthalpy and entropy round trips

struct RoundTrip {
    const Feed* feed;
    double P;  // Pa
    double T;  // K, the state HTZEOT solves
};

// The states whose enthalpy or entropy the searches used to return at a step
// of q(T) a few kelvin higher (H2S-CO2, CO2-ethane 50/50: the vapour moving
// to another root of the cubic), or on the split of a bracket closed at the
// wrong phase above the dew point (CO2-ethane 80/20 at 3.7 MPa). The answer
// must have the value asked for; its temperature is HTZEOT's, or another at
// which HTZEOT has the same value (q(T) is not monotonic here).
TEST(FlashRootChoice, EnthalpyAndEntropyFlashesReturnAStateWithTheValue) {
    const RoundTrip cases[] = {
        {&kH2sCo2, 8465736.7053588573, 323.58140964137459},
        {&kH2sCo2, 8465736.7053588573, 323.64851026722329},
        {&kH2sCo2, 8465736.7053588573, 323.71691277061814},
        {&kCo2Ethane5050, 6201902.9556693397, 298.81159776639493},
        {&kCo2Ethane5050, 6201902.9556693397, 298.86716020796007},
        {&kCo2Ethane5050, 6201902.9556693397, 299.13971984465275},
        {&kCo2Ethane8020, 3712249.9130948596, 273.29137236246049},
        {&kCo2Ethane8020, 3712249.9130948596, 273.29890780375331},
        {&kCo2Ethane8020, 6870827.1047333386, 299.74025249231568},
        {&kCo2Ethane8020, 7047910.2775357449, 301.03208989564257},
    };
    for (const RoundTrip& c : cases) {
        const std::vector<double> state = ht(*c.feed, c.P, c.T);
        ASSERT_LE(slot(state, 4), 1.0) << c.feed->name << " at " << c.T << " K";
        for (const bool enthalpy : {true, false}) {
            const int k = enthalpy ? ZEOT_SLOT_H_MIXTURE : ZEOT_SLOT_S_MIXTURE;
            const double value = slot(state, k);
            const std::string label = std::string(enthalpy ? "THZEOT " : "TSZEOT ") +
                                      c.feed->name + " from " + std::to_string(c.T) + " K";
            const std::vector<double> res = caloric(*c.feed, c.P, value, enthalpy);
            ASSERT_LE(slot(res, 4), 1.0) << label << ": code " << slot(res, 4);
            const double T = slot(res, 2);
            EXPECT_NEAR(slot(res, k), value, 1e-5 * std::fabs(value)) << label;
            if (std::fabs(T - c.T) > 1e-5 * c.T) {
                const std::vector<double> again = ht(*c.feed, c.P, T);
                EXPECT_NEAR(slot(again, k), value, 1e-5 * std::fabs(value))
                    << label << ": " << T << " K";
            }
        }
    }
}

// A bracket closed where q(T) is continuous but the flash's tolerance leaves
// a fine staircase still gives its state: H = 1e-300 J/mol (a value that is
// zero to the search's relative test) is met to 3e-3 J/mol, a temperature
// within the bracket's width.
TEST(FlashRootChoice, ABracketClosedOnTheFineStaircaseOfHStillAnswers) {
    const std::vector<double> res = caloric(kMethaneCf4, 1.0e6, 1e-300, true);
    ASSERT_LE(slot(res, 4), 1.0) << "code " << slot(res, 4);
    EXPECT_NEAR(slot(res, ZEOT_SLOT_H_MIXTURE), 0.0, 1e-2);
    const std::vector<double> again = ht(kMethaneCf4, 1.0e6, slot(res, 2));
    EXPECT_NEAR(slot(again, ZEOT_SLOT_H_MIXTURE), slot(res, ZEOT_SLOT_H_MIXTURE), 1e-6);
}

}  // namespace
}  // namespace zeot
