// zeot::properties of the C++ interface against the calculations themselves:
// the heat capacities of the result vector, the Joule-Thomson coefficient
// from enthalpies at neighbouring pressures, the equilibrium Joule-Thomson
// coefficient from the enthalpy flash, the saturation slope from the
// saturation pressures at neighbouring temperatures, the K-values of a split
// from the fugacities, and which quantities a state has. Every state here is
// outside the window 0.95 < T/Tc < 1 of its components, where the result
// vector's heat capacities are approximations of their own.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zeot/zeot.hpp"

namespace zeot {
namespace {

constexpr double kR = 8.314000129699707;

Mixture light_alkanes() { return Mixture({{"propane", 0.3}, {"n-butane", 0.4}, {"n-pentane", 0.3}}); }

struct SinglePhaseCase {
    std::string name;
    Mixture mixture;
    double T;  // K
    double P;  // Pa
};

// One phase each: liquids, vapours, carbon dioxide's vapour fit below and
// above its critical temperature, a supercritical gas, water.
std::vector<SinglePhaseCase> single_phase_cases() {
    return {
        {"alkane_liquid", light_alkanes(), 300.0, 2.0e6},
        {"alkane_vapour", light_alkanes(), 340.0, 3.0e5},
        {"co2_propane_vapour_below_co2_tc", Mixture({{"CO2", 0.3}, {"propane", 0.7}}), 280.0, 3.0e5},
        {"co2_propane_vapour_above_co2_tc", Mixture({{"CO2", 0.3}, {"propane", 0.7}}), 330.0, 3.0e5},
        {"methane_dense_gas", Mixture({{"methane", 1.0}}), 300.0, 1.0e7},
        {"natural_gas", Mixture({{"nitrogen", 0.02}, {"methane", 0.9}, {"ethane", 0.05},
                                 {"propane", 0.03}}),
         260.0, 5.0e6},
        {"water_liquid", Mixture({{"water", 1.0}}), 350.0, 1.0e6},
    };
}

class SinglePhaseStates : public ::testing::TestWithParam<SinglePhaseCase> {};

TEST_P(SinglePhaseStates, HeatCapacitiesAreTheResultVectorsOutsideTheWindow) {
    const SinglePhaseCase& c = GetParam();
    const State s = flash_tp(c.mixture, c.T, c.P);
    const DerivedProperties d = properties(c.mixture, s);
    const bool vapour = s.vapour.present;
    ASSERT_NE(s.liquid.present, vapour) << "a single-phase case";
    const PhaseState& ps = vapour ? s.vapour : s.liquid;
    const DerivedPhaseProperties& pd = vapour ? d.vapour : d.liquid;
    ASSERT_TRUE(pd.present);
    EXPECT_FALSE((vapour ? d.liquid : d.vapour).present);
    EXPECT_NEAR(pd.cp, ps.cp, 1e-6 * ps.cp);
    if (vapour) {
        EXPECT_NEAR(pd.cv, *ps.cv, 1e-6 * *ps.cv);
    }
    // The solver's root is within its tolerance of the refined one.
    EXPECT_NEAR(pd.molar_volume, ps.molar_volume, 1e-4 * ps.molar_volume);
    EXPECT_FALSE(d.speed_of_sound);
    EXPECT_FALSE(d.joule_thomson);
    EXPECT_FALSE(d.saturation_slope);
    EXPECT_TRUE(d.K.empty());
}

// mu_JT = -(dH/dP)_T / Cp with (dH/dP)_T from the enthalpies of flashes at
// P +- dP.
TEST_P(SinglePhaseStates, JouleThomsonCoefficientFollowsTheFlashEnthalpies) {
    const SinglePhaseCase& c = GetParam();
    const State s = flash_tp(c.mixture, c.T, c.P);
    const DerivedProperties d = properties(c.mixture, s);
    const DerivedPhaseProperties& pd = s.vapour.present ? d.vapour : d.liquid;
    const double h = 1e-3 * c.P;
    const double dHdP = (flash_tp(c.mixture, c.T, c.P + h).enthalpy -
                         flash_tp(c.mixture, c.T, c.P - h).enthalpy) /
                        (2.0 * h);
    EXPECT_NEAR(pd.dH_dP_T, dHdP, 1e-5 * std::fabs(dHdP) + 1e-4 * pd.molar_volume);
    EXPECT_NEAR(pd.joule_thomson, -dHdP / pd.cp,
                1e-5 * std::fabs(dHdP / pd.cp) + 1e-4 * pd.molar_volume / pd.cp);
}

// Fugacities: Gibbs-Duhem in the mole numbers, sum x_i d ln phi_i/dP =
// (Z - 1)/P, and G^r = R T sum x_i ln phi_i.
TEST_P(SinglePhaseStates, FugacityDerivativesAreConsistent) {
    const SinglePhaseCase& c = GetParam();
    const State s = flash_tp(c.mixture, c.T, c.P);
    const DerivedProperties d = properties(c.mixture, s);
    const bool vapour = s.vapour.present;
    const DerivedPhaseProperties& pd = vapour ? d.vapour : d.liquid;
    const std::vector<double>& x = (vapour ? s.vapour : s.liquid).composition;
    const std::size_t N = x.size();
    ASSERT_EQ(pd.ln_phi.size(), N);
    ASSERT_EQ(pd.dln_phi_dn.size(), N * N);
    double g = 0.0;
    double dP = 0.0;
    for (std::size_t i = 0; i < N; ++i) {
        g += x[i] * pd.ln_phi[i];
        dP += x[i] * pd.dln_phi_dP[i];
    }
    EXPECT_NEAR(pd.residual_gibbs_energy, kR * s.T * g, 1e-10 * (1.0 + std::fabs(kR * s.T * g)));
    // The carbon-dioxide vapour's volume is that of its fit, the fugacities
    // those of the equilibrium's parameters: Z of this relation is theirs.
    if (!(vapour && c.name.rfind("co2", 0) == 0)) {
        const double Z = c.P * pd.molar_volume / (kR * s.T);
        EXPECT_NEAR(dP, (Z - 1.0) / c.P, 1e-9 / c.P);
    }
    for (std::size_t j = 0; j < N; ++j) {
        double gd = 0.0;
        double scale = 0.0;
        for (std::size_t i = 0; i < N; ++i) {
            gd += x[i] * pd.dln_phi_dn_at(i, j);
            scale += std::fabs(x[i] * pd.dln_phi_dn_at(i, j));
        }
        EXPECT_NEAR(gd, 0.0, 1e-12 * (1.0 + scale)) << "column " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SinglePhaseStates, ::testing::ValuesIn(single_phase_cases()),
                         [](const ::testing::TestParamInfo<SinglePhaseCase>& p) {
                             return p.param.name;
                         });

struct SplitCase {
    std::string name;
    double P;  // Pa, at 340 K
};

class SplitStates : public ::testing::TestWithParam<SplitCase> {};

// (dT/dP)_H of the two-phase feed from THZEOT at P +- dP and the state's
// enthalpy.
TEST_P(SplitStates, EquilibriumJouleThomsonFollowsTheEnthalpyFlash) {
    const Mixture mix = light_alkanes();
    const double P = GetParam().P;
    const State s = flash_tp(mix, 340.0, P);
    ASSERT_GT(s.liquid_fraction, 0.0);
    ASSERT_LT(s.liquid_fraction, 1.0);
    const DerivedProperties d = properties(mix, s);
    ASSERT_TRUE(d.joule_thomson);
    const double h = 1e3;
    const double mu =
        (flash_ph(mix, P + h, s.enthalpy).T - flash_ph(mix, P - h, s.enthalpy).T) / (2.0 * h);
    // The split and the flashes meet equal fugacities to about 1e-5 in ln K.
    EXPECT_NEAR(*d.joule_thomson, mu, 1e-4 * std::fabs(mu));
    // Much larger than either phase's own: the split moves with P.
    EXPECT_GT(*d.joule_thomson, d.vapour.joule_thomson);
}

TEST_P(SplitStates, KValuesAreTheRatiosOfTheFugacityCoefficients) {
    const Mixture mix = light_alkanes();
    const State s = flash_tp(mix, 340.0, GetParam().P);
    const DerivedProperties d = properties(mix, s);
    ASSERT_EQ(d.K.size(), mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        EXPECT_NEAR(d.K[i], s.vapour.composition[i] / s.liquid.composition[i], 1e-15 * d.K[i]);
        // To the flash's tolerance.
        EXPECT_NEAR(std::log(d.K[i]), d.liquid.ln_phi[i] - d.vapour.ln_phi[i], 2e-5);
    }
}

// Wood's rule gives a speed of sound below those of both phases, and the
// mixture's compressibility 1/(rho c^2) is the volume-fraction average.
TEST_P(SplitStates, WoodsSpeedOfSoundIsBelowBothPhases) {
    const Mixture mix = light_alkanes();
    const State s = flash_tp(mix, 340.0, GetParam().P);
    const DerivedProperties d = properties(mix, s);
    ASSERT_TRUE(d.speed_of_sound);
    EXPECT_LT(*d.speed_of_sound, std::min(d.liquid.speed_of_sound, d.vapour.speed_of_sound));
    const double vl = s.liquid_fraction * d.liquid.molar_volume;
    const double vv = s.vapour_fraction * d.vapour.molar_volume;
    const double phi = vl / (vl + vv);
    const double rho_l = s.liquid.molar_mass / d.liquid.molar_volume;
    const double rho_v = s.vapour.molar_mass / d.vapour.molar_volume;
    const double rho = phi * rho_l + (1.0 - phi) * rho_v;
    const double c = *d.speed_of_sound;
    const double c_l = d.liquid.speed_of_sound;
    const double c_v = d.vapour.speed_of_sound;
    EXPECT_NEAR(1.0 / (rho * c * c),
                phi / (rho_l * c_l * c_l) + (1.0 - phi) / (rho_v * c_v * c_v),
                1e-9 / (rho * c * c));
    EXPECT_NEAR(rho, s.density, 1e-4 * rho);
}

INSTANTIATE_TEST_SUITE_P(AlkanesAt340K, SplitStates,
                         ::testing::Values(SplitCase{"third_liquid", 7.0e5},
                                           SplitCase{"mostly_liquid", 9.0e5}),
                         [](const ::testing::TestParamInfo<SplitCase>& p) {
                             return p.param.name;
                         });

// dP/dT of the bubble and dew curves against the saturation pressures at
// T +- dT; the saturation temperatures give the same points and slopes.
TEST(SaturationSlope, FollowsTheSaturationPressures) {
    const Mixture mix = light_alkanes();
    for (double T : {300.0, 330.0}) {
        for (double L : {1.0, 0.0}) {
            const State s = saturation_pressure(mix, T, L);
            const DerivedProperties d = properties(mix, s);
            ASSERT_TRUE(d.saturation_slope) << T << " K, L = " << L;
            const double h = 0.01;
            const double fd =
                (saturation_pressure(mix, T + h, L).P - saturation_pressure(mix, T - h, L).P) /
                (2.0 * h);
            EXPECT_NEAR(*d.saturation_slope, fd, 1e-5 * fd) << T << " K, L = " << L;
            EXPECT_FALSE(d.joule_thomson);
            EXPECT_FALSE(d.speed_of_sound);
            EXPECT_EQ(d.K.size(), mix.size());

            const State t = saturation_temperature(mix, s.P, L);
            const DerivedProperties dt = properties(mix, t);
            ASSERT_TRUE(dt.saturation_slope);
            EXPECT_NEAR(*dt.saturation_slope, fd, 1e-4 * fd) << T << " K, L = " << L;
        }
    }
}

// Mixtures with K-value correction pairs: their split and saturation points
// are those of the corrected condition, and so are the two-phase quantities.
// Every state is outside 0.95 < T/Tc < 1 of its components.
struct CorrectedCase {
    std::string name;
    Mixture mixture;
    double T;  // K, of the split and of the bubble and dew points
    double P;  // Pa, of the split
};

std::vector<CorrectedCase> corrected_cases() {
    return {
        {"nitrogen_methane_130K", Mixture({{"nitrogen", 0.3}, {"methane", 0.7}}), 130.0, 1.0e6},
        {"nitrogen_methane_140K", Mixture({{"nitrogen", 0.5}, {"methane", 0.5}}), 140.0, 2.0e6},
        {"methane_ethane_200K", Mixture({{"methane", 0.5}, {"ethane", 0.5}}), 200.0, 2.0e6},
        {"methane_propane_230K", Mixture({{"methane", 0.4}, {"propane", 0.6}}), 230.0, 3.0e6},
        {"light_gas_170K",
         Mixture({{"nitrogen", 0.1}, {"methane", 0.6}, {"ethane", 0.2}, {"propane", 0.1}}), 170.0,
         2.0e6},
    };
}

class CorrectedStates : public ::testing::TestWithParam<CorrectedCase> {};

// (dT/dP)_H of the split from THZEOT at P +- dP and the state's enthalpy.
// The corrected flashes stop at about 1e-5 in ln K, and their error drifts
// with P: the slope of their temperatures differs from the coefficient by up
// to 1.6e-4 here (methane-propane), though the coefficient is the slope of
// corrected splits solved to rounding to 1e-6 (equilibrium_derivatives_test).
TEST_P(CorrectedStates, EquilibriumJouleThomsonFollowsTheEnthalpyFlash) {
    const CorrectedCase& c = GetParam();
    const State s = flash_tp(c.mixture, c.T, c.P);
    ASSERT_GT(s.liquid_fraction, 0.05);
    ASSERT_LT(s.liquid_fraction, 0.95);
    const DerivedProperties d = properties(c.mixture, s);
    EXPECT_TRUE(d.speed_of_sound);
    ASSERT_TRUE(d.joule_thomson);
    const double h = 1e-3 * c.P;
    const double mu = (flash_ph(c.mixture, c.P + h, s.enthalpy).T -
                       flash_ph(c.mixture, c.P - h, s.enthalpy).T) /
                      (2.0 * h);
    EXPECT_NEAR(*d.joule_thomson, mu, 3e-4 * std::fabs(mu));
}

// dP/dT of the bubble and dew curves against the saturation temperatures at
// P +- dP, which settle the corrected condition to about 1e-10. (The
// saturation pressures stop at a sum of about 1e-6 whose drift with T moves
// their slope by up to 3e-5.)
TEST_P(CorrectedStates, SaturationSlopeFollowsTheSaturationTemperatures) {
    const CorrectedCase& c = GetParam();
    for (double L : {1.0, 0.0}) {
        const State s = saturation_pressure(c.mixture, c.T, L);
        const DerivedProperties d = properties(c.mixture, s);
        ASSERT_TRUE(d.saturation_slope) << "L = " << L;
        EXPECT_FALSE(d.joule_thomson);
        const State t = saturation_temperature(c.mixture, s.P, L);
        const DerivedProperties dt = properties(c.mixture, t);
        ASSERT_TRUE(dt.saturation_slope) << "L = " << L;
        const double h = 1e-4 * s.P;
        const double fd = 2.0 * h /
                          (saturation_temperature(c.mixture, s.P + h, L).T -
                           saturation_temperature(c.mixture, s.P - h, L).T);
        EXPECT_NEAR(*dt.saturation_slope, fd, 1e-5 * std::fabs(fd)) << "L = " << L;
        // The two calculations' points are one to their tolerances.
        EXPECT_NEAR(*d.saturation_slope, fd, 5e-5 * std::fabs(fd)) << "L = " << L;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CorrectedStates, ::testing::ValuesIn(corrected_cases()),
                         [](const ::testing::TestParamInfo<CorrectedCase>& p) {
                             return p.param.name;
                         });

TEST(DerivedPropertiesOfTheInterface, TendToTheIdealGas) {
    const Mixture mix({{"methane", 1.0}});
    const State s = flash_tp(mix, 300.0, 1.0);
    const DerivedProperties d = properties(mix, s);
    const double M = component(7).molar_mass;
    const double cp = d.vapour.cp;
    EXPECT_NEAR(d.vapour.speed_of_sound, std::sqrt(cp / (cp - kR) * kR * 300.0 / M),
                1e-6 * d.vapour.speed_of_sound);
    EXPECT_NEAR(d.vapour.isothermal_compressibility, 1.0, 1e-6);
    for (double lnphi : d.vapour.ln_phi) EXPECT_NEAR(lnphi, 0.0, 1e-6);
}

// Calls reuse their thread's model and keep its set-up for the same mixture:
// the answers are the same, bit for bit, whatever came before.
TEST(DerivedPropertiesOfTheInterface, DoNotDependOnEarlierCalls) {
    const Mixture a = light_alkanes();
    const Mixture b({{"CO2", 0.3}, {"methanol", 0.2}, {"propane", 0.5}});
    const State sa = flash_tp(a, 340.0, 7.0e5);
    const State sb = flash_tp(b, 300.0, 2.0e5);
    const DerivedProperties first = properties(a, sa);
    const DerivedProperties again = properties(a, sa);  // set-up kept
    properties(b, sb);
    const DerivedProperties after_other = properties(a, sa);
    for (const DerivedProperties* d : {&again, &after_other}) {
        EXPECT_EQ(d->liquid.cp, first.liquid.cp);
        EXPECT_EQ(d->vapour.speed_of_sound, first.vapour.speed_of_sound);
        EXPECT_EQ(d->vapour.ln_phi, first.vapour.ln_phi);
        EXPECT_EQ(d->liquid.dln_phi_dn, first.liquid.dln_phi_dn);
        EXPECT_EQ(*d->joule_thomson, *first.joule_thomson);
        EXPECT_EQ(*d->speed_of_sound, *first.speed_of_sound);
    }
}

// The form that fills a DerivedProperties gives what the returning one
// gives, whatever the object held before (a split with more components, then
// one phase).
TEST(DerivedPropertiesOfTheInterface, FilledIntoAnEarlierAnswer) {
    const Mixture a = light_alkanes();
    const Mixture b({{"propane", 0.5}, {"n-butane", 0.5}});
    const State sa = flash_tp(a, 340.0, 7.0e5);
    const State sb = flash_tp(b, 300.0, 2.0e6);
    DerivedProperties d;
    properties(a, sa, d);
    properties(b, sb, d);
    const DerivedProperties fresh = properties(b, sb);
    EXPECT_EQ(d.liquid.ln_phi, fresh.liquid.ln_phi);
    EXPECT_EQ(d.liquid.dln_phi_dn, fresh.liquid.dln_phi_dn);
    EXPECT_EQ(d.liquid.speed_of_sound, fresh.liquid.speed_of_sound);
    EXPECT_FALSE(d.vapour.present);
    EXPECT_TRUE(d.vapour.ln_phi.empty());
    EXPECT_TRUE(d.K.empty());
    EXPECT_FALSE(d.speed_of_sound);
    EXPECT_FALSE(d.joule_thomson);
}

TEST(DerivedPropertiesOfTheInterface, RefuseStatesTheyCannotUse) {
    const Mixture a({{"propane", 0.5}, {"n-butane", 0.5}});
    const Mixture b({{"n-butane", 0.5}, {"propane", 0.5}});
    const State s = flash_tp(a, 300.0, 1.0e5);
    struct Refusal {
        const char* what;
        const Mixture* mixture;
        State state;
        int code;
    };
    State short_composition = s;
    short_composition.vapour.composition.pop_back();
    State no_volume = s;
    no_volume.vapour.molar_volume = 0.0;
    State no_temperature = s;
    no_temperature.T = std::nan("");
    const std::vector<Refusal> cases = {
        {"a state of another mixture", &b, s, 500},
        {"a composition of the wrong length", &a, short_composition, 500},
        {"a phase without a volume", &a, no_volume, 505},
        {"a temperature not finite", &a, no_temperature, 503},
    };
    for (const Refusal& r : cases) {
        try {
            properties(*r.mixture, r.state);
            ADD_FAILURE() << r.what << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), r.code) << r.what;
        }
    }
}

}  // namespace
}  // namespace zeot
