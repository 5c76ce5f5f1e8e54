// Calls outside the contract of the exports: every reason a call is refused,
// through every export that reads the argument concerned, and the arguments
// an export does not read, which are never a reason; then the null-pointer
// rule. A refused call returns 0 with res zero-filled except the code in
// slot 4, and leaves the caller's pressure, liquid fraction and quality as
// they were (nothing has been converted or solved).
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export_calls.hpp"
#include "zeot/zeot.h"

namespace zeot::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A call of export e that is inside the contract: methane-ethane 50/50 at
// 2 MPa (200 K where a temperature is given; bubble point where a liquid
// fraction is read).
Call valid_call(Export e) {
    Call c;
    c.e = e;
    return c;
}

// N mixture entries of distinct valid identifiers, so that only N is wrong.
void set_count(Call& c, std::int32_t N) {
    c.N = N;
    const int n = N >= 1 ? N : 1;
    c.ids.assign(n, 0.0);
    c.z.assign(n, 1.0 / n);
    for (int i = 0; i < n; ++i) c.ids[i] = 1.0 + i % 48;
}

void expect_refused(const Call& before, const Call& after, int code, const std::string& label) {
    EXPECT_EQ(after.ret, 0) << label;
    for (int k = 0; k < ZEOT_RESULT_SIZE; ++k) {
        EXPECT_EQ(after.res[k], k == ZEOT_SLOT_VAPOUR_FRACTION - 1 ? code : 0.0)
            << label << ": slot " << k + 1;
    }
    EXPECT_TRUE(same_bits(after.P, before.P)) << label << ": P changed to " << after.P;
    EXPECT_TRUE(same_bits(after.L, before.L)) << label << ": L changed to " << after.L;
    EXPECT_TRUE(same_bits(after.T, before.T)) << label;
    EXPECT_EQ(after.quality, before.quality) << label;
}

// One reason for refusal: the change that breaks the contract, the code, and
// the exports it concerns (those that read the argument).
struct Reason {
    const char* label;
    std::function<void(Call&)> apply;
    int code;
    std::function<bool(Export)> concerns;
};

bool every_export(Export) { return true; }

