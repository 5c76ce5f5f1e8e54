// Saturation pressure along a traced branch (see saturation_trace.hpp).
#include "equilibrium/saturation_trace.hpp"

#include <cmath>
#include <utility>

#include "databank/pairs.hpp"
#include "equilibrium/equilibrium.hpp"
#include "equilibrium/k_value_update.hpp"
#include "model/dense_linear_solve.hpp"
#include "model/eos.hpp"
#include "model/pure_saturation.hpp"
#include "model/utilities.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

constexpr int kMaxPressureUpdates = 60;
constexpr int kMaxKPasses = 150;
constexpr int kMaxNewtonSteps = 60;
constexpr double kKTolerance = 1e-11;
constexpr double kSumTolerance = 1e-11;
constexpr double kLargestLnPStep = 0.5;
// A substitution whose sum of the incipient phase has moved away from 1 on
// this many pressure updates in a row diverges (next to the end of a branch
// the secant creeps away towards the trivial solution): Newton's method takes
// over at once.
constexpr int kMaxDivergingUpdates = 6;

// Temperatures below T at which the Raoult-started solve is tried for a
// point to trace from: T (1 - kAnchorStep k), k = 1 .. kAnchorTries.
constexpr double kAnchorStep = 0.03;
constexpr int kAnchorTries = 25;
constexpr double kLowestAnchor = 13.15;  // K

// Steps of the trace: the largest (relative to T), and the smallest before
// the trace gives up.
constexpr double kLargestStep = 0.04;
constexpr double kSmallestStep = 1e-7;
constexpr int kMaxSteps = 200;

// The liquid-like root of composition x: from 1e-6, or from the covolume
// BETA where that start ended on the middle root of the cubic (f' < 0 there;
// f(BETA) = -2 BETA^2 < 0 lies below the smallest root).
double liquid_root(const Model& m, double R, double P, double T, const double* x,
                   PhaseParameters& par, double& Z, int& err) {
    Z = 1e-6;
    double V = solve_z(m, Z, R, P, T, x, par, err);
    const double ALFA = P * par.AM / (R * R * std::pow(T, 2.5));
    const double BETA = P * par.BM / (R * T);
    const double slope = (3.0 * Z - 2.0) * Z + ALFA - BETA - BETA * BETA;
    if (err == ZEOT_ERR_NO_ROOT || slope < 0.0) {
        double Z_b = BETA;
        int err_b = 0;
        PhaseParameters par_b;
        const double V_b = solve_z(m, Z_b, R, P, T, x, par_b, err_b);
        const double slope_b = (3.0 * Z_b - 2.0) * Z_b + ALFA - BETA - BETA * BETA;
        if (err_b == 0 && slope_b >= 0.0 && Z_b > BETA) {
            Z = Z_b;
            V = V_b;
            par = par_b;
            err = 0;
        }
    }
    return V;
}

double vapour_root(const Model& m, double R, double P, double T, const double* x,
                   PhaseParameters& par, double& Z, int& err) {
    Z = 1.0;
    return solve_z(m, Z, R, P, T, x, par, err);
}

void evaluate_at(Model& m, double R, double T) {
    set_special_pairs(m, T, PairLookup::reevaluate);
    compute_eos_parameters(m, R, T);
}

bool in_critical_region(const SaturationPoint& p) {
    return std::fabs(p.Z_V / p.Z_L - 1.0) <= kCriticalRegionRatio;
}

// Whether the trace has reached the end of its branch: the last point is in
// the critical region, or the step beyond it found the incipient phase
// without a root of its kind (r 3) or on the feed phase's root (r 2).
bool branch_ended(const SaturationPoint& last, int r) {
    return in_critical_region(last) || r == 2 || r == 3;
}

// Saturation state of a one-component mixture in the equation of state.
int pure_point(Model& m, double R, double T, double& P, EquilibriumState& st, double& Z_L,
               double& Z_V) {
    PureSaturationState s;
    if (pure_saturation_state(m, R, T, P > 0.0 ? P : 0.0, s, PureRoots::resolved) != 0 &&
        (P <= 0.0 || pure_saturation_state(m, R, T, 0.0, s, PureRoots::resolved) != 0)) {
        return 1;
    }
    if (roots_coincide(s.Z_V, s.Z_L)) return 2;
    P = s.P;
    st.liq.comp[0] = 1.0;
    st.vap.comp[0] = 1.0;
    st.liq.Vm = s.V_L;
    st.vap.Vm = s.V_V;
    st.liq.par = s.liquid;
    st.vap.par = s.vapour;
    Z_L = s.Z_L;
    Z_V = s.Z_V;
    return 0;
}

