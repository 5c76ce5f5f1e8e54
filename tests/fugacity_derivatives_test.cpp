// Analytic derivatives of the residual Helmholtz energy and of ln phi against
// central differences of the model itself, the model's own fugacities, and the
// identities they must satisfy.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/fugacity_derivatives.hpp"
#include "test_support.hpp"

namespace zeot {
namespace {

using test::kR;

struct PhaseCase {
    std::string name;
    std::vector<int> ids;
    std::vector<double> x;
    double T;  // K
    double P;  // kPa
    RootKind kind;
};

// Ordinary pairs, a pair factor linear in T (helium-hydrogen), energies given
// directly (water-methanol, carbon dioxide-methanol), the window 0.95 < Tr < 1
// of ethane (cubic piece) and of propane (quadratic piece), supercritical
// components (constant pieces) and a five-component gas.
std::vector<PhaseCase> phase_cases() {
    return {
        {"nitrogen_vapour", {3}, {1.0}, 100.0, 300.0, RootKind::vapour},
        {"methane_ethane_liquid", {7, 9}, {0.4, 0.6}, 200.0, 2000.0, RootKind::liquid},
        {"methane_ethane_vapour", {7, 9}, {0.7, 0.3}, 230.0, 3000.0, RootKind::vapour},
        {"helium_hydrogen_vapour", {1, 2}, {0.3, 0.7}, 25.0, 200.0, RootKind::vapour},
        {"water_methanol_liquid", {45, 47}, {0.5, 0.5}, 350.0, 101.325, RootKind::liquid},
        {"co2_methanol_liquid", {22, 47}, {0.3, 0.7}, 300.0, 3000.0, RootKind::liquid},
        {"ethane_in_window_liquid", {9, 13}, {0.6, 0.4}, 295.0, 3000.0, RootKind::liquid},
        {"propane_quadratic_vapour", {11, 7}, {0.8, 0.2}, 367.0, 3000.0, RootKind::vapour},
        {"natural_gas_vapour", {3, 7, 9, 11, 13}, {0.02, 0.85, 0.07, 0.04, 0.02}, 250.0,
         5000.0, RootKind::vapour},
        {"natural_gas_liquid", {3, 7, 9, 11, 13}, {0.005, 0.3, 0.2, 0.3, 0.195}, 180.0,
         3000.0, RootKind::liquid},
    };
}

class FugacityDerivatives : public ::testing::TestWithParam<PhaseCase> {
protected:
    void SetUp() override {
        const PhaseCase& c = GetParam();
        m.N = static_cast<int>(c.ids.size());
        std::vector<int> ids = c.ids;
        load_component_constants(m, m.N, ids.data());
        load_omega_coefficients(m, m.N, ids.data());
        fill_pair_factors(m);
        set_special_pairs(m, c.T, PairLookup::look_up);
    }

    // The model at T: special pairs, parameters, the exact derivatives.
    void evaluate(double T, TDerivativeOrder order = TDerivativeOrder::first) {
        set_special_pairs(m, T, PairLookup::reevaluate);
        compute_eos_parameters(m, kR, T);
        compute_exact_t_derivatives(m, kR, T, order, d);
    }

    // ln phi of composition x at (T, P) on the case's root.
    LnPhiDerivatives ln_phi_at(double T, double P, const std::vector<double>& x,
                               HelmholtzOrder order = HelmholtzOrder::volume) {
        evaluate(T);
        PhaseParameters ph;
        double Z = 0.0;
        double V = 0.0;
        EXPECT_TRUE(accurate_volume_root(m, kR, T, P, x.data(), GetParam().kind, ph, Z, V));
        LnPhiDerivatives out;
        ln_phi_derivatives(m, d, kR, T, P, x.data(), V, order, out);
        return out;
    }