const std::vector<Reason>& reasons() {
    static const std::vector<Reason> table = {
        {"N = 0", [](Call& c) { set_count(c, 0); }, ZEOT_ERR_REFUSED_N, every_export},
        {"N = -1", [](Call& c) { set_count(c, -1); }, ZEOT_ERR_REFUSED_N, every_export},
        {"N = 21", [](Call& c) { set_count(c, 21); }, ZEOT_ERR_REFUSED_N, every_export},
        {"N = 48", [](Call& c) { set_count(c, 48); }, ZEOT_ERR_REFUSED_N, every_export},
        {"N = INT32_MIN", [](Call& c) { set_count(c, std::numeric_limits<std::int32_t>::min()); },
         ZEOT_ERR_REFUSED_N, every_export},
        {"identifier 0", [](Call& c) { c.ids[1] = 0.0; }, ZEOT_ERR_REFUSED_ID, every_export},
        {"identifier 0.99 (truncates to 0)", [](Call& c) { c.ids[0] = 0.99; }, ZEOT_ERR_REFUSED_ID,
         every_export},
        {"identifier 49", [](Call& c) { c.ids[1] = 49.0; }, ZEOT_ERR_REFUSED_ID, every_export},
        {"identifier -7", [](Call& c) { c.ids[1] = -7.0; }, ZEOT_ERR_REFUSED_ID, every_export},
        {"identifier 1e12", [](Call& c) { c.ids[1] = 1.0e12; }, ZEOT_ERR_REFUSED_ID, every_export},
        {"identifier 2^32 + 7 (wraps to 7 as int32)", [](Call& c) { c.ids[1] = 4294967303.0; },
         ZEOT_ERR_REFUSED_ID, every_export},
        {"identifier NaN", [](Call& c) { c.ids[0] = kNaN; }, ZEOT_ERR_REFUSED_ID, every_export},
        {"identifier +inf", [](Call& c) { c.ids[1] = kInf; }, ZEOT_ERR_REFUSED_ID, every_export},
        {"identifier -inf", [](Call& c) { c.ids[1] = -kInf; }, ZEOT_ERR_REFUSED_ID, every_export},
        {"identifier twice", [](Call& c) { c.ids = {9.0, 9.0}; }, ZEOT_ERR_REFUSED_DUPLICATE_ID,
         every_export},
        {"identifier twice after truncation", [](Call& c) { c.ids = {7.2, 7.9}; },
         ZEOT_ERR_REFUSED_DUPLICATE_ID, every_export},
        {"temperature 0", [](Call& c) { c.T = 0.0; }, ZEOT_ERR_REFUSED_TEMPERATURE,
         reads_temperature},
        {"temperature -200", [](Call& c) { c.T = -200.0; }, ZEOT_ERR_REFUSED_TEMPERATURE,
         reads_temperature},
        {"temperature NaN", [](Call& c) { c.T = kNaN; }, ZEOT_ERR_REFUSED_TEMPERATURE,
         reads_temperature},
        {"temperature +inf", [](Call& c) { c.T = kInf; }, ZEOT_ERR_REFUSED_TEMPERATURE,
         reads_temperature},
        {"start estimate 0", [](Call& c) { c.T0 = 0.0; }, ZEOT_ERR_REFUSED_TEMPERATURE,
         [](Export e) { return e == Export::BUBT; }},
        {"start estimate -inf", [](Call& c) { c.T0 = -kInf; }, ZEOT_ERR_REFUSED_TEMPERATURE,
         [](Export e) { return e == Export::BUBT; }},
        {"start estimate NaN", [](Call& c) { c.T0 = kNaN; }, ZEOT_ERR_REFUSED_TEMPERATURE,
         [](Export e) { return e == Export::BUBT; }},
        {"pressure 0", [](Call& c) { c.P = 0.0; }, ZEOT_ERR_REFUSED_PRESSURE, has_pressure},
        {"pressure -0", [](Call& c) { c.P = -0.0; }, ZEOT_ERR_REFUSED_PRESSURE, has_pressure},
        {"pressure -1e5", [](Call& c) { c.P = -1.0e5; }, ZEOT_ERR_REFUSED_PRESSURE, has_pressure},
        {"pressure NaN", [](Call& c) { c.P = kNaN; }, ZEOT_ERR_REFUSED_PRESSURE, has_pressure},
        {"pressure +inf", [](Call& c) { c.P = kInf; }, ZEOT_ERR_REFUSED_PRESSURE, has_pressure},
        {"enthalpy NaN", [](Call& c) { c.H = kNaN; }, ZEOT_ERR_REFUSED_STATE_VALUE,
         [](Export e) { return e == Export::TH; }},
        {"enthalpy -inf", [](Call& c) { c.H = -kInf; }, ZEOT_ERR_REFUSED_STATE_VALUE,
         [](Export e) { return e == Export::TH; }},
        {"entropy NaN", [](Call& c) { c.S = kNaN; }, ZEOT_ERR_REFUSED_STATE_VALUE,
         [](Export e) { return e == Export::TS; }},
        {"entropy +inf", [](Call& c) { c.S = kInf; }, ZEOT_ERR_REFUSED_STATE_VALUE,
         [](Export e) { return e == Export::TS; }},
        {"half-width NaN", [](Call& c) { c.dT = kNaN; }, ZEOT_ERR_REFUSED_STATE_VALUE,
         [](Export e) { return e == Export::BUBT; }},
        {"half-width +inf", [](Call& c) { c.dT = kInf; }, ZEOT_ERR_REFUSED_STATE_VALUE,
         [](Export e) { return e == Export::BUBT; }},
        {"liquid fraction NaN", [](Call& c) { c.L = kNaN; }, ZEOT_ERR_REFUSED_STATE_VALUE,
         reads_liquid_fraction},
        {"liquid fraction -inf", [](Call& c) { c.L = -kInf; }, ZEOT_ERR_REFUSED_STATE_VALUE,
         reads_liquid_fraction},
        // PLZEOT reports L and 1 - L as the fractions; TLZEOT only tells dew
        // (0) from bubble (any other value) and rewrites L.
        {"liquid fraction -0.5", [](Call& c) { c.L = -0.5; }, ZEOT_ERR_REFUSED_LIQUID_FRACTION,
         [](Export e) { return e == Export::PL; }},
        {"liquid fraction 1.5", [](Call& c) { c.L = 1.5; }, ZEOT_ERR_REFUSED_LIQUID_FRACTION,
         [](Export e) { return e == Export::PL; }},
        {"mole fraction -0.1", [](Call& c) { c.z = {1.1, -0.1}; }, ZEOT_ERR_REFUSED_COMPOSITION,
         every_export},
        {"mole fraction NaN", [](Call& c) { c.z[1] = kNaN; }, ZEOT_ERR_REFUSED_COMPOSITION,
         every_export},
        {"mole fraction +inf", [](Call& c) { c.z[0] = kInf; }, ZEOT_ERR_REFUSED_COMPOSITION,
         every_export},
        {"mole fractions 0 and 0", [](Call& c) { c.z = {0.0, 0.0}; },
         ZEOT_ERR_REFUSED_COMPOSITION_SUM, every_export},
        {"mole fractions 0 and -0", [](Call& c) { c.z = {0.0, -0.0}; },
         ZEOT_ERR_REFUSED_COMPOSITION_SUM, every_export},
    };
    return table;
}

