// Mixtures of the C++ interface: built from names or identifiers, read from
// "name=fraction,..." text, checked by the rules the exports refuse calls by.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "api/api_detail.hpp"

namespace zeot {

namespace {

// Builds a message from pieces (appending avoids a false -Wrestrict of GCC 12
// on chains of operator+ that start with a literal).
std::string join(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces) out += p;
    return out;
}

std::string format_amount(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// The checks of the exports on a mixture, in their order: the number of
// components, the identifiers and their uniqueness, then the amounts (kind:
// "amount" or "mass amount", for the messages).
void check_mixture(const std::vector<int>& ids, const std::vector<double>& z,
                   std::string_view kind) {
    if (ids.empty() || ids.size() > static_cast<std::size_t>(kMaxMixtureSize)) {
        throw Error(ZEOT_ERR_REFUSED_N);
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] < 1 || ids[i] > kDataBankSize) throw Error(ZEOT_ERR_REFUSED_ID);
        for (std::size_t j = 0; j < i; ++j) {
            if (ids[j] == ids[i]) throw Error(ZEOT_ERR_REFUSED_DUPLICATE_ID);
        }
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < z.size(); ++i) {
        if (!std::isfinite(z[i]) || z[i] < 0.0) {
            throw Error(ZEOT_ERR_REFUSED_COMPOSITION,
                        join({"Refused: the ", kind, " of component '", component_name(ids[i]),
                              "' is ", format_amount(z[i]),
                              "; every amount must be finite and not negative."}));
        }
        sum += z[i];
    }
    if (!(sum > 0.0) || !std::isfinite(sum)) {
        throw Error(ZEOT_ERR_REFUSED_COMPOSITION_SUM,
                    join({"Refused: the ", kind, "s of the mixture sum to ", format_amount(sum),
                          "; they must have a finite positive sum (they are normalised to "
                          "fractions)."}));
    }
}

// Amounts divided by their sum (kept as they are when the sum is exactly 1).
std::vector<double> normalised(std::vector<double> z) {
    double sum = 0.0;
    for (double zi : z) sum += zi;
    if (sum != 1.0) {
        for (double& zi : z) zi /= sum;
    }
    return z;
}

// Mole fractions of mass amounts, with the data bank's molar masses.
std::vector<double> moles_of_mass(const std::vector<int>& ids, const std::vector<double>& w) {
    check_mixture(ids, w, "mass amount");
    std::vector<double> n(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) n[i] = w[i] / component(ids[i]).molar_mass;
    return normalised(std::move(n));
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

[[noreturn]] void syntax_error(std::string_view text, const std::string& what) {
    throw Error(kErrorMixtureSyntax,
                join({"Malformed mixture '", text, "': ", what,
                      " (expected name=fraction entries separated by commas)."}));
}

}  // namespace

Mixture::Mixture(std::initializer_list<std::pair<std::string_view, double>> parts) {
    for (const auto& [name, fraction] : parts) {
        ids_.push_back(component_id(name));
        fractions_.push_back(fraction);
    }
    check_mixture(ids_, fractions_, "amount");
    fractions_ = normalised(std::move(fractions_));
}

Mixture::Mixture(const std::vector<std::pair<std::string, double>>& parts) {
    for (const auto& [name, fraction] : parts) {
        ids_.push_back(component_id(name));
        fractions_.push_back(fraction);
    }
    check_mixture(ids_, fractions_, "amount");
    fractions_ = normalised(std::move(fractions_));
}

Mixture Mixture::from_ids(const std::vector<int>& ids, const std::vector<double>& fractions) {
    if (ids.size() != fractions.size()) throw Error(ZEOT_ERR_REFUSED_N);
    check_mixture(ids, fractions, "amount");
    Mixture m;
    m.ids_ = ids;
    m.fractions_ = normalised(fractions);
    return m;
}

Mixture Mixture::from_mass_fractions(const std::vector<int>& ids,
                                     const std::vector<double>& mass_fractions) {
    if (ids.size() != mass_fractions.size()) throw Error(ZEOT_ERR_REFUSED_N);
    Mixture m;
    m.fractions_ = moles_of_mass(ids, mass_fractions);
    m.ids_ = ids;
    return m;
}

Mixture Mixture::from_mass_fractions(
    std::initializer_list<std::pair<std::string_view, double>> parts) {
    std::vector<int> ids;
    std::vector<double> w;
    for (const auto& [name, fraction] : parts) {
        ids.push_back(component_id(name));
        w.push_back(fraction);
    }
    return from_mass_fractions(ids, w);
}

Mixture Mixture::from_mass_fractions(const std::vector<std::pair<std::string, double>>& parts) {
    std::vector<int> ids;
    std::vector<double> w;
    for (const auto& [name, fraction] : parts) {
        ids.push_back(component_id(name));
        w.push_back(fraction);
    }
    return from_mass_fractions(ids, w);
}

Mixture Mixture::parse(std::string_view text) {
    // An entry is everything up to the next '=' (or ':') as the name, which
    // may itself hold commas ("1,3-butadiene"), then a number, then a
    // separator or the end.
    std::vector<std::pair<std::string, double>> parts;
    std::size_t pos = 0;
    if (trim(text).empty()) syntax_error(text, "no components");
    while (pos < text.size()) {
        const std::size_t eq = text.find_first_of("=:", pos);
        if (eq == std::string_view::npos) {
            syntax_error(text, join({"'", trim(text.substr(pos)), "' has no fraction"}));
        }
        const std::string_view name = trim(text.substr(pos, eq - pos));
        if (name.empty()) syntax_error(text, "a fraction without a name");

        std::size_t end = text.find_first_of(",;", eq + 1);
        if (end == std::string_view::npos) end = text.size();
        const std::string number(trim(text.substr(eq + 1, end - eq - 1)));
        const char* first = number.c_str();
        char* last = nullptr;
        errno = 0;
        const double fraction = std::strtod(first, &last);
        if (number.empty() || last != first + number.size() || errno == ERANGE) {
            syntax_error(text,
                         join({"'", number, "' is not a number (component '", name, "')"}));
        }
        parts.emplace_back(std::string(name), fraction);
        pos = end + 1;
        if (end < text.size()) {
            const std::string_view rest = trim(text.substr(pos));
            if (rest.empty() || rest.front() == ',' || rest.front() == ';') {
                syntax_error(text, "an empty entry");
            }
        }
    }
    return Mixture(parts);
}

std::vector<std::string> Mixture::names() const {
    std::vector<std::string> out;
    out.reserve(ids_.size());
    for (int id : ids_) out.push_back(component_name(id));
    return out;
}

std::string Mixture::to_string() const {
    std::string out;
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        if (i > 0) out += ',';
        out += component_name(ids_[i]);
        out += '=';
        // The shortest of %.15g, %.16g, %.17g that reads back to the same double.
        char buf[40];
        for (int digits = 15; digits <= 17; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, fractions_[i]);
            if (std::strtod(buf, nullptr) == fractions_[i]) break;
        }
        out += buf;
    }
    return out;
}

}  // namespace zeot
