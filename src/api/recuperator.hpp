// The counterflow recuperator of the mixed-refrigerant Joule-Thomson cycle,
// from the cycle's table of enthalpies at the two pressures.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "zeot/zeot.hpp"

namespace zeot::cycle {

// The enthalpy of a stream at temperature T (a flash_tp at its pressure);
// throws zeot::Error where the flash fails.
using StreamEnthalpy = std::function<double(double T)>;

struct RecuperatorStreams {
    std::vector<double> T;       // K, the table's temperatures, increasing
    std::vector<double> h_high;  // J/mol at P_high, strictly increasing in T
    std::vector<double> h_low;   // J/mol at P_low, strictly increasing in T
    StreamEnthalpy enthalpy_high;
    StreamEnthalpy enthalpy_low;
};

// How the profile's temperatures are found.
enum class ProfileTemperatures { interpolated, solved };

// The recuperator with load q (J/mol) and `points` profile points (>= 2).
// Sets computed false with a reason where an end temperature lies outside
// the table (the load exceeds dh_T at that end) or its solve fails.
// *flash_calls is increased by the flashes made.
Recuperator recuperator(const RecuperatorStreams& streams, double q, int points,
                        ProfileTemperatures profile, std::size_t* flash_calls);

}  // namespace zeot::cycle
