// zeot envelope and zeot critical: the phase envelope of a mixture traced by
// zeot::envelope (the dew curve, the critical point or the limit of the
// two-phase region, and the bubble curve as one closed curve, and quality
// lines), written as CSV, JSON or an SVG plot; and its special points with
// the critical point of the equation of state.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "chart_output.hpp"
#include "commands.hpp"
#include "json_writer.hpp"
#include "state_output.hpp"
#include "svg_plot.hpp"

namespace zeot::cli {

namespace {

const char* kDewColour = "#d0432b";
const char* kBubbleColour = "#1f5fbf";
const char* kLimitColour = "#5c3a1e";
// envelope_plot takes these in turn and begins again after the sixth, so a seventh quality line
// has the colour of the first.
const char* kQualityColours[] = {"#2a9d8f", "#8e6bbf", "#e09f3e", "#5b8c2a", "#b5517d",
                                 "#3d7ea6"};

// --quality 0.1,0.25,...: vapour fractions strictly between 0 and 1. A
// fraction whose complement is already listed names the same closed curve
// and is dropped.
std::vector<double> quality_option(const Options& options) {
    std::vector<double> betas;
    const auto text = options.text("quality");
    // Quality lines are optional: without the option the list stays empty and only the envelope
    // itself is asked for.
    if (!text) return betas;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text->find(',', start);
        const std::string part = text->substr(start, comma == std::string::npos
                                                         ? std::string::npos
                                                         : comma - start);
        const double b = parse_number(part, "--quality");
        // Written as a negated condition so that a NaN is refused too, since every comparison with
        // it is false. The ends 0 and 1 are excluded because they are the bubble and dew curves of
        // the envelope itself.
        if (!(b > 0.0 && b < 1.0)) {
            throw UsageError("--quality: " + part + " is no vapour fraction strictly between 0 "
                             "and 1");
        }
        bool known = false;
        // For "0.1,0.25,0.9" the third value is dropped, because 1 - 0.9 equals the 0.1 already
        // listed. In floating point the two differ in the last digits, hence the tolerance of
        // 1e-12. The value named first is the one kept.
        for (double k : betas) known = known || std::fabs(k - b) < 1e-12 ||
                                       std::fabs(k - (1.0 - b)) < 1e-12;
        if (!known) betas.push_back(b);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return betas;
}

const char* branch_name(EnvelopeBranch b) {
    return b == EnvelopeBranch::bubble ? "bubble" : "dew";
}

const char* kind_name(EnvelopePointKind k) {
    return k == EnvelopePointKind::region_limit ? "region_limit" : "saturation";
}

// How the envelope's dew and bubble branches are joined.
enum class Junction {
    critical_point,  // they meet at the envelope's critical point
    region_limit,    // they end before one and the limit of the two-phase region joins them
    none,            // the trace reached neither
};

// A critical point on the envelope takes precedence. Failing that, a single region-limit point is
// enough to say that the limit joins the branches. Only the envelope curve is searched, not the
// quality lines. The CSV does not use this result; the JSON, the plot and the critical command do.
Junction junction(const PhaseEnvelope& e) {
    if (e.critical.found) return Junction::critical_point;
    for (const EnvelopePoint& p : e.envelope.points) {
        if (p.kind == EnvelopePointKind::region_limit) return Junction::region_limit;
    }
    return Junction::none;
}

// These names are part of the JSON output, so changing one changes what readers of it see. The
// switch has no default, which lets a compiler warn when a new enumerator is not handled, and the
// return after it serves "none".
const char* junction_name(Junction j) {
    switch (j) {
        case Junction::critical_point:
            return "critical_point";
        case Junction::region_limit:
            return "region_limit";
        case Junction::none:
            break;
    }
    return "none";
}

// A quality line is one closed curve for a fraction and its complement, so the label names both:
// 0.1 is shown together with 0.9. At 0.5 the two are the same and a single number is enough.
std::string quality_label(double beta) {
    const double lo = std::min(beta, 1.0 - beta);
    if (std::fabs(lo - 0.5) < 1e-12) return "quality 0.5";
    return "quality " + format_number(beta) + " / " + format_number(1.0 - beta);
}

// ---- CSV ----

std::string envelope_csv(const Mixture& mixture, const PhaseEnvelope& e) {
    const std::vector<std::string> names = mixture.names();
    // The order of these 11 columns is repeated by hand in curve_rows, and the special points rely
    // on T_K and P_Pa having the indices 5 and 6. Inserting a column means changing all three
    // places.
    std::vector<std::string> header = {"curve",
                                       "curve_vapour_fraction",
                                       "branch",
                                       "kind",
                                       "vapour_fraction",
                                       "T_K",
                                       "P_Pa",
                                       "liquid_density_kg_m3",
                                       "vapour_density_kg_m3",
                                       "liquid_molar_volume_m3_mol",
                                       "vapour_molar_volume_m3_mol"};
    // Adds one column per component for each of K, x and y, so a mixture of three components has
    // 11 + 9 = 20 columns.
    for (const char* prefix : {"K_", "x_", "y_"}) {
        for (const std::string& n : names) header.push_back(prefix + n);
    }
    std::string out = csv_line(header);
    const auto curve_rows = [&](const std::string& name, const EnvelopeCurve& c) {
        for (const EnvelopePoint& p : c.points) {
            std::vector<std::string> row = {name,
                                            format_number(c.vapour_fraction),
                                            branch_name(p.branch),
                                            kind_name(p.kind),
                                            format_number(p.vapour_fraction),
                                            format_number(p.T),
                                            format_number(p.P),
                                            format_number(p.liquid_density),
                                            format_number(p.vapour_density),
                                            format_number(p.liquid_molar_volume),
                                            format_number(p.vapour_molar_volume)};
            for (const std::vector<double>* v :
                 {&p.K, &p.liquid_composition, &p.vapour_composition}) {
                // The loop runs over the component names, not over the vector. A vector that is
                // shorter or empty gives empty cells, so the columns after it stay under their
                // headers.
                for (std::size_t i = 0; i < names.size(); ++i) {
                    row.push_back(i < v->size() ? format_number((*v)[i]) : "");
                }
            }
            out += csv_line(row);
        }
    };
    curve_rows("envelope", e.envelope);
    // All quality lines share the curve name "quality"; the second column, the curve's own vapour
    // fraction, tells them apart.
    for (const EnvelopeCurve& q : e.quality_lines) curve_rows("quality", q);
    // The special points, one row each, with T and P only.
    const std::pair<const char*, const EnvelopeSpecialPoint*> specials[] = {
        {"critical", &e.critical},
        {"eos_critical", &e.eos_critical},
        {"cricondenbar", &e.cricondenbar},
        {"cricondentherm", &e.cricondentherm}};
    for (const auto& [name, s] : specials) {
        // A point that was not found gets no row at all, while the JSON keeps its key with null
        // values.
        if (!s->found) continue;
        // The row starts with as many empty cells as the header has, so it keeps the full width
        // although only the name, T and P are filled in.
        std::vector<std::string> row(header.size());
        row[0] = name;
        row[5] = format_number(s->T);
        row[6] = format_number(s->P);
        out += csv_line(row);
    }
    return out;
}

// ---- JSON ----

void write_special(JsonWriter& w, const std::string& key, const EnvelopeSpecialPoint& s) {
    // The keys found, T and P are always present. T and P become null when the point was not
    // found, so that a leftover number cannot be taken for a result.
    w.key(key);
    w.begin_object();
    w.field("found", s.found);
    w.key("T");
    if (s.found) {
        w.value(s.T);
    } else {
        w.null();
    }
    w.key("P");
    if (s.found) {
        w.value(s.P);
    } else {
        w.null();
    }
    w.end_object();
}

void write_by_name(JsonWriter& w, const std::string& key, const std::vector<std::string>& names,
                   const std::vector<double>& v) {
    w.key(key);
    w.begin_object();
    // Stops at the shorter of the two lists, so a point without compositions gives an empty object
    // rather than a read past the end.
    for (std::size_t i = 0; i < names.size() && i < v.size(); ++i) w.field(names[i], v[i]);
    w.end_object();
}

// Serves the envelope and the quality lines alike. "complete" tells a reader whether the trace
// reached its end; the points kept from a broken trace are written all the same.
void write_curve(JsonWriter& w, const std::vector<std::string>& names, const EnvelopeCurve& c) {
    w.begin_object();
    w.field("vapour_fraction", c.vapour_fraction);
    w.field("complete", c.complete);
    w.key("points");
    w.begin_array();
    for (const EnvelopePoint& p : c.points) {
        w.begin_object();
        w.field("T", p.T);
        w.field("P", p.P);
        w.field("branch", branch_name(p.branch));
        w.field("kind", kind_name(p.kind));
        w.field("vapour_fraction", p.vapour_fraction);
        w.field("liquid_density", p.liquid_density);
        w.field("vapour_density", p.vapour_density);
        w.field("liquid_molar_volume", p.liquid_molar_volume);
        w.field("vapour_molar_volume", p.vapour_molar_volume);
        write_by_name(w, "K", names, p.K);
        write_by_name(w, "x", names, p.liquid_composition);
        write_by_name(w, "y", names, p.vapour_composition);
        w.end_object();
    }
    w.end_array();
    w.end_object();
}

// Gives one unit per kind of quantity, not per key: "density" covers both liquid_density and
// vapour_density, and "molar_volume" likewise covers both phases.
void write_envelope_units(JsonWriter& w) {
    w.key("units");
    w.begin_object();
    w.field("T", "K");
    w.field("P", "Pa");
    w.field("density", "kg/m3");
    w.field("molar_volume", "m3/mol");
    w.field("K", "1");
    w.field("x", "mol/mol");
    w.end_object();
}

std::string envelope_json(const std::string& command, const Mixture& mixture,
                          const PhaseEnvelope& e, const std::optional<std::string>& svg) {
    const std::vector<std::string> names = mixture.names();
    JsonWriter w;
    w.begin_object();
    w.field("command", command);
    // The value is fixed because this is reached only after a successful trace; run_envelope sends
    // a thrown Error to report_failure instead. An incomplete curve still counts as ok here and
    // shows in "complete".
    w.field("ok", true);
    write_mixture_json(w, "mixture", mixture);
    w.key("svg");
    if (svg) {
        w.value(*svg);
    } else {
        w.null();
    }
    w.key("envelope");
    write_curve(w, names, e.envelope);
    w.key("quality_lines");
    w.begin_array();
    for (const EnvelopeCurve& q : e.quality_lines) write_curve(w, names, q);
    w.end_array();
    w.field("junction", junction_name(junction(e)));
    write_special(w, "critical", e.critical);
    write_special(w, "eos_critical", e.eos_critical);
    write_special(w, "cricondenbar", e.cricondenbar);
    write_special(w, "cricondentherm", e.cricondentherm);
    write_envelope_units(w);
    w.end_object();
    return w.str();
}

// ---- SVG ----

bool same_point(const EnvelopeSpecialPoint& a, const EnvelopeSpecialPoint& b) {
    // The tolerance is relative to the first point: at 300 K and 5 MPa the two may differ by
    // 0.0003 K and 5 Pa. Both points must have been found, which the caller checks before the
    // call.
    return std::fabs(a.T - b.T) <= 1e-6 * a.T && std::fabs(a.P - b.P) <= 1e-6 * a.P;
}

// Turns the traced curves into series and the special points into markers, with pressures scaled
// from Pa to MPa throughout. The junction is determined once and decides both the subtitle and
// whether quality lines are split.
Plot envelope_plot(const Options& options, const Mixture& mixture, const PhaseEnvelope& e) {
    Plot p;
    p.title = options.text("title").value_or("Phase envelope: " + mixture_label(mixture));
    const Junction joined = junction(e);
    switch (joined) {
        case Junction::critical_point:
            p.subtitle = "dew and bubble curves traced through the critical point";
            break;
        case Junction::region_limit:
            p.subtitle = "dew and bubble curves joined along the limit of the two-phase region "
                         "(no critical point on the curve)";
            break;
        case Junction::none:
            p.subtitle = "dew and bubble curves";
            break;
    }
    // The additions are appended in a fixed order, so the subtitle reads as one sentence whichever
    // of them apply.
    if (!e.quality_lines.empty()) p.subtitle += ", with lines of constant vapour fraction";
    if (!e.envelope.complete) p.subtitle += "; the trace stopped before the curve closed";
    p.x_title = "Temperature T / K";
    p.y_title = "Pressure P / MPa";
    p.log_y = options.has("log-p");

    // The envelope as one curve: the dew branch up to the critical point,
    // the bubble branch on from it (both polylines hold the critical point,
    // so they join there). Where the region's limit joins the branches its
    // points are a series of their own that holds the last dew point and the
    // first bubble point, so that the three join. A trace that reached
    // neither leaves the gap between its branches open.
    PlotSeries dew{"dew", "dew curve", kDewColour, LineStyle::solid, false, {}};
    PlotSeries bubble{"bubble", "bubble curve", kBubbleColour, LineStyle::solid, false, {}};
    PlotSeries limit{"region-limit", "limit of the two-phase region", kLimitColour,
                     LineStyle::dash_dot, false, {}};
    const std::vector<EnvelopePoint>& pts = e.envelope.points;
    // Sorts the points into the three series in the order of the trace. It relies on the dew
    // points coming before the bubble points, with any limit points between them.
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const EnvelopePoint& q = pts[i];
        const std::pair<double, double> xy(q.T, q.P * 1e-6);
        if (q.kind == EnvelopePointKind::region_limit) {
            // The first limit point brings along the curve point before it, and the last one the
            // curve point after it. With points D1, D2, L1, L2, B1 the limit series becomes D2,
            // L1, L2, B1 and so touches both branches.
            if (limit.points.empty() && i > 0) {
                limit.points.emplace_back(pts[i - 1].T, pts[i - 1].P * 1e-6);
            }
            limit.points.push_back(xy);
            if (i + 1 < pts.size() && pts[i + 1].kind != EnvelopePointKind::region_limit) {
                limit.points.emplace_back(pts[i + 1].T, pts[i + 1].P * 1e-6);
            }
            continue;
        }
        PlotSeries& s = q.branch == EnvelopeBranch::bubble ? bubble : dew;
        // True once, at the first bubble point: the critical point then ends the dew series and
        // begins the bubble series. Without it there would be a gap between the last dew point and
        // the first bubble point.
        if (&s == &bubble && bubble.points.empty() && e.critical.found) {
            dew.points.emplace_back(e.critical.T, e.critical.P * 1e-6);
            bubble.points.emplace_back(e.critical.T, e.critical.P * 1e-6);
        }
        s.points.push_back(xy);
    }
    p.series.push_back(dew);
    if (!limit.points.empty()) p.series.push_back(limit);
    p.series.push_back(bubble);
    // A quality line that ends at the region's limit is two parts, each
    // traced from its low-pressure end to the limit: drawn apart, so that no
    // chord joins their ends on the limit.
    for (std::size_t k = 0; k < e.quality_lines.size(); ++k) {
        const EnvelopeCurve& c = e.quality_lines[k];
        char id[40];
        std::snprintf(id, sizeof id, "quality-%g", c.vapour_fraction);
        const char* colour =
            kQualityColours[k % (sizeof kQualityColours / sizeof *kQualityColours)];
        PlotSeries s{id, quality_label(c.vapour_fraction), colour, LineStyle::dashed, false, {}};
        // The second part has the same colour and line style but an empty label, since it belongs
        // to the curve that the first part already names. Its id differs so that the two series
        // can be told apart.
        PlotSeries other{std::string(id) + "-part-2", "", colour, LineStyle::dashed, false, {}};
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const EnvelopePoint& q = c.points[i];
            // The change of branch is seen only at one point, so a non-empty second part keeps all
            // later points there. For the branches dew, dew, bubble, bubble the third point starts
            // the second part by the change and the fourth follows because the part is no longer
            // empty. With any other junction the whole line stays in the first series.
            const bool second = joined == Junction::region_limit && !other.points.empty();
            const bool starts_second = joined == Junction::region_limit && i > 0 &&
                                       q.branch != c.points[i - 1].branch;
            (second || starts_second ? other : s).points.emplace_back(q.T, q.P * 1e-6);
        }
        p.series.push_back(s);
        if (!other.points.empty()) p.series.push_back(other);
    }

