// The mixture critical point from the criticality conditions: pure
// components against the meeting point of the model's liquid and vapour
// roots, the methane-ethane critical locus, and the conditions themselves at
// the answer.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "equilibrium/critical_point.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "model/eos.hpp"
#include "model/fugacity_derivatives.hpp"
#include "model/pure_saturation.hpp"
#include "test_support.hpp"

namespace zeot {
namespace {

using test::kR;

CriticalPoint critical_of(const std::vector<int>& ids, const std::vector<double>& z) {
    auto m = std::make_unique<Model>();
    set_up_mixture(*m, static_cast<int>(ids.size()), ids.data(), z.data());
    return mixture_critical_point(*m, kR, z.data());
}

// Pressure of composition z in V (L per mol of mixture) at T.
double pressure_at(Model& m, double T, double V, const std::vector<double>& z) {
    set_special_pairs(m, T, PairLookup::reevaluate);
    compute_eos_parameters(m, kR, T);
    ExactTDerivatives d;
    compute_exact_t_derivatives(m, kR, T, TDerivativeOrder::first, d);
    ResidualHelmholtz f;
    residual_helmholtz(m, d, kR, T, V, z.data(), HelmholtzOrder::volume, f);
    PressureDerivatives p;
    pressure_derivatives(f, kR, T, V, HelmholtzOrder::volume, p);
    return p.P;
}

struct PureCase {
    std::string name;
    int id;
};

class PureCriticalPoint : public ::testing::TestWithParam<PureCase> {};

// The critical point of a pure component is the inflection of its critical
// isotherm (dP/dV = d2P/dV2 = 0), and the liquid and vapour roots of the
// saturation state close in on it from below.
TEST_P(PureCriticalPoint, IsWhereTheLiquidAndVapourRootsMeet) {
    const int id = GetParam().id;
    const std::vector<int> ids{id};
    const std::vector<double> z{1.0};
    const CriticalPoint cp = critical_of(ids, z);
    ASSERT_TRUE(cp.found);

    auto m = std::make_unique<Model>();
    set_up_mixture(*m, 1, ids.data(), z.data());
    set_special_pairs(*m, cp.T, PairLookup::look_up);
    // Inflection: central differences of P in V, scaled by P/V.
    const double h = 1e-3 * cp.V;
    const double p_minus = pressure_at(*m, cp.T, cp.V - h, z);
    const double p_0 = pressure_at(*m, cp.T, cp.V, z);
    const double p_plus = pressure_at(*m, cp.T, cp.V + h, z);
    EXPECT_NEAR(p_0, cp.P, 1e-9 * cp.P);
    const double scale = cp.P / cp.V;
    EXPECT_LT(std::fabs((p_plus - p_minus) / (2.0 * h)) / scale, 1e-5);
    EXPECT_LT(std::fabs((p_plus - 2.0 * p_0 + p_minus) / (h * h)) / (scale / cp.V), 1e-3);
    // Close to the data bank's critical constants.
    EXPECT_NEAR(cp.T, m->Tc[0], 0.05 * m->Tc[0]);

    // Just below T_c the saturated liquid and vapour straddle V_c, at a
    // pressure just below P_c; just above there is no saturation state.
    PureSaturationState below;
    ASSERT_EQ(pure_saturation_state(*m, kR, cp.T - 0.02, 0.0, below), 0);
    EXPECT_LT(below.V_L, cp.V);
    EXPECT_GT(below.V_V, cp.V);
    EXPECT_LT(below.P, cp.P);
    EXPECT_GT(below.P, 0.995 * cp.P);
    EXPECT_LT(below.V_V / below.V_L, 1.3);
    PureSaturationState above;
    EXPECT_NE(pure_saturation_state(*m, kR, cp.T + 0.02, 0.0, above), 0);
}

INSTANTIATE_TEST_SUITE_P(Components, PureCriticalPoint,
                         ::testing::Values(PureCase{"nitrogen", 3}, PureCase{"methane", 7},
                                           PureCase{"ethane", 9}, PureCase{"propane", 11},
                                           PureCase{"carbon_dioxide", 22},
                                           PureCase{"water", 45}),
                         [](const ::testing::TestParamInfo<PureCase>& p) { return p.param.name; });

// Methane-ethane: the locus runs from ethane's critical point to methane's,
// its temperature falling monotonically with the methane fraction, and its
// pressure above both pure critical pressures in between (the maximum of the
// locus of this system).
TEST(MixtureCriticalPoint, MethaneEthaneLocusRunsBetweenThePureCriticalPoints) {
    const CriticalPoint methane = critical_of({7, 9}, {1.0, 0.0});
    const CriticalPoint ethane = critical_of({7, 9}, {0.0, 1.0});
    ASSERT_TRUE(methane.found);
    ASSERT_TRUE(ethane.found);
    double T_prev = ethane.T;
    for (double x : {0.1, 0.3, 0.5, 0.7, 0.9}) {
        const CriticalPoint cp = critical_of({7, 9}, {x, 1.0 - x});
        ASSERT_TRUE(cp.found) << x;
        EXPECT_LT(cp.T, T_prev) << x;
        EXPECT_GT(cp.T, methane.T) << x;
        EXPECT_GT(cp.P, std::min(methane.P, ethane.P)) << x;
        T_prev = cp.T;
    }
    const CriticalPoint mid = critical_of({7, 9}, {0.5, 0.5});
    EXPECT_GT(mid.P, std::max(methane.P, ethane.P));
}

// At the answer the scaled matrix of dln f_i/dn_j is singular: its
// determinant vanishes against the product of its diagonal entries.
TEST(MixtureCriticalPoint, TheStabilityMatrixIsSingularAtTheAnswer) {
    struct Case {
        std::vector<int> ids;
        std::vector<double> z;
    };
    const std::vector<Case> cases{
        {{7, 9}, {0.4, 0.6}},
        {{11, 14}, {0.5, 0.5}},
        {{22, 11}, {0.3, 0.7}},
        {{3, 7}, {0.2, 0.8}},
        {{7, 13}, {0.6, 0.4}},
    };
    for (const Case& c : cases) {
        auto m = std::make_unique<Model>();
        set_up_mixture(*m, 2, c.ids.data(), c.z.data());
        const CriticalPoint cp = mixture_critical_point(*m, kR, c.z.data());
        ASSERT_TRUE(cp.found) << c.ids[0] << "-" << c.ids[1];
        ExactTDerivatives d;
        compute_exact_t_derivatives(*m, kR, cp.T, TDerivativeOrder::first, d);
        ResidualHelmholtz f;
        residual_helmholtz(*m, d, kR, cp.T, cp.V, c.z.data(),
                           HelmholtzOrder::temperature_and_composition, f);
        const double q11 = f.F_ij[0][0] + 1.0 / c.z[0];
        const double q22 = f.F_ij[1][1] + 1.0 / c.z[1];
        const double q12 = f.F_ij[0][1];
        EXPECT_LT(std::fabs(q11 * q22 - q12 * q12) / (std::fabs(q11 * q22) + q12 * q12), 1e-9)
            << c.ids[0] << "-" << c.ids[1];
    }
}

}  // namespace
}  // namespace zeot
