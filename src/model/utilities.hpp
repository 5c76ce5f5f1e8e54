// Start values and small phase-split helpers shared by the solvers.
#pragma once

#include "model/model.hpp"

namespace zeot {

// Raoult K-value Psat_i(T)/P of the component at index i (P in kPa; with
// P = 1 it is Psat in kPa).
double ideal_k_value(const Model& m, int id, double T, double P, int i);

// dK_i/dT at constant P, given K from ideal_k_value at the same T.
double ideal_k_value_slope(const Model& m, int id, double T, double P, double K, int i);

// Exponent g_k of the K-value correction for the component at index k.
double pair_weighted_sum(const Model& m, int k, double T, const double* x);

// x_i = z_i/((1-L) K_i + L), y_i = K_i x_i (0 where the product underflows).
void split_by_k_values(double L, int N, const double* z, const double* K, double* x, double* y);

// y = x / sum(x); for N == 1, y = 1.
void normalise_composition(int N, const double* x, double* y);

void copy_vector(int N, const double* x, double* y);

// Liquid and vapour roots within 0.5 % of each other (|Z_V/Z_L - 1| <= 0.005):
// a saturation state whose incipient phase is the feed phase itself (a
// trivial solution, at or above the critical region), reported with the code
// of coinciding roots and not as a saturation point.
bool roots_coincide(double Z_V, double Z_L);

// One bisection step: moves the end whose sign f_mid shares, x_mid = midpoint.
void bisection_step(double& x_neg, double& f_neg, double& x_pos, double& f_pos, double f_mid,
                    double& x_mid);

}  // namespace zeot