    // True when the equation of state has a critical point and the envelope either has none or has
    // it elsewhere. If the two coincide, one marker with a joint label is drawn instead of two on
    // top of each other.
    const bool eos_apart = e.eos_critical.found && !(e.critical.found &&
                                                     same_point(e.critical, e.eos_critical));
    if (e.critical.found) {
        p.markers.push_back({"critical",
                             e.eos_critical.found && !eos_apart ? "critical point (envelope = EOS)"
                                                                : "critical point",
                             false, "", "#111111", MarkerShape::disc, e.critical.T,
                             e.critical.P * 1e-6});
    }
    if (eos_apart) {
        p.markers.push_back({"eos-critical", "EOS critical point", false, "", "#555555",
                             MarkerShape::ring, e.eos_critical.T, e.eos_critical.P * 1e-6});
    }
    if (e.cricondenbar.found) {
        p.markers.push_back({"cricondenbar", "cricondenbar", false, "", "#2e7d32",
                             MarkerShape::triangle, e.cricondenbar.T, e.cricondenbar.P * 1e-6});
    }
    if (e.cricondentherm.found) {
        p.markers.push_back({"cricondentherm", "cricondentherm", false, "", "#7b3fa0",
                             MarkerShape::diamond, e.cricondentherm.T,
                             e.cricondentherm.P * 1e-6});
    }
    return p;
}

