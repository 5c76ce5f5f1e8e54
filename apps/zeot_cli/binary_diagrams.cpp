// zeot pxy and zeot txy: the P-x-y diagram of a binary at given temperature
// and the T-x-y diagram at given pressure (zeot::pxy, zeot::txy), written as
// CSV, JSON or an SVG plot drawn by the envelope's plotting code.
#include <cstdio>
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

// Strips blanks and tabs only. The test for npos must come first, because substr would throw on
// that position when the text is all blank.
std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// --mix A,B: two component names (an amount after '=' or ':' is allowed and
// not used: a diagram spans every composition).
Mixture binary_option(const Options& options) {
    const std::string text = options.required("mix");
    std::vector<int> ids;
    std::size_t start = 0;
    try {
        for (;;) {
            const std::size_t end = text.find_first_of(",;", start);
            std::string part = text.substr(start, end == std::string::npos ? end : end - start);
            // Cuts the amount off before trimming, so "A=0.7; B" yields the names "A" and "B". A
            // trailing separator leaves an empty last part, which is refused.
            part = trimmed(part.substr(0, part.find_first_of("=:")));
            if (part.empty()) throw UsageError("--mix: an empty component name in '" + text + "'");
            ids.push_back(component_id(part));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        if (ids.size() != 2) {
            throw UsageError("--mix: a binary diagram needs two components, '" + text + "' names " +
                             std::to_string(ids.size()));
        }
        // A Mixture takes one fraction for each id, and the amounts typed by the user were dropped
        // above, so equal halves fill the place.
        return Mixture::from_ids(ids, {0.5, 0.5});
    } catch (const Error& e) {
        // Library errors from the name lookup or the mixture are turned into usage errors here;
        // the UsageErrors thrown inside the try are of another type and pass by this handler. The
        // false argument drops the pointer to --help.
        std::string hint;
        if (e.code() == kErrorUnknownComponent) hint = "; `zeot components` lists the names";
        throw UsageError("--mix: " + std::string(e.what()) + " (code " + std::to_string(e.code()) +
                             hint + ")",
                         false);
    }
}

// One row per point, with both compositions referring to the first component. The branch index and
// its critical_end flag repeat on every row, so rows can be regrouped by branch; a branch without
// points leaves no trace.
std::string diagram_csv(const Mixture& binary, const BinaryDiagram& d) {
    const std::string first = binary.names()[0];
    std::string out =
        csv_line({"branch", "critical_end", "T_K", "P_Pa", "x_" + first, "y_" + first});
    for (std::size_t b = 0; b < d.branches.size(); ++b) {
        for (const BinaryDiagramPoint& p : d.branches[b].points) {
            out += csv_line({std::to_string(b), d.branches[b].critical_end ? "1" : "0",
                             format_number(p.T), format_number(p.P), format_number(p.x1),
                             format_number(p.y1)});
        }
    }
    return out;
}

std::string diagram_json(const std::string& command, const Mixture& binary, double given,
                         const BinaryDiagram& d, const std::optional<std::string>& svg) {
    JsonWriter w;
    w.begin_object();
    w.field("command", command);
    w.field("ok", true);
    w.key("components");
    w.begin_array();
    for (const std::string& n : binary.names()) w.value(n);
    w.end_array();
    w.key("ids");
    w.begin_array();
    for (int id : binary.ids()) w.value(id);
    w.end_array();
    // The key follows the command, T for pxy and P for txy. The value is in K or Pa whatever unit
    // the user typed, because quantity() has already converted it.
    w.field(command == "pxy" ? "T" : "P", given);
    w.key("svg");
    // The key is written in both cases, with null when no picture was asked for, so readers can
    // count on its presence.
    if (svg) {
        w.value(*svg);
    } else {
        w.null();
    }
    w.key("branches");
    w.begin_array();
    for (const BinaryDiagramBranch& b : d.branches) {
        w.begin_object();
        w.field("critical_end", b.critical_end);
        w.key("points");
        w.begin_array();
        for (const BinaryDiagramPoint& p : b.points) {
            w.begin_object();
            w.field("T", p.T);
            w.field("P", p.P);
            w.field("x1", p.x1);
            w.field("y1", p.y1);
            w.end_object();
        }
        w.end_array();
        w.end_object();
    }
    w.end_array();
    w.key("units");
    w.begin_object();
    w.field("T", "K");
    w.field("P", "Pa");
    w.field("x1", "mol/mol");
    w.field("y1", "mol/mol");
    w.end_object();
    w.end_object();
    return w.str();
}

// Draws each branch as two series that share their heights, one at the liquid and one at the
// vapour composition. Pressures are scaled to MPa here, while the CSV and JSON keep Pa.
Plot diagram_plot(const Options& options, const std::string& command, const Mixture& binary,
                  double given, const BinaryDiagram& d) {
    const bool at_temperature = command == "pxy";
    const std::vector<std::string> names = binary.names();
    Plot p;
    char condition[64];
    if (at_temperature) {
        std::snprintf(condition, sizeof condition, "T = %g K", given);
    } else {
        // For example, 2e6 Pa is shown as "P = 2 MPa"; %g keeps six significant digits.
        std::snprintf(condition, sizeof condition, "P = %g MPa", given * 1e-6);
    }
    p.title = options.text("title").value_or(
        std::string(at_temperature ? "P-x-y" : "T-x-y") + " diagram: " + names[0] + " + " +
        names[1] + " at " + condition);
    p.subtitle = "bubble curve: liquid composition x; dew curve: vapour composition y";
    p.x_title = "Mole fraction of " + names[0] + " x, y / (mol/mol)";
    p.y_title = at_temperature ? "Pressure P / MPa" : "Temperature T / K";
    p.log_y = options.has("log-p");  // an option of pxy only
    p.x_range = std::make_pair(0.0, 1.0);
    // The height of a point is the quantity that varies: pressure for pxy, temperature for txy.
    // Its scale must agree with the unit named in y_title.
    const auto value = [&](const BinaryDiagramPoint& q) { return at_temperature ? q.P * 1e-6 : q.T; };
    for (std::size_t b = 0; b < d.branches.size(); ++b) {
        const BinaryDiagramBranch& br = d.branches[b];
        const std::string n = std::to_string(b);
        // Only branch 0 carries the descriptive text, so it is not repeated for further branches;
        // the index in the first field keeps the series names distinct.
        PlotSeries bubble{"bubble-" + n, b == 0 ? "bubble curve (x)" : "", "#1f5fbf",
                          LineStyle::solid, false, {}};
        PlotSeries dew{"dew-" + n, b == 0 ? "dew curve (y)" : "", "#d0432b", LineStyle::solid,
                       false, {}};
        for (const BinaryDiagramPoint& q : br.points) {
            bubble.points.emplace_back(q.x1, value(q));
            dew.points.emplace_back(q.y1, value(q));
        }
        p.series.push_back(bubble);
        p.series.push_back(dew);
        // Relies on a branch with a critical end storing that end as its last point. Liquid and
        // vapour compositions meet there, so the marker sits midway between the two: x1 = 0.60 and
        // y1 = 0.62 put it at 0.61. The test for empty protects back().
        if (br.critical_end && !br.points.empty()) {
            const BinaryDiagramPoint& q = br.points.back();
            p.markers.push_back({"critical-end-" + n, "critical end", false, "", "#111111",
                                 MarkerShape::disc, 0.5 * (q.x1 + q.y1), value(q)});
        }
    }
    return p;
}

}  // namespace

