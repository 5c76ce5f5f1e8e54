// Saturation temperature at given pressure: a Raoult's-law estimate with the
// model's vapour pressures (ideal_saturation_estimate.cpp), for mixtures a
// scan of isothermal flashes that brings the vapour fraction next to the
// saturation point, then regula falsi on the temperature around successive
// substitution on the K-values with the equation of state
// (saturation_refinement.cpp). Dew and bubble points share the code; the side
// policy (saturation_side.hpp) holds where they differ.
#include "databank/pairs.hpp"
#include "equilibrium/isothermal_flash.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/phase_properties.hpp"
#include "equilibrium/saturation_from_envelope.hpp"
#include "flash/flash_solvers.hpp"
#include "flash/ideal_saturation_estimate.hpp"
#include "flash/saturation_side.hpp"
#include "flash/saturation_temperature_check.hpp"
#include "flash/saturation_temperature_fallback.hpp"
#include "model/eos.hpp"
#include "model/ideal_gas.hpp"
#include "model/utilities.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

// Tolerances handed to the refinement: on the sum of the incipient phase, and
// the loosest one of the K-values.
constexpr double kSumTolerance = 2e-08;
constexpr double kKTolerance = 2e-06;

constexpr int kMaxScanPasses = 80;
constexpr double kScanStep = 10.0;          // K
constexpr double kScanWidth = 0.5;          // K, narrowest scan bracket
constexpr double kLargestRefineStep = 1.0;  // K

// The Raoult estimate, the scan of flashes and the refinement. Returns 0
// with T, K, st at the saturation point (err 90 when the two roots coincide).
int first_path(Model& m, double R, int N, const int* ids, const double* z, double P,
               bool k_correction_pairs, IncipientKind kind, double& L, double& T,
               PairLookup& lookup, EquilibriumState& st, int& err, double& T_estimate) {
    double dT_search = kLargestRefineStep;
    double T_low_b = kSaturationScanLow;
    double T_high_b = kSaturationScanHigh;

    const SaturationSide& side = saturation_side(kind);
    const double window_low = side.window_low;
    const double window_high = side.window_high;
    T = side.scan_from_low_end
            ? (kSaturationScanLow < kSaturationTLow ? kSaturationScanLow : kSaturationTLow)
            : (kSaturationScanHigh > kSaturationTHigh ? kSaturationScanHigh : kSaturationTHigh);

    double K[kMaxComponents];
    for (int i = 0; i < N; ++i) K[i] = 1.0;
    if (ideal_saturation_estimate(m, N, ids, z, P, kind, K, T) == 1) {
        err = ZEOT_ERR_IDEAL_ESTIMATE;
        return 1;
    }
    T_estimate = T;

    if (N > 1) {
        double K_saved[kMaxComponents];
        bool same_direction = true;
        bool low_clamped = false;
        bool upper_side = false;
        bool reached = false;
        for (int pass = 1; pass <= kMaxScanPasses && !reached; ++pass) {
            set_special_pairs(m, T, lookup);
            lookup = PairLookup::reevaluate;
            compute_eos_parameters(m, R, T);
            for (int i = 0; i < N; ++i) K[i] = ideal_k_value(m, ids[i], T, P, i);
            copy_vector(N, K, K_saved);

            const int r = solve_isothermal_flash(m, R, T, P, z, K, FlashPass::first, st, err);
            L = st.L;
            if (r == 1) return 1;
            if (k_correction_pairs && st.L != 0.0 && st.L != 1.0) {
                const int r2 = solve_isothermal_flash(m, R, T, P, z, K, FlashPass::corrected, st, err);
                L = st.L;
                if (r2 == 1) return 1;
            }
            const double V = st.V;

            if (V > window_low && V < window_high) {
                if (T_high_b - T_low_b <= dT_search) {
                    // The end of the bracket on the scan's starting side moves here.
                    if (side.scan_from_low_end) {
                        T_low_b = T;
                    } else {
                        T_high_b = T;
                    }
                    dT_search = (T_high_b - T_low_b) / 2.0;
                }
                reached = true;
                break;
            }

            const bool previous_side = upper_side;
            upper_side = V > window_low;
            if (upper_side) {
                T_high_b = T;
            } else {
                T_low_b = T;
            }
            if (side.far_side(V)) copy_vector(N, K, K_saved);

            if (pass == 1 || (same_direction && upper_side == previous_side)) {
                if (V <= window_low) {
                    T = T + kScanStep;
                } else if (V >= window_high) {
                    T = T - kScanStep;
                }
                if (low_clamped && T <= kSaturationTLow) {
                    err = ZEOT_ERR_SCAN_BELOW_RANGE;
                    return 1;
                }
                if (T <= kSaturationTLow) {
                    T = kSaturationTLow;
                    low_clamped = true;
                }
            } else {
                same_direction = false;
                T = (T_high_b + T_low_b) / 2.0;
                if (T_high_b - T_low_b <= kScanWidth) {
                    copy_vector(N, K_saved, K);
                    dT_search = (T_high_b - T_low_b) / 2.0;
                    reached = true;
                }
            }
        }
        if (!reached) {
            err = ZEOT_ERR_FLASH_SCAN;
            return 1;
        }
    }

    // The refinement updates the K-values as the final flash pass does.
    const FlashPass pass = k_correction_pairs ? FlashPass::corrected : FlashPass::first;
    if (refine_saturation_temperature(m, R, z, K, P, T, kind, kSumTolerance, dT_search,
                                      kKTolerance, pass, st, err) == 1) {
        err = ZEOT_ERR_SATURATION_REFINE;
        return 1;
    }
    return 0;
}

}  // namespace

