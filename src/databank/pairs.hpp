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

// pair_factor and pair_factor_dt of the mixture in m (after the data-bank copy).
void fill_pair_factors(Model& m);

// What set_special_pairs does before it evaluates the recorded pairs at T.
enum class PairLookup {
    look_up,     // look the seven model pairs up in the mixture and record them
    reevaluate,  // the pairs are recorded already
};

// Evaluates the special pairs of the mixture at T, after looking them up when
// lookup asks for it.
void set_special_pairs(Model& m, double T, PairLookup lookup);

// Collects the K-value correction pairs present in the mixture; true when
// there is one.
bool find_k_correction_pairs(Model& m);

}  // namespace zeot
