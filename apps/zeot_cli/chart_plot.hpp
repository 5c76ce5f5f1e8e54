// The SVG picture of a P-h or T-s chart (zeot::chart): the saturation dome,
// the line families with a label on each line, and curves drawn on top (a
// cycle), on the plot of svg_plot.hpp. P-h: h in kJ/kg over P in MPa on a
// logarithmic axis; T-s: s in kJ/(kg K) over T in K or degrees Celsius.
#pragma once

#include <string>
#include <vector>

#include "zeot/chart.hpp"

namespace zeot::cli {

// The temperature unit of the T axis and of the isotherms' labels.
enum class TemperatureUnit { kelvin, celsius };

struct ChartPlotOptions {
    std::string title;     // "" : "P-h chart: <mixture>"
    std::string subtitle;  // "" : what closes the dome and which lines are drawn
    TemperatureUnit temperature_unit = TemperatureUnit::kelvin;
    bool line_labels = true;  // the value written on each line
};

// The SVG document of the chart with the overlays drawn on top, in their
// order (each in the legend under its label, its points marked and labelled
// with their labels).
std::string render_chart_svg(const chart::Chart& chart, const std::string& mixture_label,
                             const std::vector<chart::Overlay>& overlays,
                             const ChartPlotOptions& options = {});

}  // namespace zeot::cli
