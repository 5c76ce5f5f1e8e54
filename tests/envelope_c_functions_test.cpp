// The C functions of the phase envelope, the critical point and the binary
// diagrams against the C++ interface they are built on: the same numbers bit
// for bit in the caller's arrays (the kind of every point included), the array convention of zeot.h (capacity,
// count, a truncated copy with status 521) and nothing written on failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace {

// Runs the same methane-ethane feed through the C++ functions and their C counterparts and
// compares the results field by field with exact equality, no tolerance. EnvelopeCall makes one
// zeot_envelope call in its constructor, on arrays prefilled with -7, so a test can tell what the
// call wrote from what it left alone. The tests then read its public members: the copy test walks
// the curve records to find each curve's slice of the flat point array, and the truncation test
// compares short calls with a full one. Refusals, the critical point and the binary diagrams are
// checked by direct calls.
const std::int32_t kIds[] = {7, 9};  // methane, ethane
const double kZ[] = {0.5, 0.5};
// Same values and order as options.quality_lines in the copy test; the two must be changed
// together, because curve records are matched by index.
const double kQuality[] = {0.5, 0.25};

// One zeot_envelope call together with the arrays it fills. Curves and points are flat records,
// while K, x and y hold two values per point, those of point i at 2 * i and 2 * i + 1. The -7
// prefill is a value no real count, flag, composition or K-value can take.
struct EnvelopeCall {
    std::vector<zeot_envelope_curve> curves = std::vector<zeot_envelope_curve>(3);
    // Must stay declared before K, x and y: members are initialised in declaration order, and the
    // sizes of those three are taken from points.size().
    std::vector<zeot_envelope_point> points;
    std::vector<double> K;
    std::vector<double> x;
    std::vector<double> y;
    std::int32_t count = -7;
    zeot_envelope_special special{};
    std::int32_t status = 0;

    // Allocates one point more than the capacity it passes on. The extra element shows a write
    // past the room, and it keeps data() pointing at real storage when the capacity is 0. With
    // capacity 7, points has 8 elements and K has 16, of which K[14] and K[15] must stay -7.
    explicit EnvelopeCall(std::int32_t capacity, const double* quality = kQuality,
                          std::int32_t quality_count = 2)
        : points(static_cast<std::size_t>(capacity) + 1),
          K(2 * points.size(), -7.0),
          x(2 * points.size(), -7.0),
          y(2 * points.size(), -7.0) {
        // One record for the envelope itself and one for each quality line, so the default two
        // lines need three records.
        curves.resize(static_cast<std::size_t>(quality_count) + 1);
        for (zeot_envelope_curve& c : curves) c.count = -7;
        special.critical.found = -7;
        // The arguments 0.0 and 2000 must amount to the defaults of zeot::EnvelopeOptions, since
        // the copy test leaves those options untouched and expects identical numbers.
        status = zeot_envelope(2, kIds, kZ, quality, quality_count, 0.0, 2000, curves.data(),
                               points.data(), K.data(), x.data(), y.data(), capacity, &count,
                               &special);
    }
};

// A point that was not found must come back with T and P of exactly 0.0, whatever the C++ record
// holds in those fields.
void expect_special(const zeot_special_point& c, const zeot::EnvelopeSpecialPoint& cpp) {
    EXPECT_EQ(c.found, cpp.found ? 1 : 0);
    EXPECT_EQ(c.T, cpp.found ? cpp.T : 0.0);
    EXPECT_EQ(c.P, cpp.found ? cpp.P : 0.0);
}

