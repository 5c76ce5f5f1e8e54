// Pieces of the charts (zeot::chart) shared by their source files: the frame
// of a chart, the calculations run in batches, the lines sampled and refined,
// the dome and the vapour-fraction lines from the envelope, and the automatic
// ranges and values.
#pragma once

#include <cstddef>
#include <vector>

#include "zeot/chart.hpp"
#include "zeot/zeot.hpp"

namespace zeot::chart::detail {

// The chart's ranges and the scale of its x quantity, which the refinement
// measures its steps against.
struct Frame {
    Kind kind = Kind::ph;
    double T_min = 0.0, T_max = 0.0;  // K
    double P_min = 0.0, P_max = 0.0;  // Pa
    double x_span = 1.0;              // J/kg (ph) or J/(kg K) (ts): the x range of the chart
    double molar_mass = 0.0;          // kg/mol
};

// Runs the inputs on the batch's threads and counts them (and their
// failures) into the chart's tallies.
class Runner {
public:
    Runner(unsigned threads, std::size_t& calculations, std::size_t& failures)
        : threads_(threads), calculations_(calculations), failures_(failures) {}
    std::vector<Result> run(const std::vector<Input>& inputs);

private:
    unsigned threads_;
    std::size_t& calculations_;
    std::size_t& failures_;
};

// The point of a state and the input that gave it.
Point point_of(const State& s, const Input& in);

// The chart's x quantity of a point: h_mass (ph) or s_mass (ts).
double x_of(const Point& p, Kind kind);

// A line to sample: its family and constant (value in the family's unit,
// value_molar the calculation's).
struct LineRequest {
    Family family = Family::isotherm;
    double value = 0.0;
    double value_molar = 0.0;
};

// The lines sampled over the frame and refined (chart_lines.cpp), in the
// order of the requests.
std::vector<Line> sample_lines(const Mixture& mixture, const std::vector<LineRequest>& requests,
                               const Frame& frame, const Options& options, Runner& runner);

// The dome and the vapour-fraction lines of the fractions asked for, from
// the envelope (chart_dome.cpp).
void dome_and_fractions(const Mixture& mixture, const PhaseEnvelope& envelope,
                        const std::vector<double>& fractions, const Frame& frame, Runner& runner,
                        Dome& dome, std::vector<Line>& lines);

// More points of the dome's branches where the envelope's are far apart on
// the chart: saturation pressures at the temperatures between them.
void refine_dome(const Mixture& mixture, const Frame& frame, const Options& options,
                 Runner& runner, Dome& dome);

// Automatic ranges from the envelope (chart_defaults.cpp); the options' own
// ranges are kept.
void automatic_ranges(const PhaseEnvelope& envelope, const Options& options, Frame& frame);

// Round values strictly inside (lo, hi), about `target` of them, at steps of
// 1, 2, 2.5 or 5 times a power of ten.
std::vector<double> round_values(double lo, double hi, int target);

// Pressures of 1, 2 and 5 times a power of ten within [lo, hi].
std::vector<double> round_pressures(double lo, double hi);

}  // namespace zeot::chart::detail
