// A saturation point from the traced envelope (see saturation_from_envelope.hpp).
#include "equilibrium/saturation_from_envelope.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "databank/pairs.hpp"
#include "equilibrium/envelope_start.hpp"
#include "equilibrium/envelope_system.hpp"
#include "equilibrium/phase_envelope.hpp"
#include "equilibrium/saturation_trace.hpp"
#include "model/eos.hpp"
#include "model/pure_saturation.hpp"
#include "model/utilities.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

// The envelope's points are converged to 1e-11 in the residuals and the
// saturation-pressure solve to 1e-11 in the sum of the incipient phase: at a
// point that both accept their pressures agree far inside this.
constexpr double kAgreement = 1e-8;
// How far (in ln P or ln T) beyond the nearest traced point of the side at
// an extreme of the curve a value is still tried from that point.
constexpr double kNearExtreme = 0.02;
// Points solved between the side's last traced point and the critical point.
constexpr int kCriticalSubdivisions = 8;
// Secant steps of the pure component's temperature search.
constexpr int kMaxPureSteps = 60;
constexpr double kPureTolerance = 1e-12;  // in ln P
constexpr double kPureStartStep = 0.02;   // relative
constexpr int kPureStartTries = 30;

void evaluate_at(Model& m, double R, double T) {
    set_special_pairs(m, T, PairLookup::reevaluate);
    compute_eos_parameters(m, R, T);
}

using Candidate = EnvelopeSaturationStart;

// Whether a traced point of the curve of vapour fraction beta is a point of
// the requested side: on the start side the feed is the phase of the
// curve's beta (the vapour for beta = 1, a dew point), past the critical
// point the other.
bool of_side(double beta, const EnvelopeTracePoint& p, bool dew) {
    const bool dew_point = (beta == 1.0) == p.start_side;
    return p.kind == EnvelopeTracePointKind::saturation && dew_point == dew;
}

double given_value_of(const EnvelopeTracePoint& p, SaturationGiven given) {
    return std::log(given == SaturationGiven::pressure ? p.P : p.T);
}

void set_distance(Candidate& c, int N, SaturationGiven given, double start) {
    const double found = given == SaturationGiven::pressure ? c.X[N] : c.X[N + 1];
    c.distance = start > 0.0 ? std::fabs(found - std::log(start)) : 0.0;
}

