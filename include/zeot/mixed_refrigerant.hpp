// zeot: the mixed-refrigerant Joule-Thomson cycle and the composition
// optimiser of the C++ interface (namespace zeot::cycle). Included by
// zeot.hpp (through zeot/cycle.hpp, whose vapour-compression cycle the
// optimiser's COP objective runs); SI units throughout (K, Pa, J/mol, J/kg),
// as there.
//
// A recuperative Joule-Thomson cooler compresses the mixture to P_high at
// the warm end T_warm, cools it in a counterflow recuperator against the
// returning low-pressure stream, expands it through a valve (isenthalpic)
// to P_low, takes up the refrigeration load at the cold end T_cold and
// returns through the recuperator. With no heat leak and no pressure drop
// the largest load per mole circulated is the smallest isothermal enthalpy
// difference
//     dh_T(T) = h(T, P_low) - h(T, P_high)
// over [T_cold, T_warm]: a larger load would need the two streams to cross
// in temperature somewhere in the recuperator. docs/cycles.md shows the
// assumptions and a worked example.
//
// Example:
//   zeot::Mixture mr({{"nitrogen", 0.2}, {"methane", 0.3}, {"ethane", 0.25},
//                     {"propane", 0.25}});
//   zeot::cycle::JouleThomsonCycle c =
//       zeot::cycle::mixed_refrigerant_jt(mr, 2.0e6, 0.2e6, 100.0, 300.0);
//   double q = c.min_dh;          // J/mol, the ideal refrigeration capacity
//   double Tq = c.T_at_min;       // K, where it occurs
//   double pinch = c.recuperator.pinch_dT;  // K
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zeot.hpp"
#include "zeot/cycle.hpp"

