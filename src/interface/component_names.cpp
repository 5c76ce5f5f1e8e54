// Aliases of the data-bank identifiers (formulas, the nC4/iC5 shorthand of gas
// processing, refrigerant numbers) and the lookup of component names.
#include "interface/component_names.hpp"

#include "databank/databank.hpp"

namespace zeot {

namespace {

// Aliases of one identifier, as written in documentation and listings. The
// data-bank name itself is always accepted and is not repeated here.
struct AliasRow {
    int id;
    // Points at one of the static k arrays below, so the pointers handed out by component_aliases
    // stay valid for the whole run and nobody frees them.
    const char* const* names;
    int count;
};

// clang-format off
const char* const k1[] = {"He"};
const char* const k2[] = {"H2", "hydrogen", "n-H2"};
const char* const k3[] = {"N2"};
const char* const k4[] = {"CO"};
const char* const k5[] = {"Ar"};
const char* const k6[] = {"O2"};
const char* const k7[] = {"CH4", "C1", "R50"};
const char* const k8[] = {"C2H4", "ethene", "R1150"};
const char* const k9[] = {"C2H6", "C2", "R170"};
const char* const k10[] = {"C3H6", "propene", "R1270"};
const char* const k11[] = {"C3H8", "C3", "R290"};
const char* const k12[] = {"butene", "but-1-ene"};
const char* const k13[] = {"nC4", "butane", "R600"};
const char* const k14[] = {"iC4", "i-butane", "2-methylpropane", "R600a"};
const char* const k15[] = {"nC5", "pentane", "R601"};
const char* const k16[] = {"iC5", "i-pentane", "2-methylbutane", "R601a"};
const char* const k17[] = {"nC6", "hexane"};
const char* const k18[] = {"nC7", "heptane"};
const char* const k19[] = {"nC8", "octane"};
const char* const k20[] = {"nC9", "nonane"};
const char* const k21[] = {"nC10", "decane"};
const char* const k22[] = {"CO2", "R744"};
const char* const k23[] = {"H2S", "hydrogen sulphide"};
const char* const k24[] = {"C2H2", "ethyne"};
const char* const k25[] = {"Xe"};
const char* const k26[] = {"Kr"};
const char* const k27[] = {"Ne"};
const char* const k28[] = {"o-H2", "orthohydrogen"};
const char* const k29[] = {"p-H2", "parahydrogen"};
const char* const k30[] = {"CF4", "R14"};
const char* const k31[] = {"NH3", "R717"};
const char* const k32[] = {"nC11", "undecane"};
const char* const k33[] = {"nC12", "dodecane"};
const char* const k34[] = {"nC13", "tridecane"};
const char* const k35[] = {"nC14", "tetradecane"};
const char* const k36[] = {"nC15", "pentadecane"};
const char* const k37[] = {"nC16", "hexadecane"};
const char* const k38[] = {"nC17", "heptadecane"};
const char* const k39[] = {"nC18", "octadecane"};
const char* const k42[] = {"C6H6"};
const char* const k43[] = {"butadiene", "C4H6"};
const char* const k44[] = {"propanone", "C3H6O"};
const char* const k45[] = {"H2O", "R718"};
const char* const k46[] = {"C7H8", "methylbenzene"};
const char* const k47[] = {"MeOH", "CH3OH"};
const char* const k48[] = {"COS", "OCS", "carbonyl sulphide"};
// clang-format on

template <int N>
constexpr AliasRow row(int id, const char* const (&names)[N]) {
    // N is deduced from the array, so adding an alias to a list updates its count without a second
    // edit.
    return {id, names, N};
}

// Rows are found by their id, not by position, so gaps are allowed: 40 and 41 have no row and
// therefore no aliases. A new k array has no effect until it gets a row here.
const AliasRow kAliasRows[] = {
    row(1, k1),   row(2, k2),   row(3, k3),   row(4, k4),   row(5, k5),   row(6, k6),
    row(7, k7),   row(8, k8),   row(9, k9),   row(10, k10), row(11, k11), row(12, k12),
    row(13, k13), row(14, k14), row(15, k15), row(16, k16), row(17, k17), row(18, k18),
    row(19, k19), row(20, k20), row(21, k21), row(22, k22), row(23, k23), row(24, k24),
    row(25, k25), row(26, k26), row(27, k27), row(28, k28), row(29, k29), row(30, k30),
    row(31, k31), row(32, k32), row(33, k33), row(34, k34), row(35, k35), row(36, k36),
    row(37, k37), row(38, k38), row(39, k39), row(42, k42), row(43, k43), row(44, k44),
    row(45, k45), row(46, k46), row(47, k47), row(48, k48),
};

// Folds A to Z only and leaves other bytes unchanged, so the result does not depend on the locale.
constexpr char ascii_lower(char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; }

constexpr bool ignored_in_names(char ch) { return ch == ' ' || ch == '\t' || ch == '-' || ch == '_'; }

// Narrower than ignored_in_names: a hyphen or underscore is not skipped in an identifier form, so
// "1-3" is not read as 13.
constexpr bool blank(char ch) { return ch == ' ' || ch == '\t'; }

// a and b compare equal as names: the same characters once case is folded and
// blanks, tabs, hyphens and underscores are dropped.
bool same_name(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && ignored_in_names(a[i])) ++i;
        while (j < b.size() && ignored_in_names(b[j])) ++j;
        // Ignored characters have been skipped on both sides, so trailing ones do not count: "C3-"
        // equals "C3". If only one side is used up, the other still holds a significant character
        // and the names differ.
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (ascii_lower(a[i]) != ascii_lower(b[j])) return false;
        ++i;
        ++j;
    }
}

