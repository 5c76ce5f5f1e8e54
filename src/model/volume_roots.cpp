// Volume roots of the Redlich-Kwong cubic
//   f(Z) = Z^3 - Z^2 + (ALFA - BETA - BETA^2) Z - ALFA BETA,
// with ALFA = P AM/(R^2 T^2.5) and BETA = P BM/(R T). The cubic is classified
// by its reduced form around the inflection point Z = 1/3; when the requested
// kind of root does not exist the nearest turning point is returned. The root
// is refined by Halley's method.
#include <cmath>

#include "model/eos.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

constexpr double kRootTolerance = 1e-4;
constexpr int kRootIterations = 50;

enum class RootOutcome { converged, turning_point, not_converged };

RootOutcome find_root(double& Z, double ALFA, double BETA) {
    const double third = 1.0 / 3.0;
    const double PF = BETA * BETA + third + BETA - ALFA;
    const double mF = 2.0 / 27.0 + ALFA * BETA + BETA * BETA / 3.0 + BETA / 3.0 - ALFA / 3.0;
    const double Z_in = Z;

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
                Z = (std::sqrt(3.0 * PF) + 1.0) / 3.0;
                return RootOutcome::turning_point;
            }
        } else if (VAL < 0.0) {
            if (Z_in < third) {
                Z = (1.0 - std::sqrt(3.0 * PF)) / 3.0;
                return RootOutcome::turning_point;
            }
        } else if (VAL == 0.0) {
            Z = Z_in <= third ? third - 3.0 * mF / (2.0 * PF) : 3.0 * mF / PF + third;
            return RootOutcome::converged;
        }
    }

    const double c1 = ALFA - BETA - BETA * BETA;
    const double c0 = ALFA * BETA;
    for (int it = 0; it < kRootIterations; ++it) {
        const double Z_old = Z;
        const double F = ((Z_old - 1.0) * Z_old + c1) * Z_old - c0;
        if (F == 0.0) {
            Z = Z_old;
            return RootOutcome::converged;
        }
        const double Fp = (3.0 * Z_old - 2.0) * Z_old + c1;
        const double Fpp = 6.0 * Z_old - 2.0;
        Z = Z_old - 1.0 / (Fp / F - Fpp / (2.0 * Fp));
        if (std::fabs(1.0 - Z_old / Z) <= kRootTolerance) return RootOutcome::converged;
    }
    return RootOutcome::not_converged;
}

RootOutcome solve_cubic(const Model& m, double& Z, double R, double P, double T, const double* x,
                        PhaseParameters& ph) {
    compute_am_bm(m, x, ph);
    const double BETA = P * ph.BM / (R * T);
    const double ALFA = P * ph.AM / (R * R * (T * T * std::sqrt(T)));
    return find_root(Z, ALFA, BETA);
}

}  // namespace

double solve_z(const Model& m, double& Z, double R, double P, double T, const double* x,
               PhaseParameters& ph, int& err) {
    err = 0;
    switch (solve_cubic(m, Z, R, P, T, x, ph)) {
        case RootOutcome::turning_point: err = ZEOT_ERR_NO_ROOT; break;
        case RootOutcome::not_converged: err = ZEOT_ERR_ROOT_NOT_CONVERGED; break;
        case RootOutcome::converged: break;
    }
    return Z * R * T / P;
}

void solve_volume(const Model& m, double& Z, double R, double P, double T, const double* x,
                  PhaseParameters& ph, double& V) {
    if (solve_cubic(m, Z, R, P, T, x, ph) == RootOutcome::not_converged && Z < 0.0) Z = 0.0;
    V = Z * R * T / P;
}

}  // namespace zeot
