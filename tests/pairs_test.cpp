// Packed pair table, pair factors of a mixture, special model pairs and the
// K-value correction list.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/wait.h>

#include <thread>
#endif

#include "databank/pairs.hpp"

namespace zeot {
namespace {

// 1-based packed position of lo < hi in the 50 x 50 identifier table.
int position(int lo, int hi) { return (lo - 1) * 50 + hi - lo * (lo + 1) / 2; }

// Accepts the two identifiers in either order, then turns the 1-based position into an array
// index. The identifiers must differ: the formula has no slot for equal ones, and position(2, 2)
// gives 49, which belongs to the pair (1, 50).
double table_value(int a, int b) {
    const int lo = a < b ? a : b;
    const int hi = a < b ? b : a;
    return packed_pair_table()[position(lo, hi) - 1];
}

// Sets only N and the identifiers, so pair factors and special pairs still have to be filled by
// the caller. The order of the list becomes the component positions 0, 1, ... that the tests index
// with, and its length is not checked against the size of m.ids.
Model mixture(std::initializer_list<int> ids) {
    Model m;
    m.N = static_cast<int>(ids.size());
    int i = 0;
    for (int id : ids) m.ids[i++] = id;
    return m;
}

// ---------------------------------------------------------------- REMPA

TEST(Rempa, StoresAtThePackedPositionOfEitherOrder) {
    // The expected position k is 1-based, as in REMPA's own numbering.
    struct Case {
        int i, j, k;
    };
    // Both orders of a pair share one slot. The corners of the triangle are 1, 49 (end of the
    // first row), 50 (start of the second) and 1225 = 50 * 49 / 2, the last slot. Inside it, (7,
    // 10) gives 6 * 50 + 10 - 28 = 282.
    const Case cases[] = {{1, 2, 1}, {2, 1, 1}, {1, 50, 49}, {2, 3, 50}, {3, 2, 50}, {49, 50, 1225},
                          {50, 49, 1225}, {7, 10, 282}};
    for (const Case& c : cases) {
        // A new table for each case keeps the 3.5 of an earlier case from showing up as a stray
        // write.
        std::vector<double> table(kPairTableSize, 0.0);
        REMPA(c.i, c.j, 3.5, 50, table.data());
        // Scans the whole table, so a second write elsewhere fails as well as a missing one.
        for (int k = 1; k <= kPairTableSize; ++k) {
            ASSERT_EQ(table[k - 1], k == c.k ? 3.5 : 0.0)
                << "pair (" << c.i << ", " << c.j << "), position " << k;
        }
    }
}

TEST(Rempa, SmallerDimensionUsesItsOwnRowLength) {
    // n = 4: (1,2) (1,3) (1,4) (2,3) (2,4) (3,4) -> 1..6.
    std::vector<double> table(6, 0.0);
    // With n = 4, (2, 4) lands at 1 * 4 + 4 - 3 = 5, and (3, 4) at 2 * 4 + 4 - 6 = 6. A fixed row
    // length of 50 would put (2, 4) at 51, far outside these six elements.
    REMPA(4, 2, 1.0, 4, table.data());
    REMPA(3, 4, 2.0, 4, table.data());
    EXPECT_EQ(table, (std::vector<double>{0.0, 0.0, 0.0, 0.0, 1.0, 2.0}));
}

TEST(Rempa, EqualIdentifiersLeaveTheTableUnchanged) {
    std::vector<double> table(kPairTableSize, 0.25);
    // The position formula would hit other slots here: (7, 7) gives 279, the slot of (6, 50), and
    // (1, 1) gives 0, before the first one. Equal identifiers therefore have to be ignored rather
    // than stored.
    for (int id : {1, 7, 50}) REMPA(id, id, 9.0, 50, table.data());
    for (double v : table) ASSERT_EQ(v, 0.25);
}

// Predicate for EXPECT_EXIT. On POSIX the argument is a wait status, so WIFEXITED must hold before
// the exit code is read, and a process killed by a signal does not count as an orderly stop. On
// Windows the argument is the exit code itself.
bool exited_with_nonzero_status(int status) {
#ifdef _WIN32
    return status != 0;
#else
    return WIFEXITED(status) && WEXITSTATUS(status) != 0;
#endif
}

TEST(RempaDeathTest, IdentifierBeyondTheDimensionStopsTheProcess) {
    std::vector<double> table(kPairTableSize, 1.0);
    // The call runs in a child process, so the test continues after the exit. The anchored pattern
    // is matched against stderr, which makes the blank before the newline part of the expected
    // message.
    EXPECT_EXIT(REMPA(3, 51, 1.0, 50, table.data()), exited_with_nonzero_status,
                "^REMPA: depassement de capacite tableau \n$");
    // The oversized identifier is tried in the first place too, because the check must not depend
    // on the argument order.
    EXPECT_EXIT(REMPA(51, 3, 1.0, 50, table.data()), exited_with_nonzero_status,
                "^REMPA: depassement de capacite tableau \n$");
    // n + 1 in a small table.
    EXPECT_EXIT(REMPA(1, 5, 1.0, 4, table.data()), exited_with_nonzero_status,
                "^REMPA: depassement de capacite tableau \n$");
}

// ---------------------------------------------------------- stored values

struct PairGroup {
    // One group stands for as many pairs as it has partners, all with the same value. In the list
    // below the first identifier is the smaller one of each pair.
    int first;
    std::vector<int> partners;
    double value;
};

// Both ends are included: range(10, 16) yields seven identifiers. It is empty if from exceeds to.
std::vector<int> range(int from, int to) {
    std::vector<int> r;
    for (int id = from; id <= to; ++id) r.push_back(id);
    return r;
}

// The stored pair values, one group per first identifier and value.
std::vector<PairGroup> stored_groups() {
    std::vector<PairGroup> g = {
        {1, {3}, 1.214},        {1, {27}, 1.66},
        {2, {3}, 1.04},         {2, {4}, 1.06},        {2, {7}, 1.18},      {2, {8}, 1.16},
        {2, {9}, 1.22},         {2, range(10, 16), 1.06}, {2, {17}, 1.3},   {2, {22}, 1.21},
        {3, {4}, 0.985},        {3, {7}, 0.97},        {3, {8, 9}, 0.93},   {3, range(10, 17), 0.89},
        {3, {27}, 0.839},       {3, {28, 29}, 1.04},
        {4, {7}, 0.98},         {4, {8, 9}, 0.96},     {4, range(10, 17), 0.94}, {4, {28, 29}, 1.06},
        {6, {7, 26}, 0.94},
        {7, range(10, 17), 0.99}, {7, {22}, 0.91},     {7, {23}, 0.925},    {7, {26}, 0.975},
        {7, {28, 29}, 1.18},
        {8, {9}, 0.98},         {8, {22}, 0.91},       {8, {23}, 0.925},    {8, {28, 29}, 1.16},
        {9, {22}, 0.91},        {9, {23}, 0.93},       {9, {28, 29}, 1.22},
        {10, {15, 16, 17}, 0.99}, {10, {22}, 0.87},    {10, {28, 29}, 1.06},
        {11, {15, 16, 17}, 0.99}, {11, {22}, 0.87},    {11, {28, 29}, 1.06},
        {17, {22}, 0.87},       {17, {28, 29}, 1.3},
        {22, {28, 29}, 1.21},
        {25, {26}, 0.973},
        {31, {45}, 1.29},
    };
    // The groups written out above cover 87 pairs. Each of these five identifiers adds three more
    // (22, 28 and 29), which makes the 102 that the table tests count.
    for (int id = 12; id <= 16; ++id) {
        g.push_back({id, {22}, 0.87});
        g.push_back({id, {28, 29}, 1.06});
    }
    return g;
}

// Works from both sides: the number of entries other than 1.0 equals the number of listed pairs,
// and each listed pair has its value. Together they show that no unlisted pair differs from 1.0. A
// new stored pair needs an entry in stored_groups and a change to every count of 102.
TEST(PackedPairTable, HoldsTheStoredPairsAndOneEverywhereElse) {
    const double* t = packed_pair_table();
    int differing = 0;
    for (int k = 0; k < kPairTableSize; ++k) {
        if (t[k] != 1.0) ++differing;
    }
    EXPECT_EQ(differing, 102);

    int listed = 0;
    for (const PairGroup& g : stored_groups()) {
        for (int partner : g.partners) {
            EXPECT_EQ(table_value(g.first, partner), g.value) << g.first << " with " << partner;
            ++listed;
        }
    }
    // Checks the list itself, so that a group lost or added by an edit is noticed.
    EXPECT_EQ(listed, 102);
}

TEST(PackedPairTable, SpecialPairsAndLastRowsKeepOne) {
    // Pairs such as (1, 2) and (45, 47) get their factor from set_special_pairs, so the table
    // holds the neutral 1.0 for them. (48, 50) and (49, 50) are the last two slots, 1224 and 1225.
    for (auto [a, b] : {std::pair{1, 2}, {1, 28}, {1, 29}, {22, 47}, {45, 47}, {23, 47}, {22, 23},
                        {2, 28}, {48, 50}, {49, 50}}) {
        EXPECT_EQ(table_value(a, b), 1.0) << a << " with " << b;
    }
}

TEST(PackedPairTable, LaterCallsReuseTheFilledTable) {
    const double* first = packed_pair_table();
    // A copy is needed: comparing through the pointer alone would compare the table with itself.
    const std::vector<double> before(first, first + kPairTableSize);
    Model m = mixture({7, 3});
    fill_pair_factors(m);
    fill_pair_factors(m);
    EXPECT_EQ(packed_pair_table(), first);
    EXPECT_EQ(std::vector<double>(first, first + kPairTableSize), before);
}

#ifndef _WIN32
TEST(PackedPairTableDeathTest, ConcurrentFirstUseSeesOneCompleteTable) {
    // A fresh process (the threadsafe style re-runs the executable), so that
    // the first use of the table happens here, from several threads at once.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // Must be set before EXPECT_EXIT, which reads the style when it starts the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<int> bad{0};
            std::atomic<const double*> seen{nullptr};
            std::vector<std::thread> threads;
            for (int n = 0; n < 8; ++n) {
                // Capturing by reference is valid because all threads are joined before the
                // block's variables go away. Failures are counted in bad and reported through the
                // exit code, since the checks run in the child process.
                threads.emplace_back([&] {
                    const double* t = packed_pair_table();
                    const double* expected = nullptr;
                    // The first thread to arrive stores its pointer. For the others the exchange
                    // fails and loads the stored pointer into expected, so a thread that was given
                    // a different table is counted.
                    if (!seen.compare_exchange_strong(expected, t) && expected != t) ++bad;
                    int differing = 0;
                    for (int k = 0; k < kPairTableSize; ++k) differing += t[k] != 1.0;
                    // A thread that saw a half-filled table would find fewer than 102 entries or a
                    // missing late one; (31, 45) sits at position 1049.
                    if (differing != 102 || t[position(31, 45) - 1] != 1.29) ++bad;
                });
            }
            for (std::thread& th : threads) th.join();
            std::exit(bad.load() == 0 ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
    // Restores the style for the death tests that run later in this process.
    GTEST_FLAG_SET(death_test_style, style);
}
#endif

// ---------------------------------------------------------- pair factors

TEST(FillPairFactors, BinaryMixtures) {
    struct Case {
        int a, b;
        double factor;
    };
    // Identifiers above 50 are outside the table and must give 1.0 without a lookup. For (60, 2)
    // the formula would yield 107, the slot of (3, 13), and so return 0.89.
    const Case cases[] = {{7, 3, 0.97}, {3, 7, 0.97}, {7, 45, 1.0}, {45, 31, 1.29}, {31, 45, 1.29},
                          {3, 51, 1.0}, {60, 2, 1.0}};
    for (const Case& c : cases) {
        Model m = mixture({c.a, c.b});
        // The value -4.0 is no valid result here, so an entry that was not written can be told
        // from one set to 0.0 or 1.0.
        for (auto& row : m.pair_factor) for (double& v : row) v = -4.0;
        for (auto& row : m.pair_factor_dt) for (double& v : row) v = -4.0;
        fill_pair_factors(m);
        SCOPED_TRACE(testing::Message() << "mixture (" << c.a << ", " << c.b << ")");
        EXPECT_EQ(m.pair_factor[0][1], c.factor);
        EXPECT_EQ(m.pair_factor[1][0], c.factor);
        EXPECT_EQ(m.pair_factor[0][0], 1.0);
        EXPECT_EQ(m.pair_factor[1][1], 1.0);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) EXPECT_EQ(m.pair_factor_dt[i][j], 0.0);
        // Beyond N nothing is touched.
        EXPECT_EQ(m.pair_factor[0][2], -4.0);
        EXPECT_EQ(m.pair_factor[2][2], -4.0);
    }
}

TEST(FillPairFactors, ReadsEachPositionPairOfALongerList) {
    Model m = mixture({22, 2, 7, 45, 29});
    fill_pair_factors(m);
    // Rows and columns follow the mixture's order, not the identifiers': entry (0, 2) is the pair
    // 22 with 7, stored as (7, 22) = 0.91.
    const double expected[5][5] = {
        {1.0, 1.21, 0.91, 1.0, 1.21},
        {1.21, 1.0, 1.18, 1.0, 1.0},
        {0.91, 1.18, 1.0, 1.0, 1.18},
        {1.0, 1.0, 1.0, 1.0, 1.0},
        {1.21, 1.0, 1.18, 1.0, 1.0},
    };
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) EXPECT_EQ(m.pair_factor[i][j], expected[i][j]) << i << ", " << j;
}

TEST(FillPairFactors, SingleComponentSetsOnlyTheDiagonalEntry) {
    Model m = mixture({7});
    m.pair_factor[0][0] = 0.5;
    m.pair_factor[0][1] = 0.5;
    m.pair_factor[1][0] = 0.5;
    // For one component the derivative entry keeps its old value, unlike the binary case, where
    // the diagonal derivatives are set to 0.
    m.pair_factor_dt[0][0] = 0.5;
    fill_pair_factors(m);
    EXPECT_EQ(m.pair_factor[0][0], 1.0);
    EXPECT_EQ(m.pair_factor[0][1], 0.5);
    EXPECT_EQ(m.pair_factor[1][0], 0.5);
    EXPECT_EQ(m.pair_factor_dt[0][0], 0.5);
}

// ---------------------------------------------------------- special pairs

Model special_mixture(std::initializer_list<int> ids, double T) {
    // The order of the calls matters. fill_pair_factors writes the table's factor for every pair,
    // and set_special_pairs then replaces it for the special ones; the other way round, the
    // table's 1.0 would overwrite them.
    Model m = mixture(ids);
    for (auto& row : m.nrtl_alpha) for (double& v : row) v = 7.0;  // stale values
    fill_pair_factors(m);
    set_special_pairs(m, T, PairLookup::look_up);
    return m;
}

TEST(SetSpecialPairs, WaterMethanolEnergiesAtThreeHundredKelvin) {
    const double T = 300.0;
    const double C_wm = 101.325 * (302.5 + 0.1457 * T);
    // At 300 K this is 101.325 * (-1238.2 + 1224.3), so rounding in the large terms weighs more in
    // the small difference. That is why the energies are compared with a relative tolerance.
    const double C_mw = 101.325 * (-1238.2 + 4.081 * T);
    struct Case {
        int first, second;
        int w, mth;  // positions of water and methanol
    };
    // The energies are not symmetric: swapping the components must move each value to the
    // transposed entry, while alpha and the pair factor stay the same in both directions.
    for (const Case& c : {Case{45, 47, 0, 1}, Case{47, 45, 1, 0}}) {
        Model m = special_mixture({c.first, c.second}, T);
        SCOPED_TRACE(testing::Message() << "mixture (" << c.first << ", " << c.second << ")");
        EXPECT_EQ(m.nrtl_alpha[0][1], 0.03);
        EXPECT_EQ(m.nrtl_alpha[1][0], 0.03);
        EXPECT_EQ(m.nrtl_alpha_dt[0][1], 0.0);
        // Intercept plus T times slope: C_mw cancels to -1408.4 from about 1.2e5.
        EXPECT_NEAR(m.pair_energy[c.w][c.mth], C_wm, 1e-9 * std::abs(C_wm));
        EXPECT_NEAR(m.pair_energy[c.mth][c.w], C_mw, 1e-9 * std::abs(C_mw));
        EXPECT_DOUBLE_EQ(m.pair_energy_dt[c.w][c.mth], 101.325 * 0.1457);
        EXPECT_DOUBLE_EQ(m.pair_energy_dt[c.mth][c.w], 101.325 * 4.081);
        EXPECT_EQ(m.pair_factor[0][1], 0.0);
        EXPECT_EQ(m.pair_factor[1][0], 0.0);
        EXPECT_EQ(m.pair_factor[0][0], 1.0);
        EXPECT_EQ(m.nrtl_alpha[0][0], 0.0);
        EXPECT_EQ(m.pair_factor_dt[0][1], 0.0);
    }
}

TEST(SetSpecialPairs, HeliumHydrogenPairFactorLinearInT) {
    for (int hydrogen : {2, 28, 29}) {
        Model m = mixture({1, hydrogen});
        // Two different values, so that both an overwrite and a swap would show.
        m.pair_energy[0][1] = 55.0;
        m.pair_energy[1][0] = 66.0;
        fill_pair_factors(m);
        set_special_pairs(m, 20.0, PairLookup::look_up);
        SCOPED_TRACE(testing::Message() << "hydrogen id " << hydrogen);
        EXPECT_DOUBLE_EQ(m.nrtl_alpha[0][1], -0.02325 + 0.0006156 * 20.0);
        EXPECT_DOUBLE_EQ(m.nrtl_alpha[1][0], -0.02325 + 0.0006156 * 20.0);
        // With the slope 0.0023 at 20 K the temperature part is 0.046, which leaves 0.851 as the
        // constant part.
        EXPECT_DOUBLE_EQ(m.pair_factor[0][1], 0.897);
        EXPECT_DOUBLE_EQ(m.pair_factor[1][0], 0.897);
        EXPECT_EQ(m.pair_factor_dt[0][1], 0.0023);
        EXPECT_EQ(m.pair_factor_dt[1][0], 0.0023);
        EXPECT_EQ(m.nrtl_alpha_dt[1][0], 0.0006156);
        // The energies are left to the mixing rule.
        EXPECT_EQ(m.pair_energy[0][1], 55.0);
        EXPECT_EQ(m.pair_energy[1][0], 66.0);
    }
}

TEST(SetSpecialPairs, ThreeEnergyPairsOfOneMixture) {
    // (22, 47, 23): 2247 at (0, 1), 4723 at (1, 2), 2223 at (0, 2).
    const double T = 250.0;
    Model m = special_mixture({22, 47, 23}, T);
    struct Case {
        int p, q;
        double alpha, C_pq, C_qp;
    };
    // Here p is the component named first in the pair's code, so for 4723 it is 47 although 23 is
    // the smaller identifier. At 250 K the first energy is 101.325 * (-345 + 350.25), again a
    // small difference of large terms.
    const Case cases[] = {
        {0, 1, 0.05438 - 0.000651 * T, 101.325 * (-345.0 + 1.401 * T), 101.325 * (148.7 + 0.3196 * T)},
        {1, 2, -0.3751 + 0.000586 * T, 101.325 * (-142.09 + 1.256 * T),
         101.325 * (306.79 - 0.9732 * T)},
        {0, 2, 1.00703 + 0.004051 * T, 101.325 * (525.603 - 1.277 * T),
         101.325 * (322.037 + 0.2995 * T)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "positions " << c.p << ", " << c.q);
        EXPECT_DOUBLE_EQ(m.nrtl_alpha[c.p][c.q], c.alpha);
        EXPECT_DOUBLE_EQ(m.nrtl_alpha[c.q][c.p], c.alpha);
        EXPECT_NEAR(m.pair_energy[c.p][c.q], c.C_pq, 1e-9 * std::abs(c.C_pq));
        EXPECT_NEAR(m.pair_energy[c.q][c.p], c.C_qp, 1e-9 * std::abs(c.C_qp));
        EXPECT_EQ(m.pair_factor[c.p][c.q], 0.0);
    }
}

TEST(SetSpecialPairs, ReEvaluationDependsOnlyOnTheNewTemperature) {
    // The lists cover three energy pairs, one energy pair with another component in between, and a
    // helium-hydrogen pair beside ordinary table pairs whose factors must survive.
    for (auto ids : {std::initializer_list<int>{22, 47, 23}, {45, 7, 47}, {29, 1, 3}}) {
        Model moved = special_mixture(ids, 240.0);
        // Re-evaluation relies on the look_up done in special_mixture. The detour over 310 K would
        // leave a trace if new values were built on the current ones instead of on the stored
        // coefficients.
        set_special_pairs(moved, 310.0, PairLookup::reevaluate);
        set_special_pairs(moved, 280.0, PairLookup::reevaluate);
        const Model fresh = special_mixture(ids, 280.0);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(moved.nrtl_alpha[i][j], fresh.nrtl_alpha[i][j], 1e-13) << i << j;
                EXPECT_NEAR(moved.pair_factor[i][j], fresh.pair_factor[i][j], 1e-13) << i << j;
                EXPECT_NEAR(moved.pair_energy[i][j], fresh.pair_energy[i][j], 1e-9) << i << j;
            }
        }
    }
}

