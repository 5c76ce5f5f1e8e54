// The bubble and dew searches with the saturation-temperature solver as
// their fallback (see saturation_search_fallback.hpp). The searches live in
// the equilibrium layer, the saturation-temperature solver here: this layer
// sees both.
#include "flash/saturation_search_fallback.hpp"

#include <cmath>
#include <memory>

#include "equilibrium/equilibrium.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/saturation_temperature.hpp"
#include "flash/flash_solvers.hpp"
#include "flash/saturation_temperature_check.hpp"
#include "flash/saturation_temperature_scan.hpp"
#include "model/eos.hpp"
#include "model/utilities.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

// The ranges the searches fix: 13.15 K is held as 273.15 - 260 and 23.15 K
// as 273.15 - 250, as in the searches themselves.
constexpr double kBubbleTLow = 13.149999999999977;
constexpr double kBubbleTHigh = 573.15;
constexpr double kDewTLow = 23.149999999999977;
constexpr double kDewTHigh = 563.15;

// The flash probes of a saturation point: just inside the two-phase region,
// and outside it by the step the second searches use (the flash errs on the
// one-phase side next to a saturation point, never on the other).
constexpr double kInsideStep = 0.05;   // K
constexpr double kOutsideStep = 0.5;   // K

// A fallback point this close to the search's own point (relative) leaves
// the search's answer as it was: the width to which the bisection over
// flashes resolves the boundary.
constexpr double kSameTemperature = 2e-5;

// Residual of the cubic, relative to Z f'(Z), within which a volume counts as
// a root of it (the root solve's own tolerance).
constexpr double kRootResidual = 1e-4;

// Whether the volume Vm (L/mol) of a phase with parameters par at T, P is the
// middle root of its cubic: a root where f' < 0.
bool middle_root(double R, double P, double T, double Vm, const PhaseParameters& par) {
    if (!(Vm > 0.0) || !(par.BM > 0.0)) return false;
    const double Z = P * Vm / (R * T);
    const double ALFA = P * par.AM / (R * R * (T * T * std::sqrt(T)));
    const double BETA = P * par.BM / (R * T);
    const double c1 = ALFA - BETA - BETA * BETA;
    const double F = ((Z - 1.0) * Z + c1) * Z - ALFA * BETA;
    const double Fp = (3.0 * Z - 2.0) * Z + c1;
    if (!(std::fabs(F) <= kRootResidual * std::fabs(Z * Fp))) return false;  // no root of it
    return Fp < 0.0;
}

// The liquid fraction of the isothermal flash of feed z at (T, P), on a model
// of its own; false when the flash fails.
bool flash_liquid_fraction(double R, int N, const int* ids, const double* z, double P, double T,
                           double& L) {
    auto probe = std::make_unique<Model>();
    double K[kMaxComponents];
    EquilibriumState st;
    bool k_correction_pairs = false;
    int err = 0;
    if (solve_tp_equilibrium(*probe, R, N, ids, z, K, P, T, PropertyMode::enthalpies_only, st,
                             k_correction_pairs, err, SplitSettling::also_past_saturation) == 1) {
        return false;
    }
    L = st.L;
    return true;
}

// The saturation-temperature solver's point, when it lies in [T_min, T_max],
// is non-trivial and on no middle root: true with T and st.
bool solver_point(Model& m, double R, int N, const int* ids, const double* z, double P,
                  IncipientKind kind, double T_min, double T_max, double& T,
                  EquilibriumState& st) {
    double L = kind == IncipientKind::bubble ? 1.0 : 0.0;
    int err = 0;
    if (solve_temperature_at_liquid_fraction(m, R, N, ids, z, P, L, T, st, err) != 0 ||
        err != 0) {
        return false;
    }
    return T >= T_min && T <= T_max && !roots_coincide(st.vap.Vm, st.liq.Vm) &&
           !on_middle_root(R, P, T, st);
}

// Relative agreement of the saturation pressure at a point the flash does not
// confirm with the pressure asked for, and how many such points are checked.
constexpr double kPressureCheck = 1e-5;
constexpr int kUnconfirmedChecks = 2;

