// The settled flash of the isothermal equilibrium: states whose successive
// substitution creeps (carbon dioxide and hydrogen sulfide with methane or
// propane next to the bubble point) or oscillates (ammonia-water) past the
// flash's passes, and states past a saturation point whose split from the
// incipient phase came back to one phase. Each must split between its
// saturation temperatures, balance the feed and have equal fugacities; the
// settled flash itself is checked on a split, a single phase and the trivial
// solution.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "equilibrium/isothermal_flash.hpp"
#include "equilibrium_support.hpp"
#include "test_support.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

struct State {
    const char* name;
    std::vector<double> ids;
    std::vector<double> z;
    double P;  // Pa
    double T;  // K
    // Between TLZEOT's bubble and dew temperatures; false where TLZEOT's
    // bubble temperature lies a little above a state that splits (the
    // flash's own neighbours split there as well).
    bool between_saturation_temperatures = true;
};

std::int32_t size_of(const State& s) { return static_cast<std::int32_t>(s.ids.size()); }

double slot(const std::vector<double>& res, int k) { return res[k - 1]; }

std::vector<double> htzeot(const State& s) { return test::htzeot_result(s.ids, s.z, s.P, s.T); }

// TLZEOT's bubble (L = 1) or dew (L = 0) temperature at the state's pressure.
double saturation_temperature(const State& s, double L) {
    const std::vector<double> res = test::tlzeot_result(s.ids, s.z, s.P, L);
    EXPECT_LT(slot(res, 4), 3.0) << "TLZEOT code " << slot(res, 4);
    return slot(res, 2);
}

double mass_balance_error(const State& s, const std::vector<double>& res) {
    double worst = 0.0;
    for (int i = 0; i < size_of(s); ++i) {
        const double b = slot(res, 3) * slot(res, ZEOT_SLOT_X_FIRST + i) +
                         slot(res, 4) * slot(res, ZEOT_SLOT_Y_FIRST + i) - s.z[i];
        worst = std::fmax(worst, std::fabs(b));
    }
    return worst;
}

// Each of these ran out of the flash's 100 passes (code 58) or came back as
// one phase between its saturation temperatures.
const State kMendedStates[] = {
    // Creeping substitution next to the bubble point.
    {"CO2-methane", {22, 7}, {0.2, 0.8}, 803213.2055978002, 147.22751733040909},
    {"CO2-methane", {22, 7}, {0.2, 0.8}, 2336810.3591520395, 177.1461461515197},
    {"CO2-methane, equimolar", {22, 7}, {0.5, 0.5}, 2369222.0215760097, 177.30482261793284,
     false},
    {"H2S-methane", {23, 7}, {0.2, 0.8}, 3373929.7395085669, 186.1930694725994},
    {"CO2-propane", {22, 11}, {0.8, 0.2}, 227003.32944003193, 199.52605137991867, false},
    {"CO2-propane", {22, 11}, {0.8, 0.2}, 281772.27523923223, 203.84194512001423},
    // Oscillating substitution.
    {"ammonia-water", {31, 45}, {0.5, 0.5}, 50000.0, 256.35929067140376},
    {"ammonia-water", {31, 45}, {0.5, 0.5}, 50000.0, 289.13781452411183},
    // Past the bubble point, the split from the incipient phase came back to
    // one phase.
    {"ammonia-water, rich", {31, 45}, {0.8, 0.2}, 50000.0, 263.48751106693283},
};

// States whose incipient phase forms but whose settled split has its vapour on
// a liquid-like root (Z <= 1/3) and the feed in one liquid: each stays one
// liquid of the feed composition. (Methane-n-heptane 80/20 at 8.48 MPa and
// 196 K, once among them, splits: its vapour is the dense methane-rich fluid
// of its bubble point, flash_dense_vapour_test.cpp.)
const State kSecondLiquidStates[] = {
    {"methane-n-decane", {7, 21}, {0.9, 0.1}, 4022389.1903983075, 170.32317979746549},
    {"methane-water", {7, 45}, {0.9, 0.1}, 3041947.140702871, 161.75960190980513},
};

TEST(FlashSettle, SecondLiquidsStayOneLiquid) {
    for (const State& s : kSecondLiquidStates) {
        SCOPED_TRACE(s.name);
        const std::vector<double> res = htzeot(s);
        EXPECT_EQ(slot(res, 4), 0.0);
        EXPECT_EQ(slot(res, 3), 1.0);
        for (int i = 0; i < size_of(s); ++i) {
            EXPECT_EQ(slot(res, ZEOT_SLOT_X_FIRST + i), s.z[i]);
        }
    }
}

