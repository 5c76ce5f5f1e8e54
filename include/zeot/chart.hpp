// zeot: P-h and T-s charts of a mixture.
//
// A chart is the saturation dome of the mixture's phase envelope (its bubble
// and dew branches, joined at the critical point or along the limit of the
// two-phase region) with families of lines across it: isotherms, isobars,
// isentropes (P-h) or isenthalps (T-s), and lines of constant vapour
// fraction. Every point of a line is a state one of the calculations of
// zeot.hpp gives (flash_tp for isotherms, isobars and the mixtures' vapour
// fractions; flash_ps for isentropes, flash_ph for isenthalps; flash_ph (P-h)
// or flash_ps (T-s) for the part of a pure fluid's isotherm or isobar inside
// the dome and for its vapour fractions; saturation_pressure for points of
// the dome), named in Point::source with its input in Point::input, so that
// the same calculation at the point's inputs gives the point again.
//
// Units (SI, as the rest of the interface):
//   T in K, P in Pa;
//   h in J/mol and h_mass in J/kg, s in J/(mol K) and s_mass in J/(kg K), on
//   the model's scales (State::enthalpy, State::entropy, State::h_mass,
//   State::s_mass);
//   vapour_fraction in mol vapour / mol mixture.
// The values of the isentropes and isenthalps are given and reported per
// mass (J/(kg K), J/kg), as the chart's axes show them; Line::value_molar
// holds the molar value the calculations take.
//
// Lines are continuous across the two-phase region and the critical region:
// a line is refined between two of its points until the step in h (P-h) or
// s (T-s) is small against the chart's range, and where the number of phases
// changes the refinement closes in on the state where the calculation puts
// the change. A state at which the calculation fails is never joined over:
// the line keeps a Gap there, with the number of failed states and the code
// of the first failure; so is a step where the calculation's own states jump
// (a Gap of kind discontinuity).
//
// Every call owns its model states (one per calculation, as the
// calculations of zeot.hpp), so charts may be made from several threads.
// The cost of a default chart of a binary is some 1 100 calculations
// (docs/benchmarks.md).
//
// Example:
//   zeot::Mixture mix({{"propane", 0.5}, {"n-butane", 0.5}});
//   zeot::chart::Chart c = zeot::chart::make(mix, zeot::chart::Kind::ph);
//   for (const zeot::chart::Line& l : c.lines) { ... l.points[k].h_mass ... }
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "zeot/zeot.hpp"

