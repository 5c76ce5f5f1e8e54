// The automatic choices of a chart: its ranges from the envelope, and round
// values for its lines.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "api/chart_detail.hpp"

namespace zeot::chart::detail {

namespace {

// The calculations' enthalpy and entropy searches span 13.15 K to 523.15 K:
// the automatic range stays inside it.
constexpr double kHighestAutomaticT = 520.0;  // K
// Bounds only the automatic lower pressure; a given P_min may be lower.
constexpr double kLowestAutomaticP = 1.0e4;   // Pa

// The largest of 1, 2 or 5 times a power of ten not above v, which must be positive: 3.7e5 gives
// 2e5. The small tolerances keep an exact power of ten in its own decade despite rounding.
double floor_125(double v) {
    const double d = std::pow(10.0, std::floor(std::log10(v) + 1e-12));
    double out = d;
    for (double m : {2.0, 5.0}) {
        if (d * m <= v * (1.0 + 1e-12)) out = d * m;
    }
    return out;
}

// The counterpart upwards: 3.7e5 gives 5e5. The multipliers fall, so the last one that still
// reaches v is the smallest.
double ceil_125(double v) {
    const double d = std::pow(10.0, std::floor(std::log10(v) - 1e-12));
    double out = 10.0 * d;
    for (double m : {5.0, 2.0, 1.0}) {
        if (d * m >= v * (1.0 - 1e-12)) out = d * m;
    }
    return out;
}

}  // namespace

void automatic_ranges(const PhaseEnvelope& envelope, const Options& options, Frame& frame) {
    double P_lo = std::numeric_limits<double>::infinity();
    double P_hi = 0.0;
    for (const EnvelopePoint& p : envelope.envelope.points) {
        P_lo = std::min(P_lo, p.P);
        P_hi = std::max(P_hi, p.P);
    }
    frame.P_min = options.P_min > 0.0 ? options.P_min
                                      : std::max(kLowestAutomaticP, floor_125(P_lo));
    // Twice the highest pressure leaves room above the dome: 4.2e6 Pa becomes 8.4e6, rounded up to
    // 1e7.
    frame.P_max = options.P_max > 0.0 ? options.P_max : ceil_125(2.0 * P_hi);
    if (frame.P_max <= frame.P_min) frame.P_max = frame.P_min * 10.0;
    // Temperatures: from the envelope's lowest point on the chart to half the
    // envelope's temperature span above its cricondentherm.
    double T_lo = std::numeric_limits<double>::infinity();
    double T_hi = 0.0;
    for (const EnvelopePoint& p : envelope.envelope.points) {
        // Points below the chart's lowest pressure would otherwise pull T_min down to temperatures
        // where no dome is drawn.
        if (p.P < frame.P_min * (1.0 - 1e-12)) continue;
        T_lo = std::min(T_lo, p.T);
        T_hi = std::max(T_hi, p.T);
    }
    // Without two different temperatures on the chart, 200 K to 300 K serves instead, which ends
    // as 200 K to 350 K.
    if (!(T_lo < T_hi)) {
        T_lo = 200.0;
        T_hi = 300.0;
    }
    const double auto_min = std::floor(T_lo / 10.0) * 10.0;
    // For 213 K to 345 K the minimum is 210 K, and 345 + 66 = 411 rounds up to 420 K.
    const double auto_max =
        std::min(kHighestAutomaticT, std::ceil((T_hi + 0.5 * (T_hi - T_lo)) / 10.0) * 10.0);
    frame.T_min = options.T_min > 0.0 ? options.T_min : auto_min;
    frame.T_max = options.T_max > 0.0 ? options.T_max : std::max(auto_max, frame.T_min + 10.0);
}

std::vector<double> round_values(double lo, double hi, int target) {
    std::vector<double> out;
    if (!(hi > lo)) return out;
    const double raw = (hi - lo) / std::max(1, target);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10.0 * magnitude;
    // Takes the first step not below the raw one: 210 to 420 with target 8 gives 26.25, so the
    // step is 50 and the values are 250, 300, 350 and 400.
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (m * magnitude >= raw * (1.0 - 1e-9)) {
            step = m * magnitude;
            break;
        }
    }
    // Multiplying k instead of adding steps avoids accumulated rounding; the margins drop values
    // that coincide with an end.
    for (double k = std::floor(lo / step) + 1.0; k * step < hi - 1e-9 * step; k += 1.0) {
        const double v = k * step;
        if (v > lo + 1e-9 * step) out.push_back(v);
    }
    return out;
}

std::vector<double> round_pressures(double lo, double hi) {
    std::vector<double> out;
    // Starts at the decade of lo, which must be positive, so values below lo are filtered out. For
    // 2e4 to 3e5 the result is 2e4, 5e4, 1e5 and 2e5, ends included.
    for (double d = std::pow(10.0, std::floor(std::log10(lo))); d <= hi * 1.000001; d *= 10.0) {
        for (double m : {1.0, 2.0, 5.0}) {
            const double v = d * m;
            if (v >= lo * (1.0 - 1e-9) && v <= hi * (1.0 + 1e-9)) out.push_back(v);
        }
    }
    return out;
}

}  // namespace zeot::chart::detail
