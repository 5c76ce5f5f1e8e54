// The refusal of a vapour-compression specification that gives no cycle,
// before anything is solved.
#include <cmath>
#include <string>

#include "api/api_detail.hpp"
#include "api/cycle_detail.hpp"
#include "zeot/zeot.h"

namespace zeot::cycle_detail {

namespace {

// Prefixes the text with "vapour_compression: refused: " and throws. As it does not return, the
// checks below run on without an else.
[[noreturn]] void refuse(int code, const std::string& text) {
    throw Error(code, cycle_message("refused: " + text));
}

void check_temperature(const char* name, double T) {
    // The finiteness test comes first because NaN compares false with both bounds and would pass
    // the range test alone.
    if (!std::isfinite(T) || T < kMinTemperature || T > kMaxTemperature) {
        refuse(ZEOT_ERR_REFUSED_TEMPERATURE,
               std::string("the ") + name + " is " + number(T) +
                   " K, outside the range 1 K to 5000 K.");
    }
}

// Zero is accepted and means no superheat or no subcooling. The message spells out the upper limit
// in figures, so a change of the constant has to be made there too.
void check_difference(const char* name, double dT) {
    if (!std::isfinite(dT) || dT < 0.0 || dT > kFlashMaxTemperature) {
        refuse(ZEOT_ERR_REFUSED_TEMPERATURE,
               std::string("the ") + name + " is " + number(dT) +
                   " K; it must be finite and within 0 K to 523.15 K.");
    }
}

// No upper bound is set here: whether the suction drop leaves a positive pressure depends on the
// evaporator pressure, which vapour_compression compares once it is solved.
void check_pressure_drop(const char* name, double dP) {
    if (!std::isfinite(dP) || dP < 0.0) {
        refuse(ZEOT_ERR_REFUSED_PRESSURE,
               std::string("the ") + name + " is " + number(dP) +
                   " Pa; it must be finite and not negative.");
    }
}

}  // namespace

void check_spec(const cycle::VapourCompressionSpec& spec) {
    check_temperature("evaporator temperature", spec.evaporator_temperature);
    check_temperature("condenser temperature", spec.condenser_temperature);
    // Both values are finite by now, so this comparison holds no NaN. Equal temperatures are
    // refused as well.
    if (spec.evaporator_temperature >= spec.condenser_temperature) {
        refuse(ZEOT_ERR_REFUSED_TEMPERATURE,
               "the evaporator temperature " + number(spec.evaporator_temperature) +
                   " K is not below the condenser temperature " +
                   number(spec.condenser_temperature) + " K: there is no cycle.");
    }
    check_difference("superheat", spec.superheat);
    check_difference("subcooling", spec.subcooling);
    const double eta = spec.isentropic_efficiency;
    // Zero is excluded because the compressor's enthalpy rise is divided by eta; 1 is allowed and
    // makes the discharge the isentropic state.
    if (!std::isfinite(eta) || eta <= 0.0 || eta > 1.0) {
        refuse(ZEOT_ERR_REFUSED_STATE_VALUE,
               "the isentropic efficiency is " + number(eta) + "; it must be within (0, 1].");
    }
    // The field that belongs to the chosen kind of exchanger is the one tested. A value left in
    // the other field is ignored here, as it is in low_side.
    switch (spec.ihx) {
        case cycle::InternalHeatExchanger::none: break;
        case cycle::InternalHeatExchanger::effectiveness:
            // An effectiveness of 0 is valid: the vapour then leaves at the temperature it entered
            // and no heat is exchanged.
            if (!std::isfinite(spec.ihx_effectiveness) || spec.ihx_effectiveness < 0.0 ||
                spec.ihx_effectiveness > 1.0) {
                refuse(ZEOT_ERR_REFUSED_STATE_VALUE,
                       "the effectiveness of the internal heat exchanger is " +
                           number(spec.ihx_effectiveness) + "; it must be within [0, 1].");
            }
            break;
        case cycle::InternalHeatExchanger::suction_superheat:
            check_difference("suction superheat of the internal heat exchanger",
                             spec.ihx_superheat);
            break;
    }
    check_pressure_drop("suction pressure drop", spec.suction_pressure_drop);
    check_pressure_drop("discharge pressure drop", spec.discharge_pressure_drop);
    // Zero leaves a profile of the ends and the saturation points between them. The upper limit
    // bounds the work, since an interior point costs one flash: 10000 points can mean 20000
    // flashes over the two exchangers.
    if (spec.profile_points < 0 || spec.profile_points > 10000) {
        refuse(ZEOT_ERR_REFUSED_STATE_VALUE,
               "profile_points is " + std::to_string(spec.profile_points) +
                   "; it must be within 0 to 10000.");
    }
}

}  // namespace zeot::cycle_detail
