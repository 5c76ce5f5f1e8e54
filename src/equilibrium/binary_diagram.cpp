// Binary P-x-y and T-x-y diagrams by continuation in composition.
//
// Unknowns X = (ln K_1, ln K_2, ln S, x_1), with S the pressure (P-x-y) or the
// temperature (T-x-y), x the liquid and y_i = K_i x_i the vapour. Equations:
//   r_i = ln K_i - g_i(x, T) (ln phi_i^L(T, P, x) - ln phi_i^V(T, P, y)),  i = 1, 2
//   r_3 = y_1 + y_2 - 1
// and one specification X_s = value. g_i is the K-value correction exponent of
// the saturation solvers (1 without correction pairs), so each point is the
// bubble point of x and the dew point of y of those solvers. The Jacobian is
// analytic: the composition, T and P derivatives of ln phi of both phases and
// the T and x slopes of g.
//
// The branch starts at a pure end, the pure component's saturation point of
// the model, and is continued with a tangent predictor; the specified
// variable is the one that changes most along the tangent relative to its step
// bound, so that near a critical end, where ln K runs to zero, ln K itself is
// specified. The critical end is the quadratic extrapolation of the last
// three points to ln K = 0.
#include "equilibrium/binary_diagram.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "databank/pairs.hpp"
#include "equilibrium/critical_point.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "model/dense_linear_solve.hpp"
#include "model/eos.hpp"
#include "model/fugacity_derivatives.hpp"
#include "model/pure_saturation.hpp"
#include "model/utilities.hpp"

namespace zeot {

namespace {

constexpr int kLnK1 = 0;
constexpr int kLnK2 = 1;
constexpr int kLnS = 2;
constexpr int kX1 = 3;
constexpr int kUnknowns = 4;

// |ln K| below which a branch heading for a critical end is closed by
// extrapolation.
constexpr double kFinishLnK = 0.02;

// Both |ln K| below this for a branch to head for a critical end (towards a
// pure end only the majority component's ln K runs to zero).
constexpr double kCriticalLnK = 0.3;

// Liquid and vapour Z further apart than this (relative), and than 10 max
// |ln K|, make a point where ln K runs to zero an azeotrope.
constexpr double kDistinctZ = 0.05;

// A tangent at a pure end whose largest scaled component exceeds that of x_1
// by this factor is not used to step off the end.
constexpr double kSteepStart = 1e4;

// How far in x_1 a branch may run back from a turn before it is ended there.
constexpr double kFoldReach = 0.02;

// The correction factor f_ij(T) = p1 + p2 tanh(p4 (T - p3)) of the pair
// (id_i, id_j), the last listed match counting, and its T slope; 1 and 0 for a
// pair that is not listed.
double correction_factor(const Model& m, int i, int j, double T, double& slope) {
    const int code = m.ids[i] * 100 + m.ids[j];
    double p1 = 1.0, p2 = 1.0, p3 = 0.0, p4 = 0.0;
    for (int k = 0; k < m.k_correction_count; ++k) {
        const KCorrectionPair& p = m.k_correction_pairs[k];
        if (p.code == code) {
            p1 = p.p1;
            p2 = p.p2;
            p3 = p.p3;
            p4 = p.p4;
        }
    }
    const double t = std::tanh(p4 * (T - p3));
    slope = p2 * p4 * (1.0 - t * t);
    return p1 + p2 * t;
}

// The volume root of the kind asked for; where the cubic has a single root of
// the other kind (near and above the critical region), that root, which is
// then the only phase of that composition.
bool phase_root(const Model& m, double R, double T, double P, const double* x, RootKind kind,
                double& V) {
    PhaseParameters ph;
    double Z = 0.0;
    if (accurate_volume_root(m, R, T, P, x, kind, ph, Z, V)) return true;
    const RootKind other = kind == RootKind::liquid ? RootKind::vapour : RootKind::liquid;
    return accurate_volume_root(m, R, T, P, x, other, ph, Z, V);
}

class BinaryEquations {
public:
    BinaryEquations(Model& m, double R, BinaryDiagramKind kind, double value)
        : m_(m), R_(R), kind_(kind), value_(value), corrected_(m.k_correction_count > 0) {}