TEST(Refusal, EveryReasonThroughEveryExportThatReadsIt) {
    int checked = 0;
    for (Export e : kAllExports) {
        for (const Reason& r : reasons()) {
            if (!r.concerns(e)) continue;
            Call c = valid_call(e);
            r.apply(c);
            const Call before = c;
            make_call(c);
            expect_refused(before, c, r.code, std::string(export_name(e)) + ", " + r.label);
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// The valid call of every export is answered, not refused, so that each row
// above is refused for its own reason alone.
TEST(Refusal, TheValidCallsAreAnswered) {
    for (Export e : kAllExports) {
        Call c = valid_call(e);
        make_call(c);
        EXPECT_EQ(c.ret, 0) << export_name(e);
        EXPECT_LT(c.res[ZEOT_SLOT_VAPOUR_FRACTION - 1], 500.0) << export_name(e);
        EXPECT_GT(c.res[ZEOT_SLOT_TEMPERATURE - 1], 0.0) << export_name(e);
    }
}

// Arguments an export only writes are never checked: whatever the caller left
// in the liquid fraction of BUBZEOT, BUBTZEOT and DEWZEOT, the call is solved
// and the argument receives the liquid fraction of the answer. Values at the
// edge of a rule are inside it.
TEST(Refusal, ArgumentsAnExportDoesNotReadAreNoReason) {
    const struct {
        Export e;
        const char* label;
        std::function<void(Call&)> apply;
    } cases[] = {
        {Export::BUB, "L NaN", [](Call& c) { c.L = kNaN; }},
        {Export::BUBT, "L -inf", [](Call& c) { c.L = -kInf; }},
        {Export::DEW, "L NaN", [](Call& c) { c.L = kNaN; }},
        {Export::DEW, "L +inf", [](Call& c) { c.L = kInf; }},
        {Export::HT, "identifier 48.9999 (truncates to 48)",
         [](Call& c) {
             c.ids = {7.0, 48.9999};
             c.T = 300.0;
         }},
        {Export::HT, "N = 20 (identifiers 1..20)", [](Call& c) {
             set_count(c, 20);
             c.T = 300.0;
         }},
        {Export::HT, "one mole fraction 0", [](Call& c) { c.z = {0.0, 1.0}; }},
        {Export::HT, "mole fractions summing to 3", [](Call& c) { c.z = {1.5, 1.5}; }},
        {Export::BUBT, "negative half-width", [](Call& c) { c.dT = -20.0; }},
        {Export::PL, "L = 0.5", [](Call& c) { c.L = 0.5; }},
    };
    for (const auto& k : cases) {
        Call c = valid_call(k.e);
        k.apply(c);
        make_call(c);
        const std::string label = std::string(export_name(k.e)) + ", " + k.label;
        EXPECT_EQ(c.ret, 0) << label;
        const double slot4 = c.res[ZEOT_SLOT_VAPOUR_FRACTION - 1];
        EXPECT_FALSE(slot4 >= 500.0 && slot4 < 510.0) << label << ": refused with " << slot4;
        if (k.e == Export::BUB || k.e == Export::BUBT) {
            EXPECT_EQ(c.L, 1.0) << label;
        }
        if (k.e == Export::DEW) {
            EXPECT_EQ(c.L, 0.0) << label;
        }
    }
}

// A call that breaks several rules reports the first of N, identifiers,
// temperatures, pressure, state values, composition.
TEST(Refusal, SeveralReasonsReportTheFirst) {
    Call c = valid_call(Export::HT);
    c.ids = {7.0, 49.0};
    c.T = kNaN;
    c.P = -1.0;
    c.z = {-1.0, 0.0};
    make_call(c);
    EXPECT_EQ(c.res[3], ZEOT_ERR_REFUSED_ID);

    c = valid_call(Export::BUBT);
    c.T0 = -1.0;
    c.P = kNaN;
    c.dT = kNaN;
    make_call(c);
    EXPECT_EQ(c.res[3], ZEOT_ERR_REFUSED_TEMPERATURE);

    c = valid_call(Export::TL);
    c.L = kNaN;
    c.z = {kNaN, 1.0};
    make_call(c);
    EXPECT_EQ(c.res[3], ZEOT_ERR_REFUSED_STATE_VALUE);
}

// A null pointer in any argument position: the export returns
// ZEOT_RETURN_NULL_ARGUMENT (the one non-zero return) and touches nothing.
TEST(NullArgument, ReturnsNonZeroAndTouchesNothing) {
    EXPECT_NE(ZEOT_RETURN_NULL_ARGUMENT, 0);
    for (Export e : kAllExports) {
        for (int k = 0; k < argument_count(e); ++k) {
            Call c = valid_call(e);
            c.L = 0.25;
            const Call before = c;
            make_call(c, k);
            const std::string label = std::string(export_name(e)) + ", argument " +
                                      std::to_string(k + 1) + " null";
            EXPECT_EQ(c.ret, ZEOT_RETURN_NULL_ARGUMENT) << label;
            EXPECT_EQ(c.res, before.res) << label;
            EXPECT_TRUE(same_bits(c.P, before.P)) << label;
            EXPECT_TRUE(same_bits(c.L, before.L)) << label;
            EXPECT_EQ(c.quality, before.quality) << label;
        }
    }
}

}  // namespace
}  // namespace zeot::test
