// Thermodynamic derivatives of one phase from the residual Helmholtz energy
// F = A^r/(R T) and the ideal-gas heat capacity: the heat capacities, the
// pressure derivatives, compressibility and expansivity, the speed of sound
// and the Joule-Thomson coefficient, in SI units.
//
// They are exact derivatives of the model at the parameter slopes handed in
// (ExactTDerivatives): consistent with each other and with central
// differences of the equation of state.
#pragma once

#include "model/fugacity_derivatives.hpp"
#include "model/model.hpp"

namespace zeot {

// One phase, SI units (K, Pa, m3/mol, J/mol, kg/mol).
struct SinglePhaseProperties {
    double V = 0.0;                           // m3/mol
    double Z = 0.0;                           // P V / (R T) with the model's R
    double dP_dT_V = 0.0;                     // Pa/K, (dP/dT) at V, n
    double dP_dV_T = 0.0;                     // Pa mol/m3, (dP/dV) at T, n
    double isothermal_compressibility = 0.0;  // 1/Pa, -1/V (dV/dP)_T
    double volume_expansivity = 0.0;          // 1/K, 1/V (dV/dT)_P
    double cv = 0.0;                          // J/(mol K)
    double cp = 0.0;                          // J/(mol K)
    double cp_cv_ratio = 0.0;                 // Cp/Cv
    double isentropic_exponent = 0.0;         // -(V/P)(dP/dV)_S = rho c^2 / P
    double speed_of_sound = 0.0;              // m/s
    double joule_thomson = 0.0;               // K/Pa, (dT/dP)_H
    double dH_dP_T = 0.0;                     // m3/mol = J/(mol Pa), V - T (dV/dT)_P
    double residual_helmholtz = 0.0;          // J/mol, A^r at T, V
};

// The properties of one mole of a phase at T (K) and molar volume V (L/mol)
// from F and its derivatives for n = x (summing to 1) as residual_helmholtz
// forms them with HelmholtzOrder::all. cp_ideal is the mole-fraction average
// of the components' ideal-gas Cp at T (J/(mol K)), molar_mass in g/mol, R
// the model's gas constant (J/(mol K)).
void single_phase_properties(const ResidualHelmholtz& f, double R, double T, double V,
                             double cp_ideal, double molar_mass, SinglePhaseProperties& out);

}  // namespace zeot
