// The critical point of a mixture of given composition from the criticality
// conditions of the equation of state: the Helmholtz energy's second
// variation in the mole numbers at (T, V) has a zero eigenvalue, and its
// third variation along that eigenvector vanishes.
//
// Units: T in K, P in kPa, V in L/mol.
#pragma once

#include "model/model.hpp"

namespace zeot {

struct CriticalPoint {
    bool found = false;
    double T = 0.0;  // K
    double P = 0.0;  // kPa
    double V = 0.0;  // L/mol
    int iterations = 0;
};

// The critical point of feed z (normalised) of the mixture set up in m. The
// model state is left evaluated at the temperature of the answer (or the last
// one tried).
CriticalPoint mixture_critical_point(Model& m, double R, const double* z);

}  // namespace zeot