// Whether a one-component cubic at T has a pressure with three real roots
// (a liquid and a vapour root apart): none means T is above the model's
// critical temperature.
bool pure_has_two_roots(const Model& m, double R, double T) {
    static constexpr double x[1] = {1.0};
    for (int k = -40; k <= 12; ++k) {
        const double P = m.Pc[0] * std::pow(10.0, 0.1 * k);
        PhaseParameters liq, vap;
        int err_L = 0, err_V = 0;
        double Z_L = 0.0, Z_V = 0.0;
        liquid_root(m, R, P, T, x, liq, Z_L, err_L);
        vapour_root(m, R, P, T, x, vap, Z_V, err_V);
        if (err_L == 0 && err_V == 0 && std::fabs(Z_V - Z_L) > 1e-6 * Z_V) return true;
    }
    return false;
}

// Nested successive substitution from (P, K): the K-values at each pressure,
// then a secant step of ln P on ln(sum of the incipient phase). Returns 0 at
// the point, 1 without convergence, 2 on coinciding roots, 3 where a root of
// the incipient phase's kind is missing, 4 where it diverges (the sum moves
// away from 1 on kMaxDivergingUpdates updates in a row).
int substitute(Model& m, double R, const double* z, double T, bool k_correction_pairs, bool dew,
               double& P, double* K, EquilibriumState& st, double& Z_L, double& Z_V) {
    const int N = m.N;
    double* x = st.liq.comp;
    double* y = st.vap.comp;
    double x_work[kMaxComponents];
    double y_work[kMaxComponents];
    double K_old[kMaxComponents];
    copy_vector(N, z, x);
    copy_vector(N, z, y);
    copy_vector(N, z, x_work);
    copy_vector(N, z, y_work);

    KValueUpdate k_update;
    k_update.guard = KUpdateGuard::roots_and_fractions;
    if (k_correction_pairs) {
        k_update.correction_test = x_work;
        k_update.correction_x = x_work;
    }
    // d ln s / d ln P: the plain update P s (bubble) or P / s (dew) takes
    // it as -1 or +1; a secant of the last two pressures replaces it.
    const double default_slope = dew ? 1.0 : -1.0;
    double u_prev = 0.0, g_prev = 0.0;
    bool have_prev = false;
    int diverging = 0;
    int err = 0;
    if (!(P > 0.0) || !std::isfinite(P)) return 1;
    for (int outer = 0; outer < kMaxPressureUpdates; ++outer) {
        if (dew) {
            st.vap.Vm = vapour_root(m, R, P, T, y_work, st.vap.par, Z_V, err);
        } else {
            st.liq.Vm = liquid_root(m, R, P, T, x_work, st.liq.par, Z_L, err);
        }
        if (err > 0) return err == ZEOT_ERR_NO_ROOT ? 3 : 1;

        double s = 0.0;
        bool settled = false;
        for (int pass = 0; pass < kMaxKPasses; ++pass) {
            if (dew) {
                for (int i = 0; i < N; ++i) x[i] = z[i] / K[i];
                normalise_composition(N, x, x_work);
                st.liq.Vm = liquid_root(m, R, P, T, x_work, st.liq.par, Z_L, err);
            } else {
                for (int i = 0; i < N; ++i) y[i] = z[i] * K[i];
                normalise_composition(N, y, y_work);
                st.vap.Vm = vapour_root(m, R, P, T, y_work, st.vap.par, Z_V, err);
            }
            if (err > 0) return err == ZEOT_ERR_NO_ROOT ? 3 : 1;
            if (roots_coincide(Z_V, Z_L)) return 2;
            update_k_values(m, R, T, P, k_update, KUpdatePhase{x, st.liq.Vm, &st.liq.par},
                            KUpdatePhase{y, st.vap.Vm, &st.vap.par}, K, K_old, nullptr);
            double dev = 0.0;
            for (int i = 0; i < N; ++i) {
                const double d = std::fabs(1.0 - K[i] / K_old[i]);
                if (!(d <= dev)) dev = d;
            }
            if (!std::isfinite(dev)) return 1;
            s = 0.0;
            for (int i = 0; i < N; ++i) s += dew ? z[i] / K[i] : z[i] * K[i];
            double tol = 1e-3 * std::fabs(s - 1.0);
            if (tol < kKTolerance) tol = kKTolerance;
            if (dev <= tol) {
                settled = true;
                break;
            }
        }
        if (!settled || !(s > 0.0)) return 1;

        const double u = std::log(P);
        const double g = std::log(s);
        if (have_prev && !(std::fabs(g) <= std::fabs(g_prev))) {
            if (++diverging >= kMaxDivergingUpdates) return 4;
        } else {
            diverging = 0;
        }
        if (std::fabs(s - 1.0) <= kSumTolerance) {
            if (dew) {
                for (int i = 0; i < N; ++i) x[i] = z[i] / K[i];
                st.liq.Vm = liquid_root(m, R, P, T, x_work, st.liq.par, Z_L, err);
            } else {
                for (int i = 0; i < N; ++i) y[i] = z[i] * K[i];
                st.vap.Vm = vapour_root(m, R, P, T, y_work, st.vap.par, Z_V, err);
            }
            if (err > 0) return 1;
            return roots_coincide(Z_V, Z_L) ? 2 : 0;
        }
        double slope = default_slope;
        if (have_prev && u != u_prev) {
            const double secant = (g - g_prev) / (u - u_prev);
            if (secant * default_slope > 0.0 && std::isfinite(secant)) slope = secant;
        }
        double step = -g / slope;
        if (step > kLargestLnPStep) step = kLargestLnPStep;
        if (step < -kLargestLnPStep) step = -kLargestLnPStep;
        u_prev = u;
        g_prev = g;
        have_prev = true;
        P = std::exp(u + step);
    }
    return 1;
}


