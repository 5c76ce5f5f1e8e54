// zeot_vapour_compression: the C form of zeot::cycle::vapour_compression for
// the native library (the Python package calls it). The specification is
// read into the C++ one, the cycle is run, and its records are copied into
// the caller's arrays only once it has succeeded; a failure writes only the
// sentence of the failure into the caller's message buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "api/api_detail.hpp"
#include "api/cycle_detail.hpp"
#include "interface/text_buffer.hpp"
#include "zeot/cycle.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

// The spec's eight doubles and four 32-bit integers come to 64 + 16 = 80 bytes. Callers outside
// C++ lay these structs out by hand, so a field added, removed or resized here must stop the build
// rather than shift what they read.
static_assert(sizeof(zeot_vc_spec) == 80, "layout of struct zeot_vc_spec");
// Eight doubles, the kind and one spare 32-bit integer: 64 + 4 + 4 = 72.
static_assert(sizeof(zeot_vc_point) == 72, "layout of struct zeot_vc_point");
static_assert(sizeof(zeot_vc_profile_point) == 32, "layout of struct zeot_vc_profile_point");
// Twenty doubles and three 32-bit counts take 172 bytes; the doubles' alignment of eight rounds
// that up to 176.
static_assert(sizeof(zeot_vc_result) == 176, "layout of struct zeot_vc_result");
// The point records carry p.kind as a plain cast, so the two numberings must agree. An enumerator
// inserted or removed ahead of this one shifts its number and fails here.
static_assert(static_cast<int>(cycle::StatePoint::ihx_vapour_outlet) == ZEOT_VC_IHX_VAPOUR_OUTLET,
              "the C state point numbers are the C++ order");

}  // namespace

// The plain values are copied unchecked; only the three selectors are validated, because a C
// caller can pass any integer for them. On a refusal s is left partly filled, so it may be used
// only after ZEOT_OK.
std::int32_t cycle_detail::read_c_spec(const zeot_vc_spec& c, cycle::VapourCompressionSpec& s) {
    s.evaporator_temperature = c.evaporator_temperature;
    s.condenser_temperature = c.condenser_temperature;
    s.superheat = c.superheat;
    s.subcooling = c.subcooling;
    s.isentropic_efficiency = c.isentropic_efficiency;
    s.suction_pressure_drop = c.suction_pressure_drop;
    s.discharge_pressure_drop = c.discharge_pressure_drop;
    s.profile_points = c.profile_points;
    switch (c.evaporator_meaning) {
        case ZEOT_EVAPORATOR_DEW: s.evaporator_meaning = cycle::EvaporatorTemperature::dew; break;
        case ZEOT_EVAPORATOR_MEAN: s.evaporator_meaning = cycle::EvaporatorTemperature::mean; break;
        default: return ZEOT_ERR_REFUSED_STATE_VALUE;
    }
    switch (c.condenser_meaning) {
        case ZEOT_CONDENSER_BUBBLE: s.condenser_meaning = cycle::CondenserTemperature::bubble; break;
        case ZEOT_CONDENSER_MEAN: s.condenser_meaning = cycle::CondenserTemperature::mean; break;
        default: return ZEOT_ERR_REFUSED_STATE_VALUE;
    }
    // ihx_value has no meaning of its own: the mode decides whether it is read as an effectiveness
    // or as a superheat, and without an exchanger it is ignored.
    switch (c.ihx) {
        case ZEOT_IHX_NONE: s.ihx = cycle::InternalHeatExchanger::none; break;
        case ZEOT_IHX_EFFECTIVENESS:
            s.ihx = cycle::InternalHeatExchanger::effectiveness;
            s.ihx_effectiveness = c.ihx_value;
            break;
        case ZEOT_IHX_SUCTION_SUPERHEAT:
            s.ihx = cycle::InternalHeatExchanger::suction_superheat;
            s.ihx_superheat = c.ihx_value;
            break;
        default: return ZEOT_ERR_REFUSED_STATE_VALUE;
    }
    return ZEOT_OK;
}

namespace {

// The three counts are the full sizes of the cycle's records, not the numbers copied, so a caller
// whose arrays were too short learns from them how much room is needed.
zeot_vc_result result_record(const cycle::VapourCompressionResult& r) {
    zeot_vc_result c{};
    c.evaporator_pressure = r.evaporator_pressure;
    c.condenser_pressure = r.condenser_pressure;
    c.pressure_ratio = r.pressure_ratio;
    c.evaporator_glide = r.evaporator_glide;
    c.evaporator_saturation_glide = r.evaporator_saturation_glide;
    c.condenser_glide = r.condenser_glide;
    c.q_evaporator = r.q_evaporator;
    c.work = r.work;
    c.q_condenser = r.q_condenser;
    c.q_ihx = r.q_ihx;
    c.q_evaporator_mass = r.q_evaporator_mass;
    c.work_mass = r.work_mass;
    c.q_condenser_mass = r.q_condenser_mass;
    c.q_ihx_mass = r.q_ihx_mass;
    c.molar_mass = r.molar_mass;
    c.cop_cooling = r.cop_cooling;
    c.cop_heating = r.cop_heating;
    c.volumetric_capacity = r.volumetric_capacity;
    c.discharge_temperature = r.discharge_temperature;
    c.isentropic_discharge_temperature = r.isentropic_discharge_temperature;
    c.point_count = static_cast<std::int32_t>(r.points.size());
    c.evaporator_count = static_cast<std::int32_t>(r.evaporator.h.size());
    c.condenser_count = static_cast<std::int32_t>(r.condenser.h.size());
    return c;
}

// Copies what fits of a profile; true when all of it did.
bool copy_profile(const cycle::ExchangerProfile& p, zeot_vc_profile_point* out,
                  std::int32_t capacity) {
    // The length of h stands for the whole profile: h_mass, T and vapour_fraction are indexed with
    // it and must be at least as long.
    const std::size_t total = p.h.size();
    // capacity must not be negative, as the cast would turn it into a huge room; the entry point
    // refuses such values first. With capacity 0 the loop never runs, so out may then be null.
    const std::size_t room = static_cast<std::size_t>(capacity);
    for (std::size_t i = 0; i < total && i < room; ++i) {
        out[i] = zeot_vc_profile_point{p.h[i], p.h_mass[i], p.T[i], p.vapour_fraction[i]};
    }
    // For 12 points and a capacity of 10, the first 10 are written and the answer is false.
    return total <= room;
}

}  // namespace
}  // namespace zeot

