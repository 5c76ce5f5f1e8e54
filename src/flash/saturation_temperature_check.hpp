// The saturation-temperature solver's fallbacks checked and, where they give
// no point of the feed, one more start: the bubble or dew search over
// isothermal flashes, whose boundary the refinement then converges on.
//
// Units as the solvers: P in kPa, T in K, R as the exports pass it.
#pragma once

#include "equilibrium/incipient_phase.hpp"
#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// Whether the phase of feed composition of a saturation record at T and P
// lies on its own root of the cubic of its mixture parameters: a root on a
// rising branch (f' > 0), the largest one for a vapour feed, the smallest
// physical one for a liquid feed where the cubic has both. Next to a
// critical point the traced saturation pressure can cross onto a solution
// of the saturation equations whose feed volume is no root of the feed's
// cubic at all (the feed's and the incipient phase's roots change roles):
// that is no saturation point of the feed.
bool feed_on_its_root(double R, double P, double T, IncipientKind kind, const EquilibriumState& st);

// The saturation temperature of feed z at P from the boundary the bubble or
// dew search over isothermal flashes finds (on a model of its own): the
// refinement of the saturation-temperature solver, started at that
// temperature with the K-values of the search's incipient phase, converges
// the point. Taken only where the refinement converges within kPolishWindow
// of the search's temperature on a point that is no trivial one and whose
// feed lies on its own root. m must hold the mixture set up for z with its
// special pairs recorded; on success T, st (compositions, volumes, mixture
// parameters of both phases) and m evaluated at T.
constexpr double kPolishWindow = 1.0;  // K
bool saturation_temperature_from_boundary(Model& m, double R, int N, const int* ids,
                                          const double* z, double P, IncipientKind kind,
                                          bool corrected, double& T, EquilibriumState& st);

// Whether the feed's own stability places a saturation point of this kind at
// T_sat, where the isothermal flash cannot tell (next to a critical point it
// splits the feed past the saturation point with the phases' fugacities
// apart): from the K-values of the point's incipient phase st, the
// incipient-phase test finds that phase forming kStabilityInside inside (below
// a dew point, above a bubble point) and not forming kStabilityOutside
// outside. Runs on a model of its own.
constexpr double kStabilityInside = 0.05;  // K
constexpr double kStabilityOutside = 0.5;  // K
bool stability_confirms_saturation_point(double R, int N, const int* ids, const double* z,
                                         double P, IncipientKind kind, double T_sat,
                                         const EquilibriumState& st);

}  // namespace zeot
