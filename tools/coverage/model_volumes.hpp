// The equation of state's own volume roots of a split's two phases. The
// exports report the vapour's volume from the bank's fixed carbon-dioxide fit
// where the vapour holds carbon dioxide, so two reported volumes can lie
// within 0.5 % of each other on a split whose roots, the ones the split was
// solved on and the ones code 90 and the flash's own trivial-split check
// judge, are far apart.
#pragma once

#include <vector>

namespace coverage {

// Relative gap |V_L - V_V| / max(V_L, V_V) of the liquid-like root of x and
// the vapour-like root of y (mole fractions of data-bank ids, normalised
// here) at T (K) and P (Pa); a negative value where a root solve fails.
double eos_volume_gap(const std::vector<int>& ids, const std::vector<double>& x,
                      const std::vector<double>& y, double T, double P_Pa);

}  // namespace coverage
