// The vapour-compression cycle: energy balances of every variant, the cycle
// of a pure refrigerant against the same cycle worked by hand from the C
// exports, the glide of a blend against the bubble and dew temperatures of
// TLZEOT, the exchangers' profiles, the refusals and failures, and
// reentrancy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "zeot/cycle.hpp"
#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace {

using zeot::Mixture;
using zeot::cycle::CondenserTemperature;
using zeot::cycle::EvaporatorTemperature;
using zeot::cycle::InternalHeatExchanger;
using zeot::cycle::StatePoint;
using zeot::cycle::VapourCompressionResult;
using zeot::cycle::VapourCompressionSpec;

// Two components with different boiling points, so the dew and bubble temperatures differ at a
// given pressure and the blend shows a glide. The strict temperature checks on the profiles depend
// on that.
Mixture blend() { return Mixture({{"propane", 0.5}, {"isobutane", 0.5}}); }

// Temperatures are in kelvin. Whatever is not set here keeps its default, and several tests lean
// on those defaults: dew temperature for the evaporator, bubble temperature for the condenser and
// no internal heat exchanger.
VapourCompressionSpec base_spec(double Te, double Tc) {
    VapourCompressionSpec s;
    s.evaporator_temperature = Te;
    s.condenser_temperature = Tc;
    s.superheat = 5.0;
    s.subcooling = 2.0;
    s.isentropic_efficiency = 0.7;
    return s;
}

double h_of(const VapourCompressionResult& r, StatePoint p) { return r.point(p).h; }

// ---- energy balances ----

struct BalanceCase {
    const char* name;
    Mixture mixture;
    VapourCompressionSpec spec;
};

// Each case goes through the same set of checks, so a new variant needs only an entry here. The
// specification must describe a cycle that can be solved. With an internal exchanger the liquid
// leaving the condenser has to be warmer than the vapour leaving the evaporator.
std::vector<BalanceCase> balance_cases() {
    std::vector<BalanceCase> cases;
    cases.push_back({"blend, dew and bubble", blend(), base_spec(263.15, 313.15)});
    VapourCompressionSpec mean = base_spec(263.15, 313.15);
    mean.evaporator_meaning = EvaporatorTemperature::mean;
    mean.condenser_meaning = CondenserTemperature::mean;
    cases.push_back({"blend, mean temperatures", blend(), mean});
    // Copied from the mean-temperature case, so the internal exchanger is the only difference
    // between the two.
    VapourCompressionSpec ihx = mean;
    ihx.ihx = InternalHeatExchanger::effectiveness;
    ihx.ihx_effectiveness = 0.6;
    cases.push_back({"blend, mean, IHX effectiveness", blend(), ihx});
    VapourCompressionSpec ihx_sh = base_spec(258.15, 308.15);
    ihx_sh.ihx = InternalHeatExchanger::suction_superheat;
    ihx_sh.ihx_superheat = 12.0;
    // Both drops are non-zero here, which makes the pressure checks tell compressor suction from
    // evaporator and compressor discharge from condenser. In the other cases the two pressures of
    // each pair coincide.
    ihx_sh.suction_pressure_drop = 4000.0;
    ihx_sh.discharge_pressure_drop = 30000.0;
    cases.push_back({"blend, IHX superheat, pressure drops", blend(), ihx_sh});
    VapourCompressionSpec ideal = base_spec(263.15, 313.15);
    // An efficiency of exactly 1 sends this case to the constant-entropy branch of the test. Zero
    // superheat and subcooling put the exchanger outlets on the dew and bubble points themselves.
    ideal.isentropic_efficiency = 1.0;
    ideal.superheat = 0.0;
    ideal.subcooling = 0.0;
    cases.push_back({"propane, isentropic, saturated ends", Mixture({{"propane", 1.0}}), ideal});
    // The condenser at 288.15 K stays below the critical temperature of CO2, about 304 K, so a
    // bubble point exists.
    VapourCompressionSpec co2 = base_spec(243.15, 288.15);
    co2.ihx = InternalHeatExchanger::effectiveness;
    co2.ihx_effectiveness = 0.4;
    cases.push_back({"CO2 with IHX", Mixture({{"CO2", 1.0}}), co2});
    VapourCompressionSpec r407 = base_spec(253.15, 308.15);
    // Only the evaporator's meaning changes and the condenser keeps its bubble temperature, which
    // checks that the two settings act independently.
    r407.evaporator_meaning = EvaporatorTemperature::mean;
    cases.push_back({"ethane-propane-isobutane, mean evaporator",
                     Mixture({{"ethane", 0.1}, {"propane", 0.5}, {"isobutane", 0.4}}), r407});
    return cases;
}

