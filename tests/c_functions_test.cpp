// The zeot_ C functions of zeot.h: the data bank in SI units against the
// stored table and its conversions, names and aliases round trips, the
// lookup rules, refusals with their documented codes, the text-buffer
// convention (truncation, NUL termination, full length, untouched outputs),
// the buffer form of the error message, and parity with the C++ interface.
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "databank/databank.hpp"
#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace {

// A preset for integer outputs. It is negative, so it cannot be an identifier (1 to 48), a count
// or a text length, and finding it after a call shows that the call wrote nothing there.
constexpr std::int32_t kUntouched = -12345;
// A preset for text buffers. It is not zero, so a stray terminating NUL shows up just as a stray
// letter does.
constexpr char kFill = '\x7f';

// The entry of id through the C function; fails the test on a status.
zeot_component info_of(std::int32_t id) {
    zeot_component c;
    // The fill makes a field that the call leaves unset hold 0x5a bytes instead of a zero that
    // might pass for a real value. The name-padding check in EveryEntryIsTheStoredRowInSIUnits
    // depends on it.
    std::memset(&c, 0x5a, sizeof c);
    EXPECT_EQ(zeot_component_info(id, &c), ZEOT_OK) << id;
    return c;
}

std::string name_of(std::int32_t id) {
    char buffer[ZEOT_NAME_SIZE];
    std::int32_t length = kUntouched;
    EXPECT_EQ(zeot_component_name(id, buffer, sizeof buffer, &length), ZEOT_OK) << id;
    EXPECT_EQ(length, static_cast<std::int32_t>(std::strlen(buffer))) << id;
    // The return converts the characters up to the NUL into a std::string, so the caller gets its
    // own copy and not a pointer into the local buffer.
    return buffer;
}

// Takes the number of aliases from zeot_component_info, then fetches them by index from 0 to count
// - 1. The order is kept, and callers compare whole vectors, so reordering the aliases in the data
// bank fails KnownEntries.
std::vector<std::string> aliases_of(std::int32_t id) {
    std::vector<std::string> out;
    const zeot_component c = info_of(id);
    for (std::int32_t i = 0; i < c.alias_count; ++i) {
        // The longest alias must fit here with its NUL, at most 63 characters. A longer one would
        // return ZEOT_ERR_TRUNCATED and fail the status check.
        char buffer[64];
        std::int32_t length = kUntouched;
        EXPECT_EQ(zeot_component_alias(id, i, buffer, sizeof buffer, &length), ZEOT_OK);
        EXPECT_EQ(length, static_cast<std::int32_t>(std::strlen(buffer)));
        out.emplace_back(buffer);
    }
    return out;
}

// Status and identifier of a lookup; the identifier stays kUntouched when the
// lookup fails.
std::pair<std::int32_t, std::int32_t> lookup(const char* text) {
    std::int32_t id = kUntouched;
    const std::int32_t r = zeot_component_id(text, &id);
    return {r, id};
}

TEST(CFunctions, CountIsTheDataBankSize) {
    std::int32_t count = kUntouched;
    EXPECT_EQ(zeot_component_count(&count), ZEOT_OK);
    // The literal 48 is repeated as the loop bound in the tests below and in the size check
    // against the C++ list, so a data bank of another size needs all of them changed together.
    EXPECT_EQ(count, 48);
    EXPECT_EQ(count, zeot::kDataBankSize);
    EXPECT_EQ(zeot_component_count(nullptr), ZEOT_ERR_NULL_POINTER);
}