void collect_candidates(const Envelope& env, int N, double beta, bool dew, SaturationGiven given,
                        double value, double start, std::vector<Candidate>& out) {
    const double v = std::log(value);
    const std::size_t n_points = env.points.size();
    std::vector<bool> bracketing(n_points, false);
    for (std::size_t k = 0; k + 1 < n_points; ++k) {
        if (static_cast<int>(k) == env.gap) continue;
        const EnvelopeTracePoint& a = env.points[k];
        const EnvelopeTracePoint& b = env.points[k + 1];
        if (!of_side(beta, a, dew) || !of_side(beta, b, dew) || a.start_side != b.start_side) {
            continue;
        }
        const double va = given_value_of(a, given);
        const double vb = given_value_of(b, given);
        if (!((va <= v && v <= vb) || (vb <= v && v <= va)) || va == vb) continue;
        bracketing[k] = bracketing[k + 1] = true;
        const double w = (v - va) / (vb - va);
        Candidate c;
        for (int i = 0; i < N; ++i) c.X[i] = a.lnK[i] + w * (b.lnK[i] - a.lnK[i]);
        c.X[N] = std::log(a.T) + w * (std::log(b.T) - std::log(a.T));
        c.X[N + 1] = std::log(a.P) + w * (std::log(b.P) - std::log(a.P));
        c.beta = beta;
        c.start_side = a.start_side;
        set_distance(c, N, given, start);
        out.push_back(c);
    }
    // Next to an extreme of the curve (its cricondenbar or cricondentherm,
    // or where the side ends at the critical point) the value may lie just
    // beyond the traced points of the side: Newton's method from the nearest
    // of them, after the bracketed starts.
    std::vector<Candidate> near;
    for (std::size_t k = 0; k < n_points; ++k) {
        const EnvelopeTracePoint& a = env.points[k];
        if (bracketing[k] || !of_side(beta, a, dew)) continue;
        const double va = given_value_of(a, given);
        if (!(std::fabs(va - v) <= kNearExtreme)) continue;
        // Only at an extreme of the side: the neighbours of the side lie on
        // the same side of the value as the point.
        bool extreme = true;
        for (std::size_t j : {k - 1, k + 1}) {
            if (j >= n_points || !of_side(beta, env.points[j], dew)) continue;
            const double vj = given_value_of(env.points[j], given);
            if ((vj - v) * (va - v) < 0.0 || std::fabs(vj - v) < std::fabs(va - v)) extreme = false;
        }
        if (!extreme) continue;
        Candidate c;
        for (int i = 0; i < N; ++i) c.X[i] = a.lnK[i];
        c.X[N] = std::log(a.T);
        c.X[N + 1] = std::log(a.P);
        c.beta = beta;
        c.start_side = a.start_side;
        set_distance(c, N, given, start);
        near.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    std::stable_sort(near.begin(), near.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    out.insert(out.end(), near.begin(), near.end());
}

// The side's part of the curve between its last traced point and the
// critical point, solved at ln K values stepping from that point's towards
// zero: where the tracer steps across the critical point the side's extreme
// of P or T may lie between the two traced points. Returns those points in
// order, from the traced one (none where the curve has no such crossing).
Envelope side_next_to_critical_point(Model& m, double R, const double* z, double beta, bool dew,
                                     const Envelope& env) {
    Envelope near;
    const int N = m.N;
    EnvelopeSystem sys;
    sys.m = &m;
    sys.R = R;
    sys.z = z;
    sys.beta = beta;
    for (std::size_t k = 0; k + 1 < env.points.size(); ++k) {
        if (static_cast<int>(k) == env.gap) continue;
        const EnvelopeTracePoint& a = env.points[k];
        const EnvelopeTracePoint& b = env.points[k + 1];
        if (a.start_side == b.start_side || a.kind != EnvelopeTracePointKind::saturation ||
            b.kind != EnvelopeTracePointKind::saturation) {
            continue;
        }
        const EnvelopeTracePoint& e = of_side(beta, a, dew) ? a : b;
        const EnvelopeTracePoint& o = of_side(beta, a, dew) ? b : a;
        if (!of_side(beta, e, dew)) continue;
        int s = 0;
        for (int i = 1; i < N; ++i) {
            if (std::fabs(e.lnK[i]) > std::fabs(e.lnK[s])) s = i;
        }
        const double span = o.lnK[s] - e.lnK[s];
        if (!(std::fabs(span) > 0.0)) continue;
        near.points.push_back(e);
        const EnvelopeSide side = e.start_side ? EnvelopeSide::start : EnvelopeSide::past_critical;
        for (int j = 1; j < kCriticalSubdivisions; ++j) {
            const double S = e.lnK[s] * (1.0 - static_cast<double>(j) / kCriticalSubdivisions);
            const double w = (S - e.lnK[s]) / span;
            double X[kEnvelopeUnknowns];
            for (int i = 0; i < N; ++i) X[i] = e.lnK[i] + w * (o.lnK[i] - e.lnK[i]);
            X[N] = std::log(e.T) + w * (std::log(o.T) - std::log(e.T));
            X[N + 1] = std::log(e.P) + w * (std::log(o.P) - std::log(e.P));
            EnvelopeEvaluation ev;
            if (solve_envelope_point(sys, X, s, S, side, ev) < 0) break;
            EnvelopeTracePoint p = e;
            for (int i = 0; i < N; ++i) p.lnK[i] = X[i];
            p.T = std::exp(X[N]);
            p.P = std::exp(X[N + 1]);
            near.points.push_back(p);
        }
        break;  // the curve crosses its critical point once
    }
    return near;
}

// The start pressure of the trace: the tracer's own, or below the value
// asked for (a vanishing pressure of a heavy feed lies under it).
double trace_start_pressure(Model& m, double R, const double* z, double beta,
                            const EnvelopeSaturationRequest& q) {
    EnvelopeSystem sys;
    sys.m = &m;
    sys.R = R;
    sys.z = z;
    sys.beta = beta;
    double P0 = envelope_start_pressure(sys);
    if (q.given == SaturationGiven::pressure && q.value < 2.0 * P0) P0 = 0.5 * q.value;
    if (q.given == SaturationGiven::temperature && q.start > 0.0 && q.start < 2.0 * P0) {
        P0 = 0.5 * q.start;
    }
    return P0;
}

// Newton on the envelope equations at the given ln T or ln P from c, then
// the confirmation by the saturation-pressure solve at the temperature found.
int solve_candidate(Model& m, double R, const double* z, bool k_correction_pairs, bool dew,
                    const EnvelopeSaturationRequest& q, const Candidate& c, double& T, double& P,
                    EquilibriumState& st) {
    const int N = m.N;
    EnvelopeSystem sys;
    sys.m = &m;
    sys.R = R;
    sys.z = z;
    sys.beta = c.beta;
    double X[kEnvelopeUnknowns];
    for (int i = 0; i < N + 2; ++i) X[i] = c.X[i];
    const int s = q.given == SaturationGiven::pressure ? N + 1 : N;
    EnvelopeEvaluation e;
    const EnvelopeSide side = c.start_side ? EnvelopeSide::start : EnvelopeSide::past_critical;
    if (solve_envelope_point(sys, X, s, std::log(q.value), side, e) < 0) return 1;
    double lk = 0.0;
    for (int i = 0; i < N; ++i) lk = std::fmax(lk, std::fabs(X[i]));
    if (N > 1 && lk < 1e-9) return 1;  // the trivial solution
    const double T_e = std::exp(X[N]);
    const double P_e = std::exp(X[N + 1]);
    // The exports' K-values (vapour over liquid): the curve's K is y/x, on
    // its start side y is the vapour (beta = 1: the feed; beta = 0: the
    // incipient phase), past the critical point x.
    double K[kMaxComponents];
    const double sign = c.start_side ? 1.0 : -1.0;
    for (int i = 0; i < N; ++i) K[i] = std::exp(sign * X[i]);
    evaluate_at(m, R, T_e);
    double P_c = P_e;
    double Z_L = 0.0, Z_V = 0.0;
    if (converge_saturation_pressure(m, R, z, T_e, k_correction_pairs, dew, P_c, K, st, Z_L,
                                     Z_V) != 0) {
        return 1;
    }
    if (roots_coincide(Z_V, Z_L)) return 1;
    if (!(std::fabs(std::log(P_c / P_e)) <= kAgreement)) return 1;
    T = T_e;
    P = q.given == SaturationGiven::pressure ? q.value : P_c;
    return 0;
}

// A one-component saturation state at T: the equation of state's own
// (pure_saturation_state), else the saturation-pressure solve of the trace,
// whose liquid root is guarded where the start 1e-6 finds none at vanishing
// pressures. P (kPa) is the start and the result. The model is left
// evaluated at T.
struct PureState {
    double P = 0.0;
    double Z_L = 0.0, Z_V = 0.0;
    EquilibriumState st;
};

bool pure_state(Model& m, double R, double T, double P_start, PureState& out) {
    PureSaturationState s;
    if (pure_saturation_state(m, R, T, P_start, s, PureRoots::resolved) == 0 ||
        (P_start > 0.0 && pure_saturation_state(m, R, T, 0.0, s, PureRoots::resolved) == 0)) {
        evaluate_at(m, R, T);
        out.P = s.P;
        out.Z_L = s.Z_L;
        out.Z_V = s.Z_V;
        out.st.liq.comp[0] = 1.0;
        out.st.vap.comp[0] = 1.0;
        out.st.liq.Vm = s.V_L;
        out.st.vap.Vm = s.V_V;
        out.st.liq.par = s.liquid;
        out.st.vap.par = s.vapour;
        return !roots_coincide(s.Z_V, s.Z_L);
    }
    if (!(P_start > 0.0)) return false;
    evaluate_at(m, R, T);
    static constexpr double z[1] = {1.0};
    double K[1] = {1.0};
    double P = P_start;
    if (converge_saturation_pressure(m, R, z, T, false, false, P, K, out.st, out.Z_L, out.Z_V) !=
        0) {
        return false;
    }
    out.P = P;
    return true;
}

// The Raoult temperature of a pure component at P: where its vapour-pressure
// correlation gives P, by bisection in ln T below its critical temperature.
double pure_raoult_temperature(const Model& m, double P) {
    double lo = std::log(1.0), hi = std::log(m.Tc[0]);
    for (int it = 0; it < 80; ++it) {
        const double mid = 0.5 * (lo + hi);
        if (ideal_k_value(m, m.ids[0], std::exp(mid), P, 0) < 1.0) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return std::exp(0.5 * (lo + hi));
}

// One component: its saturation state at a given temperature, or for a
// given pressure a secant search in 1/T on ln P_sat(T) - ln P.
int pure_point(Model& m, double R, const EnvelopeSaturationRequest& q, double& T, double& P,
               EquilibriumState& st) {
    PureState s;
    if (q.given == SaturationGiven::temperature) {
        if (!pure_state(m, R, q.value, q.start, s)) return 1;
        T = q.value;
        P = s.P;
        st.liq = s.st.liq;
        st.vap = s.st.vap;
        return 0;
    }
    const double lnP = std::log(q.value);
    double T0 = q.start > 0.0 ? q.start : pure_raoult_temperature(m, q.value);
    if (T0 >= m.Tc[0]) T0 = 0.95 * m.Tc[0];
    // Where the start has no resolved state, a little warmer.
    int tries = 0;
    while (!pure_state(m, R, T0, q.value, s)) {
        T0 *= 1.0 + kPureStartStep;
        if (++tries > kPureStartTries || T0 >= m.Tc[0]) return 1;
    }
    double u0 = 1.0 / T0;
    double f0 = std::log(s.P) - lnP;
    double P0 = s.P;
    // Clausius-Clapeyron start of the secant: d ln P / d(1/T) ~ -10 Tc.
    double u1 = u0 + f0 / (10.0 * m.Tc[0]);
    for (int it = 0; it < kMaxPureSteps; ++it) {
        const double T1 = 1.0 / u1;
        if (!(T1 > 0.0) || !std::isfinite(T1)) return 1;
        // From the pressure the secant expects there.
        if (!pure_state(m, R, T1, q.value, s) && !pure_state(m, R, T1, P0, s)) {
            // Beyond the model's critical temperature or below a resolvable
            // pressure: back off half way.
            u1 = 0.5 * (u0 + u1);
            continue;
        }
        const double f1 = std::log(s.P) - lnP;
        if (std::fabs(f1) <= kPureTolerance || u1 == u0) {
            T = T1;
            P = q.value;
            st.liq = s.st.liq;
            st.vap = s.st.vap;
            return 0;
        }
        double u2 = u1 - f1 * (u1 - u0) / (f1 - f0);
        if (!std::isfinite(u2) || f1 == f0) return 1;
        // At most a fifth of 1/T per step.
        const double limit = 0.2 * u1;
        if (u2 - u1 > limit) u2 = u1 + limit;
        if (u1 - u2 > limit) u2 = u1 - limit;
        u0 = u1;
        f0 = f1;
        P0 = s.P;
        u1 = u2;
    }
    return 1;
}

}  // namespace

EnvelopeSaturationStarts envelope_saturation_starts(const Model& m_in, double R, const double* z,
                                                    const EnvelopeSaturationRequest& q) {
    EnvelopeSaturationStarts starts;
    if (m_in.N == 1 || !(q.value > 0.0) || !std::isfinite(q.value)) return starts;
    Model m = m_in;
    const bool dew = q.kind == IncipientKind::dew;
    for (double beta : {1.0, 0.0}) {
        EnvelopeTraceOptions options;
        options.beta = beta;
        options.start_pressure = trace_start_pressure(m, R, z, beta, q);
        const Envelope env = trace_phase_envelope(m, R, z, options);
        if (env.status == EnvelopeStatus::start_failed) continue;
        // A closed curve answers for the values above its lowest point of
        // the side: below it the side may go on at lower pressures.
        const EnvelopeTracePoint* lowest = nullptr;
        for (const EnvelopeTracePoint& p : env.points) {
            if (of_side(beta, p, dew) && (lowest == nullptr || p.P < lowest->P)) lowest = &p;
        }
        const bool covered =
            lowest != nullptr &&
            q.value > (q.given == SaturationGiven::pressure ? lowest->P : lowest->T);
        starts.closed = env.status == EnvelopeStatus::complete && env.gap < 0 && covered;
        collect_candidates(env, m.N, beta, dew, q.given, q.value, q.start, starts.list);
        const Envelope near = side_next_to_critical_point(m, R, z, beta, dew, env);
        collect_candidates(near, m.N, beta, dew, q.given, q.value, q.start, starts.list);
        break;
    }
    return starts;
}

int saturation_point_from_envelope(Model& m, double R, const double* z, bool k_correction_pairs,
                                   const EnvelopeSaturationRequest& q,
                                   const EnvelopeSaturationStarts& starts, double& T, double& P,
                                   EquilibriumState& st, int& err) {
    const int N = m.N;
    const bool dew = q.kind == IncipientKind::dew;
    if (!(q.value > 0.0) || !std::isfinite(q.value)) return 1;
    if (N == 1) return pure_point(m, R, q, T, P, st);
    for (const Candidate& c : starts.list) {
        EquilibriumState st_c = st;
        double T_c = 0.0, P_c = 0.0;
        if (solve_candidate(m, R, z, k_correction_pairs, dew, q, c, T_c, P_c, st_c) == 0) {
            T = T_c;
            P = P_c;
            st = st_c;
            return 0;
        }
    }
    if (q.given == SaturationGiven::temperature) evaluate_at(m, R, q.value);
    if (envelope_shows_no_point(m, starts)) err = ZEOT_ERR_NO_SATURATION_POINT;
    return 1;
}

}  // namespace zeot