TEST(VapourCompressionCycle, EnergyBalancesCloseAndTheSpecificationIsMet) {
    for (const BalanceCase& c : balance_cases()) {
        SCOPED_TRACE(c.name);
        const VapourCompressionResult r = zeot::cycle::vapour_compression(c.mixture, c.spec);
        // The figures from the state points themselves.
        const double q_e = h_of(r, StatePoint::evaporator_outlet) - h_of(r, StatePoint::valve_outlet);
        const double w = h_of(r, StatePoint::compressor_discharge) -
                         h_of(r, StatePoint::compressor_suction);
        const double q_c = h_of(r, StatePoint::condenser_inlet) - h_of(r, StatePoint::condenser_outlet);
        // These three comparisons are exact on purpose. The reported figures must be the same
        // differences of the same stored enthalpies, and a rearranged formula could fail in the
        // last bit.
        EXPECT_EQ(r.q_evaporator, q_e);
        EXPECT_EQ(r.work, w);
        EXPECT_EQ(r.q_condenser, q_c);
        // With no internal exchanger this closes when suction carries the evaporator outlet's
        // enthalpy and the condenser inlet carries the discharge enthalpy, so a pressure drop must
        // leave enthalpy unchanged. With the exchanger, the residual is the liquid's loss minus
        // the vapour's gain, which must cancel too.
        EXPECT_LT(std::fabs(q_e + w - q_c), 1e-9 * q_c);
        EXPECT_GT(q_e, 0.0);
        EXPECT_GT(w, 0.0);
        const bool ihx = c.spec.ihx != InternalHeatExchanger::none;
        EXPECT_EQ(r.has(StatePoint::ihx_liquid_outlet), ihx);
        // The internal exchanger sits between condenser and valve, so its liquid outlet, when
        // present, replaces the condenser outlet as the valve's inlet. Asking for that point
        // without an exchanger would throw.
        const double valve_in =
            ihx ? h_of(r, StatePoint::ihx_liquid_outlet) : h_of(r, StatePoint::condenser_outlet);
        EXPECT_EQ(h_of(r, StatePoint::valve_outlet), valve_in);  // isenthalpic valve
        if (ihx) {
            // What the vapour takes up the liquid gives off.
            const double vapour_gain =
                h_of(r, StatePoint::ihx_vapour_outlet) - h_of(r, StatePoint::evaporator_outlet);
            const double liquid_loss =
                h_of(r, StatePoint::condenser_outlet) - h_of(r, StatePoint::ihx_liquid_outlet);
            EXPECT_GT(vapour_gain, 0.0);
            EXPECT_LT(std::fabs(vapour_gain - liquid_loss), 1e-9 * q_c);
            // Exact again, so the reported duty has to be the vapour side's difference. The liquid
            // side agrees only to the tolerance above.
            EXPECT_EQ(r.q_ihx, vapour_gain);
            // The liquid cannot be cooled below the temperature of the vapour that enters the
            // exchanger.
            EXPECT_GT(r.point(StatePoint::ihx_liquid_outlet).T,
                      r.point(StatePoint::evaporator_outlet).T);
        }
        // The second law: no better than a Carnot cycle between the warmest
        // evaporating and the coldest condensing refrigerant.
        const double T_low = r.point(StatePoint::evaporator_outlet).T;
        const double T_high = r.point(StatePoint::condenser_outlet).T;
        // For the first case the outlets are at 263.15 + 5 = 268.15 K and 313.15 - 2 = 311.15 K,
        // which gives a limit of 268.15 / 43, about 6.24. That is looser than the 5.26 between the
        // specified 263.15 K and 313.15 K, so this is a bound and not an estimate.
        EXPECT_LT(r.cop_cooling, T_low / (T_high - T_low));
        // Heat rejected is heat taken up plus work, so dividing by the work gives the cooling
        // figure plus one.
        EXPECT_DOUBLE_EQ(r.cop_heating, r.cop_cooling + 1.0);
        // The compressor raises the entropy (efficiency below 1) or keeps it.
        const double ds = r.point(StatePoint::compressor_discharge).s -
                          r.point(StatePoint::compressor_suction).s;
        if (c.spec.isentropic_efficiency < 1.0) {
            EXPECT_GT(ds, 0.0);
        } else {
            EXPECT_NEAR(ds, 0.0, 1e-3);
        }
        // The temperatures asked for, with their meanings.
        const double T_e = c.spec.evaporator_meaning == EvaporatorTemperature::dew
                               ? r.point(StatePoint::evaporator_dew).T
                               : 0.5 * (r.point(StatePoint::evaporator_dew).T +
                                        r.point(StatePoint::valve_outlet).T);
        // The condenser's mean lies between its dew and bubble points, because the refrigerant
        // passes through both. The evaporator's mean above starts from the valve outlet instead of
        // the bubble point, since part of the liquid has already evaporated when it enters.
        const double T_c = c.spec.condenser_meaning == CondenserTemperature::bubble
                               ? r.point(StatePoint::condenser_bubble).T
                               : 0.5 * (r.point(StatePoint::condenser_dew).T +
                                        r.point(StatePoint::condenser_bubble).T);
        // The specified temperatures are held to 1e-5 K, while superheat and subcooling below are
        // held to 1e-9 K because they are plain offsets from a saturation temperature already in
        // the result.
        EXPECT_NEAR(T_e, c.spec.evaporator_temperature, 1e-5);
        EXPECT_NEAR(T_c, c.spec.condenser_temperature, 1e-5);
        EXPECT_NEAR(r.point(StatePoint::evaporator_outlet).T,
                    r.point(StatePoint::evaporator_dew).T + c.spec.superheat, 1e-9);
        EXPECT_NEAR(r.point(StatePoint::condenser_outlet).T,
                    r.point(StatePoint::condenser_bubble).T - c.spec.subcooling, 1e-9);
        // The drops widen the compressor's pressure span at both ends: suction lies below the
        // evaporator pressure and discharge lies above the condenser pressure.
        EXPECT_NEAR(r.point(StatePoint::compressor_suction).P,
                    r.evaporator_pressure - c.spec.suction_pressure_drop, 1e-6);
        EXPECT_NEAR(r.point(StatePoint::compressor_discharge).P,
                    r.condenser_pressure + c.spec.discharge_pressure_drop, 1e-6);
        // Per kilogram and per cubic metre of suction gas.
        EXPECT_DOUBLE_EQ(r.q_evaporator_mass * r.molar_mass, r.q_evaporator);
        // The density is that of the gas at the compressor suction, after any internal exchanger
        // and suction drop, and not at the evaporator outlet.
        EXPECT_DOUBLE_EQ(r.volumetric_capacity,
                         r.q_evaporator_mass * r.point(StatePoint::compressor_suction).density);
        EXPECT_EQ(r.discharge_temperature, r.point(StatePoint::compressor_discharge).T);
    }
}

