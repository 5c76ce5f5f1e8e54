// Ideal-gas properties: the Cp polynomial path, the hydrogen tables and the
// Aitken-Neville interpolation that reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "databank/databank.hpp"
#include "model/hydrogen_tables.hpp"
#include "model/ideal_gas.hpp"

namespace zeot {
namespace {

constexpr double kTableCal = 4.184;   // J per table calorie
constexpr double kBankCal = 4.1868;   // J per data-bank calorie

enum class Quantity { Cp, S, H };

const char* name_of(Quantity q) {
    switch (q) {
        case Quantity::Cp: return "Cp";
        case Quantity::S: return "S";
        default: return "H";
    }
}

double read(Model& m, Quantity q, double T, int set) {
    switch (q) {
        case Quantity::Cp: return tabulated_heat_capacity(m, T, set);
        case Quantity::S: return tabulated_entropy(m, T, set);
        default: return tabulated_enthalpy(m, T, set);
    }
}

const double* grid_of(Quantity q) { return q == Quantity::S ? kEntropyGridT : kCaloricGridT; }
int points_of(Quantity q) { return q == Quantity::S ? kEntropyGridPoints : kCaloricGridPoints; }
const double* column_of(Quantity q, int set) {
    switch (q) {
        case Quantity::Cp: return kHydrogenHeatCapacity[set - 1];
        case Quantity::S: return kHydrogenEntropy[set - 1];
        default: return kHydrogenEnthalpy[set - 1];
    }
}

// ---------------------------------------------------------------------------
// Table readers

TEST(HydrogenTables, GridsAreIncreasingAndSpanTenToFiveThousandKelvin) {
    for (Quantity q : {Quantity::Cp, Quantity::S}) {
        const double* x = grid_of(q);
        const int n = points_of(q);
        EXPECT_EQ(x[0], 10.0);
        EXPECT_EQ(x[n - 1], 5000.0);
        for (int j = 1; j < n; ++j) EXPECT_LT(x[j - 1], x[j]) << name_of(q) << " point " << j;
    }
    // The caloric grid is the entropy grid without 450 K and 550 K.
    int j = 0;
    for (int e = 0; e < kEntropyGridPoints; ++e) {
        if (kEntropyGridT[e] == 450.0 || kEntropyGridT[e] == 550.0) continue;
        ASSERT_LT(j, kCaloricGridPoints);
        EXPECT_EQ(kCaloricGridT[j], kEntropyGridT[e]);
        ++j;
    }
    EXPECT_EQ(j, kCaloricGridPoints);
}

TEST(HydrogenTables, GridTemperaturesReturnTheTabulatedValueExactly) {
    Model m;
    for (Quantity q : {Quantity::Cp, Quantity::S, Quantity::H}) {
        for (int set = 1; set <= 3; ++set) {
            for (int j = 0; j < points_of(q); ++j) {
                const double T = grid_of(q)[j];
                EXPECT_EQ(read(m, q, T, set), column_of(q, set)[j] * kTableCal)
                    << name_of(q) << " set " << set << " T " << T;
            }
        }
    }
}

// Printed table values, one or more per column: pins the column of each set.
TEST(HydrogenTables, SetNumbersSelectTheirColumns) {
    struct Case {
        Quantity q;
        int set;
        double T;
        double cal;
    };
    const Case cases[] = {
        {Quantity::H, 1, 10.0, 49.68},     {Quantity::H, 2, 10.0, 303.67},
        {Quantity::H, 3, 10.0, 388.33},    {Quantity::H, 3, 1000.0, 6966.23},
        {Quantity::S, 1, 450.0, 34.069},   {Quantity::S, 2, 450.0, 36.825},
        {Quantity::S, 3, 450.0, 36.253},   {Quantity::S, 1, 5000.0, 55.969},
        {Quantity::Cp, 1, 2000.0, 8.159},  {Quantity::Cp, 2, 2000.0, 8.195},
        {Quantity::Cp, 3, 2000.0, 8.195},  {Quantity::Cp, 1, 170.0, 7.883},
        {Quantity::Cp, 2, 170.0, 6.276},   {Quantity::Cp, 3, 170.0, 5.741},
        // Any set number other than 2 and 3 reads the id-29 column.
        {Quantity::Cp, 0, 170.0, 7.883},   {Quantity::S, 7, 450.0, 34.069},
        {Quantity::H, -1, 10.0, 49.68},
    };
    Model m;
    for (const Case& c : cases) {
        EXPECT_EQ(read(m, c.q, c.T, c.set), c.cal * kTableCal)
            << name_of(c.q) << " set " << c.set << " T " << c.T;
    }
}

TEST(HydrogenTables, EndsOfTheTableAndBeyond) {
    Model m;
    for (Quantity q : {Quantity::Cp, Quantity::S, Quantity::H}) {
        for (int set = 1; set <= 3; ++set) {
            SCOPED_TRACE(std::string(name_of(q)) + " set " + std::to_string(set));
            const double* y = column_of(q, set);
            EXPECT_EQ(read(m, q, 10.0, set), y[0] * kTableCal);
            EXPECT_EQ(read(m, q, 5000.0, set), y[points_of(q) - 1] * kTableCal);
            EXPECT_EQ(read(m, q, 9.99, set), 0.0);
            EXPECT_EQ(read(m, q, 5001.0, set), 0.0);
        }
    }
}

// Between grid points: Aitken-Neville through the six chosen points with the
// 1e-4 relative stop. Expected values are the successive Lagrange
// interpolants through the first j chosen points, worked in exact arithmetic.
TEST(HydrogenTables, InterpolatedValuesAndStatus) {
    struct Case {
        Quantity q;
        int set;
        double T;
        double cal;
        int status;
        const char* points;  // the chosen grid points, in order
    };
    const Case cases[] = {
        {Quantity::Cp, 1, 155.0, 7.8455, 4, "150 160 170 180 (cubic)"},
        {Quantity::Cp, 2, 155.0, 6.1235, 4, "150 160 170 180"},
        {Quantity::Cp, 1, 47.5, 4.9924375, 4, "45 50 55 60"},
        {Quantity::H, 2, 333.0, 2264.782542, 3, "300 350 400 (quadratic)"},
        {Quantity::H, 1, 20.35, 101.0988, 3, "20 25 30"},
        {Quantity::S, 1, 20.35, 14.743433411, 4, "20 25 30 35"},
        {Quantity::S, 2, 457.0, 36.93256704, 4, "450 500 550 600"},
        // Near the top of the table the points alternate around the interval.
        {Quantity::H, 3, 1234.5, 8684.74892034646, 6, "1000 1500 700 2000 600 3000"},
        {Quantity::S, 3, 4321.0, 54.32825184753077, 0, "4000 5000 3000 2000 1500 1000"},
    };
    Model m;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name_of(c.q)) + " set " + std::to_string(c.set) + " T " +
                     std::to_string(c.T) + " points " + c.points);
        int status = -99;
        const double v = aitken_interpolate(c.T, column_of(c.q, c.set), grid_of(c.q),
                                            points_of(c.q), 6, status, 0.01, m.aitken_work);
        EXPECT_NEAR(v, c.cal, c.cal * 1e-12);
        EXPECT_EQ(status, c.status);
        EXPECT_NEAR(read(m, c.q, c.T, c.set), c.cal * kTableCal, c.cal * kTableCal * 1e-12);
    }
}

