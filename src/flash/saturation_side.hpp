// How a dew point and a bubble point differ in the saturation-temperature
// solver: which phase has the feed composition and which is incipient, where
// their volume roots start, how the incipient fractions follow from the
// K-values, which way the temperature moves, and the window of vapour
// fractions the scan of isothermal flashes looks for. One code path serves
// both kinds; the choices in which they differ are gathered here.
#pragma once

#include "equilibrium/incipient_phase.hpp"
#include "model/phase.hpp"

namespace zeot {

struct SaturationSide {
    IncipientKind kind;
    PhaseRecord EquilibriumState::*feed;       // the phase of feed composition
    PhaseRecord EquilibriumState::*incipient;  // the phase that forms
    bool feed_is_liquid;
    double feed_Z;       // compressibility start of the feed phase's root
    double incipient_Z;  // and of the incipient phase's root
    double L;            // liquid fraction of the saturation point
    // +1 where S = 1 - (sum of the incipient fractions) rises with T (a dew
    // point), -1 where it falls (a bubble point).
    double S_slope;
    // The scan: the vapour fractions next to the saturation point (ends
    // excluded), and the end of the scan range it starts from.
    double window_low;
    double window_high;
    bool scan_from_low_end;

    // The incipient fraction of a component from the feed fraction and its
    // K-value: x = y / K at a dew point, y = x K at a bubble point.
    double incipient_fraction(double feed_i, double K_i) const {
        return kind == IncipientKind::dew ? feed_i / K_i : feed_i * K_i;
    }
    // A vapour fraction of the scan beyond the window on the side away from
    // the saturation point: its K-values are kept as the refinement's start.
    bool far_side(double V) const {
        return kind == IncipientKind::dew ? V <= window_low : V >= window_high;
    }
};

inline constexpr SaturationSide kDewSide{IncipientKind::dew,
                                         &EquilibriumState::vap,
                                         &EquilibriumState::liq,
                                         false,
                                         1.0,
                                         1e-6,
                                         0.0,
                                         1.0,
                                         0.8,
                                         1.0,
                                         true};
inline constexpr SaturationSide kBubbleSide{IncipientKind::bubble,
                                            &EquilibriumState::liq,
                                            &EquilibriumState::vap,
                                            true,
                                            1e-6,
                                            1.0,
                                            1.0,
                                            -1.0,
                                            0.0,
                                            0.2,
                                            false};

inline const SaturationSide& saturation_side(IncipientKind kind) {
    return kind == IncipientKind::dew ? kDewSide : kBubbleSide;
}

}  // namespace zeot
