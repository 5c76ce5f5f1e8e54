// Pair data a caller has set for one mixture in place of the data bank's:
// pair factors, special pairs (NRTL alpha with interaction energies or a
// pair factor, each linear in T) and K-value correction pairs. The set-up
// reads them through Model::pair_overrides; with none, every pair is the
// bank's.
#pragma once

#include <vector>

namespace zeot {

// The pair factor of the unordered pair (id1, id2).
struct PairFactorOverride {
    int id1 = 0;
    int id2 = 0;
    double value = 1.0;
};

// How a special pair sets its cross interaction.
enum class SpecialPairOverrideForm {
    energies,     // C_12 and C_21 given directly (J/mol, linear in T)
    pair_factor,  // a pair factor linear in T
};

// A special pair of (id1, id2), replacing the bank's pair of the same two
// identifiers in either order. present = false removes the bank's pair.
struct SpecialPairOverride {
    int id1 = 0;
    int id2 = 0;
    bool present = true;
    SpecialPairOverrideForm form = SpecialPairOverrideForm::energies;
    double alpha = 0.0, alpha_T = 0.0;          // alpha = alpha + alpha_T T
    double energy_12 = 0.0, energy_12_T = 0.0;  // C of id1 around id2, J/mol and J/(mol K)
    double energy_21 = 0.0, energy_21_T = 0.0;  // C of id2 around id1
    double factor = 1.0, factor_T = 0.0;        // pair factor = factor + factor_T T
};

// The K-value correction p1 + p2 tanh(p4 (T - p3)) on the K-value of id1 in
// the presence of id2 (an ordered pair), replacing the bank's pair of that
// order. present = false removes the bank's pair.
struct KCorrectionOverride {
    int id1 = 0;
    int id2 = 0;
    bool present = true;
    double p1 = 1.0, p2 = 0.0, p3 = 0.0, p4 = 0.0;
};

struct PairOverrides {
    std::vector<PairFactorOverride> factors;
    std::vector<SpecialPairOverride> special_pairs;
    std::vector<KCorrectionOverride> k_corrections;
    bool empty() const { return factors.empty() && special_pairs.empty() && k_corrections.empty(); }
};

}  // namespace zeot
