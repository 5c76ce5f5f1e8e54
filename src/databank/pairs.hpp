// Binary data: the packed table of pair factors and the special pairs with
// temperature-dependent parameters and K-value corrections.
#pragma once

#include "model/model.hpp"

namespace zeot {

constexpr int kPairTableDimension = 50;
constexpr int kPairTableSize = kPairTableDimension * (kPairTableDimension - 1) / 2;  // 1225

// Stores value at the packed position of the identifier pair (i, j) of a table
// of dimension n. Ends the process with a message when max(i, j) > n.
void REMPA(int i, int j, double value, int n, double* table);

// The process-wide packed table, filled on first use (thread-safe).
const double* packed_pair_table();

// pair_factor and pair_factor_dt of the mixture in m (after the data-bank
// copy), with the caller's factors (m.pair_overrides) in place of the table's.
void fill_pair_factors(Model& m);

// What set_special_pairs does before it evaluates the recorded pairs at T.
enum class PairLookup {
    look_up,     // look the seven model pairs up in the mixture and record them
    reevaluate,  // the pairs are recorded already
};

// Evaluates the special pairs of the mixture at T, after looking them up when
// lookup asks for it (the caller's special pairs, m.pair_overrides, in place
// of the bank's pairs of the same two identifiers).
void set_special_pairs(Model& m, double T, PairLookup lookup);

// Collects the K-value correction pairs present in the mixture, the
// caller's (m.pair_overrides) in place of the bank's of the same ordered
// pair and after them; true when there is one.
bool find_k_correction_pairs(Model& m);

// The bank's values, as the set-up uses them: the packed pair factor of the
// unordered pair (1.0 where the table has none); the special pair of id1 and
// id2 in either order, written from id1's side (false when the bank has
// none); the K-value correction of id1 in the presence of id2 (false when
// none).
double bank_pair_factor(int id1, int id2);
bool bank_special_pair(int id1, int id2, SpecialPairOverride& out);
bool bank_k_correction(int id1, int id2, KCorrectionOverride& out);

}  // namespace zeot