TEST(HydrogenTables, FlatHeatCapacityOfOrthoHydrogenStopsAtTheFirstColumn) {
    Model m;
    for (double T : {11.0, 15.0, 33.0, 57.5}) {
        int status = -99;
        const double v = aitken_interpolate(T, kHydrogenHeatCapacity[2], kCaloricGridT,
                                            kCaloricGridPoints, 6, status, 0.01, m.aitken_work);
        EXPECT_EQ(status, 2) << "T " << T;
        EXPECT_EQ(v, 4.968) << "T " << T;
    }
}

// The heat-capacity, enthalpy and entropy columns are separate tables of one
// substance: dH/dT and T dS/dT of the interpolated columns agree with Cp.
TEST(HydrogenTables, ColumnsAreThermodynamicallyConsistent) {
    struct Case {
        int set;
        double T;
        bool entropy;  // whether the entropy column is checked at this T
    };
    std::vector<Case> cases;
    for (int set = 1; set <= 3; ++set) {
        for (double T : {52.5, 107.5, 155.0, 245.0, 333.0, 650.0, 1250.0, 1750.0, 2500.0, 4500.0}) {
            // Above 2000 K the para- and ortho-hydrogen entropy columns carry
            // the normal-hydrogen values (see the next test).
            cases.push_back({set, T, set == 2 || T < 2000.0});
        }
    }
    Model m;
    const double dT = 0.5;
    for (const Case& c : cases) {
        SCOPED_TRACE("set " + std::to_string(c.set) + " T " + std::to_string(c.T));
        const double cp = tabulated_heat_capacity(m, c.T, c.set);
        const double dh =
            (tabulated_enthalpy(m, c.T + dT, c.set) - tabulated_enthalpy(m, c.T - dT, c.set)) / (2 * dT);
        EXPECT_NEAR(dh / cp, 1.0, 0.01);
        if (c.entropy) {
            const double ds =
                (tabulated_entropy(m, c.T + dT, c.set) - tabulated_entropy(m, c.T - dT, c.set)) / (2 * dT);
            EXPECT_NEAR(c.T * ds / cp, 1.0, 0.03);
        }
    }
}

