// zeot: refrigeration cycles of fluid mixtures (C++17).
//
// The vapour-compression cycle of a refrigerant, pure or a zeotropic blend
// whose temperature glides while it evaporates and condenses at constant
// pressure. Built on the calculations of zeot.hpp (the bubble and dew
// pressures, the saturation temperature, the flashes at given T and P,
// P and H, P and S), each run with the model state the cycle calculation
// owns: a call is reentrant, calls from several threads run in parallel.
//
// Units, as everywhere in the C++ interface: K, Pa, J/mol, J/(mol K),
// kg/m3, with the per-kilogram values (J/kg, J/(kg K)) next to the molar
// ones. Enthalpies and entropies are on the model's scales (those of
// State::enthalpy, State::entropy), so only their differences matter.
//
// What the calculation assumes (docs/cycles.md):
//   - the refrigerant circulates with the composition of the mixture
//     everywhere (no hold-up shifts it);
//   - evaporator and condenser are isobaric; a pressure drop is only where
//     given, in the suction line (between evaporator or internal heat
//     exchanger and compressor) and the discharge line (between compressor
//     and condenser), each at constant enthalpy;
//   - the compressor is adiabatic: h_discharge = h_suction
//     + (h_isentropic - h_suction) / isentropic_efficiency, h_isentropic at
//     the discharge pressure and the suction entropy;
//   - the expansion valve is isenthalpic;
//   - the evaporator leaves the refrigerant `superheat` above its dew
//     temperature, the condenser `subcooling` below its bubble temperature
//     (0: saturated vapour, saturated liquid).
//
// Example:
//   zeot::Mixture r({{"propane", 0.5}, {"isobutane", 0.5}});
//   zeot::cycle::VapourCompressionSpec spec;
//   spec.evaporator_temperature = 263.15;                        // K, dew
//   spec.condenser_temperature = 313.15;                         // K, bubble
//   spec.superheat = 5.0;
//   spec.subcooling = 2.0;
//   spec.isentropic_efficiency = 0.7;
//   zeot::cycle::VapourCompressionResult c = zeot::cycle::vapour_compression(r, spec);
//   double cop = c.cop_cooling;
//   double t2 = c.discharge_temperature;                         // K
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "zeot/zeot.hpp"

namespace zeot::cycle {

// What the evaporator temperature of a specification means.
enum class EvaporatorTemperature {
    // The dew temperature at the evaporator pressure: where the last drop
    // evaporates (the saturated vapour before any superheat).
    dew,
    // The mean of the evaporator's inlet temperature (the two-phase mixture
    // leaving the expansion valve) and its dew temperature. The inlet, not
    // the bubble point, is where a blend enters the evaporator: part of its
    // glide is already spent in the valve, so the mean of the inlet and dew
    // temperatures is the mean temperature of the evaporating refrigerant.
    mean,
};

// What the condenser temperature of a specification means.
enum class CondenserTemperature {
    // The bubble temperature at the condenser pressure: where the last
    // vapour condenses (the saturated liquid before any subcooling).
    bubble,
    // The mean of the dew and bubble temperatures at the condenser pressure
    // (the condensing refrigerant enters the two-phase region at its dew
    // point and leaves at its bubble point).
    mean,
};

// The internal (suction-line) heat exchanger: the liquid leaving the
// condenser heats the vapour leaving the evaporator.
enum class InternalHeatExchanger {
    none,
    // Given by its effectiveness on the vapour side:
    // (T_vapour_out - T_vapour_in) / (T_liquid_in - T_vapour_in).
    effectiveness,
    // Given by the superheat it adds to the suction gas,
    // T_vapour_out - T_vapour_in (K).
    suction_superheat,
};

struct VapourCompressionSpec {
    double evaporator_temperature = 0.0;  // K
    EvaporatorTemperature evaporator_meaning = EvaporatorTemperature::dew;
    double condenser_temperature = 0.0;   // K
    CondenserTemperature condenser_meaning = CondenserTemperature::bubble;
    double superheat = 0.0;               // K, evaporator outlet above the dew temperature
    double subcooling = 0.0;              // K, condenser outlet below the bubble temperature
    double isentropic_efficiency = 0.7;   // (h_isentropic - h_suction) / (h_discharge - h_suction)
    InternalHeatExchanger ihx = InternalHeatExchanger::none;
    double ihx_effectiveness = 0.0;       // 0..1, with InternalHeatExchanger::effectiveness
    double ihx_superheat = 0.0;           // K, with InternalHeatExchanger::suction_superheat
    double suction_pressure_drop = 0.0;   // Pa, evaporator side to compressor suction
    double discharge_pressure_drop = 0.0; // Pa, compressor discharge to condenser
    // Temperatures at equal steps strictly between the inlet and outlet of
    // each exchanger at which its profile is evaluated (>= 0), besides its
    // ends and its saturation points.
    int profile_points = 12;
};

// The state points of the cycle, in the order of the flow.
enum class StatePoint {
    compressor_suction,
    compressor_discharge,
    condenser_inlet,       // the discharge after the discharge line (same h)
    condenser_dew,         // saturated vapour at the condenser pressure
    condenser_bubble,      // saturated liquid at the condenser pressure
    condenser_outlet,      // `subcooling` below the bubble temperature
    ihx_liquid_outlet,     // with an internal heat exchanger: the valve inlet
    valve_outlet,          // the evaporator inlet
    evaporator_dew,        // saturated vapour at the evaporator pressure
    evaporator_outlet,     // `superheat` above the dew temperature
    ihx_vapour_outlet,     // with an internal heat exchanger
};

// "compressor_suction", ... as written above.
std::string_view state_point_name(StatePoint p) noexcept;

struct CyclePoint {
    StatePoint kind = StatePoint::compressor_suction;
    double T = 0.0;                // K
    double P = 0.0;                // Pa
    double h = 0.0;                // J/mol
    double s = 0.0;                // J/(mol K)
    double h_mass = 0.0;           // J/kg
    double s_mass = 0.0;           // J/(kg K)
    double vapour_fraction = 0.0;  // mol vapour / mol refrigerant
    double density = 0.0;          // kg/m3 (the volume-fraction average of a two-phase state)
};

// The temperature of the refrigerant along one heat exchanger, from its
// inlet to its outlet in the order of its enthalpy: the inlet, the outlet,
// the dew and bubble points of its pressure where they fall between them,
// and the flash at the exchanger's pressure at profile_points temperatures
// at equal steps between the inlet and outlet temperatures (through the
// two-phase region, where a blend glides). A pure component's two-phase part
// is the straight line at its saturation temperature between its dew and
// bubble points.
struct ExchangerProfile {
    double P = 0.0;                        // Pa
    std::vector<double> h;                 // J/mol, from inlet to outlet
    std::vector<double> h_mass;            // J/kg
    std::vector<double> T;                 // K
    std::vector<double> vapour_fraction;   // mol/mol
};

struct VapourCompressionResult {
    // The state points present: always all but the two ihx_ points, which
    // are present with an internal heat exchanger. In StatePoint order.
    std::vector<CyclePoint> points;
    // The point of a kind; throws Error(ZEOT_ERR_REFUSED_STATE_VALUE) for an
    // ihx_ point of a cycle without internal heat exchanger.
    const CyclePoint& point(StatePoint kind) const;
    bool has(StatePoint kind) const noexcept;

