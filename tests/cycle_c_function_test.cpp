// zeot_vapour_compression: the C++ cycle's records bit for bit, the array
// convention, and a failure that writes nothing but its sentence.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "zeot/cycle.hpp"
#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace {

// Runs one two-component refrigeration cycle through the C entry point and checks the records it
// returns, how it handles short arrays, and its refusals. The tests share the mixture below and a
// baseline spec. A small harness owns the output buffers, pre-filled with known values, so a test
// can tell what a call wrote from what it left alone. The success test repeats the spec in C++
// form and compares the two results exactly.
const std::int32_t kIds[] = {11, 14};
const double kZ[] = {0.5, 0.5};

// Baseline that the failure cases copy and alter in one field. The C++ comparison repeats these
// numbers by hand, so a change here must be made there too.
zeot_vc_spec c_spec() {
    zeot_vc_spec s{};
    s.evaporator_temperature = 263.15;
    s.condenser_temperature = 313.15;
    s.superheat = 5.0;
    s.subcooling = 2.0;
    s.isentropic_efficiency = 0.7;
    s.evaporator_meaning = ZEOT_EVAPORATOR_MEAN;
    s.condenser_meaning = ZEOT_CONDENSER_BUBBLE;
    // The mode decides how ihx_value is read: here 0.5 is an effectiveness, matched by
    // ihx_effectiveness on the C++ side.
    s.ihx = ZEOT_IHX_EFFECTIVENESS;
    s.ihx_value = 0.5;
    s.profile_points = 6;
    return s;
}

// Sized vectors start zeroed, so a record that was not written reads 0.0. The message text and the
// length of -1 are likewise markers that a call must replace.
struct Call {
    zeot_vc_result result{};
    std::vector<zeot_vc_point> points = std::vector<zeot_vc_point>(ZEOT_VC_MAX_POINTS);
    std::vector<zeot_vc_profile_point> evaporator = std::vector<zeot_vc_profile_point>(10);
    std::vector<zeot_vc_profile_point> condenser = std::vector<zeot_vc_profile_point>(10);
    char message[1024] = "untouched";
    std::int32_t length = -1;

    // The capacities are what the callee is told, not what is allocated. They may be smaller than
    // the buffers to force truncation, but must not exceed ZEOT_VC_MAX_POINTS and 10.
    std::int32_t run(const zeot_vc_spec& spec, std::int32_t point_capacity,
                     std::int32_t profile_capacity) {
        return zeot_vapour_compression(2, kIds, kZ, &spec, &result, points.data(),
                                       point_capacity, evaporator.data(), condenser.data(),
                                       profile_capacity, message, sizeof message, &length);
    }
};

TEST(VapourCompressionCFunction, CopiesTheCppCycleBitForBit) {
    Call c;
    ASSERT_EQ(c.run(c_spec(), ZEOT_VC_MAX_POINTS, 10), ZEOT_OK) << c.message;
    EXPECT_STREQ(c.message, "");
    // condenser_meaning is not set here, so the match with ZEOT_CONDENSER_BUBBLE rests on this
    // struct's default.
    zeot::cycle::VapourCompressionSpec s;
    s.evaporator_temperature = 263.15;
    s.condenser_temperature = 313.15;
    s.superheat = 5.0;
    s.subcooling = 2.0;
    s.isentropic_efficiency = 0.7;
    s.evaporator_meaning = zeot::cycle::EvaporatorTemperature::mean;
    s.ihx = zeot::cycle::InternalHeatExchanger::effectiveness;
    s.ihx_effectiveness = 0.5;
    s.profile_points = 6;
    const auto r = zeot::cycle::vapour_compression(
        zeot::Mixture({{"propane", 0.5}, {"isobutane", 0.5}}), s);
    // Fatal assertion, because the loop below indexes both arrays by this count.
    ASSERT_EQ(c.result.point_count, static_cast<std::int32_t>(r.points.size()));
    ASSERT_EQ(c.result.point_count, ZEOT_VC_MAX_POINTS);
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        EXPECT_EQ(c.points[i].kind, static_cast<std::int32_t>(r.points[i].kind));
        // Exact equality on doubles, with no tolerance: rounding or unit conversion in the C layer
        // would fail here.
        EXPECT_EQ(c.points[i].T, r.points[i].T);
        EXPECT_EQ(c.points[i].h, r.points[i].h);
        EXPECT_EQ(c.points[i].density, r.points[i].density);
    }
    EXPECT_EQ(c.result.cop_cooling, r.cop_cooling);
    EXPECT_EQ(c.result.volumetric_capacity, r.volumetric_capacity);
    EXPECT_EQ(c.result.evaporator_glide, r.evaporator_glide);
    ASSERT_EQ(c.result.condenser_count, static_cast<std::int32_t>(r.condenser.T.size()));
    for (std::size_t i = 0; i < r.condenser.T.size(); ++i) {
        EXPECT_EQ(c.condenser[i].T, r.condenser.T[i]);
        EXPECT_EQ(c.condenser[i].h, r.condenser.h[i]);
    }
}

