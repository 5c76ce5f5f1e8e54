// Fit of one component's Omega_a(Tr), Omega_b(Tr) coefficient row to its
// reference saturation data, through the library's own saturation state.
//
// The row (30 doubles, positions 1-based in the comments, 0-based in code):
//   c1..c5    Omega_a quartic in Tr        Tr <= 0.95
//   c6..c9    Omega_a cubic                0.95 < Tr < 0.99
//   c10..c12  Omega_a quadratic            0.99 <= Tr < 1.0
//   c13       Omega_a constant             Tr >= 1.0
//   c14, c15  zero
//   c16..c30  the same for Omega_b.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "reference_data.hpp"

namespace zeot::fit {

// The gas constant the exports pass to the model (8.314 in single precision).
constexpr double kR = 8.314000129699707;

using Row = std::array<double, 30>;

// Ranges of the constants c13 and c28 across the data bank.
constexpr double kC13Min = 0.39341266;
constexpr double kC13Max = 0.442014;
constexpr double kC28Min = 0.07767446;
constexpr double kC28Max = 0.087851;

// Lowest reduced temperature at which the quartic must stay sane.
constexpr double kLowestTr = 0.2;

// Redlich-Kwong's own critical ratio Omega_a/Omega_b = 0.42748023/0.08664035:
// with constant Omega values the cubic has three real roots only below
// Tr = (Omega_a/Omega_b / kCriticalRatio)^(2/3).
constexpr double kCriticalRatio = 4.93398;

// Latest end of a fitted row's saturation curve: the constants c13, c28 keep
// the two-phase region of the model within Tr <= 1.02.
constexpr double kLatestSaturationEnd = 1.02;

// Omega_a and Omega_b of `row` at Tr, with the piece selection of the model.
void omega_of_row(const Row& row, double Tr, double& omega_a, double& omega_b);

// (Omega_a, Omega_b) with which the equation of state reproduces both the
// saturation pressure Psat (kPa) and the saturated liquid density rhoL
// (mol/L) at T, for a component of critical constants Tc (K), Pc (kPa).
// Returns false when no such pair exists.
bool exact_omega_pair(double Tc, double Pc, double T, double Psat, double rhoL, double& omega_a,
                      double& omega_b);

// How a component's row is obtained: fitted (optionally with its constants
// c13 or c28 fixed), printed (kept as the data bank prints it) or copied from
// another identifier's fitted row.
struct RowRule {
    enum class Kind { fitted, printed, copy } kind = Kind::fitted;
    int source_id = 0;          // for copies
    double c13 = std::nan("");  // fixed constants (NaN: fitted within the range)
    double c28 = std::nan("");
};

RowRule row_rule(int id);

// Printed rows of ids 7, 30 and 45, as the decimal text of the data bank.
const std::array<const char*, 30>& printed_row_text(int id);

struct FitOutcome {
    Row row{};
    int quartic_iterations = 0;  // Levenberg-Marquardt iterations of the quartic stage
    int upper_iterations = 0;    // ... of the stage above Tr = 0.95
    std::string notes;           // what the fit had to do beyond the plain route
};

// Fits the row of identifier `id` (Tc, Pc of the data bank) to `points`.
FitOutcome fit_row(int id, const std::vector<ReferencePoint>& points, const RowRule& rule);

// A coefficient as the generated table prints it: 15 significant digits
// (the report is computed from the printed values, which the library holds).
std::string format_coefficient(double v);

}  // namespace zeot::fit
