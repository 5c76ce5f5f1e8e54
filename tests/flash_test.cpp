// Isothermal flash: physics of the converged split, the single-phase
// decisions, the K-value cap and the pass limit.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "databank/pairs.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium_support.hpp"
#include "equilibrium/isothermal_flash.hpp"

namespace zeot {
namespace {

using test::kGasConstant;

// A mixture set up and evaluated at T, optionally with the pair factor of
// the first two components overridden (a more or less compatible liquid).
struct Prepared {
    Model m;
    std::vector<int> ids;
    std::vector<double> z;
};

void prepare(Prepared& p, std::vector<int> ids, std::vector<double> z, double T,
             double pair_factor = 0.0) {
    p.ids = std::move(ids);
    p.z = std::move(z);
    set_up_mixture(p.m, static_cast<int>(p.ids.size()), p.ids.data(), p.z.data());
    if (pair_factor != 0.0) {
        p.m.pair_factor[0][1] = pair_factor;
        p.m.pair_factor[1][0] = pair_factor;
    }
    set_special_pairs(p.m, T, PairLookup::look_up);
    compute_eos_parameters(p.m, kGasConstant, T);
}

void raoult_start(const Prepared& p, double T, double P, double* K) {
    for (int i = 0; i < p.m.N; ++i) K[i] = ideal_k_value(p.m, p.ids[i], T, P, i);
}

// Marks the composition and volume of both records so that a test sees what
// was written.
EquilibriumState marked_state() {
    EquilibriumState st;
    for (PhaseRecord* r : {&st.liq, &st.vap}) {
        for (double& c : r->comp) c = -7.0;
        r->Vm = -7.0;
    }
    return st;
}

struct SplitCase {
    const char* name;
    std::vector<int> ids;
    std::vector<double> z;
    double T;  // K
    double P;  // kPa
};

void check_split(const SplitCase& c) {
    SCOPED_TRACE(std::string(c.name) + " T=" + std::to_string(c.T) + " P=" + std::to_string(c.P));
    Model m;
    const test::TpRun run = test::run_tp(m, c.ids, c.z, c.T, c.P);
    ASSERT_EQ(run.result, 0);
    const EquilibriumState& st = run.st;
    ASSERT_GT(st.L, 0.0);
    ASSERT_LT(st.L, 1.0);
    EXPECT_EQ(st.V, 1.0 - st.L);
    double sum_x = 0.0, sum_y = 0.0;
    for (std::size_t i = 0; i < c.z.size(); ++i) {
        EXPECT_NEAR(st.L * st.liq.comp[i] + st.V * st.vap.comp[i], c.z[i], 1e-12) << "i=" << i;
        sum_x += st.liq.comp[i];
        sum_y += st.vap.comp[i];
    }
    // The split belongs to a Rachford-Rice root found to |f| < 1e-6.
    EXPECT_NEAR(sum_x, 1.0, 1e-5);
    EXPECT_NEAR(sum_y, 1.0, 1e-5);
    // K-values settled to 0.1 % relative: the fugacities agree to that order.
    EXPECT_LT(test::max_fugacity_mismatch(m, c.T, c.P, st.liq.comp, st.vap.comp), 1e-3);
}

TEST(IsothermalFlash, TwoPhaseAnswersBalanceMassAndFugacities) {
    const std::vector<SplitCase> cases = {
        {"CH4-CF4 rich liquid", {7, 30}, {0.5, 0.5}, 150.0, 462.5},
        {"CH4-CF4 rich vapour", {7, 30}, {0.5, 0.5}, 170.0, 825.0},
        {"CH4-CF4 near bubble", {7, 30}, {0.5, 0.5}, 170.0, 1187.5},
        {"CH4-CF4 lean methane", {7, 30}, {0.2, 0.8}, 200.0, 2000.0},
        {"CH4-N2 supercritical N2", {7, 3}, {0.5, 0.5}, 150.0, 2500.0},
        {"CH4-water", {7, 45}, {0.5, 0.5}, 300.0, 2700.0},
        {"CH4-CF4-water", {7, 30, 45}, {0.3, 0.3, 0.4}, 200.0, 1000.0},
    };
    for (const SplitCase& c : cases) check_split(c);
}

TEST(IsothermalFlash, HydrocarbonMixturesBalanceMassAndFugacities) {
    const std::vector<SplitCase> cases = {
        {"CH4-C2H6", {7, 9}, {0.5, 0.5}, 200.0, 2000.0},
        {"C3H8-nC4H10", {11, 13}, {0.5, 0.5}, 300.0, 500.0},
        {"natural gas", {3, 7, 9, 11, 13}, {0.02, 0.85, 0.07, 0.04, 0.02}, 200.0, 3000.0},
    };
    for (const SplitCase& c : cases) check_split(c);
}

TEST(IsothermalFlash, UnitKValuesGiveTheFeedAsOnePhase) {
    // f(L) vanishes identically: L = 0 is the root at the first evaluation.
    {
        Prepared p;
        prepare(p, {7, 30}, {0.4, 0.6}, 300.0);
        double K[2] = {1.0, 1.0};
        EquilibriumState st = marked_state();
        int err = -1;
        ASSERT_EQ(
            solve_isothermal_flash(p.m, kGasConstant, 300.0, 100.0, p.z.data(), K, FlashPass::first, st, err), 0);
        EXPECT_EQ(st.L, 0.0);
        EXPECT_EQ(st.V, 1.0);
        EXPECT_EQ(st.vap.comp[0], 0.4);
        EXPECT_EQ(st.vap.comp[1], 0.6);
        EXPECT_GT(st.vap.Vm, 20.0);  // near R T / P = 24.9 L/mol
        EXPECT_EQ(st.liq.comp[0], -7.0);  // the absent liquid is not written
        EXPECT_EQ(st.liq.Vm, -7.0);
        EXPECT_EQ(K[0], 1.0);
        EXPECT_EQ(K[1], 1.0);
    }
    // A compressed liquid: the vapour-side root lies below Z = 1/3.
    {
        Prepared p;
        prepare(p, {7, 30}, {0.4, 0.6}, 120.0);
        double K[2] = {1.0, 1.0};
        EquilibriumState st = marked_state();
        int err = -1;
        ASSERT_EQ(
            solve_isothermal_flash(p.m, kGasConstant, 120.0, 2000.0, p.z.data(), K, FlashPass::first, st, err), 0);
        EXPECT_EQ(st.L, 1.0);
        EXPECT_EQ(st.V, 0.0);
        EXPECT_EQ(st.liq.comp[0], 0.4);
        EXPECT_EQ(st.liq.comp[1], 0.6);
        EXPECT_LT(st.liq.Vm, 0.06);
        EXPECT_EQ(st.vap.comp[0], -7.0);  // the absent vapour's composition is not written
    }
}

TEST(IsothermalFlash, KValueIsCappedAtExpHundred) {
    // Methane in a water liquid that all but excludes it (pair factor 0.25): the
    // fugacity ratio of methane exceeds e^100 and its K-value is held there.
    Prepared p;
    prepare(p, {7, 45}, {0.5, 0.5}, 95.0, 0.25);
    double K[2];
    raoult_start(p, 95.0, 500.0, K);
    EquilibriumState st;
    int err = -1;
    ASSERT_EQ(solve_isothermal_flash(p.m, kGasConstant, 95.0, 500.0, p.z.data(), K, FlashPass::first, st, err), 0);
    EXPECT_EQ(K[0], std::exp(100.0));
    EXPECT_GT(st.L, 0.0);
    EXPECT_LT(st.L, 1.0);
}

TEST(IsothermalFlash, OneComponentIsDecidedByItsFugacityRatio) {
    // Pure methane on both sides of its saturation pressure at 150 K.
    Prepared p;
    prepare(p, {7}, {1.0}, 150.0);
    double P_sat = 0.0;
    {
        EquilibriumState sat;
        int err = 0;
        ASSERT_EQ(
            saturation_pressure(p.m, kGasConstant, p.z.data(), P_sat, 150.0, false, 1.0, sat, err), 0);
    }
    struct Side {
        double P;
        double L;
    };
    for (const Side& s : {Side{0.98 * P_sat, 0.0}, Side{1.02 * P_sat, 1.0}}) {
        SCOPED_TRACE("P=" + std::to_string(s.P));
        double K[1];
        raoult_start(p, 150.0, s.P, K);
        EquilibriumState st;
        int err = -1;
        ASSERT_EQ(solve_isothermal_flash(p.m, kGasConstant, 150.0, s.P, p.z.data(), K, FlashPass::first, st, err),
                  0);
        EXPECT_EQ(st.L, s.L);
        EXPECT_EQ(st.V, 1.0 - s.L);
        EXPECT_EQ(s.L == 0.0 ? st.vap.comp[0] : st.liq.comp[0], 1.0);
    }
    // The final pass decides at once from the sign of f(0) = 1 - 1/K, without
    // touching the K-value.
    for (double K0 : {1.5, 0.5}) {
        double K[1] = {K0};
        EquilibriumState st;
        int err = -1;
        ASSERT_EQ(
            solve_isothermal_flash(p.m, kGasConstant, 150.0, P_sat, p.z.data(), K, FlashPass::corrected, st, err), 0);
        EXPECT_EQ(K[0], K0);
        EXPECT_EQ(st.L, K0 > 1.0 ? 0.0 : 1.0);
    }
}

TEST(IsothermalFlash, ThreePhaseRegionExhaustsThePassesWithCode58) {
    // A methane-CF4 liquid made partly immiscible (pair factor 1.2): at 130 K
    // and 100 kPa the feed splits into three phases and the two-phase
    // substitution does not settle.
    Prepared p;
    prepare(p, {7, 30}, {0.55, 0.45}, 130.0, 1.2);
    double K[2];
    raoult_start(p, 130.0, 100.0, K);
    EquilibriumState st;
    int err = 0;
    EXPECT_EQ(solve_isothermal_flash(p.m, kGasConstant, 130.0, 100.0, p.z.data(), K, FlashPass::first, st, err),
              1);
    EXPECT_EQ(err, 58);
    EXPECT_GE(st.L, 0.0);
    EXPECT_LE(st.L, 1.0);
    EXPECT_TRUE(std::isfinite(K[0]) && std::isfinite(K[1]));
}

}  // namespace
}  // namespace zeot
