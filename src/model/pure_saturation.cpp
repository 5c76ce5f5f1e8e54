// Saturation state of a pure component: Newton on ln P for the difference of
// the fugacities of the liquid-like and vapour-like roots, inside a bracket.
#include "model/pure_saturation.hpp"

#include <cmath>
#include <limits>

#include "model/eos.hpp"

namespace zeot {

namespace {

constexpr int kMaxUpdates = 100;
constexpr double kLnPTolerance = 1e-11;
// A bracket of ln P narrower than this with no sign change means that the
// pressure range with two roots is too narrow to resolve.
constexpr double kBracketFloor = 1e-13;
// Largest step of ln P while the bracket is still open on one side.
constexpr double kMaxLnStep = 2.0;

// Where the pressure P lies relative to the saturation pressure, as far as
// the two roots tell: below (raise P), above (lower P), or at a pressure
// where both roots exist and g = ln f_L - ln f_V is defined.
enum class Side { below, above, both_roots, failed };

struct Evaluation {
    Side side = Side::failed;
    double g = 0.0;
    double Z_L = 0.0, Z_V = 0.0;
    double V_L = 0.0, V_V = 0.0;
    PhaseParameters liquid, vapour;
    bool liquid_from_covolume = false;
};

Evaluation evaluate(const Model& m, double R, double T, double P, PureRoots roots) {
    static constexpr double x[1] = {1.0};
    auto root = roots == PureRoots::resolved ? solve_z_resolved : solve_z;
    Evaluation e;
    int err_L = 0;
    int err_V = 0;
    e.Z_L = 1e-6;
    e.V_L = root(m, e.Z_L, R, P, T, x, e.liquid, err_L);
    if (err_L == 0) {
        // At very low reduced pressures both smaller roots of the cubic lie
        // below the start 1e-6 and Halley's method from there ends on the
        // middle (mechanically unstable) root, where the cubic falls. The
        // liquid root is then taken from a start at the covolume BETA, below
        // the smallest root (f(BETA) = -2 BETA^2 < 0).
        const double ALFA = P * e.liquid.AM / (R * R * std::pow(T, 2.5));
        const double BETA = P * e.liquid.BM / (R * T);
        const double slope = (3.0 * e.Z_L - 2.0) * e.Z_L + ALFA - BETA - BETA * BETA;
        if (slope < 0.0) {
            e.Z_L = BETA;
            e.V_L = root(m, e.Z_L, R, P, T, x, e.liquid, err_L);
            e.liquid_from_covolume = true;
        }
    }
    e.Z_V = 1.0;
    e.V_V = root(m, e.Z_V, R, P, T, x, e.vapour, err_V);
    if (err_L == 57 || err_V == 57) return e;
    if (err_L == 220) {
        // No liquid-like root: the pressure is below the liquid branch.
        e.side = Side::below;
        return e;
    }
    if (err_V == 220) {
        e.side = Side::above;
        return e;
    }
    if (std::fabs(e.Z_V - e.Z_L) <= 1e-9 * e.Z_V) {
        // Both starts found the one real root. solve_z forces a start only
        // when PF <= 0 or PF >= 1/3, which needs ALFA - BETA - BETA^2 >= 1/3
        // or <= 0 with ALFA/BETA fixed by T: pressures far above the
        // two-root range (at lower pressures a missing root shows as the
        // turning point, code 220).
        e.side = Side::above;
        return e;
    }
    if (e.V_L <= e.liquid.BM || e.V_V <= e.vapour.BM) return e;
    e.side = Side::both_roots;
    e.g = ln_fugacity(m, 1.0, R, T, P, e.V_L, e.liquid.BM, e.liquid.q_term[0], 0) -
          ln_fugacity(m, 1.0, R, T, P, e.V_V, e.vapour.BM, e.vapour.q_term[0], 0);
    return e;
}

// First pressure: the saturation pressure of the low-pressure limit, where the
// vapour is ideal and the liquid sits at its zero-pressure volume V0 (the
// smaller root of R T V (V + b) = (a/sqrt(T)) (V - b)); the critical pressure
// when the cubic has no liquid at zero pressure.
double default_start(const Model& m, double R, double T) {
    const double a = m.a[0] / std::sqrt(T);
    const double b = m.b[0];
    const double RT = R * T;
    const double disc = (RT * b - a) * (RT * b - a) - 4.0 * RT * a * b;
    if (disc <= 0.0 || a <= RT * b) return m.Pc[0];
    const double V0 = ((a - RT * b) - std::sqrt(disc)) / (2.0 * RT);
    if (V0 <= b) return m.Pc[0];
    const double lnP = std::log(RT / (V0 - b)) - 1.0 - a / (b * RT) * std::log(1.0 + b / V0);
    const double P = std::exp(lnP);
    return P > 0.0 && P < m.Pc[0] ? P : m.Pc[0];
}

}  // namespace

int pure_saturation_state(Model& m, double R, double T, double P_start, PureSaturationState& s,
                          PureRoots roots) {
    compute_eos_parameters(m, R, T);
    const double P0 = P_start > 0.0 ? P_start : default_start(m, R, T);
    const double inf = std::numeric_limits<double>::infinity();
    double lo = -inf;  // ln P known to lie below the saturation pressure
    double hi = inf;   // ln P known to lie above it
    double x = std::log(P0);
    for (int it = 1; it <= kMaxUpdates; ++it) {
        const double P = std::exp(x);
        const Evaluation e = evaluate(m, R, T, P, roots);
        double x_new = x;
        switch (e.side) {
            case Side::failed:
                return 1;
            case Side::below:
                lo = x;
                x_new = hi < inf ? 0.5 * (lo + hi) : x + kMaxLnStep;
                break;
            case Side::above:
                hi = x;
                x_new = lo > -inf ? 0.5 * (lo + hi) : x - kMaxLnStep;
                break;
            case Side::both_roots: {
                if (e.g > 0.0) {
                    lo = x;
                } else {
                    hi = x;
                }
                // d(ln f_L - ln f_V)/d ln P = Z_L - Z_V at constant T.
                const double dx = -e.g / (e.Z_L - e.Z_V);
                if (std::fabs(dx) <= kLnPTolerance || e.g == 0.0) {
                    s.P = P;
                    s.V_L = e.V_L;
                    s.V_V = e.V_V;
                    s.Z_L = e.Z_L;
                    s.Z_V = e.Z_V;
                    s.liquid = e.liquid;
                    s.vapour = e.vapour;
                    s.iterations = it;
                    s.liquid_from_covolume = e.liquid_from_covolume;
                    return 0;
                }
                x_new = x + dx;
                if (!(x_new > lo && x_new < hi)) {
                    if (lo > -inf && hi < inf) {
                        x_new = 0.5 * (lo + hi);
                    } else {
                        x_new = x + (dx > 0.0 ? kMaxLnStep : -kMaxLnStep);
                    }
                }
                break;
            }
        }
        if (hi - lo < kBracketFloor) return 1;
        x = x_new;
    }
    return 1;
}

}  // namespace zeot
