// A monotone piecewise-cubic interpolant (Fritsch-Carlson) of tabulated
// values: between the knots it neither overshoots nor turns back, so a
// temperature read off a table of enthalpies stays within the temperatures
// of its interval.
#pragma once

#include <vector>

namespace zeot::cycle {

class MonotoneCurve {
public:
    MonotoneCurve() = default;
    // x strictly increasing, y monotone (non-decreasing or non-increasing);
    // at least two knots.
    MonotoneCurve(std::vector<double> x, std::vector<double> y);

    // y at x, clamped to the end knots outside [x.front(), x.back()]; the
    // knot's own value at a knot.
    double operator()(double x) const;

    double front() const { return x_.front(); }
    double back() const { return x_.back(); }

private:
    std::vector<double> x_;
    std::vector<double> y_;
    std::vector<double> slope_;  // dy/dx at each knot
};

}  // namespace zeot::cycle