    double temperature(const double* X) const {
        return kind_ == BinaryDiagramKind::pxy_at_temperature ? value_ : std::exp(X[kLnS]);
    }
    double pressure(const double* X) const {
        return kind_ == BinaryDiagramKind::pxy_at_temperature ? std::exp(X[kLnS]) : value_;
    }

    void evaluate_model(double T) {
        if (T == T_) return;
        set_special_pairs(m_, T, PairLookup::reevaluate);
        compute_eos_parameters(m_, R_, T);
        compute_exact_t_derivatives(m_, R_, T, TDerivativeOrder::first, d_);
        T_ = T;
    }

    // Residuals r (3) and their Jacobian J (3 x 4) at X; false where X is out
    // of range or a phase has no volume root.
    bool evaluate(const double* X, double* r, double J[3][kUnknowns]) {
        for (int k = 0; k < kUnknowns; ++k) {
            if (!std::isfinite(X[k])) return false;
        }
        const double x1 = X[kX1];
        if (x1 < 0.0 || x1 > 1.0) return false;
        if (std::fabs(X[kLnK1]) > 300.0 || std::fabs(X[kLnK2]) > 300.0) return false;
        const double T = temperature(X);
        const double P = pressure(X);
        if (!(T > 1.0 && T < 1e4 && P > 1e-12 && P < 1e8)) return false;
        evaluate_model(T);

        const double x[2] = {x1, 1.0 - x1};
        const double K[2] = {std::exp(X[kLnK1]), std::exp(X[kLnK2])};
        const double y_raw[2] = {K[0] * x[0], K[1] * x[1]};
        const double Sy = y_raw[0] + y_raw[1];
        if (!(Sy > 0.0)) return false;
        const double y[2] = {y_raw[0] / Sy, y_raw[1] / Sy};

        double VL = 0.0, VV = 0.0;
        if (!phase_root(m_, R_, T, P, x, RootKind::liquid, VL)) return false;
        if (!phase_root(m_, R_, T, P, y, RootKind::vapour, VV)) return false;
        LnPhiDerivatives L, V;
        ln_phi_derivatives(m_, d_, R_, T, P, x, VL, HelmholtzOrder::temperature_and_composition,
                           L);
        ln_phi_derivatives(m_, d_, R_, T, P, y, VV, HelmholtzOrder::temperature_and_composition,
                           V);
        Z_L_ = L.Z;
        Z_V_ = V.Z;

        // The correction exponent and its slopes in x_1 (x_2 = 1 - x_1) and T.
        double g[2] = {1.0, 1.0}, dg_dx[2] = {0.0, 0.0}, dg_dT[2] = {0.0, 0.0};
        if (corrected_) {
            for (int i = 0; i < 2; ++i) {
                const int j = 1 - i;
                if (!(x[i] < 1.0)) continue;
                double slope = 0.0;
                const double f = correction_factor(m_, i, j, T, slope);
                g[i] = pair_weighted_sum(m_, i, T, x);
                // g_i = x_i + f_ij x_j; d/dx_1 with x_2 = 1 - x_1.
                dg_dx[i] = i == 0 ? 1.0 - f : f - 1.0;
                dg_dT[i] = slope * x[j];
            }
        }

        for (int i = 0; i < 2; ++i) {
            const double delta = L.ln_phi[i] - V.ln_phi[i];
            r[i] = X[i] - g[i] * delta;
            for (int j = 0; j < 2; ++j) {
                const double d_delta = -V.d_dn[i][j] * y[j];
                J[i][j] = (i == j ? 1.0 : 0.0) - g[i] * d_delta;
            }
            const double d_delta_x =
                (L.d_dn[i][0] - L.d_dn[i][1]) - (V.d_dn[i][0] * K[0] - V.d_dn[i][1] * K[1]) / Sy;
            J[i][kX1] = -dg_dx[i] * delta - g[i] * d_delta_x;
            if (kind_ == BinaryDiagramKind::pxy_at_temperature) {
                J[i][kLnS] = -g[i] * P * (L.d_dP[i] - V.d_dP[i]);
            } else {
                J[i][kLnS] = -g[i] * T * (L.d_dT[i] - V.d_dT[i]) - T * dg_dT[i] * delta;
            }
        }
        r[2] = Sy - 1.0;
        J[2][kLnK1] = y_raw[0];
        J[2][kLnK2] = y_raw[1];
        J[2][kLnS] = 0.0;
        J[2][kX1] = K[0] - K[1];
        return true;
    }

