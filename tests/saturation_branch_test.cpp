// Saturation temperatures (TLZEOT) next to the critical region of a bubble
// branch, where steps of a twentieth of T carry the traced branch across the
// pressure: each answer agrees with the saturation pressure (PLZEOT) it came
// from, and an answer on another solution of the saturation equations is
// refused. Enthalpy and entropy flashes (THZEOT, TSZEOT) of mixtures whose
// search passes temperatures where the model is not defined: the state the
// isothermal flash (HTZEOT) solved, with finite values.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zeot/zeot.h"

namespace {

using Vector = std::vector<double>;

double slot(const Vector& res, int k) { return res[static_cast<std::size_t>(k - 1)]; }

Vector pl(const Vector& ids, const Vector& z, double T, double L) {
    Vector res(ZEOT_RESULT_SIZE, 0.0);
    const std::int32_t N = static_cast<std::int32_t>(ids.size());
    PLZEOT(&N, ids.data(), z.data(), &T, &L, res.data());
    return res;
}

Vector tl(const Vector& ids, const Vector& z, double P, double L) {
    Vector res(ZEOT_RESULT_SIZE, 0.0);
    const std::int32_t N = static_cast<std::int32_t>(ids.size());
    TLZEOT(&N, ids.data(), z.data(), &P, &L, res.data());
    return res;
}

Vector ht(const Vector& ids, const Vector& z, double P, double T) {
    Vector res(ZEOT_RESULT_SIZE, 0.0);
    const std::int32_t N = static_cast<std::int32_t>(ids.size());
    HTZEOT(&N, ids.data(), z.data(), &P, &T, res.data());
    return res;
}

Vector caloric(bool enthalpy, const Vector& ids, const Vector& z, double P, double Q) {
    Vector res(ZEOT_RESULT_SIZE, 0.0);
    const std::int32_t N = static_cast<std::int32_t>(ids.size());
    if (enthalpy) {
        THZEOT(&N, ids.data(), z.data(), &P, &Q, res.data());
    } else {
        TSZEOT(&N, ids.data(), z.data(), &P, &Q, res.data());
    }
    return res;
}

struct BubbleCase {
    const char* name;
    Vector ids;
    Vector z;
    double T;  // K, where PLZEOT gives the pressure asked of TLZEOT
};

// Bubble points a few kelvin below the critical region of their branch; each
// failed before with code 71 (no saturation point) although PLZEOT has one.
const BubbleCase kBubbleCases[] = {
    {"methane-ethane 0.2/0.8", {7, 9}, {0.2, 0.8}, 290.32705263157891},
    {"methane-ethane 0.5/0.5", {7, 9}, {0.5, 0.5}, 247.6203684210526},
    {"methane-propane 0.5/0.5", {7, 11}, {0.5, 0.5}, 280.54905263157895},
    {"ethane-propane 0.2/0.8", {9, 11}, {0.2, 0.8}, 367.1314736842105},
    {"nitrogen-ethane 0.2/0.8", {3, 9}, {0.2, 0.8}, 272.40694736842102},
    {"CO2-methane 0.2/0.8", {22, 7}, {0.2, 0.8}, 219.21610526315789},
};

TEST(SaturationBranch, BubbleTemperatureNextToTheCriticalRegionMatchesThePressure) {
    for (const BubbleCase& c : kBubbleCases) {
        SCOPED_TRACE(c.name);
        const Vector p = pl(c.ids, c.z, c.T, 1.0);
        ASSERT_EQ(slot(p, ZEOT_SLOT_VAPOUR_FRACTION), 0.0);
        const double P = slot(p, ZEOT_SLOT_PRESSURE);
        const Vector t = tl(c.ids, c.z, P, 1.0);
        ASSERT_EQ(slot(t, ZEOT_SLOT_VAPOUR_FRACTION), 0.0) << "code";
        EXPECT_NEAR(slot(t, ZEOT_SLOT_TEMPERATURE), c.T, 1e-6 * c.T);
        // Not the trivial solution: the two roots apart.
        EXPECT_GT(std::fabs(slot(t, ZEOT_SLOT_Z_VAPOUR) / slot(t, ZEOT_SLOT_Z_LIQUID) - 1.0), 0.005);
        // And back: the saturation pressure at the answer.
        const Vector back = pl(c.ids, c.z, slot(t, ZEOT_SLOT_TEMPERATURE), 1.0);
        ASSERT_EQ(slot(back, ZEOT_SLOT_VAPOUR_FRACTION), 0.0);
        EXPECT_NEAR(slot(back, ZEOT_SLOT_PRESSURE) / P, 1.0, 1e-5);
    }
}

// Hydrogen-methane, 20 % hydrogen: the bubble pressure falls with T here
// (13.09 MPa at 161.1 K, 12.42 MPa at 166.0 K). A trace stepping up in T
// crosses onto another solution with 13.09 MPa at 166.0 K; TLZEOT must not
// report it: either the bubble point at 161.1 K or a failure.
TEST(SaturationBranch, NoAnswerOnAnotherSolutionOfTheSaturationEquations) {
    const Vector ids = {2, 7};
    const Vector z = {0.2, 0.8};
    const double T_ref = 161.10842105263157;
    const Vector p = pl(ids, z, T_ref, 1.0);
    ASSERT_EQ(slot(p, ZEOT_SLOT_VAPOUR_FRACTION), 0.0);
    const Vector t = tl(ids, z, slot(p, ZEOT_SLOT_PRESSURE), 1.0);
    if (slot(t, ZEOT_SLOT_VAPOUR_FRACTION) == 0.0) {
        const Vector back = pl(ids, z, slot(t, ZEOT_SLOT_TEMPERATURE), 1.0);
        ASSERT_EQ(slot(back, ZEOT_SLOT_VAPOUR_FRACTION), 0.0);
        EXPECT_NEAR(slot(back, ZEOT_SLOT_PRESSURE) / slot(p, ZEOT_SLOT_PRESSURE), 1.0, 1e-4);
    } else {
        EXPECT_GE(slot(t, ZEOT_SLOT_VAPOUR_FRACTION), 3.0);
    }
}

struct CaloricCase {
    const char* name;
    Vector ids;
    Vector z;
    double P;  // Pa
    double T;  // K, HTZEOT's state
};

// Vapour states of CF4 mixtures: the searches pass temperatures where the
// fitted row of CF4 leaves the liquid undefined; each answer was code 510 (a
// non-finite value) before.
const CaloricCase kCaloricCases[] = {
    {"CF4-methane 0.2/0.8, 128 K", {30, 7}, {0.2, 0.8}, 50000.0, 128.17666666666665},
    {"CF4-methane 0.2/0.8, 145 K", {30, 7}, {0.2, 0.8}, 50000.0, 144.58999999999997},
    {"CF4-methane 0.2/0.8, 161 K", {30, 7}, {0.2, 0.8}, 50000.0, 161.00333333333333},
    {"CF4-ethylene 0.2/0.8, 176 K", {30, 8}, {0.2, 0.8}, 50000.0, 176.00999999999999},
    {"CF4-ethylene 0.2/0.8, 197 K", {30, 8}, {0.2, 0.8}, 50000.0, 196.73000000000002},
};

TEST(SaturationBranch, CaloricFlashesReturnTheIsothermalState) {
    for (const CaloricCase& c : kCaloricCases) {
        const Vector h = ht(c.ids, c.z, c.P, c.T);
        ASSERT_LE(slot(h, ZEOT_SLOT_VAPOUR_FRACTION), 1.0) << c.name;
        for (const bool enthalpy : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (enthalpy ? ", THZEOT" : ", TSZEOT"));
            const int value_slot = enthalpy ? 25 : 26;
            const double Q = slot(h, value_slot);
            const Vector r = caloric(enthalpy, c.ids, c.z, c.P, Q);
            ASSERT_LE(slot(r, ZEOT_SLOT_VAPOUR_FRACTION), 1.0) << "code";
            EXPECT_EQ(slot(r, ZEOT_SLOT_VAPOUR_FRACTION), slot(h, ZEOT_SLOT_VAPOUR_FRACTION));
            EXPECT_NEAR(slot(r, ZEOT_SLOT_TEMPERATURE), c.T, 1e-5 * c.T);
            EXPECT_NEAR(slot(r, value_slot), Q, 1e-6 * std::fmax(std::fabs(Q), 8.314 * c.T));
            for (int k = 1; k <= ZEOT_RESULT_SIZE; ++k) {
                EXPECT_TRUE(std::isfinite(slot(r, k))) << "slot " << k;
            }
        }
    }
}

}  // namespace
