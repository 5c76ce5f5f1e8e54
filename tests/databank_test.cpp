// Data bank and mixture set-up: the copied values and their units, the lookup
// of coefficient rows and positions, and plausibility of the stored constants.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "databank/databank.hpp"
#include "model/eos.hpp"

namespace zeot {
namespace {

const ComponentConstants& bank(int id) { return kComponents[id - 1]; }
const double* omega_row(int id) { return kOmegaRows[id - 1]; }

// ---------------------------------------------------------------------------
// load_component_constants

TEST(MixtureSetup, MethaneNitrogenArraysInModelUnits) {
    Model m;
    const int ids[] = {7, 3};
    load_component_constants(m, 2, ids);

    EXPECT_EQ(m.N, 2);
    EXPECT_EQ(m.ids[0], 7);
    EXPECT_EQ(m.ids[1], 3);
    EXPECT_EQ(m.Tc[0], 190.7);
    EXPECT_EQ(m.Tc[1], 126.3);
    // 45.8 atm and 33.7 atm times 101.325 kPa/atm.
    EXPECT_NEAR(m.Pc[0], 4640.685, 4640.685 * 1e-14);
    EXPECT_NEAR(m.Pc[1], 3414.6525, 3414.6525 * 1e-14);
    EXPECT_EQ(m.Pc[0], 45.8 * (101325.0 / 1000.0));
    EXPECT_EQ(m.M[0], 16.042);
    EXPECT_EQ(m.M[1], 28.013);
    // Quantities without a unit change are copied as stored.
    EXPECT_EQ(m.Tb[0], 111.7);
    EXPECT_EQ(m.Tb[1], 77.4);
    EXPECT_EQ(m.alpha_c[0], 5.86);
    EXPECT_EQ(m.parachor[1], 60.2);
}

TEST(MixtureSetup, WaterCaloricValuesConvertedWithInternationalCalorie) {
    Model m;
    const int ids[] = {45};
    load_component_constants(m, 1, ids);

    EXPECT_NEAR(m.dHv[0], 41424.2, 0.05);  // 9894.0 cal/mol
    EXPECT_EQ(m.dHv[0], 9894.0 * 4.1868);
    EXPECT_EQ(m.A[0], 8.157954 * 4.1868);
    EXPECT_EQ(m.B[0], -0.0007572 * 4.1868);
    EXPECT_EQ(m.C[0], 2.784e-06 * 4.1868);
    EXPECT_EQ(m.D[0], -62.5227 * 4.1868);
    EXPECT_NEAR(m.Pc[0], 22050.0, 1.0);  // 217.617 atm
}

TEST(MixtureSetup, ClearsUnitFactorsOfThePreviousMixture) {
    Model m;
    m.factor_R = 8.314000129699707;
    const int ids[] = {7};
    load_component_constants(m, 1, ids);
    EXPECT_EQ(m.factor_R, 0.0);

    // Built for this mixture, they survive its set-up again, but not a change
    // of component or a longer list.
    compute_eos_parameters(m, 8.314000129699707, 150.0);
    EXPECT_EQ(m.factor_R, 8.314000129699707);
    load_component_constants(m, 1, ids);
    EXPECT_EQ(m.factor_R, 8.314000129699707);
    const int other[] = {9};
    load_component_constants(m, 1, other);
    EXPECT_EQ(m.factor_R, 0.0);
    compute_eos_parameters(m, 8.314000129699707, 150.0);
    const int longer[] = {9, 7};
    load_component_constants(m, 2, longer);
    EXPECT_EQ(m.factor_R, 0.0);
}

TEST(MixtureSetup, PositionsBeyondNKeepTheirOlderValues) {
    Model m;
    const int first[] = {7, 3, 45};
    load_component_constants(m, 3, first);
    load_omega_coefficients(m, 3, first);
    const int second[] = {22};
    load_component_constants(m, 1, second);
    load_omega_coefficients(m, 1, second);

    EXPECT_EQ(m.N, 1);
    EXPECT_EQ(m.Tc[0], 304.2);
    EXPECT_EQ(m.Tc[1], 126.3);
    EXPECT_EQ(m.Tc[2], 647.12);
    EXPECT_EQ(m.ids[2], 45);
    EXPECT_EQ(m.c[2][0], omega_row(45)[0]);
}

TEST(MixtureSetup, HydrogenIdentifiersGiveIdenticalMixtureArrays) {
    const int hydrogen[] = {2, 28, 29};
    Model models[3];
    for (int n = 0; n < 3; ++n) {
        load_component_constants(models[n], 1, &hydrogen[n]);
        load_omega_coefficients(models[n], 1, &hydrogen[n]);
    }
    for (int n = 1; n < 3; ++n) {
        SCOPED_TRACE("id " + std::to_string(hydrogen[n]) + " against id 2");
        const Model& a = models[0];
        const Model& b = models[n];
        EXPECT_EQ(a.Tc[0], b.Tc[0]);
        EXPECT_EQ(a.Pc[0], b.Pc[0]);
        EXPECT_EQ(a.M[0], b.M[0]);
        EXPECT_EQ(a.Tb[0], b.Tb[0]);
        EXPECT_EQ(a.dHv[0], b.dHv[0]);
        EXPECT_EQ(a.A[0], b.A[0]);
        EXPECT_EQ(a.B[0], b.B[0]);
        EXPECT_EQ(a.C[0], b.C[0]);
        EXPECT_EQ(a.D[0], b.D[0]);
        EXPECT_EQ(a.alpha_c[0], b.alpha_c[0]);
        EXPECT_EQ(a.parachor[0], b.parachor[0]);
        for (int j = 0; j < kCoefficientsPerRow; ++j) EXPECT_EQ(a.c[0][j], b.c[0][j]) << "c" << j + 1;
    }
    EXPECT_EQ(models[0].Tc[0], 33.3);
    EXPECT_EQ(models[0].dHv[0], 219.4 * 4.1868);
}

TEST(MixtureSetup, UnknownIdentifierLeavesItsPositionUntouched) {
    Model m;
    const int water[] = {45};
    load_component_constants(m, 1, water);
    load_omega_coefficients(m, 1, water);
    for (int bad : {0, 49, -3}) {
        SCOPED_TRACE("id " + std::to_string(bad));
        load_component_constants(m, 1, &bad);
        load_omega_coefficients(m, 1, &bad);
        EXPECT_EQ(m.ids[0], bad);
        EXPECT_EQ(m.Tc[0], 647.12);
        EXPECT_EQ(m.c[0][0], omega_row(45)[0]);
        EXPECT_EQ(m.c[0][27], omega_row(45)[27]);
    }
}

// ---------------------------------------------------------------------------
// load_omega_coefficients

TEST(MixtureSetup, CoefficientRowsFollowTheCallersOrder) {
    Model m;
    const int ids[] = {45, 7, 30};
    load_omega_coefficients(m, 3, ids);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("position " + std::to_string(i));
        EXPECT_EQ(std::memcmp(m.c[i], omega_row(ids[i]), sizeof(m.c[i])), 0);
    }
    EXPECT_EQ(m.c[0][12], 0.410221);   // water, Omega_a above Tc
    EXPECT_EQ(m.c[1][27], 0.08274);    // methane, Omega_b above Tc
    EXPECT_EQ(m.c[2][5], 0.120759333); // CF4, leading cubic coefficient
}

// ---------------------------------------------------------------------------
// find_component

TEST(FindComponent, FirstPositionOrMinusOne) {
    const int list[] = {45, 22, 47, 22};
    struct Case {
        int target;
        int N;
        int expected;
    };
    const Case cases[] = {
        {47, 3, 2},   // methanol at the third position
        {45, 3, 0},   // first position
        {22, 4, 1},   // duplicates: the first one
        {3, 3, -1},   // absent
        {47, 2, -1},  // present only beyond N
        {45, 0, -1},  // empty list
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_component(c.target, list, c.N), c.expected)
            << "target " << c.target << ", N " << c.N;
    }
}