// ---- a pure refrigerant, worked by hand from the C exports ----

struct Export {
    // Component identifiers are passed to the exports as doubles. The list starts empty, so a test
    // must fill it before the first call, with as many entries as n_ states.
    std::vector<double> ids;
    std::vector<double> z{1.0};
    std::int32_t n_ = 1;
    // One buffer serves all calls and each call writes into it again. Copy the slots that are
    // needed into locals before asking for the next state.
    std::vector<double> res = std::vector<double>(ZEOT_RESULT_SIZE);
    // Slots are counted from 1, so slot 1 is res[0]. Passing 0 would wrap round to a huge index.
    double slot(int k) const { return res[static_cast<std::size_t>(k - 1)]; }

    // L is the liquid fraction: 0 asks for the dew point and 1 for the bubble point.
    void saturation_pressure(double T, double L) {
        PLZEOT(&n_, ids.data(), z.data(), &T, &L, res.data());
        check();
    }
    void saturation_temperature(double P, double L) {
        TLZEOT(&n_, ids.data(), z.data(), &P, &L, res.data());
        check();
    }
    // The export takes pressure before temperature, the reverse of this method's own order. Both
    // are plain doubles, so the compiler would not notice a swap.
    void at_tp(double T, double P) {
        HTZEOT(&n_, ids.data(), z.data(), &P, &T, res.data());
        check();
    }
    void at_ph(double P, double H) {
        THZEOT(&n_, ids.data(), z.data(), &P, &H, res.data());
        check();
    }
    void at_ps(double P, double S) {
        TSZEOT(&n_, ids.data(), z.data(), &P, &S, res.data());
        check();
    }
    // A vapour fraction above 1 counts as a failed call, and a NaN fails the assertion as well.
    // The fatal assertion returns only from this function, so the calling test is marked failed
    // but carries on with whatever the buffer holds.
    void check() const { ASSERT_LE(slot(ZEOT_SLOT_VAPOUR_FRACTION), 1.0); }
};

