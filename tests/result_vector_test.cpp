// The result vector: which slots a single-phase, two-phase or saturation state
// writes, the derived values (compressibility factors with R = 8.3143, molar
// densities, volume fraction, mixture averages), the wipe by an error code and
// the Macleod-Sugden surface tension.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "interface/result_vector.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

double slot(const double* res, int k) { return res[k - 1]; }

// A phase record with consistent volume, molar mass and density, distinct
// values in every field so that a slot mix-up shows.
PhaseRecord record(double base, double Vm, double M, std::initializer_list<double> comp) {
    PhaseRecord r;
    int k = 0;
    for (double c : comp) r.comp[k++] = c;
    r.Vm = Vm;
    r.M = M;
    r.rho = M / Vm;
    r.h = base + 1.0;
    r.s = base + 2.0;
    r.cp = base + 3.0;
    r.c2 = base + 4.0;
    return r;
}

const double kParachor[] = {73.03, 110.8, 145.92};
const TransportResult kTransport{0.11, 0.022, 1.3e-4, 1.1e-5};

struct Packed {
    double res[kResultSize];
};

Packed pack(const PhaseRecord& liq, const PhaseRecord& vap, double L, double V, bool both,
            int N = 3, int err = 0, double P = 2000.0, double T = 200.0) {
    Packed p;
    for (double& r : p.res) r = -99.0;  // whatever the caller left
    write_result_vector(liq, vap, kTransport, L, V, both, P, T, N, kParachor, err, p.res);
    return p;
}

const PhaseRecord kLiquid = record(-5000.0, 0.05, 25.0, {0.2, 0.3, 0.5});
const PhaseRecord kVapour = record(3000.0, 1.1, 18.0, {0.7, 0.2, 0.1});

const int kLiquidSlots[] = {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 31};
const int kVapourSlots[] = {6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 32};

TEST(ResultVector, VapourOnlyLeavesTheLiquidSlotsZero) {
    const Packed p = pack(kLiquid, kVapour, 0.0, 1.0, false);
    for (int k : kLiquidSlots) EXPECT_EQ(slot(p.res, k), 0.0) << "slot " << k;
    for (int k = 40; k <= 59; ++k) EXPECT_EQ(slot(p.res, k), 0.0) << "slot " << k;
    EXPECT_EQ(slot(p.res, 33), 0.0);
    EXPECT_EQ(slot(p.res, 27), kVapour.rho);
    EXPECT_EQ(slot(p.res, 28), kTransport.eta_V);
    EXPECT_EQ(slot(p.res, 30), 0.0);
    EXPECT_EQ(slot(p.res, 25), kVapour.h);
    EXPECT_EQ(slot(p.res, 29), kVapour.M / 1000.0);
    EXPECT_EQ(slot(p.res, 6), kVapour.h);
    EXPECT_DOUBLE_EQ(slot(p.res, 14), 1.0 / kVapour.Vm);  // molar density
    EXPECT_EQ(slot(p.res, 60), 0.7);
}

TEST(ResultVector, LiquidOnlyLeavesTheVapourSlotsZero) {
    const Packed p = pack(kLiquid, kVapour, 1.0, 0.0, false);
    for (int k : kVapourSlots) EXPECT_EQ(slot(p.res, k), 0.0) << "slot " << k;
    for (int k = 60; k <= 79; ++k) EXPECT_EQ(slot(p.res, k), 0.0) << "slot " << k;
    EXPECT_EQ(slot(p.res, 33), 1.0);
    EXPECT_EQ(slot(p.res, 27), kLiquid.rho);
    EXPECT_EQ(slot(p.res, 28), kTransport.eta_L);
    EXPECT_EQ(slot(p.res, 30), 0.0);
    EXPECT_EQ(slot(p.res, 25), kLiquid.h);
    EXPECT_EQ(slot(p.res, 5), kLiquid.h);
    EXPECT_EQ(slot(p.res, 40), 0.2);
}

