/*
 * Sets up the mixture model at one temperature, solves the cubic once from a liquid-like start (Z
 * near 0) and once from a vapour-like start (Z = 1), and reduces the two volumes to one relative
 * gap.
 */
#include "model_volumes.hpp"

#include <cmath>
#include <memory>

#include "databank/pairs.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "model/eos.hpp"
#include "model/model.hpp"
#include "model/utilities.hpp"

namespace coverage {

namespace {

// The gas constant the exports pass: 8.314 in single precision.
constexpr double kGasConstant = 8.314000129699707;

}  // namespace

// Dividing by the larger volume keeps a valid gap from 0 up to below 1, so -1 cannot be mistaken
// for one: volumes of 0.05 and 1.0 give 0.95, and equal roots give 0.
double eos_volume_gap(const std::vector<int>& ids, const std::vector<double>& x,
                      const std::vector<double>& y, double T, double P_Pa) {
    // The count is checked before anything is copied because xn and yn are fixed arrays of
    // kMaxComponents, and x and y must each hold one entry per id.
    const int N = static_cast<int>(ids.size());
    if (N < 1 || N > zeot::kMaxComponents || x.size() != ids.size() || y.size() != ids.size()) return -1.0;
    const double P = P_Pa / 1000.0;  // kPa
    double xn[zeot::kMaxComponents];
    double yn[zeot::kMaxComponents];
    zeot::normalise_composition(N, x.data(), xn);
    zeot::normalise_composition(N, y.data(), yn);
    auto m = std::make_unique<zeot::Model>();
    zeot::set_up_mixture(*m, N, ids.data(), xn);
    zeot::evaluate_model_at(*m, kGasConstant, T, zeot::PairLookup::look_up);
    zeot::PhaseParameters liq;
    zeot::PhaseParameters vap;
    int err = 0;
    double Z_L = 1e-6;
    const double V_L = zeot::solve_z(*m, Z_L, kGasConstant, P, T, xn, liq, err);
    if (err != 0) return -1.0;
    double Z_V = 1.0;
    const double V_V = zeot::solve_z(*m, Z_V, kGasConstant, P, T, yn, vap, err);
    if (err != 0 || !(V_L > 0.0) || !(V_V > 0.0)) return -1.0;
    return std::fabs(V_L - V_V) / std::fmax(V_L, V_V);
}

}  // namespace coverage