struct PureCase {
    const char* name;
    // Held as a double for the exports and cast to int for Mixture::from_ids, so it must be a
    // whole number.
    double id;
    double Te, Tc, superheat, subcooling, efficiency;
};

TEST(VapourCompressionCycle, PureRefrigerantHasNoGlideAndTheCopOfTheCycleByHand) {
    const PureCase cases[] = {
        {"propane", 11, 263.15, 313.15, 0.0, 0.0, 0.75},
        {"propane, superheat and subcooling", 11, 253.15, 318.15, 6.0, 3.0, 0.65},
        {"CO2 below its critical point", 22, 248.15, 293.15, 5.0, 2.0, 0.7},
    };
    for (const PureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Export x;
        x.ids = {c.id};
        // Evaporator dew point and outlet.
        x.saturation_pressure(c.Te, 0.0);
        const double Pe = x.slot(ZEOT_SLOT_PRESSURE);
        // Without superheat the dew point is itself the outlet. A flash at Te and Pe could not
        // replace it, because on the saturation line of a pure fluid temperature and pressure do
        // not fix how much is vapour.
        double h1 = x.slot(ZEOT_SLOT_H_MIXTURE), s1 = x.slot(ZEOT_SLOT_S_MIXTURE);
        if (c.superheat > 0.0) {
            x.at_tp(c.Te + c.superheat, Pe);
            h1 = x.slot(ZEOT_SLOT_H_MIXTURE);
            s1 = x.slot(ZEOT_SLOT_S_MIXTURE);
        }
        // Condenser bubble point and outlet.
        x.saturation_pressure(c.Tc, 1.0);
        const double Pc = x.slot(ZEOT_SLOT_PRESSURE);
        double h3 = x.slot(ZEOT_SLOT_H_MIXTURE);
        // The bubble point stands in for the outlet for the same reason when there is no
        // subcooling.
        if (c.subcooling > 0.0) {
            x.at_tp(c.Tc - c.subcooling, Pc);
            h3 = x.slot(ZEOT_SLOT_H_MIXTURE);
        }
        // The saturation temperatures of a pure component at each pressure.
        x.saturation_temperature(Pc, 0.0);
        const double Tc_dew = x.slot(ZEOT_SLOT_TEMPERATURE);
        x.saturation_temperature(Pc, 1.0);
        const double Tc_bubble = x.slot(ZEOT_SLOT_TEMPERATURE);
        EXPECT_NEAR(Tc_dew, Tc_bubble, 1e-4);
        // Compressor.
        x.at_ps(Pc, s1);
        const double h2s = x.slot(ZEOT_SLOT_H_MIXTURE);
        // The efficiency divides the isentropic enthalpy rise: at 0.75 an ideal rise of 30 becomes
        // an actual rise of 40. The discharge temperature then follows from a flash at this
        // enthalpy.
        const double h2 = h1 + (h2s - h1) / c.efficiency;
        x.at_ph(Pc, h2);
        const double T2 = x.slot(ZEOT_SLOT_TEMPERATURE);
        // The valve keeps the enthalpy, so h3 also serves as the evaporator's inlet enthalpy.
        const double cop = (h1 - h3) / (h2 - h1);

        // Built from the defaults and not from base_spec. The hand calculation has no internal
        // exchanger and no pressure drops, so the comparison holds only while the defaults leave
        // both out.
        VapourCompressionSpec spec;
        spec.evaporator_temperature = c.Te;
        spec.condenser_temperature = c.Tc;
        spec.superheat = c.superheat;
        spec.subcooling = c.subcooling;
        spec.isentropic_efficiency = c.efficiency;
        const Mixture pure = Mixture::from_ids({static_cast<int>(c.id)}, {1.0});
        const VapourCompressionResult r = zeot::cycle::vapour_compression(pure, spec);
        EXPECT_NEAR(r.cop_cooling, cop, 1e-9 * cop);
        EXPECT_NEAR(r.discharge_temperature, T2, 1e-9 * T2);
        EXPECT_NEAR(r.evaporator_pressure, Pe, 1e-9 * Pe);
        EXPECT_NEAR(r.condenser_pressure, Pc, 1e-9 * Pc);
        // The glides must be exactly zero for a pure component, although separate dew and bubble
        // solutions from TLZEOT are allowed to differ by 1e-4 K above.
        EXPECT_EQ(r.evaporator_glide, 0.0);
        EXPECT_EQ(r.evaporator_saturation_glide, 0.0);
        EXPECT_EQ(r.condenser_glide, 0.0);
        // The evaporating refrigerant stays at its saturation temperature.
        for (double T : r.evaporator.T) {
            // Superheated points are passed over. Anything at or below the saturation temperature
            // must equal it to the last bit, so a point slightly too cold fails as well.
            if (T < c.Te + 1e-9) {
                EXPECT_EQ(T, c.Te);
            }
        }
    }
}