TEST(SetSpecialPairs, MixtureWithoutModelPairsGetsZeroAlpha) {
    // 45 and 22 each form a model pair with 47, but not with each other, so matching a single
    // identifier is not enough.
    for (auto ids : {std::initializer_list<int>{3, 7}, {45, 22}, {7}}) {
        Model m = special_mixture(ids, 150.0);
        // Built without set_special_pairs, so it shows the plain table factors that the call must
        // leave alone.
        const Model reference = [&] {
            Model r = mixture(ids);
            fill_pair_factors(r);
            return r;
        }();
        for (int i = 0; i < m.N; ++i) {
            for (int j = 0; j < m.N; ++j) {
                EXPECT_EQ(m.nrtl_alpha[i][j], 0.0);
                EXPECT_EQ(m.nrtl_alpha_dt[i][j], 0.0);
                EXPECT_EQ(m.pair_factor[i][j], reference.pair_factor[i][j]);
            }
        }
    }
}

TEST(SetSpecialPairs, BinaryWithOneModelPairRecordsJustThatPair) {
    // needed = 1: the search ends at the first hit.
    Model m = special_mixture({47, 22}, 200.0);
    EXPECT_DOUBLE_EQ(m.nrtl_alpha[0][1], 0.05438 - 0.000651 * 200.0);
    // Component 22 is at position 1 here, so the 22-to-47 energy goes to [1][0]: 101.325 * (-345 +
    // 280.2) at 200 K.
    EXPECT_DOUBLE_EQ(m.pair_energy[1][0], 101.325 * (-345.0 + 1.401 * 200.0));
    EXPECT_DOUBLE_EQ(m.pair_energy[0][1], 101.325 * (148.7 + 0.3196 * 200.0));
    // The intercept is the part of the energy without T, already multiplied by 101.325 and indexed
    // like pair_energy.
    EXPECT_DOUBLE_EQ(m.energy_intercept[1][0], 101.325 * -345.0);
    EXPECT_DOUBLE_EQ(m.energy_intercept[0][1], 101.325 * 148.7);
    EXPECT_EQ(m.nrtl_alpha[0][2], 7.0);  // beyond N, untouched
}

