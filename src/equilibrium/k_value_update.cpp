// The K-value step shared by every solver: fugacities of the phases, the
// change d_i of ln K_i, the cap or damping the caller names, and the K-value
// correction exponent.
#include "equilibrium/k_value_update.hpp"

#include <cmath>

#include "model/eos.hpp"
#include "model/utilities.hpp"

namespace zeot {

namespace {

constexpr double kDampingStart = 29.0;  // ln K change beyond which it is damped

// The guard of one phase: a volume above BM and a positive fraction.
bool phase_admits(const KUpdatePhase& p, int i) { return p.Vm > p.par->BM && p.x[i] > 0.0; }

// The short-circuit on fixed means roots_and_fractions never reads x, Vm or par of a fixed phase,
// whereas fractions_present reads x of both phases, fixed or not.
bool moves(const KValueUpdate& u, const KUpdatePhase& liq, const KUpdatePhase& vap, int i) {
    switch (u.guard) {
        case KUpdateGuard::every_component: return true;
        case KUpdateGuard::fractions_present: return liq.x[i] > 0.0 && vap.x[i] > 0.0;
        case KUpdateGuard::roots_and_fractions:
            return (liq.fixed || phase_admits(liq, i)) && (vap.fixed || phase_admits(vap, i));
    }
    return true;
}

double ln_f(const Model& m, double R, double T, double P, const KUpdatePhase& p, int i) {
    return ln_fugacity(m, p.x[i], R, T, P, p.Vm, p.par->BM, p.par->q_term[i], i);
}

}  // namespace

// Value and slope both match the undamped line at +-29, so the damping sets in without a jump; d =
// 31 gives e = 2 and 29 + 2/3 = 29.67, and d = -31 gives -29.67.
double damped_ln_k_change(double d) {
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

void update_k_values(const Model& m, double R, double T, double P, const KValueUpdate& u,
                     const KUpdatePhase& liq, const KUpdatePhase& vap, double* K, double* K_old,
                     double* d_out) {
    const int N = m.N;
    for (int i = 0; i < N; ++i) {
        // Copied before the guard, so a skipped component shows no change between K_old and K; its
        // lnf and d_out entries keep whatever they held before the call.
        if (K_old != nullptr) K_old[i] = K[i];
        if (!moves(u, liq, vap, i)) continue;
        double lf_L;
        double lf_V;
        // A fixed phase must bring a filled lnf, as it is read here without a null check.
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
        // The capped cases test the sum in logarithms first, so a huge d never reaches exp.
        switch (u.cap) {
            case LnKCap::none: Ki = Ki * std::exp(d); break;
            case LnKCap::above:
                Ki = (std::log(Ki) + d > u.ln_k_cap) ? std::exp(u.ln_k_cap) : Ki * std::exp(d);
                break;
            case LnKCap::unless_within:
                Ki = (std::log(Ki) + d <= u.ln_k_cap) ? Ki * std::exp(d) : std::exp(u.ln_k_cap);
                break;
        }
        // The exponent acts after the cap, so one above 1 can lift K past it: exp(100) raised to
        // 1.1 is exp(110). Set correction_x whenever correction_test is set.
        if (u.correction_test != nullptr && u.correction_test[i] < 1.0) {
            Ki = std::pow(Ki, pair_weighted_sum(m, i, T, u.correction_x));
        }
        K[i] = Ki;
    }
}

}  // namespace zeot
