// The derived properties of one state on a model state of the calling
// thread's own: what zeot::properties (C++) and zeot_properties (C) run.
#pragma once

#include <cstdint>

#include "equilibrium/derived_state.hpp"
#include "model/pair_overrides.hpp"

namespace zeot {

// The mixture of the state and the state's values (in.x, in.y, the volumes
// as the calculation reported them).
struct DerivedPropertiesRequest {
    int n = 0;
    const int* ids = nullptr;
    const double* z = nullptr;
    const PairOverrides* pairs = nullptr;  // the caller's interaction parameters, or null
    DerivedStateInput in;
};

// The kind of point a state of calculation (ZEOT_CALC_*) with these phases
// is: a saturation calculation gives a bubble point unless L = 0; a flash
// with both phases a split; anything else one phase.
StatePointKind point_kind_of(std::int32_t calculation, bool liquid, bool vapour, double L);

// Runs derive_state for the request on the calling thread's model (kept
// between calls; a request for the mixture of the thread's previous one, with
// no interaction parameters of its own, keeps its set-up). Returns 0 with
// *out pointing to the thread's answer (valid until the thread's next call),
// ZEOT_ERR_OUT_OF_MEMORY, or derive_state's code.
std::int32_t derived_properties_on_thread(const DerivedPropertiesRequest& request,
                                          const DerivedState*& out);

}  // namespace zeot