// ---- the glide of a blend ----

TEST(VapourCompressionCycle, BlendGlidesAreTheBubbleAndDewTemperaturesOfTlzeot) {
    const std::vector<std::vector<double>> compositions = {{0.5, 0.5}, {0.3, 0.7}, {0.8, 0.2}};
    for (const std::vector<double>& z : compositions) {
        SCOPED_TRACE(z[0]);
        const Mixture m = Mixture::from_ids({11, 14}, z);
        VapourCompressionSpec spec = base_spec(263.15, 313.15);
        const VapourCompressionResult r = zeot::cycle::vapour_compression(m, spec);
        // The saturation points are solved afresh at the pressures the cycle reports, with liquid
        // fraction 0 for dew and 1 for bubble. The glides are therefore compared within a
        // tolerance and not exactly.
        const double dew_c = zeot::saturation_temperature(m, r.condenser_pressure, 0.0).T;
        const double bubble_c = zeot::saturation_temperature(m, r.condenser_pressure, 1.0).T;
        const double dew_e = zeot::saturation_temperature(m, r.evaporator_pressure, 0.0).T;
        const double bubble_e = zeot::saturation_temperature(m, r.evaporator_pressure, 1.0).T;
        EXPECT_NEAR(r.condenser_glide, dew_c - bubble_c, 1e-4);
        EXPECT_NEAR(r.evaporator_saturation_glide, dew_e - bubble_e, 1e-4);
        // Guards against an empty agreement, where both sides of the comparison above would be
        // close to zero.
        EXPECT_GT(r.condenser_glide, 2.0);
        // The valve outlet has part of the liquid evaporated: its glide in the
        // evaporator is less than the whole.
        EXPECT_GT(r.evaporator_glide, 0.0);
        EXPECT_LT(r.evaporator_glide, r.evaporator_saturation_glide);
        EXPECT_GT(r.point(StatePoint::valve_outlet).T, bubble_e);
    }
}

