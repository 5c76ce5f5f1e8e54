// Derived properties of one phase (heat capacities, pressure derivatives,
// compressibility, expansivity, speed of sound, Joule-Thomson coefficient)
// against central differences of the model's own pressure, enthalpy and
// entropy, the identities that tie them together, and the ideal-gas limit.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/derived_properties.hpp"
#include "model/fugacity_derivatives.hpp"
#include "test_support.hpp"

namespace zeot {
namespace {

using test::kR;

constexpr double kP0 = 101.325;  // kPa, reference pressure of the ideal-gas entropies

struct PhaseCase {
    std::string name;
    std::vector<int> ids;
    std::vector<double> x;
    double T;  // K
    double P;  // kPa
    RootKind kind;
};

// Polynomial ideal-gas heat capacities only (the hydrogen tables are read by
// interpolation, whose enthalpy is not the exact integral of its Cp). The
// window 0.95 < Tr < 1 (ethane at 295 K) is included: the properties are
// exact derivatives there too.
std::vector<PhaseCase> phase_cases() {
    return {
        {"nitrogen_vapour", {3}, {1.0}, 100.0, 300.0, RootKind::vapour},
        {"methane_ethane_liquid", {7, 9}, {0.4, 0.6}, 200.0, 2000.0, RootKind::liquid},
        {"propane_butane_vapour", {11, 13}, {0.6, 0.4}, 340.0, 500.0, RootKind::vapour},
        {"propane_butane_compressed_liquid", {11, 13}, {0.5, 0.5}, 300.0, 20000.0,
         RootKind::liquid},
        {"water_methanol_liquid", {45, 47}, {0.5, 0.5}, 350.0, 101.325, RootKind::liquid},
        {"co2_methanol_liquid", {22, 47}, {0.3, 0.7}, 280.0, 3000.0, RootKind::liquid},
        {"ethane_in_window_liquid", {9, 13}, {0.6, 0.4}, 295.0, 3000.0, RootKind::liquid},
        {"natural_gas_vapour", {3, 7, 9, 11, 13}, {0.02, 0.85, 0.07, 0.04, 0.02}, 250.0,
         5000.0, RootKind::vapour},
        {"supercritical_methane", {7}, {1.0}, 300.0, 30000.0, RootKind::vapour},
    };
}

class DerivedProperties : public ::testing::TestWithParam<PhaseCase> {
protected:
    void SetUp() override {
        const PhaseCase& c = GetParam();
        m.N = static_cast<int>(c.ids.size());
        std::vector<int> ids = c.ids;
        load_component_constants(m, m.N, ids.data());
        load_omega_coefficients(m, m.N, ids.data());
        fill_pair_factors(m);
        set_special_pairs(m, c.T, PairLookup::look_up);
        x = c.x;
    }

    void evaluate(double T) {
        set_special_pairs(m, T, PairLookup::reevaluate);
        compute_eos_parameters(m, kR, T);
        compute_exact_t_derivatives(m, kR, T, TDerivativeOrder::first_and_second, d);
        ideal_gas_properties(m, T);
    }

    double root(double T, double P) {
        evaluate(T);
        PhaseParameters ph;
        double Z = 0.0;
        double V = 0.0;
        EXPECT_TRUE(accurate_volume_root(m, kR, T, P, x.data(), GetParam().kind, ph, Z, V));
        return V;
    }

    ResidualHelmholtz helmholtz(double T, double V) {
        evaluate(T);
        ResidualHelmholtz f;
        residual_helmholtz(m, d, kR, T, V, x.data(), HelmholtzOrder::all, f);
        return f;
    }

    double weighted(const double* values) const {
        double s = 0.0;
        for (int i = 0; i < m.N; ++i) s += x[i] * values[i];
        return s;
    }

    SinglePhaseProperties properties(double T, double P) {
        const double V = root(T, P);
        const ResidualHelmholtz f = helmholtz(T, V);
        SinglePhaseProperties out;
        single_phase_properties(f, kR, T, V, weighted(m.cp_ideal), weighted(m.M), out);
        return out;
    }

    // P (kPa) of the model at (T, V).
    double pressure(double T, double V) {
        const ResidualHelmholtz f = helmholtz(T, V);
        PressureDerivatives p;
        pressure_derivatives(f, kR, T, V, HelmholtzOrder::volume, p);
        return p.P;
    }

