// zeot envelope: the bubble and dew curves of a mixture in the P-T plane,
// traced by repeated saturation calls and drawn as SVG.
//
// Each curve is followed upwards over a grid of pressures (bubble and dew
// temperature at each) or temperatures (bubble and dew pressure). The
// saturation solvers fail as the curves approach the critical region, where
// the liquid and vapour become alike; a curve therefore stops after a few
// failures in a row once it has found points, and the last grid step before
// the first of those failures is halved a few times to come closer to where
// the solver gives up.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commands.hpp"
#include "json_writer.hpp"
#include "saturation_check.hpp"
#include "state_output.hpp"
#include "svg_plot.hpp"

namespace zeot::cli {

namespace {

// Failures in a row, after the first point of a curve, that end it.
constexpr int kStopAfter = 3;

// A grid value that gave no point: the library reported an error (its code
// and message), or its answer was the trivial solution (code 0, the reason).
struct Failure {
    double given = 0.0;  // the grid value: P (Pa) or T (K)
    int code = 0;
    std::string message;
    bool trivial = false;
};

struct Curve {
    std::string name;  // "bubble" or "dew"
    std::vector<std::pair<double, double>> points;  // (T K, P Pa), in the order found
    std::vector<Failure> failures;
    int calls = 0;                 // grid values tried
    bool reached_failure = false;  // ended by failures after its last point

    // Tracing state.
    std::size_t next = 0;
    int failures_in_row = 0;
    bool done = false;
    double last_ok = 0.0;    // grid value of the last point
    double first_bad = 0.0;  // grid value of the first failure after it
};

// The solvers of a pressure grid: the bubble- or dew-temperature search, the
// saturation-temperature solver (an ideal estimate, a scan of flashes and a
// refinement), or the search with the saturation-temperature solver as a
// second try where the search gives no point.
enum class Method { search, scan, automatic };

struct Grid {
    bool pressure = true;  // pressure grid (temperatures found), else temperature grid
    Method method = Method::automatic;
    std::vector<double> values;

