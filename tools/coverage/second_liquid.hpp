// Whether a liquid state of the sweep is unstable against a second liquid:
// the tangent-plane test of the phase as a liquid at T and P, with trial
// liquids from each pure component and from Raoult-like K-values, each
// minimised by successive substitution on the model's own fugacities
// (liquid roots for the tested and the trial phase). Where it finds a trial
// liquid that differs from the phase by more than 0.05 in some mole fraction
// with a tangent-plane distance below kSecondLiquidDistance, and both the
// phase and the trial are liquids of their own (liquid_kind below), the
// phase would split into two liquids: the library computes no liquid-liquid
// split, so a vapour-liquid answer there cannot both be continuous and agree
// with the uniform liquid's saturation point. The sweep counts such cases
// apart from the contradictions between exports.
//
// A liquid-like root is not always a liquid: a dense fluid on the one root of
// its cubic near the pseudo-critical volume (a methane-rich fluid just above
// methane's critical temperature), a fluid above the pseudo-critical
// temperature of its composition, or a liquid root with a vapour root of
// lower Gibbs energy beside it is as much a vapour as a liquid: a split with
// such a phase is a vapour-liquid one, which the library's saturation points
// find as well (the dense methane-rich fluid is the incipient vapour of the
// bubble point of methane-n-heptane there), so the test reports it as
// vapour_liquid and the sweep keeps the case a contradiction.
#pragma once

#include <vector>

namespace coverage {

// Tangent-plane distance (in units of RT, per mole of the trial phase) below
// which a trial liquid counts as a second liquid.
constexpr double kSecondLiquidDistance = -1e-6;

enum class SecondLiquid {
    found,          // a trial liquid with a distance below kSecondLiquidDistance; it and the phase are liquids
    vapour_liquid,  // a trial below that distance, but it or the phase is no liquid of its own
    not_found,      // every trial went back to the phase or ended at a distance above it
    not_a_liquid,   // the phase itself has no liquid-like root at T and P
};

// What a phase on its liquid-like root (V below the pseudo-critical volume
// BM / (2^(1/3) - 1)) is at its own composition, T and P.
enum class LiquidKind {
    liquid,            // three roots, the liquid one of lower Gibbs energy; or one root on the
                       // liquid side of its isotherm's loop, below half the pseudo-critical volume
    vapour_root_lower, // three roots, but the vapour root has the lower Gibbs energy
    dense_fluid,       // one root, within a factor 2 of the pseudo-critical volume
    supercritical,     // one root, and its isotherm has no loop: above its pseudo-critical temperature
};
const char* liquid_kind_name(LiquidKind k);  // "a liquid", "a dense fluid on the one root of its cubic", ...

struct SecondLiquidTest {
    SecondLiquid outcome = SecondLiquid::not_found;
    double distance = 0.0;      // lowest tangent-plane distance of the trial reported
    std::vector<double> trial;  // that trial's mole fractions
    // For found and vapour_liquid: what the tested phase and the trial are,
    // their volumes on the liquid-like root and the pseudo-critical volumes
    // of their compositions (L/mol).
    LiquidKind phase_kind = LiquidKind::liquid;
    LiquidKind trial_kind = LiquidKind::liquid;
    double phase_volume = 0.0;
    double phase_pseudo_critical_volume = 0.0;
    double trial_volume = 0.0;
    double trial_pseudo_critical_volume = 0.0;
};

// The test of the phase of mole fractions x (of data-bank ids) as a liquid at
// T (K) and P (Pa). A single component is never split.
SecondLiquidTest second_liquid(const std::vector<int>& ids, const std::vector<double>& x, double T,
                               double P_Pa);

}  // namespace coverage
