// The names by which the data bank's identifiers are known: the aliases of
// each identifier and the lookup of a name, an alias or an identifier form.
// The one home of these rules: the zeot_ C functions, the C++ interface and
// (through the C functions) the Python package all use them.
#pragma once

#include <string_view>

namespace zeot {

// The aliases of one identifier, in their listed order.
struct ComponentAliases {
    const char* const* names = nullptr;
    int count = 0;
};

// Aliases of identifier id (1..48); none for an identifier outside the bank.
ComponentAliases component_aliases(int id) noexcept;

// What a lookup found.
enum class NameLookup {
    Found,       // *id holds the identifier
    OutOfRange,  // an identifier form ("49", "#0", "id12345") outside 1..48
    Unknown,     // no data-bank name, alias or identifier form
};

// Identifier named by text: a data-bank name or an alias (ASCII
// case-insensitive, blanks, tabs, hyphens and underscores ignored), or an
// identifier written as "13", "#13" or "id13" (blanks and tabs ignored, no
// other character). Allocates nothing.
NameLookup find_component(std::string_view text, int* id) noexcept;

}  // namespace zeot