// Options that are not given leave the defaults of EnvelopeOptions in place; for max-points the
// default is passed in as the fallback.
EnvelopeOptions envelope_options(const Options& options) {
    EnvelopeOptions o;
    o.quality_lines = quality_option(options);
    if (const auto P = options.quantity("start-pressure", Quantity::pressure)) {
        o.start_pressure = *P;
    }
    o.max_points = options.integer("max-points", o.max_points, 10);
    return o;
}

// A trace that stopped early is still written out, so these warnings are the only sign of it in
// the CSV output. They go to standard error and do not change the exit code.
void warn_incomplete(const std::string& command, const PhaseEnvelope& e) {
    if (!e.envelope.complete) {
        std::fprintf(stderr,
                     "zeot %s: warning: the envelope was not traced to its end (%zu points "
                     "kept)\n",
                     command.c_str(), e.envelope.points.size());
    }
    for (const EnvelopeCurve& q : e.quality_lines) {
        if (!q.complete) {
            std::fprintf(stderr,
                         "zeot %s: warning: the quality line %g was not traced to its end (%zu "
                         "points kept)\n",
                         command.c_str(), q.vapour_fraction, q.points.size());
        }
    }
}

// ---- zeot critical ----

void write_critical_json(const std::string& command, const Mixture& mixture,
                         const std::optional<PhaseEnvelope>& e,
                         const std::optional<CriticalPointResult>& c,
                         const std::vector<std::pair<std::string, Error>>& failures) {
    JsonWriter w;
    w.begin_object();
    w.field("command", command);
    // One successful calculation of the two is enough for this document. What went wrong with the
    // other is listed under "errors", which is empty when both succeeded.
    w.field("ok", true);
    write_mixture_json(w, "mixture", mixture);
    // Stands in for the envelope's points when the envelope failed. This relies on a
    // default-constructed point being marked as not found, so that write_special gives null for
    // its T and P.
    const EnvelopeSpecialPoint none;
    w.key("junction");
    if (e) {
        w.value(junction_name(junction(*e)));
    } else {
        w.null();
    }
    write_special(w, "critical", e ? e->critical : none);
    // This point comes from the separate critical_point calculation, not from the envelope's own
    // eos_critical, so it is available even when the trace failed. It also has the volume and
    // density, which write_special does not write.
    w.key("eos_critical");
    w.begin_object();
    w.field("found", c.has_value());
    // The first element spells out the pair type so that the type of the list can be deduced from
    // it. All four values are evaluated before the loop body tests c, so each needs its own check
    // against an empty optional; the 0.0 is never written.
    for (const auto& [name, v] : {std::pair<const char*, double>{"T", c ? c->T : 0.0},
                                  {"P", c ? c->P : 0.0},
                                  {"molar_volume", c ? c->molar_volume : 0.0},
                                  {"density", c ? c->density : 0.0}}) {
        w.key(name);
        if (c) {
            w.value(v);
        } else {
            w.null();
        }
    }
    w.end_object();
    write_special(w, "cricondenbar", e ? e->cricondenbar : none);
    write_special(w, "cricondentherm", e ? e->cricondentherm : none);
    w.key("errors");
    w.begin_array();
    for (const auto& [what, err] : failures) {
        w.begin_object();
        w.field("calculation", what);
        w.field("code", err.code());
        w.field("message", std::string(err.what()));
        w.end_object();
    }
    w.end_array();
    w.key("units");
    w.begin_object();
    w.field("T", "K");
    w.field("P", "Pa");
    w.field("molar_volume", "m3/mol");
    w.field("density", "kg/m3");
    w.end_object();
    w.end_object();
    std::fputs(w.str().c_str(), stdout);
}

