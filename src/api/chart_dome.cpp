// The saturation dome of a chart and its lines of constant vapour fraction:
// the points of the envelope and of its quality lines, each given its h and
// s by the isothermal flash at the point's (T, P), the branches ordered from
// low pressure up to the dome's top.
#include <algorithm>
#include <cmath>
#include <vector>

#include "api/chart_detail.hpp"

namespace zeot::chart::detail {

namespace {

// A polyline of envelope points to be given h and s: the (T, P) in order.
struct Track {
    std::vector<std::pair<double, double>> TP;
    std::vector<Point>* points = nullptr;
    std::vector<Gap>* gaps = nullptr;
};

// Flashes every track's (T, P) in one batch; failures become gaps.
void solve_tracks(const Mixture& mixture, std::vector<Track>& tracks, Runner& runner) {
    std::vector<Input> inputs;
    for (const Track& t : tracks) {
        for (const auto& [T, P] : t.TP) inputs.push_back(Input::flash_tp(mixture, T, P));
    }
    const std::vector<Result> r = runner.run(inputs);
    std::size_t j = 0;
    for (Track& t : tracks) {
        bool in_gap = false;
        for (std::size_t i = 0; i < t.TP.size(); ++i, ++j) {
            if (r[j].ok()) {
                t.points->push_back(point_of(*r[j].state, inputs[j]));
                in_gap = false;
                continue;
            }
            if (!in_gap) {
                t.gaps->push_back(Gap{t.points->size(), 0, r[j].error_code, t.TP[i].first,
                                      t.TP[i].second, GapKind::failed});
            }
            ++t.gaps->back().failed;
            in_gap = true;
        }
    }
}

bool on_chart(const EnvelopePoint& p, const Frame& f) {
    return p.P >= f.P_min * (1.0 - 1e-12) && p.P <= f.P_max * (1.0 + 1e-12);
}

// The parts of a curve on one side (branch), each in the order from its
// low-pressure end up.
std::vector<std::pair<double, double>> side(const EnvelopeCurve& c, EnvelopeBranch b,
                                            const Frame& f, EnvelopePointKind kind) {
    std::vector<std::pair<double, double>> out;
    for (const EnvelopePoint& p : c.points) {
        if (p.branch == b && p.kind == kind && on_chart(p, f)) out.emplace_back(p.T, p.P);
    }
    if (out.size() >= 2 && out.front().second > out.back().second) {
        std::reverse(out.begin(), out.end());
    }
    return out;
}

}  // namespace

namespace {

// A pure fluid: its envelope is the vapour-pressure curve, on which the
// flash at (T, P) could give either phase. The dome is the saturation
// pressure at each of the curve's temperatures below the critical point, as
// liquid (bubble) and as vapour (dew), and a line of vapour fraction b holds
// the states of the flash at that pressure and the enthalpy (P-h) or entropy
// (T-s) of the two phases mixed in the ratio b.
void pure_dome_and_fractions(const Mixture& mixture, const PhaseEnvelope& envelope,
                             const std::vector<double>& fractions, const Frame& frame,
                             Runner& runner, Dome& dome, std::vector<Line>& lines) {
    std::vector<double> Ts;
    for (const EnvelopePoint& p : envelope.envelope.points) {
        if (!on_chart(p, frame)) continue;
        if (envelope.critical.found && !(p.T < envelope.critical.T * (1.0 - 1e-9))) continue;
        Ts.push_back(p.T);
    }
    std::sort(Ts.begin(), Ts.end());
    Ts.erase(std::unique(Ts.begin(), Ts.end()), Ts.end());
    std::vector<Input> inputs;
    for (double T : Ts) inputs.push_back(Input::saturation_pressure(mixture, T, 1.0));
    for (double T : Ts) inputs.push_back(Input::saturation_pressure(mixture, T, 0.0));
    if (envelope.critical.found) {
        inputs.push_back(Input::flash_tp(mixture, envelope.critical.T, envelope.critical.P));
    }
    const std::vector<Result> r = runner.run(inputs);
    const std::size_t n = Ts.size();
    const auto add = [](const Result& x, const Input& in, std::vector<Point>& pts,
                        std::vector<Gap>& gaps, bool& in_gap, double T, double P) {
        if (x.ok()) {
            pts.push_back(point_of(*x.state, in));
            in_gap = false;
            return;
        }
        if (!in_gap) gaps.push_back(Gap{pts.size(), 0, x.error_code, T, P, GapKind::failed});
        ++gaps.back().failed;
        in_gap = true;
    };
    bool gap_b = false;
    bool gap_d = false;
    for (std::size_t i = 0; i < n; ++i) {
        add(r[i], inputs[i], dome.bubble, dome.bubble_gaps, gap_b, Ts[i], 0.0);
        add(r[n + i], inputs[n + i], dome.dew, dome.dew_gaps, gap_d, Ts[i], 0.0);
    }
    dome.closure = envelope.critical.found ? Closure::critical_point : Closure::open;
    if (envelope.critical.found && r.back().ok()) {
        dome.has_top = true;
        dome.top = point_of(*r.back().state, inputs.back());
        dome.bubble.push_back(dome.top);
        dome.dew.push_back(dome.top);
    }

    std::vector<double> values = fractions;
    std::sort(values.begin(), values.end());
    inputs.clear();
    std::vector<double> given_P;
    for (double b : values) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!r[i].ok() || !r[n + i].ok()) continue;
            given_P.push_back(r[i].state->P);
            const State& l = *r[i].state;
            const State& v = *r[n + i].state;
            if (frame.kind == Kind::ph) {
                inputs.push_back(Input::flash_ph(mixture, l.P, l.enthalpy + b * (v.enthalpy - l.enthalpy)));
            } else {
                inputs.push_back(Input::flash_ps(mixture, l.P, l.entropy + b * (v.entropy - l.entropy)));
            }
        }
    }
    const std::vector<Result> q = runner.run(inputs);
    std::size_t j = 0;
    const std::size_t per_line = values.empty() ? 0 : inputs.size() / values.size();
    for (double b : values) {
        Line line;
        line.family = Family::vapour_fraction;
        line.value = b;
        line.value_molar = b;
        bool in_gap = false;
        for (std::size_t k = 0; k < per_line; ++k, ++j) {
            add(q[j], inputs[j], line.points, line.gaps, in_gap, 0.0, given_P[j]);
        }
        if (dome.has_top) line.points.push_back(dome.top);
        lines.push_back(line);
    }
}

}  // namespace

