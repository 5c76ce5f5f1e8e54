// Pair-matrix steps of the mixing rule that the parameter routines call.
#pragma once

#include "model/model.hpp"

namespace zeot {

// pair_energy (where the pair factor is non-zero) and nrtl_weight at T.
void compute_pair_matrices(Model& m, double R, double T);

// ab_ratio_dt, pair_energy_dt (where the pair factor is non-zero), nrtl_weight_dt.
void compute_pair_matrix_first_derivatives(Model& m, double R, double T);

// ab_ratio_dt2, pair_energy_dt2, nrtl_weight_dt2.
void compute_pair_matrix_second_derivatives(Model& m, double R, double T);

// C_ji and D_ji of one ordered pair (j around i) from a, b and the pair data.
void compute_pair_entry(Model& m, int j, int i, double R, double T, double ln2);

}  // namespace zeot
