// Isothermal equilibrium, water-methanol liquid enthalpy correction and the
// saturation pressure at given temperature.
#pragma once

#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// Property selector of solve_tp_equilibrium.
constexpr int kAllProperties = 0;
constexpr int kEnthalpiesOnly = 2;
constexpr int kEntropiesOnly = 3;

// Phase split and phase properties of feed z at (T, P): sets the mixture up
// from (N, ids), runs the flash (two passes when a K-value correction pair is
// present) and evaluates the properties that prop_mode asks for. Returns 0
// when solved, 1 on failure (err 58, 300 or a root code). K receives the final
// K-values; flash_mode, pairs_present and search are the caller's work flags.
// Outputs that a reduced prop_mode does not compute keep their contents.
int solve_tp_equilibrium(Model& m, double R, int N, const int* ids, const double* z, double* K,
                         double P, double T, int prop_mode, int& flash_mode, int& pairs_present,
                         int& search, EquilibriumState& st, int& err);

// Sets water_position, methanol_position and water_methanol_active of the
// current mixture for feed z.
void find_water_methanol(Model& m, const double* z);

// Excess molar enthalpy (J/mol) of the water-methanol binary at methanol
// fraction x_M and T (K).
double water_methanol_excess_enthalpy(double x_M, double T);

// Molar enthalpy H (J/mol) of a liquid of composition x at (T, P) from the
// liquid-like root. Returns 1 (H not written) when the root solve reports a
// code, which err then holds.
int liquid_enthalpy(Model& m, double R, const double* x, double P, double T, double& H, int& err);

// Replaces the equation-of-state enthalpy H of liquid x by the corrected
// water-methanol value. Returns 1 with err = 300 on failure (H unchanged).
int correct_water_methanol_enthalpy(Model& m, double R, const double* x, double P, double T,
                                    double& H, int& err);

// Liquid Cp as the backward difference over 0.01 K of corrected enthalpies,
// given h_L already corrected at T. Evaluates the model state at T - 0.01 K
// (search handed to the special pairs) and leaves it there. Returns 1 on
// failure (err 300, or the root code of the plain enthalpy at T - 0.01).
int corrected_liquid_heat_capacity(Model& m, double R, const double* x, double P, double T,
                                   double h_L, int search, double& cp_L, int& err);

// Bubble (F != 0) or dew (F == 0) pressure of feed z at T: P out in kPa, st
// receives both phases (compositions not normalised), st.V = 1 - F. Returns 1
// on failure (err 66, a root code, or 0 when the K-values did not converge);
// 0 on success, with err = 90 when the two roots coincide within 0.5 %.
int saturation_pressure(Model& m, double R, const double* z, double& P, double T, int pairs_present,
                        double F, EquilibriumState& st, int& err);

}  // namespace zeot
