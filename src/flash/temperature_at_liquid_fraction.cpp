// Saturation temperature at given pressure: a Raoult's-law estimate with the
// model's vapour pressures (Newton with a bisection fallback), for mixtures a
// scan of isothermal flashes that brings the vapour fraction next to the
// saturation point, then regula falsi on the temperature around successive
// substitution on the K-values with the equation of state.
#include <cmath>

#include "databank/pairs.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/isothermal_flash.hpp"
#include "equilibrium/k_value_update.hpp"
#include "equilibrium/phase_properties.hpp"
#include "flash/flash_solvers.hpp"
#include "model/eos.hpp"
#include "model/ideal_gas.hpp"
#include "model/utilities.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

// Lowest temperature of the scan and the estimate, and the upper one.
constexpr double kTLow = 273.15 - 260.0;
static_assert(kTLow == 13.149999999999977, "lower temperature as the model holds it");
constexpr double kTHigh = 523.15;
// Ends of the scan bracket.
constexpr double kScanLow = 50.0;
constexpr double kScanHigh = 890.0;
// Smallest K-value of the estimate.
constexpr double kMinK = 1e-10;
// Tolerances handed to the refinement: on the sum of the incipient phase, and
// the loosest one of the K-values.
constexpr double kSumTolerance = 2e-08;
constexpr double kKTolerance = 2e-06;

constexpr int kMaxEstimateIterations = 200;
constexpr double kEstimateTolerance = 0.001;  // K
constexpr double kBubbleLift = 10.0;          // K, a component with K below kMinK

constexpr int kMaxScanPasses = 80;
constexpr double kScanStep = 10.0;            // K
constexpr double kScanWidth = 0.5;            // K, narrowest scan bracket
constexpr double kLargestRefineStep = 1.0;    // K

// Refinement.
constexpr int kMaxOuterPasses = 100;
constexpr int kMaxInnerPasses = 100;
constexpr double kFirstStep = 0.01;           // K
constexpr double kRestartLift = 10.0;         // K


// Raoult's-law saturation temperature: dew when sum z/K = 1, bubble when sum
// z K = 1. Newton's method while it shrinks the bracket, bisection otherwise.
// Fills K for the components with z != 0. Returns 1 after 200 iterations.
int ideal_saturation_estimate(const Model& m, int N, const int* ids, const double* z, double P,
                              bool dew, double* K, double& T) {
    double T_min = kScanLow < kTLow ? kScanLow : kTLow;
    double T_max = kScanHigh > kTHigh ? kScanHigh : kTHigh;
    double width = T_max - T_min;
    bool newton = true;
    for (int iteration = 1; iteration <= kMaxEstimateIterations; ++iteration) {
        double F = 0.0;
        double dF = 0.0;
        bool lifted = false;
        for (int i = 0; i < N; ++i) {
            if (z[i] == 0.0) continue;
            K[i] = ideal_k_value(m, ids[i], T, P, i);
            if (dew) {
                const double slope = ideal_k_value_slope(m, ids[i], T, P, K[i], i);
                if (K[i] < kMinK) K[i] = kMinK;
                F += z[i] / K[i];
                dF -= z[i] * slope / (K[i] * K[i]);
            } else {
                // A component that hardly boils: the temperature is far too low.
                if (K[i] < kMinK) {
                    lifted = true;
                    break;
                }
                const double slope = ideal_k_value_slope(m, ids[i], T, P, K[i], i);
                F += z[i] * K[i];
                dF += z[i] * slope;
            }
        }
        if (lifted) {
            T = T + kBubbleLift;
            continue;
        }
        F = F - 1.0;

        // For a dew point F falls with T, for a bubble point it rises.
        if (dew == (F <= 0.0)) {
            T_max = T_max < T ? T_max : T;
        } else {
            T_min = T_min > T ? T_min : T;
        }
        if (iteration >= 3 && newton && std::fabs(T_max - T_min) == width) newton = false;

        const double T_new = newton ? T - F / dF : (T_max + T_min) / 2.0;
        if (std::fabs(T - T_new) < kEstimateTolerance) {
            T = T_new;
            return 0;
        }
        T = T_new;
        if (T <= 0.0) T = kTLow;
        if (T > kScanHigh) T = kScanHigh;
        width = std::fabs(T_max - T_min);
    }
    return 1;
}

}  // namespace

