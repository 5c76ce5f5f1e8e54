// Temperature at given pressure and molar entropy of the feed (the solver of
// TSZEOT) and its fixed-temperature split; the search itself is shared with
// the enthalpy flash (caloric_search.cpp).
#include "flash/caloric_search.hpp"
#include "flash/flash_solvers.hpp"

namespace zeot {

int solve_temperature_at_entropy(Model& m, double R, int N, const int* ids, const double* z,
                                 double P, double S, double& T, EquilibriumState& st, int& err,
                                 int* evaluations) {
    return solve_temperature_at_caloric_value(m, R, N, ids, z, P, S, kEntropyQuantity, T, st, err,
                                              evaluations);
}

int split_at_entropy(Model& m, double R, const double* z, double* K, double S, double P, double T,
                     double& V_A, double S_A, double& V_B, double S_B, FlashPass pass,
                     EquilibriumState& st) {
    return split_at_caloric_value(m, R, z, K, S, P, T, V_A, S_A, V_B, S_B, pass,
                                  kEntropyQuantity, st);
}

}  // namespace zeot
