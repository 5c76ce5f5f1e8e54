// The vapour-compression cycle: the condenser's saturation, the low side
// (evaporator, internal heat exchanger, valve), the compressor, the
// exchangers' profiles, and the figures of the cycle from its state points.
#include <string>

#include "api/cycle_detail.hpp"
#include "interface/fp_guard.hpp"
#include "zeot/zeot.h"

namespace zeot::cycle {

using cycle_detail::StateValues;

// The views refer to string literals, so they stay valid for the whole program. A value outside
// the enumerators falls through to "unknown".
std::string_view state_point_name(StatePoint p) noexcept {
    switch (p) {
        case StatePoint::compressor_suction: return "compressor_suction";
        case StatePoint::compressor_discharge: return "compressor_discharge";
        case StatePoint::condenser_inlet: return "condenser_inlet";
        case StatePoint::condenser_dew: return "condenser_dew";
        case StatePoint::condenser_bubble: return "condenser_bubble";
        case StatePoint::condenser_outlet: return "condenser_outlet";
        case StatePoint::ihx_liquid_outlet: return "ihx_liquid_outlet";
        case StatePoint::valve_outlet: return "valve_outlet";
        case StatePoint::evaporator_dew: return "evaporator_dew";
        case StatePoint::evaporator_outlet: return "evaporator_outlet";
        case StatePoint::ihx_vapour_outlet: return "ihx_vapour_outlet";
    }
    return "unknown";
}

bool VapourCompressionResult::has(StatePoint kind) const noexcept {
    for (const CyclePoint& p : points) {
        if (p.kind == kind) return true;
    }
    return false;
}

// Returns a reference into points, so it is valid while the result lives and the vector is not
// changed. Where has() is false it throws; ask has() first for the internal heat exchanger's two
// points.
const CyclePoint& VapourCompressionResult::point(StatePoint kind) const {
    for (const CyclePoint& p : points) {
        if (p.kind == kind) return p;
    }
    throw Error(ZEOT_ERR_REFUSED_STATE_VALUE,
                cycle_detail::cycle_message("the cycle has no state point " +
                                            std::string(state_point_name(kind)) +
                                            " (it has no internal heat exchanger)."));
}

namespace {

// Mass values are the molar ones over kg/mol: 40000 J/mol at 0.1 kg/mol gives 400000 J/kg.
CyclePoint cycle_point(StatePoint kind, const StateValues& v, double molar_mass) {
    CyclePoint p;
    p.kind = kind;
    p.T = v.T;
    p.P = v.P;
    p.h = v.h;
    p.s = v.s;
    p.h_mass = v.h / molar_mass;
    p.s_mass = v.s / molar_mass;
    p.vapour_fraction = v.vapour_fraction;
    p.density = v.density;
    return p;
}

// A state carried at the cycle's enthalpy h: the state the enthalpy flash
// gives at P, or the state itself where no pressure changes.
StateValues after_line(cycle_detail::StateSolver& solver, const Mixture& refrigerant,
                       const StateValues& v, double P, const StateValues& saturation,
                       const char* what) {
    // The comparison is exact on purpose: an unchanged pressure hands the state on as it is,
    // without a flash and its tolerance. Otherwise the line is a throttling, with the enthalpy
    // kept and the temperature, entropy and density solved anew.
    if (P == v.P) return v;
    return cycle_detail::state_at_enthalpy(solver, refrigerant, P, v.h, saturation, what);
}

[[noreturn]] void no_cycle(const std::string& text) {
    throw Error(ZEOT_ERR_REFUSED_TEMPERATURE, cycle_detail::cycle_message("refused: " + text));
}

}  // namespace

// The order of the steps is fixed by what they need. The high side comes first because the valve's
// enthalpy derives from the condenser outlet; the low side gives the suction state, whose entropy
// and enthalpy give the discharge; the figures and profiles then read finished states. A refusal
// or a failed solution leaves as an Error, with no partial result.
VapourCompressionResult vapour_compression(const Mixture& refrigerant,
                                           const VapourCompressionSpec& spec) {
    if (refrigerant.empty()) throw Error(ZEOT_ERR_REFUSED_N);
    cycle_detail::check_spec(spec);
    FpEnvironmentGuard fp_guard;
    cycle_detail::StateSolver solver(refrigerant);

    // High side: the condenser's saturation and outlet.
    const cycle_detail::CondenserSaturation cond = cycle_detail::condenser_saturation(solver, refrigerant, spec);
    // The bubble point's pressure stands for the whole condenser. For a pure refrigerant the dew
    // point is a separate solution, so its pressure need not agree to the last digit.
    const double Pc = cond.bubble.P;
    // Subcooling counts from the bubble temperature, even if the specification gave a mean: a
    // bubble point at 313.15 K with 5 K of subcooling leaves at 308.15 K.
    const double T_sub = cond.bubble.T - spec.subcooling;
    if (T_sub < cycle_detail::kFlashMinTemperature) {
        no_cycle("the subcooling of " + cycle_detail::number(spec.subcooling) +
                 " K takes the condenser outlet to " + cycle_detail::number(T_sub) +
                 " K, below the range of the enthalpy and entropy flashes (13.15 K to 523.15 K).");
    }
    // Without subcooling the bubble point itself is taken, because temperature and pressure on the
    // saturation line do not settle the phase of a pure component.
    const StateValues cond_out =
        spec.subcooling > 0.0 ? solver.at_tp(T_sub, Pc, "condenser outlet") : cond.bubble;

    // Low side: evaporator, internal heat exchanger, valve.
    const cycle_detail::LowSide low =
        cycle_detail::evaporator_side(solver, refrigerant, spec, cond_out);
    const double Pe = low.evaporator_dew.P;
    // check_spec compared temperatures; the pressures are known only now. With equal pressures and
    // no line drops the isentropic discharge would be the suction state, the work zero and both
    // COPs a division by zero.
    if (Pe >= Pc) {
        no_cycle("the evaporator pressure " + cycle_detail::number(Pe) +
                 " Pa is not below the condenser pressure " + cycle_detail::number(Pc) +
                 " Pa: there is no cycle.");
    }
    // Keeps the suction pressure above zero for the flash below.
    if (spec.suction_pressure_drop >= Pe) {
        throw Error(ZEOT_ERR_REFUSED_PRESSURE,
                    cycle_detail::cycle_message(
                        "refused: the suction pressure drop of " +
                        cycle_detail::number(spec.suction_pressure_drop) +
                        " Pa is not below the evaporator pressure " + cycle_detail::number(Pe) +
                        " Pa."));
    }
    // Not a state point of the result: it serves the saturation glide and splits the evaporator's
    // profile where it lies inside.
    const StateValues evap_bubble =
        cycle_detail::other_side(solver, refrigerant, low.evaporator_dew,
                                 cycle_detail::Saturation::bubble, "evaporator bubble point");

    // Compressor.
    const StateValues suction =
        after_line(solver, refrigerant, low.ihx_vapour_outlet, Pe - spec.suction_pressure_drop,
                   low.evaporator_dew, "compressor suction");
    // The compressor has to deliver the condenser pressure plus what the discharge line loses, so
    // the drop adds to its work.
    const double Pd = Pc + spec.discharge_pressure_drop;
    const StateValues isentropic = solver.at_ps(Pd, suction.s, "isentropic compressor discharge");
    const double eta = spec.isentropic_efficiency;
    StateValues discharge = isentropic;
    if (eta < 1.0) {
        // The real enthalpy rise is the isentropic one over eta. From 40000 J/mol at suction to
        // 43000 isentropic with eta 0.75, the rise is 4000 and the discharge lies at 44000.
        const double h2 = suction.h + (isentropic.h - suction.h) / eta;
        // The condenser dew point serves a pure refrigerant whose discharge is still wet, and only
        // if its pressure equals Pd exactly; otherwise the enthalpy flash answers.
        discharge = cycle_detail::state_at_enthalpy(solver, refrigerant, Pd, h2, cond.dew,
                                                    "compressor discharge");
    }
    const StateValues cond_in =
        after_line(solver, refrigerant, discharge, Pc, cond.dew, "condenser inlet");

    VapourCompressionResult r;
    // One composition runs through the whole cycle, so one molar mass converts all the points.
    const double M = cond.bubble.molar_mass;
    r.molar_mass = M;
    const bool ihx = spec.ihx != InternalHeatExchanger::none;
    // The points follow the flow from the compressor suction round to the vapour that returns to
    // it: 9 without an internal heat exchanger, 11 with one.
    r.points.push_back(cycle_point(StatePoint::compressor_suction, suction, M));
    r.points.push_back(cycle_point(StatePoint::compressor_discharge, discharge, M));
    r.points.push_back(cycle_point(StatePoint::condenser_inlet, cond_in, M));
    r.points.push_back(cycle_point(StatePoint::condenser_dew, cond.dew, M));
    r.points.push_back(cycle_point(StatePoint::condenser_bubble, cond.bubble, M));
    r.points.push_back(cycle_point(StatePoint::condenser_outlet, cond_out, M));
    // Decided by the specification, not by the heat exchanged: at effectiveness 0 both points are
    // still listed, equal to the streams that enter.
    if (ihx) {
        r.points.push_back(cycle_point(StatePoint::ihx_liquid_outlet, low.ihx_liquid_outlet, M));
    }
    r.points.push_back(cycle_point(StatePoint::valve_outlet, low.valve_outlet, M));
    r.points.push_back(cycle_point(StatePoint::evaporator_dew, low.evaporator_dew, M));
    r.points.push_back(cycle_point(StatePoint::evaporator_outlet, low.evaporator_outlet, M));
    if (ihx) {
        r.points.push_back(cycle_point(StatePoint::ihx_vapour_outlet, low.ihx_vapour_outlet, M));
    }

    r.evaporator_pressure = Pe;
    r.condenser_pressure = Pc;
    // Taken across the compressor, line drops included: with 1000000 and 200000 Pa in the
    // exchangers and 20000 Pa lost in each line it is 1020000 / 180000, about 5.67, not 5.
    r.pressure_ratio = Pd / suction.P;
    // Measured from the valve outlet. A blend that enters partly evaporated shows less than the
    // full bubble-to-dew glide, which the next figure gives.
    r.evaporator_glide = low.evaporator_dew.T - low.valve_outlet.T;
    r.evaporator_saturation_glide = low.evaporator_dew.T - evap_bubble.T;
    r.condenser_glide = cond.dew.T - cond.bubble.T;
    // The lines and the valve keep the enthalpy and the internal exchanger moves heat within the
    // cycle, so q_condenser equals q_evaporator plus work, up to rounding. With 16000 and 4000
    // J/mol it is 20000, and the COPs are 4 for cooling and 5 for heating.
    r.q_evaporator = low.evaporator_outlet.h - low.valve_outlet.h;
    r.work = discharge.h - suction.h;
    r.q_condenser = cond_in.h - cond_out.h;
    // Zero without an internal heat exchanger, where low_side sets the vapour outlet to the
    // evaporator outlet.
    r.q_ihx = low.ihx_vapour_outlet.h - low.evaporator_outlet.h;
    r.q_evaporator_mass = r.q_evaporator / M;
    r.work_mass = r.work / M;
    r.q_condenser_mass = r.q_condenser / M;
    r.q_ihx_mass = r.q_ihx / M;
    r.cop_cooling = r.q_evaporator / r.work;
    r.cop_heating = r.q_condenser / r.work;
    // Cooling per volume drawn in, hence the density at suction, after the line drop: 16000 J/mol
    // at 10 kg/m3 and 0.1 kg/mol is 1600000 J/m3.
    r.volumetric_capacity = r.q_evaporator * suction.density / M;
    r.discharge_temperature = discharge.T;
    r.isentropic_discharge_temperature = isentropic.T;

    const int interior = spec.profile_points;
    // (The valve outlet of a cycle with little lift may still be liquid:
    // then the evaporator's bubble point lies inside it too.)
    const StateValues evap_saturation[] = {evap_bubble, low.evaporator_dew};
    // Saturation points at or beyond an end are dropped by exchanger_profile, so an evaporator
    // without superheat does not list its dew point twice.
    r.evaporator = cycle_detail::exchanger_profile(solver, Pe, low.valve_outlet,
                                                   low.evaporator_outlet, evap_saturation, 2,
                                                   interior, M, "evaporator profile point");
    const StateValues cond_saturation[] = {cond.dew, cond.bubble};
    // The enthalpy falls here, and the profile still runs from inlet to outlet. A discharge that
    // is already wet leaves the dew point outside.
    r.condenser = cycle_detail::exchanger_profile(solver, Pc, cond_in, cond_out, cond_saturation,
                                                  2, interior, M, "condenser profile point");
    return r;
}

}  // namespace zeot::cycle
