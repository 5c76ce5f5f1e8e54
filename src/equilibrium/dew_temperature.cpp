// Dew temperature: a bisection with the isothermal equilibrium finds where the
// first liquid appears, and one K-value loop at that temperature converges the
// composition of the incipient liquid. The temperature is that of the
// bisection; the caloric items of the answer are those of its last
// equilibrium.
#include <cmath>

#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/saturation_temperature.hpp"
#include "model/utilities.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

// 23.15 K is held as 273.15 - 250.
constexpr SaturationBracket kStage1{IncipientKind::dew, 23.149999999999977, 563.15, 150,
                                    9.99999993922529e-09};

constexpr double kKTolerance = 9.999999960041972e-12;

// The incipient liquid at the temperature of the bisection sums to 1 within
// the resolution of the equilibrium's phase boundary (about 1e-5); one off by
// more than this is no dew point of the model (the boundary the equilibrium
// drew is not where the fugacities of the two phases meet).
constexpr double kDewSumCheck = 1e-4;
// A sum off 1 by more than kBoundaryResolution but less than kDewSumCheck is
// taken when the dew point the sum's slope points to lies within
// kDewTemperatureCheck T1 (the slope from a loop 0.01 K below). Near a
// critical point the sum barely moves with T: a mismatch of a few 1e-6 there
// is already an error of more than 2e-5 T, so the slope is asked from 1e-6 on.
constexpr double kBoundaryResolution = 1e-6;
constexpr double kDewTemperatureCheck = 2e-5;
constexpr double kSlopeStep = 0.01;  // K
// The second search's tolerance on that sum.
constexpr double kSumTolerance = 1e-10;

double incipient_liquid_sum(int N, const IncipientState& s) {
    double S = 0.0;
    for (int i = 0; i < N; ++i) S += s.x[i];
    return S;
}

// Whether the loop s at T1 stands on a dew point of the model: its incipient
// liquid sums to 1 within kDewSumCheck and, beyond the boundary's resolution,
// the temperature where the sum is 1 (a secant step from a loop 0.01 K
// below) lies within kDewTemperatureCheck T1. Leaves the model evaluated at T1.
bool at_dew_point(Model& m, double R, double P, double T1, const IncipientState& s) {
    const int N = m.N;
    const double S1 = incipient_liquid_sum(N, s);
    if (!(std::fabs(S1 - 1.0) <= kDewSumCheck)) return false;
    if (std::fabs(S1 - 1.0) <= kBoundaryResolution) return true;
    IncipientState below = s;
    incipient_phase_loop(m, R, IncipientKind::dew, T1 - kSlopeStep, P, kKTolerance, below);
    evaluate_incipient_model(m, R, T1);
    const double slope = (S1 - incipient_liquid_sum(N, below)) / kSlopeStep;
    if (!(slope < 0.0)) return true;  // no verdict
    return std::fabs((S1 - 1.0) / slope) <= kDewTemperatureCheck * T1;
}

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
    const SaturationFeed feed{N, ids, z};
    if (bracket_saturation_temperature(m, R, N, ids, z, P, kStage1, T1, st, k_correction_pairs,
                                       on_range_end, err) == 1) {
        // An equilibrium of the bisection failed: the second search over the
        // whole range, from the Raoult estimate.
        const int flash_err = err;
        k_correction_pairs = set_up_mixture(m, N, ids, z).k_correction_pairs;
        evaluate_model_at(m, R, 0.5 * (kStage1.T_lo + kStage1.T_hi), PairLookup::look_up);
        IncipientState retry;
        start_incipient_state(N, z, k_correction_pairs, 1.0, 1e-6, z, z, retry);
        const double T_start =
            raoult_saturation_temperature(m, IncipientKind::dew, z, P, kStage1.T_lo, kStage1.T_hi);
        const IncipientSearch q{IncipientKind::dew, LiquidRoot::normalised, P, T_start,
                                kStage1.T_lo, kStage1.T_hi, kSumTolerance};
        double T_found = 0.0;
        err = 0;
        EquilibriumState found;
        if (find_incipient_temperature(m, R, q, feed, retry, T_found) &&
            incipient_point_properties(m, R, P, T_found, IncipientKind::dew, retry, found, err) ==
                0) {
            st = found;
            Z_V = retry.Z_V;
            Z_L = retry.Z_L;
            T = T_found;
            return 0;
        }
        err = flash_err;
        return 1;
    }

    // The last equilibrium left the mixture set up for z with its pairs
    // recorded; the loop only evaluates the model at T1.
    IncipientState s;
    start_incipient_state(N, z, k_correction_pairs, Z_V, Z_L, st.liq.comp, z, s);
    incipient_phase_loop(m, R, IncipientKind::dew, T1, P, kKTolerance, s);

    // Where the bisection closed on an end of its range, ended on a trivial
    // solution, or on a temperature whose incipient liquid does not sum to 1,
    // the second search looks for the dew point over the whole range, from
    // that temperature and its liquid, then from the Raoult estimate.
    const bool trivial = roots_coincide(s.Z_V, s.Z_L);
    if (on_range_end || trivial || !at_dew_point(m, R, P, T1, s)) {
        IncipientState retry;
        start_incipient_state(N, z, k_correction_pairs, 1.0, 1e-6, st.liq.comp, z, retry);
        const IncipientSearch q{IncipientKind::dew, LiquidRoot::normalised, P, T1, kStage1.T_lo,
                                kStage1.T_hi, kSumTolerance};
        double T_found = 0.0;
        int err_found = 0;
        EquilibriumState found;
        const int r = find_incipient_temperature(m, R, q, feed, retry, T_found)
                          ? incipient_point_properties(m, R, P, T_found, IncipientKind::dew,
                                                       retry, found, err_found)
                          : 2;
        if (r == 1) {
            err = err_found;
            return 1;
        }
        if (r == 0) {
            st = found;
            err = 0;
            Z_V = retry.Z_V;
            Z_L = retry.Z_L;
            T = T_found;
            return 0;
        }
        // Near a critical point: the temperature of the traced dew pressure.
        if (traced_saturation_temperature(m, R, IncipientKind::dew, feed, k_correction_pairs, P, T1,
                                          kStage1.T_lo, kStage1.T_hi, T, st, Z_V, Z_L)) {
            err = 0;
            return 0;
        }
        if (!on_range_end && !trivial) on_range_end = true;  // no dew point where it ended
    }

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
