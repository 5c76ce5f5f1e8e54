// The zeot_ C functions of the phase envelope, the critical point and the
// binary diagrams: argument checks, the call of the C++ interface, and the
// copy of its records into the caller's arrays. Nothing is kept between
// calls; every call builds its own mixture and model, so the functions are
// reentrant. Every output is assembled first and copied only once the
// calculation has succeeded, so a failed call writes nothing.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "api/api_detail.hpp"
#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace zeot {
namespace {

// The layouts zeot.h documents.
static_assert(sizeof(zeot_envelope_point) == 72, "layout of struct zeot_envelope_point");
// Seven doubles fill the first 56 bytes, so curve starts at 56, branch at 60 and kind at 64, and
// padding brings the 68 bytes used to 72. A moved or added member stops the build here instead of
// shifting what a C caller reads.
static_assert(offsetof(zeot_envelope_point, curve) == 56, "layout of struct zeot_envelope_point");
static_assert(offsetof(zeot_envelope_point, kind) == 64, "layout of struct zeot_envelope_point");
static_assert(sizeof(zeot_envelope_curve) == 24, "layout of struct zeot_envelope_curve");
static_assert(sizeof(zeot_special_point) == 24, "layout of struct zeot_special_point");
static_assert(sizeof(zeot_envelope_special) == 96, "layout of struct zeot_envelope_special");
static_assert(sizeof(zeot_critical_point_result) == 32,
              "layout of struct zeot_critical_point_result");
static_assert(sizeof(zeot_binary_point) == 40, "layout of struct zeot_binary_point");

// Both bounds are accepted; NaN and the infinities are not.
bool temperature_in_range(double T) {
    return std::isfinite(T) && T >= kMinTemperature && T <= kMaxTemperature;
}

bool pressure_in_range(double P) {
    return std::isfinite(P) && P >= kMinPressure && P <= kMaxPressure;
}

// A point that was not found stays all zero, so a caller has to look at found before reading T and
// P.
zeot_special_point special_record(const EnvelopeSpecialPoint& p) {
    zeot_special_point s{};
    if (p.found) {
        s.found = 1;
        s.T = p.T;
        s.P = p.P;
    }
    return s;
}

// Copies a diagram's points, branch after branch (array convention of zeot.h).
std::int32_t copy_diagram(const BinaryDiagram& d, zeot_binary_point* points,
                          std::int32_t capacity, std::int32_t* count) {
    // The whole diagram is collected even when it will not fit, because count has to report the
    // full number. With branches of 40 and 25 points and a capacity of 50, the caller gets all of
    // branch 0, the first 10 points of branch 1, a count of 65 and ZEOT_ERR_TRUNCATED.
    std::vector<zeot_binary_point> all;
    for (std::size_t b = 0; b < d.branches.size(); ++b) {
        for (const BinaryDiagramPoint& p : d.branches[b].points) {
            zeot_binary_point q{};
            q.T = p.T;
            q.P = p.P;
            q.x1 = p.x1;
            q.y1 = p.y1;
            q.branch = static_cast<std::int32_t>(b);
            // The flag belongs to the branch and is repeated on each of its points, since the flat
            // array has no branch records.
            q.critical_end = d.branches[b].critical_end ? 1 : 0;
            all.push_back(q);
        }
    }
    const auto total = static_cast<std::int32_t>(all.size());
    // A capacity of 0 copies nothing, so points may then be null; such a call serves to ask for
    // the size.
    std::copy_n(all.begin(), std::min(total, capacity), points);
    *count = total;
    return total > capacity ? ZEOT_ERR_TRUNCATED : ZEOT_OK;
}

// Shared body of the four pxy and txy functions. The value given is a temperature in K when
// at_temperature is true and a pressure in Pa otherwise; the flag picks both the range check and
// the diagram.
std::int32_t binary_diagram(std::int32_t id1, std::int32_t id2, const zeot_pairs* pairs,
                            double given, bool at_temperature, std::int32_t points_per_branch,
                            zeot_binary_point* points, std::int32_t capacity,
                            std::int32_t* count) {
    if (count == nullptr || capacity < 0 || (capacity > 0 && points == nullptr)) {
        return ZEOT_ERR_NULL_POINTER;
    }
    if (at_temperature && !temperature_in_range(given)) return ZEOT_ERR_REFUSED_TEMPERATURE;
    if (!at_temperature && !pressure_in_range(given)) return ZEOT_ERR_REFUSED_PRESSURE;
    if (points_per_branch < 2) return ZEOT_ERR_REFUSED_STATE_VALUE;
    // The checks above only return codes. The mixture, the solver and the vectors can throw, so
    // they stay inside the function handed to guarded_c_call.
    return guarded_c_call([&]() -> std::int32_t {
        // The fractions of the binary are not used by the diagrams.
        Mixture binary = Mixture::from_ids({id1, id2}, {0.5, 0.5});
        set_c_pairs(pairs, binary);
        const BinaryDiagram d = at_temperature ? pxy(binary, given, points_per_branch)
                                               : txy(binary, given, points_per_branch);
        return copy_diagram(d, points, capacity, count);
    });
}

}  // namespace
}  // namespace zeot

