/*
 * Turns the words of a command line into checked values. The Options constructor pairs each option
 * with its text in values_ and refuses malformed input at once; the typed accessors go through
 * text() and convert only when a command asks, so a bad number surfaces there and not at
 * construction. Sweeps and ranges build on the same parsers: they split at ':' and hand each part
 * to parse_quantity, which returns SI values. Failures leave as a UsageError that carries the
 * option or text concerned.
 */
#include "args.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zeot::cli {

namespace {

const OptionDef* find_def(const std::vector<OptionDef>& defs, const std::string& name) {
    for (const OptionDef& s : defs) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// Keeps empty parts: n separators give n + 1 parts, so "1::3" yields "1", "" and "3", and an empty
// text yields one empty part. The sweep and range parsers tell their forms apart by this count.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(sep, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos
                                                                    : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

}  // namespace

Options::Options(const std::vector<std::string>& args, const std::vector<OptionDef>& defs) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // Two dashes and at least one more character are needed, so "-h" and a lone "--" are both
        // refused.
        if (word.size() < 3 || word.compare(0, 2, "--") != 0) {
            throw UsageError("unexpected argument '" + word + "'");
        }
        std::string name = word.substr(2);
        std::optional<std::string> inline_value;
        // Only the first '=' separates, so "--mix=A=0.5,B=0.5" gives the name mix and the value
        // "A=0.5,B=0.5".
        if (const auto eq = name.find('='); eq != std::string::npos) {
            inline_value = name.substr(eq + 1);
            name.erase(eq);
        }
        const OptionDef* def = find_def(defs, name);
        if (def == nullptr) throw UsageError("unknown option --" + name);
        if (values_.count(name) != 0) throw UsageError("option --" + name + " given twice");
        if (def->value_name.empty()) {
            if (inline_value) throw UsageError("option --" + name + " takes no value");
            // The empty text only marks presence: has() looks for the key, and text() returns an
            // engaged empty string for a given flag.
            values_[name] = "";
            continue;
        }
        if (inline_value) {
            values_[name] = *inline_value;
        } else if (i + 1 < args.size()) {
            // The next word is taken whatever it starts with, which lets "-5" through as a value;
            // advancing i keeps the loop from reading it again as an option.
            values_[name] = args[++i];
        } else {
            throw UsageError("option --" + name + " needs a value (" + def->value_name + ")");
        }
    }
}

bool Options::has(const std::string& name) const { return values_.count(name) != 0; }

std::optional<std::string> Options::text(const std::string& name) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string Options::required(const std::string& name) const {
    const auto t = text(name);
    if (!t) throw UsageError("option --" + name + " is required");
    return *t;
}

std::optional<double> Options::number(const std::string& name) const {
    const auto t = text(name);
    if (!t) return std::nullopt;
    return parse_number(*t, "--" + name);
}

std::optional<double> Options::quantity(const std::string& name, Quantity kind) const {
    const auto t = text(name);
    if (!t) return std::nullopt;
    return parse_quantity(*t, "--" + name, kind);
}

int Options::integer(const std::string& name, int fallback, int minimum) const {
    const auto t = text(name);
    if (!t) return fallback;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(t->c_str(), &end, 10);
    // An empty text needs its own test, because strtol then stops at the terminator and *end looks
    // like a complete read. The cap of 1000000 also keeps the value within int for the cast below.
    if (t->empty() || *end != '\0' || errno == ERANGE || v < minimum || v > 1000000) {
        throw UsageError("--" + name + ": '" + *t + "' is not a whole number of at least " +
                         std::to_string(minimum));
    }
    return static_cast<int>(v);
}

double parse_number(const std::string& text, const std::string& option) {
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    const bool blank_start = !text.empty() && std::isspace(static_cast<unsigned char>(text[0]));
    // strtod itself skips leading white space and accepts "inf" and "nan", so these need tests of
    // their own. ERANGE covers overflow such as "1e999", and *end refuses trailing text, as in
    // "12x".
    if (text.empty() || blank_start || *end != '\0' || errno == ERANGE || !std::isfinite(v)) {
        throw UsageError(option + ": '" + text + "' is not a number");
    }
    return v;
}

namespace {

// An absolute value converts as v * factor + offset: 77 F gives 42.778 + 255.372 = 298.15 K. A
// difference leaves the offset out, so a step of 9 F is 5 K.
struct Unit {
    const char* name;
    double factor;  // SI per unit
    double offset;  // K added after the factor (temperatures only)
};

constexpr Unit kTemperatureUnits[] = {
    {"K", 1.0, 0.0},          {"C", 1.0, 273.15},  {"degC", 1.0, 273.15},
    {"\u00b0C", 1.0, 273.15}, {"F", 5.0 / 9.0, 273.15 - 32.0 * 5.0 / 9.0},
    {"degF", 5.0 / 9.0, 273.15 - 32.0 * 5.0 / 9.0},
    {"\u00b0F", 5.0 / 9.0, 273.15 - 32.0 * 5.0 / 9.0},
};

constexpr Unit kPressureUnits[] = {
    {"Pa", 1.0, 0.0},     {"hPa", 1.0e2, 0.0}, {"kPa", 1.0e3, 0.0},
    {"MPa", 1.0e6, 0.0},  {"GPa", 1.0e9, 0.0}, {"mbar", 1.0e2, 0.0},
    {"bar", 1.0e5, 0.0},  {"atm", 101325.0, 0.0},
    {"psi", 6894.757293168361, 0.0},  // lbf/in2 = 0.45359237 kg * 9.80665 m/s2 / 0.0254^2 m2
};

bool is_temperature(Quantity kind) {
    return kind == Quantity::temperature || kind == Quantity::temperature_difference;
}

}  // namespace