int solve_temperature_at_liquid_fraction(Model& m, double R, int N, const int* ids,
                                         const double* z, double P, double& L, double& T,
                                         EquilibriumState& st, int& err) {
    err = 0;
    const bool k_correction_pairs = set_up_mixture(m, N, ids, z).k_correction_pairs;

    if (N == 1 && P >= m.Pc[0]) {
        err = ZEOT_ERR_CRITICAL_PRESSURE;
        return 1;
    }

    PairLookup lookup = PairLookup::look_up;
    const IncipientKind kind = (L == 0.0) ? IncipientKind::dew : IncipientKind::bubble;
    double T_estimate = 0.0;
    const int first = first_path(m, R, N, ids, z, P, k_correction_pairs, kind, L, T, lookup, st,
                                 err, T_estimate);
    // A point whose liquid and vapour volumes coincide is the trivial
    // solution, whatever the refinement reported.
    if (first == 0 && err == 0 && roots_coincide(st.vap.Vm, st.liq.Vm)) {
        err = ZEOT_ERR_COINCIDING_ROOTS;
    }
    if (first == 1 || err == ZEOT_ERR_COINCIDING_ROOTS) {
        // The first path failed or ended on the trivial solution: the
        // temperature at which the saturation pressure traced along its branch
        // equals P, else the point of the feed's traced envelope at P.
        EnvelopeSaturationRequest request;
        request.kind = kind;
        request.given = SaturationGiven::pressure;
        request.value = P;
        request.start = T_estimate;
        const double T_guess = T;
        int err_trace = err;
        if (lookup == PairLookup::look_up) {
            set_special_pairs(m, T_guess > 0.0 ? T_guess : kSaturationScanLow, lookup);
            lookup = PairLookup::reevaluate;
        }
        // A traced point whose feed is off its own root lies on another
        // solution of the saturation equations (next to a critical point):
        // no answer, and no verdict that the feed has no saturation point.
        bool traced = saturation_temperature_on_branch(m, R, z, P, k_correction_pairs, kind,
                                                       T_guess, T, st, err_trace) == 0;
        if (traced && !feed_on_its_root(R, P, T, kind, st)) {
            traced = false;
            err_trace = 0;
        }
        if (!traced) {
            const EnvelopeSaturationStarts starts = envelope_saturation_starts(m, R, z, request);
            int err_envelope = 0;
            double P_found = P;
            if (saturation_point_from_envelope(m, R, z, k_correction_pairs, request, starts, T,
                                               P_found, st, err_envelope) != 0 &&
                !saturation_temperature_from_boundary(m, R, N, ids, z, P, kind,
                                                      k_correction_pairs, T, st)) {
                if (err_trace == ZEOT_ERR_NO_SATURATION_POINT ||
                    err_envelope == ZEOT_ERR_NO_SATURATION_POINT) {
                    err = ZEOT_ERR_NO_SATURATION_POINT;
                }
                if (err == 0) err = ZEOT_ERR_SATURATION_REFINE;
                return 1;
            }
        }
        err = 0;
        st.L = saturation_side(kind).L;
        st.V = 1.0 - st.L;
    }
    L = st.L;

    // Both phases at the saturation temperature, the incipient one included.
    ideal_gas_properties(m, T);
    compute_parameter_t_derivatives(m, R, T, CarbonDioxideDerivatives::from_row);
    const PropertySelection all;
    const LiquidProperties liquid = compute_liquid_properties(
        m, R, P, T, all, lookup, ModelAfterHeatCapacity::restored, st, err);
    if (liquid == LiquidProperties::enthalpy_failed) return 1;
    if (liquid == LiquidProperties::heat_capacity_failed) {
        // Reported with the code the saturation temperature has always given
        // this failure, the one it shares with a component at or above its
        // critical pressure.
        err = ZEOT_ERR_CRITICAL_PRESSURE;
        return 1;
    }
    compute_vapour_properties(m, R, P, T, all, st);
    // The phases' own volumes may still coincide where the solve's did not
    // (its roots came from the last K update): never an answer.
    if (roots_coincide(st.vap.Vm, st.liq.Vm)) {
        err = ZEOT_ERR_COINCIDING_ROOTS;
        return 1;
    }
    return 0;
}

}  // namespace zeot
