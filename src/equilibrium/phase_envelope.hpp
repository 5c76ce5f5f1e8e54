// The phase envelope of a mixture of fixed overall composition: the curves of
// constant vapour fraction beta in the P-T plane (beta = 0 the bubble curve,
// beta = 1 the dew curve, 0 < beta < 1 the quality lines), traced by
// continuation along the curve in the variables (ln K_i, ln T, ln P).
//
// Each point satisfies the equilibrium condition of the library's saturation
// solvers, including the K-value correction of the listed pairs, with the
// volume roots refined to a double's precision:
//   ln K_i = g_i(x) (ln phi_i^L(T, P, x) - ln phi_i^V(T, P, y)),
//   x_i = z_i/(1 - beta + beta K_i), y_i = K_i x_i, sum_i (y_i - x_i) = 0,
// where g_i(x) is the correction exponent of component i for the normalised
// liquid x where component i has a correction pair and x_i < 1, and 1
// otherwise. The parameters of every component come from its data-bank row
// in both phases.
//
// Past the critical point the phase labelled y takes the liquid root: g_i is
// then that of y's normalised composition, the liquid of the saturation
// solvers. The records here carry the tracer's names (EnvelopeTrace...): the
// C++ interface's records of the same meaning are zeot::EnvelopePoint and
// friends, in SI units.
//
// Units: T in K, P in kPa, molar volumes in L/mol.
#pragma once

#include <vector>

#include "model/model.hpp"

namespace zeot {

// What a point of a traced curve is.
enum class EnvelopeTracePointKind {
    saturation,    // a point of the curve of vapour fraction beta
    region_limit,  // a point of the two-phase region's limit where that is no
                   // saturation curve (envelope_limit.hpp): the fold where the
                   // split of the feed at (T, P) ceases to exist; beta is the
                   // split's vapour fraction there, x the liquid, y the vapour
};

// One point of a traced curve.
struct EnvelopeTracePoint {
    double T = 0.0;     // K
    double P = 0.0;     // kPa
    double beta = 0.0;  // vapour fraction of the curve
    double lnK[kMaxComponents] = {};
    double x[kMaxComponents] = {};  // liquid mole fractions (normalised)
    double y[kMaxComponents] = {};  // vapour mole fractions (normalised)
    double Vl = 0.0;    // liquid molar volume, L/mol
    double Vv = 0.0;    // vapour molar volume, L/mol
    // Which side of the critical point the point lies on: true where the
    // vapour is the phase whose volume is larger (the side the trace starts
    // on for beta = 1), false past the critical point.
    bool start_side = true;
    EnvelopeTracePointKind kind = EnvelopeTracePointKind::saturation;
};

// A special point of an envelope: the critical point (where the ln K_i pass
// through zero), the cricondenbar (largest P) and the cricondentherm
// (largest T).
struct EnvelopeTraceSpecialPoint {
    bool found = false;
    double T = 0.0;  // K
    double P = 0.0;  // kPa
    // Position along the points: between points[index] and points[index + 1]
    // (a pure component's critical point: the last point itself).
    int index = -1;
};

enum class EnvelopeStatus {
    complete,         // traced from the start pressure back down to it (a pure
                      // component: up to its critical point, the curve's end;
                      // the envelope of a feed whose branches end at the
                      // region's limit: dew branch, limit, bubble branch)
    start_failed,     // no saturation point at the start pressure
    stopped,          // the continuation failed after some points, or (a
                      // quality line) its two parts end at the region's limit
    too_many_points,  // max_points reached before the curve closed
};

struct EnvelopeTraceOptions {
    double beta = 1.0;            // vapour fraction of the curve
    double start_pressure = 0.0;  // kPa; 0 chooses a low pressure of the mixture itself
    double min_pressure = 0.0;    // kPa, where the trace ends past the critical point; 0 = start
    int max_points = 2000;
    // Largest step of the specified variable (ln K, ln T or ln P).
    double max_step = 0.0;        // 0 = the tracer's own default
};

struct Envelope {
    EnvelopeStatus status = EnvelopeStatus::start_failed;
    std::vector<EnvelopeTracePoint> points;  // in tracing order, one closed curve through the
                                             // critical point or along the region's limit
    // Where the continuation stopped before the critical point, the other
    // side is traced from its own low-pressure end and follows the points of
    // the first: the curve is broken between points[gap] and points[gap + 1]
    // (-1: no gap).
    int gap = -1;
    // Where the dew and bubble branches end at the limit of the two-phase
    // region instead of a critical point (methane-rich feeds with K-value
    // correction pairs), the limit joins them: points[limit_begin] is the end
    // of the first branch, points[limit_end] that of the other, the points
    // between them are of kind region_limit (-1: no limit in the curve).
    int limit_begin = -1;
    int limit_end = -1;
    EnvelopeTraceSpecialPoint critical;
    EnvelopeTraceSpecialPoint cricondenbar;
    EnvelopeTraceSpecialPoint cricondentherm;
};

// Traces the curve of vapour fraction options.beta for feed z (normalised
// mole fractions) of the mixture set up in m (set_up_mixture). R is the gas
// constant the solvers use (8.314 in single precision). The model state is
// left evaluated at the last temperature the trace visited.
Envelope trace_phase_envelope(Model& m, double R, const double* z, const EnvelopeTraceOptions& options);

}  // namespace zeot
