// Criticality conditions of the equation of state, solved in the nested form:
// for a fixed molar volume V the temperature at which the smallest eigenvalue
// of the scaled matrix sqrt(z_i z_j) dln f_i/dn_j (at T, V) is zero, the
// stability limit; then the volume at which the cubic form along that
// eigenvector vanishes on this limit.
//
// Both one-dimensional solves bracket their root first and then narrow the
// bracket (regula falsi with the Illinois modification), so that the kinks of
// the model's Omega pieces in Tr cannot send them astray.
#include "equilibrium/critical_point.hpp"

#include <algorithm>
#include <cmath>

#include "databank/pairs.hpp"
#include "model/eos.hpp"
#include "model/fugacity_derivatives.hpp"

namespace zeot {

namespace {

// Smallest eigenvalue and its unit eigenvector of the symmetric n x n matrix a
// (destroyed), by cyclic Jacobi rotations.
double smallest_eigenpair(int n, double a[kMaxComponents][kMaxComponents], double* u) {
    double v[kMaxComponents][kMaxComponents] = {};
    for (int i = 0; i < n; ++i) v[i][i] = 1.0;
    for (int sweep = 0; sweep < 60; ++sweep) {
        double off = 0.0;
        double diag = 0.0;
        for (int p = 0; p < n; ++p) {
            diag += a[p][p] * a[p][p];
            for (int q = p + 1; q < n; ++q) off += a[p][q] * a[p][q];
        }
        if (off <= 1e-30 * diag || off == 0.0) break;
        for (int p = 0; p < n; ++p) {
            for (int q = p + 1; q < n; ++q) {
                if (a[p][q] == 0.0) continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t = (theta >= 0.0 ? 1.0 : -1.0) /
                                 (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                for (int k = 0; k < n; ++k) {
                    const double akp = a[k][p];
                    const double akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < n; ++k) {
                    const double apk = a[p][k];
                    const double aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < n; ++k) {
                    const double vkp = v[k][p];
                    const double vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
    int best = 0;
    for (int i = 1; i < n; ++i) {
        if (a[i][i] < a[best][best]) best = i;
    }
    for (int i = 0; i < n; ++i) u[i] = v[i][best];
    return a[best][best];
}

class CriticalityConditions {
public:
    CriticalityConditions(Model& m, double R, const double* z) : m_(m), R_(R) {
        for (int i = 0; i < m.N; ++i) {
            z_[i] = z[i];
            if (z[i] > 0.0) active_[n_active_++] = i;
        }

    }

    int active_count() const { return n_active_; }

    // Gives u the sign of the reference ref (over the active components) and
    // makes it the new reference: the cubic form is odd in u, so the
    // eigenvectors on the stability limit must keep one orientation along the
    // volumes searched.
    void orient(double* u, double* ref) const {
        double dot = 0.0;
        for (int a = 0; a < n_active_; ++a) dot += u[a] * ref[a];
        for (int a = 0; a < n_active_; ++a) {
            if (dot < 0.0) u[a] = -u[a];
            ref[a] = u[a];
        }
    }

    // The model state at T.
    void evaluate(double T) {
        if (T == T_) return;
        set_special_pairs(m_, T, PairLookup::reevaluate);
        compute_eos_parameters(m_, R_, T);
        compute_exact_t_derivatives(m_, R_, T, TDerivativeOrder::first, d_);
        T_ = T;
    }

    double covolume() const {
        double B = 0.0;
        for (int i = 0; i < m_.N; ++i) B += z_[i] * m_.b[i];
        return B;
    }

    // dln f_i/dn_j at (T_, V, n) over the active components.
    void q_matrix(double V, const double* n, double q[kMaxComponents][kMaxComponents]) {
        ResidualHelmholtz f;
        residual_helmholtz(m_, d_, R_, T_, V, n, HelmholtzOrder::temperature_and_composition, f);
        for (int a = 0; a < n_active_; ++a) {
            const int i = active_[a];
            for (int b = 0; b < n_active_; ++b) {
                const int j = active_[b];
                q[a][b] = f.F_ij[i][j] + (i == j ? 1.0 / n[i] : 0.0);
            }
        }
    }

    // Smallest eigenvalue of the scaled matrix at (T, V); u receives its
    // eigenvector (over the active components). A volume at or below the
    // covolume counts as stable (the repulsion dominates there).
    double smallest_eigenvalue(double T, double V, double* u) {
        evaluate(T);
        if (!(V > covolume() * (1.0 + 1e-9))) return 1.0;
        double q[kMaxComponents][kMaxComponents] = {};
        q_matrix(V, z_, q);
        for (int a = 0; a < n_active_; ++a) {
            for (int b = 0; b < n_active_; ++b) {
                q[a][b] *= std::sqrt(z_[active_[a]] * z_[active_[b]]);
            }
        }
        return smallest_eigenvalue_of(q, u);
    }

    // The cubic form sum dn_i dn_j dn_k d3A/dn_i dn_j dn_k / RT along
    // dn_i = sqrt(z_i) u_i, by a central difference of dn^T Q(z + s dn) dn.
    double cubic_form(double T, double V, const double* u) {
        evaluate(T);
        double dn[kMaxComponents] = {};
        double s = 1e-4;
        for (int a = 0; a < n_active_; ++a) {
            const int i = active_[a];
            dn[i] = std::sqrt(z_[i]) * u[a];
            if (dn[i] != 0.0) s = std::min(s, 0.01 * z_[i] / std::fabs(dn[i]));
        }
        double values[2] = {};
        for (int side = 0; side < 2; ++side) {
            const double h = side == 0 ? s : -s;
            double n[kMaxComponents] = {};
            for (int i = 0; i < m_.N; ++i) n[i] = z_[i] + h * dn[i];
            double q[kMaxComponents][kMaxComponents] = {};
            q_matrix(V, n, q);
            double form = 0.0;
            for (int a = 0; a < n_active_; ++a) {
                for (int b = 0; b < n_active_; ++b) {
                    form += dn[active_[a]] * q[a][b] * dn[active_[b]];
                }
            }
            values[side] = form;
        }
        return (values[0] - values[1]) / (2.0 * s);
    }

    double pressure(double T, double V) {
        evaluate(T);
        ResidualHelmholtz f;
        residual_helmholtz(m_, d_, R_, T, V, z_, HelmholtzOrder::volume, f);
        PressureDerivatives p;
        pressure_derivatives(f, R_, T, V, HelmholtzOrder::volume, p);
        return p.P;
    }

private:
    double smallest_eigenvalue_of(double q[kMaxComponents][kMaxComponents], double* u) {
        if (n_active_ == 1) {
            u[0] = 1.0;
            return q[0][0];
        }
        return smallest_eigenpair(n_active_, q, u);
    }

    Model& m_;
    double R_;
    double z_[kMaxComponents] = {};
    int active_[kMaxComponents] = {};
    int n_active_ = 0;
    double T_ = -1.0;
    ExactTDerivatives d_;
};

// Regula falsi with the Illinois modification on a bracket [a, b] with
// f(a) f(b) < 0; stops at a relative width of tol. Returns the end with the
// smaller |f| when the iterations run out.
template <class F>
double illinois(F&& f, double a, double fa, double b, double fb, double tol, int& iterations) {
    int side = 0;
    for (int it = 0; it < 200; ++it) {
        ++iterations;
        const double c = (a * fb - b * fa) / (fb - fa);
        const double fc = f(c);
        if (fc == 0.0) return c;
        if ((fc < 0.0) == (fb < 0.0)) {
            b = c;
            fb = fc;
            if (side == -1) fa *= 0.5;
            side = -1;
        } else {
            a = c;
            fa = fc;
            if (side == 1) fb *= 0.5;
            side = 1;
        }
        if (std::fabs(b - a) <= tol * std::fabs(c)) break;
    }
    return std::fabs(fa) < std::fabs(fb) ? a : b;
}

}  // namespace

CriticalPoint mixture_critical_point(Model& m, double R, const double* z_in) {
    CriticalPoint out;
    const int N = m.N;
    if (N < 1) return out;
    double z[kMaxComponents] = {};
    double sum = 0.0;
    for (int i = 0; i < N; ++i) sum += z_in[i] > 0.0 ? z_in[i] : 0.0;
    if (!(sum > 0.0)) return out;
    for (int i = 0; i < N; ++i) z[i] = z_in[i] > 0.0 ? z_in[i] / sum : 0.0;

    double T_mix = 0.0;
    double T_low = 1e300;
    for (int i = 0; i < N; ++i) {
        T_mix += z[i] * m.Tc[i];
        if (z[i] > 0.0) T_low = std::min(T_low, m.Tc[i]);
    }
    const double T_start = 1.5 * T_mix;
    const double T_floor = 0.2 * T_low;
    set_special_pairs(m, T_start, PairLookup::look_up);

    CriticalityConditions cc(m, R, z);
    int iterations = 0;
    double u[kMaxComponents] = {};

    // The stability-limit temperature at volume V: bracketed from T_start
    // downwards (raised first where the start is not yet stable). 0 where
    // there is none above T_floor.
    auto limit_temperature = [&](double V) {
        double hi = T_start;
        double lam_hi = cc.smallest_eigenvalue(hi, V, u);
        for (int k = 0; k < 20 && !(lam_hi > 0.0); ++k) {
            hi *= 1.3;
            lam_hi = cc.smallest_eigenvalue(hi, V, u);
        }
        if (!(lam_hi > 0.0)) return 0.0;
        double lo = hi;
        double lam_lo = lam_hi;
        while (lam_lo > 0.0) {
            hi = lo;
            lam_hi = lam_lo;
            lo = hi * 0.95;
            if (lo < T_floor) return 0.0;
            lam_lo = cc.smallest_eigenvalue(lo, V, u);
        }
        return illinois([&](double T) { return cc.smallest_eigenvalue(T, V, u); }, lo, lam_lo,
                        hi, lam_hi, 1e-13, iterations);
    };
    // The cubic form on the stability limit at volume V (T receives the
    // limit's temperature); NaN where there is no limit.
    double T_at = 0.0;
    double u_ref[kMaxComponents] = {};
    for (int a = 0; a < cc.active_count(); ++a) u_ref[a] = 1.0;
    auto cubic_on_limit = [&](double V) {
        T_at = limit_temperature(V);
        if (!(T_at > 0.0)) return std::nan("");
        cc.smallest_eigenvalue(T_at, V, u);
        cc.orient(u, u_ref);
        return cc.cubic_form(T_at, V, u);
    };

    cc.evaluate(T_start);
    const double B = cc.covolume();
    // Scan from V = 4 B towards the covolume, then from 4 B upwards, for a
    // sign change of the cubic form.
    const double r0 = 4.0;
    double r_a = 0.0, c_a = 0.0, r_b = 0.0, c_b = 0.0;
    bool bracketed = false;
    for (int direction = 0; direction < 2 && !bracketed; ++direction) {
        double r_last = r0;
        double c_last = cubic_on_limit(r0 * B);
        for (int k = 0; k < 30 && !bracketed; ++k) {
            const double r_next = direction == 0 ? 1.0 + (r_last - 1.0) / 1.15 : r_last * 1.15;
            if (r_next < 1.05 || r_next > 40.0) break;
            const double c_next = cubic_on_limit(r_next * B);
            if (std::isfinite(c_next) && std::isfinite(c_last) &&
                (c_next < 0.0) != (c_last < 0.0)) {
                r_a = r_last;
                c_a = c_last;
                r_b = r_next;
                c_b = c_next;
                bracketed = true;
            }
            r_last = r_next;
            c_last = c_next;
        }
    }
    if (!bracketed) {
        out.iterations = iterations;
        return out;
    }
    const double r = illinois([&](double rr) {
        const double c = cubic_on_limit(rr * B);
        return std::isfinite(c) ? c : 0.0;
    }, r_a, c_a, r_b, c_b, 1e-12, iterations);
    const double V = r * B;
    const double c_final = cubic_on_limit(V);
    out.iterations = iterations;
    if (!std::isfinite(c_final) || !(T_at > 0.0)) return out;
    out.T = T_at;
    out.V = V;
    out.P = cc.pressure(T_at, V);
    out.found = std::isfinite(out.P) && out.P > 0.0;
    return out;
}

}  // namespace zeot