// Every entry: the stored constants through the documented conversions,
// computed here independently of the library.
TEST(CFunctions, EveryEntryIsTheStoredRowInSIUnits) {
    for (std::int32_t id = 1; id <= 48; ++id) {
        SCOPED_TRACE(id);
        // Identifiers start at 1 and the table at 0: methane, id 7, is row 6.
        const zeot::ComponentConstants& k = zeot::kComponents[id - 1];
        const zeot_component c = info_of(id);
        EXPECT_EQ(c.id, id);
        EXPECT_STREQ(c.name, k.name);
        // The strict comparison reserves a byte for the NUL, so a name may have at most
        // ZEOT_NAME_SIZE - 1 characters.
        ASSERT_LT(std::strlen(k.name), static_cast<std::size_t>(ZEOT_NAME_SIZE));
        // Starts at the terminator itself, so the NUL and every byte after it in the fixed-size
        // field must be zero.
        for (std::size_t i = std::strlen(k.name); i < sizeof c.name; ++i)
            EXPECT_EQ(c.name[i], '\0') << "name padding at " << i;
        EXPECT_EQ(c.critical_temperature, k.Tc);
        // These comparisons are exact, so the arithmetic must have the same form as in the
        // library. Dividing by 1000.0, for instance, can differ in the last bit from multiplying
        // by 0.001.
        EXPECT_EQ(c.critical_pressure, k.Pc_atm * 101325.0);
        EXPECT_EQ(c.molar_mass, k.M / 1000.0);
        EXPECT_EQ(c.boiling_temperature, k.Tb);
        EXPECT_EQ(c.vaporisation_enthalpy, k.dHv_cal * 4.1868);
        EXPECT_EQ(c.riedel_factor, k.alpha_c);
        EXPECT_EQ(c.parachor, k.parachor);
        EXPECT_EQ(c.cp_a, k.A * 4.1868);
        EXPECT_EQ(c.cp_b, k.B * 4.1868);
        EXPECT_EQ(c.cp_c, k.C * 4.1868);
        EXPECT_EQ(c.cp_d, k.D * 4.1868);
    }
}

TEST(CFunctions, KnownEntries) {
    const zeot_component methane = info_of(7);
    EXPECT_STREQ(methane.name, "methane");
    EXPECT_EQ(methane.critical_temperature, 190.7);
    EXPECT_EQ(methane.critical_pressure, 4640685.0);  // 45.8 atm
    // The quotient M / 1000 need not round to the same double as the decimal literal, so this
    // check allows a few units in the last place.
    EXPECT_DOUBLE_EQ(methane.molar_mass, 0.016042);
    EXPECT_EQ(methane.alias_count, 3);
    EXPECT_EQ(aliases_of(7), (std::vector<std::string>{"CH4", "C1", "R50"}));
    const zeot_component water = info_of(45);
    EXPECT_STREQ(water.name, "water");
    // 9894.0 * 4.1868 = 41424.1992, which the tolerance of 0.01 accepts as 41424.2.
    EXPECT_NEAR(water.vaporisation_enthalpy, 41424.2, 0.01);  // 9894.0 cal/mol
    EXPECT_EQ(aliases_of(45), (std::vector<std::string>{"H2O", "R718"}));
    EXPECT_EQ(aliases_of(14),
              (std::vector<std::string>{"iC4", "i-butane", "2-methylpropane", "R600a"}));
    // The unnamed entries: no name, no alias, named by their identifier form.
    for (std::int32_t id : {40, 41}) {
        const zeot_component c = info_of(id);
        EXPECT_STREQ(c.name, "");
        EXPECT_EQ(c.alias_count, 0);
        EXPECT_EQ(c.vaporisation_enthalpy, 0.0);
    }
    // For an unnamed entry the two calls differ: zeot_component_info gives an empty name, while
    // zeot_component_name gives "#40", a text that zeot_component_id accepts again.
    EXPECT_EQ(name_of(40), "#40");
    EXPECT_EQ(name_of(41), "#41");
    EXPECT_EQ(name_of(29), "para-hydrogen");
}

