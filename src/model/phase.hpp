// Phase records that the solvers fill and the exports hand to the result
// vector and the transport properties.
#pragma once

#include "model/model.hpp"

namespace zeot {

// One phase: composition, molar volume (L/mol), molar mass (g/mol), density
// (kg/m3), enthalpy (J/mol), entropy (J/(mol K)), Cp (J/(mol K)) and the second
// heat capacity (the liquid's Cp again, the vapour's Cv), plus the mixture
// parameters of the last volume-root solve for that phase.
struct PhaseRecord {
    double comp[kMaxComponents] = {};
    double Vm = 0.0;
    double M = 0.0;
    double rho = 0.0;
    double h = 0.0;
    double s = 0.0;
    double cp = 0.0;
    double c2 = 0.0;
    PhaseParameters par;
};

// A solved state: liquid and vapour mole fractions and the two phase records.
struct EquilibriumState {
    double L = 0.0;
    double V = 0.0;
    PhaseRecord liq;
    PhaseRecord vap;
};

}  // namespace zeot