// Reads and checks the mixture, the given condition and the point count before calculating. Any
// name other than "pxy" is handled as the diagram at given pressure.
int run_binary(const std::string& name, const Options& options) {
    const Mixture binary = binary_option(options);
    const bool at_temperature = name == "pxy";
    const std::string given_option = at_temperature ? "T" : "P";
    const auto given = options.quantity(
        given_option, at_temperature ? Quantity::temperature : Quantity::pressure);
    if (!given) throw UsageError("give --" + given_option);
    const int points = options.integer("points", 51, 2);
    const std::optional<std::string> svg = options.text("svg");
    BinaryDiagram d;
    try {
        // Only the library's Error is handled here, and the value of report_failure becomes the
        // exit status. A UsageError from the option reading above goes on to the caller.
        d = at_temperature ? pxy(binary, *given, points) : txy(binary, *given, points);
    } catch (const Error& e) {
        return report_failure(name, options, e,
                              name + " diagram at " + given_option + " = " +
                                  format_number(*given) + (at_temperature ? " K" : " Pa"));
    }
    // Comes before the output below, so a file that cannot be written ends the command with
    // nothing on standard output, and the path in the JSON names a file that exists. The picture
    // is an addition: the CSV or JSON still follows.
    if (svg) write_file(*svg, render_svg(diagram_plot(options, name, binary, *given, d)), "--svg");
    if (options.has("json")) {
        std::fputs(diagram_json(name, binary, *given, d, svg).c_str(), stdout);
    } else {
        write_output(options, diagram_csv(binary, d));
    }
    return kExitOk;
}

}  // namespace zeot::cli
