// Shared fixtures of the test suite: the mixture set-up that every solver
// runs, evaluated at one temperature.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "databank/databank.hpp"
#include "databank/pairs.hpp"
#include "model/eos.hpp"
#include "model/ideal_gas.hpp"
#include "model/model.hpp"
#include "zeot/zeot.h"

namespace zeot::test {

// The gas constant the exports pass: 8.314 in single precision.
constexpr double kR = 8.314000129699707;

inline void set_up_mixture(Model& m, std::initializer_list<int> id_list) {
    std::vector<int> ids(id_list);
    const int N = static_cast<int>(ids.size());
    load_component_constants(m, N, ids.data());
    load_omega_coefficients(m, N, ids.data());
    fill_pair_factors(m);
    set_special_pairs(m, 300.0, PairLookup::look_up);
}

// The temperature-dependent model state at T: special pairs, parameters and
// their derivatives, ideal-gas arrays.
inline void evaluate_at(Model& m, double T) {
    set_special_pairs(m, T, PairLookup::reevaluate);
    compute_eos_parameters(m, kR, T);
    compute_parameter_t_derivatives(m, kR, T, CarbonDioxideDerivatives::from_row);
    ideal_gas_properties(m, T);
}

// The result vector of HTZEOT for feed (ids, z) at T (K) and P (Pa), through
// the C export.
inline std::vector<double> htzeot_result(const std::vector<double>& ids,
                                         const std::vector<double>& z, double P_Pa, double T) {
    std::vector<double> res(ZEOT_RESULT_SIZE);
    const std::int32_t N = static_cast<std::int32_t>(ids.size());
    double P = P_Pa;
    HTZEOT(&N, ids.data(), z.data(), &P, &T, res.data());
    return res;
}

// The result vector of TLZEOT for feed (ids, z) at P (Pa): the bubble point
// for L = 1, the dew point for L = 0.
inline std::vector<double> tlzeot_result(const std::vector<double>& ids,
                                         const std::vector<double>& z, double P_Pa, double L) {
    std::vector<double> res(ZEOT_RESULT_SIZE);
    const std::int32_t N = static_cast<std::int32_t>(ids.size());
    double P = P_Pa;
    TLZEOT(&N, ids.data(), z.data(), &P, &L, res.data());
    return res;
}

}  // namespace zeot::test
