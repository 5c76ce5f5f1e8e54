#include "svg_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zeot::cli {

namespace {

constexpr double kWidth = 800.0;
constexpr double kHeight = 560.0;
constexpr double kLeft = 90.0;    // room for the tick labels and the y title
constexpr double kRight = 30.0;
constexpr double kTop = 64.0;     // title and subtitle
constexpr double kBottom = 64.0;  // tick labels and the x title

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// A tick label with no more digits than the tick step needs.
std::string tick_label(double v, double step) {
    if (std::fabs(v) < 1e-12 * std::max(1.0, std::fabs(step))) v = 0.0;
    int decimals = 0;
    if (step > 0.0) {
        const double d = -std::floor(std::log10(step) + 1e-9);
        decimals = static_cast<int>(std::clamp(d, 0.0, 10.0));
        // 2.5 times a power of ten needs one more digit.
        const double scaled = step * std::pow(10.0, decimals);
        if (std::fabs(scaled - std::round(scaled)) > 1e-6) ++decimals;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string log_tick_label(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

struct Axis {
    double lo = 0.0;
    double hi = 1.0;
    bool log = false;
    double pixel_lo = 0.0;
    double pixel_hi = 1.0;

    double map(double v) const {
        double t = 0.0;
        if (log) {
            t = (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo));
        } else {
            t = (v - lo) / (hi - lo);
        }
        return pixel_lo + t * (pixel_hi - pixel_lo);
    }
    double clamp(double v) const { return std::clamp(v, lo, hi); }
};

struct Extent {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v) {
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool empty() const { return lo > hi; }
};

// Axis limits and ticks for the values seen.
std::vector<double> fit_axis(Axis& axis, Extent e, bool log) {
    axis.log = log;
    if (log) {
        if (e.empty() || e.lo <= 0.0) e = Extent{1.0, 10.0};
        // Limits at 1, 2 or 5 times a power of ten around the data.
        const double dlo = std::pow(10.0, std::floor(std::log10(e.lo) + 1e-9));
        double lo = dlo;
        for (double m : {2.0, 5.0}) {
            if (dlo * m <= e.lo * (1.0 + 1e-9)) lo = dlo * m;
        }
        const double dhi = std::pow(10.0, std::floor(std::log10(e.hi) - 1e-9));
        double hi = dhi * 10.0;
        for (double m : {5.0, 2.0, 1.0}) {
            if (dhi * m >= e.hi * (1.0 - 1e-9)) hi = dhi * m;
        }
        if (hi <= lo) hi = lo * 10.0;
        axis.lo = lo;
        axis.hi = hi;
        return log_ticks(lo, hi);
    }
    if (e.empty()) e = Extent{0.0, 1.0};
    if (e.hi - e.lo < 1e-12 * std::max(1.0, std::fabs(e.hi))) {
        const double pad = std::max(1.0, std::fabs(e.hi) * 0.05);
        e.lo -= pad;
        e.hi += pad;
    }
    std::vector<double> ticks = linear_ticks(e.lo, e.hi, 6);
    axis.lo = ticks.front();
    axis.hi = ticks.back();
    return ticks;
}

class Svg {
public:
    void line(double x1, double y1, double x2, double y2, const std::string& style) {
        out_ += "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) +
                "\" y2=\"" + num(y2) + "\" " + style + "/>\n";
    }
    void text(double x, double y, const std::string& anchor, const std::string& content,
              const std::string& extra = "") {
        out_ += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" text-anchor=\"" + anchor + "\"" +
                (extra.empty() ? "" : " " + extra) + ">" + xml_escape(content) + "</text>\n";
    }
    void raw(const std::string& s) { out_ += s; }
    const std::string& str() const { return out_; }

private:
    std::string out_;
};

void cross(Svg& svg, double x, double y, const std::string& colour) {
    const std::string style = "stroke=\"" + colour + "\" stroke-width=\"2\"";
    svg.line(x - 4, y - 4, x + 4, y + 4, style);
    svg.line(x - 4, y + 4, x + 4, y - 4, style);
}

}  // namespace

std::string xml_escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::vector<double> linear_ticks(double lo, double hi, int target) {
    const double raw = (hi - lo) / std::max(1, target);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude * 10.0;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (m * magnitude >= raw * (1.0 - 1e-9)) {
            step = m * magnitude;
            break;
        }
    }
    const double first = std::floor(lo / step + 1e-9) * step;
    const double last = std::ceil(hi / step - 1e-9) * step;
    std::vector<double> ticks;
    for (int k = 0;; ++k) {
        const double t = first + k * step;
        if (t > last + step * 1e-6) break;
        ticks.push_back(t);
    }
    if (ticks.size() < 2) ticks.push_back(first + step);
    return ticks;
}

std::vector<double> log_ticks(double lo, double hi) {
    const bool fine = std::log10(hi / lo) < 3.0 - 1e-9;
    std::vector<double> ticks;
    for (double decade = std::pow(10.0, std::floor(std::log10(lo) + 1e-9));
         decade <= hi * (1.0 + 1e-9); decade *= 10.0) {
        for (double m : {1.0, 2.0, 5.0}) {
            if (m != 1.0 && !fine) continue;
            const double t = decade * m;
            if (t >= lo * (1.0 - 1e-9) && t <= hi * (1.0 + 1e-9)) ticks.push_back(t);
        }
    }
    return ticks;
}

std::string render_svg(const Plot& plot) {
    Extent ex;
    Extent ey;
    bool any_point = false;
    for (const PlotSeries& s : plot.series) {
        for (const auto& [x, y] : s.points) {
            if (plot.log_y && !(y > 0.0)) continue;
            ex.add(x);
            ey.add(y);
            any_point = true;
        }
    }

    Axis ax;
    Axis ay;
    ax.pixel_lo = kLeft;
    ax.pixel_hi = kWidth - kRight;
    ay.pixel_lo = kHeight - kBottom;  // y grows downwards in SVG
    ay.pixel_hi = kTop;
    const std::vector<double> xticks = fit_axis(ax, ex, false);
    const std::vector<double> yticks = fit_axis(ay, ey, plot.log_y);

    Svg svg;
    svg.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg.raw("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(kWidth) + "\" height=\"" +
            num(kHeight) + "\" viewBox=\"0 0 " + num(kWidth) + " " + num(kHeight) +
            "\" font-family=\"DejaVu Sans, Liberation Sans, Arial, sans-serif\" font-size=\"13\">\n");
    svg.raw("<rect x=\"0\" y=\"0\" width=\"" + num(kWidth) + "\" height=\"" + num(kHeight) +
            "\" fill=\"white\"/>\n");
    svg.text(kWidth / 2, 26, "middle", plot.title, "font-size=\"17\" font-weight=\"bold\"");
    if (!plot.subtitle.empty()) svg.text(kWidth / 2, 46, "middle", plot.subtitle, "fill=\"#444\"");

    // Grid lines and ticks.
    const double x0 = ax.pixel_lo;
    const double x1 = ax.pixel_hi;
    const double y0 = ay.pixel_lo;
    const double y1 = ay.pixel_hi;
    const double xstep = xticks.size() > 1 ? xticks[1] - xticks[0] : 1.0;
    const double ystep = yticks.size() > 1 ? yticks[1] - yticks[0] : 1.0;
    svg.raw("<g id=\"x-axis\">\n");
    for (double t : xticks) {
        const double px = ax.map(t);
        svg.line(px, y0, px, y1, "stroke=\"#e4e4e4\" stroke-width=\"1\"");
        svg.line(px, y0, px, y0 + 6, "stroke=\"black\" stroke-width=\"1\"");
        svg.text(px, y0 + 21, "middle", tick_label(t, xstep));
    }
    svg.text((x0 + x1) / 2, kHeight - 16, "middle", plot.x_title, "font-size=\"15\"");
    svg.raw("</g>\n<g id=\"y-axis\">\n");
    for (double t : yticks) {
        const double py = ay.map(t);
        svg.line(x0, py, x1, py, "stroke=\"#e4e4e4\" stroke-width=\"1\"");
        svg.line(x0 - 6, py, x0, py, "stroke=\"black\" stroke-width=\"1\"");
        svg.text(x0 - 10, py + 4.5, "end", plot.log_y ? log_tick_label(t) : tick_label(t, ystep));
    }
    const double ty = (y0 + y1) / 2;
    svg.text(22, ty, "middle", plot.y_title,
             "font-size=\"15\" transform=\"rotate(-90 22 " + num(ty) + ")\"");
    svg.raw("</g>\n");
    svg.raw("<rect x=\"" + num(x0) + "\" y=\"" + num(y1) + "\" width=\"" + num(x1 - x0) +
            "\" height=\"" + num(y0 - y1) + "\" fill=\"none\" stroke=\"black\" stroke-width=\"1.2\"/>\n");

    // Curves, with the points the solvers found.
    for (const PlotSeries& s : plot.series) {
        std::string pts;
        std::string dots;
        for (const auto& [x, y] : s.points) {
            if (plot.log_y && !(y > 0.0)) continue;
            const double px = ax.map(x);
            const double py = ay.map(y);
            pts += num(px) + "," + num(py) + " ";
            dots += "<circle cx=\"" + num(px) + "\" cy=\"" + num(py) + "\" r=\"2.6\"/>\n";
        }
        svg.raw("<g class=\"series\" id=\"" + xml_escape(s.label) + "\">\n");
        if (!pts.empty()) {
            svg.raw("<polyline fill=\"none\" stroke=\"" + s.colour +
                    "\" stroke-width=\"2.2\" stroke-linejoin=\"round\" points=\"" + pts + "\"/>\n");
            svg.raw("<g fill=\"" + s.colour + "\">\n" + dots + "</g>\n");
        }
        svg.raw("</g>\n");
    }

    // Values without a point: crosses just inside the axis they belong to.
    // Each set of marks has its own lane along the axis, so that marks of
    // several sets at the same value stay visible.
    double lane = 8.0;
    for (const AxisMarks& m : plot.marks) {
        svg.raw("<g class=\"marks\">\n");
        for (double v : m.values) {
            if (m.on_y_axis) {
                if (plot.log_y && !(v > 0.0)) continue;
                cross(svg, x0 + lane, ay.map(ay.clamp(v)), m.colour);
            } else {
                cross(svg, ax.map(ax.clamp(v)), y0 - lane, m.colour);
            }
        }
        svg.raw("</g>\n");
        if (!m.values.empty()) lane += 11.0;
    }

    if (!any_point) {
        svg.text((x0 + x1) / 2, (y0 + y1) / 2, "middle", "no points", "font-size=\"16\" fill=\"#888\"");
    }

    // Legend in the corner of the plot area that covers the fewest points and
    // marks (upper left first).
    std::size_t rows = plot.series.size() + plot.notes.size();
    for (const AxisMarks& m : plot.marks) rows += m.values.empty() ? 0 : 1;
    if (rows > 0) {
        std::size_t widest = 0;
        for (const PlotSeries& s : plot.series) widest = std::max(widest, s.label.size());
        for (const AxisMarks& m : plot.marks) widest = std::max(widest, m.label.size());
        for (const std::string& n : plot.notes) widest = std::max(widest, n.size());
        const double w = 44.0 + 7.4 * static_cast<double>(widest);
        const double h = 10.0 + 20.0 * static_cast<double>(rows);
        const double inset = std::max(14.0, lane + 8.0);
        const double corners[][2] = {{x0 + inset, y1 + 14},
                                     {x1 - 14 - w, y0 - inset - h},
                                     {x1 - 14 - w, y1 + 14},
                                     {x0 + inset, y0 - inset - h}};
        std::vector<std::pair<double, double>> occupied;
        // The points and samples along the lines between them.
        for (const PlotSeries& s : plot.series) {
            bool have_last = false;
            double lpx = 0.0;
            double lpy = 0.0;
            for (const auto& [x, y] : s.points) {
                if (plot.log_y && !(y > 0.0)) continue;
                const double px = ax.map(x);
                const double py = ay.map(y);
                if (have_last) {
                    for (int k = 1; k < 8; ++k) {
                        const double t = k / 8.0;
                        occupied.emplace_back(lpx + t * (px - lpx), lpy + t * (py - lpy));
                    }
                }
                occupied.emplace_back(px, py);
                have_last = true;
                lpx = px;
                lpy = py;
            }
        }
        double lx = corners[0][0];
        double ly = corners[0][1];
        std::size_t best = std::numeric_limits<std::size_t>::max();
        for (const auto& c : corners) {
            std::size_t covered = 0;
            for (const auto& [px, py] : occupied) {
                if (px >= c[0] - 6 && px <= c[0] + w + 6 && py >= c[1] - 6 && py <= c[1] + h + 6) {
                    ++covered;
                }
            }
            if (covered < best) {
                best = covered;
                lx = c[0];
                ly = c[1];
            }
        }
        svg.raw("<g id=\"legend\">\n<rect x=\"" + num(lx) + "\" y=\"" + num(ly) + "\" width=\"" +
                num(w) + "\" height=\"" + num(h) +
                "\" fill=\"white\" fill-opacity=\"0.92\" stroke=\"#999\"/>\n");
        ly += 20;
        for (const PlotSeries& s : plot.series) {
            svg.line(lx + 8, ly - 4, lx + 32, ly - 4,
                     "stroke=\"" + s.colour + "\" stroke-width=\"2.2\"");
            svg.raw("<circle cx=\"" + num(lx + 20) + "\" cy=\"" + num(ly - 4) + "\" r=\"2.6\" fill=\"" +
                    s.colour + "\"/>\n");
            svg.text(lx + 40, ly, "start", s.label);
            ly += 20;
        }
        for (const AxisMarks& m : plot.marks) {
            if (m.values.empty()) continue;
            cross(svg, lx + 20, ly - 4, m.colour);
            svg.text(lx + 40, ly, "start", m.label);
            ly += 20;
        }
        for (const std::string& n : plot.notes) {
            svg.text(lx + 8, ly, "start", n, "fill=\"#444\"");
            ly += 20;
        }
        svg.raw("</g>\n");
    }
    svg.raw("</svg>\n");
    return svg.str();
}

}  // namespace zeot::cli
