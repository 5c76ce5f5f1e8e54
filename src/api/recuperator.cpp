// The recuperator between the warm end and the valve. The hot stream enters
// at T_warm with the table's h(T_warm, P_high); the cold stream enters from
// the load at T_cold with h(T_cold, P_low). The two balances of the cycle
// fix the other ends' enthalpies (h_cold_out = h_hot_in + q, h_hot_out =
// h_cold_in - q); their temperatures are solved on the flash, and the
// profile between them read off the table's curves at equal steps of duty.
#include "api/recuperator.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "api/monotone_curve.hpp"

namespace zeot::cycle {

namespace {

std::string format(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// The temperature where the stream's enthalpy is `target`, within the
// table's interval that holds it: regula falsi (Illinois) on the flash,
// started on the table's interval. The knot itself where target is a knot's.
double solve_temperature(const std::vector<double>& T, const std::vector<double>& h,
                         double target, const StreamEnthalpy& enthalpy,
                         std::size_t* flash_calls) {
    // The binary search needs h in rising order, and target must lie between its first and last
    // value; recuperator() checks this before it calls. A target below h[0] would have no knot j -
    // 1.
    const auto it = std::lower_bound(h.begin(), h.end(), target);
    const std::size_t j = static_cast<std::size_t>(it - h.begin());
    if (j < h.size() && h[j] == target) return T[j];
    // h[j - 1] < target < h[j]
    double a = T[j - 1], fa = h[j - 1] - target;
    double b = T[j], fb = h[j] - target;
    int side = 0;
    for (int iteration = 0; iteration < 60; ++iteration) {
        // The zero of the straight line through both bracket ends. With a = 100, fa = -2 and b =
        // 110, fb = 3 it gives c = 104.
        const double c = (a * fb - b * fa) / (fb - fa);
        // Rounding can put c on an end of a very narrow bracket, and a NaN fails the test as well.
        // Either way no progress is left, and the better end is returned.
        if (!(c > a && c < b)) break;
        // Counted before the flash runs, so a call that throws is included.
        ++*flash_calls;
        const double fc = enthalpy(c) - target;
        // The tolerance is relative for large enthalpies, and the added 1 keeps it above zero near
        // target 0. For a target of 9999 it is 1e-9.
        if (std::fabs(fc) <= 1e-13 * (std::fabs(target) + 1.0)) return c;
        if ((fc < 0.0) == (fa < 0.0)) {
            a = c;
            fa = fc;
            // The same end has moved twice running, so the other one is stuck. Halving the stuck
            // end's stored value pulls the next c towards it; plain regula falsi could creep up
            // from one side for many steps.
            if (side == -1) fb *= 0.5;
            side = -1;
        } else {
            b = c;
            fb = fc;
            if (side == 1) fa *= 0.5;
            side = 1;
        }
        if (b - a <= 1e-12 * b) break;
    }
    return std::fabs(fa) < std::fabs(fb) ? a : b;
}

// A stream's T(h): the table's knots with the solved end inserted.
MonotoneCurve stream_curve(const std::vector<double>& T, const std::vector<double>& h,
                           double T_end, double h_end) {
    std::vector<double> x;
    std::vector<double> y;
    x.reserve(h.size() + 1);
    y.reserve(h.size() + 1);
    bool inserted = false;
    for (std::size_t i = 0; i < h.size(); ++i) {
        // Places the solved end in order among the knots. With h = 10, 20, 30 an end at 25 gives
        // 10, 20, 25, 30; an end at 20 takes the place of that knot, so no enthalpy appears twice.
        if (!inserted && h_end <= h[i]) {
            x.push_back(h_end);
            y.push_back(T_end);
            inserted = true;
            if (h_end == h[i]) continue;
        }
        x.push_back(h[i]);
        y.push_back(T[i]);
    }
    if (!inserted) {
        x.push_back(h_end);
        y.push_back(T_end);
    }
    return MonotoneCurve(std::move(x), std::move(y));
}

}  // namespace

std::string recuperator_status_name(RecuperatorStatus status) {
    switch (status) {
        case RecuperatorStatus::computed: return "computed";
        case RecuperatorStatus::table_failed: return "table_failed";
        case RecuperatorStatus::enthalpy_not_rising: return "enthalpy_not_rising";
        case RecuperatorStatus::no_refrigeration: return "no_refrigeration";
        case RecuperatorStatus::load_exceeds_warm_end: return "load_exceeds_warm_end";
        case RecuperatorStatus::load_exceeds_cold_end: return "load_exceeds_cold_end";
        case RecuperatorStatus::no_duty: return "no_duty";
        case RecuperatorStatus::solve_failed: return "solve_failed";
    }
    // Reached only by a value outside the enumerators. The switch has no default, which lets a
    // compiler warn when a new status lacks its case.
    return "unknown";
}

// Expects the table from cold to warm, with both enthalpy columns rising and as long as T. A
// refusal returns early with status and reason set, and with the load and the end enthalpies
// already filled in.
Recuperator recuperator(const RecuperatorStreams& s, double q, int points,
                        ProfileTemperatures profile, std::size_t* flash_calls) {
    Recuperator r;
    const std::size_t n = s.T.size();
    r.load = q;
    r.T_hot_in = s.T.back();
    r.T_cold_in = s.T.front();
    r.h_hot_in = s.h_high.back();
    r.h_cold_in = s.h_low.front();
    r.h_cold_out = r.h_hot_in + q;
    r.h_hot_out = r.h_cold_in - q;
    // The same as q > h_low.back() - h_high.back(), the difference the message prints. With 1000
    // and 900 there, a load of 120 asks for 1020 and is refused against a limit of 100.
    if (r.h_cold_out > s.h_low.back()) {
        r.status = RecuperatorStatus::load_exceeds_warm_end;
        r.reason = "the load " + format(q) + " J/mol exceeds dh_T at the warm end (" +
                   format(s.h_low.back() - s.h_high.back()) +
                   " J/mol): the cold stream would leave above T_warm";
        return r;
    }
    if (r.h_hot_out < s.h_high.front()) {
        r.status = RecuperatorStatus::load_exceeds_cold_end;
        r.reason = "the load " + format(q) + " J/mol exceeds dh_T at the cold end (" +
                   format(s.h_low.front() - s.h_high.front()) +
                   " J/mol): the hot stream would reach the valve below T_cold";
        return r;
    }
    // Together with the two tests above this puts both outlet enthalpies inside their table
    // columns, as solve_temperature() requires, and keeps the duty from being negative.
    if (r.h_cold_out < s.h_low.front() || r.h_hot_out > s.h_high.back()) {
        r.status = RecuperatorStatus::no_duty;
        r.reason = "the load " + format(q) +
                   " J/mol leaves no duty: the streams' enthalpies do not span the "
                   "recuperator";
        return r;
    }
    try {
        r.T_cold_out = solve_temperature(s.T, s.h_low, r.h_cold_out, s.enthalpy_low, flash_calls);
        r.T_hot_out = solve_temperature(s.T, s.h_high, r.h_hot_out, s.enthalpy_high, flash_calls);
    } catch (const Error& e) {
        r.status = RecuperatorStatus::solve_failed;
        r.reason = "the end temperature solve failed (code " + std::to_string(e.code()) +
                   "): " + e.what();
        return r;
    }
    // The cold side gives the same figure, since q shifts both outlets equally: h_cold_out -
    // h_cold_in is also h_hot_in - h_cold_in + q. One duty can therefore step both streams.
    r.duty = r.h_hot_in - r.h_hot_out;
    const MonotoneCurve hot = stream_curve(s.T, s.h_high, r.T_hot_out, r.h_hot_out);
    const MonotoneCurve cold = stream_curve(s.T, s.h_low, r.T_cold_out, r.h_cold_out);

    r.profile.resize(static_cast<std::size_t>(points));
    for (int k = 0; k < points; ++k) {
        RecuperatorPoint& p = r.profile[static_cast<std::size_t>(k)];
        // Both ends take the known values directly, so they carry no rounding from the steps. They
        // also keep the division by points - 1 to cases with at least three points.
        if (k == 0) {
            p = {0.0, r.T_hot_in, r.T_cold_out, r.h_hot_in, r.h_cold_out};
        } else if (k == points - 1) {
            p = {r.duty, r.T_hot_out, r.T_cold_in, r.h_hot_out, r.h_cold_in};
        } else {
            // Duty is counted from the warm end, and both enthalpies fall along it because the
            // streams run in opposite directions. With 5 points and a duty of 2000, k = 1 stands
            // at 500.
            p.duty = r.duty * k / (points - 1);
            p.h_hot = r.h_hot_in - p.duty;
            p.h_cold = r.h_cold_out - p.duty;
            if (profile == ProfileTemperatures::solved) {
                try {
                    // The solved profile costs flash calls at each inner point; the other choice
                    // below only reads the curves.
                    p.T_hot = solve_temperature(s.T, s.h_high, p.h_hot, s.enthalpy_high,
                                                flash_calls);
                    p.T_cold = solve_temperature(s.T, s.h_low, p.h_cold, s.enthalpy_low,
                                                 flash_calls);
                } catch (const Error& e) {
                    // Points before the failing one are already filled; clearing them prevents a
                    // partial profile from being taken for a whole one.
                    r.profile.clear();
                    r.status = RecuperatorStatus::solve_failed;
                    r.reason = "a profile temperature's solve failed (code " +
                               std::to_string(e.code()) + "): " + e.what();
                    return r;
                }
            } else {
                p.T_hot = hot(p.h_hot);
                p.T_cold = cold(p.h_cold);
            }
        }
    }

    // The pinch: the two ends, and every table temperature inside each
    // stream's range with the other stream read off its curve.
    auto consider = [&r](double duty, double T_hot, double T_cold) {
        const double dT = T_hot - T_cold;
        // The strict comparison keeps the first of equal differences, so on a tie the warm end
        // wins.
        if (dT < r.pinch_dT) {
            r.pinch_dT = dT;
            r.pinch_duty = duty;
            r.pinch_T_hot = T_hot;
            r.pinch_T_cold = T_cold;
        }
    };
    // Must come before the first consider(), which compares with it; starting from infinity, any
    // finite difference is accepted.
    r.pinch_dT = std::numeric_limits<double>::infinity();
    consider(0.0, r.T_hot_in, r.T_cold_out);
    consider(r.duty, r.T_hot_out, r.T_cold_in);
    for (std::size_t i = 0; i < n; ++i) {
        // Strict limits, because the two ends were considered above. The search uses table
        // temperatures and not profile points, so the pinch does not depend on points or on the
        // profile choice.
        if (s.T[i] > r.T_hot_out && s.T[i] < r.T_hot_in) {
            const double duty = r.h_hot_in - s.h_high[i];
            // The same duty leads to the cold stream's enthalpy at this place. With h_hot_in =
            // 900, h_high[i] = 700 and h_cold_out = 950 the duty is 200, and the cold curve is
            // read at 750.
            consider(duty, s.T[i], cold(r.h_cold_out - duty));
        }
        if (s.T[i] > r.T_cold_in && s.T[i] < r.T_cold_out) {
            const double duty = r.h_cold_out - s.h_low[i];
            consider(duty, hot(r.h_hot_in - duty), s.T[i]);
        }
    }
    // The small allowance, 3e-7 K at 300 K, lets a pinch of zero pass in spite of rounding. A
    // crossing of the streams only clears feasible: the result still counts as computed.
    r.feasible = r.pinch_dT >= -1e-9 * r.T_hot_in;
    r.computed = true;
    r.status = RecuperatorStatus::computed;
    return r;
}

}  // namespace zeot::cycle
