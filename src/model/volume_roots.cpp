// Volume roots of the Redlich-Kwong cubic
//   f(Z) = Z^3 - Z^2 + (ALFA - BETA - BETA^2) Z - ALFA BETA,
// with ALFA = P AM/(R^2 T^2.5) and BETA = P BM/(R T). The cubic is classified
// by its reduced form around the inflection point Z = 1/3; when the requested
// kind of root does not exist the nearest turning point is returned. The root
// is refined by Halley's method. An answer of Halley's method is accepted only
// where it is a physical root (Z > BETA, i.e. V > b) with a small residual;
// otherwise a bracketed Newton solve on an interval where the cubic is monotonic
// returns the physical root of the requested kind.
#include <cmath>

#include "model/eos.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

constexpr double kRootTolerance = 1e-4;
constexpr int kRootIterations = 50;

constexpr int kSafeguardIterations = 200;

enum class RootOutcome { converged, turning_point };

// Whether Z is a physical root of f to the tolerance of the iteration: Z > BETA
// and the Newton estimate of its error, |f/f'|, at most kRootTolerance |Z|. A
// relative-change test alone passes where a Halley step is small because f' is
// nearly zero, far from any root.
bool is_physical_root(double Z, double c1, double c0, double BETA) {
    const double F = ((Z - 1.0) * Z + c1) * Z - c0;
    const double Fp = (3.0 * Z - 2.0) * Z + c1;
    return Z > BETA && std::fabs(F) <= kRootTolerance * std::fabs(Z * Fp);
}

// The root of f on [lo, hi], where f is monotonically increasing with
// f(lo) <= 0 <= f(hi): Newton steps, replaced by a bisection wherever they leave
// the bracket or do not halve it.
double bracketed_root(double lo, double hi, double c1, double c0) {
    double Z = 0.5 * (lo + hi);
    for (int it = 0; it < kSafeguardIterations; ++it) {
        const double F = ((Z - 1.0) * Z + c1) * Z - c0;
        if (F == 0.0) return Z;
        if (F < 0.0) {
            lo = Z;
        } else {
            hi = Z;
        }
        const double Fp = (3.0 * Z - 2.0) * Z + c1;
        double next = Z - F / Fp;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::fabs(next - Z) <= 1e-15 * std::fabs(next) || next == lo || next == hi) {
            return next;
        }
        Z = next;
    }
    return Z;
}

// The physical root (Z > BETA) of the kind the start Z_in asks for: where the
// cubic has a liquid-like and a vapour-like physical root, the largest root for
// a start on the rising branch above the local minimum of f (1.0), the smallest
// root above BETA for a start below the local maximum (1e-6), and the nearer
// of the two for a start between them; otherwise the one physical root. f is
// negative at BETA (f(BETA) = -2 BETA^2) and positive beyond the Cauchy bound
// of its roots, and its turning points split the axis into intervals on which
// it is monotonic, so each root is bracketed.
double physical_root(double Z_in, double c1, double c0, double BETA) {
    auto f = [c1, c0](double Z) { return ((Z - 1.0) * Z + c1) * Z - c0; };
    const double hi = 1.0 + std::fmax(1.0, std::fmax(std::fabs(c1), std::fabs(c0)));
    const double disc = 1.0 - 3.0 * c1;
    if (disc <= 0.0) return bracketed_root(BETA, hi, c1, c0);  // f increasing throughout
    const double s = std::sqrt(disc);
    const double Z_max = (1.0 - s) / 3.0;  // local maximum of f
    const double Z_min = (1.0 + s) / 3.0;  // local minimum of f
    const bool liquid_root = BETA < Z_max && f(Z_max) >= 0.0;
    const bool vapour_root = f(Z_min) <= 0.0 || BETA >= Z_min;
    if (liquid_root && vapour_root) {
        const double Z_L = bracketed_root(BETA, Z_max, c1, c0);
        const double Z_V = bracketed_root(std::fmax(BETA, Z_min), hi, c1, c0);
        if (Z_in >= Z_min) return Z_V;
        if (Z_in <= Z_max) return Z_L;
        return Z_in - Z_L <= Z_V - Z_in ? Z_L : Z_V;
    }
    if (liquid_root) return bracketed_root(BETA, Z_max, c1, c0);
    return bracketed_root(std::fmax(BETA, Z_min), hi, c1, c0);
}

// Relative size of the discriminant VAL = PF^3/27 - mF^2/4 against its two
// terms below which its sign is rounding noise: at vanishing reduced pressure
// (ALFA, BETA far below 1) both terms are about 1/729 and cancel to the
// square of the distance between the two small roots.
constexpr double kDiscriminantNoise = 1e-13;

// Whether the cubic has a root of the kind asked for (liquid-like: below the
// local maximum of f and above BETA; vapour-like: above the local minimum),
// from the turning points in a form free of cancellation: the local maximum
// (1 - s)/3 is written c1 / (1 + s), s = sqrt(1 - 3 c1).
bool root_kind_exists(bool liquid, double c1, double c0, double BETA) {
    const double disc = 1.0 - 3.0 * c1;
    if (!(disc > 0.0)) return false;
    const double s = std::sqrt(disc);
    auto f = [c1, c0](double Z) { return ((Z - 1.0) * Z + c1) * Z - c0; };
    if (liquid) {
        const double Z_max = c1 / (1.0 + s);
        return BETA < Z_max && f(Z_max) >= 0.0;
    }
    return f((1.0 + s) / 3.0) <= 0.0;
}

