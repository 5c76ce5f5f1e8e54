// A line plot written as SVG text: two axes with ticks, tick labels and axis
// titles, polyline series (solid, dashed or dash-dotted, with or without
// point dots),
// labelled point markers, a title that wraps or shrinks to the width, and a
// legend placed where it covers no curve and no marker: in the first corner
// of the plot area that is free (checked against every drawn segment), else
// to the right of a narrowed plot area.
//
// The frame of the plot area carries its data ranges (data-x, data-y,
// data-y-scale) and every marker group its position in user units (data-px,
// data-py), so that a reader can map data to the picture and back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zeot::cli {

// How a series' polyline is stroked.
enum class LineStyle {
    solid,     // 2.4 wide
    dashed,    // 1.6 wide, dashes of 6
    dash_dot,  // 2.2 wide, dashes of 8 and dots between
    thin,      // 1.1 wide (the line families of a chart)
    thin_dashed,  // 1.1 wide, dashes of 5
    thin_dotted,  // 1.3 wide, dots
};

struct PlotSeries {
    std::string id;                                 // SVG id of its group ("dew", "quality-0.5")
    std::string label;                              // legend text; "" keeps it out of the legend
    std::string colour;                             // SVG colour, "#1f5fbf"
    LineStyle style = LineStyle::solid;
    bool dots = false;                              // a dot at every point
    std::vector<std::pair<double, double>> points;  // (x, y), drawn in this order
};

enum class MarkerShape { disc, ring, triangle, diamond, square };

struct PlotMarker {
    std::string id;     // SVG id of its group ("critical")
    std::string label;  // the text drawn next to it
    bool in_legend = false;
    std::string legend; // its legend entry when in_legend
    std::string colour;
    MarkerShape shape = MarkerShape::disc;
    double x = 0.0;     // data units
    double y = 0.0;
};

// A text written along a series (the value of a line of a chart): at the
// first place along its polyline, from `at` (0 the first point, 1 the last)
// outwards, where its box stays in the plot area and meets no label, marker
// or legend placed before; on a white halo, in the series' colour.
struct SeriesLabel {
    std::size_t series = 0;  // index into Plot::series
    std::string text;
    double at = 0.5;
};

struct Plot {
    std::string title;
    std::string subtitle;
    std::string x_title;          // with unit, "Temperature T / K"
    std::string y_title;
    bool log_y = false;
    // A fixed x range (compositions: 0 to 1); otherwise the points decide.
    std::optional<std::pair<double, double>> x_range;
    std::vector<PlotSeries> series;
    std::vector<PlotMarker> markers;
    std::vector<std::string> notes;  // extra legend lines without a symbol
    std::vector<SeriesLabel> series_labels;
    // Series that no label along a series may cross (a chart's dome).
    std::vector<std::size_t> label_obstacles;
    // A fixed y range (data units); otherwise the points decide.
    std::optional<std::pair<double, double>> y_range;
};

// The SVG document of the plot (800 x 560 user units). Axis ranges cover the
// points of every series and the markers; a plot without points gets a unit
// range and says "no points" in the plot area.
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

// The lines of a text broken at blanks so that each is at most `width` user
// units wide at the font size (estimated from the characters); a word longer
// than the width stands on a line of its own.
std::vector<std::string> wrap_text(const std::string& text, double font_size, double width,
                                   bool bold);

// The estimated width of a text in user units (DejaVu Sans metrics, roughly).
double text_width(const std::string& text, double font_size, bool bold);

}  // namespace zeot::cli
