// The calculations of the reentrant C functions (zeot_calculate,
// zeot_calculate_batch): one point on a model state that belongs to the call,
// through the same frame as the legacy exports (compute_export), without the
// export lock.
#pragma once

#include <cstdint>

#include "interface/export_frame.hpp"
#include "model/model.hpp"
#include "zeot/zeot.h"

namespace zeot {

// The model state of one point: what the legacy exports keep process-wide.
// Some 60 kB, so it lives on the heap (callers' threads may have small
// stacks).
struct OwnState {
    Model model;
    ExportWork work;
};

// A freshly allocated state, or null when there is no memory for it.
OwnState* new_own_state();
void delete_own_state(OwnState* state);
// Puts a state back to the one new_own_state gives, in place, so that a
// point never sees what the point before it left.
void reset_own_state(OwnState& state);

// The export row of a ZEOT_CALC_* value; null for any other value.
const ExportRow* calculation_row(std::int32_t calculation);

// One point of the calculation of row on state (reset first): writes res (80
// doubles) in the legacy form, the answer or a zero-filled vector with the
// failure code in slot 4, and *quality (BUBZEOT's quality, else 0). Returns 0
// or that code. n, ids and z are read only as far as the frame reads them
// (nothing beyond n components, nothing for an n outside 1..20). Leaves the
// floating-point environment alone (the callers set the guard).
std::int32_t compute_point(const ExportRow& row, std::int32_t n, const std::int32_t* ids,
                           const double* z, const zeot_point& point, OwnState& state,
                           double* res, std::int32_t* quality);

}  // namespace zeot
