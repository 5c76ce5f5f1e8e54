// The states of a refrigeration cycle on the cycle's own model state.
#include "api/cycle_states.hpp"

#include <cstdint>
#include <cstdio>
#include <new>

#include "api/api_detail.hpp"
#include "interface/own_state_call.hpp"
#include "zeot/zeot.h"

namespace zeot::cycle_detail {

namespace {

// The slots are numbered from 1 and the result array from 0, so slot 25, the mixture enthalpy, is
// res[24].
constexpr int slot(int k) { return k - 1; }

// Turns a null state into bad_alloc, so that run can dereference state_ without a test.
OwnState* allocate_state() {
    OwnState* s = new_own_state();
    if (s == nullptr) throw std::bad_alloc();
    return s;
}

}  // namespace

// Six significant digits: 273.15 stays "273.15" and 1234567 becomes "1.23457e+06". The longest
// such text is far shorter than the buffer.
std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string cycle_message(const std::string& text) { return "vapour_compression: " + text; }

// The mixture is held by reference and read again in run, so it must outlive the solver. pairs_
// stays null for a mixture without overrides; otherwise it points into this object, which a
// member-wise copy would get wrong.
StateSolver::StateSolver(const Mixture& mixture)
    : mixture_(mixture), state_(allocate_state(), delete_own_state) {
    if (mixture.has_overrides()) {
        model_overrides(mixture, overrides_);
        pairs_ = &overrides_;
    }
}

StateSolver::~StateSolver() = default;

// The given values of a calculation, for the message of its failure.
static std::string given_values(int calculation, double T, double P, double H, double S, double L) {
    // The exact comparison is sound because the saturation calls pass the literals 0.0 (dew) and
    // 1.0 (bubble). The flashes do not use this word.
    const char* side = L == 0.0 ? "dew" : "bubble";
    switch (calculation) {
        case ZEOT_CALC_FLASH_TP:
            return "flash at T = " + number(T) + " K, P = " + number(P) + " Pa";
        case ZEOT_CALC_FLASH_PH:
            return "flash at P = " + number(P) + " Pa, h = " + number(H) + " J/mol";
        case ZEOT_CALC_FLASH_PS:
            return "flash at P = " + number(P) + " Pa, s = " + number(S) + " J/(mol K)";
        case ZEOT_CALC_SATURATION_PRESSURE:
            return std::string(side) + " pressure at T = " + number(T) + " K";
        default:
            return std::string(side) + " temperature at P = " + number(P) + " Pa";
    }
}

// The common path of the five public calculations. Givens that a calculation does not take are
// passed as 0, and given_values leaves them out of the message.
StateValues StateSolver::run(int calculation, double T, double P, double H, double S, double L,
                             const char* what) {
    const std::size_t n = mixture_.size();
    std::int32_t ids[ZEOT_MAX_COMPONENTS] = {};
    double z[ZEOT_MAX_COMPONENTS] = {};
    // The second bound keeps the copy inside the fixed arrays.
    for (std::size_t i = 0; i < n && i < ZEOT_MAX_COMPONENTS; ++i) {
        ids[i] = static_cast<std::int32_t>(mixture_.ids()[i]);
        z[i] = mixture_.fractions()[i];
    }
    zeot_point point{};
    point.T = T;
    point.P = P;
    point.H = H;
    point.S = S;
    point.liquid_fraction = L;
    // Not initialised, so it is read below only after the code has been found to be ZEOT_OK.
    double res[ZEOT_RESULT_SIZE];
    std::int32_t quality = 0;
    const std::int32_t code = compute_point(*calculation_row(calculation),
                                            static_cast<std::int32_t>(n), ids, z, point,
                                            *state_, res, &quality, pairs_);
    // A failed evaporator outlet reads, for example, "the evaporator outlet (flash at T = 280 K, P
    // = 350000 Pa) has no solution: " and then the library's sentence.
    if (code != ZEOT_OK) {
        throw Error(code, cycle_message(std::string("the ") + what + " (" +
                                        given_values(calculation, T, P, H, S, L) +
                                        ") has no solution: " + zeot_error_message(code)));
    }
    StateValues v;
    v.P = res[slot(ZEOT_SLOT_PRESSURE)];
    v.T = res[slot(ZEOT_SLOT_TEMPERATURE)];
    v.vapour_fraction = res[slot(ZEOT_SLOT_VAPOUR_FRACTION)];
    v.h = res[slot(ZEOT_SLOT_H_MIXTURE)];
    v.s = res[slot(ZEOT_SLOT_S_MIXTURE)];
    v.density = res[slot(ZEOT_SLOT_RHO_MIXTURE)];
    v.molar_mass = res[slot(ZEOT_SLOT_M_MIXTURE)];
    v.h_liquid = res[slot(ZEOT_SLOT_H_LIQUID)];
    v.h_vapour = res[slot(ZEOT_SLOT_H_VAPOUR)];
    v.s_liquid = res[slot(ZEOT_SLOT_S_LIQUID)];
    v.s_vapour = res[slot(ZEOT_SLOT_S_VAPOUR)];
    // The division gives m3/mol, which state_at_enthalpy needs: it divides kg/mol by these volumes
    // to get a density in kg/m3.
    v.v_liquid = res[slot(ZEOT_SLOT_V_LIQUID)] / 1000.0;
    v.v_vapour = res[slot(ZEOT_SLOT_V_VAPOUR)] / 1000.0;
    return v;
}

StateValues StateSolver::at_tp(double T, double P, const char* what) {
    return run(ZEOT_CALC_FLASH_TP, T, P, 0.0, 0.0, 0.0, what);
}

StateValues StateSolver::at_ph(double P, double h, const char* what) {
    return run(ZEOT_CALC_FLASH_PH, 0.0, P, h, 0.0, 0.0, what);
}

StateValues StateSolver::at_ps(double P, double s, const char* what) {
    return run(ZEOT_CALC_FLASH_PS, 0.0, P, 0.0, s, 0.0, what);
}

// The side travels as the liquid fraction: 1 at the bubble point, where all is liquid, and 0 at
// the dew point.
StateValues StateSolver::saturation_pressure(double T, Saturation side, const char* what) {
    return run(ZEOT_CALC_SATURATION_PRESSURE, T, 0.0, 0.0, 0.0,
               side == Saturation::bubble ? 1.0 : 0.0, what);
}

StateValues StateSolver::saturation_temperature(double P, Saturation side, const char* what) {
    return run(ZEOT_CALC_SATURATION_TEMPERATURE, 0.0, P, 0.0, 0.0,
               side == Saturation::bubble ? 1.0 : 0.0, what);
}

}  // namespace zeot::cycle_detail
