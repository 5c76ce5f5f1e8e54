// zeot_chart: the chart of zeot::chart::make copied into the caller's
// arrays. The request is read into the options, the chart made on the
// call's own model states, and every output assembled before anything is
// copied, so a failed call writes nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <vector>

#include "api/api_detail.hpp"
#include "zeot/chart.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

// Gives C callers the chart as three flat arrays of lines, points and gaps plus a summary.
// Arguments are checked and the request turned into options first; then the chart is made,
// flattened into a Records and copied out. Each line record refers to its points and gaps by a
// start index and a count, so the arrays only make sense together. The structs cross a binary
// boundary, hence the fixed sizes checked here: a changed field must not shift the layout
// unnoticed.
static_assert(sizeof(zeot_chart_line) == 40, "layout of struct zeot_chart_line");
static_assert(sizeof(zeot_chart_point) == 72, "layout of struct zeot_chart_point");
static_assert(sizeof(zeot_chart_gap) == 32, "layout of struct zeot_chart_gap");
// Families, closures and gap kinds are passed on by a plain cast, so the numbers of the C++ enums
// and of the C constants have to agree.
static_assert(static_cast<int>(chart::Family::vapour_fraction) == ZEOT_LINE_VAPOUR_FRACTION,
              "the families of zeot.h are chart::Family's");
static_assert(static_cast<int>(chart::Closure::open) == ZEOT_CLOSURE_OPEN,
              "the closures of zeot.h are chart::Closure's");
static_assert(static_cast<int>(chart::GapKind::discontinuity) == ZEOT_GAP_DISCONTINUITY,
              "the gap kinds of zeot.h are chart::GapKind's");

// Copies field by field because the source is not passed as it stands but translated by
// calculation_code; the other values keep their units.
zeot_chart_point point_record(const chart::Point& p) {
    zeot_chart_point q{};
    q.T = p.T;
    q.P = p.P;
    q.h = p.h;
    q.h_mass = p.h_mass;
    q.s = p.s;
    q.s_mass = p.s_mass;
    q.vapour_fraction = p.vapour_fraction;
    q.input = p.input;
    q.source = calculation_code(p.source);
    return q;
}

// The options of a request, or the code that refuses it.
std::int32_t read_request(const zeot_chart_request& r, chart::Kind& kind, chart::Options& o) {
    if (r.kind != ZEOT_CHART_PH && r.kind != ZEOT_CHART_TS) return ZEOT_ERR_REFUSED_STATE_VALUE;
    if (r.points_per_line < 0 || r.threads < 0) return ZEOT_ERR_REFUSED_STATE_VALUE;
    kind = r.kind == ZEOT_CHART_PH ? chart::Kind::ph : chart::Kind::ts;
    // The ranges are copied unchecked, since make tests them and treats 0 as automatic.
    o.T_min = r.T_min;
    o.T_max = r.T_max;
    o.P_min = r.P_min;
    o.P_max = r.P_max;
    // Zero keeps the default of the options. A value of 1 is passed on and refused later by make,
    // which wants at least 2.
    if (r.points_per_line > 0) o.points_per_line = r.points_per_line;
    if (r.max_step != 0.0) o.max_step = r.max_step;
    o.threads = static_cast<unsigned>(r.threads);
    // These two tables must list the families in the order of the request's count and values
    // arrays, as one index f serves all four.
    bool* automatic[5] = {&o.automatic_isotherms, &o.automatic_isobars, &o.automatic_isentropes,
                          &o.automatic_isenthalps, &o.automatic_vapour_fractions};
    std::vector<double>* values[5] = {&o.isotherms, &o.isobars, &o.isentropes, &o.isenthalps,
                                      &o.vapour_fractions};
    for (int f = 0; f < 5; ++f) {
        // A count of -1 asks for the automatic lines, 0 for none of the caller's and none
        // automatic, and a positive n for the n values given. A null array is therefore accepted
        // unless n is positive.
        const std::int32_t n = r.count[f];
        if (n < -1) return ZEOT_ERR_REFUSED_STATE_VALUE;
        *automatic[f] = n == -1;
        if (n > 0) {
            if (r.values[f] == nullptr) return ZEOT_ERR_NULL_POINTER;
            values[f]->assign(r.values[f], r.values[f] + n);
        }
    }
    return ZEOT_OK;
}

// Collects all output in memory first, so that totals are known and nothing reaches the caller
// while the chart can still fail.
struct Records {
    std::vector<zeot_chart_line> lines;
    std::vector<zeot_chart_point> points;
    std::vector<zeot_chart_gap> gaps;

    void add(int family, double value, double value_molar, const std::vector<chart::Point>& pts,
             const std::vector<chart::Gap>& line_gaps) {
        zeot_chart_line l{};
        l.family = family;
        l.first = static_cast<std::int32_t>(points.size());
        l.count = static_cast<std::int32_t>(pts.size());
        l.gap_first = static_cast<std::int32_t>(gaps.size());
        l.gap_count = static_cast<std::int32_t>(line_gaps.size());
        l.value = value;
        l.value_molar = value_molar;
        lines.push_back(l);
        for (const chart::Point& p : pts) points.push_back(point_record(p));
        for (const chart::Gap& g : line_gaps) {
            zeot_chart_gap q{};
            // The index counts within the line's own points, not within the shared array; the
            // point after the gap is at first + index.
            q.index = static_cast<std::int32_t>(g.index);
            q.failed = g.failed;
            q.code = g.code;
            q.kind = static_cast<std::int32_t>(g.kind);
            q.T = g.T;
            q.P = g.P;
            gaps.push_back(q);
        }
    }
};

