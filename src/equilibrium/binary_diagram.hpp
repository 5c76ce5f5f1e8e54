// Phase diagrams of a binary mixture over the whole composition range: P-x-y
// at fixed temperature and T-x-y at fixed pressure, from the same
// equilibrium condition as the phase envelope (K-value correction included).
//
// Units: T in K, P in kPa.
#pragma once

#include <vector>

#include "model/model.hpp"

namespace zeot {

// One point: the liquid x1 and the vapour y1 of the first component, in
// equilibrium at (T, P).
struct BinaryPoint {
    double T = 0.0;   // K
    double P = 0.0;   // kPa
    double x1 = 0.0;  // mole fraction of the first component in the liquid
    double y1 = 0.0;  // ... in the vapour
};

// One branch of a diagram, from a pure-component end (x1 = 0 or 1) to the
// other end or to a critical end, where the liquid and vapour become one.
struct BinaryBranch {
    std::vector<BinaryPoint> points;
    bool critical_end = false;  // the branch ends where x1 = y1 (a critical point)
    // The branch ends where x1 turns back before the liquid and vapour become
    // one: with a K-value correction pair the corrected condition can fold
    // so, and the branch beyond the fold does not return to x1 = y1.
    bool fold_end = false;
};

// (Named apart from the C++ interface's zeot::BinaryDiagram, which the
// interface's source files see in the same namespace.)
struct BinaryDiagramTrace {
    bool ok = false;
    std::vector<BinaryBranch> branches;
};

enum class BinaryDiagramKind { pxy_at_temperature, txy_at_pressure };

// The diagram of the binary set up in m (N = 2) at the given temperature (K,
// for pxy) or pressure (kPa, for txy). points: the number of points per
// branch wanted (at least that many where the branch spans the range).
BinaryDiagramTrace trace_binary_diagram(Model& m, double R, BinaryDiagramKind kind, double value,
                                        int points);

}  // namespace zeot
