// Bracketing root search by reverse communication. A new search evaluates the
// lower end, then the midpoint, and the upper end only when those two share a
// sign; later estimates cycle false position, bisection and a curvature-
// corrected step, and any estimate outside the bracket becomes a bisection.
#include "model/root_search.hpp"

namespace zeot {

int next_root_estimate(RootSearch& s) {
    for (;;) {
        int next;
        switch (s.method) {
            case 1:  // false position
                s.SOL = (s.A * s.FONB - s.B * s.FONA) / (s.FONB - s.FONA);
                next = 2;
                break;
            case 2:  // bisection, remembering the slope and sum for the next step
                s.SOL = (s.A + s.B) / 2.0;
                s.S = s.FONA + s.FONB;
                s.slope = (s.FONA - s.FONB) / (s.A - s.B);
                next = 3;
                break;
            default: {  // Newton step from the midpoint with a curvature correction
                const double width = s.B - s.A;
                s.S = s.FSOL * (s.S - 2.0 * s.FSOL) / (width * width);
                s.SOL = s.SOL - (s.FSOL / s.slope) * (1.0 + 0.5 * s.S / (s.slope * s.slope - s.S));
                next = 1;
                break;
            }
        }
        s.method = next;
        s.X = s.SOL;
        // A vanishing denominator gives inf or NaN, which fails this test too and
        // is replaced by a bisection.
        if ((s.SOL - s.A) * (s.SOL - s.B) <= 0.0) return 0;
        if (s.method == 3) return 1;
        s.method = 2;
    }
}

int root_search_step(RootSearch& s) {
    switch (s.state) {
        case kRootStart:
        case kRootNoSignChange:
            s.method = 1;
            s.first = 1;
            s.A = s.A0;
            s.B = s.B0;
            s.SOL = (s.A + s.B) / 2.0;
            s.X = s.A;
            s.state = kRootAtLower;
            return 0;
        case kRootAtLower:
            s.FONA = s.FON;
            s.X = s.SOL;
            s.state = kRootAtEstimate;
            return 0;
        case kRootAtEstimate:
            s.FSOL = s.FON;
            if (s.FONA * s.FSOL <= 0.0) {
                s.first = 2;
                s.B = s.SOL;
                s.FONB = s.FSOL;
            } else {
                s.A = s.SOL;
                s.FONA = s.FSOL;
                if (s.first == 1) {
                    s.first = 2;
                    s.X = s.B;
                    s.state = kRootAtUpper;
                    return 0;
                }
            }
            s.state = next_root_estimate(s) != 0 ? kRootStart : kRootAtEstimate;
            return 0;
        default:
            s.FONB = s.FON;
            if (s.FONA * s.FONB <= 0.0) {
                s.state = next_root_estimate(s) != 0 ? kRootStart : kRootAtEstimate;
            } else {
                s.state = kRootNoSignChange;
            }
            return 0;
    }
}

}  // namespace zeot
