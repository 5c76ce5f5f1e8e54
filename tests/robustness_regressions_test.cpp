// Hard points found by fuzzing the exports, each named after the fault it
// caught, with the routine-level rule that mends it.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flash/caloric_search.hpp"
#include "model/model.hpp"
#include "model/phase.hpp"
#include "test_support.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

// TSZEOT on hydrogen far above its critical point (86 MPa) with an
// unnormalised feed. The volume root once stopped where the cubic's slope is
// nearly zero and returned no root, so that between 109 K and 134 K the feed
// entropy was not finite and steered the temperature search onto a bracket
// whose two ends both lie above the entropy asked for (the split then refused
// it with code 68, CaloricSplit.RefusesABracketThatDoesNotHoldTheValue). With
// the physical root the entropy is finite and monotonic in T: the call solves,
// and HTZEOT at the temperature found gives back the entropy.
TEST(FuzzRegression, HydrogenEntropyFlashFarAboveTheCriticalPointSolves) {
    const std::int32_t N = 1;
    const double ids[] = {2.0};
    const double z[] = {0.47870603494316016};
    const double P_Pa = 86328908.985593811;
    double P = P_Pa;
    const double S = 1e-300;
    std::vector<double> res(ZEOT_RESULT_SIZE, -1.0);
    ASSERT_EQ(TSZEOT(&N, ids, z, &P, &S, res.data()), 0);
    // One phase, in the record its root belongs to (denser than the cubic's
    // critical volume: the liquid record).
    ASSERT_TRUE(res[3] == 0.0 || res[3] == 1.0) << res[3];
    const double T = res[1];
    EXPECT_NEAR(T, 103.88, 0.01);
    P = P_Pa;
    std::vector<double> ht(ZEOT_RESULT_SIZE, -1.0);
    ASSERT_EQ(HTZEOT(&N, ids, z, &P, &T, ht.data()), 0);
    EXPECT_NEAR(ht[25], 0.0, 1e-6);
    EXPECT_EQ(ht[3], res[3]);
    EXPECT_DOUBLE_EQ(ht[ZEOT_SLOT_RHO_MIXTURE - 1], res[ZEOT_SLOT_RHO_MIXTURE - 1]);
}

// The split interpolates between the bracket ends only where the value lies
// between theirs; any other bracket fails at once, for either quantity, for
// one component and for a mixture. (Bracket ends at V = 0 with q = 10 and
// V = 1 with q = 20.)
TEST(CaloricSplit, RefusesABracketThatDoesNotHoldTheValue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double Q, Q_A, Q_B;
    } outside[] = {{5.0, 10.0, 20.0}, {25.0, 10.0, 20.0}, {15.0, nan, 20.0}, {nan, 10.0, 20.0}};
    for (const CaloricQuantity* q : {&kEnthalpyQuantity, &kEntropyQuantity}) {
        for (int n : {1, 2}) {
            SCOPED_TRACE(std::string(q->enthalpy ? "enthalpy, " : "entropy, ") +
                         (n == 1 ? "methane" : "methane-ethane"));
            auto m = std::make_unique<Model>();
            if (n == 1) {
                test::set_up_mixture(*m, {7});
            } else {
                test::set_up_mixture(*m, {7, 9});
            }
            test::evaluate_at(*m, 150.0);
            const double z[] = {n == 1 ? 1.0 : 0.5, 0.5};
            for (const auto& b : outside) {
                double K[kMaxComponents] = {2.0, 0.5};
                double V_A = 0.0, V_B = 1.0;
                EquilibriumState st;
                EXPECT_EQ(split_at_caloric_value(*m, test::kR, z, K, b.Q, 1000.0, 150.0, V_A, b.Q_A,
                                                 V_B, b.Q_B, FlashPass::first, *q, st),
                          1)
                    << "Q = " << b.Q << " with ends " << b.Q_A << ", " << b.Q_B;
            }
            if (n == 1) {
                // Inside the bracket, one component: the interpolated fraction.
                double K[kMaxComponents] = {1.0};
                double V_A = 0.0, V_B = 1.0;
                EquilibriumState st;
                EXPECT_EQ(split_at_caloric_value(*m, test::kR, z, K, 15.0, 1000.0, 150.0, V_A,
                                                 10.0, V_B, 20.0, FlashPass::first, *q, st),
                          0);
                EXPECT_EQ(st.V, 0.5);
                EXPECT_EQ(st.L, 0.5);
            }
        }
    }
}

}  // namespace
}  // namespace zeot
