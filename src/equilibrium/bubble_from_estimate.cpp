// Bubble temperature in an interval around a caller's estimate. Each bisection
// step converges the incipient vapour twice, at T and at T - 0.01 K; the sign
// of the difference of the two sums tells whether the sum rises or falls with
// T, and so which end of the interval to move. The liquid is the caller's
// composition itself. The properties of both phases are then evaluated at the
// temperature found.
#include <cmath>

#include "equilibrium/equilibrium.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/saturation_temperature.hpp"
#include "zeot/zeot.h"
#include "equilibrium/phase_properties.hpp"
#include "model/eos.hpp"
#include "model/utilities.hpp"

namespace zeot {

namespace {

constexpr double kSlopeStep = 0.01;  // K
constexpr int kMaxSteps = 150;
constexpr double kSumTolerance = 1e-10;
constexpr int kMaxPairedPasses = 100;
constexpr double kKTolerance = 9.9999998245167e-15;

double sum_of(int N, const double* y) {
    double S = 0.0;
    for (int i = 0; i < N; ++i) S += y[i];
    return S;
}

}  // namespace

int solve_bubble_temperature_from_estimate(Model& m, double R, int N, const int* ids,
                                           const double* z, double P, double T0, double dT,
                                           double& Z_V, double& Z_L, double& T,
                                           EquilibriumState& st, int& err) {
    err = 0;
    st = EquilibriumState{};

    // The equilibrium at the estimate gives the start vapour and sets the
    // mixture up for z with its pairs recorded.
    double K_eq[kMaxComponents];
    bool k_correction_pairs = false;
    if (solve_tp_equilibrium(m, R, N, ids, z, K_eq, P, T0, PropertyMode::all, st,
                             k_correction_pairs, err) == 1) {
        return 1;
    }
    // Later evaluations of the pairs only re-evaluate them.
    const PairLookup lookup = PairLookup::reevaluate;

    IncipientState s;
    start_incipient_state(N, z, k_correction_pairs, Z_V, Z_L, z, st.vap.comp, s);
    KValueSet shifted;  // K-values and vapour at T - 0.01 K
    copy_vector(N, st.vap.comp, shifted.y);

    double T_lo = T0 - dT;
    double T_hi = T0 + dT;
    double Tb = T0;
    bool closed = false;
    bool second_search = false;  // the temperature comes from the second search
    for (int step = 0; step < kMaxSteps; ++step) {
        Tb = (T_hi + T_lo) / 2.0;
        const double Tb_shifted = Tb - kSlopeStep;
        for (int pass = 0; pass < kMaxPairedPasses; ++pass) {
            evaluate_incipient_model(m, R, Tb);
            const double d1 = incipient_phase_pass(m, R, IncipientKind::bubble,
                                                   LiquidRoot::as_given, Tb, P, s, s.set);
            evaluate_incipient_model(m, R, Tb_shifted);
            const double d2 = incipient_phase_pass(m, R, IncipientKind::bubble,
                                                   LiquidRoot::as_given, Tb_shifted, P, s, shifted);
            const double delta = d2 > d1 ? d2 : d1;
            if (delta < kKTolerance) break;
        }
        const double S1 = sum_of(N, s.set.y);
        const double S2 = sum_of(N, shifted.y);
        const double D = S1 - S2;
        if (std::fabs(S1 - 1.0) < kSumTolerance) {
            closed = true;
            break;
        }
        // Where the sum rises with T, a sum below 1 means below the bubble
        // point; where it falls, above it.
        if (D >= 0.0) {
            if (S1 < 1.0) {
                T_lo = Tb;
            } else {
                T_hi = Tb;
            }
        } else {
            if (S1 < 1.0) {
                T_hi = Tb;
            } else {
                T_lo = Tb;
            }
        }
    }
    // dT = 0 asks for the incipient vapour at T0 itself: no search, no code.
    // Otherwise a search that ran out of steps, or closed on a trivial
    // solution (the sum is 1 exactly where K = 1), is followed by the second
    // search in the same interval, started at T0 from its equilibrium vapour,
    // then from the Raoult estimate in the interval; an interval that holds
    // no bubble point is reported as such.
    if (dT != 0.0 && (!closed || roots_coincide(s.Z_V, s.Z_L))) {
        const bool trivial = closed;
        IncipientState retry;
        start_incipient_state(N, z, k_correction_pairs, 1.0, 1e-6, z, st.vap.comp, retry);
        const IncipientSearch q{IncipientKind::bubble, LiquidRoot::as_given, P, T0,
                                T0 - std::fabs(dT), T0 + std::fabs(dT), kSumTolerance};
        double T_found = 0.0;
        IncipientSearchOutcome outcome = IncipientSearchOutcome::not_closed;
        const SaturationFeed feed{N, ids, z};
        if (find_incipient_temperature(m, R, q, feed, retry, T_found, &outcome)) {
            s = retry;
            Tb = T_found;
            second_search = true;
        } else {
            const bool established =
                outcome == IncipientSearchOutcome::outside_range &&
                !equilibrium_brackets_bubble_point(R, N, ids, z, P, T0 - std::fabs(dT),
                                                   T0 + std::fabs(dT));
            // Near a critical point: the temperature of the traced bubble
            // pressure in the interval.
            if (!established &&
                traced_saturation_temperature(m, R, IncipientKind::bubble, feed,
                                              k_correction_pairs, P, T0, T0 - std::fabs(dT),
                                              T0 + std::fabs(dT), T, st, Z_V, Z_L)) {
                err = 0;
                return 0;
            }
            store_incipient_phases(N, IncipientKind::bubble, s, st);
            Z_V = s.Z_V;
            Z_L = s.Z_L;
            T = Tb;
            // The interval holds no bubble point only where the search walked
            // to its end on one side of it and the isothermal equilibrium does
            // not place one inside.
            if (established) {
                err = ZEOT_ERR_BUBBLE_OUTSIDE_INTERVAL;
            } else if (trivial) {
                err = ZEOT_ERR_COINCIDING_ROOTS;
            } else {
                err = ZEOT_ERR_BUBBLE_INTERVAL_OPEN;
            }
            return 0;
        }
    }
    T = Tb;

    store_incipient_phases(N, IncipientKind::bubble, s, st);

    // Properties at the temperature found. The last pass ran at T - 0.01 K, so
    // the model is evaluated at T and both roots are solved there again for the
    // reported compositions: volumes and properties belong to T.
    evaluate_model_at(m, R, Tb, lookup);
    solve_volume(m, s.Z_V, R, P, Tb, st.vap.comp, st.vap.par, st.vap.Vm);
    solve_volume(m, s.Z_L, R, P, Tb, st.liq.comp, st.liq.par, st.liq.Vm);
    Z_V = s.Z_V;
    Z_L = s.Z_L;

    const PropertySelection all{};
    if (compute_liquid_properties(m, R, P, Tb, all, lookup, ModelAfterHeatCapacity::restored, st,
                                  err) != LiquidProperties::done) {
        return 1;
    }
    compute_vapour_properties(m, R, P, Tb, all, st);
    if (err == 0 && roots_coincide(Z_V, Z_L)) err = ZEOT_ERR_COINCIDING_ROOTS;
    // The vapour of a mixture with carbon dioxide is solved again with its
    // fixed fit: a point of the second search whose reported volumes then
    // coincide is trivial.
    if (err == 0 && second_search && roots_coincide(st.vap.Vm, st.liq.Vm)) {
        err = ZEOT_ERR_COINCIDING_ROOTS;
    }
    return 0;
}

}  // namespace zeot