// How find_root takes the classification of the cubic by its discriminant.
enum class Classification {
    as_computed,  // the sign of VAL as computed, whatever its rounding
    resolved,     // where VAL is rounding noise, the turning points decide
};

RootOutcome find_root(double& Z, double ALFA, double BETA, Classification how) {
    const double third = 1.0 / 3.0;
    const double PF = BETA * BETA + third + BETA - ALFA;
    const double mF = 2.0 / 27.0 + ALFA * BETA + BETA * BETA / 3.0 + BETA / 3.0 - ALFA / 3.0;
    const double Z_in = Z;
    const double c1 = ALFA - BETA - BETA * BETA;
    const double c0 = ALFA * BETA;
    // Where the discriminant's sign is lost in rounding, a kind of root it
    // declares absent is looked for by the turning points themselves; one
    // that exists is taken from the safeguarded solve.
    auto noise_hides_root = [&](double VAL, bool liquid) {
        if (how == Classification::as_computed) return false;
        const double scale = PF * PF * PF / 27.0 + mF * mF / 4.0;
        return std::fabs(VAL) <= kDiscriminantNoise * scale &&
               root_kind_exists(liquid, c1, c0, BETA);
    };

    if (PF <= 0.0) {
        if (mF < 0.0) {
            Z = 1e-6;
        } else if (mF == 0.0) {
            Z = third;
            return RootOutcome::converged;
        } else {
            Z = 1.0;
        }
    } else if (PF >= third) {
        Z = 1.0;
    } else {
        const double VAL = PF * PF * PF / 27.0 - mF * mF / 4.0;
        if (VAL < 0.0 && mF <= 0.0) {
            if (Z_in > third) {
                if (noise_hides_root(VAL, false)) {
                    Z = physical_root(1.0, c1, c0, BETA);
                    return RootOutcome::converged;
                }
                Z = (std::sqrt(3.0 * PF) + 1.0) / 3.0;
                return RootOutcome::turning_point;
            }
        } else if (VAL < 0.0) {
            if (Z_in < third) {
                if (noise_hides_root(VAL, true)) {
                    Z = physical_root(0.0, c1, c0, BETA);
                    return RootOutcome::converged;
                }
                Z = (1.0 - std::sqrt(3.0 * PF)) / 3.0;
                return RootOutcome::turning_point;
            }
        } else if (VAL == 0.0) {
            // A double root, or a discriminant that rounded to zero: the
            // formula of the double root holds only for the former.
            if (noise_hides_root(VAL, Z_in <= third)) {
                Z = physical_root(Z_in <= third ? 0.0 : 1.0, c1, c0, BETA);
                return RootOutcome::converged;
            }
            Z = Z_in <= third ? third - 3.0 * mF / (2.0 * PF) : 3.0 * mF / PF + third;
            return RootOutcome::converged;
        }
    }

    for (int it = 0; it < kRootIterations; ++it) {
        const double Z_old = Z;
        const double F = ((Z_old - 1.0) * Z_old + c1) * Z_old - c0;
        if (F == 0.0) {
            Z = Z_old;
            break;
        }
        const double Fp = (3.0 * Z_old - 2.0) * Z_old + c1;
        const double Fpp = 6.0 * Z_old - 2.0;
        Z = Z_old - 1.0 / (Fp / F - Fpp / (2.0 * Fp));
        if (std::fabs(1.0 - Z_old / Z) <= kRootTolerance) break;
    }
    // A start at the covolume term itself (the liquid-root guards of the
    // saturation solvers start there where 1e-6 ended on the middle root) asks
    // for the smallest physical root: Halley's method from there can
    // overshoot it onto the middle root (where f falls), which belongs to no
    // phase.
    const bool from_covolume = how == Classification::resolved && Z_in == BETA;
    const bool middle = from_covolume && (3.0 * Z - 2.0) * Z + c1 < 0.0;
    if (!middle && is_physical_root(Z, c1, c0, BETA)) return RootOutcome::converged;
    // Halley's answer is no physical root (or it did not converge): the
    // safeguarded solve.
    Z = physical_root(Z_in, c1, c0, BETA);
    return RootOutcome::converged;
}

RootOutcome solve_cubic(const Model& m, double& Z, double R, double P, double T, const double* x,
                        PhaseParameters& ph,
                        Classification how = Classification::as_computed) {
    compute_am_bm(m, x, ph);
    const double BETA = P * ph.BM / (R * T);
    const double ALFA = P * ph.AM / (R * R * (T * T * std::sqrt(T)));
    return find_root(Z, ALFA, BETA, how);
}

}  // namespace

double solve_z(const Model& m, double& Z, double R, double P, double T, const double* x,
               PhaseParameters& ph, int& err) {
    err = 0;
    switch (solve_cubic(m, Z, R, P, T, x, ph)) {
        case RootOutcome::turning_point: err = ZEOT_ERR_NO_ROOT; break;
        case RootOutcome::converged: break;
    }
    return Z * R * T / P;
}

double solve_z_resolved(const Model& m, double& Z, double R, double P, double T, const double* x,
                        PhaseParameters& ph, int& err) {
    err = 0;
    switch (solve_cubic(m, Z, R, P, T, x, ph, Classification::resolved)) {
        case RootOutcome::turning_point: err = ZEOT_ERR_NO_ROOT; break;
        case RootOutcome::converged: break;
    }
    return Z * R * T / P;
}

void solve_volume(const Model& m, double& Z, double R, double P, double T, const double* x,
                  PhaseParameters& ph, double& V) {
    solve_cubic(m, Z, R, P, T, x, ph);
    V = Z * R * T / P;
}

}  // namespace zeot
