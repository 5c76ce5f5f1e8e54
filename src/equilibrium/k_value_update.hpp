// One successive-substitution step on the K-values of a two-phase state:
//   K_i <- K_i exp(d_i),  d_i = ln f_L,i - ln f_V,i,
// with the fugacities of both phases from the equation of state, optionally
// damped or capped, then raised to the K-value correction exponent g_i where
// the mixture holds a correction pair. Every solver of the library (the
// isothermal flash, the saturation pressure, the bubble and dew composition
// loops, the split at given enthalpy or entropy, the saturation-temperature
// refinement) moves its K-values through this one routine; the options name
// what differs between them.
//
// With the fractions a phase is given (normalised or not) in ln f, K_i exp(d_i)
// is the ratio of the fugacity coefficients of the normalised phases.
#pragma once

#include <cmath>

#include "model/eos.hpp"
#include "model/model.hpp"
#include "model/utilities.hpp"

namespace zeot {

// Which components a step moves.
enum class KUpdateGuard {
    every_component,
    // Only where x_i > 0 and y_i > 0.
    fractions_present,
    // Only where every phase whose fugacities the step computes has its molar
    // volume above BM and a positive fraction of the component.
    roots_and_fractions,
};

// The ceiling of ln K.
enum class LnKCap {
    none,
    // K_i = exp(cap) where ln K_i + d_i > cap; an undefined sum (NaN) is not
    // capped and carries through.
    above,
    // K_i = K_i exp(d_i) only where ln K_i + d_i <= cap, exp(cap) otherwise:
    // an undefined sum (a component absent from the fixed phase, K = 0/0) is
    // capped too.
    unless_within,
};

struct KValueUpdate {
    KUpdateGuard guard = KUpdateGuard::every_component;
    LnKCap cap = LnKCap::none;
    double ln_k_cap = 100.0;
    // d_i beyond +-29 damped so that it stays inside (-30, 30).
    bool damped = false;
    // The correction exponent g_i = pair_weighted_sum(correction_x) applies
    // where correction_test[i] < 1; null (the default) applies it nowhere.
    const double* correction_test = nullptr;
    const double* correction_x = nullptr;
};

// One phase as the step sees it: the fractions handed to ln f, the molar
// volume (L/mol) and the mixture parameters of its root. lnf, when given,
// receives ln f_i of every component moved. A fixed phase (the feed phase of
// the saturation-temperature refinement, whose fugacities do not change
// between passes at one temperature) has its ln f_i in lnf already: the step
// reads them instead of computing them.
struct KUpdatePhase {
    const double* x = nullptr;
    double Vm = 0.0;
    const PhaseParameters* par = nullptr;
    double* lnf = nullptr;
    bool fixed = false;
};

namespace k_value_update_detail {

constexpr double kDampingStart = 29.0;  // ln K change beyond which it is damped

// The guard of one phase: a volume above BM and a positive fraction.
inline bool phase_admits(const KUpdatePhase& p, int i) {
    return p.Vm > p.par->BM && p.x[i] > 0.0;
}

inline bool moves(const KValueUpdate& u, const KUpdatePhase& liq, const KUpdatePhase& vap, int i) {
    switch (u.guard) {
        case KUpdateGuard::every_component: return true;
        case KUpdateGuard::fractions_present: return liq.x[i] > 0.0 && vap.x[i] > 0.0;
        case KUpdateGuard::roots_and_fractions:
            return (liq.fixed || phase_admits(liq, i)) && (vap.fixed || phase_admits(vap, i));
    }
    return true;
}

inline double ln_f(const Model& m, double R, double T, double P, const KUpdatePhase& p, int i) {
    return ln_fugacity(m, p.x[i], R, T, P, p.Vm, p.par->BM, p.par->q_term[i], i);
}

}  // namespace k_value_update_detail

// d beyond +-29 moved back inside (-30, 30): 29 + e/(e + 1) for d = 29 + e.
inline double damped_ln_k_change(double d) {
    using k_value_update_detail::kDampingStart;
    if (d > kDampingStart) {
        const double e = d - kDampingStart;
        return kDampingStart + e / (e + 1.0);
    }
    if (d < -kDampingStart) {
        const double e = d + kDampingStart;
        return -kDampingStart + e / (1.0 - e);
    }
    return d;
}

// The step for every component at (T, P) (K, kPa) with the model state at T.
// K_old, when given, receives the K-values before the step (every component,
// moved or not); d_out, when given, receives d_i of every component moved
// (before any damping). The two phases may not both be fixed. Defined here,
// inline, so that each solver's call compiles with its options folded in.
inline void update_k_values(const Model& m, double R, double T, double P, const KValueUpdate& u,
                            const KUpdatePhase& liq, const KUpdatePhase& vap, double* K,
                            double* K_old, double* d_out) {
    using k_value_update_detail::ln_f;
    using k_value_update_detail::moves;
    const int N = m.N;
    for (int i = 0; i < N; ++i) {
        if (K_old != nullptr) K_old[i] = K[i];
        if (!moves(u, liq, vap, i)) continue;
        double lf_L;
        double lf_V;
        if (liq.fixed) {
            lf_L = liq.lnf[i];
        } else {
            lf_L = ln_f(m, R, T, P, liq, i);
            if (liq.lnf != nullptr) liq.lnf[i] = lf_L;
        }
        if (vap.fixed) {
            lf_V = vap.lnf[i];
        } else {
            lf_V = ln_f(m, R, T, P, vap, i);
            if (vap.lnf != nullptr) vap.lnf[i] = lf_V;
        }
        double d = lf_L - lf_V;
        if (d_out != nullptr) d_out[i] = d;
        if (u.damped) d = damped_ln_k_change(d);

        double Ki = K[i];
        switch (u.cap) {
            case LnKCap::none: Ki = Ki * std::exp(d); break;
            case LnKCap::above:
                Ki = (std::log(Ki) + d > u.ln_k_cap) ? std::exp(u.ln_k_cap) : Ki * std::exp(d);
                break;
            case LnKCap::unless_within:
                Ki = (std::log(Ki) + d <= u.ln_k_cap) ? Ki * std::exp(d) : std::exp(u.ln_k_cap);
                break;
        }
        if (u.correction_test != nullptr && u.correction_test[i] < 1.0) {
            Ki = std::pow(Ki, pair_weighted_sum(m, i, T, u.correction_x));
        }
        K[i] = Ki;
    }
}

}  // namespace zeot
