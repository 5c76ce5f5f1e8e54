// Dew temperature: a bisection with the isothermal equilibrium finds where the
// first liquid appears, and one K-value loop at that temperature converges the
// composition of the incipient liquid. The temperature is that of the
// bisection; the caloric items of the answer are those of its last
// equilibrium.
#include "equilibrium/saturation_temperature.hpp"
#include "model/utilities.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

// 23.15 K is held as 273.15 - 250.
constexpr SaturationBracket kStage1{IncipientKind::dew, 23.149999999999977, 563.15, 150,
                                    9.99999993922529e-09};

constexpr double kKTolerance = 9.999999960041972e-12;

}  // namespace

int solve_dew_temperature(Model& m, double R, int N, const int* ids, const double* z, double P,
                          double& Z_V, double& Z_L, double& T, EquilibriumState& st, int& err) {
    err = 0;
    // A record that no equilibrium writes (the liquid of a feed that stays all
    // vapour) is reported as zeros, never as a leftover of another call.
    st = EquilibriumState{};
    bool k_correction_pairs = false;
    bool on_range_end = false;
    double T1 = 0.0;
    if (bracket_saturation_temperature(m, R, N, ids, z, P, kStage1, T1, st, k_correction_pairs,
                                       on_range_end, err) == 1) {
        return 1;
    }

    // The last equilibrium left the mixture set up for z with its pairs
    // recorded; the loop only evaluates the model at T1.
    IncipientState s;
    start_incipient_state(N, z, k_correction_pairs, Z_V, Z_L, st.liq.comp, z, s);
    incipient_phase_loop(m, R, IncipientKind::dew, T1, P, kKTolerance, s);

    store_incipient_phases(N, IncipientKind::dew, s, st);
    // Every equilibrium on one side: the range end is no dew point.
    if (on_range_end) {
        err = ZEOT_ERR_DEW_OUTSIDE_RANGE;
    } else if (err == 0 && roots_coincide(s.Z_V, s.Z_L)) {
        err = ZEOT_ERR_COINCIDING_ROOTS;
    }
    Z_V = s.Z_V;
    Z_L = s.Z_L;
    T = T1;
    return 0;
}

}  // namespace zeot
