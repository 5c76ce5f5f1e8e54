// The second-liquid test of the coverage sweep on known states: a liquid on a
// three-phase line splits into two liquids, a liquid inside a plain
// vapour-liquid region does not, and neither does a single component or a
// phase that is no liquid.
#include "second_liquid.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "zeot/zeot.h"

namespace {

using coverage::SecondLiquid;
using coverage::second_liquid;

struct Case {
    const char* what;
    std::vector<int> ids;
    std::vector<double> x;
    double T;  // K
    double P;  // Pa
    SecondLiquid expected;
};

TEST(SecondLiquid, KnownStates) {
    const std::vector<Case> cases = {
        // Nitrogen-ethane on its three-phase line: the nitrogen-rich feed
        // liquid against an ethane-rich one.
        {"nitrogen-ethane 80/20", {3, 9}, {0.8, 0.2}, 123.43, 3.0448e6, SecondLiquid::found},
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
        if (c.expected == SecondLiquid::found) {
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

}  // namespace
