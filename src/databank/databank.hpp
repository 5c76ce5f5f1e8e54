// The built-in data bank of 48 components and the copy of a mixture's data
// into the mixture arrays.
#pragma once

#include "model/model.hpp"

namespace zeot {

// Constants of one identifier in their stored units.
struct ComponentConstants {
    const char* name;   // substance, "" for the unnamed entries
    double Tc;          // K
    double Pc_atm;      // atm
    double M;           // g/mol
    double Tb;          // K
    double dHv_cal;     // cal/mol
    double A, B, C, D;  // ideal-gas Cp, cal units
    double alpha_c;     // Riedel factor
    double parachor;
};

// Indexed by identifier - 1.
extern const ComponentConstants kComponents[kBankSize];
extern const double kOmegaRows[kBankSize][kCoefficientsPerRow];

// True when the identifier's Omega_a/Omega_b row holds a fitted curve over its
// whole temperature range (false for rows that are not yet available).
bool omega_row_available(int id);

// Copies the constants of ids[0..N-1] into the mixture arrays with the unit
// conversions of the model (Pc atm -> kPa, calories -> J); sets m.N, m.ids.
void load_component_constants(Model& m, int N, const int* ids);

// Copies the Omega_a/Omega_b rows of ids[0..N-1] into m.c.
void load_omega_coefficients(Model& m, int N, const int* ids);

// Index of the first position holding `target`, or -1 when it is absent.
int find_component(int target, const int* ids, int N);

}  // namespace zeot
