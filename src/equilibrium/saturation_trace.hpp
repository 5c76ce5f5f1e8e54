// Saturation pressure along a traced branch: where the Raoult-started solve
// (saturation_pressure) fails or ends on the trivial solution, the pressure
// is followed in temperature from a saturation point that converged, each
// step starting from the pressure and K-values of the one before. A pure
// component gets its saturation state of the equation of state directly.
#pragma once

#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// Liquid and vapour volumes within 5 % of each other: a saturation point in
// the model's critical region, beyond which the branch may end.
constexpr double kCriticalRegionRatio = 0.05;

// Saturation solves one trace may run over all its calls (a saturation
// temperature asks the trace for many temperatures): a bound on the cost of
// a state that has no answer, far above what a traced answer takes.
constexpr int kMaxTraceSolves = 400;

// A converged, non-trivial saturation point of the branch being traced.
struct SaturationPoint {
    bool valid = false;
    double T = 0.0;  // K
    double P = 0.0;  // kPa
    double K[kMaxComponents] = {};
    double Z_L = 0.0;
    double Z_V = 0.0;
};

// The points a trace has converged on, kept between the calls of one solve
// (the saturation-temperature search asks for many temperatures).
struct SaturationTrace {
    SaturationPoint last;      // nearest to the temperature asked last
    SaturationPoint previous;  // the one before it on the branch, for extrapolation
    int solves = 0;            // saturation solves run so far, counted against a budget
    int max_solves = kMaxTraceSolves;  // the budget
};

// Nested successive substitution at T (the model state evaluated at T) from
// the start P (kPa) and K, with a guarded liquid root (from the covolume where
// the start 1e-6 ends on the middle root of the cubic) and a secant update of
// ln P. dew: the feed z is the vapour, else the liquid. On return 0, P, K,
// st (incipient composition not normalised, volumes, mixture parameters) and
// Z_L, Z_V hold the saturation point; 1: no convergence or no root; 2: the
// solve ended on coinciding roots (within 0.5 %).
int converge_saturation_pressure(Model& m, double R, const double* z, double T,
                                 bool k_correction_pairs, bool dew, double& P, double* K,
                                 EquilibriumState& st, double& Z_L, double& Z_V);

// Saturation pressure of feed z at T (K) along a branch: from trace.last when
// it is valid, else from the first temperature below T at which the
// Raoult-started solve converges (or, for one component, from its saturation
// state in the equation of state). Leaves the model evaluated at T (special
// pairs re-evaluated, EOS parameters). Returns 0 with P (kPa), st and
// trace.last at T; 1 with err = ZEOT_ERR_NO_SATURATION_POINT where the branch
// ended in the critical region before reaching T, else err unchanged.
int trace_saturation_pressure(Model& m, double R, const double* z, double T,
                              bool k_correction_pairs, bool dew, double& P, EquilibriumState& st,
                              SaturationTrace& trace, int& err);

}  // namespace zeot
