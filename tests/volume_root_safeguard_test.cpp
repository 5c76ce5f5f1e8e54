// The volume root is a physical root of the cubic: where Halley's method from
// the start ends where it is not one (a tiny first step where f' is nearly
// zero, or a negative root), the bracketed solve returns the root of the
// requested kind. Checked against the closed-form roots of the cubic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/eos.hpp"
#include "test_support.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

using test::kR;

// The real roots of Z^3 - Z^2 + c1 Z - c0, ascending (trigonometric form for
// three real roots, Cardano's otherwise).
std::vector<double> cubic_roots(double c1, double c0) {
    const double p = c1 - 1.0 / 3.0;
    const double q = -2.0 / 27.0 + c1 / 3.0 - c0;
    const double D = q * q / 4.0 + p * p * p / 27.0;
    std::vector<double> r;
    if (D < 0.0) {
        const double m = 2.0 * std::sqrt(-p / 3.0);
        const double theta = std::acos(3.0 * q / (p * m)) / 3.0;
        for (int k = 0; k < 3; ++k) r.push_back(1.0 / 3.0 + m * std::cos(theta - 2.0 * M_PI * k / 3.0));
    } else {
        const double s = std::sqrt(D);
        r.push_back(1.0 / 3.0 + std::cbrt(-q / 2.0 + s) + std::cbrt(-q / 2.0 - s));
    }
    std::sort(r.begin(), r.end());
    return r;
}

struct Cubic {
    double ALFA, BETA, c1, c0;
};

Cubic cubic_of(const PhaseParameters& ph, double P, double T) {
    Cubic c;
    c.BETA = P * ph.BM / (kR * T);
    c.ALFA = P * ph.AM / (kR * kR * T * T * std::sqrt(T));
    c.c1 = c.ALFA - c.BETA - c.BETA * c.BETA;
    c.c0 = c.ALFA * c.BETA;
    return c;
}

double residual(const Cubic& c, double Z) { return ((Z - 1.0) * Z + c.c1) * Z - c.c0; }

// Hydrogen from 20 K to 500 K up to 100 MPa: the vapour-like root is the
// largest root of the cubic, above the covolume, wherever the cubic has one
// above its inflection (no turning point reported).
TEST(VolumeRootSafeguard, HydrogenVapourRootIsTheLargestRootUpTo100MPa) {
    Model m;
    test::set_up_mixture(m, {2});
    const double x[] = {1.0};
    for (double T = 20.0; T <= 500.0; T += 10.0) {
        test::evaluate_at(m, T);
        for (double P = 1000.0; P <= 100000.0; P += 1000.0) {  // kPa
            PhaseParameters ph;
            double Z = 1.0;
            int err = 0;
            const double V = solve_z(m, Z, kR, P, T, x, ph, err);
            if (err == ZEOT_ERR_NO_ROOT) continue;
            ASSERT_EQ(err, 0) << T << " K " << P << " kPa";
            const Cubic c = cubic_of(ph, P, T);
            const double largest = cubic_roots(c.c1, c.c0).back();
            EXPECT_GT(Z, c.BETA) << T << " K " << P << " kPa";
            EXPECT_NEAR(Z, largest, 1e-6 * largest) << T << " K " << P << " kPa";
            const double slope = (3.0 * Z - 2.0) * Z + c.c1;
            EXPECT_LE(std::fabs(residual(c, Z)), 1e-6 * std::fabs(Z * slope))
                << T << " K " << P << " kPa";
            EXPECT_DOUBLE_EQ(V, Z * kR * T / P);
        }
    }
}

// The listed states where the root was reported converged but was not one,
// through the export: one phase whose density is that of the largest root
// (the cubic has one real root there). It is reported in the liquid record
// where it is denser than the cubic's critical volume, as every single phase
// is, in the vapour record otherwise.
TEST(VolumeRootSafeguard, HydrogenExportUsesThePhysicalRoot) {
    const struct {
        double T, P_Pa, rho_vapour;  // rho of the largest root, kg/m3
    } cases[] = {
        {150.0, 54e6, 51.378},  // Halley stopped at Z = 0.99994 (87.3 kg/m3)
        {200.0, 66.6e6, 48.342},  // ended on Z = -0.256, code 510
        {300.0, 93e6, 45.665},  // code 510
        {300.0, 92e6, 45.375},  // solved before as well
    };
    for (const auto& c : cases) {
        const std::int32_t N = 1;
        const double ids[] = {2.0}, z[] = {1.0};
        double P = c.P_Pa;
        std::vector<double> res(ZEOT_RESULT_SIZE);
        ASSERT_EQ(HTZEOT(&N, ids, z, &P, &c.T, res.data()), 0);
        const double V = res[ZEOT_SLOT_VAPOUR_FRACTION - 1];
        ASSERT_TRUE(V == 0.0 || V == 1.0) << c.T << " K: V = " << V;
        const int slot = V == 1.0 ? ZEOT_SLOT_RHO_VAPOUR : ZEOT_SLOT_RHO_LIQUID;
        EXPECT_NEAR(res[slot - 1], c.rho_vapour, 1e-3) << c.T << " K";
    }
}