    Model m;
    ExactTDerivatives d;
};

void expect_relative(double analytic, double numeric, double scale, double tol,
                     const std::string& what) {
    EXPECT_NEAR(analytic, numeric, tol * std::max(std::fabs(numeric), scale)) << what;
}

TEST_P(FugacityDerivatives, LnPhiIsTheModelsFugacity) {
    const PhaseCase& c = GetParam();
    evaluate(c.T);
    PhaseParameters ph;
    double Z = 0.0;
    double V = 0.0;
    ASSERT_TRUE(accurate_volume_root(m, kR, c.T, c.P, c.x.data(), c.kind, ph, Z, V));
    LnPhiDerivatives out;
    ln_phi_derivatives(m, d, kR, c.T, c.P, c.x.data(), V, HelmholtzOrder::volume, out);
    for (int i = 0; i < m.N; ++i) {
        const double lnf = ln_fugacity(m, c.x[i], kR, c.T, c.P, V, ph.BM, ph.q_term[i], i);
        EXPECT_NEAR(out.ln_phi[i], lnf - std::log(c.x[i] * c.P), 1e-11) << "component " << i;
    }
    // The refined root satisfies the equation of state to rounding (a liquid's
    // pressure moves by about 1e-11 relative per rounding of its volume).
    ResidualHelmholtz f;
    std::vector<double> n = c.x;
    residual_helmholtz(m, d, kR, c.T, V, n.data(), HelmholtzOrder::volume, f);
    PressureDerivatives p;
    pressure_derivatives(f, kR, c.T, V, HelmholtzOrder::volume, p);
    EXPECT_NEAR(p.P, c.P, 1e-10 * c.P);
    EXPECT_LT(p.dP_dV, 0.0);
}

TEST_P(FugacityDerivatives, MatchCentralDifferences) {
    const PhaseCase& c = GetParam();
    const LnPhiDerivatives a =
        ln_phi_at(c.T, c.P, c.x, HelmholtzOrder::temperature_and_composition);

    // Small steps: the cubic pieces of the window 0.95 < Tr < 1 curve strongly.
    const double hT = 2e-6 * c.T;
    const LnPhiDerivatives Tp = ln_phi_at(c.T + hT, c.P, c.x);
    const LnPhiDerivatives Tm = ln_phi_at(c.T - hT, c.P, c.x);
    const double hP = 1e-4 * c.P;
    const LnPhiDerivatives Pp = ln_phi_at(c.T, c.P + hP, c.x);
    const LnPhiDerivatives Pm = ln_phi_at(c.T, c.P - hP, c.x);
    for (int i = 0; i < m.N; ++i) {
        expect_relative(a.d_dT[i], (Tp.ln_phi[i] - Tm.ln_phi[i]) / (2.0 * hT), 1e-3 / c.T, 1e-6,
                        "d ln phi/dT, component " + std::to_string(i));
        expect_relative(a.d_dP[i], (Pp.ln_phi[i] - Pm.ln_phi[i]) / (2.0 * hP), 1e-3 / c.P, 1e-6,
                        "d ln phi/dP, component " + std::to_string(i));
    }
    // n d ln phi_i/dn_j: the mole numbers of one mole moved by +-h in n_j.
    for (int j = 0; j < m.N; ++j) {
        const double h = 1e-5;
        std::vector<double> up = c.x;
        std::vector<double> down = c.x;
        up[j] += h;
        down[j] -= h;
        // The roots need the fractions; ln phi depends on them only.
        for (int i = 0; i < m.N; ++i) {
            up[i] /= 1.0 + h;
            down[i] /= 1.0 - h;
        }
        const LnPhiDerivatives U = ln_phi_at(c.T, c.P, up);
        const LnPhiDerivatives D = ln_phi_at(c.T, c.P, down);
        for (int i = 0; i < m.N; ++i) {
            expect_relative(a.d_dn[i][j], (U.ln_phi[i] - D.ln_phi[i]) / (2.0 * h), 1e-3, 1e-6,
                            "n d ln phi_" + std::to_string(i) + "/dn_" + std::to_string(j));
        }
    }
}

TEST_P(FugacityDerivatives, CompositionDerivativesAreSymmetricAndObeyGibbsDuhem) {
    const PhaseCase& c = GetParam();
    const LnPhiDerivatives a =
        ln_phi_at(c.T, c.P, c.x, HelmholtzOrder::temperature_and_composition);
    for (int j = 0; j < m.N; ++j) {
        double gibbs_duhem = 0.0;
        double scale = 0.0;
        for (int i = 0; i < m.N; ++i) {
            gibbs_duhem += c.x[i] * a.d_dn[i][j];
            scale += std::fabs(c.x[i] * a.d_dn[i][j]);
            EXPECT_NEAR(a.d_dn[i][j], a.d_dn[j][i], 1e-12 * (1.0 + std::fabs(a.d_dn[i][j])));
        }
        EXPECT_NEAR(gibbs_duhem, 0.0, 1e-12 * (1.0 + scale)) << "column " << j;
    }
    // sum_i x_i d ln phi_i/dP = (Z - 1)/P.
    double dP_sum = 0.0;
    for (int i = 0; i < m.N; ++i) dP_sum += c.x[i] * a.d_dP[i];
    EXPECT_NEAR(dP_sum, (a.Z - 1.0) / c.P, 1e-12 / c.P);
}

TEST_P(FugacityDerivatives, HelmholtzTemperatureDerivativesMatchCentralDifferences) {
    const PhaseCase& c = GetParam();
    // At fixed total volume and mole numbers: F_T, F_TV, F_iT from F, F_V,
    // F_i, and F_TT from F_T.
    const LnPhiDerivatives base = ln_phi_at(c.T, c.P, c.x);
    const double V = base.V;
    std::vector<double> n = c.x;
    auto at = [&](double T) {
        evaluate(T, TDerivativeOrder::first_and_second);
        ResidualHelmholtz f;
        residual_helmholtz(m, d, kR, T, V, n.data(), HelmholtzOrder::all, f);
        return f;
    };
    const double h = 2e-6 * c.T;
    const ResidualHelmholtz f0 = at(c.T);
    const ResidualHelmholtz fp = at(c.T + h);
    const ResidualHelmholtz fm = at(c.T - h);
    expect_relative(f0.F_T, (fp.F - fm.F) / (2.0 * h), 1e-6, 1e-6, "F_T");
    expect_relative(f0.F_TV, (fp.F_V - fm.F_V) / (2.0 * h), 1e-6, 1e-6, "F_TV");
    expect_relative(f0.F_TT, (fp.F_T - fm.F_T) / (2.0 * h), 1e-8, 1e-6, "F_TT");
    for (int i = 0; i < m.N; ++i) {
        expect_relative(f0.F_iT[i], (fp.F_i[i] - fm.F_i[i]) / (2.0 * h), 1e-6, 1e-6,
                        "F_iT " + std::to_string(i));
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, FugacityDerivatives, ::testing::ValuesIn(phase_cases()),
                         [](const ::testing::TestParamInfo<PhaseCase>& p) { return p.param.name; });

// Outside the window 0.95 < Tr < 1 the exact parameter slopes are the ones the
// caloric properties use; inside it they differ (the caloric ones are ramped).
TEST(ExactParameterDerivatives, EqualTheModelsOutsideTheRampWindow) {
    Model m;
    test::set_up_mixture(m, {7, 9, 11, 45});
    struct Check {
        double T;
        bool ethane_in_window;
    };
    for (const Check& c : {Check{200.0, false}, Check{295.0, true}}) {
        test::evaluate_at(m, c.T);
        ExactTDerivatives d;
        compute_exact_t_derivatives(m, kR, c.T, TDerivativeOrder::first_and_second, d);
        for (int i = 0; i < m.N; ++i) {
            const bool window = (i == 1 && c.ethane_in_window);
            const bool supercritical = c.T >= m.Tc[i];
            if (window) {
                EXPECT_GT(std::fabs(d.da_dt[i] - m.da_dt[i]), 1e-6 * std::fabs(m.da_dt[i]));
                continue;
            }
            EXPECT_NEAR(d.da_dt[i], m.da_dt[i], 1e-13 * std::fabs(m.da_dt[i])) << i;
            EXPECT_NEAR(d.db_dt[i], m.db_dt[i], 1e-13 * std::fabs(m.db_dt[i])) << i;
            EXPECT_NEAR(d.d2a_dt2[i], m.d2a_dt2[i], 1e-13 * std::fabs(m.d2a_dt2[i])) << i;
            EXPECT_NEAR(d.d2b_dt2[i], m.d2b_dt2[i], 1e-13 * std::fabs(m.d2b_dt2[i])) << i;
            if (supercritical) {
                EXPECT_EQ(d.da_dt[i], 0.0);
            }
        }
    }
}

}  // namespace
}  // namespace zeot
