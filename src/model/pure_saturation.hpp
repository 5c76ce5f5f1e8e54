// Saturation state of a pure component in the equation of state: the pressure
// at which the liquid-like and the vapour-like volume roots of the cubic have
// equal fugacities, found with the library's own solve_z and ln_fugacity.
#pragma once

#include "model/model.hpp"

namespace zeot {

struct PureSaturationState {
    double P = 0.0;    // saturation pressure, kPa
    double V_L = 0.0;  // saturated liquid molar volume, L/mol
    double V_V = 0.0;  // saturated vapour molar volume, L/mol
    double Z_L = 0.0;  // compressibility factors of the two roots
    double Z_V = 0.0;
    PhaseParameters liquid;  // AM, BM and the sums of each root (pure: AM = a, BM = b)
    PhaseParameters vapour;
    int iterations = 0;  // pressure updates used
    // True when the liquid root had to be searched from the covolume because
    // the start 1e-6 lies above the middle root of the cubic (see below).
    bool liquid_from_covolume = false;
};

// Saturation state of the one-component mixture held by `m` (m.N == 1, set up
// by load_component_constants and load_omega_coefficients) at T (K). The
// routine evaluates the EOS parameters at T itself (compute_eos_parameters).
// P_start (kPa) is the first pressure tried; a value <= 0 lets the routine
// start from the zero-pressure liquid of the cubic, or from the critical
// pressure when the cubic has no liquid at zero pressure.
//
// The liquid-like root is the one solve_z finds from the start 1e-6, as in
// the library's equilibrium solvers. At reduced pressures so low that the
// middle root of the cubic lies below 1e-6, that start ends on the middle
// root; the routine then starts solve_z from the covolume BETA instead and
// flags the state (liquid_from_covolume), since the solvers that start from
// 1e-6 do not find that liquid. With PureRoots::resolved the roots come from
// solve_z_resolved, so that at the few-uPa saturation pressures of heavy
// components near Tr 0.3, where the cubic's discriminant is rounding noise,
// the liquid root is found where it exists (the saturation solvers' pure
// branch); PureRoots::plain keeps solve_z's classification (the fitting tool
// fits the data bank's rows with it).
//
// Method: Newton on ln P for g = ln f_L - ln f_V, whose slope at constant T is
// exactly Z_L - Z_V for a pure fluid, kept inside a bracket of ln P; a
// pressure at which one of the two roots does not exist (solve_z returns its
// turning point, code 220) or at which both starts find the same single root
// moves the bracket. Converged when the pressure step is below 1e-11
// relative. Returns 0 on success; 1 when there is no saturation state at T
// (no three-root pressure range, or one too narrow for solve_z to resolve, as
// happens at vanishing reduced pressures) or no convergence in 100 updates.
enum class PureRoots { plain, resolved };
int pure_saturation_state(Model& m, double R, double T, double P_start, PureSaturationState& s,
                          PureRoots roots = PureRoots::plain);

}  // namespace zeot
