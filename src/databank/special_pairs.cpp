// Binary pairs with their own parameters: the model pairs with an NRTL
// non-randomness linear in T and either interaction energies or a pair factor
// linear in T, and the pairs whose K-values get a tanh-shaped correction.
//
// Both lists key a pair by the code 100 a + b of the ordered identifiers
// (a, b) and look for it among all ordered pairs of the mixture list.
#include "databank/pairs.hpp"

namespace zeot {

namespace {

// Scale of the stored energy parameters (the atmosphere in kPa).
constexpr double kEnergyUnit = 101.325;

struct ModelPair {
    int code;
    double P1, P2;  // alpha = P1 + P2 T
    double P3, P4;  // C_ab = 101.325 (P3 + P4 T), or pair factor P3 + P4 T
    double P5, P6;  // C_ba = 101.325 (P5 + P6 T); both 0 for a pair-factor pair
};

constexpr ModelPair kModelPairs[] = {
    {2247, 0.05438, -0.000651, -345.0, 1.401, 148.7, 0.3196},     // CO2 - methanol
    {4547, 0.03, 0.0, 302.5, 0.1457, -1238.2, 4.081},             // water - methanol
    {4723, -0.3751, 0.000586, -142.09, 1.256, 306.79, -0.9732},   // methanol - H2S
    {2223, 1.00703, 0.004051, 525.603, -1.277, 322.037, 0.2995},  // CO2 - H2S
    {102, -0.02325, 0.0006156, 0.851, 0.0023, 0.0, 0.0},          // helium - hydrogen (ids 2,
    {128, -0.02325, 0.0006156, 0.851, 0.0023, 0.0, 0.0},          // 28 and 29 are the three
    {129, -0.02325, 0.0006156, 0.851, 0.0023, 0.0, 0.0},          // hydrogen entries)
};

// p1 + p2 tanh(p4 (T - p3)) on the K-value of code/100 in the presence of code%100.
constexpr KCorrectionPair kKCorrectionPairs[kMaxKCorrectionPairs] = {
    {703, 0.84, 0.16, 111.0, 0.15},    // methane with nitrogen
    {903, 0.7, 0.1, 143.0, 0.08},      // ethane with nitrogen
    {907, 0.92, -0.05, 155.0, 0.04},   // ethane with methane
    {1103, 0.45, 0.3, 180.0, 0.04},    // propane with nitrogen
    {1107, 0.925, -0.075, 165.0, 0.0715},  // propane with methane
};

// First ordered position pair (p, q) of the mixture with 100 id_p + id_q == code,
// scanning p in the outer and q in the inner loop. False when there is none.
bool find_ordered_pair(const Model& m, int code, int& p, int& q) {
    for (int i = 0; i < m.N; ++i) {
        for (int j = 0; j < m.N; ++j) {
            if (100 * m.ids[i] + m.ids[j] == code) {
                p = i;
                q = j;
                return true;
            }
        }
    }
    return false;
}

void record_model_pairs(Model& m) {
    const int N = m.N;
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            m.nrtl_alpha[i][j] = 0.0;
            m.nrtl_alpha_dt[i][j] = 0.0;
        }
    }
    int found = 0;
    const int needed = N * (N - 1) / 2;
    for (const ModelPair& s : kModelPairs) {
        int p = 0, q = 0;
        if (!find_ordered_pair(m, s.code, p, q)) continue;
        // A non-zero alpha marks the pair for the evaluation at T.
        m.nrtl_alpha[p][q] = 1.0;
        m.nrtl_alpha[q][p] = 1.0;
        m.alpha_intercept[p][q] = s.P1;
        m.alpha_intercept[q][p] = s.P1;
        m.nrtl_alpha_dt[p][q] = s.P2;
        m.nrtl_alpha_dt[q][p] = s.P2;
        if (s.P5 + s.P6 == 0.0) {
            m.factor_intercept[p][q] = s.P3;
            m.factor_intercept[q][p] = s.P3;
            m.pair_factor_dt[p][q] = s.P4;
            m.pair_factor_dt[q][p] = s.P4;
        } else {
            // Energies given directly; a zero pair factor tells the mixing rule
            // to leave them alone.
            m.energy_intercept[p][q] = kEnergyUnit * s.P3;
            m.energy_intercept[q][p] = kEnergyUnit * s.P5;
            m.pair_energy_dt[p][q] = kEnergyUnit * s.P4;
            m.pair_energy_dt[q][p] = kEnergyUnit * s.P6;
            m.pair_factor[p][q] = 0.0;
            m.pair_factor[q][p] = 0.0;
        }
        ++found;
        if (found >= needed) break;
    }
}

}  // namespace

void set_special_pairs(Model& m, double T, PairLookup lookup) {
    m.evaluated_at.special_pairs = T;
    if (lookup == PairLookup::look_up) record_model_pairs(m);

    const int N = m.N;
    for (int i = 0; i < N; ++i) {
        for (int j = i + 1; j < N; ++j) {
            if (m.nrtl_alpha[i][j] == 0.0) continue;
            const double alpha = m.alpha_intercept[i][j] + T * m.nrtl_alpha_dt[i][j];
            m.nrtl_alpha[i][j] = alpha;
            m.nrtl_alpha[j][i] = alpha;
            if (m.pair_factor[i][j] == 0.0) {
                m.pair_energy[i][j] = m.energy_intercept[i][j] + T * m.pair_energy_dt[i][j];
                m.pair_energy[j][i] = m.energy_intercept[j][i] + T * m.pair_energy_dt[j][i];
            } else {
                const double factor = m.factor_intercept[i][j] + T * m.pair_factor_dt[i][j];
                m.pair_factor[i][j] = factor;
                m.pair_factor[j][i] = factor;
            }
        }
    }
}

bool find_k_correction_pairs(Model& m) {
    bool present = false;
    m.k_correction_count = 0;
    for (KCorrectionPair& e : m.k_correction_pairs) e = KCorrectionPair{};
    for (const KCorrectionPair& c : kKCorrectionPairs) {
        int p = 0, q = 0;
        if (!find_ordered_pair(m, c.code, p, q)) continue;
        present = true;
        m.k_correction_pairs[m.k_correction_count] = c;
        ++m.k_correction_count;
    }
    return present;
}

}  // namespace zeot