    // Newton on the equations with X[spec] fixed at X's value. Returns the
    // iterations used, or -1 without convergence.
    int newton(double* X, int spec) {
        for (int it = 1; it <= 40; ++it) {
            double r[3] = {};
            double J[3][kUnknowns] = {};
            if (!evaluate(X, r, J)) return -1;
            const double residual = std::max({std::fabs(r[0]), std::fabs(r[1]), std::fabs(r[2])});
            if (residual < 1e-13) return it;
            double A[kUnknowns][kUnknowns] = {};
            double b[kUnknowns] = {};
            for (int i = 0; i < 3; ++i) {
                for (int k = 0; k < kUnknowns; ++k) A[i][k] = J[i][k];
                b[i] = -r[i];
            }
            A[3][spec] = 1.0;
            b[3] = 0.0;
            if (!solve_dense_linear(kUnknowns, A, b) || !all_finite(kUnknowns, b)) return -1;
            // Damped so that no variable moves too far in one step.
            double scale = 1.0;
            const double limits[kUnknowns] = {1.0, 1.0, 0.3, 0.1};
            for (int k = 0; k < kUnknowns; ++k) {
                if (std::fabs(b[k]) * scale > limits[k]) scale = limits[k] / std::fabs(b[k]);
            }
            double change = 0.0;
            for (int k = 0; k < kUnknowns; ++k) {
                X[k] += scale * b[k];
                change = std::max(change, std::fabs(scale * b[k]));
            }
            X[kX1] = std::min(1.0, std::max(0.0, X[kX1]));
            if (change < 1e-10 && scale == 1.0) {
                // One more evaluation confirms the residuals at the point kept.
                if (!evaluate(X, r, J)) return -1;
                if (std::fabs(r[0]) < 1e-9 && std::fabs(r[1]) < 1e-9 && std::fabs(r[2]) < 1e-9) {
                    return it;
                }
            }
        }
        return -1;
    }

    // dX/dX[spec] at the converged X; false for a singular system.
    bool tangent(const double* X, int spec, double* t) {
        double r[3] = {};
        double J[3][kUnknowns] = {};
        if (!evaluate(X, r, J)) return false;
        double A[kUnknowns][kUnknowns] = {};
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < kUnknowns; ++k) A[i][k] = J[i][k];
            t[i] = 0.0;
        }
        A[3][spec] = 1.0;
        t[3] = 1.0;
        return solve_dense_linear(kUnknowns, A, t) && all_finite(kUnknowns, t);
    }

    double last_Z_L() const { return Z_L_; }
    double last_Z_V() const { return Z_V_; }

private:
    Model& m_;
    double R_;
    BinaryDiagramKind kind_;
    double value_;
    bool corrected_;
    double T_ = -1.0;
    double Z_L_ = 0.0, Z_V_ = 0.0;
    ExactTDerivatives d_;
};

// The pure component at index i of the binary in m, as a one-component model.
std::unique_ptr<Model> pure_model(const Model& m, int i) {
    auto p = std::make_unique<Model>();
    const int id = m.ids[i];
    const double one = 1.0;
    set_up_mixture(*p, 1, &id, &one);
    return p;
}

// Saturation pressure (kPa) of the pure component i at T; false above its
// critical temperature in the model.
bool pure_saturation_pressure(const Model& m, int i, double R, double T, double& P) {
    auto p = pure_model(m, i);
    PureSaturationState s;
    if (pure_saturation_state(*p, R, T, 0.0, s) != 0) return false;
    P = s.P;
    return true;
}