// ---------------------------------------------------------------------------
// Plausibility of the stored constants

bool is_unnamed_entry(int id) { return id == 40 || id == 41; }
bool is_hydrogen(int id) { return id == 2 || id == 28 || id == 29; }

TEST(DataBank, ConstantsLieInTheirPhysicalRanges) {
    for (int id = 1; id <= kBankSize; ++id) {
        const ComponentConstants& k = bank(id);
        SCOPED_TRACE("id " + std::to_string(id) + " (" + k.name + ")");
        ASSERT_NE(k.name, nullptr);
        EXPECT_EQ(std::string(k.name).empty(), is_unnamed_entry(id));

        EXPECT_GT(k.Tc, 5.0);
        EXPECT_LT(k.Tc, 900.0);
        EXPECT_GT(k.Pc_atm, 2.0);     // helium 2.275 atm
        EXPECT_LT(k.Pc_atm, 220.0);   // water 217.6 atm
        EXPECT_GE(k.M, 2.016);  // hydrogen
        EXPECT_LT(k.M, 275.0);
        // Guldberg: Tb/Tc about 0.6, up to 0.8 for helium and heavy paraffins.
        EXPECT_GT(k.Tb / k.Tc, 0.55);
        EXPECT_LT(k.Tb / k.Tc, 0.85);
        EXPECT_GT(k.alpha_c, 4.5);
        EXPECT_LT(k.alpha_c, 10.0);

        if (is_unnamed_entry(id)) {
            EXPECT_EQ(k.dHv_cal, 0.0);
            EXPECT_EQ(k.parachor, 0.0);
        } else {
            // Trouton ratio dHv/Tb in cal/(mol K): about 8 for helium, 10-11
            // for hydrogen, 17-23 for ordinary liquids, 24-27 for associating ones.
            EXPECT_GT(k.dHv_cal / k.Tb, 8.0);
            EXPECT_LT(k.dHv_cal / k.Tb, 27.0);
            EXPECT_GT(k.parachor, 20.0);
            EXPECT_LT(k.parachor, 800.0);
        }
    }
}

