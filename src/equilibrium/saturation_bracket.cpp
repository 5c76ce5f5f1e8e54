// First stage of the bubble and dew searches: bisection on T with the full
// isothermal equilibrium, which tells on which side of the saturation point a
// temperature lies by the phase split it finds.
#include <cmath>

#include "equilibrium/equilibrium.hpp"
#include "equilibrium/saturation_temperature.hpp"

namespace zeot {

int bracket_saturation_temperature(Model& m, double R, int N, const int* ids, const double* z,
                                   double P, const SaturationBracket& b, double& T,
                                   EquilibriumState& st, bool& k_correction_pairs,
                                   bool& on_range_end, int& err) {
    double K[kMaxComponents];
    double T_lo = b.T_lo;
    double T_hi = b.T_hi;
    T = 0.5 * (T_hi + T_lo);
    for (int step = 0; step < b.max_steps; ++step) {
        T = (T_hi + T_lo) / 2.0;
        if (solve_tp_equilibrium(m, R, N, ids, z, K, P, T, PropertyMode::all, st,
                                 k_correction_pairs, err) == 1) {
            return 1;
        }
        // Above a bubble point some vapour has formed; above a dew point the
        // feed is all vapour.
        const bool above = (b.kind == IncipientKind::bubble) ? (st.L < 1.0) : (st.L <= 0.0);
        if (above) {
            T_hi = T;
        } else {
            T_lo = T;
        }
        if (std::fabs(T_hi - T_lo) < b.tol) break;
    }
    // A moved end holds a midpoint, strictly inside the range.
    on_range_end = (T_lo == b.T_lo || T_hi == b.T_hi);
    return 0;
}

}  // namespace zeot