    double evaporator_pressure = 0.0;  // Pa
    double condenser_pressure = 0.0;   // Pa
    double pressure_ratio = 0.0;       // discharge / suction pressure
    // Glides, K: the evaporator's from its inlet to its dew point,
    // T(evaporator_dew) - T(valve_outlet); the dew minus the bubble
    // temperature at the evaporator pressure (the glide of a complete
    // evaporation); the condenser's, T(condenser_dew) - T(condenser_bubble).
    double evaporator_glide = 0.0;
    double evaporator_saturation_glide = 0.0;
    double condenser_glide = 0.0;
    // Heat and work per mole of refrigerant, J/mol: the evaporator's heat
    // h(evaporator_outlet) - h(valve_outlet); the compressor's work
    // h(compressor_discharge) - h(compressor_suction); the condenser's heat
    // h(condenser_inlet) - h(condenser_outlet); the heat the internal heat
    // exchanger passes, h(ihx_vapour_outlet) - h(evaporator_outlet) (0
    // without one). q_evaporator + work = q_condenser.
    double q_evaporator = 0.0;
    double work = 0.0;
    double q_condenser = 0.0;
    double q_ihx = 0.0;
    // The same per kilogram, J/kg (divided by molar_mass): q_evaporator_mass
    // is the mass-specific refrigerating capacity.
    double q_evaporator_mass = 0.0;
    double work_mass = 0.0;
    double q_condenser_mass = 0.0;
    double q_ihx_mass = 0.0;
    double molar_mass = 0.0;             // kg/mol of the refrigerant
    double cop_cooling = 0.0;            // q_evaporator / work
    double cop_heating = 0.0;            // q_condenser / work
    // Refrigerating capacity per cubic metre of gas drawn in by the
    // compressor, J/m3: q_evaporator times the suction molar density.
    double volumetric_capacity = 0.0;
    double discharge_temperature = 0.0;  // K, T(compressor_discharge)
    double isentropic_discharge_temperature = 0.0;  // K, at the suction entropy
    ExchangerProfile evaporator;         // valve outlet to evaporator outlet
    ExchangerProfile condenser;          // condenser inlet to condenser outlet
};

// The cycle of `refrigerant` (with its interaction parameters) for `spec`.
//
// Throws zeot::Error:
//   - 503 (ZEOT_ERR_REFUSED_TEMPERATURE) for a specification with no cycle:
//     a temperature not finite or outside 1 K..5000 K, an evaporator not
//     below the condenser (in temperature, or in the pressures the
//     temperatures give), a negative superheat or subcooling, or one that
//     takes a state outside the range of the enthalpy and entropy flashes
//     (13.15 K..523.15 K), an internal heat exchanger whose suction
//     superheat reaches the liquid's temperature, or one given by its
//     effectiveness whose liquid is not warmer than its vapour, or that would
//     cool the liquid below the vapour's temperature;
//   - 504 for a pressure drop negative, not finite or not below the
//     pressure it lowers; 505 for an isentropic efficiency outside (0, 1],
//     an effectiveness outside [0, 1], a negative profile_points;
//   - the code of the saturation calculation where the condenser or
//     evaporator temperature has no saturation point (71 above the critical
//     region: no cycle condenses there), with a message naming it;
//   - the code of the failed calculation where a state of the cycle cannot
//     be solved, with a message naming the state, its given values and the
//     library's sentence. Never a cycle with a missing state.
// The message always names the offending value or state.
VapourCompressionResult vapour_compression(const Mixture& refrigerant,
                                           const VapourCompressionSpec& spec);

}  // namespace zeot::cycle

// The mixed-refrigerant Joule-Thomson cycle and the composition optimiser,
// whose COP objective takes a VapourCompressionSpec.
#include "zeot/mixed_refrigerant.hpp"
