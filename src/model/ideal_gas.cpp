// Ideal-gas enthalpy, entropy and heat capacity of the mixture components.
//
// Polynomial components integrate Cp = A + B T + C T^2 + D/T^2 from their
// reference temperature Tb, where the ideal gas is given the enthalpy dHv and
// zero entropy at 1 atm. The three hydrogen identifiers read the built-in tables
// instead; all three take their reference values from the para-hydrogen column,
// so the forms keep their mutual ortho-para offsets.
#include "model/ideal_gas.hpp"

#include <cmath>

#include "model/hydrogen_tables.hpp"

namespace zeot {

namespace {

constexpr double kTableJoulesPerCalorie = 4.184;
constexpr int kTableOrderPoints = 6;  // NMAX of the table readers
constexpr double kTableAccuracyPercent = 0.01;

// Table set of a hydrogen identifier, 0 for a polynomial component.
int table_set_of(int id) {
    switch (id) {
        case 29: return 1;
        case 2: return 2;
        case 28: return 3;
        default: return 0;
    }
}

// Row of the tables for a set number: 2 and 3 select their own column, any
// other value the para-hydrogen column.
int table_row(int set) { return (set == 2 || set == 3) ? set - 1 : 0; }

double read_table(Model& m, double T, const double* values, const double* grid, int points) {
    int status = 0;  // not looked at: outside the grid the reader gives 0.0
    return aitken_interpolate(T, values, grid, points, kTableOrderPoints, status,
                              kTableAccuracyPercent, m.aitken_work) *
           kTableJoulesPerCalorie;
}

}  // namespace

double tabulated_enthalpy(Model& m, double T, int set) {
    return read_table(m, T, kHydrogenEnthalpy[table_row(set)], kCaloricGridT, kCaloricGridPoints);
}

double tabulated_entropy(Model& m, double T, int set) {
    return read_table(m, T, kHydrogenEntropy[table_row(set)], kEntropyGridT, kEntropyGridPoints);
}

double tabulated_heat_capacity(Model& m, double T, int set) {
    return read_table(m, T, kHydrogenHeatCapacity[table_row(set)], kCaloricGridT,
                      kCaloricGridPoints);
}

void ideal_gas_properties(Model& m, double T) {
    m.evaluated_at.ideal_gas = T;
    for (int i = 0; i < m.N; ++i) {
        const double t0 = m.Tb[i];
        const int set = table_set_of(m.ids[i]);
        if (set != 0) {
            m.h_ideal[i] = tabulated_enthalpy(m, T, set) - tabulated_enthalpy(m, t0, 1) + m.dHv[i];
            m.s_ideal[i] = tabulated_entropy(m, T, set) - tabulated_entropy(m, t0, 1);
            m.cp_ideal[i] = tabulated_heat_capacity(m, T, set);
            continue;
        }
        const double A = m.A[i], B = m.B[i], C = m.C[i], D = m.D[i];
        m.cp_ideal[i] = A + B * T + C * T * T + D / (T * T);
        m.h_ideal[i] = A * (T - t0) + B * (T * T - t0 * t0) / 2.0 +
                       C * (T * T * T - t0 * t0 * t0) / 3.0 - D * (1.0 / T - 1.0 / t0) + m.dHv[i];
        m.s_ideal[i] = A * std::log(T / t0) + B * (T - t0) + C * (T * T - t0 * t0) / 2.0 -
                       D * (1.0 / (T * T) - 1.0 / (t0 * t0)) / 2.0;
    }
}

void ideal_gas_heat_capacities(Model& m, double T) {
    for (int i = 0; i < m.N; ++i) {
        const int set = table_set_of(m.ids[i]);
        if (set != 0) {
            m.cp_ideal[i] = tabulated_heat_capacity(m, T, set);
            continue;
        }
        const double A = m.A[i], B = m.B[i], C = m.C[i], D = m.D[i];
        m.cp_ideal[i] = A + B * T + C * T * T + D / (T * T);
    }
}

double aitken_interpolate(double X, const double* yt, const double* xt, int nelmts, int nmax,
                          int& status, double eps,
                          double (&work)[kAitkenMaxPoints][kAitkenMaxPoints + 1]) {
    if (nmax > kAitkenMaxPoints || nmax > nelmts) return 0.0;
    if (nmax < 1) return 0.0;  // no point to interpolate through

    // Interval (xt[k], xt[k+1]) holding X; a grid point returns its value as is.
    int k = -1;
    for (int j = 0; j + 1 < nelmts; ++j) {
        const double d1 = X - xt[j];
        const double d2 = xt[j + 1] - X;
        if (d1 == 0.0) {
            status = nmax;
            return yt[j];
        }
        if (d2 == 0.0) {
            status = nmax;
            return yt[j + 1];
        }
        if (d1 / d2 > 0.0) {
            k = j;
            break;
        }
    }
    if (k < 0) {  // outside the table: no extrapolation
        status = 1;
        return 0.0;
    }

    // Points of the interpolant: consecutive from k upwards while they stay
    // clear of the top of the table, otherwise taken alternately around the
    // interval, switching to one side once the other end is reached.
    int points[kAitkenMaxPoints];
    if (k + nmax <= nelmts - 2) {
        for (int p = 0; p < nmax; ++p) points[p] = k + p;
    } else {
        points[0] = k;
        int lo = k, hi = k;
        for (int L = 2; L <= nmax; ++L) {
            int next;
            if (lo == 0) {
                next = hi + 1;
            } else if (hi == nelmts - 1) {
                next = lo - 1;
            } else {
                next = (L % 2 == 0) ? hi + 1 : lo - 1;
            }
            if (next > hi) hi = next;
            if (next < lo) lo = next;
            points[L - 1] = next;
        }
    }

    // Aitken-Neville table: work[m][0] = x, work[m][1] = y, and column L holds
    // the interpolants through the first L-1 points and point m. The first
    // entry of each new column is compared with the first of the previous one.
    for (int p = 0; p < nmax; ++p) {
        work[p][0] = xt[points[p]];
        work[p][1] = yt[points[p]];
    }
    const double tolerance = eps / 100.0;
    for (int L = 2; L <= nmax; ++L) {  // 0-based column; pivot row L-2
        const double x_pivot = work[L - 2][0];
        const double y_pivot = work[L - 2][L - 1];
        for (int p = L - 1; p < nmax; ++p) {
            work[p][L] = (X - x_pivot) * (work[p][L - 1] - y_pivot) / (work[p][0] - x_pivot) + y_pivot;
            if (p == L - 1 && std::fabs((work[p][L] - y_pivot) / work[p][L]) <= tolerance) {
                status = L;
                return work[p][L];
            }
        }
    }
    status = 0;
    return work[nmax - 1][nmax];
}

}  // namespace zeot
