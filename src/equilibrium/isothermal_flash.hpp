// Isothermal flash by successive substitution on the K-values: the phase split
// of a feed at fixed T and P that the isothermal equilibrium and the
// saturation-temperature scan run.
#pragma once

#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// The two passes of the flash of a mixture with a K-value correction pair.
enum class FlashPass {
    first,      // no correction; a feed with no root of the split bisects trial splits
    corrected,  // the K-value correction exponent; no root of the split is one phase at once
};

// Splits feed z at (T, P) starting from the K-values in K (updated in place),
// in the pass given. Fills st.L, st.V, the compositions, volumes and
// mixture parameters of the phases found; a single phase gets the feed
// composition and leaves the other record as it was. Returns 0 (also for a
// single phase; err then holds the code of the last root solve, 0, 220 or 57)
// or 1 with err 58 when 100 passes do not settle the K-values.
int solve_isothermal_flash(const Model& m, double R, double T, double P, const double* z, double* K,
                           FlashPass pass, EquilibriumState& st, int& err);

// What the settled flash makes of a split whose vapour lies on a liquid-like
// root (Z <= 1/3 from the vapour start).
enum class DenseVapour {
    // The feed is one liquid: the flash's own rule, which reports no second
    // liquid.
    one_liquid,
    // The split stands unless that vapour is a compressed liquid
    // (is_compressed_liquid): such a vapour is on the one root of its cubic
    // (a cubic with three roots has its largest above Z = 1/3), and short of
    // a compressed liquid it is a dense fluid that the saturation points take
    // as the incipient vapour too. Phases whose compositions lie apart
    // (compositions_apart) are two phases even where their volumes coincide.
    kept_unless_a_liquid,
};

// How far the vapour fraction V of a split by solve_isothermal_flash with
// K-values K can lie from the split its K-values settle to: the change of the
// Rachford-Rice root that relative errors of the flash's K tolerance (1e-3)
// in the K-values can make, |df/d ln K| * tol / |df/dV|. About the tolerance
// where the K-values are far from 1; large next to a critical point, where
// the phases differ little and the K-values all lie near 1.
double vapour_fraction_uncertainty(int N, const double* z, const double* K, double V);

// The root L of the Rachford-Rice equation of feed z with K-values K inside
// the window between its poles nearest to [0, 1], where every x_i and y_i is
// positive (a root outside [0, 1] allowed); false when the K-values of the
// components present are all on one side of 1 or one is not a positive
// number.
bool rachford_rice_window_root(int N, const double* z, const double* K, double& L);

// The settled flash where solve_isothermal_flash ran out of passes: successive
// substitution on the K-values from K (updated in place), each pass with the
// exact root of the Rachford-Rice equation inside the window where both
// phases have positive fractions (a root outside [0, 1] is allowed, so that a
// single-phase feed is found by the K-values it settles to), every fifth pass
// extrapolated along the dominant eigenvalue of the substitution, to
// |ln K_new - ln K| below 1e-10. Fills st as solve_isothermal_flash does: a
// split with 0 < L < 1, or the feed as one phase (L = 1 from a root at or
// above 1, L = 0 from one at or below 0). Returns 0, or 1 with err 58 when
// 400 passes do not settle it, the K-values collapse onto the feed (the
// trivial solution) or a root is not physical; st is then unchanged. A split
// whose vapour root has Z <= 1/3 is taken as dense_vapour says. Where K_last
// is given, a run that does not settle leaves its last K-values there.
int settle_isothermal_flash(const Model& m, double R, double T, double P, const double* z,
                            double* K, FlashPass pass, EquilibriumState& st, int& err,
                            DenseVapour dense_vapour = DenseVapour::one_liquid,
                            double* K_last = nullptr);

// A Rachford-Rice root L at or outside [0, 1]: the feed is one phase, the
// vapour for L <= 0 (on the root from Z = 1), the liquid otherwise (on the
// root from Z = 1e-6).
void take_feed_as_one_phase(const Model& m, double R, double T, double P, const double* z,
                            double L, EquilibriumState& st, int& err);

}  // namespace zeot