// --------------------------------------------------- K-value corrections

TEST(FindKCorrectionPairs, CollectsThePairsInTableOrder) {
    struct Case {
        std::vector<int> ids;
        std::vector<int> codes;
    };
    // A code is 100 times the larger identifier plus the smaller, so 703 is the pair 7 and 3. The
    // codes come in ascending order whatever the order of the mixture. Of the six pairs in {3, 9,
    // 11, 7} five have an entry; 9 with 11 has none.
    const Case cases[] = {
        {{3, 7}, {703}},
        {{7, 3}, {703}},
        {{7, 9, 3}, {703, 903, 907}},
        {{3, 9, 11, 7}, {703, 903, 907, 1103, 1107}},
        {{11, 9}, {}},
        {{45, 47}, {}},
        {{7}, {}},
    };
    for (const Case& c : cases) {
        Model m;
        m.N = static_cast<int>(c.ids.size());
        for (int i = 0; i < m.N; ++i) m.ids[i] = c.ids[i];
        // A leftover count, which the search must reset even when it finds nothing.
        m.k_correction_count = 4;
        const bool present = find_k_correction_pairs(m);
        SCOPED_TRACE(testing::Message() << "first id " << c.ids[0] << ", N " << m.N);
        EXPECT_EQ(present, !c.codes.empty());
        // ASSERT rather than EXPECT, because the loop below reads as many entries as are expected.
        ASSERT_EQ(m.k_correction_count, static_cast<int>(c.codes.size()));
        for (std::size_t n = 0; n < c.codes.size(); ++n) {
            EXPECT_EQ(m.k_correction_pairs[n].code, c.codes[n]);
        }
    }
}

