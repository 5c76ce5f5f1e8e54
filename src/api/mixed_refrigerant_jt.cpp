// The mixed-refrigerant Joule-Thomson cycle: the table of the isothermal
// enthalpy difference dh_T(T) = h(T, P_low) - h(T, P_high), run as one batch
// of flash_tp inputs (two per temperature), its minimum, and the recuperator.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "api/api_detail.hpp"
#include "api/jt_table.hpp"
#include "api/recuperator.hpp"

namespace zeot::cycle {

namespace {

const char* kName = "mixed_refrigerant_jt";

// Both bounds are accepted. Finiteness is tested on its own because NaN compares false with either
// bound and would otherwise pass.
void check_temperature(const char* name, double T) {
    if (!std::isfinite(T) || T < kMinTemperature || T > kMaxTemperature) {
        throw Error(ZEOT_ERR_REFUSED_TEMPERATURE,
                    range_refusal_message(kName, "temperature", name, T, kMinTemperature,
                                          kMaxTemperature, "K"));
    }
}

void check_pressure(const char* name, double P) {
    if (!std::isfinite(P) || P < kMinPressure || P > kMaxPressure) {
        throw Error(ZEOT_ERR_REFUSED_PRESSURE, range_refusal_message(kName, "pressure", name, P,
                                                                     kMinPressure, kMaxPressure,
                                                                     "Pa"));
    }
}

std::string format(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// The negated comparison makes equal neighbours and NaN fail alike. A vector of no or one value
// passes.
bool strictly_increasing(const std::vector<double>& v) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (!(v[i] > v[i - 1])) return false;
    }
    return true;
}

void check_options(const JouleThomsonOptions& o) {
    // 0 stands for the table's own number of temperatures, which mixed_refrigerant_jt puts in its
    // place.
    if (o.profile_points < 0 || o.profile_points == 1) {
        throw Error(ZEOT_ERR_REFUSED_STATE_VALUE,
                    std::string("Refused: the recuperator of ") + kName +
                        " needs 0 (as many as temperatures) or at least 2 profile points, not " +
                        std::to_string(o.profile_points) + ".");
    }
    // An absent load passes here; the cycle then takes its own minimum as the load.
    if (o.load && !(std::isfinite(*o.load) && *o.load > 0.0)) {
        throw Error(ZEOT_ERR_REFUSED_STATE_VALUE,
                    std::string("Refused: the refrigeration load of ") + kName + " is " +
                        format(*o.load) + " J/mol, not a finite positive value.");
    }
}

}  // namespace

// Each pressure and temperature passes its range check before the two ends are compared, so the
// comparisons see finite numbers. The first rule broken decides the error.
void check_jt_conditions(const JouleThomsonConditions& c) {
    check_pressure("P_high", c.P_high);
    check_pressure("P_low", c.P_low);
    if (!(c.P_low < c.P_high)) {
        throw Error(ZEOT_ERR_REFUSED_PRESSURE,
                    std::string("Refused: the low pressure P_low of ") + kName + " (" +
                        format(c.P_low) + " Pa) is not below the high pressure P_high (" +
                        format(c.P_high) + " Pa).");
    }
    check_temperature("T_cold", c.T_cold);
    check_temperature("T_warm", c.T_warm);
    if (!(c.T_cold < c.T_warm)) {
        throw Error(ZEOT_ERR_REFUSED_TEMPERATURE,
                    std::string("Refused: the cold end T_cold of ") + kName + " (" +
                        format(c.T_cold) + " K) is not below the warm end T_warm (" +
                        format(c.T_warm) + " K).");
    }
    // jt_table_temperature divides by temperatures - 1, which this keeps at 1 or more.
    if (c.temperatures < 2) {
        throw Error(ZEOT_ERR_REFUSED_STATE_VALUE,
                    std::string("Refused: ") + kName + " needs at least 2 temperatures, not " +
                        std::to_string(c.temperatures) + ".");
    }
}

