// Component names of the C++ interface and the data bank in SI units, read
// through the C functions of the data bank (src/interface): the names, the
// aliases and their lookup, and the unit conversions live there.
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/api_detail.hpp"
#include "databank/databank.hpp"
#include "interface/component_names.hpp"
#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace zeot {

static_assert(static_cast<int>(kErrorUnknownComponent) ==
                  static_cast<int>(ZEOT_ERR_UNKNOWN_COMPONENT),
              "the C++ interface and the C functions share the unknown-name code");

std::string name_key(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    for (char ch : name) {
        if (ch == ' ' || ch == '\t' || ch == '-' || ch == '_') continue;
        key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    return key;
}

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

std::vector<ComponentInfo> components() {
    std::vector<ComponentInfo> all;
    all.reserve(kBankSize);
    for (int id = 1; id <= kBankSize; ++id) all.push_back(component(id));
    return all;
}

}  // namespace zeot
