// Command-line options of the zeot tool: "--name value", "--name=value" and
// flags, checked against the options a command accepts; numbers, sweeps and
// ranges read strictly (the whole text, finite values).
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zeot::cli {

// A mistake in the command line: the tool prints it as one line and exits
// with status 2.
class UsageError : public std::runtime_error {
public:
    // hint: the message ends with a pointer to the command's --help.
    explicit UsageError(const std::string& message, bool hint = true)
        : std::runtime_error(message), hint_(hint) {}
    bool hint() const noexcept { return hint_; }

private:
    bool hint_;
};

// What a value with a unit measures. A bare number is in SI (K, Pa).
//   temperature: K, C (degC), F (degF): "300", "300K", "25C", "77F"
//   temperature difference (dT, the step of a temperature sweep): K, C, F
//   pressure: Pa, hPa, kPa, MPa, GPa, mbar, bar, atm, psi: "2e6", "20bar",
//     "101.325kPa"; a bare pressure below 100 Pa gets a warning on standard
//     error (perhaps meant in bar)
//   pressure difference (the step of a pressure sweep): the same units, no
//     warning
enum class Quantity { number, temperature, temperature_difference, pressure, pressure_difference };

struct OptionDef {
    std::string name;        // without the leading "--"
    std::string value_name;  // "" for a flag
    std::string help;
};

class Options {
public:
    // Reads args (the words after the command name). Throws UsageError for an
    // option the command does not know, a missing value, a value given to a
    // flag, an option given twice, or a word that is no option.
    Options(const std::vector<std::string>& args, const std::vector<OptionDef>& defs);

    bool has(const std::string& name) const;
    // The text of an option; nullopt when it is absent.
    std::optional<std::string> text(const std::string& name) const;
    // The text of an option that must be given.
    std::string required(const std::string& name) const;
    // A number option (nullopt when absent); UsageError when it does not read.
    std::optional<double> number(const std::string& name) const;
    // A temperature or pressure option with an optional unit (parse_quantity).
    std::optional<double> quantity(const std::string& name, Quantity kind) const;
    // A whole number >= minimum, or fallback when absent.
    int integer(const std::string& name, int fallback, int minimum) const;

private:
    std::map<std::string, std::string> values_;
};

// The whole of text as a finite number ("2e6", "-1.5"); UsageError naming
// the option otherwise.
double parse_number(const std::string& text, const std::string& option);

// The whole of text as a finite number with an optional unit of its kind (a
// blank between number and unit is allowed), converted to K or Pa.
// UsageError naming the option for a unit that is not known.
double parse_quantity(const std::string& text, const std::string& option, Quantity kind);

// The unit names accepted for a kind, for help texts: "K, C, F".
std::string unit_names(Quantity kind);

// "from:to:step" (inclusive at both ends, within a rounding allowance) or a
// single number. The step must be non-zero and point from `from` to `to`.
// UsageError for anything else or for more than max_points values.
// With a kind, every part may carry a unit of it (the step as a difference:
// "0C:100C:10C").
std::vector<double> parse_sweep(const std::string& text, const std::string& option,
                                std::size_t max_points = 100000,
                                Quantity kind = Quantity::number);

// True when the text of an option has the sweep form (contains ':').
bool is_sweep(const std::string& text);

struct Range {
    double from = 0.0;
    double to = 0.0;
};
// "from:to" with from < to.
Range parse_range(const std::string& text, const std::string& option,
                  Quantity kind = Quantity::number);

// The help text block of a command's options, one per line.
std::string options_help(const std::vector<OptionDef>& defs);

}  // namespace zeot::cli
