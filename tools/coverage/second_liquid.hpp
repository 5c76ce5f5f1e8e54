// Whether a liquid state of the sweep is unstable against a second liquid:
// the tangent-plane test of the phase as a liquid at T and P, with trial
// liquids from each pure component and from Raoult-like K-value estimates,
// each minimised by successive substitution on the model's own fugacities
// (liquid roots for the tested and the trial phase). Where it finds a trial
// liquid that differs from the phase by more than 0.05 in some mole fraction
// with a tangent-plane distance below kSecondLiquidDistance, the
// phase would split into two liquids: the library computes no liquid-liquid
// split, so a vapour-liquid answer there cannot both be continuous and agree
// with the uniform liquid's saturation point. The sweep counts such cases
// apart from the contradictions between exports.
#pragma once

#include <vector>

namespace coverage {

// Tangent-plane distance (in units of RT, per mole of the trial phase) below
// which a trial liquid counts as a second liquid.
constexpr double kSecondLiquidDistance = -1e-6;

enum class SecondLiquid {
    found,          // a trial liquid with a distance below kSecondLiquidDistance
    not_found,      // every trial went back to the phase or ended at a distance above it
    not_a_liquid,   // the phase itself has no liquid-like root at T and P
};

struct SecondLiquidTest {
    SecondLiquid outcome = SecondLiquid::not_found;
    double distance = 0.0;      // lowest tangent-plane distance of a liquid trial found
    std::vector<double> trial;  // that trial liquid's mole fractions
};

// The test of the phase of mole fractions x (of data-bank ids) as a liquid at
// T (K) and P (Pa). A single component is never split.
SecondLiquidTest second_liquid(const std::vector<int>& ids, const std::vector<double>& x, double T,
                               double P_Pa);

}  // namespace coverage
