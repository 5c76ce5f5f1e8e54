// Checks of a single-phase answer of the isothermal flash: on which root the
// state lies (the phase record it belongs to), and whether an incipient phase
// of the other kind forms from it at the same T and P.
#pragma once

#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// The kind of root a single-phase state of composition x lies on: liquid-like
// when its molar volume V (L/mol) is below the pseudo-critical volume of the
// equation of state for the phase's BM, BM / (2^(1/3) - 1) (the volume of the
// cubic's critical point, where Z = 1/3), vapour-like otherwise. The rule
// holds at any pressure: a compressed liquid above the critical pressure stays
// a liquid, a gas at any pressure stays a vapour.
bool volume_is_liquid_like(double V, double BM);

// Whether the cubic of a phase with mixture parameters par (AM, BM) has three
// real roots at T (K) and P (kPa): only then does a feed of that composition
// have a liquid-like and a vapour-like root, one of them metastable.
bool cubic_has_three_roots(double R, double P, double T, const PhaseParameters& par);

// Whether molar volume V lies within a factor 2 of the pseudo-critical volume
// BM / (2^(1/3) - 1): a dense fluid near its critical region.
bool volume_is_near_critical(double V, double BM);

// Whether the isotherm at T (K) of a phase with mixture parameters par has a
// loop (three roots at some pressure): AM / (BM R T^1.5), which does not
// depend on P, above the 1 / (3 (2^(1/3) - 1)^2) of the cubic's critical
// point. Without one the composition is above its pseudo-critical
// temperature, and its one root, however dense, is a supercritical fluid
// continuous with its vapour.
bool isotherm_has_loop(double R, double T, const PhaseParameters& par);

// Whether a phase of mixture parameters par on the one root of its cubic,
// of molar volume V (L/mol) at T (K), is a compressed liquid: below half the
// pseudo-critical volume BM / (2^(1/3) - 1), with its isotherm's loop
// (AM / (BM R T^1.5)) more than 12 % above the 1 / (3 (2^(1/3) - 1)^2) of the
// cubic's critical point, some 7 % or more below the pseudo-critical
// temperature of its composition. A denser fluid nearer that temperature (the
// 99 % methane vapour of methane-n-heptane's bubble point just above
// methane's critical temperature) is as much a vapour as a liquid.
bool is_compressed_liquid(double R, double T, double V, const PhaseParameters& par);

// Whether two phases of compositions x and y differ by more than 0.05 in some
// mole fraction: they are then two phases whatever their volumes (near the
// critical region of a dense methane-rich fluid over a heavier liquid the
// two molar volumes cross).
bool compositions_apart(int N, const double* x, const double* y);

// Which side of the incipient-phase test a single-phase state is on.
enum class FeedPhase {
    liquid,  // the feed is a liquid; the test looks for a vapour (a bubble)
    vapour,  // the feed is a vapour; the test looks for a liquid (a drop)
};

// The margin of the screen with the start K-values.
enum class ScreenMargin {
    ordinary,
    // Half the ordinary margin, for a liquid with a component above its
    // critical temperature: the start K-value of that component (its
    // vapour-pressure curve continued past Tc) falls short of its K-value at
    // the bubble point by up to a factor 2 (a methane-rich liquid over a
    // heavy one between 8 and 12 MPa).
    supercritical_component,
};

// Whether the cheap screen with the start K-values K0 (Raoult's law at T, P)
// shows the feed far from any split: sum z_i K0_i (liquid) or sum z_i / K0_i
// (vapour) below a margin that the sweep over the two-phase regions of the
// tests shows to miss no split.
bool clearly_single_phase(int N, const double* z, const double* K0, FeedPhase feed,
                          ScreenMargin margin = ScreenMargin::ordinary);

// Whether a component present in feed z is above its critical temperature at
// T (K), with the model set up for the feed.
bool has_supercritical_component(const Model& m, double T, const double* z);

// What the incipient-phase test found.
enum class IncipientPhase {
    forms,          // a real incipient phase whose fractions sum to more than 1
    does_not_form,  // a real incipient phase whose fractions sum to at most 1
    feed_again,     // the iteration went back to the feed (no other phase seen)
    undecided,      // no root, or the K-values did not settle
};

// Successive substitution on the K-values of an incipient phase in equilibrium
// with the feed z on its root of the kind given, from the start values in K
// (updated in place), with the model at T (K) and P in kPa. The update is the
// library's one K-value step, with the K-value correction where corrected is
// set, so that the incipient phase it converges to is the one the
// saturation-temperature refinement finds at its saturation point: a feed
// whose incipient phase forms is past its bubble (liquid) or dew (vapour)
// point and splits, and K then holds the incipient phase's K-values.
IncipientPhase test_incipient_phase(const Model& m, double R, double T, double P, const double* z,
                                    FeedPhase feed, bool corrected, double* K);

}  // namespace zeot