// A saturation point the flash does not confirm, kept in case no confirmed
// one turns up, with the model state its properties were computed in. It is
// not kept where the saturation-pressure solver of PLZEOT, on a model of its
// own, converges at its temperature on another pressure or finds no
// saturation point there (the trace it came from may have crossed onto
// another branch of the saturation equations); a solve that ends on the
// trivial solution or gives up has no verdict.
struct Unconfirmed {
    bool held = false;
    int checks = 0;
    double T = 0.0;
    EquilibriumState st;
    std::unique_ptr<Model> model;

    void consider(const Model& m, double R, int N, const int* ids, const double* z, double P,
                  IncipientKind kind, double T_, const EquilibriumState& st_) {
        if (held || checks >= kUnconfirmedChecks) return;
        ++checks;
        auto probe = std::make_unique<Model>();
        EquilibriumState s;
        double P_sat = 0.0;
        int err = 0;
        const double L = kind == IncipientKind::bubble ? 1.0 : 0.0;
        const int r = solve_pressure_at_liquid_fraction(*probe, R, N, ids, z, P_sat, T_, L, s, err);
        const bool other_pressure =
            r == 0 && err == 0 && !(std::fabs(P_sat / P - 1.0) <= kPressureCheck);
        if (other_pressure || err == ZEOT_ERR_NO_SATURATION_POINT) return;
        held = true;
        T = T_;
        st = st_;
        model = std::make_unique<Model>(m);
    }
};

// The fallback point: the saturation temperature at P of this kind in
// [T_min, T_max], non-trivial and on no middle root; from the
// saturation-temperature solver, else from the scan of the traced saturation
// pressure. A point the flash confirms (on the sides `outside` asks for) is
// taken first; where the flash confirms none (it splits the feed on both
// sides of the saturation point, or on neither), the first point found that
// PLZEOT's solver reproduces.
// Returns true with T, st (compositions normalised, every property), Z_V, Z_L
// and m in the state of that point.
bool fallback_point(Model& m, double R, int N, const int* ids, const double* z, double P,
                    IncipientKind kind, double T_min, double T_max, OutsideCheck outside,
                    double& T, EquilibriumState& st, double& Z_V, double& Z_L) {
    const bool bubble = kind == IncipientKind::bubble;
    double T_found = 0.0;
    EquilibriumState found;
    Unconfirmed unconfirmed;
    bool ok = false;
    if (solver_point(m, R, N, ids, z, P, kind, T_min, T_max, T_found, found)) {
        ok = flash_confirms_saturation_point(R, N, ids, z, P, kind, T_found, outside) ||
             stability_confirms_saturation_point(R, N, ids, z, P, kind, T_found, found);
        if (!ok) unconfirmed.consider(m, R, N, ids, z, P, kind, T_found, found);
    }
    if (!ok) {
        auto accept = [&](double T_sat, const EquilibriumState& s) {
            if (on_middle_root(R, P, T_sat, s)) return false;
            if (flash_confirms_saturation_point(R, N, ids, z, P, kind, T_sat, outside)) {
                return true;
            }
            unconfirmed.consider(m, R, N, ids, z, P, kind, T_sat, s);
            return false;
        };
        ok = scan_saturation_temperature(m, R, N, ids, z, P, kind, T_min, T_max, accept, T_found,
                                         found);
    }
    if (!ok && unconfirmed.held) {
        ok = true;
        T_found = unconfirmed.T;
        found = unconfirmed.st;
        m = *unconfirmed.model;
    }
    if (!ok) return false;
    EquilibriumState rec = found;
    normalise_composition(N, found.liq.comp, rec.liq.comp);
    normalise_composition(N, found.vap.comp, rec.vap.comp);
    rec.L = bubble ? 1.0 : 0.0;
    rec.V = 1.0 - rec.L;
    st = rec;
    T = T_found;
    Z_V = P * rec.vap.Vm / (R * T_found);
    Z_L = P * rec.liq.Vm / (R * T_found);
    return true;
}

// What the search's answer asks of the fallback.
enum class Verdict {
    stands,      // the answer is reported as the search gave it
    suspect,     // reported, but on a middle root: replaced by a fallback point
                 // that differs
    failed,      // a failure, or a trivial end: replaced by any fallback point
};

