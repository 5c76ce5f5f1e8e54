// The checks and the boundary start of the saturation-temperature solver's
// fallbacks (see saturation_temperature_check.hpp).
#include "flash/saturation_temperature_check.hpp"

#include <cmath>
#include <cstdint>
#include <memory>

#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/phase_stability.hpp"
#include "equilibrium/saturation_temperature.hpp"
#include "flash/flash_solvers.hpp"
#include "flash/saturation_side.hpp"
#include "model/utilities.hpp"

namespace zeot {

namespace {

// Residual of the cubic, relative to Z f'(Z), within which a volume counts as
// a root of it (the root solve's own tolerance).
constexpr double kRootResidual = 1e-4;

// Tolerances of the refinement: those of the solver's first path.
constexpr double kSumTolerance = 2e-08;
constexpr double kKTolerance = 2e-06;

// Rounds of the incipient-phase test (100 passes each) at one temperature.
constexpr int kStabilityRounds = 30;

}  // namespace

// Tests the residual and slope at the reported volume first, then compares Z with the turning
// points of the cubic to tell which rising branch it is on. T and P must be those at which the
// record's mixture parameters were evaluated.
bool feed_on_its_root(double R, double P, double T, IncipientKind kind, const EquilibriumState& st) {
    const SaturationSide& side = saturation_side(kind);
    const PhaseRecord& feed = st.*side.feed;
    if (!(feed.Vm > 0.0) || !(feed.par.BM > 0.0)) return false;
    const double Z = P * feed.Vm / (R * T);
    const double ALFA = P * feed.par.AM / (R * R * (T * T * std::sqrt(T)));
    const double BETA = P * feed.par.BM / (R * T);
    const double c1 = ALFA - BETA - BETA * BETA;
    const double c0 = ALFA * BETA;
    auto f = [c1, c0](double Z_) { return ((Z_ - 1.0) * Z_ + c1) * Z_ - c0; };
    const double Fp = (3.0 * Z - 2.0) * Z + c1;
    // The comparisons are negated so that a NaN is rejected too. Z > BETA is the same as Vm > BM.
    if (!(Z > BETA) || !(Fp > 0.0) || !(std::fabs(f(Z)) <= kRootResidual * Z * Fp)) return false;
    // A quarter of the discriminant of f'(Z) = 3Z² - 2Z + c1. When it is not positive, f never
    // falls, so there is no second branch to confuse the root with.
    const double disc = 1.0 - 3.0 * c1;
    if (!(disc > 0.0)) return true;  // one root
    const double s = std::sqrt(disc);
    // Equals (1 - s) / 3, since (1 - s)(1 + s) = 3 c1, but avoids subtracting nearly equal numbers
    // when c1 is small. With c1 = 0.09, s is about 0.854, giving Z_max near 0.049 and Z_min near
    // 0.618.
    const double Z_max = c1 / (1.0 + s);  // local maximum of f
    const double Z_min = (1.0 + s) / 3.0;  // local minimum of f
    // f(BETA) = -2 BETA² is negative, so a non-negative f(Z_max) with Z_max above BETA brackets a
    // root between the two.
    const bool liquid_root = BETA < Z_max && f(Z_max) >= 0.0;
    const bool vapour_root = f(Z_min) <= 0.0;
    // With only one physical rising root, that root serves a liquid or a vapour feed alike.
    if (!(liquid_root && vapour_root)) return true;
    return side.feed_is_liquid ? Z < Z_max : Z > Z_min;
}

// The search supplies only a temperature and K-values; the reported point comes from the
// refinement on m. T and st are written only after every check has passed.
bool saturation_temperature_from_boundary(Model& m, double R, int N, const int* ids,
                                          const double* z, double P, IncipientKind kind,
                                          bool corrected, double& T, EquilibriumState& st) {
    const SaturationSide& side = saturation_side(kind);
    auto own = std::make_unique<Model>();
    double Z_V = 1.0;
    double Z_L = 1e-6;
    double T_search = 0.0;
    EquilibriumState found;
    int err = 0;
    int r = 0;
    if (kind == IncipientKind::dew) {
        r = solve_dew_temperature(*own, R, N, ids, z, P, Z_V, Z_L, T_search, found, err);
    } else {
        std::int32_t quality = 0;
        r = solve_bubble_temperature(*own, R, N, ids, z, P, Z_V, Z_L, T_search, found, quality,
                                     err);
    }
    if (r != 0 || err != 0 || !(T_search > 0.0)) return false;

    const PhaseRecord& inc = found.*side.incipient;
    double K[kMaxComponents];
    for (int i = 0; i < N; ++i) {
        // Both fractions enter a ratio, so a component with a zero feed fraction makes the whole
        // start fail.
        if (!(inc.comp[i] > 0.0) || !(z[i] > 0.0)) return false;
        // K is vapour over liquid for both kinds: at a dew point z = 0.5 and x = 0.25 give K = 2.
        K[i] = kind == IncipientKind::dew ? z[i] / inc.comp[i] : inc.comp[i] / z[i];
    }
    double T_refined = T_search;
    EquilibriumState refined;
    const FlashPass pass = corrected ? FlashPass::corrected : FlashPass::first;
    if (refine_saturation_temperature(m, R, z, K, P, T_refined, kind, kSumTolerance, kPolishWindow,
                                      kKTolerance, pass, refined, err) != 0 ||
        err != 0) {
        return false;
    }
    if (!(std::fabs(T_refined - T_search) <= kPolishWindow)) return false;
    if (roots_coincide(refined.vap.Vm, refined.liq.Vm)) return false;
    if (!feed_on_its_root(R, P, T_refined, kind, refined)) return false;
    T = T_refined;
    st = refined;
    return true;
}

// Tests stability at two temperatures around T_sat, both from the same K-values; both outcomes
// must agree with a saturation point.
bool stability_confirms_saturation_point(double R, int N, const int* ids, const double* z,
                                         double P, IncipientKind kind, double T_sat,
                                         const EquilibriumState& st) {
    const bool dew = kind == IncipientKind::dew;
    const double* inc = dew ? st.liq.comp : st.vap.comp;
    double inc_n[kMaxComponents];
    normalise_composition(N, inc, inc_n);
    double K0[kMaxComponents];
    for (int i = 0; i < N; ++i) {
        if (!(inc_n[i] > 0.0) || !(z[i] > 0.0)) return false;
        K0[i] = dew ? z[i] / inc_n[i] : inc_n[i] / z[i];
    }
    auto own = std::make_unique<Model>();
    const bool corrected = set_up_mixture(*own, N, ids, z).k_correction_pairs;
    const FeedPhase feed = dew ? FeedPhase::vapour : FeedPhase::liquid;
    // Next to a critical point the K-values settle slowly: the test goes on
    // from where it stopped (K is updated in place), kStabilityRounds times.
    auto forms = [&](double T) {
        evaluate_model_at(*own, R, T, PairLookup::look_up);
        double K[kMaxComponents];
        // Each temperature starts from K0 again, so the outside test does not inherit K-values
        // changed by the inside one.
        copy_vector(N, K0, K);
        IncipientPhase r = IncipientPhase::undecided;
        for (int round = 0; round < kStabilityRounds && r == IncipientPhase::undecided; ++round) {
            r = test_incipient_phase(*own, R, T, P, z, feed, corrected, K);
        }
        return r;
    };
    // For a dew point at 300 K the probes are at 299.95 K and 300.5 K; for a bubble point, at
    // 300.05 K and 299.5 K.
    const double inward = dew ? -1.0 : 1.0;
    if (forms(T_sat + inward * kStabilityInside) != IncipientPhase::forms) return false;
    const IncipientPhase outside = forms(T_sat - inward * kStabilityOutside);
    // A test still undecided after all rounds confirms nothing, whereas one that ends on the feed
    // itself counts as no new phase.
    return outside == IncipientPhase::does_not_form || outside == IncipientPhase::feed_again;
}

}  // namespace zeot
