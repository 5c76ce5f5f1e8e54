// The Omega_a/Omega_b coefficient rows of the data bank measured through the
// model's own saturation state against the reference data of
// data/reference/, and their behaviour outside the reference range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "../tools/fit_omega/reference_data.hpp"
#include "../tools/fit_omega/saturation_deviations.hpp"
#include "databank/databank.hpp"

namespace zeot {
namespace {

constexpr double kR = 8.314000129699707;

const fit::ReferenceData& reference() {
    static const fit::ReferenceData data = [] {
        const std::string here = __FILE__;
        return fit::read_reference_data(here.substr(0, here.find_last_of("/\\")) +
                                        "/../data/reference");
    }();
    return data;
}

// Rows held to the targets: all but the three printed rows (7, 30, 45) and
// the two that share normal hydrogen's row (28, 29).
bool fitted(int id) { return id != 7 && id != 30 && id != 45 && id != 28 && id != 29; }

std::string name(int id) {
    const char* n = kComponents[id - 1].name;
    return std::to_string(id) + " " + (n[0] != '\0' ? n : "(unnamed)");
}

std::string percent(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f %%", 100.0 * v);
    return buf;
}

std::vector<fit::PointDeviation> deviations(int id) {
    return fit::saturation_deviations(id, kOmegaRows[id - 1], reference().points.at(id), kR);
}

TEST(FittedRows, ReferenceDataCoverEveryIdentifier) {
    ASSERT_EQ(reference().error, "");
    for (int id = 1; id <= kBankSize; ++id) {
        auto it = reference().points.find(id);
        ASSERT_NE(it, reference().points.end()) << name(id);
        EXPECT_GE(it->second.size(), 50u) << name(id);
    }
}

// Targets on the model's saturation state at the reference points:
// Tr <= 0.95: Psat average <= 0.3 %, largest <= 1 %; rhoL average <= 0.5 %,
// largest <= 1.5 %. 0.95 < Tr < 0.99: Psat largest <= 2 %, rhoL <= 4 %.
TEST(FittedRows, SaturationStateMeetsTheTargetsOnTheReferenceGrid) {
    struct Target {
        fit::Band band;
        fit::Quantity quantity;
        bool average;
        double limit;
        const char* what;
    };
    const Target targets[] = {
        {fit::Band::quartic, fit::Quantity::pressure, true, 0.003, "Psat average, Tr <= 0.95"},
        {fit::Band::quartic, fit::Quantity::pressure, false, 0.01, "Psat largest, Tr <= 0.95"},
        {fit::Band::quartic, fit::Quantity::density, true, 0.005, "rhoL average, Tr <= 0.95"},
        {fit::Band::quartic, fit::Quantity::density, false, 0.015, "rhoL largest, Tr <= 0.95"},
        {fit::Band::cubic, fit::Quantity::pressure, false, 0.02, "Psat largest, 0.95 < Tr < 0.99"},
        {fit::Band::cubic, fit::Quantity::density, false, 0.04, "rhoL largest, 0.95 < Tr < 0.99"},
    };
    int checked = 0;
    for (int id = 1; id <= kBankSize; ++id) {
        if (!fitted(id)) continue;
        ++checked;
        const std::vector<fit::PointDeviation> devs = deviations(id);
        for (const fit::PointDeviation& d : devs) {
            if (d.Tr < 0.99) {
                EXPECT_TRUE(d.ok) << name(id) << ": no saturation state at T = " << d.T;
            }
        }
        for (const Target& t : targets) {
            const fit::BandStatistics s = fit::band_statistics(devs, t.band, t.quantity);
            ASSERT_GT(s.n, 0) << name(id) << ": no reference point for " << t.what;
            const double v = t.average ? s.avg : s.max;
            EXPECT_LE(v, t.limit) << name(id) << ": " << t.what << " " << percent(v)
                                  << ", largest at Tr = " << s.Tr_max << " (" << percent(s.max)
                                  << ")";
        }
    }
    EXPECT_EQ(checked, 43);
}

// The measurement itself, checked on the rows the data bank prints, whose
// deviations from these reference data were known before the fit: methane's
// row up to 4.4 % in Psat (Tr = 0.48, 1.2 % on average) and 1 % in rhoL,
// tetrafluoromethane's up to 14 % in Psat, water's up to 4.7 % in rhoL
// (Tr = 0.43, 2 % on average).
TEST(FittedRows, PrintedRowsMeasureAsQuoted) {
    struct Quoted {
        int id;
        fit::Quantity quantity;
        double avg, max, Tr_max;  // Tr_max < 0: not quoted
        double tol_avg, tol_max;
    };
    const Quoted quoted[] = {
        {7, fit::Quantity::pressure, 0.012, 0.044, 0.48, 0.001, 0.0005},
        {7, fit::Quantity::density, -1.0, 0.010, -1.0, 0.0, 0.0007},
        {30, fit::Quantity::pressure, -1.0, 0.14, -1.0, 0.0, 0.002},
        {45, fit::Quantity::density, 0.020, 0.047, 0.425, 0.001, 0.0005},
    };
    for (const Quoted& q : quoted) {
        SCOPED_TRACE(name(q.id));
        const fit::BandStatistics s =
            fit::band_statistics(deviations(q.id), fit::Band::quartic, q.quantity);
        if (q.avg > 0.0) {
            EXPECT_NEAR(s.avg, q.avg, q.tol_avg);
        }
        EXPECT_NEAR(s.max, q.max, q.tol_max);
        if (q.Tr_max > 0.0) {
            EXPECT_NEAR(s.Tr_max, q.Tr_max, 0.006);
        }
    }
}

double piece(const double* c, int offset, int first, int degree, double Tr) {
    double v = c[offset + first + degree];
    for (int k = degree - 1; k >= 0; --k) v = v * Tr + c[offset + first + k];
    return v;
}

// The pieces of a fitted row meet in value at Tr = 0.95 (quartic, cubic),
// 0.99 (cubic, quadratic) and 1.0 (quadratic, constant), to the 15 digits
// the table prints (the middle pieces' coefficients run to a few hundred).
TEST(FittedRows, PiecesJoinInValue) {
    for (int id = 1; id <= kBankSize; ++id) {
        if (!fitted(id)) continue;
        const double* c = kOmegaRows[id - 1];
        for (int offset : {0, 15}) {
            SCOPED_TRACE(name(id) + (offset == 0 ? " Omega_a" : " Omega_b"));
            const double q95 = piece(c, offset, 0, 4, 0.95);
            EXPECT_NEAR(piece(c, offset, 5, 3, 0.95), q95, 5e-10 * q95);
            const double c99 = piece(c, offset, 5, 3, 0.99);
            EXPECT_NEAR(piece(c, offset, 9, 2, 0.99), c99, 5e-10 * c99);
            EXPECT_NEAR(piece(c, offset, 9, 2, 1.0), c[offset + 12], 5e-10 * c99);
        }
    }
}

// What the data bank prescribes beyond the layout: the three printed rows
// as printed, every constant c13, c28 set and within its range, the values
// fixed for ids 3, 31, 33 and 38, the shared hydrogen row, a row of its own
// for toluene, and usable rows for the unnamed ids 40 and 41.
TEST(FittedRows, RowsKeepWhatTheDataBankPrescribes) {
    const struct {
        int id;
        double c[30];
    } printed[] = {
        {7,
         {0.131310163,
          1.067722877,
          -1.530685277,
          1.072732251,
          -0.339439639,
          -17.368537,
          58.095006,
          -63.11054,
          22.794,
          39.462483,
          -79.055535,
          40.0065,
          0.413448,
          0,
          0,
          0.085052875,
          -0.012072183,
          0.068340502,
          -0.089222045,
          0.026754969,
          -1.5988471,
          6.139468,
          -7.3089656,
          2.8496875,
          14.89756,
          -29.97959,
          15.16477,
          0.08274,
          0,
          0}},
        {30, {-1.5186145,    11.413634,   -24.528185,
              23.113445,     -8.109232,   0.120759333,
              0.29343286,    0,           0,
              0.120759333,   0.29343286,  0,
              0.414192193,   0,           0,
              0.026455648,   0.31370025,  -0.64847863,
              0.60383126,    -0.21921864, -0.0089924343,
              0.091964454,   0,           0,
              -0.0089924343, 0.091964454, 0,
              0.0829720197,  0,           0}},
        {45,
         {0.22692305,
          0.51717985,
          -0.44112563,
          -0.0062822104,
          0.059139557,
          -61.986771,
          201.246361,
          -216.371516,
          77.493012,
          299.522283,
          -605.025862,
          305.9138,
          0.410221,
          0,
          0,
          0.063809097,
          -0.032347132,
          0.12945634,
          -0.15735751,
          0.062651157,
          24.104578,
          -72.587534,
          72.88581,
          -24.330128,
          86.145299,
          -174.076366,
          88.012556,
          0.081489,
          0,
          0}},
    };
    for (const auto& p : printed) {
        for (int k = 0; k < kCoefficientsPerRow; ++k) {
            EXPECT_EQ(kOmegaRows[p.id - 1][k], p.c[k]) << name(p.id) << " c" << k + 1;
        }
    }
    for (int id = 1; id <= kBankSize; ++id) {
        SCOPED_TRACE(name(id));
        const double* c = kOmegaRows[id - 1];
        EXPECT_TRUE(omega_row_available(id));
        EXPECT_GE(c[12], 0.39341266);
        EXPECT_LE(c[12], 0.442014);
        EXPECT_GE(c[27], 0.07767446);
        EXPECT_LE(c[27], 0.087851);
        for (int unused : {13, 14, 28, 29}) EXPECT_EQ(c[unused], 0.0);
    }
    EXPECT_EQ(kOmegaRows[3 - 1][12], 0.412719);
    EXPECT_EQ(kOmegaRows[3 - 1][27], 0.082533);
    EXPECT_EQ(kOmegaRows[31 - 1][12], 0.39341266);
    EXPECT_EQ(kOmegaRows[31 - 1][27], 0.07767446);
    EXPECT_EQ(kOmegaRows[38 - 1][12], 0.442014);
    EXPECT_EQ(kOmegaRows[33 - 1][27], 0.087851);
    for (int k = 0; k < kCoefficientsPerRow; ++k) {
        EXPECT_EQ(kOmegaRows[28 - 1][k], kOmegaRows[2 - 1][k]) << "c" << k + 1;
        EXPECT_EQ(kOmegaRows[29 - 1][k], kOmegaRows[2 - 1][k]) << "c" << k + 1;
    }
    // Toluene measured with benzene's row would be far off; its own row is not.
    const std::vector<fit::PointDeviation> with_benzene =
        fit::saturation_deviations(46, kOmegaRows[42 - 1], reference().points.at(46), kR);
    EXPECT_GT(fit::band_statistics(with_benzene, fit::Band::quartic, fit::Quantity::pressure).max,
              0.15);
    for (int id : {40, 41}) {
        EXPECT_GT(kOmegaRows[id - 1][0], 0.0) << name(id);
        EXPECT_GT(kOmegaRows[id - 1][15], 0.0) << name(id);
    }
}

// Outside the reference range: from Tr = 0.2 (heavy components sit that low
// in mixtures with light gases) to the end of the saturation curve, Omega_a
// and Omega_b stay positive and moderate, the quartic does not bend
// sharply, the saturation pressure rises with T at every step of 0.001, the
// curve has no gap and ends by Tr = 1.02 (no two-phase region of the model
// far above Tc).
TEST(FittedRows, BehaveFromTr02ToTheEndOfTheSaturationCurve) {
    for (int id = 1; id <= kBankSize; ++id) {
        if (!fitted(id)) continue;
        SCOPED_TRACE(name(id));
        const fit::RowBehaviour b = fit::row_behaviour(id, kOmegaRows[id - 1], kR);
        EXPECT_GT(b.min_omega_a, 0.15);
        EXPECT_LT(b.max_omega_a, 0.6);
        EXPECT_GT(b.min_omega_b, 0.05);
        EXPECT_LT(b.max_omega_b, 0.14);
        EXPECT_LT(b.max_curvature_a, 4.0);
        EXPECT_LT(b.max_curvature_b, 1.0);
        EXPECT_TRUE(b.pressure_increasing) << "Psat does not rise at Tr = " << b.Tr_not_increasing;
        EXPECT_DOUBLE_EQ(b.Tr_saturation_start, 0.2);
        EXPECT_FALSE(b.saturation_gap) << "no saturation state from Tr = " << b.Tr_gap;
        EXPECT_GE(b.Tr_saturation_end, 0.99);
        EXPECT_LE(b.Tr_saturation_end, 1.0205);
    }
}

}  // namespace
}  // namespace zeot
