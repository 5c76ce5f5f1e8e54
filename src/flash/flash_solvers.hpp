// The solvers at given liquid fraction, enthalpy or entropy: the saturation
// pressure at given temperature and liquid fraction, the saturation
// temperature at given liquid fraction, and the temperature at given molar
// enthalpy or entropy of the feed. Each sets the mixture up from (N, ids, z)
// itself and leaves the model state at the temperature it found.
//
// Units: P in kPa, T in K, H in J/mol, S in J/(mol K); R as the exports pass
// it (8.314 in single precision). Every solver returns 0 when solved and 1 on
// failure, with the code in err; a solved state may still carry a code of the
// last volume-root solve (220, 57) or, at a saturation point, 90.
#pragma once

#include "equilibrium/incipient_phase.hpp"
#include "equilibrium/isothermal_flash.hpp"
#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// ---- saturation pressure at given temperature and liquid fraction ----

// Bubble (L != 0) or dew (L == 0) pressure of feed z at T (K) with the
// properties of both phases, incipient one included. P out in kPa; st.L = L,
// st.V = 1 - L. Returns 0 (err may hold 90: coinciding roots) or 1 on failure: err
// 66, a root code (220, 57), 300 (water-methanol correction), or 0 when the
// K-values did not settle at a pressure.
int solve_pressure_at_liquid_fraction(Model& m, double R, int N, const int* ids, const double* z,
                                      double& P, double T, double L, EquilibriumState& st,
                                      int& err);

// ---- saturation temperature at given pressure and liquid fraction ----

// Dew temperature of feed z at P when L == 0 on entry, bubble temperature for
// any other L. On success T is the saturation temperature, L is exactly 0
// (dew) or 1 (bubble), st.L = L and st.V = 1 - L, and st holds both phases with
// all their properties: the feed-composition phase and the incipient one.
// On failure L holds the liquid fraction of the last flash of the scan.
// err: 43 (one component at or above its critical pressure, or the corrected
// liquid heat capacity failed), 44 (scan below its lower limit), 63 (ideal
// estimate, 200 iterations), 64 (scan, 80 passes), 65 (refinement), 58 (a
// flash), 300 (water-methanol enthalpy); 90 with result 0 when the two
// volume roots coincide.
int solve_temperature_at_liquid_fraction(Model& m, double R, int N, const int* ids,
                                         const double* z, double P, double& L, double& T,
                                         EquilibriumState& st, int& err);

// Regula falsi on T around successive substitution on the K-values at fixed
// T, from the start T and K (both updated in place), at a dew point (the
// vapour is the feed, the liquid incipient) or a bubble point.
// Converges when |1 - sum of the incipient phase| <= tol1; the K-values at
// one T settle to max(min(0.1 |S|, tol2), tol1); dT_search caps the fixed
// steps that look for a change of sign. The corrected pass applies the
// K-value correction exponent. On success st.L is 0 (dew) or 1 (bubble), st.V = 1 -
// st.L, and st holds the compositions (incipient phase not normalised), the
// volumes and the mixture parameters; result 0, err 90 when the two roots
// coincide within 0.5 %. Result 1 with err 65 on failure. Needs the mixture set
// up; evaluates the model state at every T it tries.
int refine_saturation_temperature(Model& m, double R, const double* z, double* K, double P,
                                  double& T, IncipientKind kind, double tol1, double dT_search,
                                  double tol2, FlashPass pass, EquilibriumState& st, int& err);

// ---- temperature at given pressure and enthalpy or entropy ----

// Temperature in [13.15 K, 523.15 K] at which the feed z at P has the molar
// enthalpy H (L h_L + V h_V). st holds the phase split and the properties of
// the phases present (liquid when st.V < 1, vapour when st.V > 0); a phase
// that is absent keeps its record as the search left it. err: 60 (H outside
// the range of the interval), 59 (60 equilibria without convergence), 67 (the
// two-phase split at the temperature found did not meet H in 20 passes), or
// the code of a failed equilibrium (58, 300) or heat capacity (300, root code).
// evaluations, when given, receives the number of equilibria run.
int solve_temperature_at_enthalpy(Model& m, double R, int N, const int* ids, const double* z,
                                  double P, double H, double& T, EquilibriumState& st, int& err,
                                  int* evaluations = nullptr);

// The entropy twin: feed entropy S (L s_L + V s_V). err: 62 (S outside the
// range of the interval), 61 (60 equilibria), 68 (the split did not meet S),
// or the code of a failed equilibrium or liquid-property step.
int solve_temperature_at_entropy(Model& m, double R, int N, const int* ids, const double* z,
                                 double P, double S, double& T, EquilibriumState& st, int& err,
                                 int* evaluations = nullptr);

// Phase split of feed z at fixed T that meets the enthalpy H, between the
// states (V_A, H_A) and (V_B, H_B) at the two ends of a closed temperature
// bracket: linear interpolation in V, then bisection on V with K-values
// from the fugacities (K updated in place, V_A and V_B narrowed). One
// component gives x = y = z and the interpolated V. Fills st.L, st.V, the
// compositions (normalised), volumes, mixture parameters and h of both phases.
// Needs the mixture set up and the ideal-gas arrays evaluated. Returns 0 when
// the split met H (or closed its V bracket), 1 when 20 passes did not.
int split_at_enthalpy(Model& m, double R, const double* z, double* K, double H, double P,
                      double T, double& V_A, double H_A, double& V_B, double H_B, FlashPass pass,
                      EquilibriumState& st);

// The entropy twin of split_at_enthalpy, with s of both phases.
int split_at_entropy(Model& m, double R, const double* z, double* K, double S, double P, double T,
                     double& V_A, double S_A, double& V_B, double S_B, FlashPass pass,
                     EquilibriumState& st);

}  // namespace zeot