// Name -> id -> name for every identifier, every data-bank name and alias
// leads back to its entry, and no text names two entries.
TEST(CFunctions, EveryNameAndAliasRoundTrips) {
    // Maps each text, reduced to lower case without separators, to the first identifier that
    // claimed it.
    std::map<std::string, std::int32_t> owner;
    for (std::int32_t id = 1; id <= 48; ++id) {
        SCOPED_TRACE(id);
        const std::string name = name_of(id);
        // Adding 0 turns the status into a plain integer whether the header has it as a macro or
        // an enumerator, so make_pair gives a type that compares with the pair from lookup.
        EXPECT_EQ(lookup(name.c_str()), std::make_pair(ZEOT_OK + 0, id)) << name;
        const zeot_component c = info_of(id);
        std::vector<std::string> names = aliases_of(id);
        // Entries 40 and 41 have an empty name, and an empty text is refused by the lookup, so it
        // must not join the list.
        if (c.name[0] != '\0') names.emplace_back(c.name);
        for (const std::string& n : names) {
            EXPECT_EQ(lookup(n.c_str()), std::make_pair(ZEOT_OK + 0, id)) << n;
            std::string key;
            // Applies the same folding the lookup rules show: "n-butane" and "N_Butane" both
            // become "nbutane". Comparing the raw spellings would miss two entries whose names
            // differ only in case or separators.
            for (char ch : n) {
                if (ch != ' ' && ch != '-' && ch != '_' && ch != '\t')
                    key += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
            }
            // emplace leaves an existing key alone and returns its entry, so it->second is the
            // first owner. A repeat within one component is allowed, such as a name and an alias
            // that fold to the same key; a repeat under another identifier fails.
            const auto [it, inserted] = owner.emplace(key, id);
            EXPECT_TRUE(inserted || it->second == id)
                << "'" << n << "' of " << id << " also names " << it->second;
        }
        // The identifier forms.
        const std::string digits = std::to_string(id);
        for (const std::string& form : {digits, "#" + digits, "id" + digits, " ID " + digits})
            EXPECT_EQ(lookup(form.c_str()), std::make_pair(ZEOT_OK + 0, id)) << form;
    }
}

TEST(CFunctions, LookupRules) {
    // Spaces are dropped inside a text as well as around it, so "i d 7" reads as id7. Leading
    // zeros do not change a number: "0013" is 13.
    const std::pair<const char*, std::int32_t> found[] = {
        {"methane", 7},    {"Methane", 7},       {"  METHANE\t", 7},      {"CH4", 7},
        {"c1", 7},         {"n-butane", 13},     {"nbutane", 13},         {"N_Butane", 13},
        {"nC4", 13},       {"iC4", 14},          {"isobutane", 14},       {"CO2", 22},
        {"carbondioxide", 22}, {"hydrogen sulfide", 23}, {"hydrogen sulphide", 23},
        {"H2O", 45},       {"MeOH", 47},         {"1,3-butadiene", 43},   {"hydrogen", 2},
        {"normal hydrogen", 2}, {"p-H2", 29},    {"orthohydrogen", 28},   {"13", 13},
        {"#40", 40},       {"id41", 41},         {"ID 7", 7},             {"0013", 13},
        {"i d 7", 7},
    };
    for (const auto& [text, id] : found)
        EXPECT_EQ(lookup(text), std::make_pair(ZEOT_OK + 0, id)) << "'" << text << "'";
    // None of these is a known name or a well-formed identifier. Hyphens are ignored in names, yet
    // "-7" must not be read as 7, and only one prefix may stand before the digits, so "##7" and
    // "id#7" fail.
    for (const char* text : {"", "   ", "-", "methan", "C19", "#", "id", "unobtainium", "7.0",
                             "+7", "-7", "i7", "##7", "#id7", "id#7", "methane2", "\xc3\xa9"}) {
        EXPECT_EQ(lookup(text), std::make_pair(ZEOT_ERR_UNKNOWN_COMPONENT + 0, kUntouched))
            << "'" << text << "'";
    }
    // These are well-formed numbers outside 1 to 48, so they get the refused-identifier code and
    // not the unknown-component one. "#00000" has the value 0 and belongs here too.
    for (const char* text : {"0", "49", "#0", "id49", "12345", "#00000", "9999"}) {
        EXPECT_EQ(lookup(text), std::make_pair(ZEOT_ERR_REFUSED_ID + 0, kUntouched))
            << "'" << text << "'";
    }
    std::int32_t id = kUntouched;
    EXPECT_EQ(zeot_component_id(nullptr, &id), ZEOT_ERR_NULL_POINTER);
    EXPECT_EQ(id, kUntouched);
    EXPECT_EQ(zeot_component_id("methane", nullptr), ZEOT_ERR_NULL_POINTER);
}

