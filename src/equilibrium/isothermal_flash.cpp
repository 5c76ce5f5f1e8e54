// Isothermal flash by successive substitution on the K-values. Each outer pass
// solves the Rachford-Rice equation in the liquid fraction on [0, 1]; when it
// has no root there the pass works with a trial split instead, bisected
// between passes, until the K-values settle or the feed is taken as one phase.
// The K-values are updated from the fugacities of the two phases.
#include <cmath>

#include "equilibrium/isothermal_flash.hpp"

#include "equilibrium/k_value_update.hpp"
#include "equilibrium/phase_stability.hpp"
#include "model/eos.hpp"
#include "model/root_search.hpp"
#include "model/utilities.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

constexpr int kMaxOuterPasses = 100;
constexpr int kMaxRachfordRiceEvaluations = 100;
constexpr double kRachfordRiceClip = 9.2e18;
constexpr double kRachfordRiceTolerance = 1e-6;
constexpr double kDenominatorFloor = 1.4e-38;
// Below this liquid fraction a root is taken as L = 0.
constexpr double kSmallestLiquidFraction = 5.9605e-08;
// A root this close to the previous trial split repeats it.
constexpr double kRepeatedTrial = 1e-6;
constexpr double kCollapsedK = 1e-5;
constexpr double kKTolerance = 0.001;
constexpr double kLnKCap = 100.0;
constexpr int kMaxTrialSplits = 6;

enum class Finish { none, all_liquid, all_vapour, two_phase };

// f(L) = sum (K_i - 1) z_i / ((1 - L) K_i + L); rises with L.
double rachford_rice(int N, const double* z, const double* K, double L) {
    double f = 0.0;
    for (int i = 0; i < N; ++i) {
        double D = (1.0 - L) * K[i] + L;
        if (std::fabs(D) <= 2.0 * kDenominatorFloor) D = kDenominatorFloor;
        f += (K[i] - 1.0) * z[i] / D;
    }
    return f;
}

// All liquid when the Rachford-Rice value at L = 0 is negative.
Finish decide_by_sign(double f0) { return f0 < 0.0 ? Finish::all_liquid : Finish::all_vapour; }

// |1 - K_prev/K| < tol for every component; a zero K-value never passes.
bool trial_k_values_settled(int N, const double* K_prev, const double* K) {
    for (int i = 0; i < N; ++i) {
        if (K[i] == 0.0 || !(std::fabs(1.0 - K_prev[i] / K[i]) < kKTolerance)) return false;
    }
    return true;
}

// |1 - K_prev/K| <= tol for every component with a non-zero K-value.
bool k_values_converged(int N, const double* K_prev, const double* K) {
    for (int i = 0; i < N; ++i) {
        if (K[i] == 0.0) continue;
        if (!(std::fabs(1.0 - K_prev[i] / K[i]) <= kKTolerance)) return false;
    }
    return true;
}

}  // namespace

