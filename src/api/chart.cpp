// zeot::chart::make: the checks of a chart's options, the envelope, the
// frame (ranges and the scale of the x axis from two corner states), the
// dome, and the line families in their order (isotherms, isobars,
// isentropes, isenthalps, vapour fractions).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "api/api_detail.hpp"
#include "api/chart_detail.hpp"

namespace zeot::chart {

namespace {

// Turns a mixture and its options into a finished P-h or T-s chart. Bad options are refused before
// anything is calculated; then one envelope trace supplies the dome, the vapour-fraction lines and
// the ranges left at 0. The frame is filled in stages and handed from step to step, so the order
// in make matters: ranges first, then corner states, then the x span, and only then the refinement
// and the sampled lines. The runner shared by these steps adds its counts to the chart's own
// tallies.
std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// A limit of exactly 0 means automatic and skips the range test, while NaN and infinity fail it.
// The order test runs only when both limits are given, because an automatic one is not known yet;
// equal limits are refused too, so 300 K to 300 K throws.
void check_range(double lo, double hi, double min, double max, int code, const char* what,
                 const char* unit) {
    for (const double v : {lo, hi}) {
        if (v != 0.0 && !(std::isfinite(v) && v >= min && v <= max)) {
            throw Error(code, std::string("Refused: the ") + what + " range of chart holds " +
                                  number(v) + " " + unit + ", outside " + number(min) + " " +
                                  unit + " to " + number(max) + " " + unit +
                                  " (or 0 for the automatic choice).");
        }
    }
    if (lo > 0.0 && hi > 0.0 && !(hi > lo)) {
        throw Error(code, std::string("Refused: the ") + what + " range of chart runs from " +
                              number(lo) + " " + unit + " to " + number(hi) + " " + unit +
                              ", not upwards.");
    }
}

// For isentropes and isenthalps this is the only check, since entropy and enthalpy depend on a
// reference state and may rightly be negative. Vapour fractions are not passed here because their
// own test against 0 and 1 already rejects NaN.
void check_values(const std::vector<double>& v, const char* what) {
    for (double x : v) {
        if (!std::isfinite(x)) {
            throw Error(ZEOT_ERR_REFUSED_STATE_VALUE,
                        std::string("Refused: a value of the ") + what +
                            " of chart is not finite.");
        }
    }
}

void check_options(const Options& o) {
    check_range(o.T_min, o.T_max, kMinTemperature, kMaxTemperature, ZEOT_ERR_REFUSED_TEMPERATURE,
                "temperature", "K");
    check_range(o.P_min, o.P_max, kMinPressure, kMaxPressure, ZEOT_ERR_REFUSED_PRESSURE,
                "pressure", "Pa");
    check_values(o.isotherms, "isotherms");
    check_values(o.isobars, "isobars");
    check_values(o.isentropes, "isentropes");
    check_values(o.isenthalps, "isenthalps");
    for (double T : o.isotherms) {
        if (!(T >= kMinTemperature && T <= kMaxTemperature)) {
            throw Error(ZEOT_ERR_REFUSED_TEMPERATURE,
                        "Refused: the isotherm " + number(T) + " K of chart is outside 1 K to "
                        "5000 K.");
        }
    }
    for (double P : o.isobars) {
        if (!(P >= kMinPressure && P <= kMaxPressure)) {
            throw Error(ZEOT_ERR_REFUSED_PRESSURE,
                        "Refused: the isobar " + number(P) + " Pa of chart is outside 1 Pa to "
                        "1e+09 Pa.");
        }
    }
    for (double b : o.vapour_fractions) {
        // The ends are excluded because 0 and 1 are the bubble and dew branches, which the dome
        // already draws.
        if (!(b > 0.0 && b < 1.0)) {
            throw Error(ZEOT_ERR_REFUSED_STATE_VALUE,
                        "Refused: the vapour fraction " + number(b) +
                            " of chart is not strictly between 0 and 1.");
        }
    }
    if (o.points_per_line < 2) {
        throw Error(ZEOT_ERR_REFUSED_STATE_VALUE,
                    "Refused: points_per_line of chart is " + std::to_string(o.points_per_line) +
                        ", fewer than 2.");
    }
    // Written as a negation so that NaN, for which each comparison is false, is refused as well.
    if (!(o.max_step > 0.0 && o.max_step <= 1.0)) {
        throw Error(ZEOT_ERR_REFUSED_STATE_VALUE,
                    "Refused: max_step of chart is " + number(o.max_step) +
                        ", not in (0, 1].");
    }
}

// The quality curves to trace for the fractions: one per pair (b, 1 - b).
std::vector<double> quality_curves(const std::vector<double>& fractions) {
    std::vector<double> out;
    for (double b : fractions) {
        // A curve traced for b has the vapour fraction b on its dew side and 1 - b on its bubble
        // side, so 0.3 and 0.7 share the curve 0.3. The nine automatic fractions therefore need
        // five curves, 0.1 to 0.5.
        const double lo = std::min(b, 1.0 - b);
        // An exact comparison would miss pairs, since 1.0 - 0.9 is not quite 0.1 in floating point
        // and the same curve would be traced twice.
        const bool known = std::any_of(out.begin(), out.end(),
                                       [&](double k) { return std::fabs(k - lo) < 1e-12; });
        if (!known) out.push_back(lo);
    }
    return out;
}

// Keeps the value in the family's own unit next to the one the calculation takes. The factor is 1
// for temperatures and pressures and the molar mass for mass-based entropy and enthalpy: 2000
// J/(kg K) at 0.05 kg/mol becomes 100 J/(mol K).
void add(std::vector<detail::LineRequest>& out, Family f, const std::vector<double>& values,
         double molar_factor) {
    for (double v : values) out.push_back(detail::LineRequest{f, v, v * molar_factor});
}

}  // namespace

Chart make(const Mixture& mixture, Kind kind, const Options& options) {
    check_options(options);
    Chart chart;
    chart.kind = kind;
    // The runner holds references to these two tallies, so it must not outlive the chart.
    detail::Runner runner(options.threads, chart.calculations, chart.failures);

    std::vector<double> fractions = options.vapour_fractions;
    if (options.automatic_vapour_fractions) {
        // The automatic choice replaces fractions the caller gave, although those have been
        // checked all the same.
        fractions = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
    }
    EnvelopeOptions eo;
    eo.quality_lines = quality_curves(fractions);
    const PhaseEnvelope env = envelope(mixture, eo);

    detail::Frame frame;
    frame.kind = kind;
    detail::automatic_ranges(env, options, frame);
    // An automatic range covers the isotherms and isobars given.
    if (!options.automatic_isotherms) {
        for (double T : options.isotherms) {
            // Only a limit left at 0 is widened: with an automatic T_min of 250 K an isotherm at
            // 230 K moves it to 230 K, but a given T_min of 250 K stays. This has to happen before
            // the corner states, which are calculated at the final limits.
            if (options.T_min == 0.0) frame.T_min = std::min(frame.T_min, T);
            if (options.T_max == 0.0) frame.T_max = std::max(frame.T_max, T);
        }
    }
    if (!options.automatic_isobars) {
        for (double P : options.isobars) {
            if (options.P_min == 0.0) frame.P_min = std::min(frame.P_min, P);
            if (options.P_max == 0.0) frame.P_max = std::max(frame.P_max, P);
        }
    }

    // Two corners of the chart: the cold liquid at the highest pressure and
    // the warm vapour at the lowest give the x range and the molar mass.
    const std::vector<Result> corners =
        runner.run({Input::flash_tp(mixture, frame.T_min, frame.P_max),
                    Input::flash_tp(mixture, frame.T_max, frame.P_min)});
    // The mole-fraction average stands in when both corner flashes fail; otherwise the molar mass
    // of a calculated state replaces it.
    double M = 0.0;
    for (std::size_t i = 0; i < mixture.size(); ++i) {
        M += mixture.fractions()[i] * component(mixture.ids()[i]).molar_mass;
    }
    for (const Result& r : corners) {
        if (r.ok()) M = r.state->molar_mass;
    }
    frame.molar_mass = M;
    double h_lo = 0.0, h_hi = 0.0, s_lo = 0.0, s_hi = 0.0;
    // Both corners are needed, as the cold one gives only the lower end of x and the warm one only
    // the upper.
    const bool have_corners = corners[0].ok() && corners[1].ok();
    if (have_corners) {
        h_lo = corners[0].state->h_mass;
        h_hi = corners[1].state->h_mass;
        s_lo = corners[0].state->s_mass;
        s_hi = corners[1].state->s_mass;
    }

    detail::dome_and_fractions(mixture, env, fractions, frame, runner, chart.dome, chart.lines);
    // Without the corners, the dome's extent.
    if (!have_corners) {
        // The first point sets both ends, so that the initial zeros do not count as part of the
        // range.
        bool first = true;
        for (const std::vector<Point>* b : {&chart.dome.bubble, &chart.dome.dew}) {
            for (const Point& p : *b) {
                if (first) {
                    h_lo = h_hi = p.h_mass;
                    s_lo = s_hi = p.s_mass;
                    first = false;
                }
                h_lo = std::min(h_lo, p.h_mass);
                h_hi = std::max(h_hi, p.h_mass);
                s_lo = std::min(s_lo, p.s_mass);
                s_hi = std::max(s_hi, p.s_mass);
            }
        }
    }
    // The lower bound keeps the span positive when the range is empty or reversed. With a span of
    // zero the step in refine_dome would be zero too, and nearly every segment would count as too
    // long.
    frame.x_span = std::max(kind == Kind::ph ? h_hi - h_lo : s_hi - s_lo, 1e-6);
    detail::refine_dome(mixture, frame, options, runner, chart.dome);

    // The families: given values, or the chart's automatic ones (P-h:
    // isotherms and isentropes; T-s: isobars and isenthalps; the lines that
    // would only run along the grid, isobars of P-h and isotherms of T-s,
    // only when given).
    const bool ph = kind == Kind::ph;
    std::vector<detail::LineRequest> requests;
    // The values come from the final range, so this must follow the widening above. If neither the
    // corners nor the dome gave a range, s and h run from 0 to 0 and round_values returns no
    // lines.
    add(requests, Family::isotherm,
        options.automatic_isotherms
            ? (ph ? detail::round_values(frame.T_min, frame.T_max, 8) : std::vector<double>{})
            : options.isotherms,
        1.0);
    add(requests, Family::isobar,
        options.automatic_isobars
            ? (ph ? std::vector<double>{} : detail::round_pressures(frame.P_min, frame.P_max))
            : options.isobars,
        1.0);
    add(requests, Family::isentrope,
        options.automatic_isentropes
            ? (ph ? detail::round_values(s_lo, s_hi, 8) : std::vector<double>{})
            : options.isentropes,
        M);
    add(requests, Family::isenthalp,
        options.automatic_isenthalps
            ? (ph ? std::vector<double>{} : detail::round_values(h_lo, h_hi, 8))
            : options.isenthalps,
        M);
    std::vector<Line> lines = detail::sample_lines(mixture, requests, frame, options, runner);
    // The vapour-fraction lines were put into chart.lines by dome_and_fractions earlier; appending
    // them here places them after the sampled families.
    lines.insert(lines.end(), chart.lines.begin(), chart.lines.end());
    chart.lines = std::move(lines);

    chart.molar_mass = M;
    chart.T_min = frame.T_min;
    chart.T_max = frame.T_max;
    chart.P_min = frame.P_min;
    chart.P_max = frame.P_max;
    return chart;
}

}  // namespace zeot::chart