// Every slot of a two-phase state, each field of the records in its place.
TEST(ResultVector, TwoPhaseLayout) {
    const double L = 0.4, V = 0.6, P = 2000.0, T = 200.0;
    const Packed p = pack(kLiquid, kVapour, L, V, false, 3, 0, P, T);
    const double Rz = 8.314299583435059;
    struct Expect {
        int k;
        double value;
    };
    const Expect expected[] = {
        {1, P * 1000.0}, {2, T}, {3, L}, {4, V},
        {5, kLiquid.h}, {6, kVapour.h}, {7, kLiquid.s}, {8, kVapour.s},
        {9, kLiquid.rho}, {10, kVapour.rho}, {11, kLiquid.Vm}, {12, kVapour.Vm},
        {13, kLiquid.rho / kLiquid.M}, {14, kVapour.rho / kVapour.M},
        {15, kLiquid.c2}, {16, kVapour.c2}, {17, kLiquid.cp}, {18, kVapour.cp},
        {19, kLiquid.Vm * P / (Rz * T)}, {20, kVapour.Vm * P / (Rz * T)},
        {21, kTransport.eta_L}, {22, kTransport.eta_V},
        {23, kTransport.lambda_L}, {24, kTransport.lambda_V},
        {31, kLiquid.M / 1000.0}, {32, kVapour.M / 1000.0},
        {40, 0.2}, {41, 0.3}, {42, 0.5}, {60, 0.7}, {61, 0.2}, {62, 0.1},
    };
    std::set<int> checked;
    for (const Expect& e : expected) {
        EXPECT_DOUBLE_EQ(slot(p.res, e.k), e.value) << "slot " << e.k;
        checked.insert(e.k);
    }
    // Mixture values from their physical meaning: mole averages, and the volume
    // fraction and density from the volumes each phase occupies.
    const double vol_L = L * kLiquid.Vm, vol_V = V * kVapour.Vm;
    const double phi_L = vol_L / (vol_L + vol_V);
    EXPECT_NEAR(slot(p.res, 25), L * kLiquid.h + V * kVapour.h, 1e-12);
    EXPECT_NEAR(slot(p.res, 26), L * kLiquid.s + V * kVapour.s, 1e-12);
    EXPECT_NEAR(slot(p.res, 33), phi_L, 1e-15);
    EXPECT_NEAR(slot(p.res, 27), (L * kLiquid.M + V * kVapour.M) / (vol_L + vol_V), 1e-12);
    EXPECT_NEAR(slot(p.res, 28), phi_L * kTransport.eta_L + (1 - phi_L) * kTransport.eta_V, 1e-18);
    EXPECT_NEAR(slot(p.res, 29), (L * kLiquid.M + V * kVapour.M) / 1000.0, 1e-16);
    EXPECT_GT(slot(p.res, 30), 0.0);
    for (int k : {25, 26, 27, 28, 29, 30, 33}) checked.insert(k);
    // Everything else is 0.0, whatever the caller left in it.
    for (int k = 1; k <= kResultSize; ++k) {
        if (checked.count(k) == 0) {
            EXPECT_EQ(slot(p.res, k), 0.0) << "slot " << k;
        }
    }
}

TEST(ResultVector, SlotConstantsOfTheHeader) {
    EXPECT_EQ(ZEOT_RESULT_SIZE, kResultSize);
    EXPECT_EQ(ZEOT_SLOT_C2_LIQUID, 15);
    EXPECT_EQ(ZEOT_SLOT_CP_LIQUID, 17);
    EXPECT_EQ(ZEOT_SLOT_LIQUID_VOLUME_FRACTION, 33);
    EXPECT_EQ(ZEOT_SLOT_X_FIRST, 40);
    EXPECT_EQ(ZEOT_SLOT_Y_FIRST, 60);
}

// Saturation states write both records, with the incipient phase, whatever L.
TEST(ResultVector, SaturationStatesWriteBothRecords) {
    // Dew point: L = 0 with the first liquid drop.
    const Packed dew = pack(kLiquid, kVapour, 0.0, 1.0, true);
    EXPECT_EQ(slot(dew.res, 5), kLiquid.h);
    EXPECT_EQ(slot(dew.res, 6), kVapour.h);
    EXPECT_EQ(slot(dew.res, 40), 0.2);
    EXPECT_EQ(slot(dew.res, 60), 0.7);
    EXPECT_EQ(slot(dew.res, 25), kVapour.h);
    EXPECT_EQ(slot(dew.res, 33), 0.0);
    EXPECT_EQ(slot(dew.res, 27), kVapour.rho);
    EXPECT_GT(slot(dew.res, 30), 0.0);
    // Bubble point: L = 1 with the first vapour bubble.
    const Packed bubble = pack(kLiquid, kVapour, 1.0, 0.0, true);
    EXPECT_EQ(slot(bubble.res, 6), kVapour.h);
    EXPECT_EQ(slot(bubble.res, 60), 0.7);
    EXPECT_EQ(slot(bubble.res, 25), kLiquid.h);
    EXPECT_EQ(slot(bubble.res, 27), kLiquid.rho);
    EXPECT_EQ(slot(bubble.res, 33), 1.0);
    EXPECT_EQ(slot(bubble.res, 30), slot(dew.res, 30));
    // Both compressibility factors are the real ones, not the single-phase 1.0.
    EXPECT_NE(slot(bubble.res, 19), 1.0);
    EXPECT_NE(slot(bubble.res, 20), 1.0);
}

