// zeot cycle mrjt and zeot optimise: the mixed-refrigerant Joule-Thomson
// cycle (the table of dh_T, its minimum and the recuperator) and the
// composition optimiser, as tables or JSON.
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "chart_output.hpp"
#include "commands.hpp"
#include "json_writer.hpp"
#include "svg_plot.hpp"

namespace zeot::cli {

namespace {

// Collects the four state conditions and the table size that both commands need for the
// Joule-Thomson cycle. The four conditions have no default, so the first missing one, in the order
// read here, ends the call with a UsageError that names its option. Only temperatures has a
// fallback, of 100.
cycle::JouleThomsonConditions conditions_option(const Options& options) {
    cycle::JouleThomsonConditions c;
    const auto need = [&options](const char* name, Quantity kind) {
        const auto v = options.quantity(name, kind);
        if (!v) throw UsageError(std::string("--") + name + " is required");
        return *v;
    };
    c.P_high = need("P-high", Quantity::pressure);
    c.P_low = need("P-low", Quantity::pressure);
    c.T_cold = need("T-cold", Quantity::temperature);
    c.T_warm = need("T-warm", Quantity::temperature);
    c.temperatures = options.integer("temperatures", 100, 2);
    return c;
}

// The fallback differs by command: run_cycle_mrjt passes 1 and run_optimise passes 0. A negative
// number must not reach the cast, since -1 would turn into the largest unsigned value.
unsigned threads_option(const Options& options, int fallback) {
    return static_cast<unsigned>(options.integer("threads", fallback, 0));
}

// Adds a "conditions" member to an object the caller has already opened. Each dimensional key
// carries its SI unit, and the values go out unscaled, unlike the plot subtitle, which shows MPa.
void write_conditions(JsonWriter& j, const cycle::JouleThomsonConditions& c) {
    j.key("conditions");
    j.begin_object();
    j.field("P_high_Pa", c.P_high);
    j.field("P_low_Pa", c.P_low);
    j.field("T_cold_K", c.T_cold);
    j.field("T_warm_K", c.T_warm);
    j.field("temperatures", c.temperatures);
    j.end_object();
}

// Pairs names and fractions by index, so both lists must have the same order and length. The
// component name is the JSON key.
void write_mixture(JsonWriter& j, const Mixture& m) {
    j.key("mixture");
    j.begin_object();
    for (std::size_t i = 0; i < m.size(); ++i) j.field(m.names()[i], m.fractions()[i]);
    j.end_object();
}

// Writes members into the caller's open object and opens none around them itself. run_cycle_mrjt
// therefore gets them at the top level of its document, while run_optimise opens a "cycle" object
// first, because its own document already has a "failures" key.
void write_cycle_json(JsonWriter& j, const cycle::JouleThomsonCycle& c) {
    j.field("molar_mass_kg_mol", c.molar_mass);
    j.field("min_dh_J_mol", c.min_dh);
    j.field("min_dh_J_kg", c.min_dh_mass);
    j.field("T_at_min_K", c.T_at_min);
    j.field("minimum_over_all_points", c.minimum_over_all_points);
    j.field("flash_calls", static_cast<int>(c.flash_calls));
    j.key("points");
    j.begin_array();
    for (const cycle::IsothermalPoint& p : c.points) {
        j.begin_object();
        j.field("T_K", p.T);
        j.field("ok", p.ok);
        // A temperature that failed keeps its place in the array with T_K and ok alone. The
        // enthalpy keys are absent rather than null, so a reader has to test ok before looking for
        // them.
        if (p.ok) {
            j.field("h_high_J_mol", p.h_high);
            j.field("h_low_J_mol", p.h_low);
            j.field("dh_J_mol", p.dh);
            j.field("dh_J_kg", p.dh_mass);
            j.field("vapour_fraction_high", p.vapour_fraction_high);
            j.field("vapour_fraction_low", p.vapour_fraction_low);
        }
        j.end_object();
    }
    j.end_array();
    j.key("failures");
    j.begin_array();
    for (const cycle::StateFailure& f : c.failures) {
        j.begin_object();
        j.field("T_K", f.T);
        j.field("P_Pa", f.P);
        j.field("code", f.code);
        j.field("message", f.message);
        j.end_object();
    }
    j.end_array();
    const cycle::Recuperator& r = c.recuperator;
    j.key("recuperator");
    j.begin_object();
    j.field("status", cycle::recuperator_status_name(r.status));
    // The status is written in both cases. After it comes either the reason, when nothing was
    // computed, or the figures and the profile, and never both.
    if (!r.computed) {
        j.field("reason", r.reason);
    } else {
        j.field("load_J_mol", r.load);
        j.field("load_J_kg", r.load_mass);
        j.field("duty_J_mol", r.duty);
        j.field("T_hot_in_K", r.T_hot_in);
        j.field("T_hot_out_K", r.T_hot_out);
        j.field("T_cold_in_K", r.T_cold_in);
        j.field("T_cold_out_K", r.T_cold_out);
        j.field("h_hot_in_J_mol", r.h_hot_in);
        j.field("h_hot_out_J_mol", r.h_hot_out);
        j.field("h_cold_in_J_mol", r.h_cold_in);
        j.field("h_cold_out_J_mol", r.h_cold_out);
        j.field("pinch_dT_K", r.pinch_dT);
        j.field("pinch_duty_J_mol", r.pinch_duty);
        j.field("pinch_T_hot_K", r.pinch_T_hot);
        j.field("pinch_T_cold_K", r.pinch_T_cold);
        j.field("feasible", r.feasible);
        j.key("profile");
        j.begin_array();
        for (const cycle::RecuperatorPoint& p : r.profile) {
            j.begin_object();
            j.field("duty_J_mol", p.duty);
            j.field("T_hot_K", p.T_hot);
            j.field("T_cold_K", p.T_cold);
            j.field("h_hot_J_mol", p.h_hot);
            j.field("h_cold_J_mol", p.h_cold);
            j.end_object();
        }
        j.end_array();
    }
    j.end_object();
}

// Closes the text output of both commands. The minimum comes first, because it is printed even
// when no recuperator was computed and the function returns early.
void print_summary(const cycle::JouleThomsonCycle& c) {
    // When some states failed, the minimum holds only for the temperatures that succeeded, and the
    // text says so with the number of failed states. The string built for that lives until the end
    // of the whole printf call, so its c_str() stays valid while it is printed.
    std::printf("minimum dh_T: %.6g J/mol (%.6g J/kg) at T = %.6g K, %s\n", c.min_dh,
                c.min_dh_mass, c.T_at_min,
                c.minimum_over_all_points
                    ? "over all temperatures"
                    : ("over the temperatures that succeeded (" +
                       std::to_string(c.failures.size()) + " states failed)")
                          .c_str());
    const cycle::Recuperator& r = c.recuperator;
    if (!r.computed) {
        std::printf("recuperator: not computed (%s): %s\n",
                    cycle::recuperator_status_name(r.status).c_str(), r.reason.c_str());
        return;
    }
    std::printf(
        "recuperator: load %.6g J/mol (%.6g J/kg), duty %.6g J/mol\n"
        "  hot stream  %.6g K -> %.6g K (to the valve)\n"
        "  cold stream %.6g K -> %.6g K (to the compressor)\n"
        "  pinch %.4g K at duty %.6g J/mol (hot %.6g K, cold %.6g K)%s\n",
        r.load, r.load_mass, r.duty, r.T_hot_in, r.T_hot_out, r.T_cold_in, r.T_cold_out,
        r.pinch_dT, r.pinch_duty, r.pinch_T_hot, r.pinch_T_cold,
        r.feasible ? "" : "  -- the streams cross: the load is not feasible");
}

std::string conditions_label(const cycle::JouleThomsonConditions& c) {
    char buf[160];
    // Pressures are scaled from Pa to MPa, so 2e6 Pa reads as 2 MPa. The text is cut at 159
    // characters if it is ever longer, and profile_plot's own buffer counts on that limit.
    std::snprintf(buf, sizeof buf, "P_high = %g MPa, P_low = %g MPa, T_cold = %g K, T_warm = %g K",
                  c.P_high * 1e-6, c.P_low * 1e-6, c.T_cold, c.T_warm);
    return buf;
}

// dh_T over the table, with its minimum.
Plot dh_plot(const Mixture& m, const cycle::JouleThomsonCycle& c) {
    Plot p;
    p.title = "Isothermal enthalpy difference: " + mixture_label(m);
    p.subtitle = conditions_label(c.conditions);
    p.x_title = "Temperature T / K";
    p.y_title = "h(T, P_low) - h(T, P_high) / (J/mol)";
    PlotSeries dh{"dh", "dh_T", "#1f5fbf", LineStyle::solid, false, {}};
    // Failed temperatures have no enthalpy difference to draw, so they are left out of the series
    // here and get markers of their own below.
    for (const cycle::IsothermalPoint& q : c.points) {
        if (q.ok) dh.points.emplace_back(q.T, q.dh);
    }
    p.series.push_back(dh);
    char label[96];
    std::snprintf(label, sizeof label, "minimum %.4g J/mol at %.4g K", c.min_dh, c.T_at_min);
    p.markers.push_back({"minimum", label, false, "", "#d0432b", MarkerShape::disc, c.T_at_min,
                         c.min_dh});
    // A failed state has a temperature but no dh value. Its triangle is therefore set at the
    // height of the minimum, which lies within the range of the curve; only its horizontal
    // position carries meaning.
    for (const cycle::StateFailure& f : c.failures) {
        p.markers.push_back({"failed", "failed", false, "", "#111111", MarkerShape::triangle, f.T,
                             c.min_dh});
    }
    if (!c.minimum_over_all_points) p.notes.push_back("states failed: minimum over the others");
    return p;
}

// The recuperator's streams along the duty, with the pinch.
Plot profile_plot(const Mixture& m, const cycle::JouleThomsonCycle& c) {
    const cycle::Recuperator& r = c.recuperator;
    Plot p;
    p.title = "Recuperator: " + mixture_label(m);
    // The conditions take at most 159 characters and the load with its text about 25 more, so 240
    // holds the whole subtitle.
    char sub[240];
    std::snprintf(sub, sizeof sub, "%s; load %.4g J/mol", conditions_label(c.conditions).c_str(),
                  r.load);
    p.subtitle = sub;
    p.x_title = "Duty from the warm end / (J/mol)";
    p.y_title = "Temperature T / K";
    PlotSeries hot{"hot", "high-pressure stream", "#d0432b", LineStyle::solid, false, {}};
    PlotSeries cold{"cold", "low-pressure stream", "#1f5fbf", LineStyle::solid, false, {}};
    for (const cycle::RecuperatorPoint& q : r.profile) {
        hot.points.emplace_back(q.duty, q.T_hot);
        cold.points.emplace_back(q.duty, q.T_cold);
    }
    p.series.push_back(hot);
    p.series.push_back(cold);
    char label[96];
    std::snprintf(label, sizeof label, "pinch %.3g K", r.pinch_dT);
    // The marker sits midway between the two streams at the pinch duty: with the hot stream at 200
    // K and the cold one at 195 K it is drawn at 197.5 K.
    p.markers.push_back({"pinch", label, false, "", "#111111", MarkerShape::ring, r.pinch_duty,
                         0.5 * (r.pinch_T_hot + r.pinch_T_cold)});
    return p;
}

// Progress of the optimiser on standard error: redrawn in place on a
// terminal, one line a second elsewhere.
class OptimiserProgress {
public:
    // enabled_ is computed from terminal_, so terminal_ has to stay declared before it: members
    // are initialised in the order of declaration, not in the order of this list. The mode
    // "always" also reports when standard error is redirected, and "automatic" only on a terminal.
    explicit OptimiserProgress(ProgressMode mode)
        : terminal_(isatty(fileno(stderr)) != 0),
          enabled_(mode == ProgressMode::always ||
                   (mode == ProgressMode::automatic && terminal_)) {}
    // On a terminal the progress line is left open without a newline, so it has to be ended once.
    // Elsewhere each report already ended its own line, and if nothing was drawn there is nothing
    // to end.
    ~OptimiserProgress() {
        if (shown_ && terminal_) std::fputs("\n", stderr);
    }
    // Called by the optimiser through the callback that run_optimise installs. It updates last_
    // and shown_ without a lock, so calls must not overlap.
    void operator()(const cycle::OptimiseProgress& p) {
        if (!enabled_) return;
        const auto now = std::chrono::steady_clock::now();
        // Limits the output to one report per 100 ms on a terminal and one per 1000 ms elsewhere.
        // A report that comes too early is dropped, not queued. shown_ is tested first because
        // last_ holds no real time until the first report, which therefore always gets through.
        if (shown_ && now - last_ < std::chrono::milliseconds(terminal_ ? 100 : 1000)) return;
        last_ = now;
        shown_ = true;
        // On a terminal the prefix returns to the start of the line and erases it, so a shorter
        // report leaves no remains of a longer one. Elsewhere the prefix is empty and a newline
        // ends the report, which keeps control codes out of log files.
        std::fprintf(stderr, "%soptimise: round %zu, %zu/%zu evaluations, %zu failed, %zu starts "
                             "running, best %s%s",
                     terminal_ ? "\r\033[K" : "", p.round, p.evaluations, p.max_evaluations,
                     p.failed_evaluations, p.active_starts,
                     p.has_best ? std::to_string(p.best_objective).c_str() : "none",
                     terminal_ ? "" : "\n");
        std::fflush(stderr);
    }

private:
    bool terminal_;
    bool enabled_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_;
};

// The figures of the best composition's vapour-compression cycle.
void write_vc_summary_json(JsonWriter& j, const cycle::VapourCompressionSpec& s,
                           const cycle::VapourCompressionResult& r) {
    // Two members go into the caller's open object: "spec" repeats the conditions asked for, and
    // "cycle" gives what was calculated from them. The meaning fields matter to a reader because
    // the same temperature describes another cycle when it is a dew or bubble point than when it
    // is a mean.
    j.key("spec");
    j.begin_object();
    j.field("evaporator_K", s.evaporator_temperature);
    j.field("evaporator_meaning",
            s.evaporator_meaning == cycle::EvaporatorTemperature::dew ? "dew" : "mean");
    j.field("condenser_K", s.condenser_temperature);
    j.field("condenser_meaning",
            s.condenser_meaning == cycle::CondenserTemperature::bubble ? "bubble" : "mean");
    j.field("superheat_K", s.superheat);
    j.field("subcooling_K", s.subcooling);
    j.field("isentropic_efficiency", s.isentropic_efficiency);
    j.end_object();
    j.key("cycle");
    j.begin_object();
    j.field("cop_cooling", r.cop_cooling);
    j.field("cop_heating", r.cop_heating);
    j.field("volumetric_capacity_J_m3", r.volumetric_capacity);
    j.field("q_evaporator_J_kg", r.q_evaporator_mass);
    j.field("evaporator_pressure_Pa", r.evaporator_pressure);
    j.field("condenser_pressure_Pa", r.condenser_pressure);
    j.field("evaporator_glide_K", r.evaporator_glide);
    j.field("condenser_glide_K", r.condenser_glide);
    j.field("discharge_temperature_K", r.discharge_temperature);
    j.end_object();
}

// The text form gives a selection of the result. The heating COP and the evaporator heat per
// kilogram appear only in the JSON.
void print_vc_summary(const cycle::VapourCompressionResult& r) {
    std::printf("  %-34s %.6g\n", "COP cooling", r.cop_cooling);
    std::printf("  %-34s %.6g J/m3\n", "volumetric refrigerating capacity",
                r.volumetric_capacity);
    std::printf("  %-34s %.6g / %.6g Pa\n", "evaporator / condenser pressure",
                r.evaporator_pressure, r.condenser_pressure);
    std::printf("  %-34s %.6g K / %.6g K\n", "evaporator / condenser glide", r.evaporator_glide,
                r.condenser_glide);
    std::printf("  %-34s %.6g K\n", "discharge temperature", r.discharge_temperature);
}

// --free "methane=0:0.6,ethane=0:0.6,propane=0:0.6"
std::vector<cycle::FreeComponent> free_option(const Options& options) {
    const std::string text = options.required("free");
    std::vector<cycle::FreeComponent> list;
    std::size_t start = 0;
    // The comparison is <= so that an empty part at the end is still looked at: "a=0:1," has 6
    // characters, the second pass starts at 6, finds an empty part and throws. Without the comma
    // the text has 5 characters, start becomes 6 and the loop ends. An empty text is refused in
    // the same way.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string part = text.substr(start, end - start);
        const std::size_t eq = part.find('=');
        // An equals sign at position 0 means that the name is missing. In "methane=0:0.6" it is at
        // 7, so the name is the first 7 characters and the range is the text from 8 on.
        if (eq == std::string::npos || eq == 0) {
            throw UsageError("--free: '" + part + "' is not name=lower:upper");
        }
        const Range r = parse_range(part.substr(eq + 1), "--free");
        list.push_back({part.substr(0, eq), r.from, r.to});
        start = end + 1;
    }
    return list;
}

}  // namespace