extern "C" {

std::int32_t ZEOT_CALL zeot_envelope(std::int32_t n, const std::int32_t* ids, const double* z,
                                     const double* quality_lines, std::int32_t quality_count,
                                     double start_pressure, std::int32_t max_points,
                                     zeot_envelope_curve* curves, zeot_envelope_point* points,
                                     double* K, double* x, double* y, std::int32_t capacity,
                                     std::int32_t* count, zeot_envelope_special* special) {
    // The null pointer stands for a call without pairs; the two functions share every check and
    // copy.
    return zeot_envelope_with_pairs(n, ids, z, nullptr, quality_lines, quality_count,
                                    start_pressure, max_points, curves, points, K, x, y,
                                    capacity, count, special);
}

// Traces the envelope and one curve per quality line, then flattens the nested records into
// parallel arrays. curves has no capacity argument and needs room for quality_count + 1 records.
// points needs room for capacity records, and K, x and y, each of which may be null, for capacity
// * n values.
std::int32_t ZEOT_CALL zeot_envelope_with_pairs(
    std::int32_t n, const std::int32_t* ids, const double* z, const zeot_pairs* pairs,
    const double* quality_lines, std::int32_t quality_count, double start_pressure,
    std::int32_t max_points, zeot_envelope_curve* curves, zeot_envelope_point* points, double* K,
    double* x, double* y, std::int32_t capacity, std::int32_t* count,
    zeot_envelope_special* special) {
    using namespace zeot;
    if (curves == nullptr || count == nullptr || special == nullptr || capacity < 0 ||
        (capacity > 0 && points == nullptr) || (quality_count > 0 && quality_lines == nullptr)) {
        return ZEOT_ERR_NULL_POINTER;
    }
    // A negative quality_count passes the pointer test above and has to be stopped here, before
    // assign uses it in pointer arithmetic.
    if (quality_count < 0 || max_points < 2) return ZEOT_ERR_REFUSED_STATE_VALUE;
    for (std::int32_t k = 0; k < quality_count; ++k) {
        const double beta = quality_lines[k];
        // Written as a negated range so that NaN is refused too. The end 1 is left out because it
        // is the envelope itself, which is traced in any case.
        if (!(beta > 0.0 && beta < 1.0)) return ZEOT_ERR_REFUSED_STATE_VALUE;
    }
    // Zero is let through and leaves the choice to the tracer. envelope() repeats these tests
    // after those of the mixture; here they come first, so if both the pressure and the mixture
    // are bad, the caller sees the pressure's code.
    if (start_pressure != 0.0 && !pressure_in_range(start_pressure)) {
        return ZEOT_ERR_REFUSED_PRESSURE;
    }
    return guarded_c_call([&]() -> std::int32_t {
        Mixture mixture;
        if (const std::int32_t refused = make_mixture(n, ids, z, pairs, mixture)) return refused;
        EnvelopeOptions options;
        options.quality_lines.assign(quality_lines, quality_lines + quality_count);
        options.start_pressure = start_pressure;
        options.max_points = max_points;
        const PhaseEnvelope e = envelope(mixture, options);

        // Everything is assembled before the first write to the caller.
        std::vector<const EnvelopeCurve*> traced{&e.envelope};
        // These are pointers into e, which must outlive traced. The envelope is entry 0 and
        // quality line k is entry k + 1; the positions become the curve numbers of the points.
        for (const EnvelopeCurve& c : e.quality_lines) traced.push_back(&c);
        const std::size_t nc = static_cast<std::size_t>(n);
        std::vector<zeot_envelope_curve> curve_records;
        std::vector<zeot_envelope_point> point_records;
        std::vector<double> k_values;
        std::vector<double> liquid;
        std::vector<double> vapour;
        for (std::size_t c = 0; c < traced.size(); ++c) {
            zeot_envelope_curve rec{};
            rec.vapour_fraction = traced[c]->vapour_fraction;
            // first counts in the full list of points, not in the part that fits. An envelope of
            // 60 points and a line of 45 give first = 0 and 60; with a capacity of 80 only 20
            // points of the line are copied, though its count still says 45.
            rec.first = static_cast<std::int32_t>(point_records.size());
            rec.count = static_cast<std::int32_t>(traced[c]->points.size());
            rec.complete = traced[c]->complete ? 1 : 0;
            curve_records.push_back(rec);
            for (const EnvelopePoint& p : traced[c]->points) {
                zeot_envelope_point q{};
                q.T = p.T;
                q.P = p.P;
                // This can differ from the fraction of the curve record: past the critical point
                // convert_point swaps the phases, so a line asked for at 0.3 has points of 0.7
                // there.
                q.vapour_fraction = p.vapour_fraction;
                q.liquid_molar_volume = p.liquid_molar_volume;
                q.vapour_molar_volume = p.vapour_molar_volume;
                q.liquid_density = p.liquid_density;
                q.vapour_density = p.vapour_density;
                q.curve = static_cast<std::int32_t>(c);
                q.branch = p.branch == EnvelopeBranch::bubble ? ZEOT_BRANCH_BUBBLE
                                                              : ZEOT_BRANCH_DEW;
                q.kind = p.kind == EnvelopePointKind::region_limit ? ZEOT_POINT_REGION_LIMIT
                                                                   : ZEOT_POINT_SATURATION;
                point_records.push_back(q);
                // Arrays of another length than the mixture's would be a
                // fault of the tracer; they are written as zeros rather
                // than read past their end.
                for (std::size_t i = 0; i < nc; ++i) {
                    // The three arrays hold one row of n values per point: component i of point j
                    // is entry j * n + i, so for n = 3 component 1 of point 4 is entry 13.
                    k_values.push_back(i < p.K.size() ? p.K[i] : 0.0);
                    liquid.push_back(i < p.liquid_composition.size() ? p.liquid_composition[i]
                                                                     : 0.0);
                    vapour.push_back(i < p.vapour_composition.size() ? p.vapour_composition[i]
                                                                     : 0.0);
                }
            }
        }
        // The curves are as many as the caller asked for (one per quality
        // line, plus the envelope).
        if (curve_records.size() != static_cast<std::size_t>(quality_count) + 1) {
            return ZEOT_ERR_SOLVER_FAILED;
        }
        zeot_envelope_special sp{};
        // critical comes from the tracing of the envelope and eos_critical from a separate
        // calculation, so either may be found without the other.
        sp.critical = special_record(e.critical);
        sp.eos_critical = special_record(e.eos_critical);
        sp.cricondenbar = special_record(e.cricondenbar);
        sp.cricondentherm = special_record(e.cricondentherm);

        const auto total = static_cast<std::int32_t>(point_records.size());
        const std::int32_t copied = std::min(total, capacity);
        // The composition arrays are cut at the same point as the records: 80 points copied of a
        // ternary mixture make 240 values in each array.
        const std::size_t values = static_cast<std::size_t>(copied) * nc;
        std::copy(curve_records.begin(), curve_records.end(), curves);
        std::copy_n(point_records.begin(), copied, points);
        if (K != nullptr) std::copy_n(k_values.begin(), values, K);
        if (x != nullptr) std::copy_n(liquid.begin(), values, x);
        if (y != nullptr) std::copy_n(vapour.begin(), values, y);
        *special = sp;
        *count = total;
        // Truncation still leaves usable output: the curves, the special points and the first
        // capacity points are written, and count tells the capacity a second call needs.
        return total > capacity ? ZEOT_ERR_TRUNCATED : ZEOT_OK;
    });
}

std::int32_t ZEOT_CALL zeot_critical_point(std::int32_t n, const std::int32_t* ids,
                                           const double* z, zeot_critical_point_result* result) {
    return zeot_critical_point_with_pairs(n, ids, z, nullptr, result);
}

std::int32_t ZEOT_CALL zeot_critical_point_with_pairs(std::int32_t n, const std::int32_t* ids,
                                                      const double* z, const zeot_pairs* pairs,
                                                      zeot_critical_point_result* result) {
    using namespace zeot;
    if (result == nullptr) return ZEOT_ERR_NULL_POINTER;
    return guarded_c_call([&]() -> std::int32_t {
        Mixture mixture;
        if (const std::int32_t refused = make_mixture(n, ids, z, pairs, mixture)) return refused;
        const CriticalPointResult c = critical_point(mixture);
        // The record is four doubles with no found flag, so the return code alone tells the caller
        // whether it was filled.
        zeot_critical_point_result r{};
        r.T = c.T;
        r.P = c.P;
        r.molar_volume = c.molar_volume;
        r.density = c.density;
        *result = r;
        return ZEOT_OK;
    });
}

std::int32_t ZEOT_CALL zeot_pxy(std::int32_t id1, std::int32_t id2, double T,
                                std::int32_t points_per_branch, zeot_binary_point* points,
                                std::int32_t capacity, std::int32_t* count) {
    // true marks the given value as a temperature; zeot_txy passes false for a pressure.
    return zeot::binary_diagram(id1, id2, nullptr, T, true, points_per_branch, points, capacity,
                                count);
}

std::int32_t ZEOT_CALL zeot_txy(std::int32_t id1, std::int32_t id2, double P,
                                std::int32_t points_per_branch, zeot_binary_point* points,
                                std::int32_t capacity, std::int32_t* count) {
    return zeot::binary_diagram(id1, id2, nullptr, P, false, points_per_branch, points, capacity,
                                count);
}

std::int32_t ZEOT_CALL zeot_pxy_with_pairs(std::int32_t id1, std::int32_t id2,
                                           const zeot_pairs* pairs, double T,
                                           std::int32_t points_per_branch,
                                           zeot_binary_point* points, std::int32_t capacity,
                                           std::int32_t* count) {
    return zeot::binary_diagram(id1, id2, pairs, T, true, points_per_branch, points, capacity,
                                count);
}

std::int32_t ZEOT_CALL zeot_txy_with_pairs(std::int32_t id1, std::int32_t id2,
                                           const zeot_pairs* pairs, double P,
                                           std::int32_t points_per_branch,
                                           zeot_binary_point* points, std::int32_t capacity,
                                           std::int32_t* count) {
    return zeot::binary_diagram(id1, id2, pairs, P, false, points_per_branch, points, capacity,
                                count);
}

}  // extern "C"
