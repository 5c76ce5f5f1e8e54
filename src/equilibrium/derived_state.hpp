// Derived properties of a solved state: per phase the exact thermodynamic
// derivatives of the equation of state and the fugacity coefficients with
// their derivatives; for a two-phase split the mixture's speed of sound
// (Wood's rule) and the equilibrium Joule-Thomson coefficient along the
// enthalpy flash; at a bubble or dew point the slope of the saturation curve.
#pragma once

#include "databank/pairs.hpp"
#include "equilibrium/envelope_system.hpp"
#include "model/derived_properties.hpp"
#include "model/fugacity_derivatives.hpp"
#include "model/model.hpp"

namespace zeot {

// What kind of point a state is, for the two-phase quantities.
enum class StatePointKind {
    single_phase,  // one phase: no two-phase quantity
    split,         // two phases of the feed with 0 < L < 1
    bubble_point,  // the liquid is the feed, the vapour incipient
    dew_point,     // the vapour is the feed, the liquid incipient
};

struct DerivedStateInput {
    double T = 0.0;  // K
    double P = 0.0;  // kPa
    double L = 0.0;  // liquid mole fraction of the split
    StatePointKind kind = StatePointKind::single_phase;
    bool liquid_present = false;
    bool vapour_present = false;
    const double* x = nullptr;  // liquid composition
    const double* y = nullptr;  // vapour composition
    double V_liquid = 0.0;      // L/mol, the volume the solver reported
    double V_vapour = 0.0;      // L/mol
};

struct DerivedPhase {
    bool present = false;
    // The phase's properties; for a vapour holding carbon dioxide (id 22) on
    // the fixed vapour fit, as the result vector evaluates that vapour.
    SinglePhaseProperties properties;
    // ln phi_i with its derivatives, on the parameters of the equilibrium
    // (the coefficient rows, carbon dioxide included), at the molar volume
    // fugacity.V of that root.
    LnPhiDerivatives fugacity;
    double residual_gibbs = 0.0;  // J/mol, R T sum x_i ln phi_i
    // d ln phi_i/dT (1/K) on the parameters of `properties`: -R T^2 times it
    // is the residual partial molar enthalpy.
    double caloric_d_dT[kMaxComponents] = {};
};

struct DerivedState {
    DerivedPhase liquid;
    DerivedPhase vapour;
    // Set for a split: Wood's rule, 1/(rho c^2) = sum_k phi_k/(rho_k c_k^2)
    // with the volume fractions phi_k, in m/s.
    bool has_wood_speed = false;
    double wood_speed_of_sound = 0.0;
    // Set for a split of a mixture without the water-methanol enthalpy
    // correction: (dT/dP)_H of the feed with the phases kept in equilibrium,
    // K/Pa. The equilibrium is that the solvers converge to: equal
    // fugacities, or with K-value correction pairs the corrected condition
    // ln K_i = g_i(x) (ln phi_i^L - ln phi_i^V) (envelope_system.hpp).
    bool has_equilibrium_joule_thomson = false;
    double equilibrium_joule_thomson = 0.0;
    // Set at a bubble or dew point: dP/dT along the saturation curve of the
    // feed (of the corrected condition where the mixture has correction
    // pairs), Pa/K.
    bool has_saturation_slope = false;
    double saturation_slope = 0.0;
};

// Work areas of derive_state, kept by the caller so that repeated calls do
// not clear some 25 kB each time.
struct DerivedStateWork {
    ExactTDerivatives d;      // of the coefficient rows
    ExactTDerivatives d_fit;  // of a vapour on the carbon-dioxide fit
    ResidualHelmholtz f;
    // The corrected equilibrium's equations at the state (mixtures with
    // K-value correction pairs).
    EnvelopeSystem corrected;
    EnvelopeEvaluation corrected_equations;
};

// Needs the mixture set up in m (set_up_mixture, k_correction_pairs as it
// found them; lookup: whether the special pairs are to be looked up, or were
// recorded for this mixture by an earlier call). Evaluates the special pairs, the parameters with the pair
// matrices and the ideal-gas heat capacities at in.T (not the ideal-gas
// enthalpies and entropies, nor the ramped parameter derivatives, which
// nothing here reads) and leaves them there, with the
// carbon-dioxide vapour fit in place after a vapour that holds it (as the
// solvers leave the model after the vapour's properties). Returns 0,
// or ZEOT_ERR_NO_ROOT where a phase has no volume root near the reported one.
int derive_state(Model& m, double R, bool k_correction_pairs, PairLookup lookup,
                 const DerivedStateInput& in, DerivedStateWork& work, DerivedState& out);

}  // namespace zeot
