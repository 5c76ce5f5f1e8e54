// Newton's method on the K-values of a split next to a critical point, where
// successive substitution creeps (its rate there is close to 1) and stops on
// K-values that leave the vapour fraction uncertain by tenths.
#pragma once

#include "equilibrium/isothermal_flash.hpp"
#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// Solves ln K_i = ln K_i + ln f_L,i - ln f_V,i (the fixed point of the
// flash's K-value step, with the K-value correction in the corrected pass)
// for feed z at (T, P) by Newton steps on ln K from the K-values in K, with a
// Jacobian by forward differences; each evaluation splits the feed by the
// Rachford-Rice root inside the window where every fraction is positive (a
// root outside [0, 1] allowed). It stops when the K-value step moves no ln K
// by more than 1e-10, or by less than 1e-9 once a Newton step no longer
// halves it (the rounding of the volume roots and fugacities near a critical
// point). Fills st as settle_isothermal_flash does: a split with 0 < L < 1, or
// the feed as one phase (L = 1 from a root at or above 1, L = 0 from one at
// or below 0), and K. Returns 0, or 1 with st and K unchanged where it does
// not converge in 30 steps, the K-values collapse onto the feed, a root is
// not physical or the two phases' roots coincide.
int newton_settle_split(const Model& m, double R, double T, double P, const double* z, double* K,
                        FlashPass pass, EquilibriumState& st, int& err);

}  // namespace zeot