// The residual of the fixed point that substitute() iterates to, at
// unknowns u = (ln K_i of the components in the feed, ln P): r_i = ln K'_i -
// ln K_i with K' the K-values after one update, r_n = ln(sum of the incipient
// phase). Returns 1 when a root fails, 2 on coinciding roots.
struct Residual {
    Model& m;
    double R;
    const double* z;
    double T;
    bool dew;
    KValueUpdate k_update;
    int index[kMaxComponents];
    int n = 0;
    double x_work[kMaxComponents];
    double y_work[kMaxComponents];

    int operator()(const double* u, const double* K_base, double* r, EquilibriumState& st,
                   double& Z_L, double& Z_V) {
        const int N = m.N;
        double K[kMaxComponents];
        copy_vector(N, K_base, K);
        for (int j = 0; j < n; ++j) K[index[j]] = std::exp(u[j]);
        const double P = std::exp(u[n]);
        double* x = st.liq.comp;
        double* y = st.vap.comp;
        int err = 0;
        double s = 0.0;
        if (dew) {
            copy_vector(N, z, y);
            copy_vector(N, z, y_work);
            for (int i = 0; i < N; ++i) x[i] = z[i] / K[i];
            normalise_composition(N, x, x_work);
            st.vap.Vm = vapour_root(m, R, P, T, y_work, st.vap.par, Z_V, err);
            if (err > 0) return err == ZEOT_ERR_NO_ROOT ? 3 : 1;
            st.liq.Vm = liquid_root(m, R, P, T, x_work, st.liq.par, Z_L, err);
        } else {
            copy_vector(N, z, x);
            copy_vector(N, z, x_work);
            for (int i = 0; i < N; ++i) y[i] = z[i] * K[i];
            normalise_composition(N, y, y_work);
            st.liq.Vm = liquid_root(m, R, P, T, x_work, st.liq.par, Z_L, err);
            if (err > 0) return err == ZEOT_ERR_NO_ROOT ? 3 : 1;
            st.vap.Vm = vapour_root(m, R, P, T, y_work, st.vap.par, Z_V, err);
        }
        if (err > 0) return err == ZEOT_ERR_NO_ROOT ? 3 : 1;
        if (roots_coincide(Z_V, Z_L)) return 2;
        for (int i = 0; i < N; ++i) s += dew ? x[i] : y[i];
        double K_new[kMaxComponents];
        copy_vector(N, K, K_new);
        update_k_values(m, R, T, P, k_update, KUpdatePhase{x, st.liq.Vm, &st.liq.par},
                        KUpdatePhase{y, st.vap.Vm, &st.vap.par}, K_new, nullptr, nullptr);
        for (int j = 0; j < n; ++j) r[j] = std::log(K_new[index[j]]) - u[j];
        r[n] = std::log(s);
        for (int j = 0; j <= n; ++j) {
            if (!std::isfinite(r[j])) return 1;
        }
        return 0;
    }
};

