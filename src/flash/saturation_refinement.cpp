// Regula falsi on the saturation temperature around successive substitution
// on the K-values at fixed temperature: the last stage of the
// saturation-temperature solver, one code path for dew and bubble points
// (the side policy of saturation_side.hpp says where they differ).
#include <cmath>

#include "databank/pairs.hpp"
#include "equilibrium/k_value_update.hpp"
#include "flash/flash_solvers.hpp"
#include "flash/ideal_saturation_estimate.hpp"
#include "flash/saturation_side.hpp"
#include "model/eos.hpp"
#include "model/utilities.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

constexpr int kMaxOuterPasses = 100;
constexpr int kMaxInnerPasses = 100;
constexpr double kFirstStep = 0.01;    // K
constexpr double kRestartLift = 10.0;  // K

}  // namespace

int refine_saturation_temperature(Model& m, double R, const double* z, double* K, double P,
                                  double& T, IncipientKind kind, double tol1, double dT_search,
                                  double tol2, FlashPass pass, EquilibriumState& st, int& err) {
    const int N = m.N;
    const SaturationSide& side = saturation_side(kind);
    const PairLookup lookup = PairLookup::reevaluate;  // the pairs are known
    PhaseRecord& feed = st.*side.feed;
    PhaseRecord& inc = st.*side.incipient;

    double dT = kFirstStep;
    double T_neg = 0.0, S_neg = 0.0, T_pos = 0.0, S_pos = 0.0;
    const double T_start = T;
    bool restarted = false;

    // Normalised compositions at which the phase volumes are evaluated. The
    // feed phase is used as given; the liquid composition of a bubble point,
    // which the K-value correction reads, is the feed itself.
    double feed_n[kMaxComponents];
    double inc_n[kMaxComponents];
    double lnf_feed[kMaxComponents] = {};
    double lnf_inc[kMaxComponents] = {};
    copy_vector(N, z, st.liq.comp);
    copy_vector(N, z, st.vap.comp);
    copy_vector(N, z, feed_n);
    copy_vector(N, z, inc_n);
    for (int i = 0; i < N; ++i) inc.comp[i] = side.incipient_fraction(z[i], K[i]);
    normalise_composition(N, inc.comp, inc_n);

    KValueUpdate k_update;
    k_update.guard = KUpdateGuard::roots_and_fractions;
    k_update.damped = true;
    if (pass == FlashPass::corrected) {
        const double* xn = side.feed_is_liquid ? feed_n : inc_n;
        k_update.correction_test = xn;
        k_update.correction_x = xn;
    }

    double Z_feed = side.feed_Z;
    double Z_inc = side.incipient_Z;
    for (int outer = 1; outer <= kMaxOuterPasses; ++outer) {
        set_special_pairs(m, T, lookup);
        compute_eos_parameters(m, R, T);

        // The phase of feed composition and its fugacities at this temperature.
        Z_feed = side.feed_Z;
        feed.Vm = solve_z(m, Z_feed, R, P, T, feed.comp, feed.par, err);
        if (Z_feed <= 0.0) {
            err = ZEOT_ERR_SATURATION_REFINE;
            return 1;
        }
        for (int i = 0; i < N; ++i) {
            if (feed.Vm > feed.par.BM && feed.comp[i] > 0.0) {
                lnf_feed[i] = ln_fugacity(m, feed.comp[i], R, T, P, feed.Vm, feed.par.BM,
                                          feed.par.q_term[i], i);
            }
        }

        // K-values at this temperature.
        double S = 0.0;
        bool settled = false;
        for (int inner = 1; inner <= kMaxInnerPasses; ++inner) {
            Z_inc = side.incipient_Z;
            inc.Vm = solve_z(m, Z_inc, R, P, T, inc_n, inc.par, err);
            if (Z_inc <= 0.0) {
                err = ZEOT_ERR_SATURATION_REFINE;
                return 1;
            }

            // The incipient fugacities from the unnormalised fractions; the feed
            // phase keeps those of this temperature.
            const KUpdatePhase feed_phase{feed.comp, feed.Vm, &feed.par, lnf_feed, true};
            const KUpdatePhase inc_phase{inc.comp, inc.Vm, &inc.par, lnf_inc, false};
            double K_prev[kMaxComponents];
            update_k_values(m, R, T, P, k_update, side.feed_is_liquid ? feed_phase : inc_phase,
                            side.feed_is_liquid ? inc_phase : feed_phase, K, K_prev, nullptr);
            double max_dev = 0.0;
            for (int i = 0; i < N; ++i) {
                if (K_prev[i] > kSaturationMinK) {
                    const double dev = std::fabs(K[i] / K_prev[i] - 1.0);
                    if (dev > max_dev) max_dev = dev;
                }
            }

            // The incipient phase of the new K-values and the departure of its
            // sum from 1.
            double sum = 0.0;
            for (int i = 0; i < N; ++i) {
                inc.comp[i] = side.incipient_fraction(feed.comp[i], K[i]);
                sum += inc.comp[i];
            }
            normalise_composition(N, inc.comp, inc_n);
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
            st.L = side.L;
            st.V = 1.0 - st.L;
            const double Z_V = side.feed_is_liquid ? Z_inc : Z_feed;
            const double Z_L = side.feed_is_liquid ? Z_feed : Z_inc;
            if (roots_coincide(Z_V, Z_L)) err = ZEOT_ERR_COINCIDING_ROOTS;
            return 0;
        }

        // S rises with T at a dew point and falls at a bubble point: fixed
        // steps until both signs are seen, then regula falsi.
        if (S <= 0.0) {
            T_neg = T;
            S_neg = S;
            if (S_pos <= 0.0) {
                T = T + side.S_slope * dT;
            } else {
                T = T_neg - (T_pos - T_neg) * S_neg / (S_pos - S_neg);
            }
        } else {
            T_pos = T;
            S_pos = S;
            if (S_neg < 0.0) {
                T = T_neg - (T_pos - T_neg) * S_neg / (S_pos - S_neg);
            } else {
                T = T - side.S_slope * dT;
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

}  // namespace zeot