// At high temperature the forms differ only by their nuclear-spin entropy:
// S(normal) - S(para) = R ln 4, S(normal) - S(ortho) = R ln 4/3. The table
// keeps these offsets up to 2000 K and drops them from 3000 K on, where all
// three columns print the same value; the jump is kept as tabulated.
TEST(HydrogenTables, SpinEntropyOffsets) {
    const double R_cal = 8.314462618 / kTableCal;
    Model m;
    for (double T : {500.0, 1000.0, 2000.0}) {
        SCOPED_TRACE("T " + std::to_string(T));
        const double normal = tabulated_entropy(m, T, 2) / kTableCal;
        EXPECT_NEAR(normal - tabulated_entropy(m, T, 1) / kTableCal, R_cal * std::log(4.0), 2e-3);
        EXPECT_NEAR(normal - tabulated_entropy(m, T, 3) / kTableCal, R_cal * std::log(4.0 / 3.0), 2e-3);
    }
    for (double T : {3000.0, 4000.0, 5000.0}) {
        EXPECT_EQ(tabulated_entropy(m, T, 1), tabulated_entropy(m, T, 2)) << "T " << T;
        EXPECT_EQ(tabulated_entropy(m, T, 3), tabulated_entropy(m, T, 2)) << "T " << T;
    }
}

// ---------------------------------------------------------------------------
// aitken_interpolate on its own

// Lagrange interpolant through the listed (0-based) points of a table.
double lagrange(const double* x, const double* y, const int* pts, int n, double X) {
    double sum = 0.0;
    for (int a = 0; a < n; ++a) {
        double term = y[pts[a]];
        for (int b = 0; b < n; ++b) {
            if (b != a) term *= (X - x[pts[b]]) / (x[pts[a]] - x[pts[b]]);
        }
        sum += term;
    }
    return sum;
}

struct SmoothTable {
    double x[10];
    double y[10];
    SmoothTable() {
        for (int j = 0; j < 10; ++j) {
            x[j] = 1.0 + j;
            y[j] = std::exp(0.7 * x[j]);
        }
    }
};

// With eps = 0 no column can stop early, so the result is the interpolant
// through the chosen points, whatever their order: the value tells which
// points were taken.
TEST(AitkenInterpolate, PointSelection) {
    struct Case {
        int nelmts;
        double X;
        int points[4];  // 0-based
        const char* rule;
    };
    const Case cases[] = {
        {10, 5.5, {4, 5, 6, 7}, "consecutive: the last point leaves two above it"},
        {10, 6.5, {5, 6, 4, 7}, "alternating: up, down, up from the interval"},
        {10, 9.5, {8, 9, 7, 6}, "alternating, top reached: downwards only"},
        {5, 2.5, {1, 2, 0, 3}, "alternating, bottom reached: upwards only"},
        {5, 1.5, {0, 1, 2, 3}, "first interval near the top of a short table"},
    };
    SmoothTable t;
    Model m;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + ", X " + std::to_string(c.X));
        int status = -99;
        const double v = aitken_interpolate(c.X, t.y, t.x, c.nelmts, 4, status, 0.0, m.aitken_work);
        const double expected = lagrange(t.x, t.y, c.points, 4, c.X);
        EXPECT_NEAR(v, expected, std::fabs(expected) * 1e-12);
        EXPECT_EQ(status, 0);
    }
    // The alternative choices give clearly different values, so the cases
    // above do discriminate.
    const int consecutive[] = {5, 6, 7, 8};
    const int alternating[] = {5, 6, 4, 7};
    EXPECT_GT(std::fabs(lagrange(t.x, t.y, consecutive, 4, 6.5) / lagrange(t.x, t.y, alternating, 4, 6.5) - 1.0),
              1e-6);
}

