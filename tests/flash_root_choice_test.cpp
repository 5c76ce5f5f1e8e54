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
const Feed kPropaneButane{"propane-n-butane 50/50", {11, 13}, {0.5, 0.5}};
const Feed kEthanePropane5050{"ethane-propane 50/50", {9, 11}, {0.5, 0.5}};
const Feed kEthanePropane8020{"ethane-propane 80/20", {9, 11}, {0.8, 0.2}};
const Feed kPropaneIsobutane{"propane-isobutane 50/50", {11, 14}, {0.5, 0.5}};
const Feed kH2sMethane{"H2S-methane 20/80", {23, 7}, {0.2, 0.8}};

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
    double above;  // K above TLZEOT's dew (bubble) temperature; below where negative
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

// Near the cricondenbar the vapour fraction rises fast with T, and the flash
// settled to its tolerance a split with 1 to 6 % vapour 0.05 K below the
// bubble temperature, where the liquid feed forms no vapour (the saturation
// temperature's own condition).
TEST(FlashRootChoice, NearACriticalPointJustBelowTheBubblePointIsAllLiquid) {
    const PastDew cases[] = {
        {&kPropaneButane, 4639600.058022744, -0.05},
        {&kEthanePropane5050, 5442972.0464031957, -0.05},
        {&kEthanePropane8020, 5498267.5488763759, -0.05},
        {&kPropaneIsobutane, 4465935.2839020211, -0.05},
    };
    for (const PastDew& c : cases) {
        const std::vector<double> bubble = test::tlzeot_result(c.feed->ids, c.feed->z, c.P, 1.0);
        ASSERT_LT(slot(bubble, 4), 3.0) << c.feed->name << ": TLZEOT bubble code " << slot(bubble, 4);
        const double T = slot(bubble, 2) + c.above;
        const std::vector<double> res = ht(*c.feed, c.P, T);
        EXPECT_EQ(slot(res, ZEOT_SLOT_VAPOUR_FRACTION), 0.0) << c.feed->name << " at " << T << " K";
        // Inside the region, a little above the bubble point, it splits.
        const std::vector<double> inside = ht(*c.feed, c.P, slot(bubble, 2) + 0.1);
        EXPECT_GT(slot(inside, ZEOT_SLOT_VAPOUR_FRACTION), 0.0) << c.feed->name;
        EXPECT_LT(slot(inside, ZEOT_SLOT_VAPOUR_FRACTION), 1.0) << c.feed->name;
    }
}

// H2S-methane 20/80 at 10.5 MPa, near its cricondenbar: the feed is a dense
// fluid on the one root of its cubic (recorded as liquid by its volume), and
// between TLZEOT's bubble and dew temperatures an H2S-rich liquid forms from
// it. The flash reported it all liquid; it splits, with a liquid richer in
// H2S and a vapour poorer in it than the feed, and the phases balance the
// feed.
TEST(FlashRootChoice, ADenseFeedOnOneRootSplitsInsideItsTwoPhaseRegion) {
    const double P = 10544098.240705239;
    const std::vector<double> bubble = test::tlzeot_result(kH2sMethane.ids, kH2sMethane.z, P, 1.0);
    const std::vector<double> dew = test::tlzeot_result(kH2sMethane.ids, kH2sMethane.z, P, 0.0);
    ASSERT_LT(slot(bubble, 4), 3.0);
    ASSERT_LT(slot(dew, 4), 3.0);
    for (const double T : {239.00402166328641, 242.45688659670836, 245.90975153013028}) {
        ASSERT_GT(T, slot(bubble, 2));
        ASSERT_LT(T, slot(dew, 2));
        const std::vector<double> res = ht(kH2sMethane, P, T);
        const double V = slot(res, ZEOT_SLOT_VAPOUR_FRACTION);
        EXPECT_GT(V, 0.0) << T << " K";
        EXPECT_LT(V, 1.0) << T << " K";
        const double x = slot(res, 40), y = slot(res, 60);
        EXPECT_GT(x, 0.2) << T << " K";
        EXPECT_LT(y, 0.2) << T << " K";
        EXPECT_NEAR((1.0 - V) * x + V * y, 0.2, 1e-12) << T << " K";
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
