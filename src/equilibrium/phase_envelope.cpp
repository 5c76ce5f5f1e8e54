// Continuation along a curve of constant vapour fraction (Michelsen's method):
// a converged point, its tangent from the Jacobian, a cubic predictor in the
// specified variable, Newton's method as corrector, the step adapted to the
// corrector's work, and the critical point crossed where all ln K_i pass
// through zero. A branch that meets the fold of the split equations (the
// region's limit, envelope_limit.hpp) ends there, and the fold joins it to
// the other branch.
#include "equilibrium/phase_envelope.hpp"

#include <cmath>
#include <vector>

#include "equilibrium/envelope_limit.hpp"
#include "equilibrium/envelope_special_points.hpp"
#include "equilibrium/envelope_start.hpp"
#include "equilibrium/envelope_system.hpp"

namespace zeot {

namespace {

constexpr double kDefaultMaxStep = 0.22;  // in the specified ln variable
constexpr double kFirstStep = 0.1;
// The smallest step: for a pure component its curve's end at the critical
// point is found to it; a mixture's curve that stops at the boundary of a
// volume root stops once the step is this small.
constexpr double kMinStep = 1e-7;
constexpr double kMinStepMixture = 1e-4;
constexpr double kCriticalStep = 0.02;
constexpr double kCriticalStepSlope = 0.5;
// The largest step along the region's limit (in ln K, ln T, ln P or beta).
constexpr double kLimitMaxStep = 0.1;
// Close to the critical point the split determinant vanishes with the ln K
// (x and y both tend to z); a sign change there is not the region's limit.
constexpr double kLimitLnK = 0.05;

int largest_component(int n, const double* t) {
    int s = 0;
    for (int k = 1; k < n; ++k) {
        if (std::fabs(t[k]) > std::fabs(t[s])) s = k;
    }
    return s;
}

// The ln K_i with the largest tangent component: the variable that passes
// through zero at the critical point.
int largest_ln_k(int N, const double* t) { return largest_component(N, t); }

void fill_point(const EnvelopeSystem& sys, const double* X, EnvelopeSide side,
                const EnvelopeEvaluation& e, EnvelopeTracePoint& p) {
    const int N = sys.m->N;
    p.T = std::exp(X[N]);
    p.P = std::exp(X[N + 1]);
    p.beta = sys.beta;
    for (int i = 0; i < N; ++i) {
        p.lnK[i] = X[i];
        p.x[i] = e.x[i];
        p.y[i] = e.y[i];
    }
    p.Vl = e.Vx;
    p.Vv = e.Vy;
    p.start_side = side == EnvelopeSide::start;
}

// The continuation of one curve from its start, without its special points.
// Where the curve meets the region's limit it ends there: limit then holds
// that point (the start of the fold towards beta_end).
Envelope trace_curve(Model& m, double R, const double* z, const EnvelopeTraceOptions& options,
                     std::vector<TracedPoint>& traced, double beta_end, LimitCurve& limit) {
    Envelope env;
    const int N = m.N;
    const int n = N + 2;
    EnvelopeSystem sys;
    sys.m = &m;
    sys.R = R;
    sys.z = z;
    sys.beta = options.beta;
    const double max_step = options.max_step > 0.0 ? options.max_step : kDefaultMaxStep;

    traced.reserve(256);
    limit.points.clear();
    limit.records.clear();
    EnvelopeEvaluation e;
    TracedPoint first;
    if (!find_envelope_start(sys, options.start_pressure, first, e)) {
        env.status = EnvelopeStatus::start_failed;
        return env;
    }
    const double min_lnP =
        std::log(options.min_pressure > 0.0 ? options.min_pressure : std::exp(first.X[N + 1]));
    traced.push_back(first);
    env.points.emplace_back();
    fill_point(sys, first.X, first.side, e, env.points.back());
    double det_last = split_determinant(e);

    // Travel from the start towards higher pressure.
    double h = kFirstStep;
    env.status = EnvelopeStatus::stopped;
    const bool pure = N == 1;
    while (true) {
        if (static_cast<int>(traced.size()) >= options.max_points) {
            env.status = EnvelopeStatus::too_many_points;
            break;
        }
        const TracedPoint& a = traced.back();
        const TracedPoint* b = traced.size() >= 2 ? &traced[traced.size() - 2] : nullptr;
        int s = largest_component(n, a.t);
        const double dir = a.t[s] > 0.0 ? 1.0 : -1.0;
        // Near the critical point T and P turn quickly against the ln K:
        // the step shrinks with the largest |ln K|.
        double step = h;
        if (!pure) {
            double lk = 0.0;
            for (int i = 0; i < N; ++i) lk = std::fmax(lk, std::fabs(a.X[i]));
            step = std::fmin(step, kCriticalStep + kCriticalStepSlope * lk);
        }
        double S = a.X[s] + dir * step;
        EnvelopeSide side = a.side;
        double X[kEnvelopeUnknowns];
        predict_on_curve(a, b, s, S, n, X);

        // The critical point: the ln K changing fastest would land on or
        // past zero. Specify it and step over its zero; all ln K change
        // sign together, and the phases their roots.
        const int k = largest_ln_k(N, a.t);
        const double dk = X[k] - a.X[k];
        if (!pure && dk * a.X[k] < 0.0 &&
            (X[k] * a.X[k] <= 0.0 || std::fabs(X[k]) < 0.25 * std::fabs(dk))) {
            s = k;
            S = -a.X[k];
            if (std::fabs(S) < 0.3 * std::fabs(dk)) S = (S > 0.0 ? 0.3 : -0.3) * std::fabs(dk);
            predict_on_curve(a, b, s, S, n, X);
            side = side == EnvelopeSide::start ? EnvelopeSide::past_critical : EnvelopeSide::start;
        }
        // The end: past the critical point, back down to the lowest pressure.
        bool last = false;
        if (side == EnvelopeSide::past_critical && X[N + 1] <= min_lnP && a.X[N + 1] > min_lnP) {
            s = N + 1;
            S = min_lnP;
            predict_on_curve(a, b, s, S, n, X);
            last = true;
        }

        double Xp[kEnvelopeUnknowns];
        for (int i = 0; i < n; ++i) Xp[i] = X[i];
        const int it = solve_envelope_point(sys, X, s, S, side, e);
        bool ok = it >= 0;
        if (ok && !pure) {
            // A point on the trivial solution (x = y) is no point of the curve.
            double lk = 0.0;
            for (int i = 0; i < N; ++i) lk = std::fmax(lk, std::fabs(X[i]));
            if (lk < 1e-9) ok = false;
        }
        if (ok) {
            // A corrector that moves as far as the predictor's step has left
            // the branch (onto another part of the curve or another solution).
            double moved = 0.0, stepped = 0.0;
            for (int i = 0; i < n; ++i) {
                moved = std::fmax(moved, std::fabs(X[i] - Xp[i]));
                stepped = std::fmax(stepped, std::fabs(Xp[i] - a.X[i]));
            }
            if (moved > 0.5 * stepped + 1e-8) ok = false;
        }
        TracedPoint next;
        if (ok) {
            for (int i = 0; i < n; ++i) next.X[i] = X[i];
            next.side = side;
            ok = envelope_tangent(e, next.t);
        }
        if (!ok) {
            h *= 0.5;
            if (h < (pure ? kMinStep : kMinStepMixture)) break;
            continue;
        }
        // Orient the tangent along the direction of travel.
        double dot = 0.0;
        for (int i = 0; i < n; ++i) dot += next.t[i] * (next.X[i] - a.X[i]);
        if (dot < 0.0) {
            for (int i = 0; i < n; ++i) next.t[i] = -next.t[i];
        }
        // The region's limit: the split determinant changes sign between two
        // points of the start side away from the critical point. The curve
        // ends where it meets the limit.
        const double det = split_determinant(e);
        if (!pure && side == EnvelopeSide::start && a.side == EnvelopeSide::start &&
            det * det_last < 0.0) {
            double lk = 0.0;
            for (int i = 0; i < N; ++i) {
                lk = std::fmax(lk, std::fmin(std::fabs(a.X[i]), std::fabs(X[i])));
            }
            TracedPoint at;
            if (lk > kLimitLnK &&
                solve_curve_meets_limit(sys, a, next, det_last, det, beta_end, limit, at)) {
                traced.push_back(at);
                env.points.push_back(limit.records.front());
                env.status = EnvelopeStatus::stopped;
                break;
            }
        }
        det_last = det;
        traced.push_back(next);
        env.points.emplace_back();
        fill_point(sys, next.X, next.side, e, env.points.back());
        if (last) {
            env.status = EnvelopeStatus::complete;
            break;
        }
        if (it <= 2) {
            h = std::fmin(h * 2.0, max_step);
        } else if (it == 3) {
            h = std::fmin(h * 1.4, max_step);
        } else if (it >= 6) {
            h *= 0.6;
        }
        const double T = std::exp(next.X[N]);
        if (T < 1.0 || T > 5000.0 || next.X[N + 1] > std::log(1.0e6)) break;
    }
    if (pure && env.status == EnvelopeStatus::stopped && !env.points.empty()) {
        // A pure component's curve is its saturation curve; it ends where the
        // liquid and vapour roots meet, at the model's critical point.
        env.status = EnvelopeStatus::complete;
    }
    return env;
}

// A point of the curve of vapour fraction 1 - beta as a point of the curve of
// beta: K -> 1/K, the phases' labels swapped, the other side of the critical
// point, the tangent reversed (the point is traversed the other way).
void mirror_point(int N, double beta, const TracedPoint& a, const EnvelopeTracePoint& p,
                  TracedPoint& ta, EnvelopeTracePoint& q) {
    for (int i = 0; i < N; ++i) {
        ta.X[i] = -a.X[i];
        ta.t[i] = a.t[i];
        q.lnK[i] = -p.lnK[i];
        q.x[i] = p.y[i];
        q.y[i] = p.x[i];
    }
    ta.X[N] = a.X[N];
    ta.X[N + 1] = a.X[N + 1];
    ta.t[N] = -a.t[N];
    ta.t[N + 1] = -a.t[N + 1];
    ta.side = a.side == EnvelopeSide::start ? EnvelopeSide::past_critical : EnvelopeSide::start;
    q.T = p.T;
    q.P = p.P;
    q.beta = beta;
    q.Vl = p.Vv;
    q.Vv = p.Vl;
    q.start_side = !p.start_side;
}

}  // namespace

Envelope trace_phase_envelope(Model& m, double R, const double* z,
                              const EnvelopeTraceOptions& options) {
    std::vector<TracedPoint> traced;
    const int N = m.N;
    const double beta_other = 1.0 - options.beta;
    LimitCurve limit;
    Envelope env = trace_curve(m, R, z, options, traced, beta_other, limit);
    EnvelopeSystem sys;
    sys.m = &m;
    sys.R = R;
    sys.z = z;
    sys.beta = options.beta;
    // A curve that stops before its critical point: the other side traced
    // from its own low-pressure end (the curve of vapour fraction 1 - beta),
    // joined on after the region's limit between the two (the envelope) or
    // with a gap between the two (a quality line, or where the limit is not
    // traced through).
    const bool at_limit = !limit.points.empty();
    bool joined = false;
    if (N > 1 && env.status == EnvelopeStatus::stopped && !traced.empty() &&
        traced.back().side == EnvelopeSide::start &&
        static_cast<int>(traced.size()) < options.max_points) {
        EnvelopeTraceOptions other = options;
        other.beta = beta_other;
        other.start_pressure = env.points.front().P;
        other.min_pressure = options.min_pressure > 0.0 ? options.min_pressure : other.start_pressure;
        other.max_points = options.max_points - static_cast<int>(traced.size());
        std::vector<TracedPoint> traced_other;
        LimitCurve limit_other;
        const Envelope e2 = trace_curve(m, R, z, other, traced_other, options.beta, limit_other);
        // The envelope: the limit from the end of this branch to the other's.
        const bool envelope = options.beta == 0.0 || options.beta == 1.0;
        const double limit_step =
            options.max_step > 0.0 ? std::fmin(kLimitMaxStep, options.max_step) : kLimitMaxStep;
        const int points_left =
            options.max_points - static_cast<int>(traced.size() + traced_other.size());
        if (envelope && at_limit && !limit_other.points.empty() &&
            trace_region_limit(sys, beta_other, limit_step, points_left, limit)) {
            const EnvelopeTracePoint& end = limit.records.back();
            const EnvelopeTracePoint& other_end = limit_other.records.front();
            joined = std::fabs(end.T - other_end.T) <= 1e-6 * other_end.T &&
                     std::fabs(end.P - other_end.P) <= 1e-6 * other_end.P;
        }
        if (!e2.points.empty()) {
            if (joined) {
                env.limit_begin = static_cast<int>(env.points.size()) - 1;
                for (std::size_t k = 1; k + 1 < limit.points.size(); ++k) {
                    TracedPoint ta;
                    for (int i = 0; i < N + 2; ++i) {
                        ta.X[i] = limit.points[k].Y[i];
                        ta.t[i] = limit.points[k].t[i];
                    }
                    ta.side = EnvelopeSide::start;
                    traced.push_back(ta);
                    env.points.push_back(limit.records[k]);
                }
                env.limit_end = static_cast<int>(env.points.size());
            } else {
                env.gap = static_cast<int>(env.points.size()) - 1;
            }
            for (std::size_t k = e2.points.size(); k-- > 0;) {
                TracedPoint ta;
                EnvelopeTracePoint q;
                mirror_point(N, options.beta, traced_other[k], e2.points[k], ta, q);
                traced.push_back(ta);
                env.points.push_back(q);
            }
            if (joined && e2.status == EnvelopeStatus::stopped) {
                env.status = EnvelopeStatus::complete;
            }
        }
    }
    locate_special_points(sys, traced, env);
    if (env.limit_begin >= 0) locate_limit_maxima(sys, limit, env.limit_begin, env);
    return env;
}

}  // namespace zeot