int solve_isothermal_flash(const Model& m, double R, double T, double P, const double* z,
                           double* K, FlashPass flash_pass, EquilibriumState& st, int& err) {
    const int N = m.N;
    double* x = st.liq.comp;
    double* y = st.vap.comp;
    PhaseParameters& liq = st.liq.par;
    PhaseParameters& vap = st.vap.par;

    double K_prev[kMaxComponents];
    double xn[kMaxComponents];
    double yn[kMaxComponents];
    for (int i = 0; i < N; ++i) K_prev[i] = 0.0;

    double L = 0.0;
    int split_state = 1;  // 1: last pass had a root (or none ran yet), 2: a trial split
    double f0 = 0.0;
    double f0_saved = 0.0;
    double La = 0.0;
    double Lb = 0.0;
    int trial_count = 0;

    Finish finish = Finish::none;
    for (int pass = 0; pass < kMaxOuterPasses && finish == Finish::none; ++pass) {
        // Rachford-Rice root on [0, 1]; the search sees values clipped to the clip.
        RootSearch rs;
        rs.A0 = 0.0;
        rs.B0 = 1.0;
        rs.state = kRootStart;
        double f = 0.0;
        double sign = 1.0;
        double L_root = 0.0;
        bool root = false;
        for (int e = 0; e < kMaxRachfordRiceEvaluations; ++e) {
            if (std::fabs(f) > kRachfordRiceClip) f = kRachfordRiceClip * sign;
            rs.FON = f;
            root_search_step(rs);
            if (rs.state == kRootStart) {
                L_root = rs.X;
                root = true;
                break;
            }
            if (rs.state == kRootNoSignChange) break;
            const double L_t = rs.X;
            f = rachford_rice(N, z, K, L_t);
            sign = f < 0.0 ? -1.0 : 1.0;
            if (std::fabs(f) < kRachfordRiceTolerance) {
                L_root = L_t;
                root = true;
                break;
            }
            if (L_t == 0.0) f0 = f;
        }

        bool trial = false;
        if (root) {
            // A root back at the previous trial split decides the phase by it.
            if (split_state == 2 && std::fabs(L - L_root) < kRepeatedTrial) {
                if (L > 0.5) {
                    finish = Finish::all_liquid;
                } else if (L < 0.5) {
                    finish = Finish::all_vapour;
                }
                if (finish != Finish::none) break;
            }
            L = L_root;
            split_state = 1;
            if (L > kSmallestLiquidFraction) {
                split_by_k_values(L, N, z, K, x, y);
                copy_vector(N, x, xn);
                copy_vector(N, y, yn);
            } else {
                L = 0.0;
                copy_vector(N, z, yn);
            }
        } else if (flash_pass == FlashPass::corrected) {
            // Final pass: no root on [0, 1] is a single phase at once.
            finish = f0 >= 0.0 ? Finish::all_vapour : Finish::all_liquid;
            break;
        } else if (split_state == 1) {
            // First trial split of the run, moved from the last liquid fraction
            // toward the side the sign of f(0) points to.
            trial_count = 1;
            f0_saved = f0;
            if (f0 >= 0.0) {
                Lb = 0.0;
                L = L / 2.0;
                if (L == 0.0) L = 0.1;
            } else {
                Lb = 1.0;
                L = (1.0 + L) / 2.0;
                if (L == 0.5) L = 0.9;
            }
            split_by_k_values(L, N, z, K, x, y);
            trial = true;
        } else {
            bool collapsed = true;
            for (int i = 0; i < N; ++i) {
                if (!(std::fabs(1.0 - K[i]) <= kCollapsedK)) {
                    collapsed = false;
                    break;
                }
            }
            if (collapsed) {
                finish = f0_saved > 0.0 ? Finish::all_vapour : Finish::all_liquid;
                break;
            }
            const bool same_sign = (f0 < 0.0 && f0_saved < 0.0) || (f0 > 0.0 && f0_saved > 0.0);
            if (same_sign) {
                if (trial_count <= 1) {
                    finish = decide_by_sign(f0);
                    break;
                }
                Lb = L;
                f0_saved = f0;
            } else {
                La = L;
            }
            // The fraction the compositions of the last trial split belong to:
            // L x + (1 - L) y = z holds for it.
            const double L_split = L;
            L = (Lb + La) / 2.0;
            if (trial_k_values_settled(N, K_prev, K)) {
                // The split of the last pass stands, with its own fraction, so
                // that the phases balance the feed.
                finish = (0.0 < Lb && Lb < 1.0) ? Finish::two_phase : decide_by_sign(f0);
                if (finish == Finish::two_phase) L = L_split;
                break;
            }
            ++trial_count;
            if (trial_count >= kMaxTrialSplits) {
                finish = decide_by_sign(f0);
                break;
            }
            split_by_k_values(L, N, z, K, x, y);
            trial = true;
        }
        if (trial) {
            split_state = 2;
            normalise_composition(N, x, xn);
            normalise_composition(N, y, yn);
        }

        // Phase volumes; a vapour-side root below the inflection means a liquid.
        bool liquid_like = false;
        if (L < 1.0) {
            double Z = 1.0;
            st.vap.Vm = solve_z(m, Z, R, P, T, yn, vap, err);
            if (Z <= 1.0 / 3.0) liquid_like = true;
        }
        if (L > 0.0) {
            double Z = 1e-6;
            st.liq.Vm = solve_z(m, Z, R, P, T, xn, liq, err);
        }
        if (liquid_like || L == 1.0) {
            finish = Finish::all_liquid;
            break;
        }
        if (L == 0.0) {
            finish = Finish::all_vapour;
            break;
        }
        if (k_values_converged(N, K_prev, K)) {
            finish = Finish::two_phase;
            break;
        }

        // K_i f_L,i / f_V,i with the split fractions: the ratio of the fugacity
        // coefficients at the normalised compositions.
        KValueUpdate u;
        u.guard = KUpdateGuard::roots_and_fractions;
        u.cap = LnKCap::above;
        u.ln_k_cap = kLnKCap;
        if (flash_pass == FlashPass::corrected) {
            u.correction_test = xn;
            u.correction_x = xn;
        }
        update_k_values(m, R, T, P, u, KUpdatePhase{x, st.liq.Vm, &liq},
                        KUpdatePhase{y, st.vap.Vm, &vap}, K, K_prev, nullptr);
    }

    switch (finish) {
        case Finish::all_vapour: {
            L = 0.0;
            copy_vector(N, z, y);
            double Z = 1.0;
            st.vap.Vm = solve_z(m, Z, R, P, T, y, vap, err);
            break;
        }
        case Finish::all_liquid: {
            L = 1.0;
            copy_vector(N, z, x);
            double Z = 1e-6;
            st.liq.Vm = solve_z(m, Z, R, P, T, x, liq, err);
            break;
        }
        case Finish::two_phase: break;
        case Finish::none:
            st.L = L;
            err = ZEOT_ERR_FLASH_NOT_CONVERGED;
            return 1;
    }
    st.L = L;
    st.V = 1.0 - L;
    return 0;
}

