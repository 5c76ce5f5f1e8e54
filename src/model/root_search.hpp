// Bracketing root search by reverse communication: the caller evaluates the
// function at X whenever the step asks for it.
#pragma once

namespace zeot {

// Request codes of RootSearch::state.
enum RootSearchCode : int {
    kRootStart = 1,        // in: start; out: stop, SOL/X hold the last estimate
    kRootNoSignChange = 2, // out: no sign change on [A0, B0]
    kRootAtLower = 3,      // FON is f(A0)
    kRootAtEstimate = 4,   // FON is f(SOL)
    kRootAtUpper = 5,      // FON is f(B0)
};

struct RootSearch {
    double A0 = 0.0, B0 = 0.0;
    int state = kRootStart;
    int first = 1;
    int method = 1;
    double SOL = 0.0, X = 0.0, FON = 0.0, FONA = 0.0, FONB = 0.0, FSOL = 0.0;
    double S = 0.0, slope = 0.0, A = 0.0, B = 0.0;
};

// One step of the search; the outcome is in s.state. Always returns 0.
int root_search_step(RootSearch& s);

// Next estimate by the cycle false position, bisection, curvature-corrected
// step. Returns 0 when SOL lies in [A, B], 1 when even a bisection does not.
int next_root_estimate(RootSearch& s);

}  // namespace zeot
