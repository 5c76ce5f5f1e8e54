// The temperature search at given pressure and molar enthalpy or entropy, and
// the phase split at fixed temperature that it falls back on: one code path
// for both quantities, with the choices in which they differ gathered in
// CaloricQuantity. The solvers of flash_solvers.hpp are thin wrappers.
#pragma once

#include "equilibrium/equilibrium.hpp"
#include "equilibrium/isothermal_flash.hpp"
#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// How the enthalpy and the entropy flash differ.
struct CaloricQuantity {
    bool enthalpy;           // true: molar enthalpy h, false: molar entropy s
    PropertyMode props;      // the properties the equilibria of the search evaluate
    int err_no_sign_change;  // the value lies outside the range of the interval
    int err_evaluations;     // 60 equilibria without convergence
    int err_split;           // the split at fixed T did not meet the value
};

extern const CaloricQuantity kEnthalpyQuantity;
extern const CaloricQuantity kEntropyQuantity;

// Temperature at which L q_L + V q_V of feed z at P equals Q (q = h or s).
int solve_temperature_at_caloric_value(Model& m, double R, int N, const int* ids,
                                       const double* z, double P, double Q,
                                       const CaloricQuantity& q, double& T, EquilibriumState& st,
                                       int& err, int* evaluations);

// Phase split at fixed T meeting Q between the bracket-end states (V_A, Q_A)
// and (V_B, Q_B). Returns 0 when met (or the V bracket closed), 1 after 20
// passes without, or at once when Q does not lie between Q_A and Q_B.
int split_at_caloric_value(Model& m, double R, const double* z, double* K, double Q, double P,
                           double T, double& V_A, double Q_A, double& V_B, double Q_B,
                           FlashPass pass, const CaloricQuantity& q, EquilibriumState& st);

}  // namespace zeot