// ---- exchanger profiles ----

TEST(VapourCompressionCycle, ProfilesRunFromInletToOutletThroughTheGlide) {
    VapourCompressionSpec spec = base_spec(263.15, 313.15);
    spec.profile_points = 12;
    const VapourCompressionResult r = zeot::cycle::vapour_compression(blend(), spec);
    // The profile is held by reference, so the result it comes from must outlive the table below.
    struct Exchanger {
        const char* name;
        const zeot::cycle::ExchangerProfile& profile;
        StatePoint inlet, outlet, dew;
        double sign;  // direction of h and T along the flow
    };
    // The sign lets one set of checks serve both directions. In the condenser a step from 311 K to
    // 310 K is -1 K, and multiplied by -1 it counts as progress along the flow.
    const Exchanger exchangers[] = {
        {"evaporator", r.evaporator, StatePoint::valve_outlet, StatePoint::evaporator_outlet,
         StatePoint::evaporator_dew, 1.0},
        {"condenser", r.condenser, StatePoint::condenser_inlet, StatePoint::condenser_outlet,
         StatePoint::condenser_dew, -1.0},
    };
    for (const Exchanger& e : exchangers) {
        SCOPED_TRACE(e.name);
        const auto& p = e.profile;
        // At least 14 points for the 12 requested. The assertion is fatal because front() and
        // back() on an empty vector are undefined.
        ASSERT_GE(p.h.size(), static_cast<std::size_t>(spec.profile_points + 2));
        EXPECT_EQ(p.h.front(), r.point(e.inlet).h);
        EXPECT_EQ(p.h.back(), r.point(e.outlet).h);
        EXPECT_EQ(p.T.front(), r.point(e.inlet).T);
        EXPECT_EQ(p.T.back(), r.point(e.outlet).T);
        bool has_dew = false;
        int two_phase = 0;
        for (std::size_t i = 0; i < p.h.size(); ++i) {
            // Compared exactly, so the dew point must be a node of the profile. Interpolating past
            // it would cut off the bend where the two-phase region meets the vapour.
            if (p.h[i] == r.point(e.dew).h) has_dew = true;
            // Strict limits leave out the saturated ends, so only points really inside the
            // two-phase region are counted.
            if (p.vapour_fraction[i] > 0.0 && p.vapour_fraction[i] < 1.0) ++two_phase;
            if (i > 0) {
                EXPECT_GT(e.sign * (p.h[i] - p.h[i - 1]), 0.0) << i;
                // Strictly monotonic temperature holds only for a blend with a glide. A pure
                // refrigerant would stay at one temperature through the two-phase region and fail
                // here.
                EXPECT_GT(e.sign * (p.T[i] - p.T[i - 1]), 0.0) << i;
            }
            EXPECT_DOUBLE_EQ(p.h_mass[i] * r.molar_mass, p.h[i]);
        }
        EXPECT_TRUE(has_dew);
        EXPECT_GE(two_phase, 3);  // the glide is traced, not jumped
    }
}

// ---- refusals and failures ----