// Starts of both kinds over states with one and with three real roots: the
// answer is a root (small residual) above the covolume, the largest for 1.0,
// the smallest physical one for 1e-6 where the cubic has a liquid-like root.
TEST(VolumeRootSafeguard, EveryAnswerIsAPhysicalRootOfTheRequestedKind) {
    const struct {
        int id;
        double T_lo, T_hi;
    } fluids[] = {{7, 60.0, 400.0}, {9, 100.0, 500.0}, {2, 20.0, 300.0}, {45, 280.0, 520.0}};
    for (const auto& f : fluids) {
        Model m;
        test::set_up_mixture(m, {f.id});
        const double x[] = {1.0};
        for (double T = f.T_lo; T <= f.T_hi; T += (f.T_hi - f.T_lo) / 17.0) {
            test::evaluate_at(m, T);
            for (double P = 0.001; P <= 1.0e5; P *= 3.7) {
                for (double start : {1.0, 1e-6}) {
                    PhaseParameters ph;
                    double Z = start;
                    int err = 0;
                    solve_z(m, Z, kR, P, T, x, ph, err);
                    if (err == ZEOT_ERR_NO_ROOT) continue;  // the turning point
                    ASSERT_EQ(err, 0);
                    const Cubic c = cubic_of(ph, P, T);
                    std::vector<double> roots = cubic_roots(c.c1, c.c0);
                    EXPECT_GT(Z, c.BETA) << f.id << " " << T << " K " << P << " kPa";
                    const double slope = (3.0 * Z - 2.0) * Z + c.c1;
                    EXPECT_LE(std::fabs(residual(c, Z)), 1e-4 * std::fabs(Z * slope) + 1e-300)
                        << f.id << " " << T << " K " << P << " kPa start " << start;
                    if (start == 1.0 && slope > 0.0) {
                        EXPECT_NEAR(Z, roots.back(), 1e-4 * roots.back())
                            << f.id << " " << T << " K " << P << " kPa";
                    }
                }
            }
        }
    }
}

// Heavy components near Tr 0.3, at pressures from 0.1 nPa to 10 uPa where the
// cubic's discriminant cancels to rounding noise: wherever the cubic has a
// liquid-like root, solve_z_resolved reports one from 1e-6 (a root of the
// cubic; above the middle root's pressure range the start may end on the
// middle root, as solve_z's does, which the saturation solvers test for) and
// the liquid-like root itself from the covolume (on the rising branch below
// the local maximum of f); the vapour root from 1.0. From the starts 1e-6 and
// 1.0 it agrees with solve_z bit for bit wherever the discriminant's sign is
// not rounding noise.
TEST(VolumeRootSafeguard, ResolvedRootsAtVanishingReducedPressure) {
    const struct {
        int id;
        double T;  // K
    } states[] = {{21, 191.456}, {34, 223.41}, {37, 222.27}, {39, 234.36}, {41, 292.71}};
    for (const auto& s : states) {
        Model m;
        test::set_up_mixture(m, {s.id});
        test::evaluate_at(m, s.T);
        const double x[] = {1.0};
        for (double P = 1e-10; P <= 1e-5; P *= 1.37) {  // kPa
            PhaseParameters ph;
            compute_am_bm(m, x, ph);
            const Cubic c = cubic_of(ph, P, s.T);
            const double Z_max = c.c1 / (1.0 + std::sqrt(1.0 - 3.0 * c.c1));
            const bool has_liquid = c.BETA < Z_max && residual(c, Z_max) > 0.0;
            for (double start : {1e-6, c.BETA, 1.0}) {
                SCOPED_TRACE(testing::Message() << s.id << " " << P << " kPa start " << start);
                double Z = start;
                int err = 0;
                solve_z_resolved(m, Z, kR, P, s.T, x, ph, err);
                const double slope = (3.0 * Z - 2.0) * Z + c.c1;
                if (start < 1.0 && !has_liquid) {
                    EXPECT_EQ(err, ZEOT_ERR_NO_ROOT);
                    continue;
                }
                ASSERT_EQ(err, 0);
                EXPECT_GT(Z, c.BETA);
                EXPECT_LE(std::fabs(residual(c, Z)), 1e-4 * std::fabs(Z * slope));
                if (start == c.BETA) {
                    EXPECT_GT(slope, 0.0);
                    EXPECT_LT(Z, Z_max);
                } else if (start == 1.0) {
                    EXPECT_GT(Z, 0.5);
                }
                // Where the discriminant's sign is not rounding noise.
                const double PF = c.BETA * c.BETA + 1.0 / 3.0 + c.BETA - c.ALFA;
                const double mF = 2.0 / 27.0 + c.ALFA * c.BETA + c.BETA * c.BETA / 3.0 +
                                  c.BETA / 3.0 - c.ALFA / 3.0;
                const double VAL = PF * PF * PF / 27.0 - mF * mF / 4.0;
                if (std::fabs(VAL) > 1e-12 * (PF * PF * PF / 27.0 + mF * mF / 4.0) &&
                    start != c.BETA) {
                    double Z_plain = start;
                    int err_plain = 0;
                    solve_z(m, Z_plain, kR, P, s.T, x, ph, err_plain);
                    EXPECT_EQ(Z, Z_plain);
                    EXPECT_EQ(err, err_plain);
                }
            }
        }
    }
}

}  // namespace
}  // namespace zeot