// Reads every calculation option before the try block, so a UsageError from them goes to the
// caller instead of being reported as a failed calculation. The plots are written next, then the
// warnings, and the table or JSON last. Warnings go to standard error, which keeps standard output
// parseable.
int run_cycle_mrjt(const std::string& name, const Options& options) {
    const Mixture mixture = mixture_option(options);
    const cycle::JouleThomsonConditions conditions = conditions_option(options);
    cycle::JouleThomsonOptions o;
    o.threads = threads_option(options, 1);
    // The load is assigned only if the option was given; otherwise the default of
    // JouleThomsonOptions stands.
    if (const auto load = options.number("load")) o.load = *load;
    o.profile_points = options.integer("profile-points", 0, 0);
    o.solve_profile = options.has("solve-profile");
    cycle::JouleThomsonCycle c;
    try {
        c = cycle::mixed_refrigerant_jt(mixture, conditions, o);
    } catch (const Error& e) {
        return report_failure(name, options, e, "Joule-Thomson cycle of " + mixture.to_string());
    }
    if (const auto svg = options.text("svg")) {
        write_file(*svg, render_svg(dh_plot(mixture, c)), "--svg");
    }
    // A missing recuperator is no failure of the command: no file is written, a warning gives the
    // reason, and the table still follows with a successful exit code.
    if (const auto svg = options.text("profile-svg")) {
        if (!c.recuperator.computed) {
            std::fprintf(stderr, "zeot %s: warning: no recuperator to draw in %s: %s\n",
                         name.c_str(), svg->c_str(), c.recuperator.reason.c_str());
        } else {
            write_file(*svg, render_svg(profile_plot(mixture, c)), "--profile-svg");
        }
    }
    // Single failed states do not stop the cycle. They are listed here whatever the output format,
    // and the command still returns kExitOk; only an Error thrown by the calculation itself leads
    // to report_failure.
    for (const cycle::StateFailure& f : c.failures) {
        std::fprintf(stderr, "zeot %s: warning: the flash at T = %.6g K, P = %.6g Pa failed "
                             "(code %d): %s\n",
                     name.c_str(), f.T, f.P, f.code, f.message.c_str());
    }
    if (options.has("json")) {
        JsonWriter j;
        j.begin_object();
        j.field("command", name);
        write_mixture(j, mixture);
        write_conditions(j, conditions);
        write_cycle_json(j, c);
        j.end_object();
        std::fputs(j.str().c_str(), stdout);
        return kExitOk;
    }
    std::printf("Mixed-refrigerant Joule-Thomson cycle: %s\n", mixture.to_string().c_str());
    std::printf("P_high = %.6g Pa, P_low = %.6g Pa, T_cold = %.6g K, T_warm = %.6g K\n\n",
                conditions.P_high, conditions.P_low, conditions.T_cold, conditions.T_warm);
    // The widths 10, 14, 14, 12, 12, 8 and 8 are repeated in the row format below, and the two
    // have to be changed together to keep the columns aligned.
    std::printf("%10s %14s %14s %12s %12s %8s %8s\n", "T/K", "h_high/J/mol", "h_low/J/mol",
                "dh/J/mol", "dh/J/kg", "b_high", "b_low");
    for (const cycle::IsothermalPoint& p : c.points) {
        if (!p.ok) {
            int code = 0;
            // The code for a failed row comes from the list of failures, matched by temperature.
            // If both pressures failed at that temperature the later entry is the one shown, and 0
            // stands if no entry matches.
            for (const cycle::StateFailure& f : c.failures) {
                if (f.T == p.T) code = f.code;
            }
            std::printf("%10.4f  failed (code %d)\n", p.T, code);
            continue;
        }
        // The minimum is recognised by the address of the element, not by its value, so two rows
        // with equal dh cannot both be marked. This needs p to be a reference into c.points; with
        // a copy the mark would never appear.
        std::printf("%10.4f %14.6g %14.6g %12.6g %12.6g %8.4f %8.4f%s\n", p.T, p.h_high, p.h_low,
                    p.dh, p.dh_mass, p.vapour_fraction_high, p.vapour_fraction_low,
                    &p == &c.points[c.index_of_min] ? "  <- minimum" : "");
    }
    std::printf("\n");
    print_summary(c);
    if (c.recuperator.computed) {
        std::printf("\n%14s %10s %10s %10s\n", "duty/J/mol", "T_hot/K", "T_cold/K", "dT/K");
        for (const cycle::RecuperatorPoint& p : c.recuperator.profile) {
            // The last column is hot minus cold, so a negative number shows a place where the
            // streams cross.
            std::printf("%14.6g %10.4f %10.4f %10.4f\n", p.duty, p.T_hot, p.T_cold,
                        p.T_hot - p.T_cold);
        }
    }
    return kExitOk;
}