// Saturation temperature (K) of the pure component i at P (kPa); false at or
// above its critical pressure in the model. Newton on ln P_sat(T) = ln P with
// the slope from a difference, kept inside a bracket below the critical
// temperature.
bool pure_saturation_temperature(const Model& m, int i, double R, double P, double& T) {
    auto p = pure_model(m, i);
    const double one = 1.0;
    const CriticalPoint cp = mixture_critical_point(*p, R, &one);
    if (!cp.found || !(P < cp.P)) return false;
    // Start: the Raoult estimate, T with ideal_k_value(T, P) = 1, by bisection.
    double lo = 0.2 * cp.T;
    double hi = cp.T;
    for (int k = 0; k < 60; ++k) {
        const double mid = 0.5 * (lo + hi);
        if (ideal_k_value(*p, p->ids[0], mid, P, 0) < 1.0) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    T = std::min(0.5 * (lo + hi), cp.T * (1.0 - 1e-4));
    double T_lo = 0.1 * cp.T;
    double T_hi = cp.T;
    for (int it = 0; it < 100; ++it) {
        PureSaturationState s;
        if (pure_saturation_state(*p, R, T, 0.0, s) != 0) {
            // Too low for a resolvable saturation state, or too close to T_c.
            if (T > 0.5 * (T_lo + T_hi)) {
                T_hi = T;
            } else {
                T_lo = T;
            }
            T = 0.5 * (T_lo + T_hi);
            continue;
        }
        const double f = std::log(s.P / P);
        if (f > 0.0) {
            T_hi = std::min(T_hi, T);
        } else {
            T_lo = std::max(T_lo, T);
        }
        const double h = 1e-6 * T;
        PureSaturationState s2;
        double next = 0.5 * (T_lo + T_hi);
        if (pure_saturation_state(*p, R, T - h, s.P, s2) == 0) {
            const double slope = (std::log(s.P) - std::log(s2.P)) / h;
            if (slope > 0.0) {
                const double newton = T - f / slope;
                if (newton > T_lo && newton < T_hi) next = newton;
            }
        }
        if (std::fabs(next - T) <= 1e-12 * T) {
            T = next;
            return true;
        }
        T = next;
    }
    return false;
}

struct BranchResult {
    BinaryBranch branch;
    bool reached_other_end = false;
};

class BranchTracer {
public:
    BranchTracer(BinaryEquations& eq, int points) : eq_(eq) {
        const int n = std::max(points, 2);
        bounds_[kLnK1] = 0.15;
        bounds_[kLnK2] = 0.15;
        bounds_[kLnS] = 0.1;
        bounds_[kX1] = 1.0 / (n - 1);
    }

    // Traces from the converged pure end X (x_1 = 0 or 1).
    BranchResult trace(double* X) {
        BranchResult out;
        record(X, out.branch);
        const double end = X[kX1] < 0.5 ? 1.0 : 0.0;
        double previous[kUnknowns] = {};
        previous[kX1] = end > X[kX1] ? 1.0 : -1.0;
        int spec = kX1;
        double h = 1.0;
        // Where x_1 turns back, the points traced up to it, max |ln K| and x_1
        // there. Close to a critical end x_1 may turn back shortly before
        // ln K reaches zero; a branch that goes on from the turn to ln K = 0
        // keeps its points. One that does not (it moves away in x_1 or in
        // ln K: with a K-value correction pair the corrected condition can
        // fold so, or run along the trivial solution) ends at the turn.
        bool folded = false;
        std::size_t fold_keep = 0;
        double fold_lnk = 0.0;
        double fold_x = 0.0;
        auto ended = [&]() {
            if (folded) {
                out.branch.points.resize(fold_keep);
                out.branch.fold_end = true;
            }
            return out;
        };
        // Set after a step that crossed a critical point: ln K is specified
        // from then on, so that the branch ends there.
        bool lnk_only = false;
        for (int step = 0; step < 5000; ++step) {
            double t[kUnknowns] = {};
            if (!eq_.tangent(X, spec, t)) return ended();
            // Orientation along the branch, then the variable that moves most
            // relative to its bound becomes the specified one.
            double dot = 0.0;
            for (int k = 0; k < kUnknowns; ++k) dot += t[k] / bounds_[k] * previous[k];
            if (dot < 0.0) {
                for (double& v : t) v = -v;
            }
            const double lnk = std::max(std::fabs(X[kLnK1]), std::fabs(X[kLnK2]));
            if (!folded && t[kX1] * (end - X[kX1]) < 0.0 && out.branch.points.size() >= 2) {
                folded = true;
                fold_keep = out.branch.points.size() - 1;
                fold_lnk = lnk;
                fold_x = X[kX1];
            }
            if (folded && (lnk > 1.5 * fold_lnk || std::fabs(X[kX1] - fold_x) > kFoldReach)) {
                return ended();
            }
            int best = kX1;
            double best_ratio = 0.0;
            for (int k = 0; k < kUnknowns; ++k) {
                if (lnk_only && k != kLnK1 && k != kLnK2) continue;
                const double ratio = std::fabs(t[k]) / bounds_[k];
                if (ratio > best_ratio) {
                    best_ratio = ratio;
                    best = k;
                }
            }
            if (!(best_ratio > 0.0)) return ended();
            // At a pure end where the dilute component's fugacity coefficient
            // varies without bound with composition (the slope of a
            // composition-dependent pair at infinite dilution), the tangent is
            // no guide: step off the end in x_1 alone.
            const bool at_pure_end = X[kX1] == 0.0 || X[kX1] == 1.0;
            const bool steep = best_ratio > kSteepStart * std::fabs(t[kX1]) / bounds_[kX1];
            if (steep && at_pure_end) {
                if (!step_off_pure_end(X, end, out.branch)) return ended();
                spec = kX1;
                continue;
            }

            for (int k = 0; k < kUnknowns; ++k) previous[k] = t[k] / bounds_[k] / best_ratio;
            spec = best;

            // Towards a critical end (ln K specified and heading for zero) the
            // steps at most halve |ln K|; below kFinishLnK the branch is
            // closed by extrapolation. Where ln K runs to zero between two
            // distinct phases (the tangent's evaluation was at X) the point is
            // an azeotrope, which the branch passes through.
            const bool distinct = distinct_phases(X);
            const bool to_critical = (spec == kLnK1 || spec == kLnK2) && X[spec] * t[spec] < 0.0 &&
                                     lnk <= kCriticalLnK && !distinct;
            if (to_critical && std::fabs(X[spec]) <= kFinishLnK) {
                if (!finish_at_critical_end(X, spec, t, out.branch)) return ended();
                out.branch.critical_end = true;
                return out;
            }

            bool converged = false;
            while (!converged) {
                double length = h * bounds_[spec];
                if (to_critical) length = std::min(length, 0.5 * std::fabs(X[spec]));
                double ds = length / std::fabs(t[spec]);
                double trial[kUnknowns];
                bool last = false;
                // The other pure end within this step: land on it exactly.
                const double x_next = X[kX1] + ds * t[kX1];
                if ((end == 1.0 && x_next >= 1.0) || (end == 0.0 && x_next <= 0.0)) {
                    ds = (end - X[kX1]) / t[kX1];
                    last = true;
                }
                for (int k = 0; k < kUnknowns; ++k) trial[k] = X[k] + ds * t[k];
                int trial_spec = spec;
                if (last) {
                    trial[kX1] = end;
                    trial_spec = kX1;
                }
                double predicted[kUnknowns];
                for (int k = 0; k < kUnknowns; ++k) predicted[k] = trial[k];
                const int iterations = eq_.newton(trial, trial_spec);
                // With ln K specified the trivial solution cannot be reached,
                // nor is a point of distinct phases trivial (an azeotrope).
                const bool lnk_spec = trial_spec == kLnK1 || trial_spec == kLnK2;
                const bool trial_distinct = distinct_phases(trial);
                // Both ln K through zero between phases that are not distinct:
                // the step jumped across a critical end.
                const bool crossed = !trial_distinct && X[kLnK1] * trial[kLnK1] < 0.0 &&
                                     X[kLnK2] * trial[kLnK2] < 0.0;
                if (iterations > 0 && crossed) {
                    lnk_only = true;
                    break;
                }
                if (iterations > 0 && (lnk_spec || trial_distinct || !trivial(trial, X)) &&
                    near_prediction(trial, predicted, X)) {
                    for (int k = 0; k < kUnknowns; ++k) X[k] = trial[k];
                    record(X, out.branch);
                    if (last) {
                        out.reached_other_end = true;
                        return out;
                    }
                    if (iterations <= 4) h = std::min(1.0, 1.5 * h);
                    converged = true;
                } else {
                    h *= 0.5;
                    if (h < 1e-4) return ended();
                }
            }
        }
        return ended();
    }

private:
    // A point that fell onto the trivial solution (K = 1) from one well away
    // from it.
    static bool trivial(const double* trial, const double* from) {
        const double now = std::max(std::fabs(trial[kLnK1]), std::fabs(trial[kLnK2]));
        const double before = std::max(std::fabs(from[kLnK1]), std::fabs(from[kLnK2]));
        return now < 0.2 * before;
    }

    // Whether the phases of X, as the last evaluation (at X) left them, are
    // distinct where ln K is near zero: an azeotrope rather than a critical
    // end. Towards a critical end |Z_V/Z_L - 1| shrinks with ln K (to about
    // 2 max |ln K|); at an azeotrope it stays finite.
    bool distinct_phases(const double* X) const {
        const double lnk = std::max(std::fabs(X[kLnK1]), std::fabs(X[kLnK2]));
        return std::fabs(eq_.last_Z_V() / eq_.last_Z_L() - 1.0) > std::max(kDistinctZ, 10.0 * lnk);
    }

    // A point at x_1 a small way from the pure end, from the end's own values;
    // its step shrinks until Newton converges.
    bool step_off_pure_end(double* X, double end, BinaryBranch& branch) {
        const double direction = end > X[kX1] ? 1.0 : -1.0;
        for (double dx = 0.1 * bounds_[kX1]; dx > 1e-9; dx *= 0.1) {
            double trial[kUnknowns];
            for (int k = 0; k < kUnknowns; ++k) trial[k] = X[k];
            trial[kX1] = X[kX1] + direction * dx;
            if (eq_.newton(trial, kX1) > 0) {
                for (int k = 0; k < kUnknowns; ++k) X[k] = trial[k];
                record(X, branch);
                return true;
            }
        }
        return false;
    }

    // Newton ended near the predicted point, not on another sheet of
    // solutions: its correction, in units of the step bounds, is at most 0.3
    // of the step itself.
    bool near_prediction(const double* X, const double* predicted, const double* from) const {
        double step = 0.0;
        double correction = 0.0;
        for (int k = 0; k < kUnknowns; ++k) {
            step = std::max(step, std::fabs(predicted[k] - from[k]) / bounds_[k]);
            correction = std::max(correction, std::fabs(X[k] - predicted[k]) / bounds_[k]);
        }
        return correction <= 0.3 * step;
    }

    void record(const double* X, BinaryBranch& branch) const {
        BinaryPoint p;
        p.T = eq_.temperature(X);
        p.P = eq_.pressure(X);
        p.x1 = X[kX1];
        p.y1 = std::exp(X[kLnK1]) * X[kX1];
        branch.points.push_back(p);
    }

    // Points at ln K_spec = 2/3 and 1/3 of its value, then the quadratic
    // through the three points extrapolated to ln K_spec = 0: the critical
    // end, where x_1 = y_1.
    bool finish_at_critical_end(double* X, int spec, const double* t, BinaryBranch& branch) {
        const double s0 = X[spec];
        double pts[3][kUnknowns];
        for (int k = 0; k < kUnknowns; ++k) pts[0][k] = X[k];
        for (int n = 1; n < 3; ++n) {
            const double target = s0 * (3 - n) / 3.0;
            double trial[kUnknowns];
            const double ds = (target - pts[n - 1][spec]) / t[spec];
            for (int k = 0; k < kUnknowns; ++k) trial[k] = pts[n - 1][k] + ds * t[k];
            trial[spec] = target;
            if (eq_.newton(trial, spec) < 0) return false;
            for (int k = 0; k < kUnknowns; ++k) pts[n][k] = trial[k];
            record(trial, branch);
        }
        // Lagrange weights of the nodes s0, 2 s0/3, s0/3 at 0: 1, -3, 3.
        double c[kUnknowns];
        for (int k = 0; k < kUnknowns; ++k) c[k] = pts[0][k] - 3.0 * pts[1][k] + 3.0 * pts[2][k];
        c[kLnK1] = 0.0;
        c[kLnK2] = 0.0;
        if (!(c[kX1] >= 0.0 && c[kX1] <= 1.0)) return false;
        for (int k = 0; k < kUnknowns; ++k) X[k] = c[k];
        record(X, branch);
        return true;
    }

    BinaryEquations& eq_;
    double bounds_[kUnknowns] = {};
};

// The converged pure end of component `pure` (0 or 1) at the given
// saturation value S (kPa or K): x_1 = 1 - pure, K of the pure component 1,
// the other K from its infinite-dilution fugacity ratio.
bool pure_end(BinaryEquations& eq, int pure, double S, double* X) {
    X[kX1] = pure == 0 ? 1.0 : 0.0;
    X[kLnS] = std::log(S);
    X[kLnK1] = 0.0;
    X[kLnK2] = 0.0;
    // One evaluation at K = 1 gives the dilute component's r_i = -g Delta,
    // so ln K of that component is minus its residual.
    double r[3] = {};
    double J[3][kUnknowns] = {};
    if (!eq.evaluate(X, r, J)) return false;
    const int other = 1 - pure;
    X[other] = -r[other];
    return eq.newton(X, kX1) > 0;
}

}  // namespace

