// The table of the mixed-refrigerant Joule-Thomson cycle shared by the cycle
// and the composition optimiser: the checks of the conditions, the table's
// temperatures and its flash_tp inputs, so that an optimiser's objective is
// the cycle's minimum bit for bit.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "zeot/zeot.hpp"

namespace zeot::cycle {

// Throws the refusals of mixed_refrigerant_jt for the conditions.
void check_jt_conditions(const JouleThomsonConditions& conditions);

// The table's temperature i (0 .. temperatures - 1): equally spaced, both
// ends exact.
double jt_table_temperature(const JouleThomsonConditions& conditions, int i);

// Appends the table's inputs: for every temperature, flash_tp at P_high,
// then at P_low.
void append_jt_inputs(const Mixture& mixture, const JouleThomsonConditions& conditions,
                      std::vector<Input>& inputs);

// The minimum of dh_T over a table's results (2 * temperatures of them from
// `first`), or the first failure.
struct JtMinimum {
    bool ok = false;
    double min_dh = 0.0;       // J/mol
    double min_dh_mass = 0.0;  // J/kg
    int code = 0;              // of the first failed state
    double T = 0.0;            // K, of the first failed state
    double P = 0.0;            // Pa
    std::string message;
};
JtMinimum jt_minimum(const JouleThomsonConditions& conditions, const Result* first);

}  // namespace zeot::cycle