// Cp of the polynomial stays at or above 5/2 R = 4.968 cal/(mol K) between
// the boiling and the critical temperature (hydrogen uses its tables).
TEST(DataBank, HeatCapacityPolynomialAboveMonatomicLimitFromTbToTc) {
    for (int id = 1; id <= kBankSize; ++id) {
        if (is_hydrogen(id)) continue;
        if (id == 48) continue;  // carbonyl sulfide: see the next test
        const ComponentConstants& k = bank(id);
        SCOPED_TRACE("id " + std::to_string(id) + " (" + k.name + ")");
        for (int s = 0; s <= 10; ++s) {
            const double T = k.Tb + (k.Tc - k.Tb) * s / 10.0;
            const double cp = k.A + k.B * T + k.C * T * T + k.D / (T * T);
            EXPECT_GT(cp, 4.96) << "T = " << T;
            EXPECT_LT(cp, 250.0) << "T = " << T;
        }
    }
}

// The stored carbonyl sulfide polynomial is known to be low (3.9 cal/(mol K)
// at 298 K, below the monatomic limit); pin it so that a change is noticed.
TEST(DataBank, CarbonylSulfideHeatCapacityKeptAsStored) {
    const ComponentConstants& k = bank(48);
    const double T = 298.15;
    EXPECT_NEAR(k.A + k.B * T + k.C * T * T + k.D / (T * T), 3.9148, 1e-3);
}

TEST(DataBank, MonatomicGasesHaveTheConstantFiveHalvesR) {
    for (int id : {1, 5, 25, 26, 27}) {
        const ComponentConstants& k = bank(id);
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.A, 4.967);
        EXPECT_EQ(k.B, 0.0);
        EXPECT_EQ(k.C, 0.0);
        EXPECT_EQ(k.D, 0.0);
    }
}

