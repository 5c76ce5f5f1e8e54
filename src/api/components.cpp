// Component names of the C++ interface and the data bank in SI units, read
// through the C functions of the data bank (src/interface): the names, the
// aliases and their lookup, and the unit conversions live there.
#include <algorithm>
#include <cctype>
#include <vector>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/api_detail.hpp"
#include "databank/databank.hpp"
#include "interface/component_names.hpp"
#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace zeot {

// Looks components up by text and reads the data bank's entries as C++ values, turning the C
// functions' return codes into thrown Errors. component_id asks find_component first; only when
// that knows nothing does closest_names search the whole bank for spellings to put into the
// message. That search compares names in the reduced form of name_key, so case and separators
// never count as typos. Identifiers run from 1 to kBankSize, and no state is kept between calls.
static_assert(static_cast<int>(kErrorUnknownComponent) ==
                  static_cast<int>(ZEOT_ERR_UNKNOWN_COMPONENT),
              "the C++ interface and the C functions share the unknown-name code");

// Reduces a name to what matters in a comparison: "N-Butane" and "n butane" both become "nbutane".
// A text of separators alone gives an empty key.
std::string name_key(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    for (char ch : name) {
        if (ch == ' ' || ch == '\t' || ch == '-' || ch == '_') continue;
        // std::tolower is undefined for negative values other than EOF, which a signed char can
        // hold for bytes above 127; hence the cast to unsigned char.
        key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    return key;
}

namespace {

// Levenshtein distance of two texts (insertions, deletions, substitutions).
std::size_t edit_distance(const std::string& a, const std::string& b) {
    // One row of the distance table is enough: after pass i, row[j] is the distance between the
    // first i characters of a and the first j of b.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] must be read before it is overwritten, as it is both the deletion
            // case here and the diagonal of the next column.
            const std::size_t above = row[j];
            const std::size_t substitute = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, substitute});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

// Returns up to three spellings, all at the same smallest distance. The permitted distance grows
// with the reduced key: 5 characters allow 1 edit, 7 allow 2, and 12 are capped at 3.
std::vector<std::string> closest_names(std::string_view name) {
    const std::string key = name_key(name);
    if (key.empty()) return {};
    // Close enough to be a typo: a third of the text's length, at least 1,
    // at most 3 edits.
    const std::size_t limit = std::clamp<std::size_t>(key.size() / 3, 1, 3);
    struct Candidate {
        std::size_t distance;
        int id;
        std::string text;
    };
    std::vector<Candidate> found;
    for (int id = 1; id <= kBankSize; ++id) {
        std::vector<std::string> spellings;
        char bank_name[ZEOT_NAME_SIZE];
        // An entry whose name cannot be read, is empty or begins with '#' offers no bank name, but
        // its aliases are still compared.
        if (zeot_component_name(id, bank_name, sizeof bank_name, nullptr) == ZEOT_OK &&
            bank_name[0] != '\0' && bank_name[0] != '#') {
            spellings.emplace_back(bank_name);
        }
        const ComponentAliases aliases = component_aliases(id);
        for (int i = 0; i < aliases.count; ++i) spellings.emplace_back(aliases.names[i]);
        // The nearest spelling of each component stands for it.
        std::size_t best = limit + 1;
        std::string best_text;
        for (const std::string& t : spellings) {
            const std::size_t d = edit_distance(key, name_key(t));
            // The strict comparison keeps the first spelling on a tie, so the bank's name wins
            // over an equally near alias.
            if (d < best) {
                best = d;
                best_text = t;
            }
        }
        if (best <= limit) found.push_back({best, id, best_text});
    }
    // A stable sort leaves equally distant components in the order of their identifiers, which
    // decides the three that are returned.
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance < b.distance;
    });
    std::vector<std::string> out;
    for (const Candidate& c : found) {
        if (out.size() == 3 || c.distance > found.front().distance) break;
        out.push_back(c.text);
    }
    return out;
}

// Returns the identifier or throws: an identifier out of range gets its own code, while an unknown
// name falls out of the switch to the message with suggestions.
int component_id(std::string_view name) {
    int id = 0;
    switch (find_component(name, &id)) {
        case NameLookup::Found: return id;
        case NameLookup::OutOfRange: throw Error(ZEOT_ERR_REFUSED_ID);
        case NameLookup::Unknown: break;
    }
    std::string message = "Unknown component '";
    message += name;
    message += "': not a data-bank name, an alias or an identifier 1 to 48.";
    const std::vector<std::string> close = closest_names(name);
    if (!close.empty()) {
        message += " Did you mean ";
        for (std::size_t i = 0; i < close.size(); ++i) {
            // The separator depends on whether this is the last name: three suggestions read 'a',
            // 'b' or 'c'.
            if (i > 0) message += i + 1 == close.size() ? " or " : ", ";
            message += '\'';
            message += close[i];
            message += '\'';
        }
        message += '?';
    }
    throw Error(kErrorUnknownComponent, message);
}

std::string component_name(int id) {
    char name[ZEOT_NAME_SIZE];
    const std::int32_t r = zeot_component_name(id, name, sizeof name, nullptr);
    if (r != ZEOT_OK) throw Error(r);
    return name;
}

// The entry as the C function zeot_component_info reports it (the one place
// of the unit conversions), with the aliases.
ComponentInfo component(int id) {
    zeot_component k;
    const std::int32_t r = zeot_component_info(id, &k);
    if (r != ZEOT_OK) throw Error(r);
    ComponentInfo c;
    c.id = k.id;
    c.name = k.name;
    const ComponentAliases aliases = component_aliases(id);
    for (int i = 0; i < aliases.count; ++i) c.aliases.emplace_back(aliases.names[i]);
    c.critical_temperature = k.critical_temperature;
    c.critical_pressure = k.critical_pressure;
    c.molar_mass = k.molar_mass;
    c.boiling_temperature = k.boiling_temperature;
    c.vaporisation_enthalpy = k.vaporisation_enthalpy;
    c.riedel_factor = k.riedel_factor;
    c.parachor = k.parachor;
    return c;
}

// Position i holds identifier i + 1. An entry that cannot be read makes component throw, so no
// partial list is returned.
std::vector<ComponentInfo> components() {
    std::vector<ComponentInfo> all;
    all.reserve(kBankSize);
    for (int id = 1; id <= kBankSize; ++id) all.push_back(component(id));
    return all;
}

}  // namespace zeot