// Copies what fits but always reports the full total, so a caller can read the needed size and
// call again. With 120 records and a capacity of 100, 100 are copied, the count is 120 and the
// result is false. A capacity of 0 copies nothing, which is why a null array is then allowed.
template <typename T>
bool copy_records(const std::vector<T>& all, T* out, std::int32_t capacity, std::int32_t* count) {
    const auto total = static_cast<std::int32_t>(all.size());
    std::copy_n(all.begin(), std::min(total, capacity), out);
    *count = total;
    return total <= capacity;
}

}  // namespace
}  // namespace zeot

extern "C" {

std::int32_t ZEOT_CALL zeot_chart(std::int32_t n, const std::int32_t* ids, const double* z,
                                  const zeot_pairs* pairs, const zeot_chart_request* request,
                                  zeot_chart_line* lines, std::int32_t line_capacity,
                                  std::int32_t* line_count, zeot_chart_point* points,
                                  std::int32_t point_capacity, std::int32_t* point_count,
                                  zeot_chart_gap* gaps, std::int32_t gap_capacity,
                                  std::int32_t* gap_count, zeot_chart_summary* summary) {
    using namespace zeot;
    // The three counts and the summary are required even from a caller who only asks for sizes. A
    // negative capacity returns the same code as a missing pointer.
    if (request == nullptr || summary == nullptr || line_count == nullptr ||
        point_count == nullptr || gap_count == nullptr || line_capacity < 0 ||
        point_capacity < 0 || gap_capacity < 0 || (line_capacity > 0 && lines == nullptr) ||
        (point_capacity > 0 && points == nullptr) || (gap_capacity > 0 && gaps == nullptr)) {
        return ZEOT_ERR_NULL_POINTER;
    }
    // Has to come before ids and z are read, as n is the length of both.
    if (n < 1 || n > kMaxMixtureSize) return ZEOT_ERR_REFUSED_N;
    if (ids == nullptr || z == nullptr) return ZEOT_ERR_NULL_POINTER;
    chart::Kind kind = chart::Kind::ph;
    chart::Options options;
    const std::int32_t refused = read_request(*request, kind, options);
    if (refused != ZEOT_OK) return refused;
    return guarded_c_call([&]() -> std::int32_t {
        Mixture mixture = Mixture::from_ids(std::vector<int>(ids, ids + n),
                                            std::vector<double>(z, z + n));
        // The pairs must be on the mixture before make, because every calculation of the chart
        // uses it.
        set_c_pairs(pairs, mixture);
        const chart::Chart c = chart::make(mixture, kind, options);
        Records r;
        // The first two records are always the bubble and the dew line, even without points. Their
        // values 0 and 1 are their vapour fractions, whereas the 0 of a region limit carries no
        // such meaning.
        r.add(ZEOT_LINE_BUBBLE, 0.0, 0.0, c.dome.bubble, c.dome.bubble_gaps);
        r.add(ZEOT_LINE_DEW, 1.0, 1.0, c.dome.dew, c.dome.dew_gaps);
        if (c.dome.closure == chart::Closure::region_limit) {
            r.add(ZEOT_LINE_REGION_LIMIT, 0.0, 0.0, c.dome.limit, c.dome.limit_gaps);
        }
        for (const chart::Line& l : c.lines) {
            r.add(static_cast<int>(l.family), l.value, l.value_molar, l.points, l.gaps);
        }
        // Zeroed at the start, so that top holds zeros when has_top is 0.
        zeot_chart_summary s{};
        s.closure = static_cast<std::int32_t>(c.dome.closure);
        s.has_top = c.dome.has_top ? 1 : 0;
        s.calculations = static_cast<std::int32_t>(c.calculations);
        s.failures = static_cast<std::int32_t>(c.failures);
        s.T_min = c.T_min;
        s.T_max = c.T_max;
        s.P_min = c.P_min;
        s.P_max = c.P_max;
        s.molar_mass = c.molar_mass;
        if (c.dome.has_top) s.top = point_record(c.dome.top);
        // Three separate results rather than one chained condition, so that a short line array
        // does not stop the other copies and their counts. A truncated call thus still fills the
        // arrays as far as they go and writes the summary.
        const bool fits_lines = copy_records(r.lines, lines, line_capacity, line_count);
        const bool fits_points = copy_records(r.points, points, point_capacity, point_count);
        const bool fits_gaps = copy_records(r.gaps, gaps, gap_capacity, gap_count);
        *summary = s;
        return fits_lines && fits_points && fits_gaps ? ZEOT_OK : ZEOT_ERR_TRUNCATED;
    });
}

}  // extern "C"
