// End-of-call transport properties: the methane vapour case worked by hand,
// Riedel's Zc, the low-pressure limit of a pure component (no self
// interaction), Wilke's reciprocity, the branch boundaries of the correlations
// and which phases are evaluated.
#include <cmath>

#include <gtest/gtest.h>

#include "databank/databank.hpp"
#include "interface/result_vector.hpp"
#include "model/ideal_gas.hpp"
#include "test_support.hpp"

namespace zeot {
namespace {

using test::kR;

Model mixture(std::initializer_list<int> ids, double T) {
    Model m;
    test::set_up_mixture(m, ids);
    ideal_gas_properties(m, T);
    return m;
}

// Pure methane as vapour at 300 K, 24.6 L/mol, worked by hand through the
// correlations: Zc = 0.292090, rho_r = 0.0040566, eta0 = 0.0398565 kg/(m h),
// lambda = 0.0354481 W/(m K), eta = 1.108485e-5 Pa s.
TEST(Transport, MethaneVapourWorkedCase) {
    const double T = 300.0;
    Model m = mixture({7}, T);
    ASSERT_NEAR(m.cp_ideal[0], 35.98854, 5e-6);

    TransportComponents w;
    transport_component_data(m, T, kR, w);
    EXPECT_NEAR(w.Zc[0], 0.292090, 5e-7);
    EXPECT_NEAR(w.eta0[0], 0.0398565, 5e-8);
    EXPECT_NEAR(reduced_density(w.Zc[0], w.R_atm, m.Tc[0], w.Pc_atm[0], 24.6), 0.0040566, 5e-8);

    const double x[] = {1.0};
    TransportResult tr;
    transport_properties(m, T, 101.325, kR, x, x, 0.05, 24.6, 1, 1.0, tr);
    EXPECT_NEAR(tr.lambda_V, 0.0354481, 5e-8);
    EXPECT_NEAR(tr.eta_V, 1.108485e-5, 5e-12);
    // Vapour only: the liquid results are the vapour's, not a liquid at 0.05 L/mol.
    EXPECT_EQ(tr.lambda_L, tr.lambda_V);
    EXPECT_EQ(tr.eta_L, tr.eta_V);
}

TEST(Transport, RiedelCriticalCompressibility) {
    Model m = mixture({45, 7}, 300.0);
    TransportComponents w;
    transport_component_data(m, 300.0, kR, w);
    EXPECT_NEAR(w.Zc[0], 0.261435, 5e-7);  // water, alpha_c = 7.404
    m.alpha_c[1] = 7.0;
    transport_component_data(m, 300.0, kR, w);
    EXPECT_DOUBLE_EQ(w.Zc[1], 1.0 / 3.72);
}

// A component does not interact with itself: in the dilute-gas limit the
// conductivity of a pure component is its own Eucken value, kcal/(m h K) to
// W/(m K).
TEST(Transport, PureComponentHasNoSelfInteraction) {
    for (int id : {7, 30, 45}) {
        const double T = 350.0;
        Model m = mixture({id}, T);
        TransportComponents w;
        transport_component_data(m, T, kR, w);
        EXPECT_EQ(w.phi[0][0], 0.0) << id;
        const double c[] = {1.0};
        double lambda = 0.0, eta = 0.0;
        phase_transport_properties(w.R_atm, T, 1e12, 1, c, w.phi, w.lambda0, m.Tc, w.Pc_atm, w.Zc,
                                   m.M, LowPressureViscosityConstants{}, lambda, eta);
        EXPECT_NEAR(lambda, w.lambda0[0] * 4186.8 / 3600.0, 1e-12 * lambda) << id;
    }
}

// Wilke's factors obey phi_ji = phi_ij (eta_j/eta_i) (M_i/M_j); an index swap
// in either factor breaks it.
TEST(Transport, WilkeFactorsAreReciprocal) {
    const double T = 320.0;
    Model m = mixture({7, 30, 45}, T);
    TransportComponents w;
    transport_component_data(m, T, kR, w);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (i == j) continue;
            const double expected = w.phi[i][j] * (w.eta0[j] / w.eta0[i]) * (m.M[i] / m.M[j]);
            EXPECT_NEAR(w.phi[j][i], expected, 1e-13 * expected) << i << " " << j;
        }
    }
    // Two equal molecules would give (1 + 1)^2 / sqrt(8 * 2) = 1.
    Model twin = mixture({7, 7}, T);
    transport_component_data(twin, T, kR, w);
    EXPECT_NEAR(w.phi[0][1], 1.0, 1e-15);
}

// The correlations change form at a reduced density of 0.5 and 2.0 and at a
// reduced temperature of 1.5. Each boundary value belongs to the branch below
// it: it continues the values just below and differs from those just above
// by the jump between the two forms.
struct PhaseValues {
    double lambda, eta;
};

PhaseValues pure_phase(const Model& m, double T, double Vm) {
    TransportComponents w;
    transport_component_data(m, T, kR, w);
    const double c[] = {1.0};
    PhaseValues v{};
    phase_transport_properties(w.R_atm, T, Vm, 1, c, w.phi, w.lambda0, m.Tc, w.Pc_atm, w.Zc, m.M,
                               LowPressureViscosityConstants{}, v.lambda, v.eta);
    return v;
}

