/*
 * Turns a calculated chart into an SVG document by filling a Plot with series, labels, markers and
 * notes and handing it to render_svg. Each point passes through xy, which picks the two
 * coordinates for the chart kind and scales them from SI units to those of the axes. Polylines are
 * first cut at their gaps by parts, so that no stroke bridges a failed state or a jump. Series are
 * added in drawing order, the line families first, then the dome, then the overlays. Labels and
 * obstacles refer to a series by its index, so they are recorded just before that series is added.
 */
#include "chart_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "svg_plot.hpp"

namespace zeot::cli {

namespace {

using chart::Family;
using chart::Kind;

const char* kBubbleColour = "#1f5fbf";
const char* kDewColour = "#d0432b";
const char* kLimitColour = "#5c3a1e";
const char* kOverlayColours[] = {"#111111", "#c2185b", "#00796b", "#5d4037"};

// The members point at string literals, which live as long as the program, so a FamilyStyle can be
// returned and copied freely.
struct FamilyStyle {
    const char* id;
    const char* colour;
    LineStyle style;
};

// The vapour-fraction family leaves the switch and gets the return below it, so the function has a
// result on every path. With no default label, a compiler can still warn when a new enumerator is
// not handled.
FamilyStyle style_of(Family f) {
    switch (f) {
        case Family::isotherm:
            return {"isotherm", "#d98c1f", LineStyle::thin};
        case Family::isobar:
            return {"isobar", "#3b8f3b", LineStyle::thin};
        case Family::isentrope:
            return {"isentrope", "#7d4fb3", LineStyle::thin_dashed};
        case Family::isenthalp:
            return {"isenthalp", "#1f8f8f", LineStyle::thin_dashed};
        case Family::vapour_fraction:
            break;
    }
    return {"vapour-fraction", "#707070", LineStyle::thin_dotted};
}

// Four significant digits without trailing zeros: 0.101325 gives 0.1013 and 1234567 gives
// 1.235e+06. Labels and series ids both use this text.
std::string fmt(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

// Converts temperatures on the scale, not differences: 300 K becomes 26.85 for Celsius.
double to_unit(double T, TemperatureUnit u) {
    return u == TemperatureUnit::celsius ? T - 273.15 : T;
}

const char* t_unit_name(TemperatureUnit u) { return u == TemperatureUnit::celsius ? "°C" : "K"; }

// The label written on a line, and the legend's text of its family.
std::string line_label(const chart::Line& l, TemperatureUnit u) {
    // Line values are stored in SI units and scaled only for the text: an isobar of 2e6 Pa reads
    // "2 MPa", an isentrope of 1200 J/(kg K) reads "s=1.2". The factors must agree with the units
    // that family_legend names.
    switch (l.family) {
        case Family::isotherm:
            return fmt(to_unit(l.value, u)) + " " + t_unit_name(u);
        case Family::isobar:
            return fmt(l.value * 1e-6) + " MPa";
        case Family::isentrope:
            return "s=" + fmt(l.value * 1e-3);
        case Family::isenthalp:
            return "h=" + fmt(l.value * 1e-3);
        case Family::vapour_fraction:
            break;
    }
    return fmt(l.value);
}

std::string family_legend(Family f, TemperatureUnit u) {
    switch (f) {
        case Family::isotherm:
            return std::string("isotherms (") + t_unit_name(u) + ")";
        case Family::isobar:
            return "isobars (MPa)";
        case Family::isentrope:
            return "isentropes, s in kJ/(kg K)";
        case Family::isenthalp:
            return "isenthalps, h in kJ/kg";
        case Family::vapour_fraction:
            break;
    }
    return "vapour fraction (mol/mol)";
}

// The single place where SI values become plot coordinates. On P-h, 450000 J/kg and 2e6 Pa give
// (450, 2); on T-s, 1200 J/(kg K) and 300 K give (1.2, 300), or 26.85 for Celsius. The axis ranges
// use the same factors and have to change with these.
std::pair<double, double> xy(Kind kind, double T, double P, double h_mass, double s_mass,
                             TemperatureUnit u) {
    if (kind == Kind::ph) return {h_mass * 1e-3, P * 1e-6};
    return {s_mass * 1e-3, to_unit(T, u)};
}

std::pair<double, double> xy(Kind kind, const chart::Point& p, TemperatureUnit u) {
    return xy(kind, p.T, p.P, p.h_mass, p.s_mass, u);
}

// The points of a polyline cut at its gaps: one run per part.
std::vector<std::vector<chart::Point>> parts(const std::vector<chart::Point>& points,
                                             const std::vector<chart::Gap>& gaps) {
    // Starts with one empty run, so an empty polyline returns a single empty part; callers
    // therefore test each run before they draw it.
    std::vector<std::vector<chart::Point>> out(1);
    std::size_t g = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        bool cut = false;
        // One pass over both lists, which needs the gaps in rising order of index. A gap at index
        // i cuts before point i: five points with a gap at 2 give runs of two and three points.
        // Several gaps at one index make one cut, and a gap at 0 makes none.
        while (g < gaps.size() && gaps[g].index <= i) {
            cut = cut || (gaps[g].index == i && i > 0);
            ++g;
        }
        if (cut && !out.back().empty()) out.emplace_back();
        out.back().push_back(points[i]);
    }
    return out;
}

}  // namespace

std::string render_chart_svg(const chart::Chart& c, const std::string& mixture_label,
                             const std::vector<chart::Overlay>& overlays,
                             const ChartPlotOptions& options) {
    const Kind kind = c.kind;
    const TemperatureUnit u = options.temperature_unit;
    Plot p;
    p.title = !options.title.empty()
                  ? options.title
                  : std::string(kind == Kind::ph ? "P-h chart: " : "T-s chart: ") + mixture_label;
    if (kind == Kind::ph) {
        p.x_title = "Specific enthalpy h / (kJ/kg)";
        p.y_title = "Pressure P / MPa";
        p.log_y = true;
        // The logarithmic axis needs a pressure range above zero. Unlike the temperature range
        // below, this one is not widened by the dome.
        p.y_range = std::make_pair(c.P_min * 1e-6, c.P_max * 1e-6);
    } else {
        p.x_title = "Specific entropy s / (kJ/(kg K))";
        p.y_title = std::string("Temperature T / ") + t_unit_name(u);
        // The chart's temperatures, and the dome where it reaches beyond
        // them (water's critical point lies above the flashes' range).
        double lo = c.T_min;
        double hi = c.T_max;
        // The list holds pointers, so the point vectors are not copied just to be scanned.
        for (const std::vector<chart::Point>* b : {&c.dome.bubble, &c.dome.dew, &c.dome.limit}) {
            for (const chart::Point& q : *b) {
                lo = std::min(lo, q.T);
                hi = std::max(hi, q.T);
            }
        }
        p.y_range = std::make_pair(to_unit(lo, u), to_unit(hi, u));
    }

    // The line families below the dome, each family's first part in the
    // legend.
    std::vector<bool> in_legend(5, false);
    int failed = 0;
    int first_code = 0;
    int jumps = 0;
    // Adds up failed states and jumps over the lines and the dome. A first_code of 0 means that
    // none is recorded yet, so the code kept is the first nonzero one in the order of the calls.
    const auto count_gaps = [&](const std::vector<chart::Gap>& gaps) {
        for (const chart::Gap& g : gaps) {
            jumps += g.kind == chart::GapKind::discontinuity ? 1 : 0;
            if (g.failed > 0 && first_code == 0) first_code = g.code;
            failed += g.failed;
        }
    };
    for (std::size_t k = 0; k < c.lines.size(); ++k) {
        const chart::Line& l = c.lines[k];
        count_gaps(l.gaps);
        const FamilyStyle st = style_of(l.family);
        const auto f = static_cast<std::size_t>(l.family);
        const std::vector<std::vector<chart::Point>> runs = parts(l.points, l.gaps);
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (runs[r].empty()) continue;
            PlotSeries s;
            // The id uses the stored SI value, not the displayed one: the 2e6 Pa isobar is
            // "isobar-2e+06", and its second run gets "-part-2" appended.
            s.id = std::string(st.id) + "-" + fmt(l.value) + (r > 0 ? "-part-" + std::to_string(r + 1) : "");
            s.colour = st.colour;
            s.style = st.style;
            // The flag is indexed by the enumerator's value, so the vector's size must cover every
            // Family; a new family needs a larger one.
            if (!in_legend[f]) {
                s.label = family_legend(l.family, u);
                in_legend[f] = true;
            }
            for (const chart::Point& q : runs[r]) s.points.push_back(xy(kind, q, u));
            if (r == 0 && options.line_labels) {
                // Isotherms (sampled by rising P) and isobars (by rising T)
                // are labelled towards their vapour end, where they lie apart,
                // the others nearer their middle.
                const double at = l.family == Family::vapour_fraction ? 0.35
                                  : l.family == Family::isotherm ? 0.15
                                  : l.family == Family::isobar   ? 0.85
                                                                 : 0.6;
                // The current size is the index that this series receives two statements later.
                // Recorded after the push, the label would refer to the next series.
                p.series_labels.push_back({p.series.size(), line_label(l, u), at});
            }
            p.series.push_back(s);
        }
    }