namespace zeot::chart {

// The diagram: pressure over enthalpy, or temperature over entropy.
enum class Kind {
    ph,  // x: specific enthalpy, y: pressure (logarithmic)
    ts,  // x: specific entropy, y: temperature
};

// What a line holds constant.
enum class Family {
    isotherm,         // T, value in K
    isobar,           // P, value in Pa
    isentrope,        // s, value in J/(kg K) (automatic on P-h charts)
    isenthalp,        // h, value in J/kg (automatic on T-s charts)
    vapour_fraction,  // vapour fraction of the feed, value in mol/mol
};

// One state on the chart.
struct Point {
    double T = 0.0;                // K
    double P = 0.0;                // Pa
    double h = 0.0;                // J/mol
    double h_mass = 0.0;           // J/kg
    double s = 0.0;                // J/(mol K)
    double s_mass = 0.0;           // J/(kg K)
    double vapour_fraction = 0.0;  // mol/mol
    // The calculation that gave the state: flash_tp at (T, P), flash_ps at
    // (P, s), flash_ph at (P, h), or saturation_pressure at T (liquid
    // fraction 1 on the bubble branch, 0 on the dew branch).
    Calculation source = Calculation::flash_tp;
    // The input of that calculation besides P, as given: T (K) for flash_tp
    // and saturation_pressure, H (J/mol) for flash_ph, S (J/(mol K)) for
    // flash_ps. The state's h or s meets a given H or S within the
    // enthalpy or entropy search's tolerance, so the calculation at
    // (P, input) gives the point again exactly, at (P, h) only nearly.
    double input = 0.0;
};

// Why a line is not joined between two of its points.
enum class GapKind {
    failed,         // states there failed (failed > 0, code the first's)
    outside_chart,  // the line leaves the chart's temperature range and comes back
    discontinuity,  // the calculation's states jump: a step in h or s that does not
                    // close when the step in the line's parameter is refined to
                    // 1e-9 in ln P (failed 0, code 0)
};

// Where a line is broken, between two points: points[index - 1] and
// points[index] are not joined (index == 0: before the first point;
// index == points.size(): after the last).
struct Gap {
    std::size_t index = 0;
    int failed = 0;  // states that failed there
    int code = 0;    // the library's code of the first failure (zeot.h ZEOT_ERR_*)
    // The first failed state's given temperature and pressure, where its
    // calculation takes them (0 otherwise): isotherms and isobars T and P,
    // isentropes and isenthalps P (their s or h is the line's value), the
    // dome the envelope point's T and P (a pure fluid's T).
    double T = 0.0;  // K
    double P = 0.0;  // Pa
    GapKind kind = GapKind::failed;
};

struct Line {
    Family family = Family::isotherm;
    double value = 0.0;        // the constant, in the unit of its family
    double value_molar = 0.0;  // isentrope: J/(mol K); isenthalp: J/mol; else = value
    // In the order of the line's parameter: P (T for isobars); a vapour
    // fraction's in the order of the envelope's trace, from low pressure up
    // to the dome's top (the line of 0.5 up and down again).
    std::vector<Point> points;
    std::vector<Gap> gaps;
};

// How the dome closes at its top.
enum class Closure {
    critical_point,  // the bubble and dew branches meet at the envelope's critical point
    region_limit,    // they end before one and the limit of the two-phase region joins them
    open,            // the trace reached neither (a gap at the top)
};

// The saturation dome: the envelope's bubble and dew branches (and the
// region's limit), each point with h and s of the feed from flash_tp at the
// point's (T, P); where two of them lie far apart on the chart, points of
// the saturation pressure at temperatures between them are added. A pure
// fluid's branches are the saturation pressures at the envelope's
// temperatures, as liquid and as vapour (its flash at a point of the
// vapour-pressure curve could give either phase). Each branch runs from the
// chart's lowest pressure up to the top; with Closure::critical_point both
// end at `top`, with Closure::region_limit the limit runs from the dew
// branch's last point to the bubble branch's last point.
struct Dome {
    std::vector<Point> bubble;
    std::vector<Point> dew;
    std::vector<Point> limit;
    Closure closure = Closure::open;
    // The critical point of the envelope (critical_point), or the highest
    // pressure of the limit (region_limit); not set when open.
    bool has_top = false;
    Point top;
    std::vector<Gap> bubble_gaps;  // envelope points whose flash failed
    std::vector<Gap> dew_gaps;
    std::vector<Gap> limit_gaps;
};

// Options; a number left 0 is the automatic choice.
struct Options {
    // Ranges of the chart. Automatic: the pressures from the envelope's low
    // end (at least 10 kPa) to twice its highest pressure, the temperatures
    // from its lowest point in that range to well above its cricondentherm,
    // each widened to the isotherms and isobars given. A line outside a
    // given range has no points.
    double T_min = 0.0;  // K
    double T_max = 0.0;  // K
    double P_min = 0.0;  // Pa
    double P_max = 0.0;  // Pa
    // Values of the lines. `automatic_*` true: the chart's own choice (the
    // given vector is then ignored): on P-h charts isotherms at round
    // temperatures and isentropes at round entropies, on T-s charts isobars
    // at 1, 2 and 5 times a power of ten and isenthalps at round enthalpies,
    // each over the chart's range; the families that would only run along
    // the grid (isobars of P-h, isotherms of T-s) and the families of the
    // other chart are then not drawn. false: the given values, on either
    // chart (empty: none of that family).
    bool automatic_isotherms = true;
    std::vector<double> isotherms;        // K
    bool automatic_isobars = true;
    std::vector<double> isobars;          // Pa
    bool automatic_isentropes = true;
    std::vector<double> isentropes;       // J/(kg K)
    bool automatic_isenthalps = true;
    std::vector<double> isenthalps;       // J/kg
    bool automatic_vapour_fractions = true;  // 0.1, 0.2, ..., 0.9
    std::vector<double> vapour_fractions;    // strictly between 0 and 1
    // Points per line before refinement, and the refinement: two
    // neighbours are refined while their step in the chart's x quantity
    // (h_mass or s_mass) exceeds max_step times the x range, the span from
    // the state at (T_min, P_max) to the state at (T_max, P_min).
    int points_per_line = 41;
    double max_step = 0.02;
    // Worker threads of the calculations (0: one per processor).
    unsigned threads = 0;
};

struct Chart {
    Kind kind = Kind::ph;
    double molar_mass = 0.0;  // kg/mol of the feed
    // The ranges used (the options', or the automatic ones).
    double T_min = 0.0, T_max = 0.0;  // K
    double P_min = 0.0, P_max = 0.0;  // Pa
    Dome dome;
    std::vector<Line> lines;
    // States calculated in all (the dome's, the lines' and the refinement's,
    // each one calculation of zeot.hpp), and those that failed: in the gaps,
    // beyond the chart's range where a line leaves it, or saturation
    // pressures tried between the dome's points that did not solve (the
    // envelope's own segment stays there).
    std::size_t calculations = 0;
    std::size_t failures = 0;
};

// The chart of a mixture. Throws Error for a mixture the calculations
// refuse, Error(72) where the envelope finds no saturation point,
// Error(503, 504) for ranges outside 1 K..5000 K, 1 Pa..1 GPa or not
// increasing, Error(505) for a vapour fraction outside (0, 1) or a
// non-finite line value.
Chart make(const Mixture& mixture, Kind kind, const Options& options = {});

// A curve drawn on top of a chart (a cycle): its states in order, joined by
// straight lines in the chart's coordinates, the last back to the first
// when closed.
struct OverlayPoint {
    double T = 0.0;     // K
    double P = 0.0;     // Pa
    double h = 0.0;     // J/kg
    double s = 0.0;     // J/(kg K)
    std::string label;  // drawn beside the point ("1", "2", ...); "" for none
};

struct Overlay {
    std::string label;  // legend text
    std::vector<OverlayPoint> points;
    bool closed = false;
};

// The overlay point of a calculated state (its T, P, h_mass and s_mass).
inline OverlayPoint overlay_point(const State& s, std::string label = {}) {
    OverlayPoint p;
    p.T = s.T;
    p.P = s.P;
    p.h = s.h_mass;
    p.s = s.s_mass;
    p.label = std::move(label);
    return p;
}

}  // namespace zeot::chart