double relative_gap(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

TEST(Transport, ReducedDensityBoundariesBelongToTheLowerBranch) {
    const double T = 150.0;
    Model m = mixture({7}, T);
    TransportComponents w;
    transport_component_data(m, T, kR, w);
    // Critical volume, in the order the phase computation forms it; dividing it
    // by 2 or multiplying it by 2 is exact, so rho_r is exactly 0.5 or 2.0.
    const double Vc = w.Zc[0] * w.R_atm * m.Tc[0] / w.Pc_atm[0];
    for (double rho_r : {0.5, 2.0}) {
        const double Vm = Vc / rho_r;
        ASSERT_EQ(reduced_density(w.Zc[0], w.R_atm, m.Tc[0], w.Pc_atm[0], Vm), rho_r);
        const double at = pure_phase(m, T, Vm).lambda;
        const double below = pure_phase(m, T, Vm * (1.0 + 1e-10)).lambda;
        const double above = pure_phase(m, T, Vm * (1.0 - 1e-10)).lambda;
        EXPECT_LT(relative_gap(at, below), 1e-8) << rho_r;
        EXPECT_GT(relative_gap(above, at), 1e-4) << rho_r;
    }
}

TEST(Transport, ReducedTemperatureBoundaryBelongsToThePowerBranch) {
    // Tc = 200 K and T = 300 K give Tr = 1.5 exactly, for the component and the
    // pseudo-critical mixture value alike.
    Model m = mixture({7}, 300.0);
    m.Tc[0] = 200.0;
    ASSERT_EQ(300.0 / m.Tc[0], 1.5);
    const double eps = 1e-10;

    // Component: the low-pressure viscosity.
    TransportComponents at, below, above;
    transport_component_data(m, 300.0, kR, at);
    transport_component_data(m, 300.0 * (1.0 - eps), kR, below);
    transport_component_data(m, 300.0 * (1.0 + eps), kR, above);
    EXPECT_LT(relative_gap(at.eta0[0], below.eta0[0]), 1e-8);
    EXPECT_GT(relative_gap(above.eta0[0], at.eta0[0]), 1e-4);

    // Mixture: the viscosity of a dilute phase, dominated by the same form.
    const double Vm = 1e6;
    const double eta_at = pure_phase(m, 300.0, Vm).eta;
    EXPECT_LT(relative_gap(eta_at, pure_phase(m, 300.0 * (1.0 - eps), Vm).eta), 1e-8);
    EXPECT_GT(relative_gap(pure_phase(m, 300.0 * (1.0 + eps), Vm).eta, eta_at), 1e-4);
}

// Which phases are evaluated, by present_phases_only and V.
TEST(Transport, PhasesEvaluated) {
    const double T = 200.0;
    Model m = mixture({7, 30}, T);
    const double x[] = {0.3, 0.7};
    const double y[] = {0.8, 0.2};
    const double Vml = 0.06, Vmv = 1.2;
    TransportResult both;
    transport_properties(m, T, 1000.0, kR, x, y, Vml, Vmv, 0, 0.5, both);
    ASSERT_NE(both.eta_L, both.eta_V);
    ASSERT_NE(both.lambda_L, both.lambda_V);

    const double sentinel = -7.0;
    struct Case {
        int present_only;
        double V;
        bool liquid_from_x, vapour_from_y, liquid_is_vapour;
    };
    const Case cases[] = {
        {1, 0.0, true, false, false},  // only the liquid present
        {1, 1.0, false, true, true},   // only the vapour present
        {1, 0.5, true, true, false},   // two phases
        {0, 0.0, true, true, false},   // both evaluated whatever V
        {0, 1.0, true, true, false},
        {2, 1.0, true, true, false},   // any value other than 1 evaluates both
    };
    for (const Case& c : cases) {
        TransportResult tr{sentinel, sentinel, sentinel, sentinel};
        transport_properties(m, T, 1000.0, kR, x, y, Vml, Vmv, c.present_only, c.V, tr);
        const char* where = c.present_only == 1 ? "present only" : "both";
        if (c.vapour_from_y) {
            EXPECT_EQ(tr.eta_V, both.eta_V) << where << " V=" << c.V;
            EXPECT_EQ(tr.lambda_V, both.lambda_V) << where << " V=" << c.V;
        } else {
            EXPECT_EQ(tr.eta_V, sentinel) << where << " V=" << c.V;
            EXPECT_EQ(tr.lambda_V, sentinel) << where << " V=" << c.V;
        }
        if (c.liquid_from_x) {
            EXPECT_EQ(tr.eta_L, both.eta_L) << where << " V=" << c.V;
            EXPECT_EQ(tr.lambda_L, both.lambda_L) << where << " V=" << c.V;
        }
        if (c.liquid_is_vapour) {
            EXPECT_EQ(tr.eta_L, tr.eta_V) << where << " V=" << c.V;
            EXPECT_EQ(tr.lambda_L, tr.lambda_V) << where << " V=" << c.V;
        }
    }
}

// A dense liquid is far more viscous and conductive than the dilute gas of the
// same composition, and the properties rise with density.
TEST(Transport, DensePhaseAboveDiluteGas) {
    const double T = 130.0;
    Model m = mixture({7}, T);
    double last_eta = 0.0, last_lambda = 0.0;
    for (double Vm : {100.0, 10.0, 1.0, 0.2, 0.06, 0.04}) {
        const PhaseValues v = pure_phase(m, T, Vm);
        EXPECT_GT(v.eta, last_eta) << Vm;
        EXPECT_GT(v.lambda, last_lambda) << Vm;
        last_eta = v.eta;
        last_lambda = v.lambda;
    }
    // Liquid methane near 130 K: viscosity of order 1e-4 Pa s, conductivity of
    // order 0.1 W/(m K).
    const PhaseValues liquid = pure_phase(m, T, 0.04);
    EXPECT_GT(liquid.eta, 2e-5);
    EXPECT_LT(liquid.eta, 5e-4);
    EXPECT_GT(liquid.lambda, 0.05);
    EXPECT_LT(liquid.lambda, 0.5);
}

}  // namespace
}  // namespace zeot