    // The dome on top of the lines.
    const chart::Dome& d = c.dome;
    count_gaps(d.dew_gaps);
    count_gaps(d.bubble_gaps);
    count_gaps(d.limit_gaps);
    const auto add_branch = [&](const char* id, const char* label, const char* colour,
                                LineStyle style, const std::vector<chart::Point>& pts,
                                const std::vector<chart::Gap>& gaps) {
        const std::vector<std::vector<chart::Point>> runs = parts(pts, gaps);
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (runs[r].empty()) continue;
            PlotSeries s;
            s.id = std::string(id) + (r > 0 ? "-part-" + std::to_string(r + 1) : "");
            s.label = r == 0 ? label : "";
            s.colour = colour;
            s.style = style;
            for (const chart::Point& q : runs[r]) s.points.push_back(xy(kind, q, u));
            // Taken before the push for the same reason as with the line labels: the size is this
            // run's index. Each drawn run of the dome is listed, not just the first.
            p.label_obstacles.push_back(p.series.size());
            p.series.push_back(s);
        }
    };
    add_branch("bubble", "bubble curve", kBubbleColour, LineStyle::solid, d.bubble, d.bubble_gaps);
    add_branch("dew", "dew curve", kDewColour, LineStyle::solid, d.dew, d.dew_gaps);
    if (!d.limit.empty()) {
        add_branch("region-limit", "limit of the two-phase region", kLimitColour,
                   LineStyle::dash_dot, d.limit, d.limit_gaps);
    }
    // A dome closed along the region limit may have a top too, but that is no critical point and
    // gets no marker.
    if (d.has_top && d.closure == chart::Closure::critical_point) {
        const auto [x, y] = xy(kind, d.top, u);
        p.markers.push_back(
            {"critical", "critical point", false, "", "#111111", MarkerShape::disc, x, y});
    }

    // The overlays on top of everything.
    for (std::size_t k = 0; k < overlays.size(); ++k) {
        const chart::Overlay& o = overlays[k];
        // The colours repeat after the last one: with four in the array, the fifth overlay (k = 4)
        // has the first colour again.
        const char* colour = kOverlayColours[k % (sizeof kOverlayColours / sizeof *kOverlayColours)];
        PlotSeries s;
        s.id = "overlay-" + std::to_string(k + 1);
        s.label = o.label.empty() ? "overlay " + std::to_string(k + 1) : o.label;
        s.colour = colour;
        s.style = LineStyle::solid;
        s.dots = true;
        for (std::size_t j = 0; j < o.points.size(); ++j) {
            const chart::OverlayPoint& q = o.points[j];
            s.points.push_back(xy(kind, q.T, q.P, q.h, q.s, u));
            if (!q.label.empty()) {
                // Reads back the converted coordinates just stored, so the marker sits exactly on
                // the curve in axis units.
                const auto [x, y] = s.points.back();
                p.markers.push_back({s.id + "-point-" + std::to_string(j + 1), q.label, false, "",
                                     colour, MarkerShape::disc, x, y});
            }
        }
        // Done after the loop, so the repeated first point gets no second marker. With two points
        // or fewer, closing would only retrace the same segment.
        if (o.closed && o.points.size() > 2) s.points.push_back(s.points.front());
        p.series.push_back(s);
    }

    if (!options.subtitle.empty()) {
        p.subtitle = options.subtitle;
    } else {
        switch (d.closure) {
            case chart::Closure::critical_point:
                p.subtitle = "saturation dome closed at the critical point";
                break;
            case chart::Closure::region_limit:
                p.subtitle = "saturation dome closed along the limit of the two-phase region "
                             "(no critical point)";
                break;
            case chart::Closure::open:
                p.subtitle = "saturation dome not closed (the envelope's trace stopped)";
                break;
        }
    }
    if (failed > 0) {
        p.notes.push_back(std::to_string(failed) + " states failed (first code " +
                          std::to_string(first_code) + "): gaps left open");
    }
    if (jumps > 0) {
        p.notes.push_back(std::to_string(jumps) + " jumps of the calculation left open");
    }
    return render_svg(p);
}

}  // namespace zeot::cli
