// zeot_error_message against the codes the library can report, and against
// the code table of docs/errors.md, which must list every code with exactly
// the sentence the function returns.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zeot/zeot.h"

namespace {

// Every code that can reach slot 4: the model's own codes and the ones the
// exports add (dew point outside the range, split failures, a failure without
// a code, refusals, a non-finite answer).
const std::int32_t kReportedCodes[] = {
    ZEOT_ERR_BUBBLE_SEARCH_OPEN,    ZEOT_ERR_DEW_OUTSIDE_RANGE,      ZEOT_ERR_BUBBLE_OUTSIDE_INTERVAL,
    ZEOT_ERR_BUBBLE_INTERVAL_OPEN,  ZEOT_ERR_CRITICAL_PRESSURE,
    ZEOT_ERR_SCAN_BELOW_RANGE,      ZEOT_ERR_ROOT_NOT_CONVERGED,     ZEOT_ERR_FLASH_NOT_CONVERGED,
    ZEOT_ERR_ENTHALPY_SEARCH,       ZEOT_ERR_ENTHALPY_RANGE,         ZEOT_ERR_ENTROPY_SEARCH,
    ZEOT_ERR_ENTROPY_RANGE,         ZEOT_ERR_IDEAL_ESTIMATE,         ZEOT_ERR_FLASH_SCAN,
    ZEOT_ERR_SATURATION_REFINE,     ZEOT_ERR_SATURATION_PRESSURE,    ZEOT_ERR_ENTHALPY_SPLIT,
    ZEOT_ERR_ENTROPY_SPLIT,         ZEOT_ERR_SOLVER_FAILED,          ZEOT_ERR_COINCIDING_ROOTS,
    ZEOT_ERR_NO_SATURATION_POINT,
    ZEOT_ERR_NO_ROOT,               ZEOT_ERR_WATER_METHANOL,         ZEOT_ERR_REFUSED_N,
    ZEOT_ERR_REFUSED_ID,            ZEOT_ERR_REFUSED_DUPLICATE_ID,   ZEOT_ERR_REFUSED_TEMPERATURE,
    ZEOT_ERR_REFUSED_PRESSURE,      ZEOT_ERR_REFUSED_STATE_VALUE,    ZEOT_ERR_REFUSED_COMPOSITION,
    ZEOT_ERR_REFUSED_COMPOSITION_SUM, ZEOT_ERR_REFUSED_LIQUID_FRACTION, ZEOT_ERR_NOT_FINITE};

std::string unknown_sentence() { return zeot_error_message(-1); }

TEST(ErrorMessages, TheCodeValuesAreTheDocumentedOnes) {
    const std::set<std::int32_t> codes(std::begin(kReportedCodes), std::end(kReportedCodes));
    const std::set<std::int32_t> expected = {3,  4,  5,  6,  43, 44, 57, 58, 59, 60,  61,  62,
                                             63, 64, 65, 66, 67, 68, 70, 71, 90,  220, 300,
                                             500, 501, 502, 503, 504, 505, 506, 507, 508, 510};
    EXPECT_EQ(codes, expected);
}

// A specific sentence per code: not the unknown one, no two alike, a full
// sentence. Refusals say so.
TEST(ErrorMessages, EveryReportedCodeHasItsOwnSentence) {
    std::map<std::string, std::int32_t> seen;
    for (std::int32_t code : kReportedCodes) {
        const char* m = zeot_error_message(code);
        ASSERT_NE(m, nullptr) << code;
        const std::string s = m;
        EXPECT_NE(s, unknown_sentence()) << code;
        EXPECT_GT(s.size(), 20u) << code;
        EXPECT_EQ(s.back(), '.') << code;
        const bool refusal = code >= 500 && code <= 509;
        EXPECT_EQ(s.rfind("Refused:", 0) == 0, refusal) << code << ": " << s;
        const auto [it, inserted] = seen.emplace(s, code);
        EXPECT_TRUE(inserted) << "codes " << it->second << " and " << code << " share \"" << s
                              << "\"";
    }
}

TEST(ErrorMessages, OtherValuesGetTheUnknownSentence) {
    EXPECT_STREQ(zeot_error_message(0), "No error.");
    for (std::int32_t code : {-2147483647 - 1, -1, 1, 2, 7, 42, 69, 75, 221, 499, 509, 511,
                              2147483647}) {
        const char* m = zeot_error_message(code);
        ASSERT_NE(m, nullptr) << code;
        EXPECT_EQ(std::string(m), unknown_sentence()) << code;
    }
}

// The cells of a markdown table row "| a | b | c |", trimmed; empty for any
// other line.
std::vector<std::string> table_cells(const std::string& line) {
    std::vector<std::string> cells;
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') return cells;
    std::size_t start = 1;
    for (std::size_t bar = line.find('|', start); bar != std::string::npos;
         bar = line.find('|', start)) {
        std::string cell = line.substr(start, bar - start);
        const std::size_t first = cell.find_first_not_of(' ');
        const std::size_t last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        start = bar + 1;
    }
    return cells;
}

// The code table of docs/errors.md: rows "| code | `ZEOT_ERR_...` | sentence |
// reported by |", code -> sentence.
std::map<std::int32_t, std::string> documented_sentences() {
    const std::string here = __FILE__;
    const std::string path = here.substr(0, here.find_last_of("/\\")) + "/../docs/errors.md";
    std::ifstream f(path);
    EXPECT_TRUE(f.good()) << "cannot read " << path;
    std::map<std::int32_t, std::string> rows;
    std::string line;
    while (std::getline(f, line)) {
        const std::vector<std::string> cells = table_cells(line);
        if (cells.size() != 4 || cells[1].rfind("`ZEOT_ERR_", 0) != 0) continue;
        const std::int32_t code = std::stoi(cells[0]);
        EXPECT_EQ(std::to_string(code), cells[0]) << line;
        EXPECT_EQ(rows.count(code), 0u) << "code " << code << " listed twice";
        rows[code] = cells[2];
    }
    return rows;
}

TEST(ErrorMessages, TheDocumentedTableIsTheFunctionsTable) {
    const auto rows = documented_sentences();
    // Every code the function knows is in the table with its sentence...
    std::set<std::int32_t> known;
    for (std::int32_t code = 1; code <= 100000; ++code) {
        if (std::string(zeot_error_message(code)) != unknown_sentence()) known.insert(code);
    }
    for (std::int32_t code : known) {
        const auto it = rows.find(code);
        ASSERT_NE(it, rows.end()) << "code " << code << " is missing from docs/errors.md";
        EXPECT_EQ(it->second, zeot_error_message(code)) << "code " << code;
    }
    // ...and the table lists no other.
    for (const auto& [code, sentence] : rows) {
        EXPECT_EQ(known.count(code), 1u) << "docs/errors.md lists code " << code
                                         << ", which zeot_error_message does not know";
    }
    for (std::int32_t code : kReportedCodes) EXPECT_EQ(rows.count(code), 1u) << code;
}

}  // namespace
