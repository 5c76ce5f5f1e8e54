// The parts of the vapour-compression cycle (src/api/cycle_*.cpp), not part
// of the public header.
#pragma once

#include <cstdint>

#include "api/cycle_states.hpp"
#include "zeot/cycle.hpp"
#include "zeot/zeot.h"

namespace zeot::cycle_detail {

// The range of the enthalpy and entropy flashes: a state of the cycle
// outside it has no solution.
inline constexpr double kFlashMinTemperature = 13.15;   // K
inline constexpr double kFlashMaxTemperature = 523.15;  // K

// Refuses a specification that gives no cycle before anything is solved
// (Error 503, 504 or 505 with a sentence naming the value).
void check_spec(const cycle::VapourCompressionSpec& spec);

// The C++ specification of the C one (struct zeot_vc_spec), or
// ZEOT_ERR_REFUSED_STATE_VALUE for a meaning or exchanger mode that is none
// of ZEOT_EVAPORATOR_*, ZEOT_CONDENSER_*, ZEOT_IHX_*.
std::int32_t read_c_spec(const zeot_vc_spec& c, cycle::VapourCompressionSpec& s);

// The saturated ends of the condenser at its pressure.
struct CondenserSaturation {
    StateValues bubble;  // bubble pressure state: its P is the condenser pressure
    StateValues dew;     // dew temperature at that pressure
};
CondenserSaturation condenser_saturation(StateSolver& solver, const Mixture& refrigerant,
                                         const cycle::VapourCompressionSpec& spec);

// The saturation point of the other side (dew or bubble) at the pressure of
// point: the saturation temperature at its pressure; for a pure component
// the saturation pressure at its temperature (the same point, without the
// temperature solver's tolerance).
StateValues other_side(StateSolver& solver, const Mixture& refrigerant, const StateValues& point,
                       Saturation side, const char* what);

// The low-pressure side for one evaporator dew temperature, with the
// condenser outlet that feeds the internal heat exchanger and the valve.
struct LowSide {
    StateValues evaporator_dew;     // dew pressure state: its P is the evaporator pressure
    StateValues evaporator_outlet;
    StateValues ihx_vapour_outlet;  // = evaporator_outlet without exchanger
    StateValues ihx_liquid_outlet;  // = condenser outlet without exchanger (low_side sets
                                    // only its enthalpy, evaporator_side the state)
    StateValues valve_outlet;
};
// Whether low_side solves the evaporator outlet. A search over the dew
// temperature without an internal heat exchanger defers it: the valve does
// not depend on it, so only the last dew temperature needs it (low_side
// then leaves the dew point in its place).
enum class EvaporatorOutlet { solved, deferred };
LowSide low_side(StateSolver& solver, const Mixture& refrigerant,
                 const cycle::VapourCompressionSpec& spec, double dew_temperature,
                 const StateValues& condenser_outlet,
                 EvaporatorOutlet outlet = EvaporatorOutlet::solved);

// The low side of the evaporator temperature of spec (its meaning applied),
// with the state of the liquid leaving the internal heat exchanger.
LowSide evaporator_side(StateSolver& solver, const Mixture& refrigerant,
                        const cycle::VapourCompressionSpec& spec,
                        const StateValues& condenser_outlet);

// A state at the enthalpy h and pressure P: the enthalpy flash, or for a
// pure component inside its two-phase region the lever rule between the
// saturated liquid and vapour of `saturation` (a saturation state, which
// reports both phases, when it is at P), where the flash would leave the temperature
// to its tolerance. The state's h is h itself.
StateValues state_at_enthalpy(StateSolver& solver, const Mixture& refrigerant, double P,
                              double h, const StateValues& saturation, const char* what);

// The profile of one exchanger at pressure P from inlet to outlet; the
// saturation states (dew, bubble) are added where their enthalpy lies
// strictly between the ends.
// Between the ends, interior_points temperatures at equal steps strictly
// inside (T_inlet, T_outlet), each by the flash at (T, P).
cycle::ExchangerProfile exchanger_profile(StateSolver& solver, double P,
                                          const StateValues& inlet, const StateValues& outlet,
                                          const StateValues* saturation, int saturation_count,
                                          int interior_points, double molar_mass,
                                          const char* what);

}  // namespace zeot::cycle_detail
