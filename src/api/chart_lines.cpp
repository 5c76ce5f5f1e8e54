// The lines of a chart: each is sampled on a grid of its parameter (ln P, or
// T for isobars), then refined where two neighbours lie far apart on the
// chart or on two sides of a change in the number of phases, all lines'
// new states of a round in one batch. Where the refinement cannot close a
// step in h or s (a pure fluid, whose isotherm changes phase at one
// pressure, or isobar at one temperature), the step is filled by the
// enthalpy (P-h) or entropy (T-s) flash at that pressure, where those
// states lie on the line; a step that still stays open is a jump of the
// calculation. Failed states and jumps are kept as gaps.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "api/chart_detail.hpp"

namespace zeot::chart::detail {

namespace {

struct Sample {
    double t = 0.0;  // ln P (Pa), or T (K) for isobars
    bool ok = false;
    int code = 0;
    Point p;
    // A state of the flash at h or s filling a step that stays open, at the
    // pressure fill_P (its t only orders it).
    bool fill = false;
    double fill_P = 0.0;
};

// The gap that a failed sample opens, with the state's given T and P.
Gap gap_at(const LineRequest& r, const Sample& s, std::size_t index) {
    Gap g{index, 0, s.code, 0.0, 0.0, GapKind::failed};
    if (s.fill) {
        g.P = s.fill_P;
        return g;
    }
    switch (r.family) {
        case Family::isotherm:
            g.T = r.value;
            g.P = std::exp(s.t);
            break;
        case Family::isobar:
            g.T = s.t;
            g.P = r.value;
            break;
        case Family::isentrope:
        case Family::isenthalp:
        case Family::vapour_fraction:
            g.P = std::exp(s.t);
            break;
    }
    return g;
}

bool parameter_is_temperature(Family f) { return f == Family::isobar; }

Input input_at(const Mixture& m, const LineRequest& r, double t) {
    switch (r.family) {
        case Family::isobar:
            return Input::flash_tp(m, t, r.value);
        case Family::isentrope:
            return Input::flash_ps(m, std::exp(t), r.value_molar);
        case Family::isenthalp:
            return Input::flash_ph(m, std::exp(t), r.value_molar);
        case Family::isotherm:
        case Family::vapour_fraction:
            break;
    }
    return Input::flash_tp(m, r.value, std::exp(t));
}

// The phase of a state as the refinement tells them apart: one phase
// reported as liquid, as vapour, or a split.
enum class PhaseClass { liquid, vapour, split };

PhaseClass phase_class(const Point& p) {
    if (p.vapour_fraction <= 0.0) return PhaseClass::liquid;
    if (p.vapour_fraction >= 1.0) return PhaseClass::vapour;
    return PhaseClass::split;
}

// The limits of the refinement in the parameter: a change of phase is closed
// in on to `phase_step`, a step on the chart to `smallest_step`; a step
// next to a failed state is narrowed to `failure_step`.
struct Steps {
    double phase_step;
    double smallest_step;
    double failure_step;
};

Steps steps_of(Family f, double grid_step) {
    if (parameter_is_temperature(f)) return Steps{1e-5, 1e-7, grid_step / 64.0};
    return Steps{1e-7, 1e-9, grid_step / 64.0};
}

struct Work {
    LineRequest request;
    Steps steps{};
    std::vector<Sample> samples;  // by increasing t
    bool full = false;            // reached the cap on samples
};

constexpr std::size_t kMaxSamples = 3000;
constexpr int kMaxRounds = 80;

double y_of(const Point& p, Kind kind) { return kind == Kind::ph ? std::log(p.P) : p.T; }

// Whether the step between samples a and b is to be halved.
bool wants_midpoint(const Work& w, const Sample& a, const Sample& b, const Frame& frame,
                    const Options& options) {
    const double dt = b.t - a.t;
    if (a.ok != b.ok) return dt > w.steps.failure_step;
    if (!a.ok) return false;
    if (dt <= w.steps.smallest_step) return false;
    if (phase_class(a.p) != phase_class(b.p) && dt > w.steps.phase_step) return true;
    const double dx = std::fabs(x_of(b.p, frame.kind) - x_of(a.p, frame.kind));
    if (dx > options.max_step * frame.x_span) return true;
    const double y_span = frame.kind == Kind::ph ? std::log(frame.P_max / frame.P_min)
                                                 : frame.T_max - frame.T_min;
    const double dy = std::fabs(y_of(b.p, frame.kind) - y_of(a.p, frame.kind));
    return dy > 2.5 * options.max_step * y_span;
}

void store(Sample& s, const Result& r, const Input& in) {
    s.ok = r.ok();
    if (s.ok) {
        s.p = point_of(*r.state, in);
    } else {
        s.code = r.error_code;
    }
}

// The pressure at which a step that stays open lies: the line's own, or the
// middle of the step of an isotherm.
double pressure_of_step(const Work& w, const Sample& a, const Sample& b) {
    if (w.request.family == Family::isobar) return w.request.value;
    return std::exp(0.5 * (a.t + b.t));
}

// A state inside the frame (isentropes and isenthalps leave it in T).
bool inside(const Point& p, const Frame& f) {
    const double slack = 1e-9 * f.T_max;
    return p.T >= f.T_min - slack && p.T <= f.T_max + slack;
}

// The line of the samples: the states inside the frame, with a gap where
// states failed between them (or at an end, next to the frame's last state
// of the line), and a gap without failures where the line leaves the frame
// and comes back.
Line assemble(const Work& w, const Frame& frame, double jump) {
    Line line;
    line.family = w.request.family;
    line.value = w.request.value;
    line.value_molar = w.request.value_molar;
    const std::vector<Sample>& s = w.samples;
    std::size_t first = s.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i].ok && inside(s[i].p, frame)) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first == s.size()) {
        // No state on the chart: the failures, if any, are the whole line.
        Gap g{};
        for (const Sample& x : s) {
            if (!x.ok) {
                if (g.failed == 0) g = gap_at(w.request, x, 0);
                ++g.failed;
            }
        }
        if (g.failed > 0) line.gaps.push_back(g);
        return line;
    }
    // Failures right before the first state or after the last belong to the
    // line's ends; those behind a state outside the frame do not.
    std::size_t lo = first;
    while (lo > 0 && !s[lo - 1].ok) --lo;
    std::size_t hi = last;
    while (hi + 1 < s.size() && !s[hi + 1].ok) ++hi;
    Gap open{};
    bool in_gap = false;
    bool outside_run = false;
    for (std::size_t i = lo; i <= hi; ++i) {
        const Sample& x = s[i];
        if (!x.ok) {
            if (!in_gap) {
                open = gap_at(w.request, x, line.points.size());
                in_gap = true;
            }
            ++open.failed;
            continue;
        }
        if (!inside(x.p, frame)) {
            outside_run = true;
            continue;
        }
        if (in_gap) {
            line.gaps.push_back(open);
            in_gap = false;
        } else if (outside_run && !line.points.empty()) {
            line.gaps.push_back(Gap{line.points.size(), 0, 0, 0.0, 0.0, GapKind::outside_chart});
        }
        outside_run = false;
        // A step the refinement could not close: the calculation jumps.
        if (i > lo && s[i - 1].ok && inside(s[i - 1].p, frame) && !line.points.empty() &&
            x.t - s[i - 1].t <= 4.0 * w.steps.smallest_step &&
            std::fabs(x_of(x.p, frame.kind) - x_of(s[i - 1].p, frame.kind)) > jump) {
            line.gaps.push_back(Gap{line.points.size(), 0, 0, 0.0, 0.0, GapKind::discontinuity});
        }
        line.points.push_back(x.p);
    }
    if (in_gap) line.gaps.push_back(open);
    return line;
}

}  // namespace

