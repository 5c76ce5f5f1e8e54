// One point of a reentrant calculation: the arguments in the form the legacy
// entry point of the calculation passes them, and compute_export on a state
// of the call's own.
#include "interface/own_state_call.hpp"

#include <new>
#include <type_traits>

namespace zeot {

static_assert(std::is_trivially_destructible_v<OwnState>,
              "reset_own_state constructs the state again in place");

OwnState* new_own_state() { return new (std::nothrow) OwnState(); }

void delete_own_state(OwnState* state) { delete state; }

void reset_own_state(OwnState& state) { new (&state) OwnState(); }

const ExportRow* calculation_row(std::int32_t calculation) {
    switch (calculation) {
        case ZEOT_CALC_FLASH_TP: return &kHTZEOT;
        case ZEOT_CALC_FLASH_PH: return &kTHZEOT;
        case ZEOT_CALC_FLASH_PS: return &kTSZEOT;
        case ZEOT_CALC_BUBBLE_TEMPERATURE: return &kBUBZEOT;
        case ZEOT_CALC_BUBBLE_TEMPERATURE_NEAR: return &kBUBTZEOT;
        case ZEOT_CALC_DEW_TEMPERATURE: return &kDEWZEOT;
        case ZEOT_CALC_SATURATION_TEMPERATURE: return &kTLZEOT;
        case ZEOT_CALC_SATURATION_PRESSURE: return &kPLZEOT;
        default: return nullptr;
    }
}

std::int32_t compute_point(const ExportRow& row, std::int32_t n, const std::int32_t* ids,
                           const double* z, const zeot_point& point, OwnState& state,
                           double* res, std::int32_t* quality) {
    reset_own_state(state);

    // The caller's variables of a legacy call, with storage of their own: the
    // frame rewrites P (Pa to kPa) and L as the exports do.
    std::int32_t N = n;
    double id_values[kMaxComponents] = {};
    if (n >= 1 && n <= kMaxComponents) {
        for (std::int32_t i = 0; i < n; ++i) id_values[i] = static_cast<double>(ids[i]);
    }
    double P = point.P, T = point.T, H = point.H, S = point.S, L = point.liquid_fraction;
    const double T0 = point.T0, dT = point.dT;
    std::int32_t q = 0;

    ExportArgs e;
    e.N = &N;
    e.ids = id_values;
    e.z = z;
    e.res = res;
    if (&row == &kHTZEOT) {
        e.P = &P;
        e.T = &T;
    } else if (&row == &kTHZEOT) {
        e.P = &P;
        e.H = &H;
    } else if (&row == &kTSZEOT) {
        e.P = &P;
        e.S = &S;
    } else if (&row == &kBUBZEOT) {
        e.P = &P;
        e.L_out = &L;
        e.quality = &q;
    } else if (&row == &kBUBTZEOT) {
        e.P = &P;
        e.L_out = &L;
        e.T0 = &T0;
        e.dT = &dT;
    } else if (&row == &kDEWZEOT) {
        e.P = &P;
        e.L_out = &L;
    } else if (&row == &kTLZEOT) {
        e.P = &P;
        e.L_in = &L;  // read (dew or bubble) and rewritten (0 or 1)
        e.L_out = &L;
    } else {  // kPLZEOT
        e.T = &T;
        e.L_in = &L;
    }

    compute_export(row, e, state.model, state.work);

    // Slot 4 holds the vapour fraction (0..1) or the code (>= 3).
    const double v = res[ZEOT_SLOT_VAPOUR_FRACTION - 1];
    if (v > 1.0) {
        *quality = 0;
        return static_cast<std::int32_t>(v);
    }
    *quality = q;
    return ZEOT_OK;
}

}  // namespace zeot