TEST(EnvelopeCFunctions, CopiesTheCppRecordsBitForBit) {
    const zeot::Mixture mix = zeot::Mixture::from_ids({7, 9}, {0.5, 0.5});
    zeot::EnvelopeOptions options;
    options.quality_lines = {0.5, 0.25};
    const zeot::PhaseEnvelope e = zeot::envelope(mix, options);
    // The envelope comes first, then the quality lines in the order requested; this order fixes
    // the curve index that the C points carry.
    const std::vector<const zeot::EnvelopeCurve*> cpp = {&e.envelope, &e.quality_lines[0],
                                                         &e.quality_lines[1]};
    std::size_t total = 0;
    for (const auto* c : cpp) total += c->points.size();

    // A capacity equal to the total must succeed: an exact fit is not a truncation.
    const EnvelopeCall call(static_cast<std::int32_t>(total));
    ASSERT_EQ(call.status, ZEOT_OK);
    ASSERT_EQ(call.count, static_cast<std::int32_t>(total));
    // Running start of the current curve in the flat array. If the envelope had 100 points, the
    // first quality line would start at 100, its point j = 3 would be element 103, and its
    // K-values would be K[206] and K[207].
    std::int32_t first = 0;
    std::size_t limit_points = 0;
    for (std::size_t c = 0; c < cpp.size(); ++c) {
        const zeot_envelope_curve& rec = call.curves[c];
        EXPECT_EQ(rec.vapour_fraction, cpp[c]->vapour_fraction);
        EXPECT_EQ(rec.first, first);
        EXPECT_EQ(rec.count, static_cast<std::int32_t>(cpp[c]->points.size()));
        EXPECT_EQ(rec.complete, cpp[c]->complete ? 1 : 0);
        for (std::size_t j = 0; j < cpp[c]->points.size(); ++j) {
            const zeot::EnvelopePoint& p = cpp[c]->points[j];
            const std::size_t i = static_cast<std::size_t>(first) + j;
            const zeot_envelope_point& q = call.points[i];
            EXPECT_EQ(q.T, p.T);
            EXPECT_EQ(q.P, p.P);
            EXPECT_EQ(q.vapour_fraction, p.vapour_fraction);
            EXPECT_EQ(q.liquid_molar_volume, p.liquid_molar_volume);
            EXPECT_EQ(q.vapour_density, p.vapour_density);
            EXPECT_EQ(q.curve, static_cast<std::int32_t>(c));
            EXPECT_EQ(q.branch, p.branch == zeot::EnvelopeBranch::bubble ? ZEOT_BRANCH_BUBBLE
                                                                        : ZEOT_BRANCH_DEW);
            const bool limit = p.kind == zeot::EnvelopePointKind::region_limit;
            EXPECT_EQ(q.kind, limit ? ZEOT_POINT_REGION_LIMIT : ZEOT_POINT_SATURATION);
            EXPECT_EQ(q.reserved, 0);
            limit_points += limit ? 1 : 0;
            for (std::size_t k = 0; k < 2; ++k) {
                EXPECT_EQ(call.K[2 * i + k], p.K[k]);
                EXPECT_EQ(call.x[2 * i + k], p.liquid_composition[k]);
                EXPECT_EQ(call.y[2 * i + k], p.vapour_composition[k]);
            }
        }
        first += rec.count;
    }
    // Methane-ethane 50/50 closes along the region's limit: the records
    // carry points of both kinds.
    EXPECT_GT(limit_points, 0u);
    EXPECT_LT(limit_points, total);
    EXPECT_FALSE(e.critical.found);
    // Nothing past the count.
    EXPECT_EQ(call.K[2 * total], -7.0);
    // The critical point is not found for this feed, so this call takes the zero branch of
    // expect_special.
    expect_special(call.special.critical, e.critical);
    expect_special(call.special.eos_critical, e.eos_critical);
    expect_special(call.special.cricondenbar, e.cricondenbar);
    expect_special(call.special.cricondentherm, e.cricondentherm);
}

TEST(EnvelopeCFunctions, TruncatesToTheCapacityAndReportsTheTotal) {
    // The capacity has to exceed the total number of points; the status check below stops the test
    // if it does not.
    const EnvelopeCall full(6000);
    ASSERT_EQ(full.status, ZEOT_OK);
    // Capacity 0 copies no point but must still report the full count, which lets a caller ask for
    // the size first.
    for (std::int32_t capacity : {0, 1, 7}) {
        const EnvelopeCall part(capacity);
        EXPECT_EQ(part.status, ZEOT_ERR_TRUNCATED) << capacity;
        EXPECT_EQ(part.count, full.count) << capacity;
        for (std::size_t i = 0; i < static_cast<std::size_t>(capacity); ++i) {
            EXPECT_EQ(part.points[i].T, full.points[i].T);
            EXPECT_EQ(part.y[2 * i + 1], full.y[2 * i + 1]);
        }
        // The element after the room is not written.
        EXPECT_EQ(part.K[2 * static_cast<std::size_t>(capacity)], -7.0) << capacity;
    }
}

