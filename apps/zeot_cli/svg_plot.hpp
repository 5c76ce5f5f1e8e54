// A line plot written as SVG text: two axes with ticks, tick labels and axis
// titles, any number of polyline series with point markers and a legend, and
// marks along an axis for values that have no point (for example the
// pressures at which a saturation solver failed: their temperature is
// unknown, so they are marked on the pressure axis).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zeot::cli {

struct PlotSeries {
    std::string label;
    std::string colour;                             // SVG colour, "#1f5fbf"
    std::vector<std::pair<double, double>> points;  // (x, y), drawn in this order
};

struct AxisMarks {
    std::string label;
    std::string colour;
    bool on_y_axis = true;        // marks at y values on the left axis, else x values on the bottom
    std::vector<double> values;   // in data units; values outside the axis range are pinned to its ends
};

struct Plot {
    std::string title;
    std::string subtitle;
    std::string x_title;          // with unit, "Temperature T / K"
    std::string y_title;
    bool log_y = false;
    std::vector<PlotSeries> series;
    std::vector<AxisMarks> marks;
    std::vector<std::string> notes;  // extra legend lines without a symbol
};

// The SVG document of the plot (800 x 560 user units). Axis ranges cover the
// points of every series; a plot without points gets a unit range and says
// "no points" in the plot area.
std::string render_svg(const Plot& plot);

// Tick positions of a linear axis covering [lo, hi] with about `target`
// steps of 1, 2, 2.5 or 5 times a power of ten; the first and last ticks
// enclose the range.
std::vector<double> linear_ticks(double lo, double hi, int target);

// Tick positions of a logarithmic axis over [lo, hi] (lo > 0): decades, with
// 2 and 5 times each decade when the range spans fewer than three decades.
std::vector<double> log_ticks(double lo, double hi);

// Characters that SVG text must not hold raw (&, <, >, ") as entities.
std::string xml_escape(const std::string& s);

}  // namespace zeot::cli