    // The value between two grid values: geometric on a pressure grid.
    double between(double a, double b) const {
        return pressure ? std::sqrt(a * b) : 0.5 * (a + b);
    }
};

Method method_option(const Options& options) {
    const std::string m = options.text("method").value_or("auto");
    if (m == "auto") return Method::automatic;
    if (m == "search") return Method::search;
    if (m == "scan") return Method::scan;
    throw UsageError("--method: '" + m + "' is none of auto, search and scan");
}

struct Request {
    std::size_t curve = 0;
    bool bubble = true;
    double x = 0.0;  // grid value
};

// The point of a request, or why there is none.
struct Outcome {
    std::optional<std::pair<double, double>> point;  // (T, P)
    Failure failure;
};

Input make_input(const Grid& grid, const Mixture& mixture, const Request& r, bool scan) {
    if (!grid.pressure) {
        return r.bubble ? Input::bubble_pressure(mixture, r.x) : Input::dew_pressure(mixture, r.x);
    }
    if (scan) return Input::saturation_temperature(mixture, r.x, r.bubble ? 1.0 : 0.0);
    return r.bubble ? Input::bubble_temperature(mixture, r.x)
                    : Input::dew_temperature(mixture, r.x);
}

Outcome outcome_of(const Mixture& mixture, double x, const Result& r) {
    Outcome o;
    if (!r.ok()) {
        o.failure = Failure{x, r.error_code, r.error_message, false};
    } else if (auto why = trivial_saturation(mixture, *r.state)) {
        o.failure = Failure{x, 0, *why, true};
    } else {
        o.point = std::make_pair(r.state->T, r.state->P);
    }
    return o;
}

// Runs the requests (in parallel) and, with the automatic method, runs the
// saturation-temperature solver again on those that gave no point.
std::vector<Outcome> solve(const Grid& grid, const Mixture& mixture,
                           const std::vector<Request>& requests, unsigned threads) {
    const bool first_scan = grid.method == Method::scan;
    std::vector<Input> inputs;
    for (const Request& r : requests) inputs.push_back(make_input(grid, mixture, r, first_scan));
    const std::vector<Result> results = evaluate(inputs, threads);
    std::vector<Outcome> outcomes;
    for (std::size_t j = 0; j < requests.size(); ++j) {
        outcomes.push_back(outcome_of(mixture, requests[j].x, results[j]));
    }
    if (!grid.pressure || grid.method != Method::automatic) return outcomes;

    std::vector<std::size_t> again;
    std::vector<Input> second;
    for (std::size_t j = 0; j < outcomes.size(); ++j) {
        if (outcomes[j].point) continue;
        again.push_back(j);
        second.push_back(make_input(grid, mixture, requests[j], true));
    }
    if (second.empty()) return outcomes;
    const std::vector<Result> retried = evaluate(second, threads);
    for (std::size_t k = 0; k < again.size(); ++k) {
        Outcome& o = outcomes[again[k]];
        Outcome scan = outcome_of(mixture, requests[again[k]].x, retried[k]);
        if (scan.point) {
            o = scan;
            continue;
        }
        // Both solvers failed: the code of the one that reported an error,
        // and both reasons.
        Failure f = scan.failure;
        if (f.code == 0) f.code = o.failure.code;
        f.trivial = o.failure.trivial && scan.failure.trivial;
        f.message = "search: " + o.failure.message + " | scan: " + scan.failure.message;
        o.failure = f;
    }
    return outcomes;
}

// Books one outcome of the grid into its curve; returns false once the curve
// has ended (kStopAfter failures in a row after its first point).
bool record(Curve& c, double x, const Outcome& o) {
    ++c.calls;
    if (o.point) {
        c.points.push_back(*o.point);
        c.failures_in_row = 0;
        c.last_ok = x;
        c.reached_failure = false;
        return true;
    }
    c.failures.push_back(o.failure);
    if (c.points.empty()) return true;
    if (c.failures_in_row == 0) {
        c.first_bad = x;
        c.reached_failure = true;
    }
    ++c.failures_in_row;
    return c.failures_in_row < kStopAfter;
}

unsigned resolve_threads(int requested) {
    if (requested > 0) return static_cast<unsigned>(requested);
    const unsigned hw = std::thread::hardware_concurrency();
    return hw == 0 ? 1 : hw;
}

// Runs the grid for both curves in batches of a few points per curve; the
// outcomes beyond the point where a curve ends are dropped, so the curves do
// not depend on the batch size or the thread count.
void trace_grid(const Grid& grid, const Mixture& mixture, std::vector<Curve>& curves,
                unsigned threads, Progress& progress, std::size_t& done_calls) {
    const std::size_t chunk = std::max<std::size_t>(1, (threads + 1) / 2);
    for (;;) {
        std::vector<Request> requests;
        std::vector<std::size_t> index;  // grid index of each request
        for (std::size_t ci = 0; ci < curves.size(); ++ci) {
            const Curve& c = curves[ci];
            if (c.done) continue;
            for (std::size_t k = c.next; k < grid.values.size() && k < c.next + chunk; ++k) {
                requests.push_back(Request{ci, c.name == "bubble", grid.values[k]});
                index.push_back(k);
            }
        }
        if (requests.empty()) return;
        const std::vector<Outcome> outcomes = solve(grid, mixture, requests, threads);
        for (std::size_t j = 0; j < outcomes.size(); ++j) {
            Curve& c = curves[requests[j].curve];
            if (c.done) continue;
            ++done_calls;
            c.next = index[j] + 1;
            if (!record(c, requests[j].x, outcomes[j]) || c.next >= grid.values.size()) {
                c.done = true;
            }
        }
        progress.update(done_calls);
    }
}

// Halves the step between the last point and the first failure after it.
void refine(const Grid& grid, const Mixture& mixture, std::vector<Curve>& curves, int steps,
            unsigned threads, Progress& progress, std::size_t& done_calls) {
    for (int s = 0; s < steps; ++s) {
        std::vector<Request> requests;
        for (std::size_t ci = 0; ci < curves.size(); ++ci) {
            const Curve& c = curves[ci];
            if (!c.reached_failure || c.points.empty()) continue;
            requests.push_back(
                Request{ci, c.name == "bubble", grid.between(c.last_ok, c.first_bad)});
        }
        if (requests.empty()) return;
        progress.extend(requests.size());
        const std::vector<Outcome> outcomes = solve(grid, mixture, requests, threads);
        for (std::size_t j = 0; j < outcomes.size(); ++j) {
            Curve& c = curves[requests[j].curve];
            ++c.calls;
            ++done_calls;
            if (outcomes[j].point) {
                c.points.push_back(*outcomes[j].point);
                c.last_ok = requests[j].x;
            } else {
                c.failures.push_back(outcomes[j].failure);
                c.first_bad = requests[j].x;
            }
        }
        progress.update(done_calls);
    }
}

std::string mixture_label(const Mixture& mixture) {
    std::string s;
    const std::vector<std::string> names = mixture.names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", mixture.fractions()[i]);
        s += (i == 0 ? "" : " + ") + names[i] + " " + buf;
    }
    return s;
}

Plot make_plot(const Options& options, const Mixture& mixture, const Grid& grid,
                   const std::vector<Curve>& curves) {
    const char* colours[] = {"#1f5fbf", "#d0432b"};
    Plot p;
    p.title = options.text("title").value_or("Phase envelope: " + mixture_label(mixture));
    std::size_t failed = 0;
    for (const Curve& c : curves) failed += c.failures.size();
    int calls = 0;
    for (const Curve& c : curves) calls += c.calls;
    p.subtitle = std::string("bubble and dew ") +
                 (grid.pressure ? "temperatures over a pressure grid"
                                : "pressures over a temperature grid") +
                 "; " + std::to_string(failed) + " of " + std::to_string(calls) +
                 " points without a solution";
    p.x_title = "Temperature T / K";
    p.y_title = "Pressure P / MPa";
    p.log_y = options.has("log-p");
    for (std::size_t ci = 0; ci < curves.size(); ++ci) {
        const Curve& c = curves[ci];
        PlotSeries s;
        s.label = c.name + " curve";
        s.colour = colours[ci % 2];
        for (const auto& [T, P] : c.points) s.points.emplace_back(T, P * 1e-6);
        // Points in the order of the grid value, so that the refined ones
        // join the curve where they belong.
        if (grid.pressure) {
            std::stable_sort(s.points.begin(), s.points.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
        } else {
            std::stable_sort(s.points.begin(), s.points.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        }
        p.series.push_back(s);
        AxisMarks m;
        m.colour = colours[ci % 2];
        m.on_y_axis = grid.pressure;
        m.label = c.name + ": solver failed (" + std::to_string(c.failures.size()) + ")";
        for (const Failure& f : c.failures) m.values.push_back(grid.pressure ? f.given * 1e-6 : f.given);
        p.marks.push_back(m);
    }
    if (failed > 0) {
        p.notes.push_back(grid.pressure ? "failed points marked on the P axis"
                                        : "failed points marked on the T axis");
    }
    return p;
}

void write_json(const std::string& command, const Mixture& mixture, const Grid& grid,
                const std::vector<Curve>& curves, const std::optional<std::string>& svg) {
    JsonWriter w;
    std::size_t failed = 0;
    int calls = 0;
    bool any = false;
    for (const Curve& c : curves) {
        failed += c.failures.size();
        calls += c.calls;
        any = any || !c.points.empty();
    }
    w.begin_object();
    w.field("command", command);
    w.field("ok", any);
    write_mixture_json(w, "mixture", mixture);
    w.field("grid", grid.pressure ? "pressure" : "temperature");
    const char* method = "saturation_pressure";
    if (grid.pressure) {
        method = grid.method == Method::search ? "search"
                 : grid.method == Method::scan ? "scan"
                                               : "auto";
    }
    w.field("method", method);
    w.field("calls", calls);
    w.field("failed", static_cast<int>(failed));
    w.key("svg");
    if (svg) {
        w.value(*svg);
    } else {
        w.null();
    }
    w.key("curves");
    w.begin_object();
    for (const Curve& c : curves) {
        w.key(c.name);
        w.begin_object();
        w.field("calls", c.calls);
        w.field("ended_by_failures", c.reached_failure);
        w.key("points");
        w.begin_array();
        for (const auto& [T, P] : c.points) {
            w.begin_object();
            w.field("T", T);
            w.field("P", P);
            w.end_object();
        }
        w.end_array();
        w.key("failed");
        w.begin_array();
        for (const Failure& f : c.failures) {
            w.begin_object();
            w.field(grid.pressure ? "P" : "T", f.given);
            w.field("kind", f.trivial ? "trivial" : "error");
            w.field("code", f.code);
            w.field("message", f.message);
            w.end_object();
        }
        w.end_array();
        w.end_object();
    }
    w.end_object();
    w.key("units");
    w.begin_object();
    w.field("T", "K");
    w.field("P", "Pa");
    w.end_object();
    w.end_object();
    std::fputs(w.str().c_str(), stdout);
}

void print_table(const Mixture& mixture, const Grid& grid, const std::vector<Curve>& curves,
                 const std::optional<std::string>& svg) {
    std::printf("Phase envelope: %s\n", mixture_label(mixture).c_str());
    std::printf("  %s grid, %zu points", grid.pressure ? "pressure" : "temperature",
                grid.values.size());
    if (svg) std::printf("; plot written to %s", svg->c_str());
    std::printf("\n");
    for (const Curve& c : curves) {
        std::printf("\n  %s curve: %zu points, %zu failed calls%s\n", c.name.c_str(),
                    c.points.size(), c.failures.size(),
                    c.reached_failure ? ", stopped where the solver failed" : "");
        std::printf("  %14s %14s\n", "T / K", "P / Pa");
        std::vector<std::pair<double, double>> pts = c.points;
        std::stable_sort(pts.begin(), pts.end(), [&](const auto& a, const auto& b) {
            return grid.pressure ? a.second < b.second : a.first < b.first;
        });
        for (const auto& [T, P] : pts) {
            std::printf("  %14.6g %14.8g\n", T, P);
        }
    }
}

}  // namespace

int run_envelope(const std::string& name, const Options& options) {
    const Mixture mixture = mixture_option(options);
    const ProgressMode mode = progress_option(options);
    const unsigned threads = resolve_threads(options.integer("threads", 0, 0));
    const int points = options.integer("points", 60, 2);
    const int refine_steps = options.integer("refine", 6, 0);
    if (options.has("P") && options.has("T")) throw UsageError("give --P or --T, not both");

    Grid grid;
    grid.pressure = !options.has("T");
    grid.method = method_option(options);
    if (!grid.pressure && options.has("method")) {
        throw UsageError("--method goes with the pressure grid");
    }
    Range range;
    if (grid.pressure) {
        if (const auto t = options.text("P")) {
            range = parse_range(*t, "--P", Quantity::pressure);
        } else {
            double pc = 0.0;
            for (int id : mixture.ids()) pc = std::max(pc, component(id).critical_pressure);
            range = Range{5e4, std::max(1e6, 5.0 * pc)};
        }
        if (range.from <= 0.0) throw UsageError("--P: the pressures must be positive");
        const double ratio = std::pow(range.to / range.from, 1.0 / (points - 1));
        for (int k = 0; k < points; ++k) grid.values.push_back(range.from * std::pow(ratio, k));
    } else {
        range = parse_range(options.required("T"), "--T", Quantity::temperature);
        const double step = (range.to - range.from) / (points - 1);
        for (int k = 0; k < points; ++k) grid.values.push_back(range.from + step * k);
    }
    grid.values.back() = range.to;

    std::vector<Curve> curves(2);
    curves[0].name = "bubble";
    curves[1].name = "dew";
    {
        Progress progress("zeot envelope", 2 * grid.values.size(), mode);
        std::size_t done_calls = 0;
        trace_grid(grid, mixture, curves, threads, progress, done_calls);
        // The grid points beyond the ends of the curves are not run.
        progress.set_total(done_calls);
        refine(grid, mixture, curves, refine_steps, threads, progress, done_calls);
    }

    const std::optional<std::string> svg = options.text("svg");
    if (svg) {
        std::ofstream f(*svg, std::ios::binary);
        f << render_svg(make_plot(options, mixture, grid, curves));
        f.close();
        if (!f) throw UsageError("--svg: cannot write '" + *svg + "'");
    }
    if (options.has("json")) {
        write_json(name, mixture, grid, curves, svg);
    } else {
        print_table(mixture, grid, curves, svg);
    }

    std::size_t failed = 0;
    int calls = 0;
    bool any = false;
    for (const Curve& c : curves) {
        failed += c.failures.size();
        calls += c.calls;
        any = any || !c.points.empty();
    }
    if (failed > 0) {
        std::fprintf(stderr,
                     "zeot %s: %zu of %d points failed (bubble %zu, dew %zu); they are %s\n",
                     name.c_str(), failed, calls, curves[0].failures.size(),
                     curves[1].failures.size(),
                     svg ? "marked on the plot" : "listed with --json");
    }
    if (!any) {
        std::fprintf(stderr, "zeot %s: no saturation call succeeded\n", name.c_str());
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace zeot::cli
