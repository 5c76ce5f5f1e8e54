// The mixture set-up that every solver runs at the start of a call, and the
// re-evaluation of the temperature-dependent model state.
#pragma once

#include "databank/pairs.hpp"
#include "model/model.hpp"

namespace zeot {

// What the set-up found in the mixture.
struct MixtureSetup {
    bool k_correction_pairs = false;  // a pair with a K-value correction
};

// Copies the data-bank constants and Omega rows of ids[0..N-1] into m, fills
// the pair factors, collects the K-value correction pairs and sets the
// water-methanol positions and switch for feed z. Nothing
// temperature-dependent is done here.
MixtureSetup set_up_mixture(Model& m, int N, const int* ids, const double* z);

// Temperature-dependent model state at T (K): special pairs (looked up again
// or only re-evaluated, as the caller keeps it), the equation-of-state
// parameters with the pair matrices, the ideal-gas arrays and the parameter
// derivatives (carbon dioxide included).
void evaluate_model_at(Model& m, double R, double T, PairLookup lookup);

}  // namespace zeot