// Identifier forms: "13", "#13", "id13", blanks and tabs anywhere ignored.
// Returns false when text is no identifier form; otherwise *id is the value,
// or 0 when it has more than four digits.
bool identifier_form(std::string_view text, int* id) {
    std::size_t i = 0;
    auto skip_blanks = [&] {
        while (i < text.size() && blank(text[i])) ++i;
    };
    skip_blanks();
    if (i < text.size() && text[i] == '#') {
        ++i;
    } else if (i < text.size() && ascii_lower(text[i]) == 'i') {
        // Looks ahead with k and moves i only once a d follows. For "iC4" i stays on the letter,
        // the digit loop refuses it, and the text goes on to the name lookup.
        std::size_t k = i + 1;
        while (k < text.size() && blank(text[k])) ++k;
        if (k < text.size() && ascii_lower(text[k]) == 'd') i = k + 1;
    }
    int digits = 0;
    int value = 0;
    for (;;) {
        // Skipping before each digit lets "1 3" read as 13 and also drops trailing blanks.
        skip_blanks();
        if (i == text.size()) break;
        const char ch = text[i];
        if (ch < '0' || ch > '9') return false;
        // Value stops growing after four digits, so long input cannot overflow it, while digits
        // counts on to mark the excess. Leading zeros count too: "0013" gives 13, but "00013" has
        // five digits and gives 0.
        if (digits < 4) value = value * 10 + (ch - '0');
        ++digits;
        ++i;
    }
    // A prefix alone, such as "#" or "id", is no identifier form, and neither is empty text.
    if (digits == 0) return false;
    *id = digits > 4 ? 0 : value;
    return true;
}

}  // namespace

ComponentAliases component_aliases(int id) noexcept {
    for (const AliasRow& r : kAliasRows) {
        if (r.id == id) return {r.names, r.count};
    }
    // No row matches: names is null and count is 0, so a caller must check count before indexing.
    return {};
}

// Writes *id only when it returns Found; otherwise the caller's value is untouched.
NameLookup find_component(std::string_view text, int* id) noexcept {
    int value = 0;
    if (identifier_form(text, &value)) {
        // An identifier form is decided here and never tried as a name. "id12345" arrives as 0 and
        // so ends as OutOfRange, not Unknown.
        if (value < 1 || value > kBankSize) return NameLookup::OutOfRange;
        *id = value;
        return NameLookup::Found;
    }
    // An empty key ("", "  ", "-") names nothing, not even the unnamed entries.
    bool empty_key = true;
    for (char ch : text) empty_key = empty_key && ignored_in_names(ch);
    if (empty_key) return NameLookup::Unknown;
    // Data-bank names first, then the aliases.
    for (int k = 1; k <= kBankSize; ++k) {
        const char* bank_name = kComponents[k - 1].name;
        // Entries with an empty name are skipped; they can be reached only through their
        // identifier.
        if (bank_name[0] != '\0' && same_name(bank_name, text)) {
            *id = k;
            return NameLookup::Found;
        }
    }
    // Runs after all data-bank names have failed, so a data-bank name wins over an equal alias of
    // a lower identifier. Among equal aliases the earlier row wins.
    for (const AliasRow& r : kAliasRows) {
        for (int a = 0; a < r.count; ++a) {
            if (same_name(r.names[a], text)) {
                *id = r.id;
                return NameLookup::Found;
            }
        }
    }
    return NameLookup::Unknown;
}

}  // namespace zeot