void print_special(const char* name, bool found, double T, double P, const std::string& more) {
    if (!found) {
        // The words take the place of T and an empty string that of P, in the same widths of 14
        // and 16, so the table stays aligned. T and P are ignored in this case.
        std::printf("  %-26s %14s %16s\n", name, "not found", "");
        return;
    }
    std::printf("  %-26s %14.6f %16.1f%s\n", name, T, P, more.c_str());
}

}  // namespace

// Reads the options before the try block, so a UsageError reaches the caller and only errors of
// the trace are reported as a failed calculation. The plot is an addition to the CSV or JSON, not
// a replacement: it is written first, and the JSON then names its file.
int run_envelope(const std::string& name, const Options& options) {
    const Mixture mixture = mixture_option(options);
    const EnvelopeOptions o = envelope_options(options);
    const std::optional<std::string> svg = options.text("svg");
    PhaseEnvelope e;
    try {
        e = envelope(mixture, o);
    } catch (const Error& err) {
        return report_failure(name, options, err, "phase envelope of " + mixture_label(mixture));
    }
    if (svg) write_file(*svg, render_svg(envelope_plot(options, mixture, e)), "--svg");
    if (options.has("json")) {
        std::fputs(envelope_json(name, mixture, e, svg).c_str(), stdout);
    } else {
        write_output(options, envelope_csv(mixture, e));
    }
    warn_incomplete(name, e);
    return kExitOk;
}

