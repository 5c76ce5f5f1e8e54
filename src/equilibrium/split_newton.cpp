// Newton's method on the K-values of a split: the residual is the flash's own
// K-value step, so the split it converges to is the one successive
// substitution would reach after many more passes.
#include <cmath>

#include "equilibrium/split_newton.hpp"

#include "equilibrium/isothermal_flash.hpp"
#include "equilibrium/k_value_update.hpp"
#include "model/dense_linear_solve.hpp"
#include "model/eos.hpp"
#include "model/utilities.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

constexpr int kMaxNewtonSteps = 30;
constexpr double kConvergedLnK = 1e-10;
// Below this the residual is taken as at the rounding floor once a step no
// longer halves it.
constexpr double kFloorLnK = 1e-9;
constexpr double kDifferenceStep = 1e-6;
// The largest change of one ln K per Newton step.
constexpr double kLargestStep = 0.1;
constexpr double kTrivialLnK = 1e-4;

// One evaluation of the K-value step at ln K: the split by the window root,
// its phases' roots and the residual F_i = ln K_new,i - ln K_i of the
// components present. False where the window has no root or a root is not
// physical.
struct Split {
    double L = 0.0;
    double x[kMaxComponents] = {};
    double y[kMaxComponents] = {};
    double V_liq = 0.0;
    double V_vap = 0.0;
    PhaseParameters liq;
    PhaseParameters vap;
    int root_err = 0;
};

bool residual(const Model& m, double R, double T, double P, const double* z, const double* lnK,
              FlashPass pass, Split& s, double* F) {
    const int N = m.N;
    double K[kMaxComponents] = {};
    for (int i = 0; i < N; ++i) K[i] = std::exp(lnK[i]);
    if (!rachford_rice_window_root(N, z, K, s.L)) return false;
    for (int i = 0; i < N; ++i) {
        s.x[i] = z[i] > 0.0 ? z[i] / ((1.0 - s.L) * K[i] + s.L) : 0.0;
        s.y[i] = K[i] * s.x[i];
    }
    double Zv = 1.0;
    s.V_vap = solve_z(m, Zv, R, P, T, s.y, s.vap, s.root_err);
    double Zl = 1e-6;
    s.V_liq = solve_z(m, Zl, R, P, T, s.x, s.liq, s.root_err);
    if (!(s.V_vap > s.vap.BM) || !(s.V_liq > s.liq.BM)) return false;
    KValueUpdate u;
    u.guard = KUpdateGuard::roots_and_fractions;
    u.cap = LnKCap::above;
    if (pass == FlashPass::corrected) {
        u.correction_test = s.x;
        u.correction_x = s.x;
    }
    double K_old[kMaxComponents];
    update_k_values(m, R, T, P, u, KUpdatePhase{s.x, s.V_liq, &s.liq},
                    KUpdatePhase{s.y, s.V_vap, &s.vap}, K, K_old, nullptr);
    for (int i = 0; i < N; ++i) {
        if (!(z[i] > 0.0)) continue;
        if (!(K[i] > 0.0) || !std::isfinite(K[i])) return false;
        F[i] = std::log(K[i]) - lnK[i];
    }
    return true;
}

double largest_present(int N, const double* z, const double* v) {
    double w = 0.0;
    for (int i = 0; i < N; ++i) {
        if (z[i] > 0.0) w = std::fmax(w, std::fabs(v[i]));
    }
    return w;
}

}  // namespace

int newton_settle_split(const Model& m, double R, double T, double P, const double* z, double* K,
                        FlashPass pass, EquilibriumState& st, int& err) {
    const int N = m.N;
    int present[kMaxComponents];
    int n = 0;
    double lnK[kMaxComponents] = {};
    for (int i = 0; i < N; ++i) {
        if (!(K[i] > 0.0) || !std::isfinite(K[i])) return 1;
        lnK[i] = std::log(K[i]);
        if (z[i] > 0.0) present[n++] = i;
    }
    Split s;
    double F[kMaxComponents] = {};
    if (!residual(m, R, T, P, z, lnK, pass, s, F)) return 1;
    double size = largest_present(N, z, F);
    bool converged = size < kConvergedLnK;
    for (int step = 0; step < kMaxNewtonSteps && !converged; ++step) {
        double J[kMaxComponents][kMaxComponents] = {};
        for (int c = 0; c < n; ++c) {
            double lnK_h[kMaxComponents] = {};
            copy_vector(N, lnK, lnK_h);
            lnK_h[present[c]] += kDifferenceStep;
            Split s_h;
            double F_h[kMaxComponents] = {};
            if (!residual(m, R, T, P, z, lnK_h, pass, s_h, F_h)) return 1;
            for (int r = 0; r < n; ++r) {
                J[r][c] = (F_h[present[r]] - F[present[r]]) / kDifferenceStep;
            }
        }
        double d[kMaxComponents] = {};
        for (int r = 0; r < n; ++r) d[r] = -F[present[r]];
        if (!solve_dense_linear<kMaxComponents>(n, J, d) || !all_finite(n, d)) return 1;
        double largest = 0.0;
        for (int r = 0; r < n; ++r) largest = std::fmax(largest, std::fabs(d[r]));
        const double scale = largest > kLargestStep ? kLargestStep / largest : 1.0;
        double lnK_new[kMaxComponents] = {};
        copy_vector(N, lnK, lnK_new);
        for (int r = 0; r < n; ++r) lnK_new[present[r]] += scale * d[r];
        Split s_new;
        double F_new[kMaxComponents] = {};
        if (!residual(m, R, T, P, z, lnK_new, pass, s_new, F_new)) return 1;
        const double size_new = largest_present(N, z, F_new);
        const bool halved = size_new <= 0.5 * size;
        copy_vector(N, lnK_new, lnK);
        copy_vector(N, F_new, F);
        s = s_new;
        size = size_new;
        converged = size < kConvergedLnK || (!halved && size < kFloorLnK);
    }
    if (!converged || !(largest_present(N, z, lnK) >= kTrivialLnK)) return 1;

    double K_new[kMaxComponents] = {};
    for (int i = 0; i < N; ++i) K_new[i] = std::exp(lnK[i]);
    double L = s.L;
    // A split whose vapour lies on a liquid-like root (Z <= 1/3, the flash's
    // own rule) would be a second liquid: the feed is one liquid.
    if (L > 0.0 && L < 1.0 && P * s.V_vap / (R * T) <= 1.0 / 3.0) L = 1.0;
    if (L > 0.0 && L < 1.0) {
        if (roots_coincide(P * s.V_vap / (R * T), P * s.V_liq / (R * T))) return 1;
        copy_vector(N, s.x, st.liq.comp);
        copy_vector(N, s.y, st.vap.comp);
        st.liq.Vm = s.V_liq;
        st.liq.par = s.liq;
        st.vap.Vm = s.V_vap;
        st.vap.par = s.vap;
        st.L = L;
        st.V = 1.0 - L;
        err = s.root_err;
        copy_vector(N, K_new, K);
        return 0;
    }
    // A root at or outside [0, 1]: the feed is one phase.
    take_feed_as_one_phase(m, R, T, P, z, L, st, err);
    copy_vector(N, K_new, K);
    return 0;
}

}  // namespace zeot