extern "C" {

std::int32_t ZEOT_CALL zeot_vapour_compression(
    std::int32_t n, const std::int32_t* ids, const double* z, const zeot_vc_spec* spec,
    zeot_vc_result* result, zeot_vc_point* points, std::int32_t point_capacity,
    zeot_vc_profile_point* evaporator, zeot_vc_profile_point* condenser,
    std::int32_t profile_capacity, char* message, std::int32_t message_size,
    std::int32_t* message_length) {
    return zeot_vapour_compression_with_pairs(n, ids, z, nullptr, spec, result, points,
                                              point_capacity, evaporator, condenser,
                                              profile_capacity, message, message_size,
                                              message_length);
}

std::int32_t ZEOT_CALL zeot_vapour_compression_with_pairs(
    std::int32_t n, const std::int32_t* ids, const double* z, const zeot_pairs* pairs,
    const zeot_vc_spec* spec, zeot_vc_result* result, zeot_vc_point* points,
    std::int32_t point_capacity, zeot_vc_profile_point* evaporator,
    zeot_vc_profile_point* condenser, std::int32_t profile_capacity, char* message,
    std::int32_t message_size, std::int32_t* message_length) {
    using namespace zeot;
    // A null array is accepted when its capacity is 0, so a caller can ask for the result record
    // and its counts alone.
    if (spec == nullptr || result == nullptr || point_capacity < 0 || profile_capacity < 0 ||
        (point_capacity > 0 && points == nullptr) ||
        (profile_capacity > 0 && (evaporator == nullptr || condenser == nullptr)) ||
        (message == nullptr && message_size > 0)) {
        // This return comes before any use of the message buffer, so message and message_length
        // stay as the caller left them.
        return ZEOT_ERR_NULL_POINTER;
    }
    std::string sentence;
    std::int32_t code = ZEOT_OK;
    // C callers cannot handle a C++ exception, so failures inside the block are turned into a code
    // and a sentence below.
    try {
        Mixture mixture;
        code = make_mixture(n, ids, z, pairs, mixture);
        cycle::VapourCompressionSpec s;
        if (code == ZEOT_OK) {
            code = cycle_detail::read_c_spec(*spec, s);
            if (code != ZEOT_OK) {
                sentence = "vapour_compression: refused: a meaning of the evaporator or "
                           "condenser temperature, or an internal heat exchanger mode, that is "
                           "none of ZEOT_EVAPORATOR_*, ZEOT_CONDENSER_*, ZEOT_IHX_*.";
            }
        }
        if (code == ZEOT_OK) {
            // A failed cycle throws here, before the first write to the caller's result and
            // arrays.
            const cycle::VapourCompressionResult r = cycle::vapour_compression(mixture, s);
            *result = result_record(r);
            const std::size_t room = static_cast<std::size_t>(point_capacity);
            for (std::size_t i = 0; i < r.points.size() && i < room; ++i) {
                const cycle::CyclePoint& p = r.points[i];
                // The initialiser is positional and must follow the field order of zeot_vc_point;
                // the closing 0 fills the spare integer after the kind.
                points[i] = zeot_vc_point{p.T,      p.P,      p.h,
                                          p.s,      p.h_mass, p.s_mass,
                                          p.vapour_fraction, p.density,
                                          static_cast<std::int32_t>(p.kind), 0};
            }
            bool fits = r.points.size() <= room;
            // The call stands left of && so that the copy still runs when fits is already false;
            // the other way round, short-circuiting would skip it.
            fits = copy_profile(r.evaporator, evaporator, profile_capacity) && fits;
            fits = copy_profile(r.condenser, condenser, profile_capacity) && fits;
            // An empty text replaces whatever the buffer held before, for a truncated answer as
            // well as a complete one.
            copy_text("", message, message_size, message_length);
            // Truncation is reported with the result filled in and each array holding as many
            // leading records as fit.
            return fits ? ZEOT_OK : ZEOT_ERR_TRUNCATED;
        }
    } catch (const Error& e) {
        code = e.code();
        sentence = e.what();
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise report it as a
        // solver failure. No sentence is set here; the code's general message is used instead.
        code = ZEOT_ERR_OUT_OF_MEMORY;
    } catch (const std::exception& e) {
        code = ZEOT_ERR_SOLVER_FAILED;
        sentence = e.what();
    }
    // Reached only on failure. Codes returned without an exception, such as those of make_mixture,
    // bring no sentence of their own and get the library's text for the code.
    if (sentence.empty()) sentence = zeot_error_message(code);
    copy_text(sentence.c_str(), message, message_size, message_length);
    return code;
}

}  // extern "C"
