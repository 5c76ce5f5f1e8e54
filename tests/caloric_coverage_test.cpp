// The enthalpy and entropy flashes over states where they once failed: the
// split that met the value to the search's temperature tolerance, a lower end
// of the range that cannot be evaluated, compressed liquids. The strong check
// is the round trip T -> HTZEOT -> slot 25 / 26 -> THZEOT / TSZEOT -> T.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "zeot/zeot.h"

namespace zeot {
namespace {

struct Feed {
    const char* name;
    std::vector<double> ids, z;
};

struct Answer {
    double code = 0.0;  // slot 4 when > 1
    double T = 0.0, V = 0.0, H = 0.0, S = 0.0;
};

enum class Flash { HT, TH, TS };

Answer call(Flash e, const Feed& f, double P_Pa, double value) {
    const std::int32_t N = static_cast<std::int32_t>(f.ids.size());
    double P = P_Pa;
    std::vector<double> res(ZEOT_RESULT_SIZE, -1.0);
    switch (e) {
        case Flash::HT: HTZEOT(&N, f.ids.data(), f.z.data(), &P, &value, res.data()); break;
        case Flash::TH: THZEOT(&N, f.ids.data(), f.z.data(), &P, &value, res.data()); break;
        case Flash::TS: TSZEOT(&N, f.ids.data(), f.z.data(), &P, &value, res.data()); break;
    }
    Answer a;
    const double v = res[ZEOT_SLOT_VAPOUR_FRACTION - 1];
    if (v > 1.0) {
        a.code = v;
        return a;
    }
    a.T = res[ZEOT_SLOT_TEMPERATURE - 1];
    a.V = v;
    a.H = res[ZEOT_SLOT_H_MIXTURE - 1];
    a.S = res[ZEOT_SLOT_S_MIXTURE - 1];
    return a;
}

// HTZEOT at (T, P), then THZEOT and TSZEOT with its enthalpy and entropy.
void expect_round_trip(const Feed& f, double T, double P_Pa, const std::string& label) {
    const Answer ht = call(Flash::HT, f, P_Pa, T);
    ASSERT_EQ(ht.code, 0.0) << label << ": HTZEOT failed";
    const Answer th = call(Flash::TH, f, P_Pa, ht.H);
    EXPECT_EQ(th.code, 0.0) << label << ": THZEOT code";
    if (th.code == 0.0) {
        EXPECT_NEAR(th.T, T, 1e-5 * T) << label << ": THZEOT";
    }
    const Answer ts = call(Flash::TS, f, P_Pa, ht.S);
    EXPECT_EQ(ts.code, 0.0) << label << ": TSZEOT code";
    if (ts.code == 0.0) {
        EXPECT_NEAR(ts.T, T, 1e-5 * T) << label << ": TSZEOT";
    }
}

const Feed kPropaneButane{"propane-n-butane 40/60", {11, 13}, {0.4, 0.6}};
const Feed kMethaneEthane{"methane-ethane", {7, 9}, {0.5, 0.5}};

// The temperature search closed its bracket where the enthalpy curve has no
// jump, and the split met H to 2e-3 J/mol, far below what the search's
// temperature tolerance allows, but not to 1e-6 of an H near zero: code 67.
TEST(CaloricCoverage, SplitMeetingTheValueToTheTemperatureToleranceIsAccepted) {
    for (double H = -14.0; H <= 12.0; H += 2.0) {
        const Answer th = call(Flash::TH, kPropaneButane, 1e5, H);
        ASSERT_EQ(th.code, 0.0) << "H = " << H;
        EXPECT_NEAR(th.T, 248.514, 0.02) << "H = " << H;
        EXPECT_NEAR(th.H, H, 1e-6 * 8.314 * th.T) << "H = " << H;
        // The state agrees with HTZEOT at the temperature found.
        const Answer ht = call(Flash::HT, kPropaneButane, 1e5, th.T);
        EXPECT_NEAR(ht.H, H, 0.05) << "H = " << H;
    }
    const double S = -1.7587695240;
    const Answer ts = call(Flash::TS, kMethaneEthane, 1e5, S);
    ASSERT_EQ(ts.code, 0.0);
    EXPECT_NEAR(ts.T, 169.789, 1e-3);
    EXPECT_NEAR(ts.S, S, 1e-6 * 8.314);
}

// States the search lost: the equilibrium fails at the lower end of the range
// or inside it (code 58, 300, or a value that is not finite), while HTZEOT
// solves the state asked for.
TEST(CaloricCoverage, StatesBehindAnUnevaluableTemperatureRoundTrip) {
    const struct {
        Feed feed;
        double T, P_Pa;
    } cases[] = {
        {{"ammonia-water compressed liquid", {31, 45}, {0.5, 0.5}}, 300.0, 1e7},  // 58 at 13.15 K
        {{"ammonia-water compressed liquid", {31, 45}, {0.5, 0.5}}, 400.0, 5e7},
        {{"water-methanol compressed", {45, 47}, {0.5, 0.5}}, 220.0, 5e7},  // 58 at 150-200 K
        {{"water-methanol compressed", {45, 47}, {0.5, 0.5}}, 300.0, 3e7},
        {{"tetrafluoromethane-methane", {30, 7}, {0.2, 0.8}}, 114.0, 1e6},  // 510 below 45 K
        {{"tetrafluoromethane-methane", {30, 7}, {0.2, 0.8}}, 122.0, 1e5},
        {{"20 components 29-48", {29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
                                   45, 46, 47, 48},
          std::vector<double>(20, 0.05)},
         300.0, 1e6},  // code 300 in the search
    };
    for (const auto& c : cases) {
        expect_round_trip(c.feed, c.T, c.P_Pa,
                          std::string(c.feed.name) + " " + std::to_string(c.T) + " K " +
                              std::to_string(c.P_Pa) + " Pa");
    }
}

// Whether the round trips lead back to the state's own temperature (both), or
// HTZEOT's H and S each meet the value at a second temperature too
// (value_only: the answer need only be a state of HTZEOT with that value).
enum class Trips { both, value_only };

// States whose round trip the search once missed. Near a critical region the
// search's equilibria left a liquid past its bubble point as one phase where
// HTZEOT splits it (H2S-methane, CO2-ethane), so that the answer was a state
// HTZEOT does not give at its temperature; and where the model's liquid h and
// s of tetrafluoromethane fall with T far below its critical temperature and
// rise again towards 13.15 K, the ends of the range did not bracket the value
// (code 60 or 62); water-methanol at 7 MPa, whose equilibrium fails above
// 512 K, meets its value at 505 K on the stretch the scan of 10 K steps
// stepped over (code 300). The answer must be HTZEOT's state at the
// temperature found.
// Tetrafluoromethane-methane 20/80 at 50 kPa: the liquid h falls with T from
// 63 K into a dip near 100 K below the bubble point, so that a value just
// below the 10 K grid's lowest is met twice inside the dip (value_only: the
// search finds the higher temperature, at the dip's upper side).
// (CO2-ethane 20/80 at 5.70 MPa: across its near-critical two-phase region
// HTZEOT's own H and S fall with T, from 304.5 K to the dew point at 304.8 K,
// and rise again on the vapour, so both values are met again above 305 K.)
TEST(CaloricCoverage, NearCriticalAndLowTemperatureStatesRoundTrip) {
    const Feed h2s_methane{"H2S-methane 20/80", {23, 7}, {0.2, 0.8}};
    const Feed co2_ethane{"CO2-ethane 20/80", {22, 9}, {0.2, 0.8}};
    const Feed cf4{"tetrafluoromethane", {30}, {1.0}};
    const Feed water_methanol{"water-methanol 50/50", {45, 47}, {0.5, 0.5}};
    const Feed water_methanol_82{"water-methanol 80/20", {45, 47}, {0.8, 0.2}};
    const Feed cf4_methane{"tetrafluoromethane-methane 20/80", {30, 7}, {0.2, 0.8}};
    const struct {
        const Feed* feed;
        double T, P_Pa;
        Trips trips;
    } cases[] = {
        {&h2s_methane, 225.23345358724384, 8602355.2659239154, Trips::both},
        {&h2s_methane, 214.18594227048908, 6807647.1784402505, Trips::both},
        {&co2_ethane, 304.5249763227215, 5704942.2047690712, Trips::value_only},
        {&cf4, 136.62, 1e5, Trips::both},
        {&cf4, 204.93, 1e5, Trips::both},
        {&cf4, 136.62, 1e6, Trips::both},
        {&cf4, 204.93, 1e6, Trips::both},
        {&cf4, 136.62, 5e6, Trips::both},
        {&water_methanol, 505.22, 7e6, Trips::both},
        {&water_methanol_82, 505.22, 7e6, Trips::both},
        {&cf4_methane, 95.35, 5e4, Trips::value_only},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.feed->name) + " " + std::to_string(c.T) + " K " +
                                  std::to_string(c.P_Pa) + " Pa";
        const Answer ht = call(Flash::HT, *c.feed, c.P_Pa, c.T);
        ASSERT_EQ(ht.code, 0.0) << label;
        const std::vector<std::pair<Flash, double>> trips{{Flash::TS, ht.S}, {Flash::TH, ht.H}};
        for (const auto& [flash, value] : trips) {
            const char* what = flash == Flash::TH ? "THZEOT" : "TSZEOT";
            const Answer back = call(flash, *c.feed, c.P_Pa, value);
            ASSERT_EQ(back.code, 0.0) << label << ": " << what;
            if (c.trips != Trips::value_only) {
                EXPECT_NEAR(back.T, c.T, 1e-5 * c.T) << label << ": " << what;
                EXPECT_NEAR(back.V, ht.V, 1e-3) << label << ": " << what;
            }
            // The same state from HTZEOT at the temperature found.
            const Answer there = call(Flash::HT, *c.feed, c.P_Pa, back.T);
            ASSERT_EQ(there.code, 0.0) << label << ": " << what;
            EXPECT_NEAR(there.V, back.V, 1e-3) << label << ": " << what;
            const double got = flash == Flash::TH ? there.H : there.S;
            const double scale = flash == Flash::TH ? std::fmax(std::fabs(value), 8.314 * c.T)
                                                    : std::fmax(std::fabs(value), 8.314);
            EXPECT_NEAR(got, value, 1e-5 * scale) << label << ": " << what;
        }
    }
    // Above the values at both ends of the range the value lies beyond it,
    // whatever q(T) does inside: the range codes stay.
    EXPECT_EQ(call(Flash::TH, cf4, 1e5, 1e6).code, ZEOT_ERR_ENTHALPY_RANGE);
    EXPECT_EQ(call(Flash::TS, cf4, 1e5, 1e4).code, ZEOT_ERR_ENTROPY_RANGE);
}

// A value outside what the range spans keeps its range code.
TEST(CaloricCoverage, ValueOutsideTheRangeKeepsItsRangeCode) {
    EXPECT_EQ(call(Flash::TH, kMethaneEthane, 1e6, 1e6).code, ZEOT_ERR_ENTHALPY_RANGE);
    EXPECT_EQ(call(Flash::TS, kMethaneEthane, 1e6, 1e4).code, ZEOT_ERR_ENTROPY_RANGE);
    EXPECT_EQ(call(Flash::TH, kMethaneEthane, 1e6, -1e6).code, ZEOT_ERR_ENTHALPY_RANGE);
}

// Round trips over a T-P grid for mixtures of several kinds, wherever HTZEOT
// solves the state.
TEST(CaloricCoverage, RoundTripSweep) {
    const Feed feeds[] = {
        kMethaneEthane,
        kPropaneButane,
        {"natural gas", {3, 7, 9, 11, 13}, {0.02, 0.85, 0.07, 0.04, 0.02}},
        {"nitrogen-methane", {3, 7}, {0.3, 0.7}},
        {"hydrogen-methane", {2, 7}, {0.5, 0.5}},
        {"ammonia-water", {31, 45}, {0.5, 0.5}},
        {"water-methanol", {45, 47}, {0.5, 0.5}},
        {"ethane-propane-n-butane", {9, 11, 13}, {0.3, 0.4, 0.3}},
    };
    const double pressures[] = {1e5, 1e6, 5e6, 2e7};
    for (const auto& f : feeds) {
        for (double P : pressures) {
            for (double T = 120.0; T <= 500.0; T += 40.0) {
                if (call(Flash::HT, f, P, T).code != 0.0) continue;
                expect_round_trip(f, T, P,
                                  std::string(f.name) + " " + std::to_string(T) + " K " +
                                      std::to_string(P) + " Pa");
            }
        }
    }
}

}  // namespace
}  // namespace zeot
