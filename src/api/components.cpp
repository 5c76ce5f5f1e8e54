// Component names of the C++ interface: the data-bank names, the common
// aliases (formulas, the nC4/iC5 shorthand of gas processing, refrigerant
// numbers) and the identifier forms, and the data bank in SI units.
#include <cctype>
#include <string>
#include <string_view>

#include "api/api_detail.hpp"
#include "databank/databank.hpp"
#include "zeot/zeot.hpp"

namespace zeot {

namespace {

// Aliases of one identifier, as written in documentation and listings. The
// data-bank name itself is always accepted and is not repeated here.
struct AliasRow {
    int id;
    std::initializer_list<const char*> aliases;
};

// clang-format off
const AliasRow kAliases[] = {
    {1,  {"He"}},
    {2,  {"H2", "hydrogen", "n-H2"}},
    {3,  {"N2"}},
    {4,  {"CO"}},
    {5,  {"Ar"}},
    {6,  {"O2"}},
    {7,  {"CH4", "C1", "R50"}},
    {8,  {"C2H4", "ethene", "R1150"}},
    {9,  {"C2H6", "C2", "R170"}},
    {10, {"C3H6", "propene", "R1270"}},
    {11, {"C3H8", "C3", "R290"}},
    {12, {"butene", "but-1-ene"}},
    {13, {"nC4", "butane", "R600"}},
    {14, {"iC4", "i-butane", "2-methylpropane", "R600a"}},
    {15, {"nC5", "pentane", "R601"}},
    {16, {"iC5", "i-pentane", "2-methylbutane", "R601a"}},
    {17, {"nC6", "hexane"}},
    {18, {"nC7", "heptane"}},
    {19, {"nC8", "octane"}},
    {20, {"nC9", "nonane"}},
    {21, {"nC10", "decane"}},
    {22, {"CO2", "R744"}},
    {23, {"H2S", "hydrogen sulphide"}},
    {24, {"C2H2", "ethyne"}},
    {25, {"Xe"}},
    {26, {"Kr"}},
    {27, {"Ne"}},
    {28, {"o-H2", "orthohydrogen"}},
    {29, {"p-H2", "parahydrogen"}},
    {30, {"CF4", "R14"}},
    {31, {"NH3", "R717"}},
    {32, {"nC11", "undecane"}},
    {33, {"nC12", "dodecane"}},
    {34, {"nC13", "tridecane"}},
    {35, {"nC14", "tetradecane"}},
    {36, {"nC15", "pentadecane"}},
    {37, {"nC16", "hexadecane"}},
    {38, {"nC17", "heptadecane"}},
    {39, {"nC18", "octadecane"}},
    {42, {"C6H6"}},
    {43, {"butadiene", "C4H6"}},
    {44, {"propanone", "C3H6O"}},
    {45, {"H2O", "R718"}},
    {46, {"C7H8", "methylbenzene"}},
    {47, {"MeOH", "CH3OH"}},
    {48, {"COS", "OCS", "carbonyl sulphide"}},
};
// clang-format on

bool is_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return false;
    }
    return true;
}

// Identifier written as digits; 0 when there are too many digits to be one.
int digits_value(std::string_view s) {
    if (s.size() > 4) return 0;
    int v = 0;
    for (char ch : s) v = v * 10 + (ch - '0');
    return v;
}

}  // namespace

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
    // Identifier forms: "13", "#13", "id13" (blanks ignored, but no other
    // character: "-7" names nothing).
    std::string compact;
    for (char ch : name) {
        if (ch != ' ' && ch != '\t') {
            compact.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
        }
    }
    std::string_view digits = compact;
    if (digits.substr(0, 1) == "#") {
        digits.remove_prefix(1);
    } else if (digits.substr(0, 2) == "id") {
        digits.remove_prefix(2);
    }
    if (is_digits(digits)) {
        const int id = digits_value(digits);
        if (id < 1 || id > kBankSize) throw Error(ZEOT_ERR_REFUSED_ID);
        return id;
    }

    const std::string key = name_key(name);
    if (!key.empty()) {
        for (int id = 1; id <= kBankSize; ++id) {
            const char* bank_name = kComponents[id - 1].name;
            if (bank_name[0] != '\0' && name_key(bank_name) == key) return id;
        }
        for (const AliasRow& row : kAliases) {
            for (const char* alias : row.aliases) {
                if (name_key(alias) == key) return row.id;
            }
        }
    }
    std::string message = "Unknown component '";
    message += name;
    message += "': not a data-bank name, an alias or an identifier 1 to 48.";
    throw Error(kErrorUnknownComponent, message);
}

std::string component_name(int id) {
    if (id < 1 || id > kBankSize) throw Error(ZEOT_ERR_REFUSED_ID);
    const char* bank_name = kComponents[id - 1].name;
    if (bank_name[0] != '\0') return bank_name;
    std::string unnamed = "#";
    unnamed += std::to_string(id);
    return unnamed;
}

ComponentInfo component(int id) {
    if (id < 1 || id > kBankSize) throw Error(ZEOT_ERR_REFUSED_ID);
    const ComponentConstants& k = kComponents[id - 1];
    ComponentInfo c;
    c.id = id;
    c.name = k.name;
    for (const AliasRow& row : kAliases) {
        if (row.id != id) continue;
        for (const char* alias : row.aliases) c.aliases.emplace_back(alias);
    }
    c.critical_temperature = k.Tc;
    c.critical_pressure = k.Pc_atm * 101325.0;
    c.molar_mass = k.M / 1000.0;
    c.boiling_temperature = k.Tb;
    c.vaporisation_enthalpy = k.dHv_cal * 4.1868;
    c.riedel_factor = k.alpha_c;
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
