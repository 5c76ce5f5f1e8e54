// Binary pairs with their own parameters: the model pairs with an NRTL
// non-randomness linear in T and either interaction energies or a pair factor
// linear in T, and the pairs whose K-values get a tanh-shaped correction.
//
// Both lists key a pair by the code 100 a + b of the ordered identifiers
// (a, b) and look for it among all ordered pairs of the mixture list.
#include "databank/pairs.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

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

// Position of identifier id in the mixture, -1 when absent.
int position_of(const Model& m, int id) {
    for (int i = 0; i < m.N; ++i) {
        if (m.ids[i] == id) return i;
    }
    return -1;
}

// The identifiers of the pair code (code / 100 and code % 100) as a set of
// bits, 0 where one of them lies outside [0, 64).
constexpr std::uint64_t code_bits(int code) {
    if (code < 0 || code / 100 >= 64 || code % 100 >= 64) return 0;
    return (std::uint64_t{1} << (code / 100)) | (std::uint64_t{1} << (code % 100));
}

// code_bits of every entry of a bank table, formed at compile time.
template <class Entry, std::size_t n>
constexpr std::array<std::uint64_t, n> table_code_bits(const Entry (&table)[n]) {
    std::array<std::uint64_t, n> bits{};
    for (std::size_t k = 0; k < n; ++k) bits[k] = code_bits(table[k].code);
    return bits;
}

constexpr std::array<std::uint64_t, std::size(kModelPairs)> kModelPairBits =
    table_code_bits(kModelPairs);
constexpr std::array<std::uint64_t, kMaxKCorrectionPairs> kKCorrectionPairBits =
    table_code_bits(kKCorrectionPairs);

// find_ordered_pair for the many codes of one look-up: the identifiers of
// the mixture as a set of bits, read once. Where every identifier lies in
// [0, 64), 100 id_p + id_q == code holds exactly when id_p == code / 100 and
// id_q == code % 100, and the first ordered pair of the scan is the first
// position of each; a code whose two identifiers are not both present is
// rejected on one test of its bits (code_bits). Other identifiers take the
// scan.
class MixturePairs {
public:
    explicit MixturePairs(const Model& m) : m_(m) {
        for (int i = 0; i < m.N; ++i) {
            const int id = m.ids[i];
            if (id < 0 || id >= 64) {
                by_bits_ = false;
                return;
            }
            present_ |= std::uint64_t{1} << id;
        }
    }

    bool find(int code, std::uint64_t bits, int& p, int& q) const {
        if (!by_bits_) return find_ordered_pair(m_, code, p, q);
        if (bits == 0 || (present_ & bits) != bits) return false;
        p = position_of(m_, code / 100);
        q = position_of(m_, code % 100);
        return true;
    }

    bool has_pair(int code, std::uint64_t bits) const {
        int p = 0, q = 0;
        return find(code, bits, p, q);
    }

private:
    const Model& m_;
    std::uint64_t present_ = 0;
    bool by_bits_ = true;
};

// The caller's special pair of the unordered pair (a, b), or null.
const SpecialPairOverride* special_override(const Model& m, int a, int b) {
    if (m.pair_overrides == nullptr) return nullptr;
    const SpecialPairOverride* found = nullptr;
    for (const SpecialPairOverride& o : m.pair_overrides->special_pairs) {
        if ((o.id1 == a && o.id2 == b) || (o.id1 == b && o.id2 == a)) found = &o;
    }
    return found;
}

void flag_pair(Model& m, int p, int q, double alpha_intercept, double alpha_slope) {
    m.special_pair[p][q] = true;
    m.special_pair[q][p] = true;
    // A non-zero alpha marks the pair for the evaluation at T.
    m.nrtl_alpha[p][q] = 1.0;
    m.nrtl_alpha[q][p] = 1.0;
    m.alpha_intercept[p][q] = alpha_intercept;
    m.alpha_intercept[q][p] = alpha_intercept;
    m.nrtl_alpha_dt[p][q] = alpha_slope;
    m.nrtl_alpha_dt[q][p] = alpha_slope;
}

void record_factor_pair(Model& m, int p, int q, double intercept, double slope) {
    m.factor_intercept[p][q] = intercept;
    m.factor_intercept[q][p] = intercept;
    m.pair_factor_dt[p][q] = slope;
    m.pair_factor_dt[q][p] = slope;
}

// Energies given directly (J/mol): C_pq = e_pq + T de_pq, C_qp likewise; a
// zero pair factor tells the mixing rule to leave them alone.
void record_energy_pair(Model& m, int p, int q, double e_pq, double de_pq, double e_qp,
                        double de_qp) {
    m.energy_intercept[p][q] = e_pq;
    m.energy_intercept[q][p] = e_qp;
    m.pair_energy_dt[p][q] = de_pq;
    m.pair_energy_dt[q][p] = de_qp;
    m.pair_factor[p][q] = 0.0;
    m.pair_factor[q][p] = 0.0;
}

