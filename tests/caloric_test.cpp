// Caloric properties and fugacities: consistency of H, S and Cp with one
// another, ideal-gas limits, the fugacity floor.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace zeot {
namespace {

using test::kR;

struct Caloric {
    double H, S, Cp, cp_minus_cv, V;
    double AM, BM;  // of the phase's own root solve
};

// The pressure-explicit Redlich-Kwong equation with the mixture parameters of
// one temperature: P = R T/(V - BM) - AM/(T^0.5 V (V + BM)).
double rk_pressure(double T, double V, double AM, double BM) {
    return kR * T / (V - BM) - AM / (std::sqrt(T) * V * (V + BM));
}

Caloric caloric_at(Model& m, double T, double P, const std::vector<double>& x, double Z0) {
    test::evaluate_at(m, T);
    PhaseParameters ph;
    int err = 0;
    double Z = Z0;
    double V = solve_z(m, Z, kR, P, T, x.data(), ph, err);
    if (Z0 == 1.0 && special_component_z(m, kR, P, T, x.data(), V, ph) == 0) {
        compute_parameter_t_derivatives(m, kR, T, CarbonDioxideDerivatives::keep_vapour_fit);
    }
    PhaseDerivatives d;
    compute_am_bm_t_derivatives(m, x.data(), ph, d);
    Caloric c{};
    c.V = V;
    c.AM = ph.AM;
    c.BM = ph.BM;
    c.H = mixture_enthalpy(m.N, x.data(), m.h_ideal, P, V, kR, T, ph.AM, ph.BM, d.DAM, d.DBM);
    c.S = mixture_entropy(m.N, x.data(), m.s_ideal, P, V, kR, T, ph.AM, ph.BM, d.DAM, d.DBM);
    c.Cp = mixture_heat_capacity(m.N, x.data(), m.cp_ideal, P, V, kR, T, ph.AM, ph.BM, d.DAM,
                                 d.DBM, d.D2AM, d.D2BM, c.cp_minus_cv);
    return c;
}

struct ConsistencyCase {
    const char* label;
    std::vector<int> ids;
    std::vector<double> x;
    double T, P, Z0;
};

// Pure and mixed phases, liquid and vapour roots, where the parameter
// derivatives are the true slopes of the pieces in use (Tr <= 0.95, Tr >= 1,
// and the fixed carbon-dioxide vapour fit).
const ConsistencyCase kConsistencyCases[] = {
    {"methane vapour", {7}, {1.0}, 150.0, 200.0, 1.0},
    {"methane liquid", {7}, {1.0}, 120.0, 2000.0, 1e-6},
    {"water liquid", {45}, {1.0}, 350.0, 1000.0, 1e-6},
    {"water vapour", {45}, {1.0}, 450.0, 100.0, 1.0},
    {"tetrafluoromethane liquid", {30}, {1.0}, 150.0, 500.0, 1e-6},
    {"methane-CF4 liquid", {7, 30}, {0.4, 0.6}, 140.0, 1500.0, 1e-6},
    {"methane-CF4 vapour", {7, 30}, {0.7, 0.3}, 170.0, 300.0, 1.0},
    {"methane-water liquid", {7, 45}, {0.01, 0.99}, 400.0, 5000.0, 1e-6},
    {"supercritical nitrogen", {3}, {1.0}, 300.0, 5000.0, 1.0},
    {"supercritical methane-nitrogen", {7, 3}, {0.6, 0.4}, 200.0, 3000.0, 1.0},
    {"carbon dioxide vapour fit", {22}, {1.0}, 250.0, 500.0, 1.0},
    {"carbon dioxide-methane vapour", {22, 7}, {0.3, 0.7}, 250.0, 2000.0, 1.0},
};

TEST(Caloric, HeatCapacityIsTheTemperatureDerivativeOfEnthalpyAndEntropy) {
    for (const ConsistencyCase& c : kConsistencyCases) {
        Model m;
        load_component_constants(m, static_cast<int>(c.ids.size()), c.ids.data());
        load_omega_coefficients(m, static_cast<int>(c.ids.size()), c.ids.data());
        fill_pair_factors(m);
        set_special_pairs(m, c.T, PairLookup::look_up);
        const double h = 1e-3;
        const Caloric mid = caloric_at(m, c.T, c.P, c.x, c.Z0);
        const Caloric up = caloric_at(m, c.T + h, c.P, c.x, c.Z0);
        const Caloric dn = caloric_at(m, c.T - h, c.P, c.x, c.Z0);
        ASSERT_TRUE(std::isfinite(mid.Cp)) << c.label;
        const double dH = (up.H - dn.H) / (2.0 * h);
        const double TdS = c.T * (up.S - dn.S) / (2.0 * h);
        EXPECT_NEAR(mid.Cp, dH, 2e-6 * std::fabs(mid.Cp)) << c.label;
        EXPECT_NEAR(mid.Cp, TdS, 2e-6 * std::fabs(mid.Cp)) << c.label;
        // Cp - Cv = -T (dP/dT)_V^2 / (dP/dV)_T = T (dP/dT)_V (dV/dT)_P, with
        // (dP/dT)_V from the equation at the parameters of T +- h, (dP/dV)_T
        // from a relative volume step of 1e-6, and (dV/dT)_P from the roots at
        // T +- h. Central differences: truncation (h/T)^2 ~ 1e-10, rounding a
        // few 1e-10 of the liquid's large pressure terms (about 1e-9 relative
        // seen); the roots' own convergence adds to dV/dT.
        EXPECT_GT(mid.cp_minus_cv, 0.0) << c.label;
        const double V = mid.V;
        const double dPdT =
            (rk_pressure(c.T + h, V, up.AM, up.BM) - rk_pressure(c.T - h, V, dn.AM, dn.BM)) /
            (2.0 * h);
        const double dV = 1e-6 * V;
        const double dPdV = (rk_pressure(c.T, V + dV, mid.AM, mid.BM) -
                             rk_pressure(c.T, V - dV, mid.AM, mid.BM)) /
                            (2.0 * dV);
        ASSERT_LT(dPdV, 0.0) << c.label;
        const double identity = -c.T * dPdT * dPdT / dPdV;
        EXPECT_NEAR(mid.cp_minus_cv, identity, 1e-7 * identity) << c.label;
        const double dVdT = (up.V - dn.V) / (2.0 * h);
        EXPECT_NEAR(mid.cp_minus_cv, c.T * dPdT * dVdT, 1e-6 * identity) << c.label;
    }
}

TEST(Caloric, DeparturesVanishForAnIdealGas) {
    const int N = 2;
    const double x[] = {0.25, 0.75};
    const double h_ideal[] = {1000.0, 3000.0};
    const double s_ideal[] = {10.0, 20.0};
    const double cp_ideal[] = {30.0, 40.0};
    const double T = 300.0;
    const double P = 50.0;
    const double V = kR * T / P;
    const double AM = 1e-12, BM = 1e-14, DAM = -1e-15, DBM = 1e-18, D2AM = 1e-18, D2BM = 0.0;
    double cpcv = 0.0;
    EXPECT_NEAR(mixture_enthalpy(N, x, h_ideal, P, V, kR, T, AM, BM, DAM, DBM), 2500.0, 1e-9);
    const double s_expected = 0.25 * 10.0 + 0.75 * 20.0 -
                              kR * (0.25 * std::log(0.25 * P / 101.325) +
                                    0.75 * std::log(0.75 * P / 101.325));
    EXPECT_NEAR(mixture_entropy(N, x, s_ideal, P, V, kR, T, AM, BM, DAM, DBM), s_expected, 1e-9);
    EXPECT_NEAR(mixture_heat_capacity(N, x, cp_ideal, P, V, kR, T, AM, BM, DAM, DBM, D2AM, D2BM,
                                      cpcv),
                37.5, 1e-9);
    EXPECT_NEAR(cpcv, kR, 1e-9);
}

TEST(Caloric, AbsentComponentIsSkippedInTheEntropyOfMixing) {
    const double x[] = {1.0, 0.0};
    const double s_ideal[] = {10.0, 1e300};
    const double T = 300.0, P = 101.325, V = kR * T / P;
    const double s = mixture_entropy(2, x, s_ideal, P, V, kR, T, 1e-12, 1e-14, 0.0, 0.0);
    EXPECT_NEAR(s, 10.0, 1e-9);
}

TEST(Fugacity, TendsToLnXPForAnIdealGasLikeState) {
    Model m;
    test::set_up_mixture(m, {3, 7});
    compute_eos_parameters(m, kR, 300.0);
    const double x[] = {0.5, 0.5};
    const double P = 1e-3;
    PhaseParameters ph;
    int err = 0;
    double Z = 1.0;
    const double V = solve_z(m, Z, kR, P, 300.0, x, ph, err);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(ln_fugacity(m, x[i], kR, 300.0, P, V, ph.BM, ph.q_term[i], i),
                    std::log(x[i] * P), 1e-6);
    }
}

TEST(Fugacity, AbsentComponentIsFlooredNotMinusInfinity) {
    Model m;
    test::set_up_mixture(m, {3, 7});
    compute_eos_parameters(m, kR, 300.0);
    const double x[] = {1.0, 0.0};
    PhaseParameters ph;
    int err = 0;
    double Z = 1.0;
    const double V = solve_z(m, Z, kR, 101.325, 300.0, x, ph, err);
    const double lf = ln_fugacity(m, 0.0, kR, 300.0, 101.325, V, ph.BM, ph.q_term[1], 1);
    EXPECT_TRUE(std::isfinite(lf));
    EXPECT_NEAR(lf, std::log(1e-50), 0.1);
}

}  // namespace
}  // namespace zeot