TEST(AitkenInterpolate, StatusTellsWhichColumnMetTheAccuracy) {
    const double x[] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};
    double constant[10], linear[10], quadratic[10];
    for (int j = 0; j < 10; ++j) {
        constant[j] = 3.5;
        linear[j] = 2.0 * x[j] + 1.0;
        quadratic[j] = x[j] * x[j] + 1.0;
    }
    struct Case {
        const double* y;
        double expected;
        int status;
        const char* what;
    };
    const double X = 3.25;
    const Case cases[] = {
        {constant, 3.5, 2, "constant: the linear column equals the first value"},
        {linear, 2.0 * X + 1.0, 3, "linear: the quadratic column equals the linear one"},
        {quadratic, X * X + 1.0, 4, "quadratic: the cubic column equals the quadratic one"},
    };
    Model m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int status = -99;
        const double v = aitken_interpolate(X, c.y, x, 10, 6, status, 1e-9, m.aitken_work);
        EXPECT_NEAR(v, c.expected, 1e-12);
        EXPECT_EQ(status, c.status);
    }
}

TEST(AitkenInterpolate, GridHitsOutsideAndCapacity) {
    SmoothTable t;
    Model m;
    int status = -99;
    // Exact grid hits, the ends included: the value as is, status = nmax.
    for (int j : {0, 4, 9}) {
        status = -99;
        EXPECT_EQ(aitken_interpolate(t.x[j], t.y, t.x, 10, 5, status, 0.01, m.aitken_work), t.y[j]);
        EXPECT_EQ(status, 5);
    }
    // Outside the table: no extrapolation.
    for (double X : {0.999, 10.001, -5.0, 1e9}) {
        status = -99;
        EXPECT_EQ(aitken_interpolate(X, t.y, t.x, 10, 5, status, 0.01, m.aitken_work), 0.0) << X;
        EXPECT_EQ(status, 1) << X;
    }
    // More points asked for than the work area or the table holds: 0.0 and
    // the status is left as it was.
    double big_x[25], big_y[25];
    for (int j = 0; j < 25; ++j) {
        big_x[j] = j;
        big_y[j] = 1.0 + j;
    }
    status = -99;
    EXPECT_EQ(aitken_interpolate(3.5, big_y, big_x, 25, 21, status, 0.01, m.aitken_work), 0.0);
    EXPECT_EQ(status, -99);
    EXPECT_EQ(aitken_interpolate(3.5, t.y, t.x, 10, 11, status, 0.01, m.aitken_work), 0.0);
    EXPECT_EQ(status, -99);
    // The full work area: 20 points of a 25-point table.
    EXPECT_NEAR(aitken_interpolate(3.5, big_y, big_x, 25, 20, status, 0.0, m.aitken_work), 4.5,
                1e-9);
    EXPECT_EQ(status, 3);  // linear data
}

// ---------------------------------------------------------------------------
// ideal_gas_properties

Model mixture(std::initializer_list<int> ids) {
    Model m;
    int list[kMaxComponents];
    int n = 0;
    for (int id : ids) list[n++] = id;
    load_component_constants(m, n, list);
    return m;
}

TEST(IdealGasProperties, PolynomialComponentAtItsReferenceTemperature) {
    for (int id : {1, 3, 7, 13, 22, 31, 40, 45, 47, 48}) {
        SCOPED_TRACE("id " + std::to_string(id));
        Model m = mixture({id});
        const double T = m.Tb[0];
        ideal_gas_properties(m, T);
        EXPECT_EQ(m.h_ideal[0], m.dHv[0]);
        EXPECT_EQ(m.s_ideal[0], 0.0);
        const ComponentConstants& k = kComponents[id - 1];
        const double cp_cal = k.A + k.B * T + k.C * T * T + k.D / (T * T);
        EXPECT_NEAR(m.cp_ideal[0], cp_cal * kBankCal, 1e-12 * std::fabs(cp_cal * kBankCal));
    }
}

TEST(IdealGasProperties, WaterAtFiveHundredKelvin) {
    Model m = mixture({45});
    ideal_gas_properties(m, 500.0);
    // Cp integrated from 373.2 K (dHv = 9894 cal/mol there), times 4.1868.
    EXPECT_NEAR(m.h_ideal[0], 45863.17286769147, 45863.17 * 1e-12);
    EXPECT_NEAR(m.s_ideal[0], 10.233217030996023, 10.23 * 1e-12);
    EXPECT_NEAR(m.cp_ideal[0], 35.48356504703857, 35.48 * 1e-12);
}