double jt_table_temperature(const JouleThomsonConditions& c, int i) {
    // The ends are returned as given, so rounding can't push the last point past T_warm. Between
    // them the product is formed in double before the division: 100 K to 300 K in 5 temperatures
    // gives 100 + 200 * 1 / 4 = 150 K for i = 1.
    if (i == 0) return c.T_cold;
    if (i == c.temperatures - 1) return c.T_warm;
    return c.T_cold + (c.T_warm - c.T_cold) * i / (c.temperatures - 1);
}

void append_jt_inputs(const Mixture& mixture, const JouleThomsonConditions& c,
                      std::vector<Input>& inputs) {
    // Temperature i takes two neighbouring inputs, the high pressure first. Both jt_minimum and
    // mixed_refrigerant_jt read results back as 2i and 2i + 1, so this order must change in all
    // three places together. Inputs are appended, so several tables can share one vector.
    for (int i = 0; i < c.temperatures; ++i) {
        const double T = jt_table_temperature(c, i);
        inputs.push_back(Input::flash_tp(mixture, T, c.P_high));
        inputs.push_back(Input::flash_tp(mixture, T, c.P_low));
    }
}

// Reads 2 * temperatures results from first on, which must lie in the order of append_jt_inputs.
// One failed state ends the search and its code, message and place are returned, whereas
// mixed_refrigerant_jt carries on with the points that remain.
JtMinimum jt_minimum(const JouleThomsonConditions& c, const Result* first) {
    JtMinimum m;
    double molar_mass = 0.0;
    double min_dh = std::numeric_limits<double>::infinity();
    for (int i = 0; i < c.temperatures; ++i) {
        const Result& high = first[2 * i];
        const Result& low = first[2 * i + 1];
        for (const Result* r : {&high, &low}) {
            if (!r->ok()) {
                m.code = r->error_code;
                m.T = jt_table_temperature(c, i);
                // Which of the two results r points to tells the pressure of the failed state.
                m.P = r == &high ? c.P_high : c.P_low;
                m.message = r->error_message;
                return m;
            }
        }
        // All states share one mixture, so the first molar mass serves for the whole table; 0
        // means not taken yet.
        if (molar_mass == 0.0) molar_mass = high.state->molar_mass;
        const double dh = low.state->enthalpy - high.state->enthalpy;
        if (dh < min_dh) min_dh = dh;
    }
    m.ok = true;
    m.min_dh = min_dh;
    m.min_dh_mass = min_dh / molar_mass;
    return m;
}