double max_abs(int n, const double* v) {
    double w = 0.0;
    for (int j = 0; j < n; ++j) w = std::fmax(w, std::fabs(v[j]));
    return w;
}

// Newton's method with a forward-difference Jacobian on the residual above.
int newton(Model& m, double R, const double* z, double T, bool k_correction_pairs, bool dew,
           double& P, double* K, EquilibriumState& st, double& Z_L, double& Z_V) {
    const int N = m.N;
    Residual f{m, R, z, T, dew, {}, {}, 0, {}, {}};
    f.k_update.guard = KUpdateGuard::roots_and_fractions;
    if (k_correction_pairs) {
        f.k_update.correction_test = f.x_work;
        f.k_update.correction_x = f.x_work;
    }
    for (int i = 0; i < N; ++i) {
        if (z[i] > 0.0) f.index[f.n++] = i;
    }
    const int n = f.n + 1;
    double u[kMaxComponents + 1];
    for (int j = 0; j < f.n; ++j) u[j] = std::log(K[f.index[j]]);
    u[f.n] = std::log(P);
    double r[kMaxComponents + 1];
    int e = f(u, K, r, st, Z_L, Z_V);
    if (e != 0) return e;
    double norm = max_abs(n, r);
    for (int it = 0; it < kMaxNewtonSteps; ++it) {
        if (norm <= kSumTolerance) {
            for (int j = 0; j < f.n; ++j) K[f.index[j]] = std::exp(u[j]);
            P = std::exp(u[f.n]);
            // The state of the final unknowns (the residual call left it there).
            return 0;
        }
        double J[(kMaxComponents + 1) * (kMaxComponents + 1)];
        EquilibriumState st_d;
        double Zl = 0.0, Zv = 0.0;
        for (int c = 0; c < n; ++c) {
            double ud[kMaxComponents + 1];
            for (int j = 0; j < n; ++j) ud[j] = u[j];
            const double h = 1e-7 * std::fmax(1.0, std::fabs(u[c]));
            ud[c] += h;
            double rd[kMaxComponents + 1];
            if (f(ud, K, rd, st_d, Zl, Zv) != 0) {
                ud[c] = u[c] - h;
                const int ed = f(ud, K, rd, st_d, Zl, Zv);
                if (ed != 0) return ed;
                for (int j = 0; j < n; ++j) J[j * n + c] = (r[j] - rd[j]) / h;
            } else {
                for (int j = 0; j < n; ++j) J[j * n + c] = (rd[j] - r[j]) / h;
            }
        }
        double d[kMaxComponents + 1];
        for (int j = 0; j < n; ++j) d[j] = -r[j];
        if (!solve_dense_linear(n, J, n, d)) return 1;
        const double big = max_abs(n, d);
        double scale = big > kLargestLnPStep ? kLargestLnPStep / big : 1.0;
        bool accepted = false;
        int last_failure = 1;
        for (int half = 0; half < 12; ++half) {
            double un[kMaxComponents + 1];
            for (int j = 0; j < n; ++j) un[j] = u[j] + scale * d[j];
            double rn[kMaxComponents + 1];
            const int en = f(un, K, rn, st, Z_L, Z_V);
            if (en != 0) last_failure = en;
            if (en == 0) {
                const double nn = max_abs(n, rn);
                if (nn < norm || half == 11) {
                    for (int j = 0; j < n; ++j) {
                        u[j] = un[j];
                        r[j] = rn[j];
                    }
                    norm = nn;
                    accepted = true;
                    break;
                }
            }
            scale *= 0.5;
        }
        if (!accepted) return last_failure;
    }
    return 1;
}

}  // namespace