// Runs the fallback where the verdict asks for it and reports its point in
// place of the search's. Returns the result of the call.
int with_fallback(Model& m, double R, int N, const int* ids, const double* z, double P,
                  IncipientKind kind, double T_min, double T_max, Verdict verdict, int r,
                  double& Z_V, double& Z_L, double& T, EquilibriumState& st, int& err,
                  bool& replaced) {
    replaced = false;
    if (verdict == Verdict::stands) return r;
    double T_found = 0.0;
    EquilibriumState found;
    double Z_V_found = 0.0;
    double Z_L_found = 0.0;
    // A search's point that belongs to no phase is no answer at all: the
    // saturation point replaces it where the flash confirms the incipient
    // phase inside, whatever the flash says outside (where the feed phase
    // alone is unstable, the flash splits it on both sides).
    const OutsideCheck outside =
        verdict == Verdict::suspect ? OutsideCheck::skipped : OutsideCheck::required;
    // On a model of its own: a point of the search that stands keeps the
    // model state its answer's remaining properties are computed from.
    auto own = std::make_unique<Model>();
    if (!fallback_point(*own, R, N, ids, z, P, kind, T_min, T_max, outside, T_found, found,
                        Z_V_found, Z_L_found)) {
        return r;
    }
    if (verdict == Verdict::suspect && std::fabs(T_found / T - 1.0) <= kSameTemperature) {
        return r;
    }
    m = *own;
    T = T_found;
    st = found;
    Z_V = Z_V_found;
    Z_L = Z_L_found;
    err = 0;
    replaced = true;
    return 0;
}

Verdict verdict_of(double R, double P, int r, int err, double T, const EquilibriumState& st,
                   bool failure_code) {
    if (r == 1 || failure_code) return Verdict::failed;
    if (err == 0 && on_middle_root(R, P, T, st)) return Verdict::suspect;
    return Verdict::stands;
}

// Spread of ln f_L,i - ln f_V,i over the components above which the two
// phases of a reported dew point are not in equilibrium. Normalising the
// incipient liquid shifts every difference by the same ln(sum), so the spread
// measures only how far its K-values are from settled; a converged loop
// leaves about 1e-10.
constexpr double kFugacitySpread = 1e-6;

// Whether the phases of a dew point at T, P stand in equilibrium: each on the
// root of its reported volume, with the model's own parameters at T (on a
// model of its own). A state whose roots cannot be solved gives no verdict.
bool phases_in_equilibrium(double R, int N, const int* ids, const double* z, double P, double T,
                           const EquilibriumState& st) {
    if (!(st.liq.Vm > 0.0) || !(st.vap.Vm > 0.0)) return true;
    auto own = std::make_unique<Model>();
    set_up_mixture(*own, N, ids, z);
    evaluate_model_at(*own, R, T, PairLookup::look_up);
    double lnf[2][kMaxComponents] = {};
    const PhaseRecord* phases[2] = {&st.liq, &st.vap};
    for (int k = 0; k < 2; ++k) {
        PhaseParameters par;
        int err = 0;
        double Z = P * phases[k]->Vm / (R * T);
        const double V = solve_z(*own, Z, R, P, T, phases[k]->comp, par, err);
        if (err != 0 || !(V > par.BM)) return true;
        for (int i = 0; i < N; ++i) {
            if (phases[k]->comp[i] > 0.0) {
                lnf[k][i] = ln_fugacity(*own, phases[k]->comp[i], R, T, P, V, par.BM,
                                        par.q_term[i], i);
            }
        }
    }
    double lo = 0.0, hi = 0.0;
    bool first = true;
    for (int i = 0; i < N; ++i) {
        if (!(st.liq.comp[i] > 0.0) || !(st.vap.comp[i] > 0.0)) continue;
        const double d = lnf[0][i] - lnf[1][i];
        lo = first ? d : std::fmin(lo, d);
        hi = first ? d : std::fmax(hi, d);
        first = false;
    }
    return !(hi - lo > kFugacitySpread);
}

}  // namespace

bool on_middle_root(double R, double P, double T, const EquilibriumState& st) {
    return middle_root(R, P, T, st.liq.Vm, st.liq.par) ||
           middle_root(R, P, T, st.vap.Vm, st.vap.par);
}

