#include "args.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace zeot::cli {

namespace {

const OptionDef* find_def(const std::vector<OptionDef>& defs, const std::string& name) {
    for (const OptionDef& s : defs) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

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
        if (word.size() < 3 || word.compare(0, 2, "--") != 0) {
            throw UsageError("unexpected argument '" + word + "'");
        }
        std::string name = word.substr(2);
        std::optional<std::string> inline_value;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            inline_value = name.substr(eq + 1);
            name.erase(eq);
        }
        const OptionDef* def = find_def(defs, name);
        if (def == nullptr) throw UsageError("unknown option --" + name);
        if (values_.count(name) != 0) throw UsageError("option --" + name + " given twice");
        if (def->value_name.empty()) {
            if (inline_value) throw UsageError("option --" + name + " takes no value");
            values_[name] = "";
            continue;
        }
        if (inline_value) {
            values_[name] = *inline_value;
        } else if (i + 1 < args.size()) {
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

int Options::integer(const std::string& name, int fallback, int minimum) const {
    const auto t = text(name);
    if (!t) return fallback;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(t->c_str(), &end, 10);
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
    if (text.empty() || blank_start || *end != '\0' || errno == ERANGE || !std::isfinite(v)) {
        throw UsageError(option + ": '" + text + "' is not a number");
    }
    return v;
}

bool is_sweep(const std::string& text) { return text.find(':') != std::string::npos; }

std::vector<double> parse_sweep(const std::string& text, const std::string& option,
                                std::size_t max_points) {
    const std::vector<std::string> parts = split(text, ':');
    if (parts.size() == 1) return {parse_number(text, option)};
    if (parts.size() != 3) {
        throw UsageError(option + ": '" + text + "' is neither a number nor from:to:step");
    }
    const double from = parse_number(parts[0], option + " (from)");
    const double to = parse_number(parts[1], option + " (to)");
    const double step = parse_number(parts[2], option + " (step)");
    if (step == 0.0 || (to - from) * step < 0.0) {
        throw UsageError(option + ": the step of '" + text + "' does not lead from " + parts[0] +
                         " to " + parts[1]);
    }
    // The last value is kept when it lies within a millionth of a step of
    // `to`, so that 150:300:10 includes 300 despite rounding.
    const double count = std::floor((to - from) / step + 1e-6) + 1.0;
    if (count > static_cast<double>(max_points)) {
        throw UsageError(option + ": '" + text + "' gives more than " +
                         std::to_string(max_points) + " values");
    }
    std::vector<double> values;
    const auto n = static_cast<std::size_t>(count);
    values.reserve(n);
    for (std::size_t k = 0; k < n; ++k) values.push_back(from + static_cast<double>(k) * step);
    return values;
}

Range parse_range(const std::string& text, const std::string& option) {
    const std::vector<std::string> parts = split(text, ':');
    if (parts.size() != 2) throw UsageError(option + ": '" + text + "' is not from:to");
    Range r{parse_number(parts[0], option + " (from)"), parse_number(parts[1], option + " (to)")};
    if (!(r.from < r.to)) throw UsageError(option + ": '" + text + "' needs from < to");
    return r;
}

std::string options_help(const std::vector<OptionDef>& defs) {
    std::string out;
    for (const OptionDef& s : defs) {
        std::string left = "  --" + s.name;
        if (!s.value_name.empty()) left += " " + s.value_name;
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