TEST(EnvelopeCFunctions, AFailedCallWritesNothing) {
    // A quality of 1.0 is refused, and the valid 0.5 before it must not leave a partial result
    // behind.
    const double outside[] = {0.5, 1.0};
    const EnvelopeCall refused(100, outside, 2);
    EXPECT_EQ(refused.status, ZEOT_ERR_REFUSED_STATE_VALUE);
    EXPECT_EQ(refused.count, -7);
    EXPECT_EQ(refused.curves[0].count, -7);
    EXPECT_EQ(refused.special.critical.found, -7);
    EXPECT_EQ(refused.K[0], -7.0);

    struct Case {
        std::int32_t n;
        std::int32_t id2;
        double z2;
        std::int32_t code;
    };
    // Each row spoils one argument and keeps the others valid, so the expected code can have one
    // cause. In the third row id2 = 7 repeats the first id.
    const Case cases[] = {{0, 9, 0.5, ZEOT_ERR_REFUSED_N},
                          {2, 49, 0.5, ZEOT_ERR_REFUSED_ID},
                          {2, 7, 0.5, ZEOT_ERR_REFUSED_DUPLICATE_ID},
                          {2, 9, -0.5, ZEOT_ERR_REFUSED_COMPOSITION}};
    for (const Case& c : cases) {
        const std::int32_t ids[] = {7, c.id2};
        const double z[] = {0.5, c.z2};
        // With no quality lines a single curve record is enough, and capacity 0 goes with null
        // point arrays.
        zeot_envelope_curve curve{};
        curve.count = -7;
        std::int32_t count = -7;
        zeot_envelope_special special{};
        special.cricondenbar.found = -7;
        EXPECT_EQ(zeot_envelope(c.n, ids, z, nullptr, 0, 0.0, 2000, &curve, nullptr, nullptr,
                                nullptr, nullptr, 0, &count, &special),
                  c.code);
        EXPECT_EQ(count, -7);
        EXPECT_EQ(curve.count, -7);
        EXPECT_EQ(special.cricondenbar.found, -7);
        zeot_critical_point_result r{};
        r.T = -7.0;
        EXPECT_EQ(zeot_critical_point(c.n, ids, z, &r), c.code);
        EXPECT_EQ(r.T, -7.0);
    }
}

TEST(EnvelopeCFunctions, RefusesNullPointersAndBadArguments) {
    zeot_envelope_curve curve{};
    zeot_envelope_special special{};
    std::int32_t count = -7;
    zeot_envelope_point point{};
    // The first three calls each lack one required pointer: the curves, the points at capacity 1,
    // and the quality values at a quality count of 1. The next two pass these correctly and spoil
    // a number instead, so null K, x and y must not be what gets reported.
    EXPECT_EQ(zeot_envelope(2, kIds, kZ, nullptr, 0, 0.0, 2000, nullptr, &point, nullptr,
                            nullptr, nullptr, 1, &count, &special),
              ZEOT_ERR_NULL_POINTER);
    EXPECT_EQ(zeot_envelope(2, kIds, kZ, nullptr, 0, 0.0, 2000, &curve, nullptr, nullptr,
                            nullptr, nullptr, 1, &count, &special),
              ZEOT_ERR_NULL_POINTER);
    EXPECT_EQ(zeot_envelope(2, kIds, kZ, nullptr, 1, 0.0, 2000, &curve, &point, nullptr,
                            nullptr, nullptr, 1, &count, &special),
              ZEOT_ERR_NULL_POINTER);
    EXPECT_EQ(zeot_envelope(2, kIds, kZ, nullptr, 0, 0.0, 1, &curve, &point, nullptr, nullptr,
                            nullptr, 1, &count, &special),
              ZEOT_ERR_REFUSED_STATE_VALUE);
    EXPECT_EQ(zeot_envelope(2, kIds, kZ, nullptr, 0, -1.0, 2000, &curve, &point, nullptr,
                            nullptr, nullptr, 1, &count, &special),
              ZEOT_ERR_REFUSED_PRESSURE);
    EXPECT_EQ(zeot_critical_point(2, kIds, kZ, nullptr), ZEOT_ERR_NULL_POINTER);
    EXPECT_EQ(count, -7);

    zeot_binary_point bp{};
    EXPECT_EQ(zeot_pxy(7, 9, 250.0, 11, nullptr, 1, &count), ZEOT_ERR_NULL_POINTER);
    EXPECT_EQ(zeot_pxy(7, 9, 250.0, 11, &bp, 1, nullptr), ZEOT_ERR_NULL_POINTER);
    EXPECT_EQ(zeot_pxy(7, 9, 2.0e6, 11, &bp, 1, &count), ZEOT_ERR_REFUSED_TEMPERATURE);
    EXPECT_EQ(zeot_txy(7, 9, 0.0, 11, &bp, 1, &count), ZEOT_ERR_REFUSED_PRESSURE);
    EXPECT_EQ(zeot_txy(7, 9, 1.0e5, 1, &bp, 1, &count), ZEOT_ERR_REFUSED_STATE_VALUE);
    EXPECT_EQ(zeot_txy(7, 7, 1.0e5, 11, &bp, 1, &count), ZEOT_ERR_REFUSED_DUPLICATE_ID);
    EXPECT_EQ(zeot_txy(7, 0, 1.0e5, 11, &bp, 1, &count), ZEOT_ERR_REFUSED_ID);
    // The calls share one count, so this single check covers the refused diagram calls that were
    // given it.
    EXPECT_EQ(count, -7);
}

