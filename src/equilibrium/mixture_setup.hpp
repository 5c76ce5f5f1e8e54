// The mixture set-up that every solver runs at the start of a call, and the
// re-evaluation of the temperature-dependent model state.
#pragma once

#include "model/model.hpp"

namespace zeot {

// Copies the data-bank constants and Omega rows of ids[0..N-1] into m, fills
// the pair factors, collects the K-value correction pairs (flag1 and flag2
// both become 1 when there is one, else 2) and sets the water-methanol
// positions and switch for feed z. Nothing temperature-dependent is done here.
void set_up_mixture(Model& m, int N, const int* ids, const double* z, int& flag1, int& flag2);

// Temperature-dependent model state at T (K): special pairs (search as the
// caller keeps it: 1 looks the pairs up again, 2 only re-evaluates them), the
// equation-of-state parameters with the pair matrices, the ideal-gas arrays
// and the parameter derivatives (carbon dioxide included).
void evaluate_model_at(Model& m, double R, double T, int search);

}  // namespace zeot