double vapour_fraction_uncertainty(int N, const double* z, const double* K, double V) {
    double by_k = 0.0;
    double by_v = 0.0;
    for (int i = 0; i < N; ++i) {
        if (!(z[i] > 0.0)) continue;
        const double D = 1.0 + V * (K[i] - 1.0);
        const double w = z[i] / (D * D);
        by_k += w * K[i];
        by_v += w * (K[i] - 1.0) * (K[i] - 1.0);
    }
    return by_v > 0.0 ? kKTolerance * by_k / by_v : 1.0;
}

namespace {

constexpr int kMaxSettlePasses = 400;
constexpr double kSettledLnK = 1e-10;
constexpr double kTrivialLnK = 1e-4;
constexpr int kExtrapolationPeriod = 5;
constexpr double kSmallestShare = 1.0 / 16.0;

}  // namespace

// The root of f(L) (rising) inside the window between the poles of the
// Rachford-Rice equation nearest to [0, 1], where every x_i and y_i is
// positive; false when the K-values are all on one side of 1.
bool rachford_rice_window_root(int N, const double* z, const double* K, double& L) {
    double lo = -1e300;
    double hi = 1e300;
    bool below = false;
    bool above = false;
    for (int i = 0; i < N; ++i) {
        if (!(z[i] > 0.0)) continue;
        if (!(K[i] > 0.0) || !std::isfinite(K[i])) return false;
        if (K[i] > 1.0) {
            above = true;
            hi = std::fmin(hi, K[i] / (K[i] - 1.0));
        } else if (K[i] < 1.0) {
            below = true;
            lo = std::fmax(lo, -K[i] / (1.0 - K[i]));
        }
    }
    if (!below || !above) return false;
    // Bisection with Newton steps inside the bracket.
    double a = lo;
    double b = hi;
    double t = std::fmin(std::fmax(0.5, a + 1e-3 * (b - a)), b - 1e-3 * (b - a));
    for (int it = 0; it < 200; ++it) {
        double f = 0.0;
        double df = 0.0;
        for (int i = 0; i < N; ++i) {
            if (!(z[i] > 0.0)) continue;
            const double D = (1.0 - t) * K[i] + t;
            const double c = (K[i] - 1.0) * z[i];
            f += c / D;
            df += c * (K[i] - 1.0) / (D * D);
        }
        if (f < 0.0) a = t; else b = t;
        if (f == 0.0 || (b - a) <= 1e-15 * (1.0 + std::fabs(t))) break;
        double next = df > 0.0 ? t - f / df : 0.5 * (a + b);
        if (!(next > a && next < b)) next = 0.5 * (a + b);
        if (std::fabs(next - t) <= 1e-15 * (1.0 + std::fabs(t))) {
            t = next;
            break;
        }
        t = next;
    }
    L = t;
    return true;
}

