// Redlich-Kwong equation of state with fitted Omega_a(Tr), Omega_b(Tr):
// pure-component parameters, the Huron-Vidal/NRTL mixing rule, the volume
// roots, the fugacities and the caloric departure functions.
//
// Units: T in K, P in kPa, V in L/mol, R in J/(mol K) (passed by the caller;
// the exports pass 8.314 in single precision), energies J/mol.
#pragma once

#include "model/model.hpp"

namespace zeot {

// a_i(T), b_i(T) for the mixture of `m`, then the pair matrices pair_energy and
// nrtl_weight at T. Needs the set-up and the special pairs at T.
void compute_eos_parameters(Model& m, double R, double T);

// Where the parameter derivatives of carbon dioxide (id 22) come from: its
// coefficient row, or the fixed vapour fit that special_component_z has just
// put in place (which they are then left as).
enum class CarbonDioxideDerivatives { from_row, keep_vapour_fit };

// da/dT, db/dT, d2a/dT2, d2b/dT2 and the derivatives of the pair matrices at T.
void compute_parameter_t_derivatives(Model& m, double R, double T, CarbonDioxideDerivatives co2);

// AM, BM and the per-component sums of composition x.
void compute_am_bm(const Model& m, const double* x, PhaseParameters& ph);

// DAM, DBM, D2AM, D2BM of composition x, from ph as compute_am_bm left it.
void compute_am_bm_t_derivatives(const Model& m, const double* x, const PhaseParameters& ph,
                                 PhaseDerivatives& d);

// Volume root of the cubic. Z in: 1.0 selects the vapour-like root, 1e-6 the
// liquid-like one; Z out: the root. Returns V = Z R T / P in L/mol. err: 0 or
// 220 (requested root kind absent, turning point returned). A root is always a
// physical one (Z > BETA, V > b): where Halley's method does not end on one,
// or does not converge in 50 iterations, a bracketed solve gives the largest
// root (vapour-like) or the smallest above BETA (liquid-like). Fills ph
// through compute_am_bm.
double solve_z(const Model& m, double& Z, double R, double P, double T, const double* x,
               PhaseParameters& ph, int& err);

// solve_z for states at vanishing reduced pressure (ALFA, BETA far below 1,
// as a heavy component's saturation pressure of a few uPa): there the
// discriminant of the cubic cancels to rounding noise, and its sign, which
// solve_z classifies by, can declare the liquid root absent (err 220) or give
// a point between the two small roots as a double root. Here, where the
// discriminant is noise, the turning points of the cubic (free of
// cancellation) say whether the root of the requested kind exists, and the
// bracketed solve returns it; a start exactly at the covolume term BETA gets
// the smallest physical root, never the middle one. Elsewhere the same as
// solve_z, bit for bit.
double solve_z_resolved(const Model& m, double& Z, double R, double P, double T, const double* x,
                        PhaseParameters& ph, int& err);

// The same without error reporting.
void solve_volume(const Model& m, double& Z, double R, double P, double T, const double* x,
                  PhaseParameters& ph, double& V);

// ln(x_i phi_i P), P in kPa, for component index i of a phase of molar volume V.
double ln_fugacity(const Model& m, double x_i, double R, double T, double P, double V, double BM,
                   double Q_i, int i);

// Molar enthalpy (J/mol) of a phase: ideal-gas average plus the RK departure.
double mixture_enthalpy(int N, const double* x, const double* h_ideal, double P, double V, double R,
                        double T, double AM, double BM, double DAM, double DBM);

// Molar entropy (J/(mol K)) of a phase, ideal gas referred to 101.325 kPa.
double mixture_entropy(int N, const double* x, const double* s_ideal, double P, double V, double R,
                       double T, double AM, double BM, double DAM, double DBM);

// Cp (J/(mol K)) of a phase; cp_minus_cv receives Cp - Cv.
double mixture_heat_capacity(int N, const double* x, const double* cp_ideal, double P, double V,
                             double R, double T, double AM, double BM, double DAM, double DBM,
                             double D2AM, double D2BM, double& cp_minus_cv);

// Carbon dioxide (id 22) in a vapour: replaces its parameters by the fixed
// vapour fit, refreshes its pair matrices and solves the vapour-like root of
// composition x. Returns 0 when it did so, 1 when x holds no id 22.
int special_component_z(Model& m, double R, double P, double T, const double* x, double& V,
                        PhaseParameters& ph);

// The parameter part of special_component_z: the fixed vapour fit and its
// slopes for the first position holding id 22 with x > 0, and the pair
// matrices around it, at T. Returns that position, or -1 when x holds no id 22.
int apply_carbon_dioxide_vapour_fit(Model& m, double R, double T, const double* x);

}  // namespace zeot