// The pressure list is built from kPressureUnits and follows changes to it; the temperature list
// is fixed text and leaves out aliases such as degC.
std::string unit_names(Quantity kind) {
    if (kind == Quantity::number) return "";
    if (is_temperature(kind)) return "K, C, F";
    std::string out;
    for (const Unit& u : kPressureUnits) out += (out.empty() ? "" : ", ") + std::string(u.name);
    return out;
}

double parse_quantity(const std::string& text, const std::string& option, Quantity kind) {
    if (kind == Quantity::number) return parse_number(text, option);
    // The longest leading number strtod reads, then the unit.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    const bool blank_start = !text.empty() && std::isspace(static_cast<unsigned char>(text[0]));
    if (text.empty() || blank_start || end == text.c_str() || errno == ERANGE ||
        !std::isfinite(v)) {
        throw UsageError(option + ": '" + text + "' is not a number");
    }
    // Whatever strtod left is the unit: "20 bar" gives v = 20 and, once the blanks in front are
    // dropped, "bar". Names must then match exactly, case included.
    std::string unit(end);
    while (!unit.empty() && unit.front() == ' ') unit.erase(0, 1);
    if (unit.empty()) {
        if (kind == Quantity::pressure && v < 100.0) {
            std::fprintf(stderr,
                         "zeot: warning: %s %s has no unit and is read as %s Pa (bare numbers "
                         "are SI); write a unit to mean another, e.g. %sbar or %skPa\n",
                         option.c_str(), text.c_str(), text.c_str(), text.c_str(),
                         text.c_str());
        }
        return v;
    }
    if (is_temperature(kind)) {
        for (const Unit& u : kTemperatureUnits) {
            if (unit == u.name) {
                return kind == Quantity::temperature ? v * u.factor + u.offset : v * u.factor;
            }
        }
    } else {
        for (const Unit& u : kPressureUnits) {
            if (unit == u.name) return v * u.factor;
        }
    }
    throw UsageError(option + ": '" + text + "' is not a number, nor a number with one of the units " +
                     unit_names(kind) + " (unit '" + unit + "' is not known; a bare number is in " +
                     (is_temperature(kind) ? "K" : "Pa") + ")");
}

bool is_sweep(const std::string& text) { return text.find(':') != std::string::npos; }

std::vector<double> parse_sweep(const std::string& text, const std::string& option,
                                std::size_t max_points, Quantity kind) {
    const std::vector<std::string> parts = split(text, ':');
    if (parts.size() == 1) return {parse_quantity(text, option, kind)};
    if (parts.size() != 3) {
        throw UsageError(option + ": '" + text + "' is neither a number nor from:to:step");
    }
    // The step must convert without the offset: read as a temperature, "10C" would become 283.15 K
    // instead of 10 K.
    const Quantity step_kind = kind == Quantity::temperature ? Quantity::temperature_difference
                               : kind == Quantity::pressure  ? Quantity::pressure_difference
                                                             : kind;
    const double from = parse_quantity(parts[0], option + " (from)", kind);
    const double to = parse_quantity(parts[1], option + " (to)", kind);
    const double step = parse_quantity(parts[2], option + " (step)", step_kind);
    // Keeps a zero step out of the division below. Equal ends pass with any non-zero step and give
    // one value.
    if (step == 0.0 || (to - from) * step < 0.0) {
        throw UsageError(option + ": the step of '" + text + "' does not lead from " + parts[0] +
                         " to " + parts[1]);
    }
    // The last value is kept when it lies within a millionth of a step of
    // `to`, so that 150:300:10 includes 300 despite rounding.
    const double count = std::floor((to - from) / step + 1e-6) + 1.0;
    // Compared while still a double, since a huge count might not fit size_t. "0C:100C:10C" gives
    // floor(10.000001) + 1 = 11 values.
    if (count > static_cast<double>(max_points)) {
        throw UsageError(option + ": '" + text + "' gives more than " +
                         std::to_string(max_points) + " values");
    }
    std::vector<double> values;
    const auto n = static_cast<std::size_t>(count);
    values.reserve(n);
    // Each value is computed from k rather than by repeated adding, so rounding errors do not
    // build up along the sweep.
    for (std::size_t k = 0; k < n; ++k) values.push_back(from + static_cast<double>(k) * step);
    return values;
}

Range parse_range(const std::string& text, const std::string& option, Quantity kind) {
    const std::vector<std::string> parts = split(text, ':');
    if (parts.size() != 2) throw UsageError(option + ": '" + text + "' is not from:to");
    Range r{parse_quantity(parts[0], option + " (from)", kind),
            parse_quantity(parts[1], option + " (to)", kind)};
    // Compared after conversion, so the ends may use different units, as in "0C:300K"; equal ends
    // are refused.
    if (!(r.from < r.to)) throw UsageError(option + ": '" + text + "' needs from < to");
    return r;
}

std::string options_help(const std::vector<OptionDef>& defs) {
    std::string out;
    for (const OptionDef& s : defs) {
        std::string left = "  --" + s.name;
        if (!s.value_name.empty()) left += " " + s.value_name;
        // Help starts after 26 characters: "  --points N" has 12 and gets 14 blanks. A left part
        // of 26 or more moves the help to the next line, behind the same indent.
        if (left.size() < 26) {
            left.append(26 - left.size(), ' ');
        } else {
            left += "\n" + std::string(26, ' ');
        }
        out += left + s.help + "\n";
    }
    return out;
}

}  // namespace zeot::cli
