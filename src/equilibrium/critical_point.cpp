// Criticality conditions of the equation of state (placeholder: not built yet).
#include "equilibrium/critical_point.hpp"

namespace zeot {

CriticalPoint mixture_critical_point(Model&, double, const double*) { return CriticalPoint{}; }

}  // namespace zeot