bool flash_confirms_saturation_point(double R, int N, const int* ids, const double* z, double P,
                                     IncipientKind kind, double T_sat, OutsideCheck outside) {
    const bool bubble = kind == IncipientKind::bubble;
    // Whether the feed is the feed phase alone (true), or has split or is the
    // other phase (false); `known` false where the flash failed.
    auto feed_phase_alone = [&](double T, bool& known) {
        double L = 0.0;
        known = flash_liquid_fraction(R, N, ids, z, P, T, L);
        return bubble ? L >= 1.0 : L <= 0.0;
    };
    // Whether the feed is one phase, whichever record it is reported in: past
    // a dew point at high pressure the one phase is a dense fluid, reported
    // as a liquid by its volume.
    auto one_phase = [&](double T, bool& known) {
        double L = 0.0;
        known = flash_liquid_fraction(R, N, ids, z, P, T, L);
        return L >= 1.0 || L <= 0.0;
    };
    // The usual orientation first: vapour above a bubble point, liquid below
    // a dew point.
    for (const double side : {1.0, -1.0}) {
        const double inward = bubble ? side : -side;
        bool known = false;
        if (feed_phase_alone(T_sat + inward * kInsideStep, known) || !known) continue;
        if (outside == OutsideCheck::skipped) return true;
        if (one_phase(T_sat - inward * kOutsideStep, known) && known) return true;
    }
    return false;
}

int solve_bubble_temperature_checked(Model& m, double R, int N, const int* ids, const double* z,
                                     double P, double& Z_V, double& Z_L, double& T,
                                     EquilibriumState& st, std::int32_t& quality, int& err) {
    const int r = solve_bubble_temperature(m, R, N, ids, z, P, Z_V, Z_L, T, st, quality, err);
    const bool failure_code =
        err == ZEOT_ERR_BUBBLE_SEARCH_OPEN || err == ZEOT_ERR_COINCIDING_ROOTS;
    const Verdict verdict = verdict_of(R, P, r, err, T, st, failure_code);
    bool replaced = false;
    const int result = with_fallback(m, R, N, ids, z, P, IncipientKind::bubble, kBubbleTLow,
                                     kBubbleTHigh, verdict, r, Z_V, Z_L, T, st, err, replaced);
    if (replaced) quality = 0;  // a converged saturation point
    return result;
}

int solve_bubble_temperature_from_estimate_checked(Model& m, double R, int N, const int* ids,
                                                   const double* z, double P, double T0,
                                                   double dT, double& Z_V, double& Z_L,
                                                   double& T, EquilibriumState& st, int& err) {
    const int r = solve_bubble_temperature_from_estimate(m, R, N, ids, z, P, T0, dT, Z_V, Z_L, T,
                                                         st, err);
    if (dT == 0.0) return r;  // the incipient vapour at T0, as documented
    const bool failure_code = err == ZEOT_ERR_BUBBLE_OUTSIDE_INTERVAL ||
                              err == ZEOT_ERR_BUBBLE_INTERVAL_OPEN ||
                              err == ZEOT_ERR_COINCIDING_ROOTS;
    const Verdict verdict = verdict_of(R, P, r, err, T, st, failure_code);
    bool replaced = false;
    return with_fallback(m, R, N, ids, z, P, IncipientKind::bubble, T0 - std::fabs(dT),
                         T0 + std::fabs(dT), verdict, r, Z_V, Z_L, T, st, err, replaced);
}

int solve_dew_temperature_checked(Model& m, double R, int N, const int* ids, const double* z,
                                  double P, double& Z_V, double& Z_L, double& T,
                                  EquilibriumState& st, int& err) {
    const int r = solve_dew_temperature(m, R, N, ids, z, P, Z_V, Z_L, T, st, err);
    const bool failure_code = err == ZEOT_ERR_DEW_OUTSIDE_RANGE || err == ZEOT_ERR_COINCIDING_ROOTS;
    Verdict verdict = verdict_of(R, P, r, err, T, st, failure_code);
    // The bisection over flashes can close where the flash splits the feed
    // without the phases' fugacities meeting (next to a critical point); the
    // incipient liquid of one K-value loop there sums to 1 only because it
    // has nearly fallen onto the feed. Such a point is checked against the
    // saturation condition like one on a middle root.
    if (verdict == Verdict::stands && err == 0 && !phases_in_equilibrium(R, N, ids, z, P, T, st)) {
        verdict = Verdict::suspect;
    }
    bool replaced = false;
    return with_fallback(m, R, N, ids, z, P, IncipientKind::dew, kDewTLow, kDewTHigh, verdict, r,
                         Z_V, Z_L, T, st, err, replaced);
}

}  // namespace zeot
