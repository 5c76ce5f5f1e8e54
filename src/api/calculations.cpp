// The calculations of the C++ interface: each runs the export frame's core on
// a model state of its own and reads the result vector into a State.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "api/api_detail.hpp"
#include "interface/export_frame.hpp"
#include "interface/fp_guard.hpp"
#include "interface/own_state_call.hpp"

namespace zeot {

Error::Error(int code, const std::string& message) : std::runtime_error(message), code_(code) {}

Error::Error(int code) : Error(code, zeot_error_message(code)) {}

std::string error_message(int code) { return zeot_error_message(code); }

std::string_view calculation_name(Calculation c) noexcept {
    switch (c) {
        case Calculation::flash_tp: return "flash_tp";
        case Calculation::flash_ph: return "flash_ph";
        case Calculation::flash_ps: return "flash_ps";
        case Calculation::bubble_temperature: return "bubble_temperature";
        case Calculation::bubble_temperature_near: return "bubble_temperature_near";
        case Calculation::dew_temperature: return "dew_temperature";
        case Calculation::saturation_temperature: return "saturation_temperature";
        case Calculation::saturation_pressure: return "saturation_pressure";
    }
    return "unknown";
}

namespace {

std::string format_value(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

}  // namespace

std::string range_refusal_message(std::string_view calculation, const char* quantity,
                                  const char* name, double v, double lo, double hi,
                                  const char* unit) {
    std::string m = "Refused: the ";
    m += quantity;
    m += " argument ";
    m += name;
    m += " of ";
    m += calculation;
    m += " is ";
    m += format_value(v);
    m += ' ';
    m += unit;
    m += ", outside the range ";
    m += format_value(lo);
    m += ' ';
    m += unit;
    m += " to ";
    m += format_value(hi);
    m += ' ';
    m += unit;
    m += '.';
    return m;
}

// The ZEOT_CALC_* value of a calculation: the C functions and this interface
// run one mapping of calculations to exports (interface/own_state_call.cpp).
std::int32_t calculation_code(Calculation c) {
    switch (c) {
        case Calculation::flash_tp: return ZEOT_CALC_FLASH_TP;
        case Calculation::flash_ph: return ZEOT_CALC_FLASH_PH;
        case Calculation::flash_ps: return ZEOT_CALC_FLASH_PS;
        case Calculation::bubble_temperature: return ZEOT_CALC_BUBBLE_TEMPERATURE;
        case Calculation::bubble_temperature_near: return ZEOT_CALC_BUBBLE_TEMPERATURE_NEAR;
        case Calculation::dew_temperature: return ZEOT_CALC_DEW_TEMPERATURE;
        case Calculation::saturation_temperature: return ZEOT_CALC_SATURATION_TEMPERATURE;
        case Calculation::saturation_pressure: return ZEOT_CALC_SATURATION_PRESSURE;
    }
    return ZEOT_CALC_FLASH_TP;
}

namespace {

// res index of 1-based slot k.
constexpr int slot(int k) { return k - 1; }

// The arguments of one call as the caller gave them.
struct CallArguments {
    double P = 0.0, T = 0.0, H = 0.0, S = 0.0, L = 0.0, T0 = 0.0, dT = 0.0;
};

// Frees the model state of a call on every way out.
struct OwnStateDeleter {
    void operator()(OwnState* s) const { delete_own_state(s); }
};

// A molar value per kilogram: value / molar mass (kg/mol), 0.0 where there is
// no molar mass (a phase not reported).
double per_mass(double molar_value, double molar_mass) {
    return molar_mass > 0.0 ? molar_value / molar_mass : 0.0;
}

void set_mass_values(PhaseState& p) {
    p.h_mass = per_mass(p.enthalpy, p.molar_mass);
    p.s_mass = per_mass(p.entropy, p.molar_mass);
    p.cp_mass = per_mass(p.cp, p.molar_mass);
    if (p.cv) p.cv_mass = per_mass(*p.cv, p.molar_mass);
}

void set_mass_values(State& s) {
    set_mass_values(s.liquid);
    set_mass_values(s.vapour);
    s.h_mass = per_mass(s.enthalpy, s.molar_mass);
    s.s_mass = per_mass(s.entropy, s.molar_mass);
}

// One phase from its slots; the slots of a phase not reported are 0.0.
PhaseState read_phase(const double* res, bool present, bool vapour, int N) {
    const int o = vapour ? 1 : 0;  // vapour slots follow the liquid ones
    PhaseState p;
    p.present = present;
    const int first = vapour ? ZEOT_SLOT_Y_FIRST : ZEOT_SLOT_X_FIRST;
    p.composition.assign(res + slot(first), res + slot(first) + N);
    p.enthalpy = res[slot(ZEOT_SLOT_H_LIQUID + o)];
    p.entropy = res[slot(ZEOT_SLOT_S_LIQUID + o)];
    p.density = res[slot(ZEOT_SLOT_RHO_LIQUID + o)];
    p.molar_volume = res[slot(ZEOT_SLOT_V_LIQUID + o)] / 1000.0;
    p.molar_density = res[slot(ZEOT_SLOT_MOLAR_DENSITY_LIQUID + o)] * 1000.0;
    p.cp = res[slot(ZEOT_SLOT_CP_LIQUID + o)];
    if (vapour && present) p.cv = res[slot(ZEOT_SLOT_CV_VAPOUR)];
    p.Z = res[slot(ZEOT_SLOT_Z_LIQUID + o)];
    p.viscosity = res[slot(ZEOT_SLOT_VISCOSITY_LIQUID + o)];
    p.thermal_conductivity = res[slot(ZEOT_SLOT_CONDUCTIVITY_LIQUID + o)];
    p.molar_mass = res[slot(ZEOT_SLOT_M_LIQUID + o)];
    return p;
}

// The check of one argument against its range [lo, hi]: 0, or code with the
// sentence naming the argument, its value and its unit in message.
int check_range(Calculation c, const char* quantity, const char* name, double v, double lo,
                double hi, const char* unit, int code, std::string* message) {
    if (std::isfinite(v) && v >= lo && v <= hi) return 0;
    if (message != nullptr) {
        *message = range_refusal_message(calculation_name(c), quantity, name, v, lo, hi, unit);
    }
    return code;
}

// The ranges of the arguments the calculation reads, in the exports' order
// of checks (T, T0, then P): 0, or the refusal code (503 for a temperature,
// 504 for a pressure) with its sentence in *message.
int check_arguments(Calculation c, const CallArguments& a, std::string* message) {
    const bool reads_T = c == Calculation::flash_tp || c == Calculation::saturation_pressure;
    const bool reads_T0 = c == Calculation::bubble_temperature_near;
    const bool reads_P = c != Calculation::saturation_pressure;
    int code = 0;
    if (reads_T) {
        code = check_range(c, "temperature", "T", a.T, kMinTemperature, kMaxTemperature, "K",
                           ZEOT_ERR_REFUSED_TEMPERATURE, message);
        if (code != 0) return code;
    }
    if (reads_T0) {
        code = check_range(c, "temperature", "T0", a.T0, kMinTemperature, kMaxTemperature, "K",
                           ZEOT_ERR_REFUSED_TEMPERATURE, message);
        if (code != 0) return code;
    }
    if (reads_P) {
        code = check_range(c, "pressure", "P", a.P, kMinPressure, kMaxPressure, "Pa",
                           ZEOT_ERR_REFUSED_PRESSURE, message);
    }
    return code;
}

// Runs one calculation into s with the values the caller gave (only those
// the calculation reads are used). Returns 0, or the library's code when the
// call failed (s is then incomplete; *message, when given, holds a sentence
// of this layer's, if it has one). Throws nothing of its own: the batch runs
// many failing calls, and throwing serialises threads in the unwinder.
int run_into(Calculation c, const Mixture& mixture, const CallArguments& given, State& s,
             std::string* message) {
    if (message != nullptr) message->clear();
    // An empty mixture is refused by the frame (500) before any argument.
    if (!mixture.empty()) {
        const int refused = check_arguments(c, given, message);
        if (refused != 0) return refused;
    }
    const std::size_t n = mixture.size();
    // A default-constructed Mixture is empty and is refused by the frame (N =
    // 0); a constructed one holds 1..20 components.
    const std::int32_t N = static_cast<std::int32_t>(n);
    std::int32_t ids[kMaxComponents] = {};
    double z[kMaxComponents] = {};
    for (std::size_t i = 0; i < n && i < static_cast<std::size_t>(kMaxComponents); ++i) {
        ids[i] = static_cast<std::int32_t>(mixture.ids()[i]);
        z[i] = mixture.fractions()[i];
    }
    zeot_point point{};
    point.T = given.T;
    point.P = given.P;
    point.H = given.H;
    point.S = given.S;
    point.liquid_fraction = given.L;
    point.T0 = given.T0;
    point.dT = given.dT;

    const ExportRow& row = *calculation_row(calculation_code(c));
    double res[ZEOT_RESULT_SIZE];
    std::int32_t quality = 0;
    {
        FpEnvironmentGuard fp_guard;
        const std::unique_ptr<OwnState, OwnStateDeleter> st(new_own_state());
        if (!st) throw std::bad_alloc();
        // The mixture's interaction parameters, where it sets any.
        PairOverrides overrides;
        const PairOverrides* own_pairs = nullptr;
        if (mixture.has_overrides()) {
            model_overrides(mixture, overrides);
            own_pairs = &overrides;
        }
        const std::int32_t code =
            compute_point(row, N, ids, z, point, *st, res, &quality, own_pairs);
        if (code != ZEOT_OK) return code;
    }

    const double v = res[slot(ZEOT_SLOT_VAPOUR_FRACTION)];
    s.calculation = c;
    s.ids = mixture.ids();
    s.P = res[slot(ZEOT_SLOT_PRESSURE)];
    s.T = res[slot(ZEOT_SLOT_TEMPERATURE)];
    s.liquid_fraction = res[slot(ZEOT_SLOT_LIQUID_FRACTION)];
    s.vapour_fraction = v;
    // Which records the result vector holds: both for the saturation
    // calculations, otherwise the phases present by the liquid fraction.
    const bool liquid = row.both_phases || s.liquid_fraction != 0.0;
    const bool vapour = row.both_phases || s.liquid_fraction != 1.0;
    s.liquid = read_phase(res, liquid, false, N);
    s.vapour = read_phase(res, vapour, true, N);
    s.enthalpy = res[slot(ZEOT_SLOT_H_MIXTURE)];
    s.entropy = res[slot(ZEOT_SLOT_S_MIXTURE)];
    s.density = res[slot(ZEOT_SLOT_RHO_MIXTURE)];
    s.viscosity = res[slot(ZEOT_SLOT_VISCOSITY_MIXTURE)];
    s.molar_mass = res[slot(ZEOT_SLOT_M_MIXTURE)];
    s.surface_tension = res[slot(ZEOT_SLOT_SURFACE_TENSION)];
    s.liquid_volume_fraction = res[slot(ZEOT_SLOT_LIQUID_VOLUME_FRACTION)];
    if (c == Calculation::bubble_temperature) s.bubble_quality = quality;
    set_mass_values(s);
    return 0;
}

State run(Calculation c, const Mixture& mixture, const CallArguments& given) {
    State s;
    std::string message;
    const int code = run_into(c, mixture, given, s, &message);
    if (code != 0) {
        if (message.empty()) throw Error(code);
        throw Error(code, message);
    }
    return s;
}

CallArguments arguments_of(const Input& in) {
    CallArguments a;
    a.T = in.T;
    a.P = in.P;
    a.H = in.H;
    a.S = in.S;
    a.L = in.liquid_fraction;
    a.T0 = in.T0;
    a.dT = in.dT;
    return a;
}

}  // namespace

State flash_tp(const Mixture& mixture, double T, double P) {
    CallArguments a;
    a.T = T;
    a.P = P;
    return run(Calculation::flash_tp, mixture, a);
}

State flash_ph(const Mixture& mixture, double P, double H) {
    CallArguments a;
    a.P = P;
    a.H = H;
    return run(Calculation::flash_ph, mixture, a);
}

State flash_ps(const Mixture& mixture, double P, double S) {
    CallArguments a;
    a.P = P;
    a.S = S;
    return run(Calculation::flash_ps, mixture, a);
}

State bubble_temperature(const Mixture& mixture, double P) {
    CallArguments a;
    a.P = P;
    return run(Calculation::bubble_temperature, mixture, a);
}

State bubble_temperature(const Mixture& mixture, double P, double T0, double dT) {
    CallArguments a;
    a.P = P;
    a.T0 = T0;
    a.dT = dT;
    return run(Calculation::bubble_temperature_near, mixture, a);
}

State dew_temperature(const Mixture& mixture, double P) {
    CallArguments a;
    a.P = P;
    return run(Calculation::dew_temperature, mixture, a);
}

State saturation_temperature(const Mixture& mixture, double P, double liquid_fraction) {
    CallArguments a;
    a.P = P;
    a.L = liquid_fraction;
    return run(Calculation::saturation_temperature, mixture, a);
}

State saturation_pressure(const Mixture& mixture, double T, double liquid_fraction) {
    CallArguments a;
    a.T = T;
    a.L = liquid_fraction;
    return run(Calculation::saturation_pressure, mixture, a);
}

State bubble_pressure(const Mixture& mixture, double T) {
    return saturation_pressure(mixture, T, 1.0);
}

State dew_pressure(const Mixture& mixture, double T) {
    return saturation_pressure(mixture, T, 0.0);
}

// ---- inputs of a batch ----

State evaluate(const Input& in) { return run(in.calculation, in.mixture, arguments_of(in)); }

int evaluate_into(const Input& in, State& s, std::string* message) {
    return run_into(in.calculation, in.mixture, arguments_of(in), s, message);
}

Input Input::flash_tp(Mixture m, double T, double P) {
    Input in;
    in.calculation = Calculation::flash_tp;
    in.mixture = std::move(m);
    in.T = T;
    in.P = P;
    return in;
}

Input Input::flash_ph(Mixture m, double P, double H) {
    Input in;
    in.calculation = Calculation::flash_ph;
    in.mixture = std::move(m);
    in.P = P;
    in.H = H;
    return in;
}

Input Input::flash_ps(Mixture m, double P, double S) {
    Input in;
    in.calculation = Calculation::flash_ps;
    in.mixture = std::move(m);
    in.P = P;
    in.S = S;
    return in;
}

Input Input::bubble_temperature(Mixture m, double P) {
    Input in;
    in.calculation = Calculation::bubble_temperature;
    in.mixture = std::move(m);
    in.P = P;
    return in;
}

Input Input::bubble_temperature(Mixture m, double P, double T0, double dT) {
    Input in;
    in.calculation = Calculation::bubble_temperature_near;
    in.mixture = std::move(m);
    in.P = P;
    in.T0 = T0;
    in.dT = dT;
    return in;
}

Input Input::dew_temperature(Mixture m, double P) {
    Input in;
    in.calculation = Calculation::dew_temperature;
    in.mixture = std::move(m);
    in.P = P;
    return in;
}

Input Input::saturation_temperature(Mixture m, double P, double liquid_fraction) {
    Input in;
    in.calculation = Calculation::saturation_temperature;
    in.mixture = std::move(m);
    in.P = P;
    in.liquid_fraction = liquid_fraction;
    return in;
}

Input Input::saturation_pressure(Mixture m, double T, double liquid_fraction) {
    Input in;
    in.calculation = Calculation::saturation_pressure;
    in.mixture = std::move(m);
    in.T = T;
    in.liquid_fraction = liquid_fraction;
    return in;
}

Input Input::bubble_pressure(Mixture m, double T) {
    return saturation_pressure(std::move(m), T, 1.0);
}

Input Input::dew_pressure(Mixture m, double T) { return saturation_pressure(std::move(m), T, 0.0); }

const State& Result::value() const {
    if (!state) throw Error(error_code, error_message);
    return *state;
}

}  // namespace zeot
