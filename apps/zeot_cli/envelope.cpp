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
#include <string>
#include <thread>
#include <vector>

#include "commands.hpp"
#include "json_writer.hpp"
#include "state_output.hpp"
#include "svg_plot.hpp"

namespace zeot::cli {

namespace {

// Failures in a row, after the first point of a curve, that end it.
constexpr int kStopAfter = 3;

struct Failure {
    double given = 0.0;  // the grid value: P (Pa) or T (K)
    int code = 0;
    std::string message;
};

struct Curve {
    std::string name;  // "bubble" or "dew"
    std::vector<std::pair<double, double>> points;  // (T K, P Pa), in grid order
    std::vector<Failure> failures;
    int calls = 0;
    bool reached_failure = false;  // stopped by failures after its last point

    // Tracing state.
    std::size_t next = 0;
    int failures_in_row = 0;
    bool done = false;
    double last_ok = 0.0;     // grid value of the last point
    double first_bad = 0.0;   // grid value of the first failure after it
};

struct Grid {
    bool pressure = true;  // pressure grid (temperatures found), else temperature grid
    bool scan = false;     // pressure grid: saturation-temperature solver
    std::vector<double> values;

    // The value between two grid values: geometric on a pressure grid.
    double between(double a, double b) const {
        return pressure ? std::sqrt(a * b) : 0.5 * (a + b);
    }
};

Input make_input(const Grid& grid, const Mixture& mixture, bool bubble, double x) {
    if (!grid.pressure) {
        return bubble ? Input::bubble_pressure(mixture, x) : Input::dew_pressure(mixture, x);
    }
    if (grid.scan) return Input::saturation_temperature(mixture, x, bubble ? 1.0 : 0.0);
    return bubble ? Input::bubble_temperature(mixture, x) : Input::dew_temperature(mixture, x);
}

// Books one answer into its curve; returns false once the curve has ended.
bool record(Curve& c, double x, const Result& r) {
    ++c.calls;
    if (r.ok()) {
        c.points.emplace_back(r.state->T, r.state->P);
        c.failures_in_row = 0;
        c.last_ok = x;
        c.reached_failure = false;
        return true;
    }
    c.failures.push_back(Failure{x, r.error_code, r.error_message});
    if (!c.points.empty()) {
        if (c.failures_in_row == 0) {
            c.first_bad = x;
            c.reached_failure = true;
        }
        ++c.failures_in_row;
        if (c.failures_in_row >= kStopAfter) return false;
    }
    return true;
}

unsigned resolve_threads(int requested) {
    if (requested > 0) return static_cast<unsigned>(requested);
    const unsigned hw = std::thread::hardware_concurrency();
    return hw == 0 ? 1 : hw;
}

// Runs the grid for both curves in batches of up to `chunk` points per curve;
// answers beyond the point where a curve ends are discarded, so the curves
// do not depend on the batch size.
void trace_grid(const Grid& grid, const Mixture& mixture, std::vector<Curve>& curves,
                unsigned threads, Progress& progress, std::size_t& done_calls) {
    const std::size_t chunk = std::max<std::size_t>(1, (threads + 1) / 2);
    for (;;) {
        std::vector<Input> inputs;
        std::vector<std::pair<std::size_t, std::size_t>> owner;  // (curve, grid index)
        for (std::size_t ci = 0; ci < curves.size(); ++ci) {
            Curve& c = curves[ci];
            if (c.done) continue;
            for (std::size_t k = c.next; k < grid.values.size() && k < c.next + chunk; ++k) {
                inputs.push_back(make_input(grid, mixture, c.name == "bubble", grid.values[k]));
                owner.emplace_back(ci, k);
            }
        }
        if (inputs.empty()) return;
        const std::vector<Result> results = evaluate(std::span<const Input>(inputs), threads);
        for (std::size_t j = 0; j < results.size(); ++j) {
            Curve& c = curves[owner[j].first];
            const std::size_t k = owner[j].second;
            if (c.done) continue;
            ++done_calls;
            c.next = k + 1;
            if (!record(c, grid.values[k], results[j])) c.done = true;
            if (c.next >= grid.values.size()) c.done = true;
        }
        progress.update(done_calls);
    }
}

// Halves the step between the last point and the first failure after it.
void refine(const Grid& grid, const Mixture& mixture, std::vector<Curve>& curves, int steps,
            unsigned threads, Progress& progress, std::size_t& done_calls) {
    for (int s = 0; s < steps; ++s) {
        std::vector<Input> inputs;
        std::vector<std::size_t> owner;
        std::vector<double> xs;
        for (std::size_t ci = 0; ci < curves.size(); ++ci) {
            const Curve& c = curves[ci];
            if (!c.reached_failure || c.points.empty()) continue;
            const double x = grid.between(c.last_ok, c.first_bad);
            inputs.push_back(make_input(grid, mixture, c.name == "bubble", x));
            owner.push_back(ci);
            xs.push_back(x);
        }
        if (inputs.empty()) return;
        progress.extend(inputs.size());
        const std::vector<Result> results = evaluate(std::span<const Input>(inputs), threads);
        for (std::size_t j = 0; j < results.size(); ++j) {
            Curve& c = curves[owner[j]];
            ++c.calls;
            ++done_calls;
            if (results[j].ok()) {
                c.points.emplace_back(results[j].state->T, results[j].state->P);
                c.last_ok = xs[j];
            } else {
                c.failures.push_back(Failure{xs[j], results[j].error_code,
                                             results[j].error_message});
                c.first_bad = xs[j];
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

PlotSpec make_plot(const Options& options, const Mixture& mixture, const Grid& grid,
                   const std::vector<Curve>& curves) {
    const char* colours[] = {"#1f5fbf", "#d0432b"};
    PlotSpec p;
    p.title = options.text("title").value_or("Phase envelope: " + mixture_label(mixture));
    std::size_t failed = 0;
    for (const Curve& c : curves) failed += c.failures.size();
    p.subtitle = std::string("bubble and dew ") +
                 (grid.pressure ? "temperatures over a pressure grid"
                                : "pressures over a temperature grid") +
                 "; " + std::to_string(failed) + " failed saturation call" +
                 (failed == 1 ? "" : "s");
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
        p.notes.push_back(grid.pressure ? "crosses on the P axis: pressures of failed calls"
                                        : "crosses on the T axis: temperatures of failed calls");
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
    w.field("method", grid.pressure ? (grid.scan ? "scan" : "search") : "saturation_pressure");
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
        w.field("stopped_near_critical", c.reached_failure);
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
    grid.scan = scan_method(options);
    if (!grid.pressure && options.has("method")) {
        throw UsageError("--method goes with the pressure grid");
    }
    Range range;
    if (grid.pressure) {
        if (const auto t = options.text("P")) {
            range = parse_range(*t, "--P");
        } else {
            double pc = 0.0;
            for (int id : mixture.ids()) pc = std::max(pc, component(id).critical_pressure);
            range = Range{5e4, std::max(1e6, 3.0 * pc)};
        }
        if (range.from <= 0.0) throw UsageError("--P: the pressures must be positive");
        const double ratio = std::pow(range.to / range.from, 1.0 / (points - 1));
        for (int k = 0; k < points; ++k) grid.values.push_back(range.from * std::pow(ratio, k));
    } else {
        range = parse_range(options.required("T"), "--T");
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
                     "zeot %s: %zu of %d saturation calls failed (bubble %zu, dew %zu); failed "
                     "points are %s\n",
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
