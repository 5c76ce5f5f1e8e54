// Bubble and dew temperatures at given pressure: the solvers behind BUBZEOT,
// BUBTZEOT and DEWZEOT, and the bisection with the isothermal equilibrium that
// brackets the first two of them.
//
// Common arguments: R the gas constant (J/(mol K)); N, ids, z the mixture and
// its composition (the liquid for a bubble point, the vapour for a dew point,
// used as given); P the pressure in kPa. Z_V and Z_L are the compressibility
// start values that every root solve of the K-value loop starts from and
// leaves its root in (the export resets them to 1.0 and 1e-6 at entry). T
// receives the temperature found (K), st both phase records, err the code of
// the call. Each solver sets up the mixture itself, returns 0 when the export
// is to report the state (err > 0 then means the state is replaced by the
// code) and 1 when it failed (err holds the code, 0 if none).
#pragma once

#include <cstdint>

#include "equilibrium/incipient_phase.hpp"
#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// Bubble temperature over 13.15 K to 573.15 K. Stage 1 bisects with the
// isothermal equilibrium (liquid fraction below 1 above the bubble point);
// stage 2 bisects in [T1 - 10, T1 + 5] on the sum of the incipient vapour of
// the K-value loop. st: L = 1, V = 0, x = z and y normalised, the volumes and
// mixture parameters of the last loop pass, all other items as the last
// stage-1 equilibrium left them. quality: the largest relative fugacity
// mismatch of the last pass in percent (fugacity_mismatch_percent). Where
// stage 2 does not close in 250 steps, or closes on a trivial solution
// (roots_coincide), the second search (search_incipient_temperature) looks in
// the same bracket; when it fails too, or an equilibrium of stage 1 fails,
// the second search looks over the whole range, from the stage-1 temperature
// and from the Raoult estimate (find_incipient_temperature), and a point it
// finds is reported with every property evaluated there
// (incipient_point_properties). When none is found, err = 3 (not closed) or
// 90 (trivial). Otherwise err is the code the last equilibrium left. Returns
// 1 only when an equilibrium fails and the second search finds nothing, or
// the water-methanol correction fails.
int solve_bubble_temperature(Model& m, double R, int N, const int* ids, const double* z, double P,
                             double& Z_V, double& Z_L, double& T, EquilibriumState& st,
                             std::int32_t& quality, int& err);

// Bubble temperature searched in [T0 - dT, T0 + dT] (K). Every bisection step
// converges the incipient vapour at T and at T - 0.01 K; the sign of the
// difference of the two sums decides which end moves, and the search stops
// when the sum at T is 1 within 1e-10 or after 150 steps. dT = 0 evaluates
// the incipient vapour at T0 and reports T0 with no code. Otherwise, where the
// bisection runs out of steps or closes on a trivial solution (roots_coincide),
// the second search (find_incipient_temperature) looks in the same interval,
// from T0 and from the Raoult estimate; when it fails too, err = 5
// (ZEOT_ERR_BUBBLE_OUTSIDE_INTERVAL) if the search from T0 walked to an end
// of the interval on one side of the bubble point and the isothermal
// equilibrium does not place one inside, 90 after a trivial solution, else 6
// (ZEOT_ERR_BUBBLE_INTERVAL_OPEN), and no properties are evaluated. The
// properties of both phases are evaluated at the T reported, with both volume
// roots solved again there; with water and methanol in z the liquid enthalpy
// is corrected and its Cp the backward difference of corrected enthalpies. st:
// L = 1, V = 0. Returns 1 when the equilibrium at T0 or the water-methanol
// correction fails.
int solve_bubble_temperature_from_estimate(Model& m, double R, int N, const int* ids,
                                           const double* z, double P, double T0, double dT,
                                           double& Z_V, double& Z_L, double& T,
                                           EquilibriumState& st, int& err);

// Dew temperature over 23.15 K to 563.15 K: the temperature is that of the
// bisection with the isothermal equilibrium (all vapour above the dew point);
// one K-value loop at that temperature then gives the incipient liquid. st:
// L = 0, V = 1, y = z and x normalised, the volumes and mixture parameters of
// the last loop pass, all other items as the last equilibrium left them (a
// record that no equilibrium wrote is zero). Where the bisection closed on an
// end of its range, on a trivial solution, or on a temperature whose
// incipient liquid does not sum to 1 (off by more than 1e-4, or by more than
// 1e-6 with the point its slope gives more than 2e-5 T away), and where an equilibrium of the bisection fails, the second
// search looks over the whole range (find_incipient_temperature), and a point
// it finds is reported with every property evaluated there. When it finds
// none: err = 90 after a trivial solution, else 4
// (ZEOT_ERR_DEW_OUTSIDE_RANGE); an answer the check passes keeps the code the
// last equilibrium left. Returns 1 when an equilibrium fails and the second
// search finds nothing, or the water-methanol correction fails.
int solve_dew_temperature(Model& m, double R, int N, const int* ids, const double* z, double P,
                          double& Z_V, double& Z_L, double& T, EquilibriumState& st, int& err);

// The bisection of a saturation temperature with the isothermal equilibrium
// (all properties): kind bubble moves the upper end where the liquid fraction
// is below 1, kind dew where it is 0 or below; it stops when the bracket is
// narrower than tol or after max_steps.
struct SaturationBracket {
    IncipientKind kind;
    double T_lo;  // K
    double T_hi;  // K
    int max_steps;
    double tol;   // K
};

