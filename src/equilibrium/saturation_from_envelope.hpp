// A saturation point taken from the traced phase envelope of the feed: where
// the Raoult-started solves and the traced saturation pressure fail or end
// on the trivial solution, the envelope of the feed (traced in about a
// millisecond) shows whether the requested side has a point at the given
// pressure or temperature. Newton's method on the envelope equations at that
// fixed ln P (or ln T), started from the traced points around it, gives the
// point; the saturation-pressure solve of the trace then confirms it on the
// exports' own condition and supplies the state.
//
// Units: T in K, P in kPa.
#pragma once

#include <vector>

#include "equilibrium/incipient_phase.hpp"
#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// Which variable of the saturation point is given.
enum class SaturationGiven {
    pressure,     // find the temperature at P (bubble or dew temperature)
    temperature,  // find the pressure at T (bubble or dew pressure)
};

struct EnvelopeSaturationRequest {
    IncipientKind kind = IncipientKind::bubble;
    SaturationGiven given = SaturationGiven::pressure;
    double value = 0.0;  // the given P (kPa) or T (K)
    // Where the exports' own path starts (its Raoult temperature at P, or
    // pressure at T): of two points of the side at the given value, the one
    // nearer to it (in ln T or ln P) is taken first.
    double start = 0.0;
};

// A start of Newton's method on the envelope equations: the variables
// (ln K_1..ln K_N, ln T, ln P) interpolated between two traced points of the
// side around the given value.
struct EnvelopeSaturationStart {
    double X[kMaxComponents + 2] = {};
    double beta = 1.0;       // vapour fraction of the traced curve
    bool start_side = true;  // the curve's side of the critical point
    double distance = 0.0;   // from the exports' start, in ln T or ln P
};

// The starts the feed's envelope offers: those between two traced points of
// the side around the value, nearest to request.start first, then those from
// a traced point next to an extreme of the curve just short of the value.
struct EnvelopeSaturationStarts {
    std::vector<EnvelopeSaturationStart> list;
    // The envelope was traced as one closed curve (no gap): where list is
    // empty, the side has no point at the value.
    bool closed = false;
};

// Traces the envelope of feed z (on a copy of the model: m is left as it
// is) and collects the starts of the requested side at the value. A pure
// component has none (its saturation state is solved directly).
EnvelopeSaturationStarts envelope_saturation_starts(const Model& m, double R, const double* z,
                                                    const EnvelopeSaturationRequest& request);

// Whether the envelope shows that the side has no point at the value.
inline bool envelope_shows_no_point(const Model& m, const EnvelopeSaturationStarts& starts) {
    return m.N > 1 && starts.closed && starts.list.empty();
}

// The saturation point of feed z (the mixture set up in m, its special pairs
// recorded) on the side asked for, from the starts (tried nearest first). Returns 0 with T (K), P (kPa) and st
// (both phases' compositions, incipient one not normalised, volumes and
// mixture parameters), the model evaluated at T; the point is non-trivial
// (liquid and vapour volumes more than 0.5 % apart) and converged on the
// condition the saturation-pressure solve iterates (saturation_trace.hpp).
// Returns 1 otherwise; err = ZEOT_ERR_NO_SATURATION_POINT where the envelope
// traced as a closed curve has no point of the side at the value, else err
// unchanged. The model is left evaluated at the given temperature, or at
// the temperature the caller had it at (TLZEOT: whatever the trace left).
int saturation_point_from_envelope(Model& m, double R, const double* z, bool k_correction_pairs,
                                   const EnvelopeSaturationRequest& request,
                                   const EnvelopeSaturationStarts& starts, double& T, double& P,
                                   EquilibriumState& st, int& err);

}  // namespace zeot
