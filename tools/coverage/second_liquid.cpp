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
constexpr int kMaxPasses = 300;
constexpr double kSettled = 1e-10;      // largest change of ln W_i between passes
constexpr double kSameAsPhase = 1e-4;   // a trial this close to the phase is the phase again
// A second liquid differs from the phase by more than this in some mole
// fraction: a trial closer to it, on the same liquid branch, is the phase
// near its own stability limit (the critical region of a vapour-liquid split,
// where the liquid root is barely a liquid), not a second liquid.
constexpr double kDistinctLiquid = 0.05;
constexpr double kTraceFraction = 1e-12;

// One phase on its liquid-like root: ln phi_i at normalised mole fractions w.
// False where the root the solver returns is not liquid-like.
bool liquid_ln_phi(const zeot::Model& m, double T, double P, const double* w, double* ln_phi) {
    zeot::PhaseParameters par;
    double Z = kLiquidStartZ;
    int err = 0;
    const double V = zeot::solve_z(m, Z, kGasConstant, P, T, w, par, err);
    if (err != 0 || !(Z > 0.0) || !(V > par.BM) || !zeot::volume_is_liquid_like(V, par.BM)) return false;
    for (int i = 0; i < m.N; ++i) {
        const double lnf = zeot::ln_fugacity(m, w[i], kGasConstant, T, P, V, par.BM, par.q_term[i], i);
        ln_phi[i] = lnf - std::log(w[i]) - std::log(P);
        if (!std::isfinite(ln_phi[i])) return false;
    }
    return true;
}

}  // namespace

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

    double ln_phi_z[zeot::kMaxComponents];
    if (!liquid_ln_phi(*m, T, P, z, ln_phi_z)) {
        result.outcome = SecondLiquid::not_a_liquid;
        return result;
    }
    double d[zeot::kMaxComponents];
    for (int i = 0; i < N; ++i) d[i] = std::log(z[i]) + ln_phi_z[i];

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

    for (std::vector<double>& start : starts) {
        double w[zeot::kMaxComponents];
        double sum = 0.0;
        for (int i = 0; i < N; ++i) sum += start[i];
        if (!(sum > 0.0) || !std::isfinite(sum)) continue;
        for (int i = 0; i < N; ++i) w[i] = std::fmax(start[i] / sum, kTraceFraction);
        double ln_W_prev[zeot::kMaxComponents] = {};
        for (int pass = 0; pass < kMaxPasses; ++pass) {
            double ln_phi[zeot::kMaxComponents];
            if (!liquid_ln_phi(*m, T, P, w, ln_phi)) {
                break;  // the trial left the liquid roots
            }
            // Tangent-plane distance of the trial as it stands.
            double tpd = 0.0;
            for (int i = 0; i < N; ++i) tpd += w[i] * (std::log(w[i]) + ln_phi[i] - d[i]);
            double step = 0.0;
            double W_sum = 0.0;
            double ln_W[zeot::kMaxComponents];
            for (int i = 0; i < N; ++i) {
                ln_W[i] = d[i] - ln_phi[i];
                if (pass > 0) step = std::fmax(step, std::fabs(ln_W[i] - ln_W_prev[i]));
                ln_W_prev[i] = ln_W[i];
                W_sum += std::exp(ln_W[i]);
            }
            double distance_to_phase = 0.0;
            for (int i = 0; i < N; ++i) distance_to_phase = std::fmax(distance_to_phase, std::fabs(w[i] - z[i]));
            if (distance_to_phase < kSameAsPhase) {
                break;  // back to the tested phase
            }
            if (distance_to_phase > kDistinctLiquid && tpd < result.distance) {
                result.distance = tpd;
                result.trial.assign(w, w + N);
            }
            if (pass > 0 && step < kSettled) break;
            if (!(W_sum > 0.0) || !std::isfinite(W_sum)) break;
            for (int i = 0; i < N; ++i) w[i] = std::fmax(std::exp(ln_W[i]) / W_sum, kTraceFraction);
        }
    }
    if (result.distance < kSecondLiquidDistance) result.outcome = SecondLiquid::found;
    return result;
}

}  // namespace coverage
