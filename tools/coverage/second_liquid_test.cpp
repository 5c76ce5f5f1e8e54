// The second-liquid test of the coverage sweep on known states: a liquid on a
// three-phase line splits into two liquids, a liquid inside a plain
// vapour-liquid region does not, and neither does a single component or a
// phase that is no liquid. A liquid below the tangent plane of a dense or
// supercritical fluid on the one root of its cubic is in a vapour-liquid
// split, the one the flash computes, and is no second liquid.
#include "second_liquid.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "zeot/zeot.h"

namespace {

using coverage::LiquidKind;
using coverage::SecondLiquid;
using coverage::second_liquid;

struct Case {
    const char* what;
    std::vector<int> ids;
    std::vector<double> x;
    double T;  // K
    double P;  // Pa
    SecondLiquid expected;
    // For vapour_liquid: what the tested phase and the trial are.
    LiquidKind phase = LiquidKind::liquid;
    LiquidKind trial = LiquidKind::liquid;
};

int id_of(const char* name) {
    int32_t id = 0;
    EXPECT_EQ(zeot_component_id(name, &id), ZEOT_OK) << name;
    return id;
}

TEST(SecondLiquid, KnownStates) {
    const std::vector<Case> cases = {
        // Nitrogen-ethane on its three-phase line: the nitrogen-rich feed
        // liquid against an ethane-rich one.
        {"nitrogen-ethane 80/20", {3, 9}, {0.8, 0.2}, 123.43, 3.0448e6, SecondLiquid::found},
        // The same system on its three-phase line at 50 kPa: both liquids
        // have three roots, a vapour root far apart from the liquid one.
        {"nitrogen-ethane 50/50, 50 kPa", {3, 9}, {0.5, 0.5}, 66.82319859965952, 5.0e4, SecondLiquid::found},
        // Water with n-hexane: almost pure water against the hydrocarbon
        // liquid, at 1 MPa and as compressed liquids at 50 MPa.
        {"water-n-hexane 50/50", {id_of("water"), id_of("n-hexane")}, {0.5, 0.5}, 300.0, 1.0e6,
         SecondLiquid::found},
        {"water-n-hexane 50/50, 50 MPa", {id_of("water"), id_of("n-hexane")}, {0.5, 0.5}, 300.0, 5.0e7,
         SecondLiquid::found},
        // CO2 with methane at 50 kPa: a CO2-rich liquid on the model's
        // three-phase line.
        {"CO2-methane 20/80, 50 kPa", {22, 7}, {0.2, 0.8}, 104.19626836532933, 5.0e4, SecondLiquid::found},
        // Hydrogen-rich liquid against methane at 17 K: the methane-rich
        // liquid has one root, but a compressed liquid's (a quarter of the
        // pseudo-critical volume, far below its pseudo-critical temperature).
        {"hydrogen-methane 80/20", {2, 7}, {0.8, 0.2}, 17.380848930101028, 100033.46375590221,
         SecondLiquid::found},
        // Methane-n-heptane 80/20 at 6.47 MPa, 2.7 K above its bubble
        // temperature: the methane-rich phase below the feed's tangent plane
        // is a dense fluid on the one root of its cubic (0.57 of the
        // pseudo-critical volume), the incipient vapour of the library's own
        // bubble point; 8 K further up it is above its pseudo-critical
        // temperature.
        {"methane-n-heptane 80/20, dense vapour", {7, 18}, {0.8, 0.2}, 192.60981231893419, 6468735.044234585,
         SecondLiquid::vapour_liquid, LiquidKind::liquid, LiquidKind::dense_fluid},
        {"methane-n-heptane 80/20, supercritical vapour", {7, 18}, {0.8, 0.2}, 200.32393327221286,
         6468735.044234585, SecondLiquid::vapour_liquid, LiquidKind::liquid, LiquidKind::supercritical},
        // H2S-methane 20/80 at 8.6 MPa between its bubble and dew
        // temperatures: the feed is the dense methane-rich fluid, which the
        // library's bubble point takes as the liquid against an H2S-rich
        // "vapour" denser than itself; it is the vapour-liquid split.
        {"H2S-methane 20/80, dense feed", {id_of("H2S"), 7}, {0.2, 0.8}, 217.85330583832229, 8602355.2659239154,
         SecondLiquid::vapour_liquid, LiquidKind::dense_fluid, LiquidKind::liquid},
        // Propane-n-butane 50/50 at 1 MPa between its bubble and dew
        // temperatures: a vapour forms, no second liquid.
        {"propane-n-butane 50/50", {11, 13}, {0.5, 0.5}, 325.0, 1.0e6, SecondLiquid::not_found},
        // Propane-n-butane 80/20 at 4.7 MPa, close to its critical point
        // inside the two-phase region: the liquid root is barely a liquid and
        // nearby compositions of the same branch lie below its tangent plane,
        // which is no second liquid.
        {"propane-n-butane 80/20, near critical", {11, 13}, {0.8, 0.2}, 391.03782112349006, 4701598.0999389011,
         SecondLiquid::not_found},
        {"propane-n-butane 50/50, cold", {11, 13}, {0.5, 0.5}, 250.0, 1.0e6, SecondLiquid::not_found},
        {"pure propane", {11}, {1.0}, 250.0, 1.0e6, SecondLiquid::not_found},
        // Methane-ethane as a warm gas: no liquid root to test.
        {"methane-ethane gas", {7, 9}, {0.5, 0.5}, 400.0, 1.0e5, SecondLiquid::not_a_liquid},
    };
    for (const Case& c : cases) {
        const coverage::SecondLiquidTest t = second_liquid(c.ids, c.x, c.T, c.P);
        EXPECT_EQ(t.outcome, c.expected) << c.what << ": distance " << t.distance;
        if (c.expected == SecondLiquid::vapour_liquid) {
            EXPECT_EQ(t.phase_kind, c.phase) << c.what;
            EXPECT_EQ(t.trial_kind, c.trial) << c.what;
            EXPECT_LT(t.distance, coverage::kSecondLiquidDistance) << c.what;
        }
        if (c.expected == SecondLiquid::found) {
            EXPECT_EQ(t.phase_kind, LiquidKind::liquid) << c.what;
            EXPECT_EQ(t.trial_kind, LiquidKind::liquid) << c.what;
            ASSERT_EQ(t.trial.size(), c.ids.size()) << c.what;
            EXPECT_LT(t.distance, coverage::kSecondLiquidDistance) << c.what;
            // The second liquid is no near copy of the first.
            EXPECT_GT(std::fabs(t.trial[0] - c.x[0]), 0.1) << c.what << ": trial " << t.trial[0];
        }
    }
}

// The liquid of a vapour-liquid split of propane-n-butane, as the flash
// returns it, is stable against a second liquid; so is the feed as a liquid
// at the same state.
TEST(SecondLiquid, LiquidOfAVapourLiquidSplit) {
    const int32_t N = 2;
    const double ids[2] = {11, 13};
    const double z[2] = {0.5, 0.5};
    double P = 1.0e6, T = 325.0;
    std::array<double, 80> res{};
    ASSERT_EQ(HTZEOT(&N, ids, z, &P, &T, res.data()), 0);
    ASSERT_GT(res[3], 0.0);
    ASSERT_LT(res[3], 1.0);
    const std::vector<double> x = {res[39], res[40]};
    EXPECT_EQ(second_liquid({11, 13}, x, 325.0, 1.0e6).outcome, SecondLiquid::not_found);
    EXPECT_EQ(second_liquid({11, 13}, {0.5, 0.5}, 325.0, 1.0e6).outcome, SecondLiquid::not_found);
}

// Methane-n-heptane 80/20 at 6.47 MPa and 200.37 K: the flash splits the
// feed, and the fluid below the feed's tangent plane is the flash's own
// vapour, not a second liquid; the flash's liquid lies on no other plane.
TEST(SecondLiquid, DenseVapourIsTheFlashsVapour) {
    const int32_t N = 2;
    const double ids[2] = {7, 18};
    const double z[2] = {0.8, 0.2};
    const double T0 = 200.36540704077885, P0 = 6468735.044234585;
    double P = P0, T = T0;
    std::array<double, 80> res{};
    ASSERT_EQ(HTZEOT(&N, ids, z, &P, &T, res.data()), 0);
    ASSERT_GT(res[3], 0.0);
    ASSERT_LT(res[3], 1.0);
    const coverage::SecondLiquidTest feed = second_liquid({7, 18}, {0.8, 0.2}, T0, P0);
    EXPECT_EQ(feed.outcome, SecondLiquid::vapour_liquid);
    ASSERT_EQ(feed.trial.size(), 2u);
    EXPECT_NEAR(feed.trial[0], res[59], 1e-3) << "the flash's vapour " << res[59];
    // The trial's volume is the flash's vapour volume (slot 12), to within
    // what the small difference in composition moves a near-critical volume.
    EXPECT_NEAR(feed.trial_volume, res[11], 2e-2 * res[11]);
    EXPECT_NE(second_liquid({7, 18}, {res[39], res[40]}, T0, P0).outcome, SecondLiquid::found);
}

}  // namespace