Point point_of(const State& s, const Input& in) {
    Point p;
    p.T = s.T;
    p.P = s.P;
    p.h = s.enthalpy;
    p.h_mass = s.h_mass;
    p.s = s.entropy;
    p.s_mass = s.s_mass;
    p.vapour_fraction = s.vapour_fraction;
    p.source = in.calculation;
    switch (in.calculation) {
        case Calculation::flash_ph:
            p.input = in.H;
            break;
        case Calculation::flash_ps:
            p.input = in.S;
            break;
        default:
            p.input = in.T;
            break;
    }
    return p;
}

double x_of(const Point& p, Kind kind) { return kind == Kind::ph ? p.h_mass : p.s_mass; }

std::vector<Result> Runner::run(const std::vector<Input>& inputs) {
    if (inputs.empty()) return {};
    // A refinement round holds a few states: starting threads for them costs
    // more than they save.
    constexpr std::size_t kSmallBatch = 64;
    std::vector<Result> out = evaluate(inputs, inputs.size() < kSmallBatch ? 1u : threads_);
    calculations_ += out.size();
    for (const Result& r : out) failures_ += r.ok() ? 0 : 1;
    return out;
}

std::vector<Line> sample_lines(const Mixture& mixture, const std::vector<LineRequest>& requests,
                               const Frame& frame, const Options& options, Runner& runner) {
    const int n = std::max(2, options.points_per_line);
    std::vector<Work> work(requests.size());
    std::vector<Input> inputs;
    for (std::size_t k = 0; k < requests.size(); ++k) {
        Work& w = work[k];
        w.request = requests[k];
        const bool by_T = parameter_is_temperature(w.request.family);
        const double lo = by_T ? frame.T_min : std::log(frame.P_min);
        const double hi = by_T ? frame.T_max : std::log(frame.P_max);
        w.steps = steps_of(w.request.family, (hi - lo) / (n - 1));
        for (int i = 0; i < n; ++i) {
            Sample s;
            s.t = i + 1 == n ? hi : lo + (hi - lo) * i / (n - 1);
            w.samples.push_back(s);
            inputs.push_back(input_at(mixture, w.request, s.t));
        }
    }
    {
        const std::vector<Result> r = runner.run(inputs);
        std::size_t j = 0;
        for (Work& w : work) {
            for (Sample& s : w.samples) {
                store(s, r[j], inputs[j]);
                ++j;
            }
        }
    }

    // Refinement rounds: every step that asks for it gets its midpoint.
    for (int round = 0; round < kMaxRounds; ++round) {
        inputs.clear();
        std::vector<std::pair<std::size_t, std::size_t>> where;  // (line, index of a)
        for (std::size_t k = 0; k < work.size(); ++k) {
            Work& w = work[k];
            if (w.full) continue;
            for (std::size_t i = 0; i + 1 < w.samples.size(); ++i) {
                if (!wants_midpoint(w, w.samples[i], w.samples[i + 1], frame, options)) continue;
                if (w.samples.size() + where.size() >= kMaxSamples) {
                    w.full = true;
                    break;
                }
                const double t = 0.5 * (w.samples[i].t + w.samples[i + 1].t);
                where.emplace_back(k, i);
                inputs.push_back(input_at(mixture, w.request, t));
            }
        }
        if (inputs.empty()) break;
        const std::vector<Result> r = runner.run(inputs);
        // Insert from the back of each line so that earlier indices hold.
        for (std::size_t j = where.size(); j-- > 0;) {
            Work& w = work[where[j].first];
            const std::size_t i = where[j].second;
            Sample s;
            s.t = 0.5 * (w.samples[i].t + w.samples[i + 1].t);
            store(s, r[j], inputs[j]);
            w.samples.insert(w.samples.begin() + static_cast<std::ptrdiff_t>(i) + 1, s);
        }
    }

    // Steps that stay open at the smallest step: filled by the flash at the
    // step's pressure over the h (P-h) or s (T-s) between its ends.
    std::vector<Line> lines;
    for (Work& w : work) {
        const bool closable =
            w.request.family == Family::isotherm || w.request.family == Family::isobar;
        inputs.clear();
        std::vector<Sample> fills;
        std::vector<std::size_t> after;  // the index of the step's first sample
        for (std::size_t i = 0; closable && i + 1 < w.samples.size(); ++i) {
            const Sample& a = w.samples[i];
            const Sample& b = w.samples[i + 1];
            if (!a.ok || !b.ok || b.t - a.t > w.steps.smallest_step * 4.0) continue;
            const double xa = x_of(a.p, frame.kind);
            const double xb = x_of(b.p, frame.kind);
            const double step = options.max_step * frame.x_span;
            if (std::fabs(xb - xa) <= step) continue;
            const double P = pressure_of_step(w, a, b);
            const int m = static_cast<int>(std::ceil(std::fabs(xb - xa) / step));
            for (int j = 1; j < m; ++j) {
                const double molar = (xa + (xb - xa) * j / m) * frame.molar_mass;
                inputs.push_back(frame.kind == Kind::ph ? Input::flash_ph(mixture, P, molar)
                                                        : Input::flash_ps(mixture, P, molar));
                Sample f;
                f.t = a.t + (b.t - a.t) * j / m;
                f.fill = true;
                f.fill_P = P;
                fills.push_back(f);
                after.push_back(i);
            }
        }
        const std::vector<Result> r = runner.run(inputs);
        for (std::size_t j = 0; j < fills.size(); ++j) store(fills[j], r[j], inputs[j]);
        // A fill belongs on the line only where the step is a change of phase
        // at one temperature (a pure fluid's): every state solved at the
        // line's temperature (isotherm) or between the step's ends (isobar).
        // Elsewhere the calculation's states jump at that pressure, and the
        // step stays open (a discontinuity).
        std::vector<bool> keep(fills.size(), true);
        for (std::size_t j = 0; j < fills.size();) {
            std::size_t end = j;
            while (end < fills.size() && after[end] == after[j]) ++end;
            const Sample& a = w.samples[after[j]];
            const Sample& b = w.samples[after[j] + 1];
            const double lo = std::min(a.p.T, b.p.T);
            const double hi = std::max(a.p.T, b.p.T);
            bool on_line = true;
            for (std::size_t q = j; q < end; ++q) {
                if (!fills[q].ok) continue;
                const double T = fills[q].p.T;
                const double slack = 1e-4 * T;
                on_line = on_line && T >= lo - slack && T <= hi + slack;
            }
            for (std::size_t q = j; q < end; ++q) keep[q] = on_line;
            j = end;
        }
        // Into the line's order, from the back so that earlier indices hold.
        for (std::size_t j = fills.size(); j-- > 0;) {
            if (!keep[j]) continue;
            w.samples.insert(w.samples.begin() + static_cast<std::ptrdiff_t>(after[j]) + 1,
                             fills[j]);
        }
        lines.push_back(assemble(w, frame, options.max_step * frame.x_span));
    }
    return lines;
}

}  // namespace zeot::chart::detail