int settle_isothermal_flash(const Model& m, double R, double T, double P, const double* z,
                            double* K, FlashPass pass, EquilibriumState& st, int& err,
                            DenseVapour dense_vapour, double* K_last) {
    const int N = m.N;
    double Kw[kMaxComponents];
    double x[kMaxComponents];
    double y[kMaxComponents];
    double d_prev[kMaxComponents] = {};
    double d_last[kMaxComponents] = {};
    copy_vector(N, K, Kw);
    PhaseParameters liq;
    PhaseParameters vap;
    double V_liq = 0.0;
    double V_vap = 0.0;
    double L = 0.0;
    int root_err = 0;
    bool settled = false;
    bool one_phase = false;
    double share = 1.0;
    int calm_passes = 0;
    bool extrapolated = false;
    double K_old[kMaxComponents];
    for (int pass_no = 0; pass_no < kMaxSettlePasses; ++pass_no) {
        if (!rachford_rice_window_root(N, z, Kw, L)) {
            // A step that took every K-value to one side of 1 is taken back
            // to half its length, and the share of the steps is halved.
            if (pass_no > 0 && share > kSmallestShare) {
                share *= 0.5;
                for (int i = 0; i < N; ++i) {
                    d_last[i] *= 0.5;
                    Kw[i] = K_old[i] * std::exp(d_last[i]);
                }
                continue;
            }
            // Every K-value on one side of 1: the feed is one phase, unless
            // the K-values are the feed itself.
            double largest_ln_k = 0.0;
            for (int i = 0; i < N; ++i) {
                if (z[i] > 0.0 && Kw[i] > 0.0) {
                    largest_ln_k = std::fmax(largest_ln_k, std::fabs(std::log(Kw[i])));
                }
            }
            if (!(largest_ln_k >= kTrivialLnK)) break;
            double s = 0.0;
            for (int i = 0; i < N; ++i) s += z[i] * (Kw[i] - 1.0);
            L = s > 0.0 ? 0.0 : 1.0;
            one_phase = true;
            settled = true;
            break;
        }
        for (int i = 0; i < N; ++i) {
            x[i] = z[i] > 0.0 ? z[i] / ((1.0 - L) * Kw[i] + L) : 0.0;
            y[i] = Kw[i] * x[i];
        }
        double Zv = 1.0;
        V_vap = solve_z(m, Zv, R, P, T, y, vap, root_err);
        double Zl = 1e-6;
        V_liq = solve_z(m, Zl, R, P, T, x, liq, root_err);
        if (!(V_vap > vap.BM) || !(V_liq > liq.BM)) break;

        KValueUpdate u;
        u.guard = KUpdateGuard::roots_and_fractions;
        u.cap = LnKCap::above;
        u.ln_k_cap = kLnKCap;
        if (pass == FlashPass::corrected) {
            u.correction_test = x;
            u.correction_x = x;
        }
        update_k_values(m, R, T, P, u, KUpdatePhase{x, V_liq, &liq}, KUpdatePhase{y, V_vap, &vap},
                        Kw, K_old, nullptr);
        // A step that turns back against the last one (the substitution
        // oscillates: the cosine of the two steps below -0.5) halves the share
        // of the steps taken from then on; ten passes without one double it
        // again, up to the whole step. The pass after an extrapolation is
        // not judged.
        double turn = 0.0;
        double length_new = 0.0;
        double length_old = 0.0;
        for (int i = 0; i < N; ++i) {
            if (!(Kw[i] > 0.0) || !std::isfinite(Kw[i])) continue;
            const double step = std::log(Kw[i] / K_old[i]);
            turn += step * d_last[i];
            length_new += step * step;
            length_old += d_last[i] * d_last[i];
        }
        if (!extrapolated && turn < -0.5 * std::sqrt(length_new * length_old)) {
            if (share > kSmallestShare) share *= 0.5;
            calm_passes = 0;
        } else if (++calm_passes >= 10 && share < 1.0) {
            share *= 2.0;
            calm_passes = 0;
        }
        extrapolated = false;
        double largest_step = 0.0;
        double largest_ln_k = 0.0;
        bool finite = true;
        for (int i = 0; i < N; ++i) {
            if (!(Kw[i] > 0.0) || !std::isfinite(Kw[i])) {
                finite = false;
                break;
            }
            d_prev[i] = d_last[i];
            d_last[i] = std::log(Kw[i] / K_old[i]);
            if (share < 1.0) {
                d_last[i] *= share;
                Kw[i] = K_old[i] * std::exp(d_last[i]);
            }
            if (z[i] > 0.0) {
                largest_step = std::fmax(largest_step, std::fabs(d_last[i]));
                largest_ln_k = std::fmax(largest_ln_k, std::fabs(std::log(Kw[i])));
            }
        }
        if (!finite || largest_ln_k < kTrivialLnK) break;
        if (largest_step < kSettledLnK) {
            settled = true;
            break;
        }
        if (pass_no % kExtrapolationPeriod == kExtrapolationPeriod - 1) {
            double num = 0.0;
            double den = 0.0;
            for (int i = 0; i < N; ++i) {
                num += d_last[i] * d_prev[i];
                den += d_prev[i] * d_prev[i];
            }
            const double lambda = den > 0.0 ? num / den : 0.0;
            if (lambda > 0.0 && lambda < 0.99) {
                extrapolated = true;
                const double f = lambda / (1.0 - lambda);
                for (int i = 0; i < N; ++i) Kw[i] *= std::exp(f * d_last[i]);
            }
        }
    }
    if (!settled) {
        if (K_last != nullptr) copy_vector(N, Kw, K_last);
        err = ZEOT_ERR_FLASH_NOT_CONVERGED;
        return 1;
    }
    // A split whose vapour lies on a liquid-like root (Z <= 1/3, the flash's
    // own rule) would be a second liquid: the feed is one liquid, unless a
    // dense vapour that is no compressed liquid is kept.
    if (!one_phase && L > 0.0 && L < 1.0 && P * V_vap / (R * T) <= 1.0 / 3.0 &&
        (dense_vapour == DenseVapour::one_liquid || is_compressed_liquid(R, T, V_vap, vap))) {
        L = 1.0;
    }
    if (!one_phase && L > 0.0 && L < 1.0) {
        // Coinciding roots are the feed found again, unless (where a dense
        // vapour is kept) the phases' compositions lie apart.
        if (roots_coincide(P * V_vap / (R * T), P * V_liq / (R * T)) &&
            !(dense_vapour == DenseVapour::kept_unless_a_liquid && compositions_apart(N, x, y))) {
            err = ZEOT_ERR_FLASH_NOT_CONVERGED;
            return 1;
        }
        copy_vector(N, x, st.liq.comp);
        copy_vector(N, y, st.vap.comp);
        st.liq.Vm = V_liq;
        st.liq.par = liq;
        st.vap.Vm = V_vap;
        st.vap.par = vap;
        st.L = L;
        st.V = 1.0 - L;
        err = root_err;
        copy_vector(N, Kw, K);
        return 0;
    }
    // A root at or outside [0, 1]: the feed is one phase.
    take_feed_as_one_phase(m, R, T, P, z, L, st, err);
    copy_vector(N, Kw, K);
    return 0;
}

// A Rachford-Rice root L at or outside [0, 1]: the feed is one phase, the
// vapour for L <= 0 (on the root from Z = 1), the liquid otherwise (on the
// root from Z = 1e-6).
void take_feed_as_one_phase(const Model& m, double R, double T, double P, const double* z,
                            double L, EquilibriumState& st, int& err) {
    const int N = m.N;
    if (L <= 0.0) {
        copy_vector(N, z, st.vap.comp);
        double Z = 1.0;
        st.vap.Vm = solve_z(m, Z, R, P, T, st.vap.comp, st.vap.par, err);
        st.L = 0.0;
    } else {
        copy_vector(N, z, st.liq.comp);
        double Z = 1e-6;
        st.liq.Vm = solve_z(m, Z, R, P, T, st.liq.comp, st.liq.par, err);
        st.L = 1.0;
    }
    st.V = 1.0 - st.L;
}

}  // namespace zeot
