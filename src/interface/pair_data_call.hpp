// The caller's interaction parameters of the C functions (struct zeot_pairs):
// their checks, with the sentence of a refusal, and their conversion into
// the model's override record.
#pragma once

#include <cstdint>
#include <string>

#include "model/pair_overrides.hpp"
#include "zeot/zeot.h"

namespace zeot {

// Checks pairs for the mixture ids[0..n-1] (a mixture the caller has
// checked) and converts them into out, in their order. Returns 0, or
// ZEOT_ERR_REFUSED_ID / ZEOT_ERR_PAIR_DATA with *message (when not null) the
// sentence naming the pair. pairs null gives 0 and an empty out.
std::int32_t pairs_from_c(std::int32_t n, const std::int32_t* ids, const zeot_pairs* pairs,
                          PairOverrides& out, std::string* message = nullptr);

// Whether pairs carry anything (null, or every count 0: the data bank's).
inline bool carries_pairs(const zeot_pairs* pairs) {
    return pairs != nullptr &&
           (pairs->factor_count != 0 || pairs->special_count != 0 || pairs->k_count != 0);
}

}  // namespace zeot