// Runs the composition search for one of three objectives. The choice decides which options are
// read, which unit is printed and which of the two result cycles, best_vc or best_cycle, is shown
// at the end.
int run_optimise(const std::string& name, const Options& options) {
    const Mixture start = mixture_option(options);
    cycle::OptimiseOptions o;
    o.free = free_option(options);
    const auto objective = options.text("objective");
    // Leaving the option out means the same as "molar". Any other unknown word is refused rather
    // than replaced by the default.
    if (!objective || *objective == "molar") {
        o.objective = cycle::Objective::jt_capacity_molar;
    } else if (*objective == "mass") {
        o.objective = cycle::Objective::jt_capacity_mass;
    } else if (*objective == "cop") {
        o.objective = cycle::Objective::cop_cooling;
    } else {
        throw UsageError("--objective: '" + *objective + "' is none of molar, mass, cop");
    }
    const bool cop = o.objective == cycle::Objective::cop_cooling;
    // Only the conditions of the chosen objective are read. A COP search therefore does not ask
    // for P-high, P-low, T-cold and T-warm, which conditions_option would insist on.
    if (cop) {
        o.vc = vc_spec_options(options);
    } else {
        o.jt = conditions_option(options);
    }
    o.starts = options.integer("starts", 6, 1);
    o.seed = static_cast<std::uint64_t>(options.integer("seed", 1, 0));
    o.max_evaluations = options.integer("max-evaluations", 4000, 1);
    if (const auto t = options.number("tolerance")) o.tolerance = *t;
    o.threads = threads_option(options, 0);
    OptimiserProgress progress(progress_option(options));
    // The callback keeps a reference to progress, which holds the time of the last report.
    // progress must therefore outlive the call of optimise_composition.
    o.progress = [&progress](const cycle::OptimiseProgress& p) { progress(p); };
    cycle::OptimiseResult r;
    try {
        r = cycle::optimise_composition(start, o);
    } catch (const Error& e) {
        return report_failure(name, options, e, "optimisation of " + start.to_string());
    }
    // The COP is a ratio, so its unit is "1" in the JSON; the text output prints "(cooling COP)"
    // in its place.
    const char* unit = cop ? "1"
                           : o.objective == cycle::Objective::jt_capacity_mass ? "J/kg" : "J/mol";
    // Failed evaluations are a warning and the search result is still reported. The Joule-Thomson
    // form names the state of the first failure by T and P, while the COP form gives its code and
    // message.
    if (!r.failures.empty()) {
        if (cop) {
            std::fprintf(stderr, "zeot %s: warning: %zu evaluations failed (the first with code "
                                 "%d: %s); none was taken as good\n",
                         name.c_str(), r.failures.size(), r.failures.front().code,
                         r.failures.front().message.c_str());
        } else {
            std::fprintf(stderr, "zeot %s: warning: %zu evaluations failed (the first at T = "
                                 "%.6g K, P = %.6g Pa, code %d); none was taken as good\n",
                         name.c_str(), r.failures.size(), r.failures.front().T,
                         r.failures.front().P, r.failures.front().code);
        }
    }
    if (options.has("json")) {
        JsonWriter j;
        j.begin_object();
        j.field("command", name);
        j.field("objective", cycle::objective_name(r.objective));
        j.field("best_objective", r.best_objective);
        j.field("unit", unit);
        j.key("best");
        j.begin_object();
        for (std::size_t i = 0; i < r.best.size(); ++i) {
            j.field(r.best.names()[i], r.best.fractions()[i]);
        }
        j.end_object();
        j.field("evaluations", static_cast<int>(r.evaluations));
        j.field("infeasible", static_cast<int>(r.infeasible));
        j.field("converged", r.converged);
        j.key("starts");
        j.begin_array();
        for (const cycle::StartOutcome& s : r.starts) {
            j.begin_object();
            j.key("initial_fractions");
            j.begin_array();
            for (double x : s.initial_fractions) j.value(x);
            j.end_array();
            j.key("best_fractions");
            j.begin_array();
            for (double x : s.best_fractions) j.value(x);
            j.end_array();
            // best_objective is left out for a start that found no valid composition, whereas
            // best_fractions is written in any case. The text table marks such a start with
            // "none".
            if (s.has_best) j.field("best_objective", s.best_objective);
            j.field("evaluations", static_cast<int>(s.evaluations));
            j.field("restarts", s.restarts);
            j.field("converged", s.converged);
            j.end_object();
        }
        j.end_array();
        j.key("failures");
        j.begin_array();
        for (const cycle::FailedEvaluation& f : r.failures) {
            j.begin_object();
            j.key("fractions");
            j.begin_array();
            for (double x : f.fractions) j.value(x);
            j.end_array();
            j.field("T_K", f.T);
            j.field("P_Pa", f.P);
            j.field("code", f.code);
            j.end_object();
        }
        j.end_array();
        // Both objectives give a "cycle" object, but with different members, so a reader has to
        // look at "objective" first. The conditions beside it are under "spec" for the COP and
        // under "conditions" otherwise.
        if (cop) {
            write_vc_summary_json(j, o.vc, r.best_vc);
        } else {
            write_conditions(j, o.jt);
            j.key("cycle");
            j.begin_object();
            write_cycle_json(j, r.best_cycle);
            j.end_object();
        }
        j.end_object();
        std::fputs(j.str().c_str(), stdout);
        return kExitOk;
    }
    if (cop) {
        std::printf("Composition optimiser: maximise the cooling COP of the vapour-compression "
                    "cycle\n");
        std::printf("evaporator %.6g K (%s), condenser %.6g K (%s), superheat %.6g K, "
                    "subcooling %.6g K, isentropic efficiency %.6g\n\n",
                    o.vc.evaporator_temperature,
                    o.vc.evaporator_meaning == cycle::EvaporatorTemperature::dew ? "dew" : "mean",
                    o.vc.condenser_temperature,
                    o.vc.condenser_meaning == cycle::CondenserTemperature::bubble ? "bubble"
                                                                                   : "mean",
                    o.vc.superheat, o.vc.subcooling, o.vc.isentropic_efficiency);
    } else {
        std::printf("Composition optimiser: maximise min dh_T (%s) of the Joule-Thomson cycle\n",
                    unit);
        std::printf("P_high = %.6g Pa, P_low = %.6g Pa, T_cold = %.6g K, T_warm = %.6g K\n\n",
                    o.jt.P_high, o.jt.P_low, o.jt.T_cold, o.jt.T_warm);
    }
    std::printf("best: %s\n", r.best.to_string().c_str());
    std::printf("objective: %.8g %s\n", r.best_objective, cop ? "(cooling COP)" : unit);
    std::printf("%zu evaluations, %zu outside the bounds, %zu failed; %s\n\n", r.evaluations,
                r.infeasible, r.failures.size(),
                r.converged ? "every start converged" : "the evaluation budget ended the search");
    std::printf("%6s %16s %12s %9s %s\n", "start", "objective", "evaluations", "restarts",
                "best composition");
    for (std::size_t k = 0; k < r.starts.size(); ++k) {
        const cycle::StartOutcome& s = r.starts[k];
        std::string fractions;
        for (double x : s.best_fractions) {
            char buf[32];
            // The separator is added only when something stands before it, so 0.25 and 0.75 give
            // "0.25000 0.75000" without a leading space.
            std::snprintf(buf, sizeof buf, "%s%.5f", fractions.empty() ? "" : " ", x);
            fractions += buf;
        }
        // Starts are numbered from 1 for the reader. Without a best composition the objective
        // column holds a placeholder 0, and the word "none" in the last column tells it from a
        // real value.
        std::printf("%6zu %16.8g %12zu %9d %s\n", k + 1, s.has_best ? s.best_objective : 0.0,
                    s.evaluations, s.restarts, s.has_best ? fractions.c_str() : "none");
    }
    std::printf("\n");
    if (cop) {
        print_vc_summary(r.best_vc);
    } else {
        print_summary(r.best_cycle);
    }
    return kExitOk;
}

}  // namespace zeot::cli
