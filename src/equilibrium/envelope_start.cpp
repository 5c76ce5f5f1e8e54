// The first point of a curve: Raoult estimate, successive substitution on
// ln K with a Newton step on T per pass, then Newton on the whole system.
#include "equilibrium/envelope_start.hpp"

#include <cmath>
#include <initializer_list>

#include "model/utilities.hpp"

namespace zeot {

namespace {

// The material balance sum_i z_i (K_i - 1)/(1 - beta + beta K_i) with the
// Raoult K-values at (T, P): increasing in T.
double raoult_balance(const EnvelopeSystem& sys, double T, double P) {
    const Model& m = *sys.m;
    double f = 0.0;
    for (int i = 0; i < m.N; ++i) {
        const double K = ideal_k_value(m, m.ids[i], T, P, i);
        f += sys.z[i] * (K - 1.0) / (1.0 - sys.beta + sys.beta * K);
    }
    return f;
}

// The Raoult saturation temperature of the curve at P by bisection in ln T,
// or 0 where it is not bracketed in 5..5000 K.
double raoult_temperature(const EnvelopeSystem& sys, double P) {
    double lo = std::log(5.0), hi = std::log(5000.0);
    if (!(raoult_balance(sys, std::exp(lo), P) < 0.0) ||
        !(raoult_balance(sys, std::exp(hi), P) > 0.0)) {
        return 0.0;
    }
    for (int it = 0; it < 60; ++it) {
        const double mid = 0.5 * (lo + hi);
        if (raoult_balance(sys, std::exp(mid), P) < 0.0) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return std::exp(0.5 * (lo + hi));
}

}  // namespace

double envelope_start_pressure(const EnvelopeSystem& sys) {
    const Model& m = *sys.m;
    double Tc_max = 0.0;
    for (int i = 0; i < m.N; ++i) {
        if (sys.z[i] > 0.0) Tc_max = std::fmax(Tc_max, m.Tc[i]);
    }
    double P = 100.0;
    for (int it = 0; it < 40; ++it) {
        const double T = raoult_temperature(sys, P);
        if (T > 0.0 && T <= 0.7 * Tc_max) break;
        P *= 0.5;
    }
    return P;
}

bool find_envelope_start(EnvelopeSystem& sys, double P, TracedPoint& first,
                         EnvelopeEvaluation& e) {
    const Model& m = *sys.m;
    const int N = m.N;
    const int n = N + 2;
    if (!(P > 0.0)) P = envelope_start_pressure(sys);
    const double T0 = raoult_temperature(sys, P);
    if (!(T0 > 0.0)) return false;
    double X[kEnvelopeUnknowns] = {};
    for (int i = 0; i < N; ++i) X[i] = std::log(ideal_k_value(m, m.ids[i], T0, P, i));
    X[N] = std::log(T0);
    X[N + 1] = std::log(P);
    const int s = N + 1;
    const double S = X[s];

    // Successive substitution (ln K from the fugacities at (T, P), then a
    // Newton step on T for the material balance with the K-values'
    // T-slopes) until Newton's method takes over: after a few passes, and
    // where Newton fails from there after more.
    double XS[kEnvelopeUnknowns];
    bool converged = false;
    int passes = 0;
    for (int budget : {3, 20, 100}) {
        for (; passes < budget; ++passes) {
            if (!evaluate_envelope_equations(sys, X, s, S, EnvelopeSide::start, e)) return false;
            double change = 0.0;
            for (int i = 0; i < N; ++i) change = std::fmax(change, std::fabs(e.F[i]));
            if (change < 1e-7 && std::fabs(e.F[N]) < 1e-7) break;
            double slope = 0.0;
            for (int j = 0; j < N; ++j) slope -= e.J[N][j] * e.J[j][N];
            for (int i = 0; i < N; ++i) X[i] -= e.F[i];
            if (slope > 0.0) X[N] += std::fmax(-0.1, std::fmin(0.1, -e.F[N] / slope));
        }
        for (int i = 0; i < n; ++i) XS[i] = X[i];
        if (solve_envelope_point(sys, XS, s, S, EnvelopeSide::start, e) >= 0) {
            converged = true;
            break;
        }
    }
    if (!converged) return false;
    for (int i = 0; i < n; ++i) X[i] = XS[i];
    if (N > 1) {
        double lk = 0.0;
        for (int i = 0; i < N; ++i) lk = std::fmax(lk, std::fabs(X[i]));
        if (lk < 1e-9) return false;  // the trivial solution
    }
    for (int i = 0; i < n; ++i) first.X[i] = X[i];
    first.side = EnvelopeSide::start;
    if (!envelope_tangent(e, first.t)) return false;
    if (first.t[N + 1] < 0.0) {
        for (int i = 0; i < n; ++i) first.t[i] = -first.t[i];
    }
    return true;
}

}  // namespace zeot