int converge_saturation_pressure(Model& m, double R, const double* z, double T,
                                 bool k_correction_pairs, bool dew, double& P, double* K,
                                 EquilibriumState& st, double& Z_L, double& Z_V) {
    const int N = m.N;
    double P_ss = P;
    double K_ss[kMaxComponents];
    copy_vector(N, K, K_ss);
    const int r = substitute(m, R, z, T, k_correction_pairs, dew, P_ss, K_ss, st, Z_L, Z_V);
    if (r == 4) {
        // A substitution that creeps away heads for the trivial solution (left
        // to run, it ends there, on coinciding roots); where Newton's method
        // finds no point either, the solve ends as it would have.
        const int rn = newton(m, R, z, T, k_correction_pairs, dew, P, K, st, Z_L, Z_V);
        return rn == 1 ? 2 : rn;
    }
    if (r != 1 && r != 3) {
        if (r == 0) {
            P = P_ss;
            copy_vector(N, K_ss, K);
        }
        return r;
    }
    // Successive substitution slows down next to a critical point: Newton's
    // method on the same fixed point from the start.
    return newton(m, R, z, T, k_correction_pairs, dew, P, K, st, Z_L, Z_V);
}

namespace {

// One saturation solve of a trace, counted against the trace's budget:
// returns 1 (no convergence) without solving once the budget is spent.
int counted_solve(SaturationTrace& trace, Model& m, double R, const double* z, double T,
                  bool k_correction_pairs, bool dew, double& P, double* K, EquilibriumState& st,
                  double& Z_L, double& Z_V) {
    if (trace.solves >= trace.max_solves) return 1;
    ++trace.solves;
    return converge_saturation_pressure(m, R, z, T, k_correction_pairs, dew, P, K, st, Z_L, Z_V);
}

}  // namespace

