// Ideal-gas enthalpy, entropy and heat capacity of the components: the Cp
// polynomial of the data bank, or the built-in tables of the three hydrogen
// identifiers read through Aitken-Neville interpolation.
#pragma once

#include "model/model.hpp"

namespace zeot {

// Fills m.h_ideal (J/mol), m.s_ideal (J/(mol K), 1 atm) and m.cp_ideal at T (K).
void ideal_gas_properties(Model& m, double T);

// Only m.cp_ideal at T, the same values ideal_gas_properties gives (h_ideal,
// s_ideal and evaluated_at.ideal_gas are left as they are).
void ideal_gas_heat_capacities(Model& m, double T);

// Table readers: set 2 is the id-2 column, 3 the id-28 column, any other value
// the id-29 column. Values in J units (the tables hold calories, times 4.184).
double tabulated_enthalpy(Model& m, double T, int set);
double tabulated_entropy(Model& m, double T, int set);
double tabulated_heat_capacity(Model& m, double T, int set);

// Aitken-Neville interpolation of order nmax-1 (nmax <= 20) in an increasing
// table xt of nelmts points; eps is the relative accuracy in percent. status:
// nmax on an exact grid hit, the column that met eps, 0 when none did, 1 when
// X lies outside the table (result 0.0).
double aitken_interpolate(double X, const double* yt, const double* xt, int nelmts, int nmax,
                          int& status, double eps,
                          double (&work)[kAitkenMaxPoints][kAitkenMaxPoints + 1]);

}  // namespace zeot