TEST(VapourCompressionCFunction, TruncatesArraysAndReportsTheTotals) {
    Call c;
    EXPECT_EQ(c.run(c_spec(), 3, 2), ZEOT_ERR_TRUNCATED);
    // Counts give the full totals, not the number of records copied, so a caller can size its
    // arrays and call again.
    EXPECT_EQ(c.result.point_count, ZEOT_VC_MAX_POINTS);
    EXPECT_GT(c.result.evaporator_count, 2);
    // With a capacity of 3, index 2 is the last record filled.
    EXPECT_EQ(c.points[2].kind, ZEOT_VC_CONDENSER_INLET);
    EXPECT_EQ(c.points[3].T, 0.0);  // beyond the capacity: untouched
}

TEST(VapourCompressionCFunction, AFailureWritesOnlyItsSentence) {
    struct Case {
        const char* name;
        zeot_vc_spec spec;
        std::int32_t code;
        const char* words;
    };
    zeot_vc_spec hot = c_spec();
    hot.evaporator_temperature = 330.0;
    zeot_vc_spec mode = c_spec();
    mode.ihx = 7;
    zeot_vc_spec critical = c_spec();
    critical.condenser_temperature = 450.0;
    const Case cases[] = {
        {"evaporator above condenser", hot, ZEOT_ERR_REFUSED_TEMPERATURE, "no cycle"},
        {"unknown mode", mode, ZEOT_ERR_REFUSED_STATE_VALUE, "ZEOT_IHX_"},
        {"condenser above the critical region", critical, ZEOT_ERR_NO_SATURATION_POINT,
         "condenser bubble point"},
    };
    // A fresh Call per case keeps one case's output from hiding or faking a write in the next.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Call c;
        EXPECT_EQ(c.run(k.spec, ZEOT_VC_MAX_POINTS, 10), k.code);
        EXPECT_NE(std::string(c.message).find(k.words), std::string::npos) << c.message;
        // The reported length excludes the terminating null character.
        EXPECT_EQ(c.length, static_cast<std::int32_t>(std::strlen(c.message)));
        EXPECT_EQ(c.result.point_count, 0);
        EXPECT_EQ(c.points[0].T, 0.0);
    }
}

TEST(VapourCompressionCFunction, RefusesNullPointersAndBadMixtures) {
    const zeot_vc_spec s = c_spec();
    zeot_vc_result r{};
    zeot_vc_point p[ZEOT_VC_MAX_POINTS];
    EXPECT_EQ(zeot_vapour_compression(2, kIds, kZ, nullptr, &r, p, ZEOT_VC_MAX_POINTS, nullptr,
                                      nullptr, 0, nullptr, 0, nullptr),
              ZEOT_ERR_NULL_POINTER);
    // A capacity of 1 promises room for a record, so the null points array is refused.
    EXPECT_EQ(zeot_vapour_compression(2, kIds, kZ, &s, &r, nullptr, 1, nullptr, nullptr, 0,
                                      nullptr, 0, nullptr),
              ZEOT_ERR_NULL_POINTER);
    // Both entries are valid ids on their own; only the repetition is refused. The null profile
    // and message buffers, passed with zero capacity, do not pre-empt that code.
    const std::int32_t twice[] = {11, 11};
    EXPECT_EQ(zeot_vapour_compression(2, twice, kZ, &s, &r, p, ZEOT_VC_MAX_POINTS, nullptr,
                                      nullptr, 0, nullptr, 0, nullptr),
              ZEOT_ERR_REFUSED_DUPLICATE_ID);
    EXPECT_EQ(zeot_vapour_compression(0, kIds, kZ, &s, &r, p, ZEOT_VC_MAX_POINTS, nullptr,
                                      nullptr, 0, nullptr, 0, nullptr),
              ZEOT_ERR_REFUSED_N);
}

}  // namespace
