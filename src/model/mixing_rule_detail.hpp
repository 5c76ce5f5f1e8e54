// Pair-matrix steps of the mixing rule that the parameter routines call.
#pragma once

#include "model/model.hpp"

namespace zeot {

// Temperature derivatives of the pure-component parameters, per K.
struct PureParameterSlopes {
    const double* da_dt;
    const double* db_dt;
    const double* d2a_dt2;
    const double* d2b_dt2;
};

// One order of temperature derivatives of the pair matrices: d(a_i/b_i)/dT,
// dC_ji/dT and dD_ji/dT (or the second derivatives), [j][i] holding X_ji.
struct PairMatrixSlopes {
    double* ab_ratio_dt;
    double (*pair_energy_dt)[kMaxComponents];
    double (*nrtl_weight_dt)[kMaxComponents];
};

// The first derivatives of the pair matrices at T from the given slopes of a
// and b (the pair matrices themselves and the special pairs' slopes are the
// model's); energies given directly keep their special pair's slope.
void pair_matrix_first_derivatives(const Model& m, double R, double T, const double* da_dt,
                                   const double* db_dt, PairMatrixSlopes& out);

// The second derivatives at T from the pure slopes and the first derivatives.
void pair_matrix_second_derivatives(const Model& m, double R, double T, const PureParameterSlopes& p,
                                    const PairMatrixSlopes& first, PairMatrixSlopes& out);

// pair_energy (where the pair factor is non-zero) and nrtl_weight at T.
void compute_pair_matrices(Model& m, double R, double T);

// ab_ratio_dt, pair_energy_dt (where the pair factor is non-zero), nrtl_weight_dt.
void compute_pair_matrix_first_derivatives(Model& m, double R, double T);

// ab_ratio_dt2, pair_energy_dt2, nrtl_weight_dt2.
void compute_pair_matrix_second_derivatives(Model& m, double R, double T);

// C_ji and D_ji of one ordered pair (j around i) from a, b and the pair data.
void compute_pair_entry(Model& m, int j, int i, double R, double T, double ln2);

}  // namespace zeot