BinaryDiagramTrace trace_binary_diagram(Model& m, double R, BinaryDiagramKind kind,
                                        double value, int points) {
    BinaryDiagramTrace out;
    if (m.N != 2 || !(value > 0.0) || !std::isfinite(value)) return out;
    const double T_ref = kind == BinaryDiagramKind::pxy_at_temperature ? value : 300.0;
    set_special_pairs(m, T_ref, PairLookup::look_up);
    BinaryEquations eq(m, R, kind, value);

    // The saturation value of each pure end; absent where the component is
    // supercritical at the given T (or P).
    bool end_exists[2] = {false, false};
    double S[2] = {0.0, 0.0};
    for (int i = 0; i < 2; ++i) {
        end_exists[i] = kind == BinaryDiagramKind::pxy_at_temperature
                            ? pure_saturation_pressure(m, i, R, value, S[i])
                            : pure_saturation_temperature(m, i, R, value, S[i]);
    }
    BranchTracer tracer(eq, points);
    // From pure component 2 (x_1 = 0) when it exists, else from component 1.
    const int first = end_exists[1] ? 1 : 0;
    bool covered_other = false;
    for (int pass = 0; pass < 2; ++pass) {
        const int pure = pass == 0 ? first : 1 - first;
        if (!end_exists[pure] || (pass == 1 && covered_other)) continue;
        double X[kUnknowns] = {};
        if (!pure_end(eq, pure, S[pure], X)) continue;
        BranchResult b = tracer.trace(X);
        // A branch that closes in on the other pure end without landing on it
        // (the dilute component's ln phi steepening without bound) ends on
        // that end's own point.
        const int other = 1 - pure;
        if (!b.reached_other_end && !b.branch.critical_end && !b.branch.fold_end &&
            end_exists[other] && !b.branch.points.empty() &&
            std::fabs(b.branch.points.back().x1 - (other == 0 ? 1.0 : 0.0)) < 1e-3) {
            double E[kUnknowns] = {};
            if (pure_end(eq, other, S[other], E)) {
                BinaryPoint p;
                p.T = eq.temperature(E);
                p.P = eq.pressure(E);
                p.x1 = E[kX1];
                p.y1 = E[kX1];
                b.branch.points.push_back(p);
                b.reached_other_end = true;
            }
        }
        if (b.reached_other_end) covered_other = true;
        if (b.branch.points.size() >= 2) out.branches.push_back(std::move(b.branch));
    }
    out.ok = !out.branches.empty();
    return out;
}

}  // namespace zeot
