// The calculations of the C++ interface: each runs the export frame's core on
// a model state of its own and reads the result vector into a State.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "api/api_detail.hpp"
#include "interface/export_frame.hpp"
#include "interface/fp_guard.hpp"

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

namespace {

// res index of 1-based slot k.
constexpr int slot(int k) { return k - 1; }

// Model state of one call. The model is some 60 kB, so it lives on the heap
// rather than on the caller's (perhaps small) thread stack.
struct CallState {
    Model model;
    ExportWork work;
};

// The arguments of one call in the exports' form, with storage of its own.
struct CallArguments {
    std::int32_t N = 0;
    double ids[kMaxComponents] = {};
    double z[kMaxComponents] = {};
    double P = 0.0, T = 0.0, H = 0.0, S = 0.0, L = 0.0, T0 = 0.0, dT = 0.0;
    std::int32_t quality = 0;
    double res[ZEOT_RESULT_SIZE] = {};
};

const ExportRow& row_of(Calculation c) {
    switch (c) {
        case Calculation::flash_tp: return kHTZEOT;
        case Calculation::flash_ph: return kTHZEOT;
        case Calculation::flash_ps: return kTSZEOT;
        case Calculation::bubble_temperature: return kBUBZEOT;
        case Calculation::bubble_temperature_near: return kBUBTZEOT;
        case Calculation::dew_temperature: return kDEWZEOT;
        case Calculation::saturation_temperature: return kTLZEOT;
        case Calculation::saturation_pressure: return kPLZEOT;
    }
    return kHTZEOT;
}

// Points the export arguments at the values the calculation reads, as its C
// entry point passes them.
ExportArgs export_arguments(Calculation c, CallArguments& a) {
    ExportArgs e;
    e.N = &a.N;
    e.ids = a.ids;
    e.z = a.z;
    e.res = a.res;
    switch (c) {
        case Calculation::flash_tp:
            e.P = &a.P;
            e.T = &a.T;
            break;
        case Calculation::flash_ph:
            e.P = &a.P;
            e.H = &a.H;
            break;
        case Calculation::flash_ps:
            e.P = &a.P;
            e.S = &a.S;
            break;
        case Calculation::bubble_temperature:
            e.P = &a.P;
            e.L_out = &a.L;
            e.quality = &a.quality;
            break;
        case Calculation::bubble_temperature_near:
            e.P = &a.P;
            e.L_out = &a.L;
            e.T0 = &a.T0;
            e.dT = &a.dT;
            break;
        case Calculation::dew_temperature:
            e.P = &a.P;
            e.L_out = &a.L;
            break;
        case Calculation::saturation_temperature:
            e.P = &a.P;
            e.L_in = &a.L;
            e.L_out = &a.L;
            break;
        case Calculation::saturation_pressure:
            e.T = &a.T;
            e.L_in = &a.L;
            break;
    }
    return e;
}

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
    CallArguments a = given;
    const std::size_t n = mixture.size();
    // A default-constructed Mixture is empty and is refused by the frame (N =
    // 0); a constructed one holds 1..20 components.
    a.N = static_cast<std::int32_t>(n);
    for (std::size_t i = 0; i < n && i < static_cast<std::size_t>(kMaxComponents); ++i) {
        a.ids[i] = static_cast<double>(mixture.ids()[i]);
        a.z[i] = mixture.fractions()[i];
    }

    const ExportRow& row = row_of(c);
    const ExportArgs e = export_arguments(c, a);
    {
        FpEnvironmentGuard fp_guard;
        const auto st = std::make_unique<CallState>();
        compute_export(row, e, st->model, st->work);
    }

    // Slot 4 holds the vapour fraction (0..1) or a code (>= 3).
    const double v = a.res[slot(ZEOT_SLOT_VAPOUR_FRACTION)];
    if (v > 1.0) return static_cast<int>(v);

    s.calculation = c;
    s.ids = mixture.ids();
    s.P = a.res[slot(ZEOT_SLOT_PRESSURE)];
    s.T = a.res[slot(ZEOT_SLOT_TEMPERATURE)];
    s.liquid_fraction = a.res[slot(ZEOT_SLOT_LIQUID_FRACTION)];
    s.vapour_fraction = v;
    // Which records the result vector holds: both for the saturation
    // calculations, otherwise the phases present by the liquid fraction.
    const bool liquid = row.both_phases || s.liquid_fraction != 0.0;
    const bool vapour = row.both_phases || s.liquid_fraction != 1.0;
    const int N = static_cast<int>(n);
    s.liquid = read_phase(a.res, liquid, false, N);
    s.vapour = read_phase(a.res, vapour, true, N);
    s.enthalpy = a.res[slot(ZEOT_SLOT_H_MIXTURE)];
    s.entropy = a.res[slot(ZEOT_SLOT_S_MIXTURE)];
    s.density = a.res[slot(ZEOT_SLOT_RHO_MIXTURE)];
    s.viscosity = a.res[slot(ZEOT_SLOT_VISCOSITY_MIXTURE)];
    s.molar_mass = a.res[slot(ZEOT_SLOT_M_MIXTURE)];
    s.surface_tension = a.res[slot(ZEOT_SLOT_SURFACE_TENSION)];
    s.liquid_volume_fraction = a.res[slot(ZEOT_SLOT_LIQUID_VOLUME_FRACTION)];
    if (c == Calculation::bubble_temperature) s.bubble_quality = a.quality;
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
