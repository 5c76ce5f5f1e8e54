// Continuation along a curve of constant vapour fraction (Michelsen's method):
// a converged point, its tangent from the Jacobian, a cubic predictor in the
// specified variable, Newton's method as corrector, the step adapted to the
// corrector's work, and the critical point crossed where all ln K_i pass
// through zero.
#include "equilibrium/phase_envelope.hpp"

#include <cmath>
#include <memory>
#include <vector>

#include "equilibrium/envelope_special_points.hpp"
#include "equilibrium/envelope_start.hpp"
#include "equilibrium/envelope_system.hpp"
#include "equilibrium/equilibrium.hpp"
#include "model/phase.hpp"
#include "model/utilities.hpp"

namespace zeot {

namespace {

constexpr double kDefaultMaxStep = 0.25;  // in the specified ln variable
constexpr double kFirstStep = 0.1;
// The smallest step: for a pure component its curve's end at the critical
// point is found to it; a mixture's curve that stops at the boundary of a
// volume root stops once the step is this small.
constexpr double kMinStep = 1e-7;
constexpr double kMinStepMixture = 1e-4;
constexpr double kCriticalStep = 0.02;
constexpr double kCriticalStepSlope = 0.5;
// A flash split with both fractions above this is inside the two-phase region.
constexpr double kInsideSplit = 1e-3;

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

// Whether the feed at (T, P) of the point X lies inside the two-phase
// region: the isothermal equilibrium (the flash with its checks of a
// single-phase answer, on a model of its own) splits it with both fractions
// clear of 0 and 1. A saturation point of the feed lies on the region's
// boundary, where the split is all one phase.
bool feed_splits_inside(const EnvelopeSystem& sys, const double* X,
                        std::unique_ptr<Model>& scratch) {
    const Model& m = *sys.m;
    const int N = m.N;
    if (!scratch) scratch = std::make_unique<Model>();
    double K[kMaxComponents];
    EquilibriumState st;
    bool pairs = false;
    int err = 0;
    if (solve_tp_equilibrium(*scratch, sys.R, N, m.ids, sys.z, K, std::exp(X[N + 1]),
                             std::exp(X[N]), PropertyMode::enthalpies_only, st, pairs,
                             err) != 0) {
        return false;
    }
    return st.L > kInsideSplit && st.L < 1.0 - kInsideSplit;
}

// The continuation of one curve from its start, without its special points.
Envelope trace_curve(Model& m, double R, const double* z, const EnvelopeTraceOptions& options,
                     std::vector<TracedPoint>& traced) {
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
    std::unique_ptr<Model> scratch;  // for the isothermal equilibrium, made where needed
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
        // Where the dew (bubble) branch falls in pressure before its
        // critical point, the equations can run on into the two-phase region
        // (methane-rich feeds, whose branches turn there with the ln K far
        // from zero): such a point is no point of the envelope, and the
        // branch ends.
        if (ok && !pure && (sys.beta == 0.0 || sys.beta == 1.0) && side == EnvelopeSide::start &&
            X[N + 1] < a.X[N + 1] && feed_splits_inside(sys, X, scratch)) {
            // Where the pressure has just turned, the branch ends at its
            // largest pressure, solved on the curve between the two points.
            TracedPoint r, top;
            for (int i = 0; i < n; ++i) r.X[i] = X[i];
            r.side = side;
            if (a.t[N + 1] > 0.0 && envelope_tangent(e, r.t)) {
                double dot = 0.0;
                for (int i = 0; i < n; ++i) dot += r.t[i] * (r.X[i] - a.X[i]);
                if (dot < 0.0) {
                    for (int i = 0; i < n; ++i) r.t[i] = -r.t[i];
                }
                if (r.t[N + 1] < 0.0 && solve_curve_extremum(sys, a, r, N + 1, top, e) &&
                    top.X[N + 1] > a.X[N + 1]) {
                    traced.push_back(top);
                    env.points.emplace_back();
                    fill_point(sys, top.X, top.side, e, env.points.back());
                }
            }
            break;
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
    Envelope env = trace_curve(m, R, z, options, traced);
    const int N = m.N;
    // A curve that stops before its critical point: the other side traced
    // from its own low-pressure end (the curve of vapour fraction 1 - beta),
    // joined on with a gap between the two.
    if (N > 1 && env.status == EnvelopeStatus::stopped && !traced.empty() &&
        traced.back().side == EnvelopeSide::start &&
        static_cast<int>(traced.size()) < options.max_points) {
        EnvelopeTraceOptions other = options;
        other.beta = 1.0 - options.beta;
        other.start_pressure = env.points.front().P;
        other.min_pressure = options.min_pressure > 0.0 ? options.min_pressure : other.start_pressure;
        other.max_points = options.max_points - static_cast<int>(traced.size());
        std::vector<TracedPoint> traced_other;
        const Envelope e2 = trace_curve(m, R, z, other, traced_other);
        if (!e2.points.empty()) {
            env.gap = static_cast<int>(env.points.size()) - 1;
            for (std::size_t k = e2.points.size(); k-- > 0;) {
                TracedPoint ta;
                EnvelopeTracePoint q;
                mirror_point(N, options.beta, traced_other[k], e2.points[k], ta, q);
                traced.push_back(ta);
                env.points.push_back(q);
            }
        }
    }
    EnvelopeSystem sys;
    sys.m = &m;
    sys.R = R;
    sys.z = z;
    sys.beta = options.beta;
    locate_special_points(sys, traced, env);
    return env;
}

}  // namespace zeot
