// Checks of a single-phase answer of the isothermal flash: the root a state
// lies on, a screen with the start K-values, and the incipient-phase test.
#include <cmath>

#include "equilibrium/phase_stability.hpp"

#include "equilibrium/k_value_update.hpp"
#include "model/eos.hpp"
#include "model/utilities.hpp"

namespace zeot {

namespace {

constexpr int kMaxPasses = 100;
// A sum of z_i K0_i (or z_i / K0_i) below this is taken as far from a split.
constexpr double kScreenMargin = 0.5;
// The K-values settle to within 0.1 |S|, kept between these bounds (the
// tolerances of the saturation-temperature refinement).
constexpr double kTightestK = 2e-8;
constexpr double kLoosestK = 2e-6;
// An incipient phase this close to the feed is the feed itself.
constexpr double kTrivialLnK = 1e-3;
constexpr double kLiquidStartZ = 1e-6;
constexpr double kVapourStartZ = 1.0;
// Phases farther apart than this in some mole fraction are two phases.
constexpr double kDistinctPhases = 0.05;
// A compressed liquid: below this share of its pseudo-critical volume, with
// its isotherm's loop open by more than this factor over the critical one.
constexpr double kLiquidVolumeShare = 0.5;
constexpr double kLiquidLoopFactor = 1.12;

}  // namespace

bool volume_is_liquid_like(double V, double BM) {
    // The cubic V^3 - ... has its critical point at V = b / (2^(1/3) - 1).
    const double pseudo_critical_factor = 1.0 / (std::cbrt(2.0) - 1.0);
    return V < pseudo_critical_factor * BM;
}

bool volume_is_near_critical(double V, double BM) {
    const double V_pc = BM / (std::cbrt(2.0) - 1.0);
    return V > 0.5 * V_pc && V < 2.0 * V_pc;
}

bool cubic_has_three_roots(double R, double P, double T, const PhaseParameters& par) {
    // Z^3 - Z^2 + (ALFA - BETA - BETA^2) Z - ALFA BETA around its inflection
    // point Z = 1/3: t^3 - PF t + mF, with three real roots where
    // 4 PF^3 > 27 mF^2.
    const double BETA = P * par.BM / (R * T);
    const double ALFA = P * par.AM / (R * R * (T * T * std::sqrt(T)));
    const double third = 1.0 / 3.0;
    const double PF = BETA * BETA + third + BETA - ALFA;
    const double mF = 2.0 / 27.0 + ALFA * BETA + BETA * BETA / 3.0 + BETA / 3.0 - ALFA / 3.0;
    return PF > 0.0 && PF * PF * PF / 27.0 - mF * mF / 4.0 > 0.0;
}

bool isotherm_has_loop(double R, double T, const PhaseParameters& par) {
    const double c = std::cbrt(2.0) - 1.0;
    return par.AM / (par.BM * R * T * std::sqrt(T)) > 1.0 / (3.0 * c * c);
}

bool is_compressed_liquid(double R, double T, double V, const PhaseParameters& par) {
    const double c = std::cbrt(2.0) - 1.0;
    const double critical_loop = 1.0 / (3.0 * c * c);
    return V < kLiquidVolumeShare * par.BM / c &&
           par.AM / (par.BM * R * T * std::sqrt(T)) > kLiquidLoopFactor * critical_loop;
}

bool compositions_apart(int N, const double* x, const double* y) {
    for (int i = 0; i < N; ++i) {
        if (std::fabs(x[i] - y[i]) > kDistinctPhases) return true;
    }
    return false;
}

bool clearly_single_phase(int N, const double* z, const double* K0, FeedPhase feed,
                          ScreenMargin margin) {
    double sum = 0.0;
    for (int i = 0; i < N; ++i) {
        if (z[i] == 0.0) continue;
        if (!(K0[i] > 0.0) || !std::isfinite(K0[i])) return false;
        sum += feed == FeedPhase::liquid ? z[i] * K0[i] : z[i] / K0[i];
    }
    return sum < (margin == ScreenMargin::ordinary ? kScreenMargin : 0.5 * kScreenMargin);
}

bool has_supercritical_component(const Model& m, double T, const double* z) {
    for (int i = 0; i < m.N; ++i) {
        if (z[i] > 0.0 && T >= m.Tc[i]) return true;
    }
    return false;
}

IncipientPhase test_incipient_phase(const Model& m, double R, double T, double P, const double* z,
                                    FeedPhase feed, bool corrected, double* K) {
    const int N = m.N;
    const bool feed_is_liquid = feed == FeedPhase::liquid;
    int err = 0;

    // The feed on its root and its fugacities, fixed for the whole test.
    PhaseParameters feed_par;
    double Z_feed = feed_is_liquid ? kLiquidStartZ : kVapourStartZ;
    const double V_feed = solve_z(m, Z_feed, R, P, T, z, feed_par, err);
    if (!(Z_feed > 0.0)) return IncipientPhase::undecided;
    double lnf_feed[kMaxComponents] = {};
    for (int i = 0; i < N; ++i) {
        if (V_feed > feed_par.BM && z[i] > 0.0) {
            lnf_feed[i] = ln_fugacity(m, z[i], R, T, P, V_feed, feed_par.BM, feed_par.q_term[i], i);
        }
    }

    // The incipient phase of the K-values, not normalised: its sum tells on
    // which side of the saturation point the feed stands.
    double inc[kMaxComponents];
    double inc_n[kMaxComponents];
    auto incipient_sum = [&]() {
        double sum = 0.0;
        for (int i = 0; i < N; ++i) {
            inc[i] = feed_is_liquid ? z[i] * K[i] : (K[i] > 0.0 ? z[i] / K[i] : 0.0);
            sum += inc[i];
        }
        normalise_composition(N, inc, inc_n);
        return sum;
    };
    for (int i = 0; i < N; ++i) {
        if (!(K[i] > 0.0) || !std::isfinite(K[i])) K[i] = 1.0;
    }
    double sum = incipient_sum();

    KValueUpdate u;
    u.guard = KUpdateGuard::roots_and_fractions;
    u.damped = true;
    if (corrected) {
        // The correction reads the liquid: the feed of a bubble, the incipient
        // phase of a dew.
        const double* xn = feed_is_liquid ? z : inc_n;
        u.correction_test = xn;
        u.correction_x = xn;
    }

    PhaseParameters inc_par;
    double lnf_inc[kMaxComponents] = {};
    double Z_inc = 0.0;
    bool settled = false;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        Z_inc = feed_is_liquid ? kVapourStartZ : kLiquidStartZ;
        const double V_inc = solve_z(m, Z_inc, R, P, T, inc_n, inc_par, err);
        if (!(Z_inc > 0.0)) return IncipientPhase::undecided;

        const KUpdatePhase feed_phase{z, V_feed, &feed_par, lnf_feed, true};
        const KUpdatePhase inc_phase{inc, V_inc, &inc_par, lnf_inc, false};
        double K_prev[kMaxComponents];
        update_k_values(m, R, T, P, u, feed_is_liquid ? feed_phase : inc_phase,
                        feed_is_liquid ? inc_phase : feed_phase, K, K_prev, nullptr);
        double max_dev = 0.0;
        for (int i = 0; i < N; ++i) {
            if (K_prev[i] > 0.0) {
                const double dev = std::fabs(K[i] / K_prev[i] - 1.0);
                if (!(dev <= max_dev)) max_dev = dev;
            }
        }
        sum = incipient_sum();
        const double S = sum - 1.0;
        double tol = 0.1 * std::fabs(S);
        if (tol > kLoosestK) tol = kLoosestK;
        if (tol < kTightestK) tol = kTightestK;
        if (max_dev <= tol) {
            settled = true;
            break;
        }
    }

    // The feed found again is no new phase.
    double largest_ln_k = 0.0;
    for (int i = 0; i < N; ++i) {
        if (z[i] > 0.0) largest_ln_k = std::fmax(largest_ln_k, std::fabs(std::log(K[i])));
    }
    if (!(largest_ln_k >= kTrivialLnK)) return IncipientPhase::feed_again;
    if (!settled) return IncipientPhase::undecided;
    return sum > 1.0 ? IncipientPhase::forms : IncipientPhase::does_not_form;
}

}  // namespace zeot