TEST(EnvelopeCFunctions, CriticalPointAndDiagramsAsTheCppInterface) {
    const zeot::Mixture mix = zeot::Mixture::from_ids({7, 9}, {0.5, 0.5});
    const zeot::CriticalPointResult c = zeot::critical_point(mix);
    zeot_critical_point_result r{};
    ASSERT_EQ(zeot_critical_point(2, kIds, kZ, &r), ZEOT_OK);
    EXPECT_EQ(r.T, c.T);
    EXPECT_EQ(r.P, c.P);
    EXPECT_EQ(r.molar_volume, c.molar_volume);
    EXPECT_EQ(r.density, c.density);

    struct Diagram {
        bool at_temperature;
        double value;
    };
    for (const Diagram& d : {Diagram{true, 250.0}, Diagram{false, 1.0e5}}) {
        const zeot::BinaryDiagram cpp =
            d.at_temperature ? zeot::pxy(mix, d.value, 21) : zeot::txy(mix, d.value, 21);
        // Room for 1000 points, well above the 21 asked for, because a diagram's branches are
        // stored one after another; a truncated copy would fail the status check.
        std::vector<zeot_binary_point> pts(1000);
        std::int32_t count = 0;
        const std::int32_t status =
            d.at_temperature ? zeot_pxy(7, 9, d.value, 21, pts.data(), 1000, &count)
                             : zeot_txy(7, 9, d.value, 21, pts.data(), 1000, &count);
        ASSERT_EQ(status, ZEOT_OK);
        std::size_t i = 0;
        for (std::size_t b = 0; b < cpp.branches.size(); ++b) {
            for (const zeot::BinaryDiagramPoint& p : cpp.branches[b].points) {
                // Stops before reading past the points the C call reported; the equality after the
                // loops catches the opposite case, a count larger than the C++ total.
                ASSERT_LT(i, static_cast<std::size_t>(count));
                EXPECT_EQ(pts[i].T, p.T);
                EXPECT_EQ(pts[i].P, p.P);
                EXPECT_EQ(pts[i].x1, p.x1);
                EXPECT_EQ(pts[i].y1, p.y1);
                EXPECT_EQ(pts[i].branch, static_cast<std::int32_t>(b));
                // The flag belongs to a branch in C++, and the C records repeat it on each point
                // of that branch.
                EXPECT_EQ(pts[i].critical_end, cpp.branches[b].critical_end ? 1 : 0);
                ++i;
            }
        }
        EXPECT_EQ(i, static_cast<std::size_t>(count));
    }
}

}  // namespace