TEST(ResultVector, CompositionSlotsFollowN) {
    for (int N : {1, 3}) {
        const Packed p = pack(kLiquid, kVapour, 0.5, 0.5, false, N);
        for (int k = 0; k < 20; ++k) {
            EXPECT_EQ(slot(p.res, 40 + k), k < N ? kLiquid.comp[k] : 0.0) << N << " x" << k;
            EXPECT_EQ(slot(p.res, 60 + k), k < N ? kVapour.comp[k] : 0.0) << N << " y" << k;
        }
        for (int k = 34; k <= 39; ++k) EXPECT_EQ(slot(p.res, k), 0.0) << "slot " << k;
        EXPECT_EQ(slot(p.res, 80), 0.0);
    }
}

TEST(ResultVector, ErrorCodeWipesEverythingElse) {
    for (int err : {3, 57, 90, 220}) {
        const Packed p = pack(kLiquid, kVapour, 0.4, 0.6, true, 3, err);
        for (int k = 1; k <= kResultSize; ++k) {
            EXPECT_EQ(slot(p.res, k), k == 4 ? static_cast<double>(err) : 0.0)
                << "err " << err << " slot " << k;
        }
    }
    double res[kResultSize];
    for (double& r : res) r = 5.0;
    write_error_result(ZEOT_ERR_SOLVER_FAILED, res);
    for (int k = 1; k <= kResultSize; ++k) {
        EXPECT_EQ(slot(res, k), k == 4 ? 70.0 : 0.0) << "slot " << k;
    }
}

// The compressibility factors use 8.3143 J/(mol K) in single precision, not
// the model's 8.314.
TEST(ResultVector, CompressibilityUsesItsOwnGasConstant) {
    const PhaseRecord gas = record(0.0, 24.6, 16.042, {1.0});
    const Packed p = pack(kLiquid, gas, 0.0, 1.0, false, 1, 0, 101.325, 300.0);
    const double Z = 24.6 * 101.325 / (8.314299583435059 * 300.0);
    EXPECT_DOUBLE_EQ(slot(p.res, 20), Z);
    EXPECT_GT(std::fabs(slot(p.res, 20) - 24.6 * 101.325 / (8.314000129699707 * 300.0)),
              1e-5 * Z);
    EXPECT_NEAR(Z, 0.999320, 1e-6);  // near 1 for a near-ideal gas
    EXPECT_EQ(slot(p.res, 19), 0.0);  // Z_L = 1.0 is computed but not reported
}

TEST(SurfaceTension, EqualPhasesGiveExactlyZero) {
    const PhaseRecord a = record(0.0, 0.3, 20.0, {0.25, 0.25, 0.5});
    const PhaseRecord b = record(1.0, 0.3, 20.0, {0.25, 0.25, 0.5});
    const Packed p = pack(a, b, 0.5, 0.5, false);
    EXPECT_EQ(slot(p.res, 30), 0.0);
    EXPECT_EQ(surface_tension(kParachor, a.rho, b.rho, a.M, b.M, a.comp, b.comp, 3), 0.0);
}

// Methane at its normal boiling point (111.7 K): saturated liquid 422.4 kg/m3,
// vapour 1.82 kg/m3. With the bank's parachor the Macleod-Sugden rule gives
// close to the measured 13.4 mN/m; the tension grows as the fourth power of
// the density difference.
TEST(SurfaceTension, MethaneAtItsNormalBoilingPoint) {
    const double parachor[] = {73.03};
    const double x[] = {1.0};
    const double sigma = surface_tension(parachor, 422.4, 1.82, 16.042, 16.042, x, x, 1);
    EXPECT_NEAR(sigma, 0.0134, 0.0134 * 0.05);
    const double doubled = surface_tension(parachor, 844.8, 3.64, 16.042, 16.042, x, x, 1);
    EXPECT_NEAR(doubled, 16.0 * sigma, 1e-12 * sigma);
}

}  // namespace
}  // namespace zeot