    // Molar enthalpy and entropy (J/mol, J/(mol K)) at (T, V): the ideal gas
    // at (T, V) plus U^r = -R T^2 F_T, P V - R T and S^r = -R (F + T F_T).
    double enthalpy(double T, double V) {
        const ResidualHelmholtz f = helmholtz(T, V);
        PressureDerivatives p;
        pressure_derivatives(f, kR, T, V, HelmholtzOrder::volume, p);
        return weighted(m.h_ideal) - kR * T * T * f.F_T + p.P * V - kR * T;
    }
    double entropy(double T, double V) {
        const ResidualHelmholtz f = helmholtz(T, V);
        return weighted(m.s_ideal) - kR * std::log(kR * T / (V * kP0)) - kR * (f.F + T * f.F_T);
    }

    // The temperature at which the state (T, V) has entropy S, by the secant
    // method from T0.
    double temperature_at_entropy(double S, double V, double T0) {
        double Ta = T0;
        double Tb = T0 * (1.0 + 1e-4);
        double fa = entropy(Ta, V) - S;
        for (int it = 0; it < 50 && fa != 0.0; ++it) {
            const double fb = entropy(Tb, V) - S;
            if (fb == fa) break;
            const double Tn = Tb - fb * (Tb - Ta) / (fb - fa);
            Ta = Tb;
            fa = fb;
            Tb = Tn;
            if (std::fabs(Tb - Ta) < 1e-13 * Tb) break;
        }
        return Tb;
    }

    // The temperature at which the state at pressure P has enthalpy H.
    double temperature_at_enthalpy(double H, double P, double T0) {
        double Ta = T0;
        double Tb = T0 * (1.0 + 1e-4);
        double fa = enthalpy(Ta, root(Ta, P)) - H;
        for (int it = 0; it < 50 && fa != 0.0; ++it) {
            const double fb = enthalpy(Tb, root(Tb, P)) - H;
            if (fb == fa) break;
            const double Tn = Tb - fb * (Tb - Ta) / (fb - fa);
            Ta = Tb;
            fa = fb;
            Tb = Tn;
            if (std::fabs(Tb - Ta) < 1e-13 * Tb) break;
        }
        return Tb;
    }