TEST(FlashSettle, StatesTheFlashDidNotSettleSplitBetweenTheirSaturationTemperatures) {
    auto m = std::make_unique<Model>();
    for (const State& s : kMendedStates) {
        SCOPED_TRACE(std::string(s.name) + " at T = " + std::to_string(s.T) +
                     " K, P = " + std::to_string(s.P) + " Pa");
        const std::vector<double> res = htzeot(s);
        const double V = slot(res, 4);
        ASSERT_GT(V, 0.0) << "V = " << V;
        ASSERT_LT(V, 1.0) << "V or code = " << V;
        EXPECT_LT(s.T, saturation_temperature(s, 0.0));
        if (s.between_saturation_temperatures) {
            EXPECT_GT(s.T, saturation_temperature(s, 1.0));
        }
        EXPECT_LT(mass_balance_error(s, res), 1e-12);
        // Two distinct phases, not the feed twice.
        EXPECT_GT(std::fabs(slot(res, 12) / slot(res, 11) - 1.0), 0.005);
        // The fugacities of the split as the export reports it.
        std::vector<int> ids(s.ids.begin(), s.ids.end());
        std::vector<double> x(ids.size());
        std::vector<double> y(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            x[i] = slot(res, ZEOT_SLOT_X_FIRST + static_cast<int>(i));
            y[i] = slot(res, ZEOT_SLOT_Y_FIRST + static_cast<int>(i));
        }
        test::run_tp(*m, ids, s.z, s.T, s.P / 1000.0);
        test::evaluate_at(*m, s.T);
        EXPECT_LT(test::max_fugacity_mismatch(*m, s.T, s.P / 1000.0, x.data(), y.data()), 1e-8);
    }
}

// The settled flash on its own, with the model set up at T: from the start
// K-values it settles a split with equal fugacities, finds a feed far below
// its bubble point as one liquid and a feed far above its dew point as one
// vapour, and refuses K-values that are the feed itself (code 58, the state
// left as it was).
TEST(FlashSettle, SettledFlashSplitsSinglePhasesAndRefusesTheTrivialSolution) {
    auto m = std::make_unique<Model>();
    const std::vector<int> ids = {22, 7};
    const std::vector<double> z = {0.2, 0.8};
    const struct Case {
        double T;  // K
        double P;  // kPa
        double expected_L;  // -1: a split
    } cases[] = {
        {147.22751733040909, 803.2132055978002, -1.0},
        {120.0, 5000.0, 1.0},
        {300.0, 100.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("T = " + std::to_string(c.T));
        test::run_tp(*m, ids, z, c.T, c.P);
        test::evaluate_at(*m, c.T);
        double K[kMaxComponents];
        for (int i = 0; i < 2; ++i) K[i] = ideal_k_value(*m, ids[i], c.T, c.P, i);
        EquilibriumState st;
        int err = 0;
        ASSERT_EQ(settle_isothermal_flash(*m, test::kGasConstant, c.T, c.P, z.data(), K,
                                          FlashPass::first, st, err),
                  0);
        EXPECT_EQ(st.V, 1.0 - st.L);
        if (c.expected_L < 0.0) {
            ASSERT_GT(st.L, 0.0);
            ASSERT_LT(st.L, 1.0);
            for (int i = 0; i < 2; ++i) {
                EXPECT_NEAR(st.L * st.liq.comp[i] + st.V * st.vap.comp[i], z[i], 1e-12);
                EXPECT_NEAR(st.vap.comp[i] / st.liq.comp[i], K[i], 1e-12 * K[i]);
            }
            EXPECT_LT(test::max_fugacity_mismatch(*m, c.T, c.P, st.liq.comp, st.vap.comp), 1e-8);
        } else {
            EXPECT_EQ(st.L, c.expected_L);
            const PhaseRecord& rec = c.expected_L == 1.0 ? st.liq : st.vap;
            for (int i = 0; i < 2; ++i) EXPECT_EQ(rec.comp[i], z[i]);
        }
    }

    // K-values of 1 are the trivial solution.
    test::run_tp(*m, ids, z, 200.0, 2000.0);
    test::evaluate_at(*m, 200.0);
    double K[kMaxComponents] = {1.0, 1.0};
    EquilibriumState st;
    st.L = 0.25;
    int err = 0;
    EXPECT_EQ(settle_isothermal_flash(*m, test::kGasConstant, 200.0, 2000.0, z.data(), K,
                                      FlashPass::first, st, err),
              1);
    EXPECT_EQ(err, ZEOT_ERR_FLASH_NOT_CONVERGED);
    EXPECT_EQ(st.L, 0.25);
}

}  // namespace
}  // namespace zeot
