// Isothermal equilibrium, water-methanol liquid enthalpy correction and the
// saturation pressure at given temperature.
#pragma once

#include "databank/pairs.hpp"
#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// The properties solve_tp_equilibrium evaluates for the phases present: all
// of them, or only the one an enthalpy or entropy search needs.
enum class PropertyMode { all, enthalpies_only, entropies_only };

// Phase split and phase properties of feed z at (T, P): sets the mixture up
// from (N, ids) with its special pairs looked up, runs the flash (a first
// pass, then a corrected one from its K-values when the mixture holds a
// K-value correction pair and the first pass ends two-phase) and evaluates
// the properties that props asks for. Returns 0 when solved, 1 on failure
// (err 58, 300 or a root code). K receives the final K-values,
// k_correction_pairs whether the mixture holds a correction pair. Outputs
// that a reduced props does not compute keep their contents. With the
// water-methanol correction and all properties, a state with no vapour
// leaves the model at T - 0.01 K (corrected_liquid_heat_capacity); any other
// leaves it at T.
//
// A flash pass that runs out of passes is settled by the settled flash
// (settle_isothermal_flash) in every call. With settling
// SplitSettling::also_past_saturation, a single-phase answer past its bubble
// or dew point (an incipient phase forms) whose split from the incipient
// phase comes back to one phase is settled from the incipient phase too: the
// isothermal equilibrium export asks for it; the solvers that bracket a
// saturation temperature with this routine keep the default.
enum class SplitSettling { where_unsettled, also_past_saturation };
int solve_tp_equilibrium(Model& m, double R, int N, const int* ids, const double* z, double* K,
                         double P, double T, PropertyMode props, EquilibriumState& st,
                         bool& k_correction_pairs, int& err,
                         SplitSettling settling = SplitSettling::where_unsettled);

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

// Where corrected_liquid_heat_capacity leaves the model state.
enum class ModelAfterHeatCapacity {
    // Evaluated at T again, for the vapour's properties or whatever the
    // solver does next at T.
    restored,
    // Left at the backward step, T - 0.01 K: a state with no vapour, whose
    // end-of-call transport properties take the ideal-gas heat capacities the
    // model evaluated last, those of that step.
    at_backward_step,
};

// Liquid Cp as the backward difference over 0.01 K of corrected enthalpies,
// given h_L already corrected at T. Evaluates the model state at T - 0.01 K
// (lookup handed to the special pairs there and on the way back), then
// leaves it as after asks. Returns 1 on failure (err 300, or the root code of
// the plain enthalpy at T - 0.01).
int corrected_liquid_heat_capacity(Model& m, double R, const double* x, double P, double T,
                                   double h_L, PairLookup lookup, ModelAfterHeatCapacity after,
                                   double& cp_L, int& err);

// Bubble (F != 0) or dew (F == 0) pressure of feed z at T: P out in kPa, st
// receives both phases (compositions not normalised), st.V = 1 - F. Returns 1
// on failure (err 66, a root code, or 0 when the K-values did not converge);
// 0 on success, with err = 90 when the two roots coincide within 0.5 %.
// k_correction_pairs: the mixture holds a K-value correction pair, whose
// exponent the K-values then get.
int saturation_pressure(Model& m, double R, const double* z, double& P, double T,
                        bool k_correction_pairs, double F, EquilibriumState& st, int& err);

}  // namespace zeot
