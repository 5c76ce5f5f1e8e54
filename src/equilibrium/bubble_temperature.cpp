// Bubble temperature over an automatic range: a bisection with the isothermal
// equilibrium finds where vapour first appears, then a bisection with the
// K-value loop refines the temperature until the incipient vapour fractions
// sum to one. The caloric items of the answer are those of the last
// equilibrium of the first stage.
#include <cmath>
#include <cstdint>

#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/saturation_temperature.hpp"
#include "model/utilities.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

// 13.15 K is held as 273.15 - 260.
constexpr SaturationBracket kStage1{IncipientKind::bubble, 13.149999999999977, 573.15, 350,
                                    1.000000013351432e-10};

constexpr double kStage2Below = 10.0;  // K under the stage-1 temperature
constexpr double kStage2Above = 5.0;   // K over it
constexpr int kStage2Steps = 250;
constexpr double kSumTolerance = 1e-08;
constexpr double kKTolerance = 9.999999960041972e-12;

constexpr std::int32_t kWorstQuality = 2147483647;

// The second search over the whole range of stage 1 (up to the top of the
// stage-2 bracket it may reach) from T_start and the phase of s, then from the
// Raoult estimate. Where it finds a bubble point, the answer of the call with
// every property evaluated there: true, with err 0, or the code of a failed
// water-methanol correction. False when it finds none.
bool whole_range_search(Model& m, double R, double P, const SaturationFeed& feed, double T_start,
                        IncipientState& s, double& Z_V, double& Z_L, double& T,
                        EquilibriumState& st, std::int32_t& quality, int& err) {
    const IncipientSearch q{IncipientKind::bubble, LiquidRoot::normalised, P, T_start,
                            kStage1.T_lo, kStage1.T_hi + kStage2Above, kSumTolerance};
    double T_found = 0.0;
    if (!find_incipient_temperature(m, R, q, feed, s, T_found)) return false;
    err = 0;
    EquilibriumState found;
    const int r = incipient_point_properties(m, R, P, T_found, IncipientKind::bubble, s, found, err);
    if (r == 1) return true;
    if (r == 2) {
        err = 0;
        return false;
    }
    st = found;
    quality = fugacity_mismatch_percent(feed.N, s.d, s.lnf_L);
    Z_V = s.Z_V;
    Z_L = s.Z_L;
    T = T_found;
    return true;
}

}  // namespace

std::int32_t fugacity_mismatch_percent(int N, const double* d, const double* lnf_L) {
    double worst = 0.0;
    for (int i = 0; i < N; ++i) {
        const double r = std::fabs(d[i] / lnf_L[i]);
        if (!std::isfinite(r)) return kWorstQuality;
        if (r > worst) worst = r;
    }
    const double q = 100.0 * worst;
    if (!(q < 2147483648.0)) return kWorstQuality;
    return static_cast<std::int32_t>(q);
}

int solve_bubble_temperature(Model& m, double R, int N, const int* ids, const double* z, double P,
                             double& Z_V, double& Z_L, double& T, EquilibriumState& st,
                             std::int32_t& quality, int& err) {
    err = 0;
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
        if (whole_range_search(m, R, P, feed, kStage1.T_lo, retry, Z_V, Z_L, T, st, quality,
                               err)) {
            return err == 0 ? 0 : 1;
        }
        err = flash_err;
        return 1;
    }

    // The last equilibrium left the mixture set up for z with its pairs
    // recorded; stage 2 only evaluates the model at its own temperatures.
    IncipientState s;
    start_incipient_state(N, z, k_correction_pairs, Z_V, Z_L, z, st.vap.comp, s);

    double T_lo = T1 - kStage2Below;
    double T_hi = T1 + kStage2Above;
    bool closed = false;
    double Tb = T1;
    for (int step = 0; step < kStage2Steps; ++step) {
        Tb = (T_hi + T_lo) / 2.0;
        // Each step starts from the K-values and vapour of the previous one.
        incipient_phase_loop(m, R, IncipientKind::bubble, Tb, P, kKTolerance, s);
        double S = 0.0;
        for (int i = 0; i < N; ++i) S += s.set.y[i];
        if (std::fabs(S - 1.0) < kSumTolerance) {
            closed = true;
            break;
        }
        if (S < 1.0) {
            T_lo = Tb;  // still below the bubble point
        } else {
            T_hi = Tb;
        }
    }

    // Near a critical point the loop of a temperature well below the bubble
    // point can fall onto the trivial solution (the sum is then 1 exactly),
    // and stage 2 closes on it. Where stage 2 ends open or on such a state,
    // the second search looks for the bubble point in the same bracket,
    // started from the stage-1 temperature and its vapour.
    bool trivial = closed && roots_coincide(s.Z_V, s.Z_L);
    if (!closed || trivial) {
        IncipientState retry;
        start_incipient_state(N, z, k_correction_pairs, 1.0, 1e-6, z, st.vap.comp, retry);
        const IncipientSearch q{IncipientKind::bubble, LiquidRoot::normalised, P, T1,
                                T1 - kStage2Below, T1 + kStage2Above, kSumTolerance};
        double T_found = 0.0;
        if (search_incipient_temperature(m, R, q, retry, T_found) ==
                IncipientSearchOutcome::found &&
            !equilibrium_contradicts(R, N, ids, z, P, IncipientKind::bubble, T_found)) {
            s = retry;
            Tb = T_found;
            closed = true;
            trivial = false;
        }
    }

    // Where that fails too, the bubble point may lie away from the bracket
    // the equilibrium drew (at low pressure its liquid root can be the middle
    // one of the cubic): the second search over the whole range, from the
    // stage-1 temperature and its vapour, then from the Raoult estimate.
    if (!closed || trivial) {
        IncipientState retry;
        start_incipient_state(N, z, k_correction_pairs, 1.0, 1e-6, z, st.vap.comp, retry);
        int err_found = 0;
        if (whole_range_search(m, R, P, feed, T1, retry, Z_V, Z_L, T, st, quality, err_found)) {
            if (err_found != 0) {
                err = err_found;
                return 1;
            }
            err = 0;
            return 0;
        }
        // Near a critical point: the temperature of the traced bubble pressure.
        if (traced_saturation_temperature(m, R, IncipientKind::bubble, feed, k_correction_pairs, P,
                                          T1, kStage1.T_lo, kStage1.T_hi + kStage2Above, T, st,
                                          Z_V, Z_L)) {
            quality = 0;  // a converged saturation point
            err = 0;
            return 0;
        }
    }

    quality = fugacity_mismatch_percent(N, s.d, s.lnf_L);
    store_incipient_phases(N, IncipientKind::bubble, s, st);
    if (!closed) {
        err = ZEOT_ERR_BUBBLE_SEARCH_OPEN;
    } else if (err == 0 && trivial) {
        err = ZEOT_ERR_COINCIDING_ROOTS;
    }
    Z_V = s.Z_V;
    Z_L = s.Z_L;
    T = Tb;
    return 0;
}

}  // namespace zeot
