// Helpers of the equilibrium and flash tests: one call of the isothermal
// equilibrium with its work slots, and the fugacities of a solved split
// recomputed from its compositions.
#pragma once

#include <cmath>
#include <vector>

#include "databank/databank.hpp"
#include "equilibrium/equilibrium.hpp"
#include "model/eos.hpp"
#include "model/model.hpp"
#include "model/phase.hpp"
#include "model/utilities.hpp"

namespace zeot::test {

// The gas constant the exports pass: 8.314 in single precision.
constexpr double kGasConstant = 8.314000129699707;

struct TpRun {
    int result = 0;
    int err = 0;
    bool k_correction_pairs = false;
    double K[kMaxComponents] = {};
    EquilibriumState st;
};

// solve_tp_equilibrium on model m; st starts as `start` so that a test can see
// which outputs were written.
inline TpRun run_tp(Model& m, const std::vector<int>& ids, const std::vector<double>& z, double T,
                    double P, PropertyMode props = PropertyMode::all,
                    const EquilibriumState& start = EquilibriumState{}) {
    TpRun run;
    run.st = start;
    run.result = solve_tp_equilibrium(m, kGasConstant, static_cast<int>(ids.size()), ids.data(),
                                      z.data(), run.K, P, T, props, run.st,
                                      run.k_correction_pairs, run.err);
    return run;
}

// True when the K-value of the component at index k carries a correction
// factor of the mixture's list (its fugacities then differ on purpose).
inline bool k_value_corrected(const Model& m, int k) {
    for (int l = 0; l < m.k_correction_count; ++l) {
        if (m.k_correction_pairs[l].code / 100 == m.ids[k]) return true;
    }
    return false;
}

// Largest |ln f_i(liquid) - ln f_i(vapour)| over the components present in
// both phases whose K-value is not corrected, each phase at its normalised
// composition, with the model state of m at T.
inline double max_fugacity_mismatch(const Model& m, double T, double P, const double* x,
                                    const double* y) {
    const int N = m.N;
    double xn[kMaxComponents];
    double yn[kMaxComponents];
    normalise_composition(N, x, xn);
    normalise_composition(N, y, yn);
    PhaseParameters liq;
    PhaseParameters vap;
    int err = 0;
    double Z_L = 1e-6;
    const double V_L = solve_z(m, Z_L, kGasConstant, P, T, xn, liq, err);
    double Z_V = 1.0;
    const double V_V = solve_z(m, Z_V, kGasConstant, P, T, yn, vap, err);
    double worst = 0.0;
    for (int i = 0; i < N; ++i) {
        if (xn[i] <= 0.0 || yn[i] <= 0.0 || k_value_corrected(m, i)) continue;
        const double lf_L =
            ln_fugacity(m, xn[i], kGasConstant, T, P, V_L, liq.BM, liq.q_term[i], i);
        const double lf_V =
            ln_fugacity(m, yn[i], kGasConstant, T, P, V_V, vap.BM, vap.q_term[i], i);
        worst = std::fmax(worst, std::fabs(lf_L - lf_V));
    }
    return worst;
}

}  // namespace zeot::test