namespace zeot::cycle {

// ---------------------------------------------------------------------------
// Mixed-refrigerant Joule-Thomson cycle
// ---------------------------------------------------------------------------

// The operating conditions of the cycle.
struct JouleThomsonConditions {
    double P_high = 0.0;  // Pa, after the compressor (the recuperator's hot stream)
    double P_low = 0.0;   // Pa, after the valve (the returning cold stream); below P_high
    double T_cold = 0.0;  // K, the cold end (the refrigeration load is taken here)
    double T_warm = 0.0;  // K, the warm end (the high-pressure stream enters here); above T_cold
    // Temperatures of the table of dh_T, equally spaced from T_cold to
    // T_warm, both included (at least 2).
    int temperatures = 100;
};

struct JouleThomsonOptions {
    // Worker threads of the batch evaluation of the flashes (EvaluateOptions):
    // 0 = one per processor, 1 = the calling thread only. The results are
    // bit-identical whatever the count.
    unsigned threads = 1;
    // The refrigeration load q of the recuperator, J/mol; empty takes the
    // ideal load, min dh_T. A load above min dh_T makes the streams cross
    // (pinch_dT < 0, feasible false), or, above dh_T at an end, leaves no
    // recuperator (RecuperatorStatus says which end).
    std::optional<double> load;
    // Points of the recuperator's profile; 0 takes `temperatures`.
    int profile_points = 0;
    // The profile's temperatures: false reads them off the table (monotone
    // piecewise-cubic in h, no flash; off by up to about one table step
    // where a stream crosses a dew or bubble point), true solves each on the
    // flash (about five flash_tp per point and stream).
    bool solve_profile = false;
};

// A state whose flash failed: its temperature, pressure and the library's code.
struct StateFailure {
    double T = 0.0;  // K
    double P = 0.0;  // Pa
    int code = 0;    // ZEOT_ERR_* (the Error code of flash_tp)
    std::string message;
};

// One temperature of the table.
struct IsothermalPoint {
    double T = 0.0;        // K
    bool ok = false;       // both flashes succeeded; else the values below are 0
    double h_high = 0.0;   // J/mol, State::enthalpy of flash_tp(T, P_high)
    double h_low = 0.0;    // J/mol, State::enthalpy of flash_tp(T, P_low)
    double dh = 0.0;       // J/mol, h_low - h_high
    double dh_mass = 0.0;  // J/kg, dh / molar_mass
    double vapour_fraction_high = 0.0;  // mol/mol of the state at P_high
    double vapour_fraction_low = 0.0;   // mol/mol of the state at P_low
};

// One point of the recuperator along its enthalpy.
struct RecuperatorPoint {
    // J/mol circulated: the heat passed from the hot to the cold stream
    // between the warm end and this point (0 at the warm end, duty at the
    // cold end).
    double duty = 0.0;
    double T_hot = 0.0;   // K, the high-pressure stream
    double T_cold = 0.0;  // K, the low-pressure stream
    double h_hot = 0.0;   // J/mol, h_hot_in - duty
    double h_cold = 0.0;  // J/mol, h_cold_out - duty
};

// Whether the recuperator was computed, or why not.
enum class RecuperatorStatus {
    computed,
    table_failed,           // a state of the table failed: the curves have a gap
    enthalpy_not_rising,    // h(T) of a stream does not rise over the table
    no_refrigeration,       // min dh_T <= 0 (and no load given)
    load_exceeds_warm_end,  // the cold stream would leave above T_warm
    load_exceeds_cold_end,  // the hot stream would reach the valve below T_cold
    no_duty,                // the streams' enthalpies do not span the exchanger
    solve_failed,           // a flash of a temperature solve failed
};

// Name of a status as written above.
std::string recuperator_status_name(RecuperatorStatus status);

// The counterflow recuperator between the warm end and the valve: the hot
// (high-pressure) stream enters at T_warm and leaves towards the valve at
// T_hot_out; the cold (low-pressure) stream enters from the load at T_cold
// and leaves at the warm end at T_cold_out. Energy balances, with q the load:
//   h_hot_in - h_hot_out = h_cold_out - h_cold_in = duty,
//   h_cold_out - h_hot_in = q  (the cycle's warm-end balance),
//   h_cold_in - h_hot_out = q  (the valve and the load at the cold end).
struct Recuperator {
    // False when a failed state leaves the table with a gap, or when the
    // enthalpy of a stream does not rise with temperature (then nothing below
    // is set and `reason` says why).
    bool computed = false;
    RecuperatorStatus status = RecuperatorStatus::table_failed;
    std::string reason;
    double load = 0.0;        // J/mol, q
    double load_mass = 0.0;   // J/kg
    double duty = 0.0;        // J/mol
    double T_hot_in = 0.0;    // K, = T_warm
    double T_hot_out = 0.0;   // K
    double T_cold_in = 0.0;   // K, = T_cold
    double T_cold_out = 0.0;  // K
    double h_hot_in = 0.0;    // J/mol, h(T_warm, P_high) of the table
    double h_hot_out = 0.0;   // J/mol, h_cold_in - q
    double h_cold_in = 0.0;   // J/mol, h(T_cold, P_low) of the table
    double h_cold_out = 0.0;  // J/mol, h_hot_in + q
    // profile_points points, equally spaced in duty from the warm end (0) to
    // the cold end (duty). Their temperatures are read off the table's h(T)
    // of each stream, or solved with flash_tp (JouleThomsonOptions::
    // solve_profile); the end temperatures T_hot_out and T_cold_out are
    // always solved with flash_tp.
    std::vector<RecuperatorPoint> profile;
    // Where the streams come closest: the smallest T_hot - T_cold at the
    // table's temperatures of either stream (the other stream interpolated)
    // and at the two ends. 0 with the ideal load (at T_at_min).
    double pinch_dT = 0.0;      // K; negative when the streams cross
    double pinch_duty = 0.0;    // J/mol from the warm end
    double pinch_T_hot = 0.0;   // K
    double pinch_T_cold = 0.0;  // K
    bool feasible = false;      // pinch_dT >= 0 (to rounding)
};

struct JouleThomsonCycle {
    JouleThomsonConditions conditions;
    double molar_mass = 0.0;  // kg/mol of the mixture (State::molar_mass)
    std::vector<IsothermalPoint> points;  // from T_cold up to T_warm
    // Every state whose flash failed, in table order; a temperature with a
    // failure has ok false and takes no part in the minimum.
    std::vector<StateFailure> failures;
    // The minimum is taken over every temperature of the table (no failure).
    bool minimum_over_all_points = false;
    double min_dh = 0.0;       // J/mol, the ideal specific refrigeration capacity
    double min_dh_mass = 0.0;  // J/kg, min_dh / molar_mass
    double T_at_min = 0.0;     // K
    std::size_t index_of_min = 0;  // into points
    Recuperator recuperator;
    // flash_tp calls made (the table's and the temperature solves').
    std::size_t flash_calls = 0;
};

// The cycle of `mixture` (its interaction parameters included) at the
// conditions. Throws Error(504) for a pressure that is not finite or
// outside 1 Pa..1 GPa or P_low >= P_high, Error(503) for such a
// temperature or T_cold >= T_warm, Error(505) for fewer than 2
// temperatures, profile_points negative or 1, or a load that is not finite and
// positive, the mixture's refusal codes, and the code of the first failure
// when no temperature of the table succeeds at both pressures. Reentrant (every flash runs on a model
// state of its own).
JouleThomsonCycle mixed_refrigerant_jt(const Mixture& mixture,
                                       const JouleThomsonConditions& conditions,
                                       const JouleThomsonOptions& options = {});
JouleThomsonCycle mixed_refrigerant_jt(const Mixture& mixture, double P_high, double P_low,
                                       double T_cold, double T_warm, int temperatures = 100);

// ---------------------------------------------------------------------------
// Composition optimiser
//
// Chooses the mole fractions of some components of a mixture to maximise an
// objective. The free components are listed with bounds; the last of them
// closes the sum (its fraction is 1 minus all the others, and must lie
// within its own bounds); every component not listed keeps its mole fraction
// of the start mixture. So k free components give k - 1 variables.
//
// Method: Nelder-Mead on the variables scaled to their bounds, from several
// starts (the start mixture's composition, then seeded pseudo-random
// compositions within the bounds), each restarted from its best point until
// a restart no longer improves it. A composition outside the bounds is
// infeasible (never evaluated). The starts advance in lockstep: every round
// evaluates the compositions all of them ask for in one batch on the
// worker threads, so the results do not depend on the thread count, and the
// same seed gives the same result bit for bit.
//
// A composition whose evaluation fails (a flash of its table fails, its
// vapour-compression cycle has no solution, or the calculation throws) is
// recorded with its code and never counts as good: its objective is taken as
// the worst possible.
// ---------------------------------------------------------------------------

// What is maximised.
enum class Objective {
    jt_capacity_molar,  // min dh_T of the Joule-Thomson cycle, J/mol
    jt_capacity_mass,   // min dh_T of the Joule-Thomson cycle, J/kg
    // The cooling COP of the vapour-compression cycle of OptimiseOptions::vc
    // (zeot::cycle::vapour_compression, dimensionless). A composition with
    // no cycle (its condenser above its critical region, a state without
    // solution, an evaporator pressure not below the condenser's) is a
    // failed evaluation with the cycle's code.
    cop_cooling,
};

// Name of an objective as written above.
std::string objective_name(Objective objective);

// A free component: a component of the start mixture (data-bank name, alias
// or identifier form) and the bounds of its mole fraction.
struct FreeComponent {
    std::string name;
    double lower = 0.0;  // mol/mol, >= 0
    double upper = 1.0;  // mol/mol, <= 1, > lower
};

// Where the optimiser stands, after every round of evaluations.
struct OptimiseProgress {
    std::size_t round = 0;
    std::size_t evaluations = 0;        // compositions evaluated so far
    std::size_t failed_evaluations = 0;
    std::size_t active_starts = 0;      // starts still running
    std::size_t max_evaluations = 0;
    bool has_best = false;
    double best_objective = 0.0;        // in the objective's unit
    std::vector<double> best_fractions; // mixture order
};

struct OptimiseOptions {
    Objective objective = Objective::jt_capacity_molar;
    JouleThomsonConditions jt;          // for the jt_ objectives
    VapourCompressionSpec vc;           // for cop_cooling (its profile_points are not
                                        // computed while searching, only for best_vc)
    std::vector<FreeComponent> free;    // at least two; the last closes the sum
    int starts = 6;                     // >= 1
    std::uint64_t seed = 1;
    int max_evaluations = 4000;         // over all starts (>= 1)
    // A start ends when its simplex is smaller than this in every scaled
    // variable (the bounds' width is 1) and the objective differs across it
    // by no more than objective_tolerance (relative).
    double tolerance = 1e-4;
    double objective_tolerance = 1e-7;
    unsigned threads = 0;               // worker threads; 0 = one per processor
    // Called on the calling thread after every round (may be empty).
    std::function<void(const OptimiseProgress&)> progress;
};

// An evaluation that failed.
struct FailedEvaluation {
    std::vector<double> fractions;  // mixture order
    int code = 0;                   // the library's code
    double T = 0.0;                 // K, of the failed state (0 when none)
    double P = 0.0;                 // Pa
    std::string message;
};

struct StartOutcome {
    std::vector<double> initial_fractions;  // mixture order
    std::vector<double> best_fractions;     // empty when no evaluation of it succeeded
    bool has_best = false;
    double best_objective = 0.0;
    std::size_t evaluations = 0;  // compositions it asked for, infeasible ones included
    int restarts = 0;
    bool converged = false;  // ended by the tolerances, not by the budget
};

struct OptimiseResult {
    Objective objective = Objective::jt_capacity_molar;
    Mixture best;                 // the start mixture with the best fractions
    double best_objective = 0.0;  // in the objective's unit
    JouleThomsonCycle best_cycle; // the cycle of the best mixture (jt_ objectives)
    VapourCompressionResult best_vc;  // the cycle of the best mixture (cop_cooling)
    std::vector<StartOutcome> starts;
    std::size_t evaluations = 0;         // compositions evaluated
    std::size_t infeasible = 0;          // compositions refused by the bounds (not evaluated)
    std::vector<FailedEvaluation> failures;
    bool converged = false;              // every start ended by the tolerances
};

// Throws Error(505) for options that do not make a problem (fewer than two
// free components, a component listed twice, bounds outside 0..1 or empty,
// bounds that no composition meets, starts or max_evaluations below 1),
// Error(kErrorUnknownComponent) or Error(501) for a free component that is
// no component of the mixture, the refusals of mixed_refrigerant_jt for the
// conditions (jt_ objectives) or those of vapour_compression that a
// specification meets before any state is solved (cop_cooling: 503, 504,
// 505), and the code of the first failure when no evaluation succeeds.
OptimiseResult optimise_composition(const Mixture& start, const OptimiseOptions& options);

}  // namespace zeot::cycle
