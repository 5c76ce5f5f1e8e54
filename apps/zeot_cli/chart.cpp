// zeot chart ph|ts: the P-h or T-s chart of a mixture (zeot::chart) as an
// SVG picture, with an optional curve of states (a cycle, from a CSV file)
// drawn on top.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chart_output.hpp"
#include "chart_plot.hpp"
#include "commands.hpp"

namespace zeot::cli {

namespace {

// Empty cells are kept, so "1,,3" gives three parts and CSV columns stay in their places. In a
// list option such an empty part fails as a number.
std::vector<std::string> split_list(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos
                                                                    : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// A list option: absent keeps the automatic choice, "none" draws none of the
// family, else the values (with a unit of `kind`, times `scale`).
void list_option(const Options& options, const std::string& name, Quantity kind, double scale,
                 bool& automatic, std::vector<double>& values) {
    const auto text = options.text(name);
    if (!text) return;
    // Set before the test for "none", so that word leaves automatic off and the list empty, which
    // is how a family is left out.
    automatic = false;
    values.clear();
    if (*text == "none") return;
    for (const std::string& part : split_list(*text)) {
        // The scale applies to plain numbers only; quantities come back from parse_quantity in SI
        // already. With the scale 1e3 used for isentropes and isenthalps, "1.8" becomes 1800.
        values.push_back(kind == Quantity::number ? parse_number(part, "--" + name) * scale
                                                  : parse_quantity(part, "--" + name, kind));
    }
}

chart::Kind kind_option(const Options& options) {
    const auto k = options.text("kind");
    if (!k) throw UsageError("say which chart: zeot chart ph ... or zeot chart ts ...");
    if (*k == "ph") return chart::Kind::ph;
    if (*k == "ts") return chart::Kind::ts;
    throw UsageError("the chart '" + *k + "' is neither ph nor ts");
}

// Affects only how the plot shows temperatures. Ranges and isotherms are still read by
// parse_quantity, where a bare number is in K even with --T-unit C.
TemperatureUnit unit_option(const Options& options) {
    const auto u = options.text("T-unit");
    if (!u || *u == "K") return TemperatureUnit::kelvin;
    if (*u == "C") return TemperatureUnit::celsius;
    throw UsageError("--T-unit: '" + *u + "' is neither K nor C");
}

// isspace also covers a carriage return, so lines with CRLF endings lose the '\r' that getline
// leaves. The cast is needed because isspace is undefined for negative char values.
std::string trim(const std::string& s) {
    std::size_t a = 0;
    std::size_t b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// The name of a CSV column without its unit: "T_K" -> "t", "h_J_kg" -> "h".
std::string column_key(const std::string& cell) {
    // Trimming has to come first: a blank is one of the cut characters, so " T [K]" would
    // otherwise shrink to an empty key instead of "t".
    std::string key = trim(cell);
    const std::size_t cut = key.find_first_of("_ [(/");
    if (cut != std::string::npos) key = key.substr(0, cut);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// --overlay FILE: rows of T, P, h, s (K, Pa, J/kg, J/(kg K)) and an
// optional label; a first row that does not read as numbers names the
// columns (T, P, h, s, label, each optionally with a unit suffix such as
// T_K); lines that start with # and blank lines are skipped.
chart::Overlay read_overlay(const std::string& path, bool closed) {
    std::ifstream in(path);
    if (!in) throw UsageError("--overlay: cannot read " + path, false);
    chart::Overlay o;
    o.closed = closed;
    // The default label is the file name without its directory and last extension:
    // "runs/cycle.v2.csv" gives "cycle.v2". A dot in first place is kept, so ".csv" does not
    // become empty.
    o.label = path;
    const std::size_t slash = o.label.find_last_of('/');
    if (slash != std::string::npos) o.label = o.label.substr(slash + 1);
    const std::size_t dot = o.label.rfind('.');
    if (dot != std::string::npos && dot > 0) o.label = o.label.substr(0, dot);
    // Maps each field to its cell index. This order holds for files without a header; a header row
    // replaces all five entries.
    int col[5] = {0, 1, 2, 3, 4};  // T, P, h, s, label
    std::string line;
    int row = 0;
    bool header_seen = false;
    while (std::getline(in, line)) {
        // Counts skipped lines as well, so the numbers in messages match the lines of the file.
        ++row;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        const std::vector<std::string> cells = split_list(t);
        // A row looks numeric when its first four cells read as numbers. parse_number serves as
        // the test, its exception meaning no.
        bool numeric = cells.size() >= 4;
        for (std::size_t i = 0; numeric && i < 4; ++i) {
            try {
                (void)parse_number(trim(cells[i]), "--overlay");
            } catch (const UsageError&) {
                numeric = false;
            }
        }
        // Only the first row with content can be a header. Later rows are data even when they do
        // not look numeric, which a file with the label in its first column needs; a real misfit
        // then fails in parse_number below with its line number.
        if (!numeric && !header_seen && o.points.empty()) {
            header_seen = true;
            const char* names[5] = {"t", "p", "h", "s", "label"};
            for (int k = 0; k < 5; ++k) {
                // Starts from -1 so that a missing column shows. When a name occurs twice the last
                // cell wins. "label,P_Pa,T_K,h,s" gives col = {2, 1, 3, 4, 0}.
                col[k] = -1;
                for (std::size_t i = 0; i < cells.size(); ++i) {
                    if (column_key(cells[i]) == names[k]) col[k] = static_cast<int>(i);
                }
                if (k < 4 && col[k] < 0) {
                    throw UsageError("--overlay: " + path + " has no column " +
                                         std::string(k == 0 ? "T" : k == 1 ? "P" : k == 2 ? "h" : "s"),
                                     false);
                }
            }
            continue;
        }
        chart::OverlayPoint p;
        // The pointers follow the order of the first four entries of col. Those are never negative
        // here, since the header branch throws when one is missing, so the cast to size_t holds.
        double* v[4] = {&p.T, &p.P, &p.h, &p.s};
        for (int k = 0; k < 4; ++k) {
            const auto i = static_cast<std::size_t>(col[k]);
            if (i >= cells.size()) {
                throw UsageError("--overlay: " + path + " line " + std::to_string(row) +
                                     " has too few values",
                                 false);
            }
            *v[k] = parse_number(trim(cells[i]), "--overlay (" + path + " line " +
                                                     std::to_string(row) + ")");
        }
        // A label is optional both as a column and in each row; without one the point's label is
        // left as it was.
        if (col[4] >= 0 && static_cast<std::size_t>(col[4]) < cells.size()) {
            p.label = trim(cells[static_cast<std::size_t>(col[4])]);
        }
        o.points.push_back(p);
    }
    if (o.points.empty()) throw UsageError("--overlay: " + path + " holds no points", false);
    return o;
}

// Sums up the open places of the curves and of the three dome edges. Messages go to standard
// error, so a picture sent to standard output stays intact.
void warn_gaps(const std::string& command, const chart::Chart& c) {
    int failed = 0;
    int lines = 0;
    int code = 0;
    int jumps = 0;
    const auto count = [&](const std::vector<chart::Gap>& gaps) {
        bool any = false;
        for (const chart::Gap& g : gaps) {
            // Counted before the skip below, so a jump is reported even when no state failed in
            // it.
            jumps += g.kind == chart::GapKind::discontinuity ? 1 : 0;
            if (g.failed == 0) continue;
            if (code == 0) code = g.code;
            failed += g.failed;
            any = true;
        }
        // A line counts once however many gaps it has: gaps with 3 and 2 failed states add 5 to
        // failed and 1 to lines.
        lines += any ? 1 : 0;
    };
    for (const chart::Line& l : c.lines) count(l.gaps);
    count(c.dome.dew_gaps);
    count(c.dome.bubble_gaps);
    count(c.dome.limit_gaps);
    if (failed > 0) {
        std::fprintf(stderr,
                     "zeot %s: warning: %d states on %d lines failed (first code %d: %s); "
                     "their gaps are left open\n",
                     command.c_str(), failed, lines, code, error_message(code).c_str());
    }
    if (jumps > 0) {
        std::fprintf(stderr,
                     "zeot %s: warning: the calculation's states jump at %d places of the "
                     "lines; they are left open\n",
                     command.c_str(), jumps);
    }
    if (c.dome.closure == chart::Closure::open) {
        std::fprintf(stderr, "zeot %s: warning: the saturation dome is not closed\n",
                     command.c_str());
    }
}

}  // namespace

int run_chart(const std::string& name, const Options& options) {
    // Options that are wrong in themselves are refused before the calculation starts. Ranges left
    // out keep the defaults of chart::Options.
    const chart::Kind kind = kind_option(options);
    const Mixture mixture = mixture_option(options);
    chart::Options o;
    if (const auto r = options.text("T-range")) {
        const Range range = parse_range(*r, "--T-range", Quantity::temperature);
        o.T_min = range.from;
        o.T_max = range.to;
    }
    if (const auto r = options.text("P-range")) {
        const Range range = parse_range(*r, "--P-range", Quantity::pressure);
        o.P_min = range.from;
        o.P_max = range.to;
    }
    list_option(options, "isotherms", Quantity::temperature, 1.0, o.automatic_isotherms,
                o.isotherms);
    list_option(options, "isobars", Quantity::pressure, 1.0, o.automatic_isobars, o.isobars);
    list_option(options, "isentropes", Quantity::number, 1e3, o.automatic_isentropes,
                o.isentropes);
    list_option(options, "isenthalps", Quantity::number, 1e3, o.automatic_isenthalps,
                o.isenthalps);
    list_option(options, "vapour-fractions", Quantity::number, 1.0,
                o.automatic_vapour_fractions, o.vapour_fractions);
    std::vector<chart::Overlay> overlays;
    if (const auto path = options.text("overlay")) {
        // The curve is closed unless --overlay-open is given. --overlay-label then replaces the
        // label taken from the file name; without --overlay it is not looked at.
        overlays.push_back(read_overlay(*path, !options.has("overlay-open")));
        if (const auto label = options.text("overlay-label")) overlays.back().label = *label;
    }
    ChartPlotOptions plot;
    plot.temperature_unit = unit_option(options);
    plot.title = options.text("title").value_or("");
    plot.line_labels = !options.has("no-labels");

    chart::Chart c;
    try {
        c = chart::make(mixture, kind, o);
    } catch (const Error& err) {
        // Codes 500 to 509 are reported as usage errors; all others go to report_failure, whose
        // result becomes the exit status.
        if (err.code() >= 500 && err.code() <= 509) {
            throw UsageError(std::string(err.what()) + " (code " + std::to_string(err.code()) +
                             ")");
        }
        return report_failure(name, options, err,
                              std::string(kind == chart::Kind::ph ? "P-h" : "T-s") +
                                  " chart of " + mixture_label(mixture));
    }
    const std::string svg = render_chart_svg(c, mixture_label(mixture), overlays, plot);
    if (const auto path = options.text("svg")) {
        write_file(*path, svg, "--svg");
    } else {
        std::fputs(svg.c_str(), stdout);
    }
    // Runs after the picture has been written and leaves the exit status alone, so a chart with
    // gaps still returns kExitOk.
    warn_gaps(name, c);
    return kExitOk;
}

}  // namespace zeot::cli