void dome_and_fractions(const Mixture& mixture, const PhaseEnvelope& envelope,
                        const std::vector<double>& fractions, const Frame& frame, Runner& runner,
                        Dome& dome, std::vector<Line>& lines) {
    if (mixture.size() == 1) {
        pure_dome_and_fractions(mixture, envelope, fractions, frame, runner, dome, lines);
        return;
    }
    const EnvelopeCurve& e = envelope.envelope;
    bool has_limit = false;
    for (const EnvelopePoint& p : e.points) {
        has_limit = has_limit || p.kind == EnvelopePointKind::region_limit;
    }
    dome.closure = envelope.critical.found ? Closure::critical_point
                   : has_limit            ? Closure::region_limit
                                          : Closure::open;
    std::vector<Track> tracks;
    Track dew{side(e, EnvelopeBranch::dew, frame, EnvelopePointKind::saturation), &dome.dew,
              &dome.dew_gaps};
    Track bubble{side(e, EnvelopeBranch::bubble, frame, EnvelopePointKind::saturation),
                 &dome.bubble, &dome.bubble_gaps};
    Track limit{{}, &dome.limit, &dome.limit_gaps};
    std::vector<Point> top;
    std::vector<Gap> top_gaps;
    Track top_track{{}, &top, &top_gaps};
    if (dome.closure == Closure::critical_point) {
        // Both branches end at the critical point.
        const std::pair<double, double> c(envelope.critical.T, envelope.critical.P);
        dew.TP.push_back(c);
        bubble.TP.push_back(c);
        top_track.TP.push_back(c);
    } else if (dome.closure == Closure::region_limit) {
        // The limit in the envelope's order, from the dew branch's last point
        // to the bubble branch's last point (both included).
        for (const EnvelopePoint& p : e.points) {
            if (p.kind == EnvelopePointKind::region_limit) limit.TP.emplace_back(p.T, p.P);
        }
        if (!dew.TP.empty()) limit.TP.insert(limit.TP.begin(), dew.TP.back());
        if (!bubble.TP.empty()) limit.TP.push_back(bubble.TP.back());
        const auto highest = std::max_element(
            limit.TP.begin(), limit.TP.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
        top_track.TP.push_back(*highest);
    }
    tracks.push_back(dew);
    tracks.push_back(bubble);
    tracks.push_back(limit);
    tracks.push_back(top_track);

    // The vapour-fraction lines: on the dew side of each quality curve the
    // curve's fraction, on the bubble side its complement; with a critical
    // point both sides end there.
    struct Pending {
        double value;
        std::size_t track;
    };
    std::vector<Pending> pending;
    std::vector<std::vector<Point>> fraction_points;
    std::vector<std::vector<Gap>> fraction_gaps;
    std::vector<Track> fraction_tracks;
    for (std::size_t k = 0; k < envelope.quality_lines.size(); ++k) {
        const EnvelopeCurve& q = envelope.quality_lines[k];
        const double beta = q.vapour_fraction;
        for (const EnvelopeBranch b : {EnvelopeBranch::dew, EnvelopeBranch::bubble}) {
            const double value = b == EnvelopeBranch::dew ? beta : 1.0 - beta;
            const bool wanted = std::any_of(fractions.begin(), fractions.end(), [&](double f) {
                return std::fabs(f - value) < 1e-12;
            });
            if (!wanted) continue;
            if (std::fabs(beta - 0.5) < 1e-12 && b == EnvelopeBranch::bubble) continue;
            Track t;
            t.TP = side(q, b, frame, EnvelopePointKind::saturation);
            if (std::fabs(beta - 0.5) < 1e-12) {
                // The line of one half is its own continuation: the whole
                // curve, in the trace's order.
                t.TP.clear();
                for (const EnvelopePoint& p : q.points) {
                    if (on_chart(p, frame)) t.TP.emplace_back(p.T, p.P);
                }
            } else if (dome.closure == Closure::critical_point) {
                t.TP.emplace_back(envelope.critical.T, envelope.critical.P);
            }
            pending.push_back({value, fraction_tracks.size()});
            fraction_tracks.push_back(t);
        }
    }
    fraction_points.resize(fraction_tracks.size());
    fraction_gaps.resize(fraction_tracks.size());
    for (std::size_t i = 0; i < fraction_tracks.size(); ++i) {
        fraction_tracks[i].points = &fraction_points[i];
        fraction_tracks[i].gaps = &fraction_gaps[i];
        tracks.push_back(fraction_tracks[i]);
    }
    solve_tracks(mixture, tracks, runner);

    if (!top.empty()) {
        dome.has_top = true;
        dome.top = top.front();
    }
    std::sort(pending.begin(), pending.end(),
              [](const Pending& a, const Pending& b) { return a.value < b.value; });
    for (const Pending& p : pending) {
        Line l;
        l.family = Family::vapour_fraction;
        l.value = p.value;
        l.value_molar = p.value;
        l.points = fraction_points[p.track];
        l.gaps = fraction_gaps[p.track];
        lines.push_back(l);
    }
}

void refine_dome(const Mixture& mixture, const Frame& frame, const Options& options,
                 Runner& runner, Dome& dome) {
    // Between two points of a branch far apart on the chart, the saturation
    // pressure at the middle temperature (bubble: liquid fraction 1, dew: 0)
    // where it lies between their pressures; where it fails or lies
    // elsewhere (near the cricondentherm, where the dew curve turns in T),
    // the envelope's own segment stays.
    struct Branch {
        std::vector<Point>* points;
        std::vector<Gap>* gaps;
        double liquid_fraction;
    };
    const Branch branches[] = {{&dome.bubble, &dome.bubble_gaps, 1.0},
                               {&dome.dew, &dome.dew_gaps, 0.0}};
    const double step = options.max_step * frame.x_span;
    for (int round = 0; round < 4; ++round) {
        std::vector<Input> inputs;
        std::vector<std::pair<int, std::size_t>> where;
        for (int b = 0; b < 2; ++b) {
            const std::vector<Point>& pts = *branches[b].points;
            for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
                if (std::fabs(x_of(pts[i + 1], frame.kind) - x_of(pts[i], frame.kind)) <= step) {
                    continue;
                }
                bool across_gap = false;
                for (const Gap& g : *branches[b].gaps) across_gap = across_gap || g.index == i + 1;
                if (across_gap) continue;
                const double T = 0.5 * (pts[i].T + pts[i + 1].T);
                inputs.push_back(Input::saturation_pressure(mixture, T, branches[b].liquid_fraction));
                where.emplace_back(b, i);
            }
        }
        if (inputs.empty()) return;
        const std::vector<Result> r = runner.run(inputs);
        bool inserted = false;
        for (std::size_t j = where.size(); j-- > 0;) {
            if (!r[j].ok()) continue;
            const Branch& br = branches[where[j].first];
            std::vector<Point>& pts = *br.points;
            const std::size_t i = where[j].second;
            const Point q = point_of(*r[j].state, inputs[j]);
            const double lo = std::min(pts[i].P, pts[i + 1].P);
            const double hi = std::max(pts[i].P, pts[i + 1].P);
            const double x_lo = std::min(x_of(pts[i], frame.kind), x_of(pts[i + 1], frame.kind));
            const double x_hi = std::max(x_of(pts[i], frame.kind), x_of(pts[i + 1], frame.kind));
            const double xq = x_of(q, frame.kind);
            if (!(q.P > lo && q.P < hi && xq > x_lo - step && xq < x_hi + step)) continue;
            pts.insert(pts.begin() + static_cast<std::ptrdiff_t>(i) + 1, q);
            for (Gap& g : *br.gaps) g.index += g.index > i ? 1 : 0;
            inserted = true;
        }
        if (!inserted) return;
    }
}

}  // namespace zeot::chart::detail
