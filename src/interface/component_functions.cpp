// The zeot_ C functions of the data bank: the number of identifiers, the
// constants of one in SI units, its name and aliases, and the lookup of a
// name. They read constant tables only: no lock, no allocation, no exception.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "databank/databank.hpp"
#include "interface/component_names.hpp"
#include "interface/fp_guard.hpp"
#include "interface/text_buffer.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

// The layout that zeot.h documents (and VBA and Fortran callers mirror).
static_assert(offsetof(zeot_component, id) == 0, "layout of struct zeot_component");
static_assert(offsetof(zeot_component, alias_count) == 4, "layout of struct zeot_component");
static_assert(offsetof(zeot_component, name) == 8, "layout of struct zeot_component");
static_assert(offsetof(zeot_component, critical_temperature) == 40,
              "layout of struct zeot_component");
static_assert(offsetof(zeot_component, cp_d) == 120, "layout of struct zeot_component");
static_assert(sizeof(zeot_component) == 128, "layout of struct zeot_component");

// Conversions from the stored units to SI.
constexpr double kPascalPerAtm = 101325.0;
constexpr double kJoulePerCalorie = 4.1868;  // International Table calorie
constexpr double kGramPerKilogram = 1000.0;

bool in_bank(std::int32_t id) { return id >= 1 && id <= kBankSize; }

}  // namespace
}  // namespace zeot

extern "C" {

std::int32_t ZEOT_CALL zeot_component_count(std::int32_t* count) {
    if (count == nullptr) return ZEOT_ERR_NULL_POINTER;
    *count = zeot::kBankSize;
    return ZEOT_OK;
}

std::int32_t ZEOT_CALL zeot_component_info(std::int32_t id, zeot_component* info) {
    if (!zeot::in_bank(id)) return ZEOT_ERR_REFUSED_ID;
    if (info == nullptr) return ZEOT_ERR_NULL_POINTER;
    // The conversions run under the caller's floating-point state on the DLL
    // otherwise (an inexact product would raise a flag in it).
    zeot::FpEnvironmentGuard fp_guard;
    const zeot::ComponentConstants& k = zeot::kComponents[id - 1];
    zeot_component c;
    std::memset(&c, 0, sizeof c);
    c.id = id;
    c.alias_count = zeot::component_aliases(id).count;
    // Every data-bank name fits (a test checks it); a longer one would be cut.
    std::size_t name_length = std::strlen(k.name);
    if (name_length > sizeof c.name - 1) name_length = sizeof c.name - 1;
    std::memcpy(c.name, k.name, name_length);
    c.critical_temperature = k.Tc;
    c.critical_pressure = k.Pc_atm * zeot::kPascalPerAtm;
    c.molar_mass = k.M / zeot::kGramPerKilogram;
    c.boiling_temperature = k.Tb;
    c.vaporisation_enthalpy = k.dHv_cal * zeot::kJoulePerCalorie;
    c.riedel_factor = k.alpha_c;
    c.parachor = k.parachor;
    c.cp_a = k.A * zeot::kJoulePerCalorie;
    c.cp_b = k.B * zeot::kJoulePerCalorie;
    c.cp_c = k.C * zeot::kJoulePerCalorie;
    c.cp_d = k.D * zeot::kJoulePerCalorie;
    *info = c;
    return ZEOT_OK;
}

std::int32_t ZEOT_CALL zeot_component_id(const char* name, std::int32_t* id) {
    if (name == nullptr || id == nullptr) return ZEOT_ERR_NULL_POINTER;
    int found = 0;
    switch (zeot::find_component(name, &found)) {
        case zeot::NameLookup::Found: *id = found; return ZEOT_OK;
        case zeot::NameLookup::OutOfRange: return ZEOT_ERR_REFUSED_ID;
        case zeot::NameLookup::Unknown: break;
    }
    return ZEOT_ERR_UNKNOWN_COMPONENT;
}

std::int32_t ZEOT_CALL zeot_component_name(std::int32_t id, char* buffer, std::int32_t size,
                                           std::int32_t* length) {
    if (!zeot::in_bank(id)) return ZEOT_ERR_REFUSED_ID;
    const char* bank_name = zeot::kComponents[id - 1].name;
    if (bank_name[0] != '\0') return zeot::copy_text(bank_name, buffer, size, length);
    // "#40": the identifier form that names an unnamed entry.
    char unnamed[4] = {'#', '\0', '\0', '\0'};
    int at = 1;
    if (id >= 10) unnamed[at++] = static_cast<char>('0' + id / 10);
    unnamed[at] = static_cast<char>('0' + id % 10);
    return zeot::copy_text(unnamed, buffer, size, length);
}

std::int32_t ZEOT_CALL zeot_component_alias(std::int32_t id, std::int32_t index, char* buffer,
                                            std::int32_t size, std::int32_t* length) {
    if (!zeot::in_bank(id)) return ZEOT_ERR_REFUSED_ID;
    const zeot::ComponentAliases aliases = zeot::component_aliases(id);
    if (index < 0 || index >= aliases.count) return ZEOT_ERR_NO_SUCH_ALIAS;
    return zeot::copy_text(aliases.names[index], buffer, size, length);
}

}  // extern "C"