// Refuses bad input before any flash, then evaluates the whole table as one batch. Failed states
// are collected instead of thrown as long as one temperature has both of its states. Trouble with
// the recuperator is likewise reported in its status, so the table and the minimum still reach the
// caller.
JouleThomsonCycle mixed_refrigerant_jt(const Mixture& mixture,
                                       const JouleThomsonConditions& conditions,
                                       const JouleThomsonOptions& options) {
    if (mixture.empty()) throw Error(ZEOT_ERR_REFUSED_N);
    check_jt_conditions(conditions);
    check_options(options);
    const int n = conditions.temperatures;

    std::vector<Input> inputs;
    inputs.reserve(2 * static_cast<std::size_t>(n));
    append_jt_inputs(mixture, conditions, inputs);
    EvaluateOptions batch;
    batch.threads = options.threads;
    const std::vector<Result> results = evaluate(inputs, batch);

    JouleThomsonCycle c;
    c.conditions = conditions;
    c.flash_calls = results.size();
    c.points.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        IsothermalPoint& p = c.points[static_cast<std::size_t>(i)];
        p.T = jt_table_temperature(conditions, i);
        const Result& high = results[2 * static_cast<std::size_t>(i)];
        const Result& low = results[2 * static_cast<std::size_t>(i) + 1];
        // Both states are looked at even if the first failed, so one temperature can add two
        // failures.
        for (const Result* r : {&high, &low}) {
            if (!r->ok()) {
                const double P = r == &high ? conditions.P_high : conditions.P_low;
                c.failures.push_back({p.T, P, r->error_code, r->error_message});
            }
        }
        // dh needs both enthalpies, so a point with one failed state is left without ok and is
        // passed over by the search for the minimum.
        if (!high.ok() || !low.ok()) continue;
        p.ok = true;
        p.h_high = high.state->enthalpy;
        p.h_low = low.state->enthalpy;
        p.dh = p.h_low - p.h_high;
        p.vapour_fraction_high = high.state->vapour_fraction;
        p.vapour_fraction_low = low.state->vapour_fraction;
        if (c.molar_mass == 0.0) c.molar_mass = high.state->molar_mass;
    }
    // A molar mass still at 0 means that no temperature had both states, so at least one failure
    // was recorded and front() exists.
    if (c.molar_mass == 0.0) {
        const StateFailure& f = c.failures.front();
        throw Error(f.code, "every state of " + std::string(kName) +
                                " failed; the first at T = " + format(f.T) + " K, P = " +
                                format(f.P) + " Pa: " + f.message);
    }

    c.min_dh = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        IsothermalPoint& p = c.points[i];
        if (!p.ok) continue;
        p.dh_mass = p.dh / c.molar_mass;
        // The strict comparison keeps the coldest of equal minima: dh values of 500, 300 and 300
        // J/mol give index 1.
        if (p.dh < c.min_dh) {
            c.min_dh = p.dh;
            c.index_of_min = i;
        }
    }
    c.T_at_min = c.points[c.index_of_min].T;
    c.min_dh_mass = c.min_dh / c.molar_mass;
    // With failures the minimum covers just the points that succeeded, and the true one may lie in
    // a gap; this flag tells the caller which case holds.
    c.minimum_over_all_points = c.failures.empty();

    // The recuperator needs the whole table, with enthalpies that rise with T.
    Recuperator& r = c.recuperator;
    if (!c.failures.empty()) {
        r.status = RecuperatorStatus::table_failed;
        r.reason = std::to_string(c.failures.size()) +
                   " state(s) of the table failed: the recuperator's curves have a gap";
        return c;
    }
    RecuperatorStreams s;
    for (const IsothermalPoint& p : c.points) {
        s.T.push_back(p.T);
        s.h_high.push_back(p.h_high);
        s.h_low.push_back(p.h_low);
    }
    // A flat or falling stretch would give one enthalpy more than one temperature, so each side
    // must rise strictly.
    for (const auto& [values, label] : {std::pair{&s.h_high, "P_high"}, {&s.h_low, "P_low"}}) {
        if (!strictly_increasing(*values)) {
            r.status = RecuperatorStatus::enthalpy_not_rising;
            r.reason = std::string("the enthalpy at ") + label +
                       " does not rise with temperature over the table";
            return c;
        }
    }
    const double P_high = conditions.P_high;
    const double P_low = conditions.P_low;
    // The lambdas hold the mixture by reference and the pressures by value, so s must not outlive
    // this call's mixture argument.
    s.enthalpy_high = [&mixture, P_high](double T) { return flash_tp(mixture, T, P_high).enthalpy; };
    s.enthalpy_low = [&mixture, P_low](double T) { return flash_tp(mixture, T, P_low).enthalpy; };
    // Just the default load can be zero or negative here, since check_options has refused such a
    // value from the caller.
    const double q = options.load ? *options.load : c.min_dh;
    if (!(q > 0.0)) {
        r.status = RecuperatorStatus::no_refrigeration;
        r.reason = "min dh_T is " + format(q) + " J/mol: the cycle gives no refrigeration";
        return c;
    }
    const int points = options.profile_points == 0 ? n : options.profile_points;
    // The assignment replaces the whole recuperator record, so load_mass has to be set after it.
    r = recuperator(s, q, points,
                    options.solve_profile ? ProfileTemperatures::solved
                                          : ProfileTemperatures::interpolated,
                    &c.flash_calls);
    r.load_mass = q / c.molar_mass;
    return c;
}

// Packs the plain arguments into the conditions and runs the cycle above with its default options.
JouleThomsonCycle mixed_refrigerant_jt(const Mixture& mixture, double P_high, double P_low,
                                       double T_cold, double T_warm, int temperatures) {
    JouleThomsonConditions c;
    c.P_high = P_high;
    c.P_low = P_low;
    c.T_cold = T_cold;
    c.T_warm = T_warm;
    c.temperatures = temperatures;
    return mixed_refrigerant_jt(mixture, c);
}

}  // namespace zeot::cycle
