/*
 * Turns tabulated points into a smooth curve that stays within the values of each interval. The
 * constructor works out one slope per knot from the neighbouring secants, and evaluation finds the
 * interval around x and blends its two values and slopes with the cubic Hermite polynomials.
 * Evaluation reads the end knots directly, so the table must not be empty.
 */
#include "api/monotone_curve.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace zeot::cycle {

MonotoneCurve::MonotoneCurve(std::vector<double> x, std::vector<double> y)
    : x_(std::move(x)), y_(std::move(y)), slope_(x_.size(), 0.0) {
    const std::size_t n = x_.size();
    if (n < 2) return;
    std::vector<double> secant(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        secant[i] = (y_[i + 1] - y_[i]) / (x_[i + 1] - x_[i]);
    }
    slope_[0] = secant[0];
    slope_[n - 1] = secant[n - 2];
    for (std::size_t i = 1; i + 1 < n; ++i) {
        // Zero slope at a local extremum or a flat interval; otherwise the
        // weighted harmonic mean of the neighbouring secants (Fritsch-Butland),
        // which keeps every interval monotone.
        const double a = secant[i - 1];
        const double b = secant[i];
        if (a * b <= 0.0) {
            slope_[i] = 0.0;
        } else {
            const double ha = x_[i] - x_[i - 1];
            const double hb = x_[i + 1] - x_[i];
            const double w1 = 2.0 * hb + ha;
            const double w2 = hb + 2.0 * ha;
            // For equal widths of 1 and secants 1 and 3, both weights are 3 and the slope is 6 /
            // (3 + 1) = 1.5, nearer the flatter side.
            slope_[i] = (w1 + w2) / (w1 / a + w2 / b);
        }
    }
}

double MonotoneCurve::operator()(double x) const {
    if (x <= x_.front()) return y_.front();
    if (x >= x_.back()) return y_.back();
    // upper_bound finds the first knot above x, so one less is the interval's left knot. The two
    // returns above keep i + 1 inside the table.
    const std::size_t i =
        static_cast<std::size_t>(std::upper_bound(x_.begin(), x_.end(), x) - x_.begin()) - 1;
    if (x == x_[i]) return y_[i];
    const double h = x_[i + 1] - x_[i];
    const double t = (x - x_[i]) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double h00 = 2.0 * t3 - 3.0 * t2 + 1.0;
    const double h10 = t3 - 2.0 * t2 + t;
    const double h01 = -2.0 * t3 + 3.0 * t2;
    const double h11 = t3 - t2;
    const double y = h00 * y_[i] + h10 * h * slope_[i] + h01 * y_[i + 1] + h11 * h * slope_[i + 1];
    // Rounding may step a hair outside the interval's values.
    const double lo = std::min(y_[i], y_[i + 1]);
    const double hi = std::max(y_[i], y_[i + 1]);
    return std::clamp(y, lo, hi);
}

}  // namespace zeot::cycle