int refine_saturation_temperature(Model& m, double R, const double* z, double* K, double P,
                                  double& T, IncipientKind kind, double tol1, double dT_search,
                                  double tol2, FlashPass pass, EquilibriumState& st, int& err) {
    const int N = m.N;
    const bool dew = (kind == IncipientKind::dew);
    const PairLookup lookup = PairLookup::reevaluate;  // the pairs are known
    double* x = st.liq.comp;
    double* y = st.vap.comp;
    PhaseParameters& liq = st.liq.par;
    PhaseParameters& vap = st.vap.par;

    double dT = kFirstStep;
    double T_neg = 0.0, S_neg = 0.0, T_pos = 0.0, S_pos = 0.0;
    const double T_start = T;
    bool restarted = false;

    // Normalised compositions at which the phase volumes are evaluated. The
    // feed phase is used as given; the liquid composition of a bubble point,
    // which the K-value correction reads, is the feed itself.
    double xn[kMaxComponents];
    double yn[kMaxComponents];
    double lf_L[kMaxComponents] = {};
    double lf_V[kMaxComponents] = {};
    copy_vector(N, z, x);
    copy_vector(N, z, y);
    copy_vector(N, z, xn);
    copy_vector(N, z, yn);
    if (dew) {
        for (int i = 0; i < N; ++i) x[i] = z[i] / K[i];
        normalise_composition(N, x, xn);
    } else {
        for (int i = 0; i < N; ++i) y[i] = z[i] * K[i];
        normalise_composition(N, y, yn);
    }

    KValueUpdate k_update;
    k_update.guard = KUpdateGuard::roots_and_fractions;
    k_update.damped = true;
    if (pass == FlashPass::corrected) {
        k_update.correction_test = xn;
        k_update.correction_x = xn;
    }

    double Z_L = 1e-6;
    double Z_V = 1.0;
    for (int outer = 1; outer <= kMaxOuterPasses; ++outer) {
        set_special_pairs(m, T, lookup);
        compute_eos_parameters(m, R, T);

        // The phase of feed composition.
        if (dew) {
            Z_V = 1.0;
            st.vap.Vm = solve_z(m, Z_V, R, P, T, y, vap, err);
            if (Z_V <= 0.0) {
                err = ZEOT_ERR_SATURATION_REFINE;
                return 1;
            }
            for (int i = 0; i < N; ++i) {
                if (st.vap.Vm > vap.BM && y[i] > 0.0) {
                    lf_V[i] = ln_fugacity(m, y[i], R, T, P, st.vap.Vm, vap.BM, vap.q_term[i], i);
                }
            }
        } else {
            Z_L = 1e-6;
            st.liq.Vm = solve_z(m, Z_L, R, P, T, x, liq, err);
            if (Z_L <= 0.0) {
                err = ZEOT_ERR_SATURATION_REFINE;
                return 1;
            }
            for (int i = 0; i < N; ++i) {
                if (st.liq.Vm > liq.BM && x[i] > 0.0) {
                    lf_L[i] = ln_fugacity(m, x[i], R, T, P, st.liq.Vm, liq.BM, liq.q_term[i], i);
                }
            }
        }

        // K-values at this temperature.
        double S = 0.0;
        bool settled = false;
        for (int inner = 1; inner <= kMaxInnerPasses; ++inner) {
            if (dew) {
                Z_L = 1e-6;
                st.liq.Vm = solve_z(m, Z_L, R, P, T, xn, liq, err);
                if (Z_L <= 0.0) {
                    err = ZEOT_ERR_SATURATION_REFINE;
                    return 1;
                }
            } else {
                Z_V = 1.0;
                st.vap.Vm = solve_z(m, Z_V, R, P, T, yn, vap, err);
                if (Z_V <= 0.0) {
                    err = ZEOT_ERR_SATURATION_REFINE;
                    return 1;
                }
            }

            // The incipient fugacities from the unnormalised fractions; the feed
            // phase keeps those of this temperature.
            double K_prev[kMaxComponents];
            update_k_values(m, R, T, P, k_update, KUpdatePhase{x, st.liq.Vm, &liq, lf_L, !dew},
                            KUpdatePhase{y, st.vap.Vm, &vap, lf_V, dew}, K, K_prev, nullptr);
            double max_dev = 0.0;
            for (int i = 0; i < N; ++i) {
                if (K_prev[i] > kMinK) {
                    const double dev = std::fabs(K[i] / K_prev[i] - 1.0);
                    if (dev > max_dev) max_dev = dev;
                }
            }

            // The incipient phase of the new K-values and the departure of its
            // sum from 1.
            double sum = 0.0;
            if (dew) {
                for (int i = 0; i < N; ++i) {
                    x[i] = y[i] / K[i];
                    sum += x[i];
                }
                normalise_composition(N, x, xn);
            } else {
                for (int i = 0; i < N; ++i) {
                    y[i] = x[i] * K[i];
                    sum += y[i];
                }
                normalise_composition(N, y, yn);
            }
            S = 1.0 - sum;

            // Far from the saturation point the K-values need not settle as
            // tightly as near it.
            double tol_K = 0.1 * std::fabs(S);
            if (tol_K > tol2) tol_K = tol2;
            if (tol_K < tol1) tol_K = tol1;
            if (max_dev <= tol_K) {
                settled = true;
                break;
            }
        }
        if (!settled) {
            err = ZEOT_ERR_SATURATION_REFINE;
            return 1;
        }

        if (std::fabs(S) <= tol1) {
            st.L = dew ? 0.0 : 1.0;
            st.V = 1.0 - st.L;
            if (roots_coincide(Z_V, Z_L)) err = ZEOT_ERR_COINCIDING_ROOTS;
            return 0;
        }

        // S = 1 - sum rises with T at a dew point and falls at a bubble point:
        // fixed steps until both signs are seen, then regula falsi.
        if (S <= 0.0) {
            T_neg = T;
            S_neg = S;
            if (S_pos <= 0.0) {
                T = dew ? T + dT : T - dT;
            } else {
                T = T_neg - (T_pos - T_neg) * S_neg / (S_pos - S_neg);
            }
        } else {
            T_pos = T;
            S_pos = S;
            if (S_neg < 0.0) {
                T = T_neg - (T_pos - T_neg) * S_neg / (S_pos - S_neg);
            } else {
                T = dew ? T - dT : T + dT;
            }
        }
        if (outer >= 2 && (T_neg == 0.0 || T_pos == 0.0)) {
            dT = 10.0 * dT < dT_search ? 10.0 * dT : dT_search;
        }
        if (T <= 0.0) {
            if (restarted) {
                err = ZEOT_ERR_SATURATION_REFINE;
                return 1;
            }
            T = T_start + kRestartLift;
            restarted = true;
        }
    }
    err = ZEOT_ERR_SATURATION_REFINE;
    return 1;
}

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
    double dT_search = kLargestRefineStep;
    double T_low_b = kScanLow;
    double T_high_b = kScanHigh;

    const bool dew = (L == 0.0);
    const IncipientKind kind = dew ? IncipientKind::dew : IncipientKind::bubble;
    // The window of vapour fractions next to the saturation point, ends excluded.
    const double window_low = dew ? 0.8 : 0.0;
    const double window_high = dew ? 1.0 : 0.2;
    T = dew ? (kScanLow < kTLow ? kScanLow : kTLow) : (kScanHigh > kTHigh ? kScanHigh : kTHigh);

    double K[kMaxComponents];
    for (int i = 0; i < N; ++i) K[i] = 1.0;
    if (ideal_saturation_estimate(m, N, ids, z, P, dew, K, T) == 1) {
        err = ZEOT_ERR_IDEAL_ESTIMATE;
        return 1;
    }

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
                    if (dew) {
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
            if ((dew && V <= 0.8) || (!dew && V >= 0.2)) copy_vector(N, K, K_saved);

            if (pass == 1 || (same_direction && upper_side == previous_side)) {
                if (V <= window_low) {
                    T = T + kScanStep;
                } else if (V >= window_high) {
                    T = T - kScanStep;
                }
                if (low_clamped && T <= kTLow) {
                    err = ZEOT_ERR_SCAN_BELOW_RANGE;
                    return 1;
                }
                if (T <= kTLow) {
                    T = kTLow;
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
    L = st.L;

    // Both phases at the saturation temperature, the incipient one included.
    ideal_gas_properties(m, T);
    compute_parameter_t_derivatives(m, R, T, CarbonDioxideDerivatives::from_row);
    const PropertySelection all;
    const int liquid = compute_liquid_properties(m, R, P, T, all, lookup,
                                                 ModelAfterHeatCapacity::restored, st, err);
    if (liquid == kLiquidEnthalpyFailed) return 1;
    if (liquid == kLiquidHeatCapacityFailed) {
        err = ZEOT_ERR_CRITICAL_PRESSURE;
        return 1;
    }
    compute_vapour_properties(m, R, P, T, all, st);
    return 0;
}

}  // namespace zeot
