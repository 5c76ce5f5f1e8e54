/*
 * Draws a Plot as a complete SVG document, returned as one string. render_svg collects the range
 * of the data, lets fit_axis choose round limits and ticks, and converts curves and markers to
 * pixels before anything is written. Labels and legend are then placed by testing their estimated
 * boxes against the curves and against the boxes already taken, so the order of placement decides
 * who gets the room. If the legend finds no free corner, the layout is done once more with a
 * narrower plot and the legend at its right. Text sizes are estimates from text_width, since no
 * font is loaded.
 */
#include "svg_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zeot::cli {

namespace {

// Size of the picture in SVG user units, called pixels below; the viewBox has the same size, so
// one unit is one pixel at natural scale.
constexpr double kWidth = 800.0;
constexpr double kHeight = 560.0;
constexpr double kLeft = 90.0;    // room for the tick labels and the y title
constexpr double kRight = 30.0;
constexpr double kBottom = 64.0;  // tick labels and the x title
constexpr double kSide = 16.0;    // blank margin of the title at either side
constexpr double kTitleSize = 17.0;
// Lower limit of the shrinking in lay_out_title: at this size the title is accepted even if it
// takes more than three lines.
constexpr double kMinTitleSize = 11.0;
// The root element sets the same size as the literal 13. Change both together, or the boxes
// reserved for labels and legend no longer match the drawn text.
constexpr double kFontSize = 13.0;
constexpr double kRow = 20.0;     // height of a legend row

// Coordinates are rounded to hundredths of a pixel. Data values don't pass through here; the axis
// limits are written separately with full precision.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// The stroke width of a line style and its dash pattern, as the text that
// follows stroke-width="; the caller closes the last attribute's quote.
std::string stroke_style(LineStyle style) {
    switch (style) {
        case LineStyle::dashed:
            // The text closes the width's quote and leaves the next one open, so with the caller's
            // quote it reads stroke-width="1.6" stroke-dasharray="6 4".
            return "1.6\" stroke-dasharray=\"6 4";
        case LineStyle::dash_dot:
            return "2.2\" stroke-dasharray=\"8 3 1.5 3";
        case LineStyle::thin:
            return "1.1";
        case LineStyle::thin_dashed:
            return "1.1\" stroke-dasharray=\"5 3";
        case LineStyle::thin_dotted:
            // Dashes 0.1 long with round caps appear as dots about as wide as the stroke.
            return "1.3\" stroke-linecap=\"round\" stroke-dasharray=\"0.1 3.2";
        case LineStyle::solid:
            break;
    }
    return "2.4";
}

// A tick label with no more digits than the tick step needs.
std::string tick_label(double v, double step) {
    // Ticks are computed as first + k * step, which may leave a residue such as -1e-17 where 0 is
    // meant; without this line it would print as -0.0.
    if (std::fabs(v) < 1e-12 * std::max(1.0, std::fabs(step))) v = 0.0;
    int decimals = 0;
    if (step > 0.0) {
        // The decimals follow from the power of ten of the step: 0.2 needs 1 and 20 needs none.
        // The 1e-9 keeps a step like 0.1 from falling into the next lower decade by rounding.
        const double d = -std::floor(std::log10(step) + 1e-9);
        decimals = static_cast<int>(std::clamp(d, 0.0, 10.0));
        // 2.5 times a power of ten needs one more digit.
        const double scaled = step * std::pow(10.0, decimals);
        // Checks whether the step is whole after scaling. For a step of 0.25 decimals is 1 and
        // scaled is 2.5, so one more digit is added and the labels read 0.25, 0.50.
        if (std::fabs(scaled - std::round(scaled)) > 1e-6) ++decimals;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string log_tick_label(double v) {
    char buf[40];
    // %g suits ticks that span many decades: 0.01 stays 0.01, while 1000000 becomes 1e+06.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Maps data values to pixels along one direction. fit_axis sets the limits and the scale, the
// caller sets the pixel range; pixel_lo may be larger than pixel_hi, as it is for y.
struct Axis {
    double lo = 0.0;
    double hi = 1.0;
    bool log = false;
    double pixel_lo = 0.0;
    double pixel_hi = 1.0;

    // Interpolates between the pixel ends, on the logarithms for a log axis. With limits 0 and 100
    // on pixels 90 to 770, the value 50 lands on 430. Needs lo different from hi, and positive
    // values on a log axis. Values beyond the limits are extrapolated, not clipped.
    double map(double v) const {
        double t = 0.0;
        if (log) {
            t = (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo));
        } else {
            t = (v - lo) / (hi - lo);
        }
        return pixel_lo + t * (pixel_hi - pixel_lo);
    }
};

// Running minimum and maximum. It starts inverted, with lo above hi, so the first value sets both
// ends and empty() can recognise that none came.
struct Extent {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v) {
        // Infinity or NaN would spoil the limits for all the other points, so such values are
        // passed over.
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool empty() const { return lo > hi; }
};

// Axis limits and ticks for the values seen.
std::vector<double> fit_axis(Axis& axis, Extent e, bool log) {
    // Only the scale and the limits of the axis are written here; the pixel range set by the
    // caller is left alone.
    axis.log = log;
    if (log) {
        // A log axis can't start at 0 or below, so such a range, or none, is replaced by 1 to 10.
        if (e.empty() || e.lo <= 0.0) e = Extent{1.0, 10.0};
        // Limits at 1, 2 or 5 times a power of ten around the data.
        const double dlo = std::pow(10.0, std::floor(std::log10(e.lo) + 1e-9));
        // Starts at the power of ten not above the data and moves up to 2 or 5 times it while that
        // is still not above them: data from 3.4e5 start the axis at 2e5.
        double lo = dlo;
        for (double m : {2.0, 5.0}) {
            if (dlo * m <= e.lo * (1.0 + 1e-9)) lo = dlo * m;
        }
        // Subtracting 1e-9 puts an exact power of ten into the decade below, so data ending at
        // 1000 end the axis at 1000 and not beyond it.
        const double dhi = std::pow(10.0, std::floor(std::log10(e.hi) - 1e-9));
        double hi = dhi * 10.0;
        // Runs from large to small, so the last factor that still covers the data wins: for 3.4e6
        // the 5 fits and the 2 does not, giving 5e6.
        for (double m : {5.0, 2.0, 1.0}) {
            if (dhi * m >= e.hi * (1.0 - 1e-9)) hi = dhi * m;
        }
        // Data that all sit on one tick value, such as 2000, would give equal limits and a
        // division by zero in Axis::map; the axis gets one decade instead.
        if (hi <= lo) hi = lo * 10.0;
        axis.lo = lo;
        axis.hi = hi;
        return log_ticks(lo, hi);
    }
    if (e.empty()) e = Extent{0.0, 1.0};
    // A constant quantity has no span to divide into ticks, so it is widened by 5 percent of its
    // value, at least by 1: 300 becomes 285 to 315.
    if (e.hi - e.lo < 1e-12 * std::max(1.0, std::fabs(e.hi))) {
        const double pad = std::max(1.0, std::fabs(e.hi) * 0.05);
        e.lo -= pad;
        e.hi += pad;
    }
    std::vector<double> ticks = linear_ticks(e.lo, e.hi, 6);
    // The limits are the outer ticks, which lie at or beyond the data, so the frame begins and
    // ends on a labelled value.
    axis.lo = ticks.front();
    axis.hi = ticks.back();
    return ticks;
}

// Collects the document as text in the order of the calls. SVG paints in document order, so what
// is added later covers what came before.
class Svg {
public:
    // style is a ready list of attributes and is written as it stands.
    void line(double x1, double y1, double x2, double y2, const std::string& style) {
        out_ += "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) +
                "\" y2=\"" + num(y2) + "\" " + style + "/>\n";
    }
    // Only content is escaped; anchor and extra are inserted as given and have to be valid
    // attribute text. y is the baseline of the text, not its top.
    void text(double x, double y, const std::string& anchor, const std::string& content,
              const std::string& extra = "") {
        out_ += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" text-anchor=\"" + anchor + "\"" +
                (extra.empty() ? "" : " " + extra) + ">" + xml_escape(content) + "</text>\n";
    }
    // Adds markup unchanged: text taken from the plot has to go through xml_escape first.
    void raw(const std::string& s) { out_ += s; }
    const std::string& str() const { return out_; }

private:
    std::string out_;
};

// A rectangle in pixels. y grows downwards, so y0 is the upper edge and y1 the lower one.
struct Box {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool overlaps(const Box& o) const {
        // The comparisons are strict: boxes that only share an edge do not overlap.
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    Box grown(double d) const { return Box{x0 - d, y0 - d, x1 + d, y1 + d}; }
};

// True when the segment (ax, ay)-(bx, by) meets the box (Liang-Barsky clip).
bool segment_meets(const Box& b, double ax, double ay, double bx, double by) {
    // t0 and t1 bound the part of the segment still inside, as fractions of its length. Each of
    // the four edges can only shrink that range. For a box from 0 to 10 and a segment from (-5, 5)
    // to (5, 5), the left edge raises t0 to 0.5, t1 stays 1, and the segment meets the box.
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = bx - ax;
    const double dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - b.x0, b.x1 - ax, ay - b.y0, b.y1 - ay};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge: it is either wholly outside it or not limited by
        // it. A segment of zero length takes this branch for all four edges and is so tested as a
        // point.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means that the segment enters through this edge, a positive one that it
        // leaves.
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    return true;
}

using Polyline = std::vector<std::pair<double, double>>;  // pixels

bool box_meets_lines(const Box& b, const std::vector<Polyline>& lines) {
    for (const Polyline& l : lines) {
        for (std::size_t k = 0; k < l.size(); ++k) {
            const auto& a = l[k];
            // The last point is paired with itself, so a curve of a single point is tested too.
            const auto& c = k + 1 < l.size() ? l[k + 1] : l[k];
            if (segment_meets(b, a.first, a.second, c.first, c.second)) return true;
        }
    }
    return false;
}

void marker_shape(Svg& svg, MarkerShape shape, double x, double y, const std::string& colour,
                  double r) {
    // The white outline sets a filled marker off from the curve it sits on.
    const std::string fill = "fill=\"" + colour + "\" stroke=\"white\" stroke-width=\"1\"";
    switch (shape) {
        case MarkerShape::disc:
            svg.raw("<circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"" + num(r) + "\" " +
                    fill + "/>\n");
            break;
        // Has no fill, so the curve or marker beneath it stays visible.
        case MarkerShape::ring:
            svg.raw("<circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"" + num(r) +
                    "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\"/>\n");
            break;
        case MarkerShape::triangle:
            // The tip has the smaller y because y grows downwards. The factors stretch the shape
            // somewhat beyond the radius r.
            svg.raw("<polygon points=\"" + num(x) + "," + num(y - 1.2 * r) + " " +
                    num(x - 1.1 * r) + "," + num(y + 0.8 * r) + " " + num(x + 1.1 * r) + "," +
                    num(y + 0.8 * r) + "\" " + fill + "/>\n");
            break;
        case MarkerShape::diamond:
            svg.raw("<polygon points=\"" + num(x) + "," + num(y - 1.25 * r) + " " +
                    num(x + 1.25 * r) + "," + num(y) + " " + num(x) + "," + num(y + 1.25 * r) +
                    " " + num(x - 1.25 * r) + "," + num(y) + "\" " + fill + "/>\n");
            break;
        case MarkerShape::square:
            svg.raw("<rect x=\"" + num(x - r) + "\" y=\"" + num(y - r) + "\" width=\"" +
                    num(2 * r) + "\" height=\"" + num(2 * r) + "\" " + fill + "/>\n");
            break;
    }
}

// Where a marker's label goes: beside the marker, on the first side whose
// box stays in the plot area and meets no curve, no other marker and no
// label placed before; the upper right where none is free.
struct LabelPlace {
    double x = 0.0;        // text anchor point
    double y = 0.0;
    std::string anchor;    // "start", "middle" or "end"
    // The estimated extent of the text; render_svg adds it to the taken boxes so that later labels
    // keep clear of it.
    Box box;
    bool apart = false;    // a row away from the marker: joined to it by a leader line
};

// Where a marker's label goes: beside the marker, or in rows farther above
// and below it (for markers that lie close together, as the special points
// of a narrow envelope do), on the first place whose box stays in the plot
// area and meets no curve, no marker and no label placed before. Where none
// is free, the place that overlaps the fewest labels and markers, curves
// counted last.
LabelPlace place_label(const std::string& text, double px, double py, const Box& area,
                       const std::vector<Polyline>& lines, const std::vector<Box>& taken) {
    const double w = text_width(text, kFontSize, false);
    const double h = kFontSize;
    enum class Align { right, left, centre };
    struct Side {
        double dy;
        Align align;
    };
    // Baseline offsets beside the marker, in order of preference: above, below, then level with
    // it, each time right before left.
    std::vector<Side> sides = {{-7, Align::right}, {-7, Align::left}, {16, Align::right},
                               {16, Align::left},  {4.5, Align::right}, {4.5, Align::left}};
    // Six more rows on either side, 15 pixels apart: row 1 has the baseline at -22 and 31, row 6
    // at -97 and 106.
    for (int row = 1; row <= 6; ++row) {
        for (const double dy : {-7.0 - 15.0 * row, 16.0 + 15.0 * row}) {
            for (const Align a : {Align::right, Align::left, Align::centre}) sides.push_back({dy, a});
        }
    }
    LabelPlace best;
    // A negative score means that no place inside the plot area has been found so far.
    int best_score = -1;
    for (const Side& s : sides) {
        LabelPlace p;
        p.y = py + s.dy;
        double left = 0.0;
        if (s.align == Align::right) {
            // The 9 pixels are the 7 of the marker's own box, which is among the taken ones, plus
            // the 2 by which the label's box is grown in the test below.
            p.x = px + 9;
            p.anchor = "start";
            left = p.x;
        } else if (s.align == Align::left) {
            p.x = px - 9;
            p.anchor = "end";
            left = p.x - w;
        } else {
            // Centred on the marker, moved sideways to stay in the area.
            left = std::clamp(px - w / 2, area.x0 + 3, area.x1 - 3 - w);
            p.x = left + w / 2;
            p.anchor = "middle";
        }
        // The box is measured from the baseline: 11 pixels up and 3 down, the latter for letters
        // with descenders.
        p.box = Box{left, p.y - h + 2, left + w, p.y + 3};
        // The offsets beside the marker run from -7 to 16, so these bounds single out the farther
        // rows.
        p.apart = s.dy < -7.5 || s.dy > 16.5 || s.align == Align::centre;
        const bool inside = p.box.x0 >= area.x0 + 2 && p.box.x1 <= area.x1 - 2 &&
                            p.box.y0 >= area.y0 + 2 && p.box.y1 <= area.y1 - 2;
        if (!inside) continue;
        // Crossing curves costs 1 in total and each overlapped box costs 10, so a place on a
        // curve, with score 1, is preferred to one that touches a single label.
        int score = box_meets_lines(p.box.grown(3.0), lines) ? 1 : 0;
        for (const Box& t : taken) score += p.box.grown(2.0).overlaps(t) ? 10 : 0;
        // The first place without any conflict ends the search, so the order of sides is the order
        // of preference.
        if (score == 0) return p;
        // The strict comparison keeps the earlier place among equal scores.
        if (best_score < 0 || score < best_score) {
            best = p;
            best_score = score;
        }
    }
    if (best_score >= 0) return best;
    // No place fits inside the area, as for a very long text: the label goes to the upper right of
    // its marker regardless of the frame.
    LabelPlace p;
    p.x = px + 9;
    p.y = py - 7;
    p.anchor = "start";
    p.box = Box{p.x, p.y - h + 2, p.x + w, p.y + 3};
    return p;
}

// Result of lay_out_title: the wrapped lines, the font size found for the title, and the height
// they take, which becomes the upper edge of the plot area.
struct TitleLayout {
    std::vector<std::string> title;
    double title_size = kTitleSize;
    std::vector<std::string> subtitle;
    double height = 0.0;  // from the top of the picture to the plot area
};

// The title wraps at blanks to the width; where it would need more than
// three lines its font shrinks until three do.
TitleLayout lay_out_title(const Plot& plot) {
    TitleLayout t;
    const double room = kWidth - 2 * kSide;
    if (!plot.title.empty()) {
        // The text is wrapped afresh for each size, from 17 down in steps of 0.5, since a smaller
        // font puts more words on a line.
        for (double size = kTitleSize;; size -= 0.5) {
            t.title = wrap_text(plot.title, size, room, true);
            t.title_size = size;
            bool fits = t.title.size() <= 3;
            // The line count alone is not enough: wrap_text leaves an overlong word whole, so each
            // line's width is checked as well.
            for (const std::string& l : t.title) fits = fits && text_width(l, size, true) <= room;
            if (fits || size <= kMinTitleSize) break;
        }
    }
    if (!plot.subtitle.empty()) t.subtitle = wrap_text(plot.subtitle, kFontSize, room, false);
    // The 14 at the top and the 4 after each line are the steps render_svg takes when it draws the
    // lines; keep both in step. One title line at size 17 with no subtitle gives 14 + 21 + 12 =
    // 47.
    t.height = 14.0 + static_cast<double>(t.title.size()) * (t.title_size + 4.0) +
               static_cast<double>(t.subtitle.size()) * (kFontSize + 4.0) + 12.0;
    // Without a title the sum is only 26, so the plot keeps at least 40 pixels above it.
    t.height = std::max(t.height, 40.0);
    return t;
}

struct LegendRow {
    enum class Kind { series, marker, note } kind = Kind::note;
    // Position in plot.series or plot.markers, depending on kind; not used for notes.
    std::size_t index = 0;
    std::string text;
};

}  // namespace

// Adds up rough widths by class of character, in units of the font size. For Tc at size 13 that is
// (0.74 + 0.62) * 13, about 17.7 pixels, and 1.12 times as much in bold.
double text_width(const std::string& text, double font_size, bool bold) {
    double em = 0.0;
    for (unsigned char c : text) {
        // Only the first byte of a multibyte character counts, so a degree sign adds one width of
        // 0.62 and not two.
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte of UTF-8
        if (c == ' ') {
            em += 0.32;
        } else if (c == 'i' || c == 'j' || c == 'l' || c == '.' || c == ',' || c == ':' ||
                   c == ';' || c == '\'' || c == '|' || c == '!') {
            em += 0.30;
        } else if (c == 'f' || c == 't' || c == 'r' || c == '(' || c == ')' || c == '[' ||
                   c == ']' || c == '-' || c == '/') {
            em += 0.42;
        } else if (c == 'm' || c == 'w' || c == 'M' || c == 'W') {
            em += 0.95;
        } else if (c >= 'A' && c <= 'Z') {
            em += 0.74;
        } else if (c >= '0' && c <= '9') {
            em += 0.64;
        } else {
            em += 0.62;
        }
    }
    return em * font_size * (bold ? 1.12 : 1.0);
}

std::vector<std::string> wrap_text(const std::string& text, double font_size, double width,
                                   bool bold) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            // Empty words are skipped, so several blanks in a row act as one and blanks at the
            // ends vanish.
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& w : words) {
        const std::string longer = line.empty() ? w : line + " " + w;
        // A word is taken onto an empty line without a width check. One that is wider than the
        // line thus stays whole and sticks out, and no empty line is produced.
        if (line.empty() || text_width(longer, font_size, bold) <= width) {
            line = longer;
        } else {
            lines.push_back(line);
            line = w;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string xml_escape(const std::string& s) {
    std::string out;
    // Each character is replaced once in a single pass, so the ampersands of the inserted entities
    // aren't escaped again. Apostrophes stay as they are, which suits attributes written in double
    // quotes.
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

// Returns evenly spaced round values that enclose lo and hi; target is a wish for the number of
// intervals, not a limit on ticks. Needs hi above lo because of the logarithm. For 12 to 87 and
// target 6, raw is 12.5, the step becomes 20, and the ticks run from 0 to 100.
std::vector<double> linear_ticks(double lo, double hi, int target) {
    const double raw = (hi - lo) / std::max(1, target);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude * 10.0;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        // Takes the smallest round step not below raw; the tolerance accepts one that rounding put
        // a hair under it.
        if (m * magnitude >= raw * (1.0 - 1e-9)) {
            step = m * magnitude;
            break;
        }
    }
    // The 1e-9 keeps a limit that already lies on a step from gaining an extra tick through
    // rounding.
    const double first = std::floor(lo / step + 1e-9) * step;
    const double last = std::ceil(hi / step - 1e-9) * step;
    std::vector<double> ticks;
    for (int k = 0;; ++k) {
        // Multiplying by k, rather than adding the step repeatedly, keeps rounding errors from
        // piling up.
        const double t = first + k * step;
        if (t > last + step * 1e-6) break;
        ticks.push_back(t);
    }
    // Callers take the first and last tick as axis limits, so there must be two different ones.
    if (ticks.size() < 2) ticks.push_back(first + step);
    return ticks;
}

std::vector<double> log_ticks(double lo, double hi) {
    // Below three decades the ticks are at 1, 2 and 5 times the powers of ten; from three decades
    // on only the powers themselves are kept, so that labels don't crowd.
    const bool fine = std::log10(hi / lo) < 3.0 - 1e-9;
    std::vector<double> ticks;
    for (double decade = std::pow(10.0, std::floor(std::log10(lo) + 1e-9));
         decade <= hi * (1.0 + 1e-9); decade *= 10.0) {
        for (double m : {1.0, 2.0, 5.0}) {
            if (m != 1.0 && !fine) continue;
            const double t = decade * m;
            // The first and last decade may reach past the limits, so each tick is checked: for
            // 200 to 5000 the 100 is dropped and 200, 500, 1000, 2000, 5000 remain.
            if (t >= lo * (1.0 - 1e-9) && t <= hi * (1.0 + 1e-9)) ticks.push_back(t);
        }
    }
    return ticks;
}

std::string render_svg(const Plot& plot) {
    // A log axis has no place for zero or negative y. The same test guards ranges, curves, markers
    // and legend, so such a point is left out of all of them.
    const auto usable = [&](double y) { return !plot.log_y || y > 0.0; };
    Extent ex;
    Extent ey;
    // Set by series only: a plot with markers but no curve point still gets the note at the end.
    bool any_point = false;
    for (const PlotSeries& s : plot.series) {
        for (const auto& [x, y] : s.points) {
            if (!usable(y)) continue;
            ex.add(x);
            ey.add(y);
            any_point = true;
        }
    }
    for (const PlotMarker& m : plot.markers) {
        if (!usable(m.y)) continue;
        ex.add(m.x);
        ey.add(m.y);
    }
    // A little room between the data and the frame, so that a curve's
    // extreme does not run along it (a fixed range stays as given).
    const auto pad = [](Extent& e) {
        if (e.empty()) return;
        // 2 percent of the span on each side, so 10 to 110 becomes 8 to 112.
        const double d = 0.02 * (e.hi - e.lo);
        // Data that are not negative keep an axis that starts at 0 at most.
        e.lo = e.lo >= 0.0 ? std::max(0.0, e.lo - d) : e.lo - d;
        e.hi += d;
    };
    pad(ex);
    // A log axis is left unpadded: for data from 1 to 1000 the padding would pull the lower end to
    // 0, and fit_axis would then fall back to 1 to 10.
    if (!plot.log_y) pad(ey);
    // A given range replaces that of the data, but fit_axis still extends it to round ticks: 0 to
    // 47 is drawn as 0 to 50.
    if (plot.x_range) ex = Extent{plot.x_range->first, plot.x_range->second};
    if (plot.y_range) ey = Extent{plot.y_range->first, plot.y_range->second};

    const TitleLayout title = lay_out_title(plot);

    // The legend's rows and size.
    std::vector<LegendRow> rows;
    // A series without a point drawn (a branch the trace did not reach) has
    // no legend entry.
    for (std::size_t i = 0; i < plot.series.size(); ++i) {
        const PlotSeries& s = plot.series[i];
        const bool drawn = std::any_of(s.points.begin(), s.points.end(),
                                       [&](const auto& q) { return usable(q.second); });
        if (!s.label.empty() && drawn) rows.push_back({LegendRow::Kind::series, i, s.label});
    }
    for (std::size_t i = 0; i < plot.markers.size(); ++i) {
        if (plot.markers[i].in_legend && usable(plot.markers[i].y)) {
            rows.push_back({LegendRow::Kind::marker, i, plot.markers[i].legend});
        }
    }
    for (const std::string& n : plot.notes) rows.push_back({LegendRow::Kind::note, 0, n});
    double legend_w = 0.0;
    for (const LegendRow& r : rows) {
        // The indent covers the sample in front of the text and the margins; it has to fit the
        // offsets 46 and 8 used when the rows are drawn.
        const double indent = r.kind == LegendRow::Kind::note ? 16.0 : 48.0;
        legend_w = std::max(legend_w, indent + text_width(r.text, kFontSize, false));
    }
    const double legend_h = 10.0 + kRow * static_cast<double>(rows.size());

    // Two layouts at most: the full plot width with the legend in a free
    // corner, else a narrower plot with the legend at its right.
    for (int attempt = 0;; ++attempt) {
        // The second pass draws in any case, so the loop ends after two passes at the latest.
        const bool legend_outside = attempt == 1;
        Axis ax;
        Axis ay;
        ax.pixel_lo = kLeft;
        // The 28 pixels are a gap of 16 before the legend and 12 after it: a legend 200 wide puts
        // the right edge of the plot at 572 and the legend from 588 to 788.
        ax.pixel_hi = kWidth - (legend_outside ? legend_w + 28.0 : kRight);
        ay.pixel_lo = kHeight - kBottom;  // y grows downwards in SVG
        ay.pixel_hi = title.height;
        const std::vector<double> xticks = fit_axis(ax, ex, false);
        const std::vector<double> yticks = fit_axis(ay, ey, plot.log_y);
        const double x0 = ax.pixel_lo;
        const double x1 = ax.pixel_hi;
        const double y0 = ay.pixel_lo;
        const double y1 = ay.pixel_hi;
        // y0 is the lower edge of the plot here and y1 the upper one, so they are swapped to suit
        // Box.
        const Box area{x0, y1, x1, y0};

        std::vector<Polyline> lines;
        for (const PlotSeries& s : plot.series) {
            Polyline l;
            for (const auto& [x, y] : s.points) {
                if (usable(y)) l.emplace_back(ax.map(x), ay.map(y));
            }
            // Curves without points are stored too, because lines is indexed like plot.series from
            // here on.
            lines.push_back(l);
        }
        std::vector<std::pair<double, double>> marker_px;
        std::vector<Box> taken;
        for (const PlotMarker& m : plot.markers) {
            // A marker that can't be drawn gets a dummy position, which keeps marker_px in step
            // with plot.markers.
            const double px = usable(m.y) ? ax.map(m.x) : 0.0;
            const double py = usable(m.y) ? ay.map(m.y) : 0.0;
            marker_px.emplace_back(px, py);
            // The boxes of all markers are taken before the first label is placed, so a label also
            // avoids markers that come later in the list.
            if (usable(m.y)) taken.push_back(Box{px - 7, py - 7, px + 7, py + 7});
        }
        std::vector<LabelPlace> labels;
        for (std::size_t i = 0; i < plot.markers.size(); ++i) {
            const PlotMarker& m = plot.markers[i];
            if (!usable(m.y) || m.label.empty()) {
                // An empty entry holds the index for a marker without a label.
                labels.emplace_back();
                continue;
            }
            labels.push_back(
                place_label(m.label, marker_px[i].first, marker_px[i].second, area, lines, taken));
            // Labels are placed in the order of the markers, so earlier markers get the better
            // places.
            taken.push_back(labels.back().box);
        }

        // The legend: the first free corner of the plot area, upper left
        // first; outside the plot area on the second layout.
        double lx = 0.0;
        double ly = 0.0;
        // Without any rows there is nothing to place, and the first layout is used.
        bool placed = rows.empty();
        if (!rows.empty() && !legend_outside) {
            const double inset = 10.0;
            const double corners[][2] = {{x0 + inset, y1 + inset},
                                         {x1 - inset - legend_w, y1 + inset},
                                         {x1 - inset - legend_w, y0 - inset - legend_h},
                                         {x0 + inset, y0 - inset - legend_h}};
            for (const auto& c : corners) {
                const Box b{c[0], c[1], c[0] + legend_w, c[1] + legend_h};
                // The legend is larger than the plot area in one direction, so it would stick out
                // of this corner.
                if (b.x0 < x0 || b.x1 > x1 || b.y0 < y1 || b.y1 > y0) continue;
                // Grown by 4 pixels, so that curves and labels keep some distance from the frame
                // of the legend.
                bool free = !box_meets_lines(b.grown(4.0), lines);
                for (const Box& t : taken) free = free && !b.grown(4.0).overlaps(t);
                if (free) {
                    lx = c[0];
                    ly = c[1];
                    placed = true;
                    break;
                }
            }
        }
        if (!placed && !legend_outside) continue;  // lay out again with the legend outside
        if (legend_outside) {
            lx = x1 + 16.0;
            ly = y1;
        }

        Svg svg;
        svg.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        svg.raw("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(kWidth) +
                "\" height=\"" + num(kHeight) + "\" viewBox=\"0 0 " + num(kWidth) + " " +
                num(kHeight) +
                "\" font-family=\"DejaVu Sans, Liberation Sans, Arial, sans-serif\" "
                "font-size=\"13\">\n");
        svg.raw("<rect x=\"0\" y=\"0\" width=\"" + num(kWidth) + "\" height=\"" + num(kHeight) +
                "\" fill=\"white\"/>\n");
        svg.raw("<g id=\"title\">\n");
        // Starts where lay_out_title starts and moves by the same steps, so the last line ends
        // above the plot area.
        double ty = 14.0;
        for (const std::string& l : title.title) {
            ty += title.title_size;
            svg.text(kWidth / 2, ty, "middle", l,
                     "font-size=\"" + num(title.title_size) + "\" font-weight=\"bold\"");
            ty += 4.0;
        }
        for (const std::string& l : title.subtitle) {
            ty += kFontSize;
            svg.text(kWidth / 2, ty, "middle", l, "fill=\"#444\"");
            ty += 4.0;
        }
        svg.raw("</g>\n");

        // Grid lines and ticks.
        const double xstep = xticks.size() > 1 ? xticks[1] - xticks[0] : 1.0;
        const double ystep = yticks.size() > 1 ? yticks[1] - yticks[0] : 1.0;
        svg.raw("<g id=\"x-axis\">\n");
        for (double t : xticks) {
            const double px = ax.map(t);
            // Grid lines come before the curves and are therefore covered by them.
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
            svg.text(x0 - 10, py + 4.5, "end",
                     plot.log_y ? log_tick_label(t) : tick_label(t, ystep));
        }
        const double ymid = (y0 + y1) / 2;
        // Rotated about its own anchor point, so the title stays centred on the axis.
        svg.text(22, ymid, "middle", plot.y_title,
                 "font-size=\"15\" transform=\"rotate(-90 22 " + num(ymid) + ")\"");
        svg.raw("</g>\n");
        char ranges[160];
        // 17 significant digits bring back the exact limits when read again, so a program can turn
        // pixels into data values with the pixel frame of this rectangle.
        std::snprintf(ranges, sizeof ranges,
                      " data-x=\"%.17g %.17g\" data-y=\"%.17g %.17g\" data-y-scale=\"%s\"",
                      ax.lo, ax.hi, ay.lo, ay.hi, plot.log_y ? "log" : "linear");
        svg.raw("<rect x=\"" + num(x0) + "\" y=\"" + num(y1) + "\" width=\"" + num(x1 - x0) +
                "\" height=\"" + num(y0 - y1) +
                "\" fill=\"none\" stroke=\"black\" stroke-width=\"1.2\"" + ranges + "/>\n");

        // The curves.
        for (std::size_t i = 0; i < plot.series.size(); ++i) {
            const PlotSeries& s = plot.series[i];
            std::string pts;
            std::string dots;
            for (const auto& [px, py] : lines[i]) {
                pts += num(px) + "," + num(py) + " ";
                if (s.dots) {
                    dots += "<circle cx=\"" + num(px) + "\" cy=\"" + num(py) + "\" r=\"2.2\"/>\n";
                }
            }
            // The group is written even for a series without points, so its id can be found in the
            // document.
            svg.raw("<g class=\"series\" id=\"" + xml_escape(s.id) + "\">\n");
            if (!pts.empty()) {
                svg.raw("<polyline fill=\"none\" stroke=\"" + s.colour + "\" stroke-width=\"" +
                        stroke_style(s.style) + "\" stroke-linejoin=\"round\" points=\"" + pts +
                        "\"/>\n");
                if (!dots.empty()) svg.raw("<g fill=\"" + s.colour + "\">\n" + dots + "</g>\n");
            }
            svg.raw("</g>\n");
        }

        // The markers with their labels.
        for (std::size_t i = 0; i < plot.markers.size(); ++i) {
            const PlotMarker& m = plot.markers[i];
            if (!usable(m.y)) continue;
            const auto [px, py] = marker_px[i];
            svg.raw("<g class=\"marker\" id=\"" + xml_escape(m.id) + "\" data-px=\"" + num(px) +
                    "\" data-py=\"" + num(py) + "\">\n");
            marker_shape(svg, m.shape, px, py, m.colour, 5.0);
            if (!m.label.empty()) {
                const LabelPlace& l = labels[i];
                if (l.apart) {
                    // Limiting the marker's position to the box gives the point of the box nearest
                    // to it, where the leader line ends.
                    const double lx1 = std::clamp(px, l.box.x0, l.box.x1);
                    const double ly1 = std::clamp(py, l.box.y0, l.box.y1);
                    svg.line(px, py, lx1, ly1, "stroke=\"#888\" stroke-width=\"0.8\"");
                }
                svg.text(l.x, l.y, l.anchor, m.label, "fill=\"#222\"");
            }
            svg.raw("</g>\n");
        }

        // The labels along series: centred on a point of the polyline, the
        // nearest to its place that is free.
        {
            // A copy of the taken boxes to which the legend and each placed series label are
            // added.
            std::vector<Box> used = taken;
            if (!rows.empty()) used.push_back(Box{lx, ly, lx + legend_w, ly + legend_h});
            std::vector<Polyline> obstacles;
            // Only the curves listed here block a label. A label sits on a point of its own curve,
            // so listing that curve would rule out every place for it.
            for (std::size_t k : plot.label_obstacles) {
                if (k < lines.size()) obstacles.push_back(lines[k]);
            }
            constexpr double kLabelSize = 11.0;
            for (const SeriesLabel& sl : plot.series_labels) {
                if (sl.series >= lines.size() || lines[sl.series].empty()) continue;
                const Polyline& l = lines[sl.series];
                const double w = text_width(sl.text, kLabelSize, false);
                const auto n = static_cast<long>(l.size());
                // at is a share of the number of points, not of the length of the curve: 0.5 on
                // 101 points starts at index 50. Values outside 0 to 1 are brought to the nearest
                // end.
                const long start =
                    std::clamp(static_cast<long>(std::lround(sl.at * static_cast<double>(n - 1))),
                               0L, n - 1);
                bool found = false;
                Box box;
                double bx = 0.0;
                double by = 0.0;
                // Searches outwards from the start, one point at a time in both directions, so the
                // first free place is also the nearest by index.
                for (long k = 0; k < n && !found; ++k) {
                    for (const long idx : {start + k, start - k}) {
                        if (idx < 0 || idx >= n || (k == 0 && idx != start + k)) continue;
                        const auto [px, py] = l[static_cast<std::size_t>(idx)];
                        const Box b{px - w / 2 - 2, py - kLabelSize / 2 - 1, px + w / 2 + 2,
                                    py + kLabelSize / 2 + 1};
                        if (b.x0 < x0 + 2 || b.x1 > x1 - 2 || b.y0 < y1 + 2 || b.y1 > y0 - 2) {
                            continue;
                        }
                        bool free = !box_meets_lines(b, obstacles);
                        for (const Box& t : used) free = free && !b.overlaps(t);
                        if (!free) continue;
                        box = b;
                        bx = px;
                        by = py;
                        found = true;
                        break;
                    }
                }
                // A label without a free place is left out rather than drawn over something else.
                if (!found) continue;
                used.push_back(box);
                const std::string& colour = plot.series[sl.series].colour;
                svg.raw("<g class=\"series-label\" data-series=\"" +
                        xml_escape(plot.series[sl.series].id) + "\">\n");
                // y is the baseline, so the text is lowered by 0.36 of its size to sit centred on
                // the point. The white stroke is painted under the letters and keeps them readable
                // where the curve passes beneath.
                svg.text(bx, by + 0.36 * kLabelSize, "middle", sl.text,
                         "font-size=\"11\" fill=\"" + colour +
                             "\" stroke=\"white\" stroke-width=\"3\" stroke-linejoin=\"round\" "
                             "paint-order=\"stroke\"");
                svg.raw("</g>\n");
            }
        }

        if (!any_point) {
            svg.text((x0 + x1) / 2, (y0 + y1) / 2, "middle", "no points",
                     "font-size=\"16\" fill=\"#888\"");
        }

        if (!rows.empty()) {
            // Drawn last and nearly opaque, so the text stays readable over grid lines.
            svg.raw("<g id=\"legend\">\n<rect x=\"" + num(lx) + "\" y=\"" + num(ly) +
                    "\" width=\"" + num(legend_w) + "\" height=\"" + num(legend_h) +
                    "\" fill=\"white\" fill-opacity=\"0.92\" stroke=\"#999\"/>\n");
            double row_y = ly + kRow;
            for (const LegendRow& r : rows) {
                if (r.kind == LegendRow::Kind::series) {
                    const PlotSeries& s = plot.series[r.index];
                    // The sample uses the same colour and stroke_style as the curve, raised by 4
                    // pixels from the baseline to the middle of the text.
                    svg.line(lx + 8, row_y - 4, lx + 38, row_y - 4,
                             "stroke=\"" + s.colour + "\" stroke-width=\"" +
                                 stroke_style(s.style) + "\"");
                    svg.text(lx + 46, row_y, "start", r.text);
                } else if (r.kind == LegendRow::Kind::marker) {
                    const PlotMarker& m = plot.markers[r.index];
                    marker_shape(svg, m.shape, lx + 23, row_y - 4, m.colour, 5.0);
                    svg.text(lx + 46, row_y, "start", r.text);
                } else {
                    svg.text(lx + 8, row_y, "start", r.text, "fill=\"#444\"");
                }
                row_y += kRow;
            }
            svg.raw("</g>\n");
        }
        svg.raw("</svg>\n");
        return svg.str();
    }
}

}  // namespace zeot::cli
