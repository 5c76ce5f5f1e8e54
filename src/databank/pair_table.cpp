// The packed table of pair factors over identifier pairs and its copy into the
// pair matrices of a mixture.
//
// The table is the strict upper triangle of a symmetric 50 x 50 matrix indexed
// by identifiers, stored row after row: entry (lo, hi), lo < hi, sits at the
// 1-based position k = (lo - 1) n + hi - lo (lo + 1) / 2. A value of 1.0 leaves
// the cross interaction energy of the mixing rule uncorrected.
#include "databank/pairs.hpp"

#include <cstdio>
#include <cstdlib>

namespace zeot {

namespace {

// 1-based packed position of the pair lo < hi in a table of dimension n.
int packed_position(int lo, int hi, int n) { return (lo - 1) * n + hi - lo * (lo + 1) / 2; }

// The table with its fill flag: 1 as loaded, 2 once the built-in values are in.
struct PackedPairTable {
    int fill_flag = 1;
    double values[kPairTableSize] = {};
};

// Stores the built-in pair values, smaller identifier first. Every pair not
// listed here keeps 1.0, among them the special pairs, whose factor is set
// with their temperature-dependent parameters.
void fill_packed_pair_table(PackedPairTable& t) {
    if (t.fill_flag != 1) return;
    t.fill_flag = 2;
    for (double& v : t.values) v = 1.0;

    const int n = kPairTableDimension;
    double* p = t.values;

    // helium
    REMPA(1, 3, 1.214, n, p);
    REMPA(1, 27, 1.66, n, p);
    // hydrogen
    REMPA(2, 3, 1.04, n, p);
    REMPA(2, 4, 1.06, n, p);
    REMPA(2, 7, 1.18, n, p);
    REMPA(2, 8, 1.16, n, p);
    REMPA(2, 9, 1.22, n, p);
    REMPA(2, 10, 1.06, n, p);
    REMPA(2, 11, 1.06, n, p);
    REMPA(2, 12, 1.06, n, p);
    REMPA(2, 13, 1.06, n, p);
    REMPA(2, 14, 1.06, n, p);
    REMPA(2, 15, 1.06, n, p);
    REMPA(2, 16, 1.06, n, p);
    REMPA(2, 17, 1.3, n, p);
    REMPA(2, 22, 1.21, n, p);
    // nitrogen
    REMPA(3, 4, 0.985, n, p);
    REMPA(3, 7, 0.97, n, p);
    REMPA(3, 8, 0.93, n, p);
    REMPA(3, 9, 0.93, n, p);
    REMPA(3, 10, 0.89, n, p);
    REMPA(3, 11, 0.89, n, p);
    REMPA(3, 12, 0.89, n, p);
    REMPA(3, 13, 0.89, n, p);
    REMPA(3, 14, 0.89, n, p);
    REMPA(3, 15, 0.89, n, p);
    REMPA(3, 16, 0.89, n, p);
    REMPA(3, 17, 0.89, n, p);
    REMPA(3, 27, 0.839, n, p);
    REMPA(3, 28, 1.04, n, p);
    REMPA(3, 29, 1.04, n, p);
    // carbon monoxide
    REMPA(4, 7, 0.98, n, p);
    REMPA(4, 8, 0.96, n, p);
    REMPA(4, 9, 0.96, n, p);
    REMPA(4, 10, 0.94, n, p);
    REMPA(4, 11, 0.94, n, p);
    REMPA(4, 12, 0.94, n, p);
    REMPA(4, 13, 0.94, n, p);
    REMPA(4, 14, 0.94, n, p);
    REMPA(4, 15, 0.94, n, p);
    REMPA(4, 16, 0.94, n, p);
    REMPA(4, 17, 0.94, n, p);
    REMPA(4, 28, 1.06, n, p);
    REMPA(4, 29, 1.06, n, p);
    // oxygen
    REMPA(6, 7, 0.94, n, p);
    REMPA(6, 26, 0.94, n, p);
    // methane with the C3 to C6 hydrocarbons, then the others
    for (int id = 10; id <= 17; ++id) REMPA(7, id, 0.99, n, p);
    REMPA(7, 22, 0.91, n, p);
    REMPA(7, 23, 0.925, n, p);
    REMPA(7, 26, 0.975, n, p);
    REMPA(7, 28, 1.18, n, p);
    REMPA(7, 29, 1.18, n, p);
    // ethylene
    REMPA(8, 9, 0.98, n, p);
    REMPA(8, 22, 0.91, n, p);
    REMPA(8, 23, 0.925, n, p);
    REMPA(8, 28, 1.16, n, p);
    REMPA(8, 29, 1.16, n, p);
    // ethane
    REMPA(9, 22, 0.91, n, p);
    REMPA(9, 23, 0.93, n, p);
    REMPA(9, 28, 1.22, n, p);
    REMPA(9, 29, 1.22, n, p);
    // propylene
    REMPA(10, 15, 0.99, n, p);
    REMPA(10, 16, 0.99, n, p);
    REMPA(10, 17, 0.99, n, p);
    REMPA(10, 22, 0.87, n, p);
    REMPA(10, 28, 1.06, n, p);
    REMPA(10, 29, 1.06, n, p);
    // propane
    REMPA(11, 15, 0.99, n, p);
    REMPA(11, 16, 0.99, n, p);
    REMPA(11, 17, 0.99, n, p);
    REMPA(11, 22, 0.87, n, p);
    REMPA(11, 28, 1.06, n, p);
    REMPA(11, 29, 1.06, n, p);
    // the butenes, butanes and pentanes
    REMPA(12, 22, 0.87, n, p);
    REMPA(12, 28, 1.06, n, p);
    REMPA(12, 29, 1.06, n, p);
    REMPA(13, 22, 0.87, n, p);
    REMPA(13, 28, 1.06, n, p);
    REMPA(13, 29, 1.06, n, p);
    REMPA(14, 22, 0.87, n, p);
    REMPA(14, 28, 1.06, n, p);
    REMPA(14, 29, 1.06, n, p);
    REMPA(15, 22, 0.87, n, p);
    REMPA(15, 28, 1.06, n, p);
    REMPA(15, 29, 1.06, n, p);
    REMPA(16, 22, 0.87, n, p);
    REMPA(16, 28, 1.06, n, p);
    REMPA(16, 29, 1.06, n, p);
    // n-hexane
    REMPA(17, 22, 0.87, n, p);
    REMPA(17, 28, 1.3, n, p);
    REMPA(17, 29, 1.3, n, p);
    // carbon dioxide
    REMPA(22, 28, 1.21, n, p);
    REMPA(22, 29, 1.21, n, p);
    // xenon
    REMPA(25, 26, 0.973, n, p);
    // ammonia
    REMPA(31, 45, 1.29, n, p);
}

PackedPairTable make_packed_pair_table() {
    PackedPairTable t;
    fill_packed_pair_table(t);
    return t;
}

}  // namespace

void REMPA(int i, int j, double value, int n, double* table) {
    if (i == j) return;
    const int lo = i < j ? i : j;
    const int hi = i < j ? j : i;
    if (hi > n) {
        // The one stop of the library: a pair beyond the table's dimension.
        std::fputs("REMPA: depassement de capacite tableau \n", stderr);
        std::fflush(stderr);
        std::exit(1);
    }
    table[packed_position(lo, hi, n) - 1] = value;
}

const double* packed_pair_table() {
    // Initialised once per process on first use; the language guarantees that
    // concurrent first calls wait for the one initialisation.
    static const PackedPairTable table = make_packed_pair_table();
    return table.values;
}

void fill_pair_factors(Model& m) {
    const double* table = packed_pair_table();
    const int N = m.N;
    if (N <= 1) {
        m.pair_factor[0][0] = 1.0;
        return;
    }
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            m.pair_factor[i][j] = 1.0;
            m.pair_factor_dt[i][j] = 0.0;
        }
    }
    for (int i = 0; i < N; ++i) {
        for (int j = i + 1; j < N; ++j) {
            const int lo = m.ids[i] < m.ids[j] ? m.ids[i] : m.ids[j];
            const int hi = m.ids[i] < m.ids[j] ? m.ids[j] : m.ids[i];
            // Identifiers beyond the table keep 1.0. A repeated identifier (lo == hi)
            // or one below 1 has no packed position and keeps 1.0 as well.
            if (hi > kPairTableDimension || lo == hi || lo < 1) continue;
            const double v = table[packed_position(lo, hi, kPairTableDimension) - 1];
            m.pair_factor[i][j] = v;
            m.pair_factor[j][i] = v;
        }
    }
    if (m.pair_overrides == nullptr) return;
    // The caller's factors, the last one of a pair counting.
    for (const PairFactorOverride& o : m.pair_overrides->factors) {
        for (int i = 0; i < N; ++i) {
            for (int j = 0; j < N; ++j) {
                if (i != j && m.ids[i] == o.id1 && m.ids[j] == o.id2) {
                    m.pair_factor[i][j] = o.value;
                    m.pair_factor[j][i] = o.value;
                }
            }
        }
    }
}

double bank_pair_factor(int id1, int id2) {
    const int lo = id1 < id2 ? id1 : id2;
    const int hi = id1 < id2 ? id2 : id1;
    if (hi > kPairTableDimension || lo == hi || lo < 1) return 1.0;
    return packed_pair_table()[packed_position(lo, hi, kPairTableDimension) - 1];
}

}  // namespace zeot
