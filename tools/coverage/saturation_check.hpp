#pragma once

#include <vector>

namespace coverage {

// Largest |ln f_i(x) - ln f_i(y)| (fugacities on the model's own roots) over
// the components of two phases x and y (mole fractions of data-bank ids) at
// T (K) and P (Pa), on the pair of roots, one per phase, whose volumes lie
// more than 0.5 % apart and whose fugacities agree best. Infinity where no
// such pair of roots exists. A saturation point of the model has this near
// 0 whichever phase is the denser one; a trivial point has no such pair.
// (Mixtures with K-value correction pairs meet the corrected condition, not
// this one: for them the mismatch is no test.)
double fugacity_mismatch(const std::vector<int>& ids, const std::vector<double>& x, const std::vector<double>& y,
                         double T, double P_Pa);

// The mismatch below which a reported saturation point counts as one of the
// model's own (the saturation solvers settle K_i to 1e-4).
constexpr double kSaturationFugacityTolerance = 1e-3;

}  // namespace coverage
