// The temperature profile of a heat exchanger along its enthalpy: the ends,
// the saturation points between them, and temperatures at equal steps
// between the ends, each by the flash at (T, P). The temperature of the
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
    auto known = [&](double T) {
        return std::any_of(points.begin(), points.end(), [&](const ProfilePoint& p) {
            return std::fabs(p.T - T) < kSameTemperature;
        });
    };
    for (int k = 1; k <= interior_points; ++k) {
        const double T =
            inlet.T + (outlet.T - inlet.T) * static_cast<double>(k) / (interior_points + 1);
        if (known(T)) continue;
        const StateValues v = solver.at_tp(T, P, what);
        points.push_back({v.h, v.T, v.vapour_fraction});
    }
    // From inlet to outlet: along the enthalpy in the direction of the flow.
    const bool rising = outlet.h >= inlet.h;
    std::stable_sort(points.begin(), points.end(), [&](const ProfilePoint& a, const ProfilePoint& b) {
        return rising ? a.h < b.h : a.h > b.h;
    });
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