int trace_saturation_pressure(Model& m, double R, const double* z, double T,
                              bool k_correction_pairs, bool dew, double& P, EquilibriumState& st,
                              SaturationTrace& trace, int& err) {
    const int N = m.N;
    if (trace.solves >= trace.max_solves) return 1;
    if (N == 1) {
        double Z_L = 0.0, Z_V = 0.0;
        double P_try = trace.last.valid ? trace.last.P : 0.0;
        const int r = pure_point(m, R, T, P_try, st, Z_L, Z_V);
        if (r == 0) {
            P = P_try;
            trace.previous = trace.last;
            trace.last.valid = true;
            trace.last.T = T;
            trace.last.P = P;
            trace.last.K[0] = 1.0;
            trace.last.Z_L = Z_L;
            trace.last.Z_V = Z_V;
            return 0;
        }
        if (r == 2 || !pure_has_two_roots(m, R, T)) err = ZEOT_ERR_NO_SATURATION_POINT;
        return 1;
    }

    // The solve of the trace from the Raoult start at T itself, with the model
    // evaluated at T (whatever an earlier solve left in it).
    if (!trace.last.valid) {
        evaluate_at(m, R, T);
        SaturationPoint& a = trace.last;
        double Ps[kMaxComponents];
        double P_r = 0.0;
        for (int i = 0; i < N; ++i) Ps[i] = ideal_k_value(m, m.ids[i], T, 1.0, i);
        for (int i = 0; i < N; ++i) P_r += dew ? z[i] / Ps[i] : z[i] * Ps[i];
        if (dew) P_r = 1.0 / P_r;
        for (int i = 0; i < N; ++i) a.K[i] = Ps[i] / P_r;
        EquilibriumState st_r;
        if (std::isfinite(P_r) && P_r > 0.0 &&
            counted_solve(trace, m, R, z, T, k_correction_pairs, dew, P_r, a.K, st_r, a.Z_L,
                                         a.Z_V) == 0) {
            a.valid = true;
            a.T = T;
            a.P = P_r;
            P = P_r;
            st.liq = st_r.liq;
            st.vap = st_r.vap;
            return 0;
        }
    }

    // A converged point to start from.
    if (!trace.last.valid) {
        for (int k = 1; k <= kAnchorTries; ++k) {
            const double T_a = T * (1.0 - kAnchorStep * k);
            if (T_a < kLowestAnchor) break;
            evaluate_at(m, R, T_a);
            double P_a = 0.0;
            int err_a = 0;
            EquilibriumState st_a;
            if (saturation_pressure(m, R, z, P_a, T_a, k_correction_pairs, dew ? 0.0 : 1.0, st_a,
                                    err_a) != 0 ||
                err_a != 0) {
                continue;
            }
            // Polish it with the solve of the trace, which also checks it.
            SaturationPoint& a = trace.last;
            for (int i = 0; i < N; ++i) {
                a.K[i] = dew ? z[i] / st_a.liq.comp[i] : st_a.vap.comp[i] / z[i];
                if (!(a.K[i] > 0.0) || !std::isfinite(a.K[i])) a.K[i] = 1.0;
            }
            if (counted_solve(trace, m, R, z, T_a, k_correction_pairs, dew, P_a, a.K, st_a,
                                             a.Z_L, a.Z_V) != 0) {
                continue;
            }
            a.valid = true;
            a.T = T_a;
            a.P = P_a;
            trace.previous.valid = false;
            break;
        }
        if (!trace.last.valid) {
            evaluate_at(m, R, T);
            return 1;
        }
    }

    // Steps from the last point towards T.
    double h = kLargestStep * T;
    bool failed_before = false;
    int last_failure = 0;
    // The temperature of the last failed step and its outcome: while the
    // halved step still reaches T the next attempt is the same solve.
    double failed_T = -1.0;
    int failed_r = 1;
    for (int step = 0; step < kMaxSteps; ++step) {
        const SaturationPoint& a = trace.last;
        const double remaining = T - a.T;
        if (remaining == 0.0) {
            // Solve at T itself from the point (it may be a point of another call).
            break;
        }
        const double dT = std::fabs(remaining) <= h ? remaining : (remaining > 0.0 ? h : -h);
        const double T_n = std::fabs(remaining) <= h ? T : a.T + dT;
        SaturationPoint n;
        n.T = T_n;
        // Linear extrapolation of ln P in 1/T and of ln K in T from the last two
        // points of the branch.
        const SaturationPoint& b = trace.previous;
        double lnP = std::log(a.P);
        if (b.valid && b.T != a.T) {
            lnP += (std::log(a.P) - std::log(b.P)) / (1.0 / a.T - 1.0 / b.T) * (1.0 / T_n - 1.0 / a.T);
        }
        n.P = std::exp(lnP);
        for (int i = 0; i < N; ++i) {
            double lnK = std::log(a.K[i]);
            if (b.valid && b.T != a.T) {
                lnK += (std::log(a.K[i]) - std::log(b.K[i])) / (a.T - b.T) * (T_n - a.T);
            }
            n.K[i] = std::exp(lnK);
        }
        evaluate_at(m, R, T_n);
        EquilibriumState st_n;
        int r = 1;
        if (T_n == failed_T) {
            // The very solve that just failed (the same point, temperature and
            // start): its outcome again, counted against the budget as a
            // solve.
            if (trace.solves < trace.max_solves) {
                ++trace.solves;
                r = failed_r;
            }
        } else {
            r = counted_solve(trace, m, R, z, T_n, k_correction_pairs, dew, n.P, n.K, st_n, n.Z_L,
                              n.Z_V);
        }
        if (r == 0) {
            failed_T = -1.0;
            n.valid = true;
            trace.previous = trace.last;
            trace.last = n;
            if (T_n == T) {
                P = n.P;
                st.liq = st_n.liq;
                st.vap = st_n.vap;
                return 0;
            }
            if (!failed_before) h *= 2.0;  // grows only until the first failure
            if (h > kLargestStep * T) h = kLargestStep * T;
        } else {
            failed_before = true;
            last_failure = r;
            failed_T = T_n;
            failed_r = r;
            h *= 0.5;
            if (h < kSmallestStep * T) {
                evaluate_at(m, R, T);
                // The branch ends between the last point and T: at a critical
                // point when the last point is in the critical region, or where
                // the incipient phase loses its root or falls onto the feed
                // phase's one.
                if (remaining > 0.0 && branch_ended(trace.last, r)) {
                    err = ZEOT_ERR_NO_SATURATION_POINT;
                }
                return 1;
            }
        }
    }
    if (trace.last.T != T) {
        // The steps ran out short of T.
        evaluate_at(m, R, T);
        if (trace.last.T < T && branch_ended(trace.last, last_failure)) {
            err = ZEOT_ERR_NO_SATURATION_POINT;
        }
        return 1;
    }
    // At T already: solve there once from the stored point.
    SaturationPoint n = trace.last;
    evaluate_at(m, R, T);
    EquilibriumState st_n;
    if (counted_solve(trace, m, R, z, T, k_correction_pairs, dew, n.P, n.K, st_n, n.Z_L,
                                     n.Z_V) == 0) {
        P = n.P;
        st.liq = st_n.liq;
        st.vap = st_n.vap;
        trace.last = n;
        return 0;
    }
    return 1;
}

}  // namespace zeot
