#include "second_liquid.hpp"

#include <cmath>
#include <memory>

#include "databank/pairs.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/phase_stability.hpp"
#include "model/eos.hpp"
#include "model/model.hpp"

namespace coverage {

namespace {

// The gas constant the exports pass: 8.314 in single precision.
constexpr double kGasConstant = 8.314000129699707;
constexpr double kLiquidStartZ = 1e-6;
constexpr double kVapourStartZ = 1.0;
constexpr int kMaxPasses = 300;
constexpr double kSettled = 1e-10;      // largest change of ln W_i between passes
constexpr double kSameAsPhase = 1e-4;   // a trial this close to the phase is the phase again
// A second liquid differs from the phase by more than this in some mole
// fraction: a trial closer to it, on the same liquid branch, is the phase
// near its own stability limit (the critical region of a vapour-liquid split,
// where the liquid root is barely a liquid), not a second liquid.
constexpr double kDistinctLiquid = 0.05;
constexpr double kTraceFraction = 1e-12;
// A vapour-like root this close to the liquid-like one is the same root.
constexpr double kDistinctRoot = 1e-6;

// One phase on one root of its cubic: the volume (L/mol), the mixture
// parameters and ln phi_i.
struct Root {
    double V = 0.0;
    zeot::PhaseParameters par;
    double ln_phi[zeot::kMaxComponents] = {};
};

// The phase of normalised mole fractions w on the root the start Z selects.
// False where the solve fails or a logarithm is not finite.
bool solve_root(const zeot::Model& m, double T, double P, const double* w, double start_Z, Root& r) {
    double Z = start_Z;
    int err = 0;
    r.V = zeot::solve_z(m, Z, kGasConstant, P, T, w, r.par, err);
    if (err != 0 || !(Z > 0.0) || !(r.V > r.par.BM)) return false;
    for (int i = 0; i < m.N; ++i) {
        const double lnf = zeot::ln_fugacity(m, w[i], kGasConstant, T, P, r.V, r.par.BM, r.par.q_term[i], i);
        r.ln_phi[i] = lnf - std::log(w[i]) - std::log(P);
        if (!std::isfinite(r.ln_phi[i])) return false;
    }
    return true;
}

// The phase on its liquid-like root; false where the root the solver returns
// is not liquid-like.
bool liquid_root(const zeot::Model& m, double T, double P, const double* w, Root& r) {
    return solve_root(m, T, P, w, kLiquidStartZ, r) && zeot::volume_is_liquid_like(r.V, r.par.BM);
}

// What the phase w on its liquid-like root liq is: a liquid that no vapour
// root of its own composition stands in for, or a fluid that a vapour-liquid
// calculation takes as the vapour (the one root of its cubic, where the
// vapour-like root is the same, when that root is near-critical or
// supercritical; or the vapour root where it has the lower Gibbs energy).
LiquidKind liquid_kind(const zeot::Model& m, double T, double P, const double* w, const Root& liq) {
    Root vap;
    if (solve_root(m, T, P, w, kVapourStartZ, vap) && vap.V > liq.V * (1.0 + kDistinctRoot)) {
        double g_difference = 0.0;  // (g on the vapour root - g on the liquid root) / RT
        for (int i = 0; i < m.N; ++i) g_difference += w[i] * (vap.ln_phi[i] - liq.ln_phi[i]);
        return g_difference < 0.0 ? LiquidKind::vapour_root_lower : LiquidKind::liquid;
    }
    if (!zeot::isotherm_has_loop(kGasConstant, T, liq.par)) return LiquidKind::supercritical;
    if (zeot::volume_is_near_critical(liq.V, liq.par.BM)) return LiquidKind::dense_fluid;
    return LiquidKind::liquid;
}

double pseudo_critical_volume(double BM) { return BM / (std::cbrt(2.0) - 1.0); }

// The lowest trial below the tangent plane of one kind (liquids, or fluids
// that are no liquid of their own).
struct Candidate {
    double distance = 0.0;
    std::vector<double> trial;
    LiquidKind kind = LiquidKind::liquid;
    double volume = 0.0;
    double pseudo_critical = 0.0;
};

}  // namespace

const char* liquid_kind_name(LiquidKind k) {
    switch (k) {
        case LiquidKind::liquid: return "a liquid";
        case LiquidKind::vapour_root_lower: return "a liquid root with a vapour root of lower Gibbs energy";
        case LiquidKind::dense_fluid: return "a dense fluid on the one root of its cubic, near the pseudo-critical volume";
        case LiquidKind::supercritical: return "a fluid above the pseudo-critical temperature of its composition";
    }
    return "?";
}

SecondLiquidTest second_liquid(const std::vector<int>& ids, const std::vector<double>& x, double T,
                               double P_Pa) {
    SecondLiquidTest result;
    const int N = static_cast<int>(ids.size());
    if (N < 2 || N > zeot::kMaxComponents || x.size() != ids.size()) return result;
    const double P = P_Pa / 1000.0;  // kPa

    // Trace amounts keep every logarithm finite; the phase is renormalised.
    double z[zeot::kMaxComponents];
    double total = 0.0;
    for (int i = 0; i < N; ++i) {
        z[i] = std::fmax(x[i], kTraceFraction);
        total += z[i];
    }
    for (int i = 0; i < N; ++i) z[i] /= total;

    auto m = std::make_unique<zeot::Model>();
    zeot::set_up_mixture(*m, N, ids.data(), z);
    zeot::evaluate_model_at(*m, kGasConstant, T, zeot::PairLookup::look_up);

    Root phase;
    if (!liquid_root(*m, T, P, z, phase)) {
        result.outcome = SecondLiquid::not_a_liquid;
        return result;
    }
    double d[zeot::kMaxComponents];
    for (int i = 0; i < N; ++i) d[i] = std::log(z[i]) + phase.ln_phi[i];

    // Trial starts: each pure component (with traces of the others), and the
    // phase times and divided by Raoult-like K-values.
    std::vector<std::vector<double>> starts;
    for (int k = 0; k < N; ++k) {
        std::vector<double> w(N, 1e-6);
        w[k] = 1.0;
        starts.push_back(w);
    }
    std::vector<double> up(N), down(N);
    for (int i = 0; i < N; ++i) {
        const double K = m->Pc[i] / P * std::exp(5.373 * (1.0 - m->Tc[i] / T));
        up[i] = z[i] * K;
        down[i] = z[i] / K;
    }
    starts.push_back(up);
    starts.push_back(down);

    // Every distinct trial below the plane is classified: the lowest liquid
    // and the lowest other fluid are kept apart, so that a second liquid is
    // found even where the phase lies further below a fluid's plane.
    Candidate liquid, other;
    for (std::vector<double>& start : starts) {
        double w[zeot::kMaxComponents];
        double sum = 0.0;
        for (int i = 0; i < N; ++i) sum += start[i];
        if (!(sum > 0.0) || !std::isfinite(sum)) continue;
        for (int i = 0; i < N; ++i) w[i] = std::fmax(start[i] / sum, kTraceFraction);
        double ln_W_prev[zeot::kMaxComponents] = {};
        for (int pass = 0; pass < kMaxPasses; ++pass) {
            Root trial;
            if (!liquid_root(*m, T, P, w, trial)) {
                break;  // the trial left the liquid roots
            }
            // Tangent-plane distance of the trial as it stands.
            double tpd = 0.0;
            for (int i = 0; i < N; ++i) tpd += w[i] * (std::log(w[i]) + trial.ln_phi[i] - d[i]);
            double step = 0.0;
            double W_sum = 0.0;
            double ln_W[zeot::kMaxComponents];
            for (int i = 0; i < N; ++i) {
                ln_W[i] = d[i] - trial.ln_phi[i];
                if (pass > 0) step = std::fmax(step, std::fabs(ln_W[i] - ln_W_prev[i]));
                ln_W_prev[i] = ln_W[i];
                W_sum += std::exp(ln_W[i]);
            }
            double distance_to_phase = 0.0;
            for (int i = 0; i < N; ++i) distance_to_phase = std::fmax(distance_to_phase, std::fabs(w[i] - z[i]));
            if (distance_to_phase < kSameAsPhase) {
                break;  // back to the tested phase
            }
            if (distance_to_phase > kDistinctLiquid && tpd < std::fmax(liquid.distance, other.distance)) {
                const LiquidKind kind = liquid_kind(*m, T, P, w, trial);
                Candidate& c = kind == LiquidKind::liquid ? liquid : other;
                if (tpd < c.distance) {
                    c.distance = tpd;
                    c.trial.assign(w, w + N);
                    c.kind = kind;
                    c.volume = trial.V;
                    c.pseudo_critical = pseudo_critical_volume(trial.par.BM);
                }
            }
            if (pass > 0 && step < kSettled) break;
            if (!(W_sum > 0.0) || !std::isfinite(W_sum)) break;
            for (int i = 0; i < N; ++i) w[i] = std::fmax(std::exp(ln_W[i]) / W_sum, kTraceFraction);
        }
    }

    // A second liquid needs both liquids to be liquids of their own; any
    // other trial below the plane is a vapour-liquid split.
    result.phase_kind = liquid_kind(*m, T, P, z, phase);
    result.phase_volume = phase.V;
    result.phase_pseudo_critical_volume = pseudo_critical_volume(phase.par.BM);
    const bool two_liquids = result.phase_kind == LiquidKind::liquid && liquid.distance < kSecondLiquidDistance;
    const Candidate* reported = nullptr;
    if (two_liquids) {
        reported = &liquid;
        result.outcome = SecondLiquid::found;
    } else if (std::fmin(liquid.distance, other.distance) < kSecondLiquidDistance) {
        reported = liquid.distance < other.distance ? &liquid : &other;
        result.outcome = SecondLiquid::vapour_liquid;
    }
    if (reported != nullptr) {
        result.distance = reported->distance;
        result.trial = reported->trial;
        result.trial_kind = reported->kind;
        result.trial_volume = reported->volume;
        result.trial_pseudo_critical_volume = reported->pseudo_critical;
    }
    return result;
}

}  // namespace coverage
