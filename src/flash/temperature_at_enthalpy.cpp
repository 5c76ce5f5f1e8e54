// Temperature at given pressure and molar enthalpy of the feed (the solver of
// THZEOT) and its fixed-temperature split; the search itself is shared with
// the entropy flash (caloric_search.cpp).
#include "flash/caloric_search.hpp"
#include "flash/flash_solvers.hpp"

namespace zeot {

int solve_temperature_at_enthalpy(Model& m, double R, int N, const int* ids, const double* z,
                                  double P, double H, double& T, EquilibriumState& st, int& err,
                                  int* evaluations) {
    return solve_temperature_at_caloric_value(m, R, N, ids, z, P, H, kEnthalpyQuantity, T, st, err,
                                              evaluations);
}

int split_at_enthalpy(Model& m, double R, const double* z, double* K, double H, double P,
                      double T, double& V_A, double H_A, double& V_B, double H_B, FlashPass pass,
                      EquilibriumState& st) {
    return split_at_caloric_value(m, R, z, K, H, P, T, V_A, H_A, V_B, H_B, pass,
                                  kEnthalpyQuantity, st);
}

}  // namespace zeot
