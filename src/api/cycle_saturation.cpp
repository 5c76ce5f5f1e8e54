// The two pressures of a vapour-compression cycle from its evaporator and
// condenser temperatures, and the low-pressure side that an evaporator dew
// temperature gives.
//
// A temperature given as a mean is met by a secant search on the dew
// temperature that fixes the pressure: the mean moves with it at a
// slope near 1 (the glide changes slowly with pressure), so the first step
// takes slope 1 and a few secant steps close it.
#include <cmath>
#include <string>

#include "api/cycle_detail.hpp"
#include "zeot/zeot.h"

namespace zeot::cycle_detail {

namespace {

using cycle::CondenserTemperature;
using cycle::EvaporatorTemperature;
using cycle::InternalHeatExchanger;
using cycle::VapourCompressionSpec;

// The mean temperatures are met to this (K), the agreement of the bubble and
// dew solvers with one another (a pure component's bubble and dew
// temperatures at one pressure differ by some 1e-5 K).
constexpr double kMeanTolerance = 1e-5;
constexpr int kMeanSteps = 30;

// One secant search for x with f(x) = 0 from x0, f(x) ~ x - x0 + f(x0).
template <typename F>
double secant(double x0, F&& f, const char* what) {
    double x = x0;
    double fx = f(x);
    double x_prev = 0.0, f_prev = 0.0;
    for (int step = 0; step < kMeanSteps; ++step) {
        if (std::fabs(fx) <= kMeanTolerance) return x;
        double slope = 1.0;
        if (step > 0 && x != x_prev) slope = (fx - f_prev) / (x - x_prev);
        // The mean rises with the dew or bubble temperature; a slope of the
        // wrong sign or far from 1 is noise of the solvers: take 1.
        if (!(slope > 0.2 && slope < 5.0)) slope = 1.0;
        x_prev = x;
        f_prev = fx;
        x -= fx / slope;
        fx = f(x);
    }
    if (std::fabs(fx) <= kMeanTolerance) return x;
    throw Error(ZEOT_ERR_SOLVER_FAILED,
                cycle_message(std::string("the ") + what + " was not met in " +
                              std::to_string(kMeanSteps) + " steps (last miss " + number(fx) +
                              " K)."));
}

// Adds what a failure of the condenser's bubble point means: the condenser
// temperature lies above the mixture's two-phase region.
[[noreturn]] void no_condensation(const Error& e, double T) {
    throw Error(e.code(), std::string(e.what()) + " No cycle condenses at " + number(T) +
                              " K: the condenser temperature lies above the two-phase region "
                              "(the critical region) of the refrigerant.");
}

// The condenser's saturation pressure at T (its bubble or dew point).
StateValues condenser_point(StateSolver& solver, double T, Saturation side) {
    try {
        return solver.saturation_pressure(
            T, side, side == Saturation::bubble ? "condenser bubble point" : "condenser dew point");
    } catch (const Error& e) {
        if (e.code() == ZEOT_ERR_NO_SATURATION_POINT) no_condensation(e, T);
        throw;
    }
}

}  // namespace

StateValues other_side(StateSolver& solver, const Mixture& refrigerant, const StateValues& point,
                       Saturation side, const char* what) {
    // A pure component's dew and bubble points are one temperature and
    // pressure: the saturation pressure at the point's temperature gives the
    // other side at no glide, where the saturation temperature would differ
    // by its tolerance.
    if (refrigerant.size() == 1) return solver.saturation_pressure(point.T, side, what);
    return solver.saturation_temperature(point.P, side, what);
}

CondenserSaturation condenser_saturation(StateSolver& solver, const Mixture& refrigerant,
                                         const VapourCompressionSpec& spec) {
    CondenserSaturation c;
    const double Tc = spec.condenser_temperature;
    if (spec.condenser_meaning == CondenserTemperature::bubble) {
        c.bubble = condenser_point(solver, Tc, Saturation::bubble);
        c.dew = other_side(solver, refrigerant, c.bubble, Saturation::dew, "condenser dew point");
        return c;
    }
    // The mean is searched on the dew temperature: its dew pressure and the
    // bubble temperature at that pressure are the cheaper pair of saturation
    // calculations.
    secant(
        Tc,
        [&](double Td) {
            c.dew = condenser_point(solver, Td, Saturation::dew);
            c.bubble = other_side(solver, refrigerant, c.dew, Saturation::bubble,
                                  "condenser bubble point");
            return 0.5 * (c.bubble.T + c.dew.T) - Tc;
        },
        "condenser's mean temperature");
    return c;
}

StateValues state_at_enthalpy(StateSolver& solver, const Mixture& refrigerant, double P,
                              double h, const StateValues& saturation, const char* what) {
    if (refrigerant.size() == 1 && saturation.P == P) {
        const double beta = (h - saturation.h_liquid) / (saturation.h_vapour - saturation.h_liquid);
        if (beta > 0.0 && beta < 1.0) {
            StateValues v = saturation;
            v.h = h;
            v.vapour_fraction = beta;
            v.s = saturation.s_liquid + beta * (saturation.s_vapour - saturation.s_liquid);
            v.density =
                v.molar_mass / (beta * saturation.v_vapour + (1.0 - beta) * saturation.v_liquid);
            return v;
        }
    }
    StateValues v = solver.at_ph(P, h, what);
    // The flash meets h to its tolerance; the cycle carries h itself.
    v.h = h;
    return v;
}

LowSide low_side(StateSolver& solver, const Mixture& refrigerant,
                 const VapourCompressionSpec& spec, double dew_temperature,
                 const StateValues& condenser_outlet, EvaporatorOutlet outlet) {
    LowSide s;
    s.evaporator_dew =
        solver.saturation_pressure(dew_temperature, Saturation::dew, "evaporator dew point");
    const double Pe = s.evaporator_dew.P;
    const double T_out = dew_temperature + spec.superheat;
    if (T_out > kFlashMaxTemperature) {
        throw Error(ZEOT_ERR_REFUSED_TEMPERATURE,
                    cycle_message("refused: the superheat of " + number(spec.superheat) +
                                  " K takes the evaporator outlet to " + number(T_out) +
                                  " K, beyond the range of the enthalpy and entropy flashes "
                                  "(13.15 K to 523.15 K)."));
    }
    // Without an internal heat exchanger nothing else on the low side
    // depends on the outlet: a search may leave it for its last dew
    // temperature (evaporator_outlet_state).
    const bool defer = outlet == EvaporatorOutlet::deferred &&
                       spec.ihx == InternalHeatExchanger::none;
    s.evaporator_outlet = spec.superheat > 0.0 && !defer
                              ? solver.at_tp(T_out, Pe, "evaporator outlet")
                              : s.evaporator_dew;
    s.ihx_vapour_outlet = s.evaporator_outlet;
    s.ihx_liquid_outlet = condenser_outlet;
    if (spec.ihx != InternalHeatExchanger::none) {
        const double T_in = s.evaporator_outlet.T;
        const double T_liquid = condenser_outlet.T;
        double T_vapour_out = T_in;
        if (spec.ihx == InternalHeatExchanger::effectiveness) {
            if (spec.ihx_effectiveness > 0.0 && T_liquid <= T_in) {
                throw Error(ZEOT_ERR_REFUSED_TEMPERATURE,
                            cycle_message("refused: the internal heat exchanger has no "
                                          "temperature difference to work on: the liquid at " +
                                          number(T_liquid) + " K is not warmer than the vapour "
                                          "at " + number(T_in) + " K."));
            }
            T_vapour_out = T_in + spec.ihx_effectiveness * (T_liquid - T_in);
        } else {
            T_vapour_out = T_in + spec.ihx_superheat;
            if (T_vapour_out >= T_liquid) {
                throw Error(ZEOT_ERR_REFUSED_TEMPERATURE,
                            cycle_message("refused: the internal heat exchanger's suction "
                                          "superheat of " + number(spec.ihx_superheat) +
                                          " K would heat the vapour to " + number(T_vapour_out) +
                                          " K, not below the " + number(T_liquid) +
                                          " K of the liquid that heats it."));
            }
        }
        if (T_vapour_out > T_in) {
            s.ihx_vapour_outlet =
                solver.at_tp(T_vapour_out, Pe, "internal heat exchanger's vapour outlet");
            // What the vapour takes up the liquid gives off; the liquid's
            // temperature is solved once the pressures are settled
            // (ihx_liquid_outlet_state), the valve needs only its enthalpy.
            s.ihx_liquid_outlet.h =
                condenser_outlet.h - (s.ihx_vapour_outlet.h - s.evaporator_outlet.h);
        }
    }
    s.valve_outlet = state_at_enthalpy(solver, refrigerant, Pe, s.ihx_liquid_outlet.h,
                                       s.evaporator_dew, "expansion valve outlet");
    return s;
}

namespace {

// The liquid leaving the internal heat exchanger at the enthalpy low_side
// gave it, refused where it would leave colder than the vapour entering.
void ihx_liquid_outlet_state(StateSolver& solver, LowSide& s,
                             const StateValues& condenser_outlet) {
    if (s.ihx_liquid_outlet.h == condenser_outlet.h) return;
    const double h = s.ihx_liquid_outlet.h;
    s.ihx_liquid_outlet =
        solver.at_ph(condenser_outlet.P, h, "internal heat exchanger's liquid outlet");
    s.ihx_liquid_outlet.h = h;
    const double T_in = s.evaporator_outlet.T;
    if (s.ihx_liquid_outlet.T < T_in) {
        throw Error(ZEOT_ERR_REFUSED_TEMPERATURE,
                    cycle_message("refused: the internal heat exchanger would cool the liquid "
                                  "to " + number(s.ihx_liquid_outlet.T) + " K, below the " +
                                  number(T_in) + " K of the vapour that cools it "
                                  "(effectiveness too high for these streams)."));
    }
}

}  // namespace

LowSide evaporator_side(StateSolver& solver, const Mixture& refrigerant,
                        const VapourCompressionSpec& spec, const StateValues& condenser_outlet) {
    const double Te = spec.evaporator_temperature;
    LowSide s;
    if (spec.evaporator_meaning == EvaporatorTemperature::dew) {
        s = low_side(solver, refrigerant, spec, Te, condenser_outlet);
    } else {
        secant(
            Te,
            [&](double Td) {
                s = low_side(solver, refrigerant, spec, Td, condenser_outlet,
                             EvaporatorOutlet::deferred);
                return 0.5 * (s.valve_outlet.T + s.evaporator_dew.T) - Te;
            },
            "evaporator's mean temperature");
        if (spec.ihx == InternalHeatExchanger::none && spec.superheat > 0.0) {
            s.evaporator_outlet = solver.at_tp(s.evaporator_dew.T + spec.superheat,
                                               s.evaporator_dew.P, "evaporator outlet");
            s.ihx_vapour_outlet = s.evaporator_outlet;
        }
    }
    ihx_liquid_outlet_state(solver, s, condenser_outlet);
    return s;
}

}  // namespace zeot::cycle_detail