// Critical point and molar mass against the multiparameter reference equations
// of state (the critical point of each equation, as listed in the reference
// data's components.csv). The bank predates these equations, so agreement is
// to a percent or two, not to their digits.
TEST(DataBank, CriticalConstantsAgreeWithReferenceEquationsOfState) {
    struct Reference {
        int id;
        double Tc_K, Pc_kPa, M;
        double Pc_tolerance;  // relative
    };
    const Reference refs[] = {
        {1, 5.1953, 228.32, 4.002602, 0.03},    {2, 33.144, 1296.36, 2.01588, 0.03},
        {3, 126.192, 3395.80, 28.01348, 0.03},  {4, 132.860, 3498.19, 28.0101, 0.03},
        {5, 150.687, 4863.00, 39.948, 0.03},    {6, 154.599, 5046.41, 31.9988, 0.03},
        {7, 190.564, 4599.20, 16.0428, 0.03},   {8, 282.35, 5041.69, 28.05376, 0.03},
        {9, 305.322, 4872.20, 30.06904, 0.03},  {10, 364.211, 4554.99, 42.07974, 0.03},
        {11, 369.890, 4251.17, 44.09562, 0.03}, {12, 419.290, 4005.72, 56.10632, 0.03},
        {13, 425.125, 3796.00, 58.1222, 0.03},  {14, 407.81, 3629.00, 58.1222, 0.03},
        {15, 469.7, 3367.52, 72.14878, 0.03},   {16, 460.350, 3378.22, 72.14878, 0.03},
        {17, 507.82, 3044.12, 86.17536, 0.03},  {18, 541.226, 2773.82, 100.202, 0.03},
        {19, 568.74, 2483.59, 114.229, 0.03},   {20, 594.548, 2281.91, 128.2551, 0.03},
        {21, 617.699, 2101.34, 142.28168, 0.03}, {22, 304.128, 7377.30, 44.0098, 0.03},
        {23, 373.101, 8998.87, 34.08088, 0.03}, {25, 289.733, 5841.91, 131.293, 0.03},
        {26, 209.480, 5525.43, 83.798, 0.03},   {27, 44.4, 2661.63, 20.179, 0.03},
        {28, 33.2198, 1309.79, 2.01594, 0.03},  {29, 32.9379, 1285.78, 2.01588, 0.03},
        {30, 227.396, 3762.46, 88.0046, 0.03},  {31, 405.56, 11363.39, 17.03052, 0.03},
        {32, 638.800, 1990.45, 156.30826, 0.03}, {33, 658.100, 1817.57, 170.33484, 0.03},
        {42, 562.020, 4906.29, 78.1118, 0.03},  {44, 508.100, 4692.42, 58.07914, 0.03},
        {45, 647.096, 22064.0, 18.015268, 0.03}, {46, 591.749, 4126.35, 92.13842, 0.03},
        {47, 513.380, 8215.85, 32.04216, 0.03},
        {48, 378.770, 6368.80, 60.0751, 0.08},  // bank from an older compilation
    };
    for (const Reference& r : refs) {
        const ComponentConstants& k = bank(r.id);
        SCOPED_TRACE("id " + std::to_string(r.id) + " (" + k.name + ")");
        EXPECT_NEAR(k.Tc / r.Tc_K, 1.0, 0.012);
        EXPECT_NEAR(k.Pc_atm * 101.325 / r.Pc_kPa, 1.0, r.Pc_tolerance);
        EXPECT_NEAR(k.M / r.M, 1.0, 5e-4);
    }
}

// ---------------------------------------------------------------------------
// Omega_a / Omega_b rows