struct ErrorCase {
    const char* name;
    Mixture mixture;
    VapourCompressionSpec spec;
    int code;
    const char* words;  // in the message
};

std::vector<ErrorCase> error_cases() {
    std::vector<ErrorCase> cases;
    const Mixture propane({{"propane", 1.0}});
    // Takes the specification by value and changes the copy, so b stays intact and each case
    // departs from it only by its own change.
    auto with = [](VapourCompressionSpec s, auto change) {
        change(s);
        return s;
    };
    const VapourCompressionSpec b = base_spec(263.15, 313.15);
    cases.push_back({"evaporator above condenser", blend(), base_spec(320.0, 300.0),
                     ZEOT_ERR_REFUSED_TEMPERATURE, "not below the condenser temperature"});
    // 310 K is above the critical temperature of CO2, so there is no bubble point from which to
    // find a condenser pressure.
    cases.push_back({"condenser above the critical region", Mixture({{"CO2", 1.0}}),
                     base_spec(263.15, 310.0), ZEOT_ERR_NO_SATURATION_POINT,
                     "above the two-phase region"});
    // The outlet would be at 263.15 + 300 = 563.15 K and is refused as a temperature. The later
    // case with 245 K of superheat, at 508.15 K, gets past this check and fails only at the
    // compressor.
    cases.push_back({"superheat beyond the flashes' range", propane,
                     with(b, [](auto& s) { s.superheat = 300.0; }), ZEOT_ERR_REFUSED_TEMPERATURE,
                     "superheat of 300 K"});
    cases.push_back({"negative subcooling", propane,
                     with(b, [](auto& s) { s.subcooling = -1.0; }), ZEOT_ERR_REFUSED_TEMPERATURE,
                     "subcooling"});
    cases.push_back({"efficiency above 1", propane,
                     with(b, [](auto& s) { s.isentropic_efficiency = 1.2; }),
                     ZEOT_ERR_REFUSED_STATE_VALUE, "isentropic efficiency is 1.2"});
    cases.push_back({"efficiency zero", propane,
                     with(b, [](auto& s) { s.isentropic_efficiency = 0.0; }),
                     ZEOT_ERR_REFUSED_STATE_VALUE, "isentropic efficiency"});
    cases.push_back({"effectiveness above 1", propane, with(b, [](auto& s) {
                         s.ihx = InternalHeatExchanger::effectiveness;
                         s.ihx_effectiveness = 1.5;
                     }),
                     ZEOT_ERR_REFUSED_STATE_VALUE, "effectiveness"});
    // Even counted from the dew point, 263.15 + 60 = 323.15 K exceeds the 311.15 K of the liquid
    // leaving the condenser, which cannot heat the vapour that far.
    cases.push_back({"IHX superheat above the liquid", propane, with(b, [](auto& s) {
                         s.ihx = InternalHeatExchanger::suction_superheat;
                         s.ihx_superheat = 60.0;
                     }),
                     ZEOT_ERR_REFUSED_TEMPERATURE, "of the liquid that heats it"});
    // The vapour leaves the evaporator at 263.15 + 40 = 303.15 K and the liquid leaves the
    // condenser at 313.15 - 15 = 298.15 K, so heat would have to flow the wrong way.
    cases.push_back({"IHX with the liquid colder than the vapour", propane, with(b, [](auto& s) {
                         s.superheat = 40.0;
                         s.subcooling = 15.0;
                         s.ihx = InternalHeatExchanger::effectiveness;
                         s.ihx_effectiveness = 0.5;
                     }),
                     ZEOT_ERR_REFUSED_TEMPERATURE, "no temperature difference"});
    // 5 MPa is more than propane's critical pressure, about 4.25 MPa, and so more than any
    // pressure at which it could evaporate.
    cases.push_back({"suction drop beyond the evaporator pressure", propane,
                     with(b, [](auto& s) { s.suction_pressure_drop = 5e6; }),
                     ZEOT_ERR_REFUSED_PRESSURE, "not below the evaporator pressure"});
    cases.push_back({"negative discharge drop", propane,
                     with(b, [](auto& s) { s.discharge_pressure_drop = -1.0; }),
                     ZEOT_ERR_REFUSED_PRESSURE, "discharge pressure drop"});
    // Ordered comparisons with NaN are false, so a check written only as "too low or too high"
    // would let it through.
    cases.push_back({"temperature not a number", propane,
                     with(b, [](auto& s) { s.condenser_temperature = std::nan(""); }),
                     ZEOT_ERR_REFUSED_TEMPERATURE, "condenser temperature"});
    // A state beyond the entropy flash's range: the isentropic discharge of
    // a suction gas already near its top.
    cases.push_back({"isentropic discharge out of range", propane,
                     with(b, [](auto& s) { s.superheat = 245.0; }), ZEOT_ERR_ENTROPY_RANGE,
                     "isentropic compressor discharge"});
    cases.push_back({"empty mixture", Mixture(), b, ZEOT_ERR_REFUSED_N, ""});
    return cases;
}

