// The temperature profile of a heat exchanger along its enthalpy: the ends,
// the saturation points between them, and points inside each segment between
// those, shared out by the segments' heat, at equal temperature steps, each
// by the flash at (T, P). The temperature of the
// refrigerant changes monotonically along an exchanger at constant pressure
// (through the two-phase region of a blend too), so the flash at a
// temperature between the ends lands between their enthalpies; a pure
// component's two-phase part is the straight line between its saturation
// points.
#include <algorithm>
#include <cmath>
#include <vector>

#include "api/cycle_detail.hpp"

namespace zeot::cycle_detail {

namespace {

struct ProfilePoint {
    double h;
    double T;
    double vapour_fraction;
};

// Temperatures this close (K) to a point already in the profile add nothing.
constexpr double kSameTemperature = 1e-6;

}  // namespace

cycle::ExchangerProfile exchanger_profile(StateSolver& solver, double P,
                                          const StateValues& inlet, const StateValues& outlet,
                                          const StateValues* saturation, int saturation_count,
                                          int interior_points, double molar_mass,
                                          const char* what) {
    std::vector<ProfilePoint> points;
    points.reserve(static_cast<std::size_t>(interior_points + saturation_count + 2));
    points.push_back({inlet.h, inlet.T, inlet.vapour_fraction});
    points.push_back({outlet.h, outlet.T, outlet.vapour_fraction});
    const double h_lo = std::min(inlet.h, outlet.h);
    const double h_hi = std::max(inlet.h, outlet.h);
    for (int k = 0; k < saturation_count; ++k) {
        const StateValues& sat = saturation[k];
        if (sat.h > h_lo && sat.h < h_hi) points.push_back({sat.h, sat.T, sat.vapour_fraction});
    }
    // The ends and saturation points split the exchanger into segments (the
    // desuperheating vapour, the two-phase part, the subcooled liquid, ...).
    // The interior points go to the segments in proportion to their heat, at
    // equal temperature steps inside each; a segment at one temperature (a
    // pure component's two-phase part) is the straight line of its ends.
    const bool rising = outlet.h >= inlet.h;
    auto along = [&](const ProfilePoint& a, const ProfilePoint& b) {
        return rising ? a.h < b.h : a.h > b.h;
    };
    std::stable_sort(points.begin(), points.end(), along);
    const std::vector<ProfilePoint> ends = points;
    const std::size_t segments = ends.size() - 1;
    std::vector<double> weight(segments, 0.0);
    double total = 0.0;
    for (std::size_t k = 0; k < segments; ++k) {
        if (std::fabs(ends[k + 1].T - ends[k].T) > kSameTemperature) {
            weight[k] = std::fabs(ends[k + 1].h - ends[k].h);
            total += weight[k];
        }
    }
    std::vector<int> share(segments, 0);
    if (total > 0.0) {
        // Largest remainders, so that the shares add up to interior_points.
        std::vector<double> remainder(segments, 0.0);
        int given = 0;
        for (std::size_t k = 0; k < segments; ++k) {
            const double exact = interior_points * weight[k] / total;
            share[k] = static_cast<int>(std::floor(exact));
            remainder[k] = weight[k] > 0.0 ? exact - share[k] : -1.0;
            given += share[k];
        }
        for (; given < interior_points; ++given) {
            const auto k = static_cast<std::size_t>(
                std::max_element(remainder.begin(), remainder.end()) - remainder.begin());
            ++share[k];
            remainder[k] = -1.0;
        }
    }
    for (std::size_t k = 0; k < segments; ++k) {
        const double T0 = ends[k].T, T1 = ends[k + 1].T;
        for (int i = 1; i <= share[k]; ++i) {
            const double T = T0 + (T1 - T0) * static_cast<double>(i) / (share[k] + 1);
            const StateValues v = solver.at_tp(T, P, what);
            points.push_back({v.h, v.T, v.vapour_fraction});
        }
    }
    // From inlet to outlet: along the enthalpy in the direction of the flow.
    std::stable_sort(points.begin(), points.end(), along);
    cycle::ExchangerProfile profile;
    profile.P = P;
    for (const ProfilePoint& p : points) {
        profile.h.push_back(p.h);
        profile.h_mass.push_back(p.h / molar_mass);
        profile.T.push_back(p.T);
        profile.vapour_fraction.push_back(p.vapour_fraction);
    }
    return profile;
}

}  // namespace zeot::cycle_detail