// Runs two independent calculations, each in its own try block, so that a failure of one leaves
// the result of the other. The command fails only when both do.
int run_critical(const std::string& name, const Options& options) {
    const Mixture mixture = mixture_option(options);
    std::vector<std::pair<std::string, Error>> failures;
    std::optional<PhaseEnvelope> e;
    std::optional<CriticalPointResult> c;
    try {
        c = critical_point(mixture);
    } catch (const Error& err) {
        failures.emplace_back("critical_point", err);
    }
    try {
        e = envelope(mixture);
    } catch (const Error& err) {
        failures.emplace_back("envelope", err);
    }
    // If both results are empty, both calls have thrown, so failures has two entries and front()
    // exists. It is the error of critical_point, which is tried first. The check comes before the
    // warnings, so a complete failure is reported once and not also as warnings.
    if (!e && !c) {
        return report_failure(name, options, failures.front().second,
                              "critical point of " + mixture_label(mixture));
    }
    for (const auto& [what, err] : failures) {
        std::fprintf(stderr, "zeot %s: warning: %s failed (code %d): %s\n", name.c_str(),
                     what.c_str(), err.code(), err.what());
    }
    if (options.has("json")) {
        write_critical_json(name, mixture, e, c, failures);
        return kExitOk;
    }
    std::printf("Critical points: %s\n\n", mixture_label(mixture).c_str());
    std::printf("  %-26s %14s %16s\n", "", "T / K", "P / Pa");
    // The references below may bind to this object, so it has to live until the last of them has
    // been printed.
    const EnvelopeSpecialPoint none;
    const EnvelopeSpecialPoint& crit = e ? e->critical : none;
    print_special("envelope critical point", crit.found, crit.T, crit.P, "");
    std::string more;
    // Volume and density are added only when the calculation succeeded; otherwise the text stays
    // empty and print_special shows "not found".
    if (c) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "   V = %.6g m3/mol, rho = %.6g kg/m3", c->molar_volume,
                      c->density);
        more = buf;
    }
    print_special("EOS critical point", c.has_value(), c ? c->T : 0.0, c ? c->P : 0.0, more);
    const EnvelopeSpecialPoint& bar = e ? e->cricondenbar : none;
    const EnvelopeSpecialPoint& therm = e ? e->cricondentherm : none;
    print_special("cricondenbar", bar.found, bar.T, bar.P, "");
    print_special("cricondentherm", therm.found, therm.T, therm.P, "");
    // Explains a "not found" in the first row that is a property of the mixture and not a failed
    // trace. The note is left out when the trace reached neither a critical point nor the limit,
    // because the explanation would not apply there.
    if (e && junction(*e) == Junction::region_limit) {
        std::printf(
            "\nThe envelope has no critical point: with the K-value correction of this mixture\n"
            "its dew and bubble branches end before they meet, at the limit of the two-phase\n"
            "region, which joins them. The EOS critical point is the one of the equation of\n"
            "state's criticality conditions, which the correction does not enter.\n");
    }
    return kExitOk;
}

}  // namespace zeot::cli