// Identifiers outside the bank are refused with 501 and nothing is written.
TEST(CFunctions, UnknownIdentifiersAreRefused) {
    // The two extremes test the range check itself: an index formed as id - 1 before the check
    // would overflow for INT32_MIN.
    for (std::int32_t id : {0, 49, -1, -7, 100, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(id);
        zeot_component c;
        std::memset(&c, 0x5a, sizeof c);
        zeot_component before = c;
        EXPECT_EQ(zeot_component_info(id, &c), ZEOT_ERR_REFUSED_ID);
        // Comparing bytes covers all fields at once, so a refusal that comes after a partial write
        // is caught.
        EXPECT_EQ(std::memcmp(&c, &before, sizeof c), 0);
        char buffer[16];
        std::memset(buffer, kFill, sizeof buffer);
        std::int32_t length = kUntouched;
        EXPECT_EQ(zeot_component_name(id, buffer, sizeof buffer, &length), ZEOT_ERR_REFUSED_ID);
        EXPECT_EQ(zeot_component_alias(id, 0, buffer, sizeof buffer, &length),
                  ZEOT_ERR_REFUSED_ID);
        // Checked once after both calls, since neither the name nor the alias function may touch
        // the outputs on a refusal.
        EXPECT_EQ(length, kUntouched);
        EXPECT_EQ(buffer[0], kFill);
    }
    EXPECT_EQ(zeot_component_info(7, nullptr), ZEOT_ERR_NULL_POINTER);
}

TEST(CFunctions, AliasIndexOutsideTheListIsRefused) {
    for (std::int32_t id : {7, 14, 40}) {
        // Valid indices run from 0 to n - 1. Methane has three aliases, so 3 is the first one
        // refused above the list; entry 40 has none, so index 0 is already refused.
        const std::int32_t n = info_of(id).alias_count;
        for (std::int32_t index : {-1, n, n + 1, INT32_MIN, INT32_MAX}) {
            char buffer[16];
            std::memset(buffer, kFill, sizeof buffer);
            std::int32_t length = kUntouched;
            EXPECT_EQ(zeot_component_alias(id, index, buffer, sizeof buffer, &length),
                      ZEOT_ERR_NO_SUCH_ALIAS)
                << id << " " << index;
            EXPECT_EQ(length, kUntouched);
            EXPECT_EQ(buffer[0], kFill);
        }
    }
}

// The text convention: size counts the NUL; a copy that does not fit is
// truncated to size - 1 bytes, NUL-terminated, with ZEOT_ERR_TRUNCATED and
// the full length; nothing is written beyond size bytes.
TEST(CFunctions, TextBuffersTruncateAndReportTheFullLength) {
    const std::string full = "tetrafluoromethane";  // id 30
    const auto n = static_cast<std::int32_t>(full.size());
    // The name has 18 characters. Size 1 has room for the NUL alone, size 18 still cuts one
    // letter, and size 19 is the first that fits; the last sizes leave spare room.
    for (std::int32_t size = 1; size <= n + 3; ++size) {
        SCOPED_TRACE(size);
        char buffer[64];
        std::memset(buffer, kFill, sizeof buffer);
        std::int32_t length = kUntouched;
        const std::int32_t r = zeot_component_name(30, buffer, size, &length);
        EXPECT_EQ(length, n);
        const std::int32_t kept = size - 1 < n ? size - 1 : n;
        EXPECT_EQ(r, kept == n ? ZEOT_OK : ZEOT_ERR_TRUNCATED);
        EXPECT_EQ(std::string(buffer), full.substr(0, static_cast<std::size_t>(kept)));
        // Starts just after the NUL at index kept and runs to the end of the array. Spare bytes
        // within size must also stay as they were, so this text is not zero-padded, unlike the
        // name field of zeot_component.
        for (std::int32_t i = kept + 1; i < static_cast<std::int32_t>(sizeof buffer); ++i)
            ASSERT_EQ(buffer[i], kFill) << "byte " << i << " written";
    }
    // Size 0 (or less) asks for the length alone; the buffer may be null.
    for (std::int32_t size : {0, -1, INT32_MIN}) {
        std::int32_t length = kUntouched;
        // With no room even for a NUL the truncation status is the expected answer, and length is
        // still valid. A caller can then allocate length + 1 bytes, here 19.
        EXPECT_EQ(zeot_component_name(30, nullptr, size, &length), ZEOT_ERR_TRUNCATED);
        EXPECT_EQ(length, n);
        // A real byte behind the pointer shows whether a NUL is written in spite of a size of zero
        // or less.
        char one = kFill;
        EXPECT_EQ(zeot_component_alias(30, 0, &one, size, &length), ZEOT_ERR_TRUNCATED);
        EXPECT_EQ(length, 3);  // "CF4"
        EXPECT_EQ(one, kFill);
    }
    // The length pointer is optional; a null buffer with room is refused.
    char buffer[8];
    EXPECT_EQ(zeot_component_alias(30, 1, buffer, sizeof buffer, nullptr), ZEOT_OK);
    EXPECT_STREQ(buffer, "R14");
    std::int32_t length = kUntouched;
    // A positive size promises a buffer, so null is an error here, and length stays unset, in
    // contrast to the length query with size 0.
    EXPECT_EQ(zeot_component_name(30, nullptr, 8, &length), ZEOT_ERR_NULL_POINTER);
    EXPECT_EQ(zeot_error_message_copy(0, nullptr, 8, &length), ZEOT_ERR_NULL_POINTER);
    EXPECT_EQ(length, kUntouched);
}

TEST(CFunctions, ErrorMessageCopyIsThePointerFormsSentence) {
    for (std::int32_t code : {0, 3, 57, 501, 510, 520, 521, 522, 600, -1, 42, 2147483647}) {
        SCOPED_TRACE(code);
        // Copied into a string at once, so the later comparisons do not depend on how long the
        // returned pointer stays valid.
        const std::string sentence = zeot_error_message(code);
        char buffer[256];
        std::int32_t length = kUntouched;
        EXPECT_EQ(zeot_error_message_copy(code, buffer, sizeof buffer, &length), ZEOT_OK);
        EXPECT_EQ(buffer, sentence);
        EXPECT_EQ(length, static_cast<std::int32_t>(sentence.size()));
        char small[10];
        std::memset(small, kFill, sizeof small);
        // Size 6 keeps five characters and puts the NUL at index 5, so small[6] is the first byte
        // past the stated size. The truncation status requires every sentence to be longer than
        // five characters.
        EXPECT_EQ(zeot_error_message_copy(code, small, 6, &length), ZEOT_ERR_TRUNCATED);
        EXPECT_EQ(std::string(small), sentence.substr(0, 5));
        EXPECT_EQ(small[6], kFill);
        EXPECT_EQ(length, static_cast<std::int32_t>(sentence.size()));
    }
}

TEST(CFunctions, VersionIsTheHeadersThreeNumbers) {
    const std::string expected = std::to_string(ZEOT_VERSION_MAJOR) + "." +
                                 std::to_string(ZEOT_VERSION_MINOR) + "." +
                                 std::to_string(ZEOT_VERSION_PATCH);
    char buffer[32];
    std::int32_t length = kUntouched;
    EXPECT_EQ(zeot_version(buffer, sizeof buffer, &length), ZEOT_OK);
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(length, static_cast<std::int32_t>(expected.size()));
    // Size 2 holds one character and the NUL. Three numbers joined by dots take at least five
    // characters, so this is a truncation for any version.
    EXPECT_EQ(zeot_version(buffer, 2, &length), ZEOT_ERR_TRUNCATED);
    EXPECT_EQ(std::string(buffer), expected.substr(0, 1));
    EXPECT_EQ(zeot_version(nullptr, 4, &length), ZEOT_ERR_NULL_POINTER);
}

TEST(CFunctions, NewStatusesHaveTheirOwnSentences) {
    // The sentence for -1 serves as the text for a code without a message of its own, and each
    // status below must differ from it.
    const std::string unknown = zeot_error_message(-1);
    std::set<std::string> seen;
    for (std::int32_t code : {ZEOT_ERR_NULL_POINTER, ZEOT_ERR_TRUNCATED, ZEOT_ERR_NO_SUCH_ALIAS,
                              ZEOT_ERR_NO_SUCH_CALCULATION, ZEOT_ERR_REFUSED_COUNT,
                              ZEOT_ERR_OUT_OF_MEMORY, ZEOT_ERR_UNKNOWN_COMPONENT}) {
        const std::string s = zeot_error_message(code);
        EXPECT_NE(s, unknown) << code;
        // insert reports false in second when the sentence is already in the set, so two codes
        // sharing one message fail here.
        EXPECT_TRUE(seen.insert(s).second) << code;
    }
    // Pins the number itself, because callers may have stored or compared the bare value; the next
    // check ties the C++ constant to it.
    EXPECT_EQ(ZEOT_ERR_UNKNOWN_COMPONENT, 600);
    EXPECT_EQ(static_cast<int>(zeot::kErrorUnknownComponent), ZEOT_ERR_UNKNOWN_COMPONENT);
}

// The C++ interface reports the same entries, names and lookups.
TEST(CFunctions, SameAsTheCppInterface) {
    const std::vector<zeot::ComponentInfo> all = zeot::components();
    ASSERT_EQ(all.size(), 48u);
    for (const zeot::ComponentInfo& cpp : all) {
        SCOPED_TRACE(cpp.id);
        const zeot_component c = info_of(cpp.id);
        EXPECT_EQ(cpp.name, c.name);
        EXPECT_EQ(cpp.aliases, aliases_of(cpp.id));
        EXPECT_EQ(cpp.critical_temperature, c.critical_temperature);
        EXPECT_EQ(cpp.critical_pressure, c.critical_pressure);
        EXPECT_EQ(cpp.molar_mass, c.molar_mass);
        EXPECT_EQ(cpp.boiling_temperature, c.boiling_temperature);
        EXPECT_EQ(cpp.vaporisation_enthalpy, c.vaporisation_enthalpy);
        EXPECT_EQ(cpp.riedel_factor, c.riedel_factor);
        EXPECT_EQ(cpp.parachor, c.parachor);
        EXPECT_EQ(zeot::component_name(cpp.id), name_of(cpp.id));
    }
    for (const char* text : {"methane", "nC4", " id 12 ", "49", "#0", "-7", "", "water",
                             "unobtainium", "R600a"}) {
        SCOPED_TRACE(text);
        const auto [status, id] = lookup(text);
        // Both interfaces must agree on success and on failure. If only the C++ call succeeds, id
        // is still kUntouched and status is not ZEOT_OK, so both checks fail; if only it throws,
        // its code is compared with ZEOT_OK.
        try {
            EXPECT_EQ(zeot::component_id(text), id);
            EXPECT_EQ(status, ZEOT_OK);
        } catch (const zeot::Error& e) {
            EXPECT_EQ(e.code(), status);
        }
    }
}

}  // namespace