double piece_value(const double* c, int offset, double Tr) {
    if (Tr <= 0.95) {
        return c[offset] + Tr * (c[offset + 1] + Tr * (c[offset + 2] + Tr * (c[offset + 3] + Tr * c[offset + 4])));
    }
    if (Tr < 0.99) return c[offset + 5] + Tr * (c[offset + 6] + Tr * (c[offset + 7] + Tr * c[offset + 8]));
    if (Tr < 1.0) return c[offset + 9] + Tr * (c[offset + 10] + Tr * c[offset + 11]);
    return c[offset + 12];
}

TEST(OmegaRows, LayoutHoldsInEveryRow) {
    for (int id = 1; id <= kBankSize; ++id) {
        SCOPED_TRACE("id " + std::to_string(id));
        const double* c = omega_row(id);
        for (int unused : {13, 14, 28, 29}) EXPECT_EQ(c[unused], 0.0) << "c" << unused + 1;
        // Supercritical constants, where set, within the bank's range.
        if (c[12] != 0.0) {
            EXPECT_GE(c[12], 0.39341266);
            EXPECT_LE(c[12], 0.442014);
        }
        if (c[27] != 0.0) {
            EXPECT_GE(c[27], 0.07767446);
            EXPECT_LE(c[27], 0.087851);
        }
    }
}

TEST(OmegaRows, SharedRows) {
    const std::size_t bytes = sizeof(double) * kCoefficientsPerRow;
    EXPECT_EQ(std::memcmp(omega_row(2), omega_row(28), bytes), 0);
    EXPECT_EQ(std::memcmp(omega_row(2), omega_row(29), bytes), 0);
    // Toluene has a row of its own: benzene's row puts toluene's vapour
    // pressure tens of percent too high.
    EXPECT_NE(std::memcmp(omega_row(42), omega_row(46), bytes), 0);
}

TEST(OmegaRows, NitrogenSupercriticalConstants) {
    EXPECT_EQ(omega_row(3)[12], 0.412719);
    EXPECT_EQ(omega_row(3)[27], 0.082533);
}

TEST(OmegaRows, RangeEndsOfTheSupercriticalConstants) {
    EXPECT_EQ(omega_row(31)[12], 0.39341266);
    EXPECT_EQ(omega_row(38)[12], 0.442014);
    EXPECT_EQ(omega_row(31)[27], 0.07767446);
    EXPECT_EQ(omega_row(33)[27], 0.087851);
}

// Every row is a complete fit: positive Omega values whose pieces join (to
// the fit's accuracy) at Tr = 0.95, 0.99 and 1.0.
TEST(OmegaRows, EveryRowIsContinuousAtTheJoins) {
    for (int id = 1; id <= kBankSize; ++id) {
        const double* c = omega_row(id);
        for (int offset : {0, 15}) {
            SCOPED_TRACE("id " + std::to_string(id) + (offset == 0 ? " Omega_a" : " Omega_b"));
            EXPECT_GT(c[offset + 12], 0.0);
            for (double join : {0.95, 0.99, 1.0}) {
                const double below = piece_value(c, offset, std::nextafter(join, 0.0));
                const double above = piece_value(c, offset, std::nextafter(join, 2.0));
                EXPECT_GT(below, 0.0) << "Tr = " << join;
                EXPECT_NEAR(above / below, 1.0, 5e-3) << "Tr = " << join;
            }
        }
    }
}

// The bank holds 48 usable rows: every identifier 1..48 is available and none
// of its rows is left all zero; identifiers outside the bank are not.
TEST(OmegaRows, Availability) {
    ASSERT_EQ(kBankSize, 48);
    for (int id = 1; id <= kBankSize; ++id) {
        EXPECT_TRUE(omega_row_available(id)) << "id " << id;
        const double* c = omega_row(id);
        bool all_zero = true;
        for (int j = 0; j < kCoefficientsPerRow; ++j) all_zero = all_zero && c[j] == 0.0;
        EXPECT_FALSE(all_zero) << "id " << id;
    }
    for (int id : {0, -1, 49}) EXPECT_FALSE(omega_row_available(id)) << "id " << id;
}

}  // namespace
}  // namespace zeot