// Runs the bisection for feed z at P (kPa). T receives the last temperature
// evaluated, st and err what the last equilibrium left, k_correction_pairs
// whether the mixture holds a K-value correction pair, on_range_end whether one end of the
// range never moved (the saturation point lies beyond it). The mixture is left
// set up for z with its special pairs recorded. Returns 1 when an
// equilibrium fails.
int bracket_saturation_temperature(Model& m, double R, int N, const int* ids, const double* z,
                                   double P, const SaturationBracket& b, double& T,
                                   EquilibriumState& st, bool& k_correction_pairs, bool& on_range_end,
                                   int& err);

// The second search of a bubble (dew) temperature, run where the first search
// of a solver fails or ends on a trivial solution: the temperature in
// [T_min, T_max] (K) at which the incipient vapour (liquid) of the K-value loop
// sums to 1 within sum_tol. Every temperature is converged from the nearest
// one already known on the non-trivial branch, with the root start values
// reset (1.0 and 1e-6); a state whose volume roots coincide
// (roots_coincide) is never taken, nor started from. The walk from T_start
// grows its step until the sum crosses 1, then the bracket is closed by the
// Illinois rule.
struct IncipientSearch {
    IncipientKind kind;
    LiquidRoot root;  // the liquid root of each pass (as in the first search)
    double P;         // kPa
    double T_start;   // K
    double T_min;     // K
    double T_max;     // K
    double sum_tol;
};

enum class IncipientSearchOutcome {
    found,          // s and T hold the saturation point
    outside_range,  // the sum does not cross 1 before an end of the range
    not_closed,     // the walk or the refinement ran out of steps
    trivial,        // no temperature tried gave a non-trivial incipient phase
};

// s in: the state of the call with the start compositions (the feed and the
// start incipient phase); out, only when found: the state at T.
IncipientSearchOutcome search_incipient_temperature(Model& m, double R, const IncipientSearch& q,
                                                    IncipientState& s, double& T);

// The temperature in [T_min, T_max] (K) at which the Raoult's-law incipient
// phase of feed z at P (kPa) sums to 1; an end of the range where the sum
// does not cross 1 inside it. Needs the mixture set up for z.
double raoult_saturation_temperature(const Model& m, IncipientKind kind, const double* z, double P,
                                     double T_min, double T_max);

// The feed of a search, for the check against the isothermal equilibrium.
struct SaturationFeed {
    int N;
    const int* ids;
    const double* z;
};

// The second search from q.T_start with the phase of s, then from the
// Raoult estimate (raoult_saturation_temperature) with the Raoult phase; a
// point is taken only when the isothermal equilibrium does not contradict it
// (equilibrium_contradicts). Returns true with s and T (K) at the point found.
// first, when given, receives the outcome of the search from q.T_start.
bool find_incipient_temperature(Model& m, double R, const IncipientSearch& q,
                                const SaturationFeed& f, IncipientState& s, double& T,
                                IncipientSearchOutcome* first = nullptr);

// The record of a saturation point that a second search found away from the
// equilibrium the first search ended on: both phases from s (compositions
// normalised, volumes and mixture parameters of its last pass, L and V of the
// kind) with all their properties evaluated at T (K) and P (kPa), the liquid
// enthalpy of water-methanol corrected. Returns 1 when that correction fails
// (err holds its code), 2 when the volumes of the record coincide
// (roots_coincide: the point is trivial), else 0.
int incipient_point_properties(Model& m, double R, double P, double T, IncipientKind kind,
                               const IncipientState& s, EquilibriumState& st, int& err);

// The last of the searches, for the states near a critical point where the
// K-value loop at fixed T and P falls onto the trivial solution: the
// temperature in [T_min, T_max] (K) at which the saturation pressure of feed
// f, traced in temperature from T_start (trace_saturation_pressure), equals P
// (kPa), by a walk to a sign change of ln(P_sat/P) and the Illinois rule. The
// point is taken only when it is no trivial one (roots_coincide, also on the
// reported volumes) and the isothermal equilibrium does not contradict it;
// then st holds both phases with all their properties at T, and Z_V, Z_L
// their compressibilities. Needs the mixture set up for f with its pairs
// recorded.
bool traced_saturation_temperature(Model& m, double R, IncipientKind kind, const SaturationFeed& f,
                                   bool k_correction_pairs, double P, double T_start,
                                   double T_min, double T_max, double& T, EquilibriumState& st,
                                   double& Z_V, double& Z_L);

// Whether the isothermal equilibrium of feed z at P (kPa) places a bubble
// point inside [T_lo, T_hi] (K): all liquid at T_lo, vapour formed at T_hi.
// Runs on a model of its own.
bool equilibrium_brackets_bubble_point(double R, int N, const int* ids, const double* z, double P,
                                       double T_lo, double T_hi);

// Whether the isothermal equilibrium of feed z at P (kPa) contradicts a bubble
// (dew) point at T_sat (K) that the second search found: it splits the feed
// into two phases 0.5 K below the bubble point (above the dew point), where
// only the feed phase can exist. The equilibrium near a saturation point
// errs on the one-phase side, never on this one. Runs on a model of its own.
bool equilibrium_contradicts(double R, int N, const int* ids, const double* z, double P,
                             IncipientKind kind, double T_sat);

// trunc(100 max_i |d_i / lnf_L_i|) as an int32, the quality figure of a bubble
// point; a ratio that is not finite, or a figure beyond the int32 range, gives
// 2147483647 (the worst quality) instead of an undefined conversion.
std::int32_t fugacity_mismatch_percent(int N, const double* d, const double* lnf_L);

}  // namespace zeot