    Model m;
    ExactTDerivatives d;
    std::vector<double> x;
};

void expect_relative(double analytic, double numeric, double tol, const std::string& what) {
    EXPECT_NEAR(analytic, numeric, tol * std::fabs(numeric)) << what;
}

TEST_P(DerivedProperties, MatchCentralDifferencesOfTheModel) {
    const PhaseCase& c = GetParam();
    const SinglePhaseProperties a = properties(c.T, c.P);
    const double V = root(c.T, c.P);
    const double hT = 2e-6 * c.T;
    const double hV = 1e-6 * V;
    const double hP = 1e-5 * c.P;

    // Pressure derivatives at fixed composition, SI units.
    expect_relative(a.dP_dT_V, 1000.0 * (pressure(c.T + hT, V) - pressure(c.T - hT, V)) / (2.0 * hT),
                    1e-6, "(dP/dT)_V");
    expect_relative(a.dP_dV_T, 1e6 * (pressure(c.T, V + hV) - pressure(c.T, V - hV)) / (2.0 * hV),
                    1e-6, "(dP/dV)_T");

    // Volume along T at fixed P and along P at fixed T.
    const double VTp = root(c.T + hT, c.P);
    const double VTm = root(c.T - hT, c.P);
    const double dVdT = (VTp - VTm) / (2.0 * hT);
    expect_relative(a.volume_expansivity, dVdT / V, 1e-6, "volume expansivity");
    const double VPp = root(c.T, c.P + hP);
    const double VPm = root(c.T, c.P - hP);
    expect_relative(a.isothermal_compressibility, -(VPp - VPm) / (2.0 * hP * V) / 1000.0, 1e-6,
                    "isothermal compressibility");

    // Heat capacities: dH/dT at P and dU/dT at V (U = H - P V).
    const double dHdT = (enthalpy(c.T + hT, VTp) - enthalpy(c.T - hT, VTm)) / (2.0 * hT);
    expect_relative(a.cp, dHdT, 1e-6, "Cp");
    auto energy = [&](double T) { return enthalpy(T, V) - pressure(T, V) * V; };
    expect_relative(a.cv, (energy(c.T + hT) - energy(c.T - hT)) / (2.0 * hT), 1e-6, "Cv");

    // (dH/dP)_T and the Joule-Thomson coefficient (dT/dP)_H.
    const double dHdP = (enthalpy(c.T, VPp) - enthalpy(c.T, VPm)) / (2.0 * hP) / 1000.0;
    EXPECT_NEAR(a.dH_dP_T, dHdP, 1e-6 * std::fabs(dHdP) + 1e-9 * V / 1000.0) << "(dH/dP)_T";
    // A larger step: the temperatures at the two pressures differ little.
    const double hH = 1e-3 * c.P;
    const double H0 = enthalpy(c.T, V);
    const double Tp = temperature_at_enthalpy(H0, c.P + hH, c.T);
    const double Tm = temperature_at_enthalpy(H0, c.P - hH, c.T);
    const double mu = (Tp - Tm) / (2.0 * hH * 1000.0);
    EXPECT_NEAR(a.joule_thomson, mu, 1e-6 * std::fabs(mu) + 1e-6 * std::fabs(a.dH_dP_T) / a.cp)
        << "Joule-Thomson coefficient";

    // Speed of sound: c^2 = (dP/drho)_S = -V^2/M (dP/dV)_S along the isentrope.
    const double S0 = entropy(c.T, V);
    const double Tsp = temperature_at_entropy(S0, V + hV, c.T);
    const double Tsm = temperature_at_entropy(S0, V - hV, c.T);
    const double dPdV_S = 1e6 * (pressure(Tsp, V + hV) - pressure(Tsm, V - hV)) / (2.0 * hV);
    const double M = weighted(m.M) / 1000.0;
    const double V_si = V / 1000.0;
    expect_relative(a.speed_of_sound, std::sqrt(-V_si * V_si * dPdV_S / M), 1e-6,
                    "speed of sound");
    expect_relative(a.isentropic_exponent, -V_si * dPdV_S / (c.P * 1000.0), 1e-6,
                    "isentropic exponent");
}

TEST_P(DerivedProperties, SatisfyTheThermodynamicIdentities) {
    const PhaseCase& c = GetParam();
    const SinglePhaseProperties a = properties(c.T, c.P);
    const double V = a.V;
    // Cp - Cv = T V alpha^2 / kappa_T.
    expect_relative(a.cp - a.cv,
                    c.T * V * a.volume_expansivity * a.volume_expansivity /
                        a.isothermal_compressibility,
                    1e-10, "Cp - Cv");
    // mu_JT = (T (dV/dT)_P - V)/Cp and (dH/dP)_T = -mu_JT Cp.
    expect_relative(a.joule_thomson, (c.T * V * a.volume_expansivity - V) / a.cp, 1e-10,
                    "mu_JT");
    expect_relative(a.dH_dP_T, -a.joule_thomson * a.cp, 1e-12, "(dH/dP)_T");
    // alpha = kappa_T (dP/dT)_V, kappa_T = -1/(V (dP/dV)_T).
    expect_relative(a.volume_expansivity, a.isothermal_compressibility * a.dP_dT_V, 1e-12,
                    "alpha");
    expect_relative(a.isothermal_compressibility, -1.0 / (V * a.dP_dV_T), 1e-12, "kappa_T");
    // k = rho c^2 / P, gamma = Cp/Cv.
    const double rho = weighted(m.M) / 1000.0 / V;
    expect_relative(a.isentropic_exponent,
                    rho * a.speed_of_sound * a.speed_of_sound / (c.P * 1000.0), 1e-10, "k");
    expect_relative(a.cp_cv_ratio, a.cp / a.cv, 1e-15, "gamma");
    EXPECT_GT(a.cv, 0.0);
    EXPECT_GT(a.cp, a.cv);
    EXPECT_GT(a.isothermal_compressibility, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Phases, DerivedProperties, ::testing::ValuesIn(phase_cases()),
                         [](const ::testing::TestParamInfo<PhaseCase>& p) { return p.param.name; });

// At a pressure of 1 Pa the vapour is an ideal gas: c = sqrt(gamma R T / M)
// with gamma = Cp_ig/(Cp_ig - R), and Cp, Cv the ideal-gas ones.
TEST(DerivedPropertiesIdealGas, SpeedOfSoundTendsToTheIdealGasValue) {
    struct Case {
        std::vector<int> ids;
        std::vector<double> x;
        double T;
    };
    const std::vector<Case> cases = {
        {{7}, {1.0}, 300.0}, {{3}, {1.0}, 150.0}, {{11, 13}, {0.5, 0.5}, 400.0},
        {{45}, {1.0}, 500.0},
    };
    for (const Case& c : cases) {
        Model m;
        m.N = static_cast<int>(c.ids.size());
        std::vector<int> ids = c.ids;
        load_component_constants(m, m.N, ids.data());
        load_omega_coefficients(m, m.N, ids.data());
        fill_pair_factors(m);
        set_special_pairs(m, c.T, PairLookup::look_up);
        compute_eos_parameters(m, kR, c.T);
        ideal_gas_properties(m, c.T);
        ExactTDerivatives d;
        compute_exact_t_derivatives(m, kR, c.T, TDerivativeOrder::first_and_second, d);
        const double P = 1e-3;  // kPa
        PhaseParameters ph;
        double Z = 0.0;
        double V = 0.0;
        ASSERT_TRUE(accurate_volume_root(m, kR, c.T, P, c.x.data(), RootKind::vapour, ph, Z, V));
        ResidualHelmholtz f;
        residual_helmholtz(m, d, kR, c.T, V, c.x.data(), HelmholtzOrder::all, f);
        double cp_ig = 0.0;
        double M = 0.0;
        for (int i = 0; i < m.N; ++i) {
            cp_ig += c.x[i] * m.cp_ideal[i];
            M += c.x[i] * m.M[i];
        }
        SinglePhaseProperties a;
        single_phase_properties(f, kR, c.T, V, cp_ig, M, a);
        const double gamma = cp_ig / (cp_ig - kR);
        EXPECT_NEAR(a.speed_of_sound, std::sqrt(gamma * kR * c.T / (M / 1000.0)),
                    1e-6 * a.speed_of_sound);
        EXPECT_NEAR(a.cp, cp_ig, 1e-6 * cp_ig);
        EXPECT_NEAR(a.cv, cp_ig - kR, 1e-6 * cp_ig);
        EXPECT_NEAR(a.isothermal_compressibility, 1.0 / (P * 1000.0), 1e-6 / (P * 1000.0));
        EXPECT_NEAR(a.volume_expansivity, 1.0 / c.T, 1e-6 / c.T);
    }
}

// The slopes of carbon dioxide's vapour fit, as a vapour's properties take
// them, are the derivatives of the fit's a and b in T below its critical
// temperature, and the pair matrices' slopes follow them.
TEST(CarbonDioxideVapourFit, ExactDerivativesAreTheFitsSlopes) {
    Model m;
    const std::vector<int> ids = {7, 22, 11};
    const std::vector<double> y = {0.5, 0.3, 0.2};
    m.N = 3;
    load_component_constants(m, m.N, ids.data());
    load_omega_coefficients(m, m.N, ids.data());
    fill_pair_factors(m);
    auto fitted = [&](double T) {
        set_special_pairs(m, T, PairLookup::look_up);
        compute_eos_parameters(m, kR, T);
        EXPECT_EQ(apply_carbon_dioxide_vapour_fit(m, kR, T, y.data()), 1);
        return m;
    };
    const double T = 280.0;
    const double h = 1e-3;
    const Model up = fitted(T + h);
    const Model down = fitted(T - h);
    const Model at = fitted(T);
    ExactTDerivatives d;
    compute_exact_t_derivatives(at, kR, T, TDerivativeOrder::first_and_second, d,
                                CarbonDioxideDerivatives::keep_vapour_fit);
    EXPECT_NEAR(d.da_dt[1], (up.a[1] - down.a[1]) / (2.0 * h), 1e-7 * std::fabs(d.da_dt[1]));
    EXPECT_NEAR(d.db_dt[1], (up.b[1] - down.b[1]) / (2.0 * h), 1e-7 * std::fabs(d.db_dt[1]));
    EXPECT_NEAR(d.d2a_dt2[1], (up.a[1] - 2.0 * at.a[1] + down.a[1]) / (h * h),
                1e-4 * std::fabs(d.d2a_dt2[1]));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double fd = (up.nrtl_weight[j][i] - down.nrtl_weight[j][i]) / (2.0 * h);
            EXPECT_NEAR(d.nrtl_weight_dt[j][i], fd, 1e-7 * std::fabs(fd) + 1e-15);
            const double fe = (up.pair_energy[j][i] - down.pair_energy[j][i]) / (2.0 * h);
            EXPECT_NEAR(d.pair_energy_dt[j][i], fe, 1e-7 * std::fabs(fe) + 1e-12);
        }
    }
    // From the coefficient row the slopes of carbon dioxide differ.
    ExactTDerivatives rows;
    compute_exact_t_derivatives(at, kR, T, TDerivativeOrder::first, rows);
    EXPECT_NE(rows.da_dt[1], d.da_dt[1]);
    EXPECT_EQ(rows.da_dt[0], d.da_dt[0]);
}

}  // namespace
}  // namespace zeot