void record_model_pairs(Model& m) {
    const int N = m.N;
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            m.nrtl_alpha[i][j] = 0.0;
            m.nrtl_alpha_dt[i][j] = 0.0;
            m.special_pair[i][j] = false;
        }
    }
    const MixturePairs pairs(m);
    int found = 0;
    const int needed = N * (N - 1) / 2;
    for (std::size_t k = 0; k < std::size(kModelPairs); ++k) {
        const ModelPair& s = kModelPairs[k];
        int p = 0, q = 0;
        if (!pairs.find(s.code, kModelPairBits[k], p, q)) continue;
        // The caller's pair of these two identifiers replaces the bank's.
        if (special_override(m, s.code / 100, s.code % 100) != nullptr) continue;
        flag_pair(m, p, q, s.P1, s.P2);
        if (s.P5 + s.P6 == 0.0) {
            record_factor_pair(m, p, q, s.P3, s.P4);
        } else {
            record_energy_pair(m, p, q, kEnergyUnit * s.P3, kEnergyUnit * s.P4,
                               kEnergyUnit * s.P5, kEnergyUnit * s.P6);
        }
        ++found;
        if (found >= needed) break;
    }
    if (m.pair_overrides == nullptr) return;
    for (const SpecialPairOverride& o : m.pair_overrides->special_pairs) {
        const int p = position_of(m, o.id1);
        const int q = position_of(m, o.id2);
        if (p < 0 || q < 0 || p == q || special_override(m, o.id1, o.id2) != &o) continue;
        if (!o.present) continue;
        flag_pair(m, p, q, o.alpha, o.alpha_T);
        if (o.form == SpecialPairOverrideForm::pair_factor) {
            record_factor_pair(m, p, q, o.factor, o.factor_T);
            // The factor is evaluated at T; until then the set-up's value
            // must not read as "energies given".
            if (m.pair_factor[p][q] == 0.0) {
                m.pair_factor[p][q] = 1.0;
                m.pair_factor[q][p] = 1.0;
            }
        } else {
            record_energy_pair(m, p, q, o.energy_12, o.energy_12_T, o.energy_21, o.energy_21_T);
        }
    }
}

}  // namespace

void set_special_pairs(Model& m, double T, PairLookup lookup) {
    m.evaluated_at.special_pairs = T;
    if (lookup == PairLookup::look_up) record_model_pairs(m);

    const int N = m.N;
    for (int i = 0; i < N; ++i) {
        for (int j = i + 1; j < N; ++j) {
            if (!m.special_pair[i][j]) continue;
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
    // No reader looks past the count: the entries of the last look-up are
    // emptied (the list holds none beyond them unless set by hand).
    for (int l = 0; l < m.k_correction_count && l < kMaxKCorrectionList; ++l) {
        m.k_correction_pairs[l] = KCorrectionPair{};
    }
    m.k_correction_count = 0;
    const MixturePairs pairs(m);
    const PairOverrides* o = m.pair_overrides;
    auto overridden = [o](int code) {
        if (o == nullptr) return false;
        for (const KCorrectionOverride& k : o->k_corrections) {
            if (100 * k.id1 + k.id2 == code) return true;
        }
        return false;
    };
    for (std::size_t k = 0; k < std::size(kKCorrectionPairs); ++k) {
        const KCorrectionPair& c = kKCorrectionPairs[k];
        if (!pairs.has_pair(c.code, kKCorrectionPairBits[k]) || overridden(c.code)) continue;
        m.k_correction_pairs[m.k_correction_count] = c;
        ++m.k_correction_count;
    }
    if (o != nullptr) {
        for (std::size_t n = 0; n < o->k_corrections.size(); ++n) {
            const KCorrectionOverride& k = o->k_corrections[n];
            const int code = 100 * k.id1 + k.id2;
            // The last entry of a code counts.
            bool later = false;
            for (std::size_t l = n + 1; l < o->k_corrections.size(); ++l) {
                if (100 * o->k_corrections[l].id1 + o->k_corrections[l].id2 == code) later = true;
            }
            if (later || !k.present || !pairs.has_pair(code, code_bits(code))) continue;
            if (m.k_correction_count >= kMaxKCorrectionList) break;
            m.k_correction_pairs[m.k_correction_count] = KCorrectionPair{code, k.p1, k.p2, k.p3, k.p4};
            ++m.k_correction_count;
        }
    }
    return m.k_correction_count > 0;
}

bool bank_special_pair(int id1, int id2, SpecialPairOverride& out) {
    for (const ModelPair& s : kModelPairs) {
        const int a = s.code / 100;
        const int b = s.code % 100;
        if (!((a == id1 && b == id2) || (a == id2 && b == id1))) continue;
        const bool swapped = a != id1;
        out = SpecialPairOverride{};
        out.id1 = id1;
        out.id2 = id2;
        out.present = true;
        out.alpha = s.P1;
        out.alpha_T = s.P2;
        if (s.P5 + s.P6 == 0.0) {
            out.form = SpecialPairOverrideForm::pair_factor;
            out.factor = s.P3;
            out.factor_T = s.P4;
        } else {
            out.form = SpecialPairOverrideForm::energies;
            const double e_ab = kEnergyUnit * s.P3, de_ab = kEnergyUnit * s.P4;
            const double e_ba = kEnergyUnit * s.P5, de_ba = kEnergyUnit * s.P6;
            out.energy_12 = swapped ? e_ba : e_ab;
            out.energy_12_T = swapped ? de_ba : de_ab;
            out.energy_21 = swapped ? e_ab : e_ba;
            out.energy_21_T = swapped ? de_ab : de_ba;
        }
        return true;
    }
    return false;
}

bool bank_k_correction(int id1, int id2, KCorrectionOverride& out) {
    for (const KCorrectionPair& c : kKCorrectionPairs) {
        if (c.code != 100 * id1 + id2) continue;
        out = KCorrectionOverride{id1, id2, true, c.p1, c.p2, c.p3, c.p4};
        return true;
    }
    return false;
}

}  // namespace zeot