TEST(VapourCompressionCycle, SpecificationsWithoutACycleAndFailedStatesAreNamed) {
    for (const ErrorCase& c : error_cases()) {
        SCOPED_TRACE(c.name);
        try {
            zeot::cycle::vapour_compression(c.mixture, c.spec);
            // Reached only when the call returns normally. The failure is non-fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const zeot::Error& e) {
            // Code and message are checked separately, because several cases share a code and only
            // the wording shows which quantity was refused.
            EXPECT_EQ(e.code(), c.code) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
        }
    }
}

TEST(VapourCompressionCycle, AskingForAnAbsentPointThrows) {
    const VapourCompressionResult r =
        zeot::cycle::vapour_compression(blend(), base_spec(263.15, 313.15));
    // The base specification has no internal exchanger, so the result holds no such point and the
    // lookup must throw instead of returning a default state.
    EXPECT_THROW(r.point(StatePoint::ihx_vapour_outlet), zeot::Error);
    EXPECT_EQ(zeot::cycle::state_point_name(StatePoint::valve_outlet), "valve_outlet");
}

// ---- reentrancy ----

TEST(VapourCompressionCycle, CyclesOnSeveralThreadsAreBitIdentical) {
    // Mean temperature and exchanger effectiveness are combined so that the threads run more of
    // the calculation than a plain cycle would.
    VapourCompressionSpec spec = base_spec(263.15, 313.15);
    spec.evaporator_meaning = EvaporatorTemperature::mean;
    spec.ihx = InternalHeatExchanger::effectiveness;
    spec.ihx_effectiveness = 0.5;
    const VapourCompressionResult serial = zeot::cycle::vapour_compression(blend(), spec);
    // Sized before any thread starts and never resized. Each thread writes only its own element,
    // so no lock is needed.
    std::vector<VapourCompressionResult> results(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t) {
        // The index is captured by value because the loop changes it while threads are starting.
        // The specification is shared by reference and only read.
        threads.emplace_back([&, t] { results[t] = zeot::cycle::vapour_compression(blend(), spec); });
    }
    // Joining comes before the results are read, and each thread must be joined before its object
    // is destroyed, or the program terminates.
    for (std::thread& t : threads) t.join();
    for (const VapourCompressionResult& r : results) {
        // Fatal, because the loop below indexes both lists with the same counter.
        ASSERT_EQ(r.points.size(), serial.points.size());
        for (std::size_t i = 0; i < r.points.size(); ++i) {
            EXPECT_EQ(r.points[i].T, serial.points[i].T);
            EXPECT_EQ(r.points[i].h, serial.points[i].h);
        }
        EXPECT_EQ(r.cop_cooling, serial.cop_cooling);
        // Vector equality compares length and every element exactly, so the whole condenser
        // profile has to match the serial run.
        EXPECT_EQ(r.condenser.T, serial.condenser.T);
    }
}

}  // namespace