TEST(IdealGasProperties, HeatCapacityIsTheDerivativeOfEnthalpyAndEntropy) {
    const double dT = 1e-3;
    for (int id : {3, 7, 13, 22, 45, 17, 44}) {
        for (double T : {150.0, 300.0, 600.0, 1000.0}) {
            SCOPED_TRACE("id " + std::to_string(id) + " T " + std::to_string(T));
            Model m = mixture({id});
            ideal_gas_properties(m, T + dT);
            const double h_up = m.h_ideal[0], s_up = m.s_ideal[0];
            ideal_gas_properties(m, T - dT);
            const double h_dn = m.h_ideal[0], s_dn = m.s_ideal[0];
            ideal_gas_properties(m, T);
            const double cp = m.cp_ideal[0];
            EXPECT_NEAR((h_up - h_dn) / (2 * dT), cp, 1e-6 * std::fabs(cp));
            EXPECT_NEAR(T * (s_up - s_dn) / (2 * dT), cp, 1e-6 * std::fabs(cp));
        }
    }
}

TEST(IdealGasProperties, HydrogenFormsShareTheParaHydrogenReference) {
    Model m = mixture({29, 2, 28});
    const double dHv = 219.4 * kBankCal;

    // At the reference temperature para-hydrogen has h = dHv and s = 0; the
    // other forms are offset by their table differences there.
    ideal_gas_properties(m, m.Tb[0]);
    EXPECT_EQ(m.h_ideal[0], dHv);
    EXPECT_EQ(m.s_ideal[0], 0.0);
    EXPECT_NEAR(m.h_ideal[1] - m.h_ideal[0],
                tabulated_enthalpy(m, 20.35, 2) - tabulated_enthalpy(m, 20.35, 1), 1e-9);
    EXPECT_NEAR(m.h_ideal[2] - m.h_ideal[0],
                tabulated_enthalpy(m, 20.35, 3) - tabulated_enthalpy(m, 20.35, 1), 1e-9);
    EXPECT_GT(m.h_ideal[1] - m.h_ideal[0], 250.0 * kTableCal);  // ortho-para energy, 3/4 of it
    EXPECT_GT(m.s_ideal[1], 4.0 * kTableCal);

    // On a grid temperature the offsets are the printed differences.
    ideal_gas_properties(m, 20.0);
    EXPECT_NEAR(m.h_ideal[1] - m.h_ideal[0], (353.35 - 99.36) * kTableCal, 1e-9);
    EXPECT_NEAR(m.h_ideal[2] - m.h_ideal[0], (438.01 - 99.36) * kTableCal, 1e-9);
    EXPECT_NEAR(m.s_ideal[1] - m.s_ideal[0], (19.05 - 14.658) * kTableCal, 1e-12);
    EXPECT_NEAR(m.s_ideal[2] - m.s_ideal[0], (19.024 - 14.658) * kTableCal, 1e-12);
    // h = H(20 K) - H(20.35 K) + dHv with H(20.35 K) = 101.0988 cal/mol.
    EXPECT_NEAR(m.h_ideal[0], 911.3087808, 1e-9);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.cp_ideal[i], 4.968 * kTableCal) << i;
}

TEST(IdealGasProperties, HydrogenOutsideTheTableKeepsOnlyTheReferenceTerms) {
    Model m = mixture({29, 2, 28});
    for (double T : {5001.0, 9.99}) {
        SCOPED_TRACE("T " + std::to_string(T));
        ideal_gas_properties(m, T);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m.cp_ideal[i], 0.0);
            EXPECT_NEAR(m.h_ideal[i], 495.5865408, 1e-9);     // -H(Tb, id 29) + dHv
            EXPECT_NEAR(m.s_ideal[i], -61.686525391624, 1e-11);  // -S(Tb, id 29)
        }
    }
}

TEST(IdealGasProperties, EachPositionUsesItsOwnPath) {
    Model mix = mixture({7, 28, 45});
    ideal_gas_properties(mix, 300.0);
    for (int i : {0, 2}) {
        Model alone = mixture({mix.ids[i]});
        ideal_gas_properties(alone, 300.0);
        EXPECT_EQ(mix.h_ideal[i], alone.h_ideal[0]) << "id " << mix.ids[i];
        EXPECT_EQ(mix.s_ideal[i], alone.s_ideal[0]) << "id " << mix.ids[i];
        EXPECT_EQ(mix.cp_ideal[i], alone.cp_ideal[0]) << "id " << mix.ids[i];
    }
    EXPECT_EQ(mix.cp_ideal[1], 6.808 * kTableCal);  // ortho-hydrogen table, not the polynomial
}

}  // namespace
}  // namespace zeot
