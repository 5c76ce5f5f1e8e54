// Caloric properties, molar mass and density of the phases of a solved state,
// for the properties a solver asks for.
#pragma once

#include "databank/pairs.hpp"
#include "equilibrium/equilibrium.hpp"
#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// Which properties the phase-property routines evaluate: enthalpy, entropy,
// heat capacities, and molar mass with density.
struct PropertySelection {
    bool h = true;
    bool s = true;
    bool cp = true;
    bool mass = true;
};

// Outcomes of compute_liquid_properties.
enum class LiquidProperties {
    done,
    enthalpy_failed,       // the corrected enthalpy at T (err 300)
    heat_capacity_failed,  // the corrected heat capacity (err 300 or a root code)
};

// Properties of the liquid of st at (T, P) (P in kPa) from its composition,
// volume and mixture parameters; needs the model state at T with the ideal-gas
// arrays and the parameter derivatives. With the water-methanol correction
// active, a selected h is corrected, and a selected Cp becomes the backward
// difference of corrected enthalpies (taking st.liq.h as the value at T),
// which evaluates the model at T - 0.01 K (lookup is handed to the special
// pairs there) and leaves it as after asks. c2 = Cp.
LiquidProperties compute_liquid_properties(Model& m, double R, double P, double T, PropertySelection sel,
                              PairLookup lookup, ModelAfterHeatCapacity after,
                              EquilibriumState& st, int& err);

// The same for the vapour, with the carbon-dioxide vapour fit (which solves the
// vapour root again); c2 = Cv.
void compute_vapour_properties(Model& m, double R, double P, double T, PropertySelection sel,
                               EquilibriumState& st);

}  // namespace zeot