TEST(FindKCorrectionPairs, StoresTheFourParameters) {
    Model m = mixture({11, 3, 7});
    find_k_correction_pairs(m);
    ASSERT_EQ(m.k_correction_count, 3);
    // The mixture lists 11 first, yet 703 comes out first. The parameters are plain stored
    // constants, so they are compared exactly.
    const KCorrectionPair expected[] = {{703, 0.84, 0.16, 111.0, 0.15},
                                        {1103, 0.45, 0.3, 180.0, 0.04},
                                        {1107, 0.925, -0.075, 165.0, 0.0715}};
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(m.k_correction_pairs[n].code, expected[n].code);
        EXPECT_EQ(m.k_correction_pairs[n].p1, expected[n].p1);
        EXPECT_EQ(m.k_correction_pairs[n].p2, expected[n].p2);
        EXPECT_EQ(m.k_correction_pairs[n].p3, expected[n].p3);
        EXPECT_EQ(m.k_correction_pairs[n].p4, expected[n].p4);
    }
}

// The pair 3 and 7 has a K-value correction (703) but no special model pair. The two lists are
// independent, so alpha is 0 and the factor stays at the table's 0.97.
TEST(FindKCorrectionPairs, NitrogenMethaneHasNoModelPair) {
    Model m = special_mixture({3, 7}, 120.0);
    EXPECT_EQ(m.nrtl_alpha[0][1], 0.0);
    EXPECT_EQ(m.nrtl_alpha[1][0], 0.0);
    EXPECT_EQ(m.pair_factor[0][1], 0.97);
}

}  // namespace
}  // namespace zeot
