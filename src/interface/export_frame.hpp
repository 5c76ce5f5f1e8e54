// The frame that every legacy C export runs: the conversion of the caller's
// arguments into the model's units, one solver call, and the finishing steps
// (transport properties, result vector) with the selectors of the export.
//
// An export is one row of a table (ExportRow): its solver and the few choices
// in which the exports differ. run_export is the only code path from a C entry
// point into the library.
#pragma once

#include <cstdint>

#include "model/model.hpp"
#include "model/phase.hpp"
#include "zeot/zeot.h"

namespace zeot {

// Gas constant the exports hand to their solvers: 8.314 J/(mol K) in single
// precision.
constexpr double kExportR = 8.314000129699707;

// Compressibility start values of the volume roots: 1.0 selects the
// vapour-like root, 1e-6 the liquid-like one.
constexpr double kVapourZStart = 1.0;
constexpr double kLiquidZStart = 1e-6;

// The caller's arguments as passed (all by reference). An argument the export
// does not have is null. L_in is the liquid fraction the export reads (PLZEOT,
// TLZEOT), L_out the one it writes (TLZEOT, BUBZEOT, BUBTZEOT, DEWZEOT); for
// TLZEOT both point to the caller's one variable.
struct ExportArgs {
    const std::int32_t* N = nullptr;
    const double* ids = nullptr;
    const double* z = nullptr;
    double* P = nullptr;         // Pa on entry; rewritten in kPa
    const double* T = nullptr;   // K (HTZEOT, PLZEOT)
    const double* H = nullptr;   // J/mol (THZEOT)
    const double* S = nullptr;   // J/(mol K) (TSZEOT)
    const double* L_in = nullptr;
    double* L_out = nullptr;
    double* res = nullptr;       // 80 doubles
    std::int32_t* quality = nullptr;  // BUBZEOT
    const double* T0 = nullptr;  // K (BUBTZEOT)
    const double* dT = nullptr;  // K (BUBTZEOT)
};

// Working storage of the legacy exports that outlives a call: the
// compressibility start values that the saturation solvers carry through their
// iterations (the frame resets them at the start of each saturation export).
struct ExportWork {
    double Z_vapour = kVapourZStart;
    double Z_liquid = kLiquidZStart;
};

// The one process-wide state of the legacy exports: the model instance and the
// working storage. Every legacy call rebuilds the model for its own mixture.
struct LegacyState {
    Model model;
    ExportWork work;
};

// The process-wide instance (legacy_exports.cpp, which the C++ interface is
// not built with). Only run_export uses it.
LegacyState& legacy_state();

// One call in the model's units, as the frame hands it to the solver: R, the
// integer identifier list, the feed, the pressure (kPa) and temperature (K)
// given or found, and the solved state.
struct ExportCall {
    double R = kExportR;
    int N = 0;
    int ids[kMaxComponents] = {};
    const double* z = nullptr;
    double P = 0.0;  // kPa: the rewritten argument, or the pressure found (PLZEOT)
    double T = 0.0;  // K: the argument (HTZEOT, PLZEOT), or the temperature found
    EquilibriumState st;
};

// A solver as the frame calls it: reads the export-specific arguments from
// args, writes the found state value (T or P) and the phase records into call.
// Returns 0 when solved, 1 on failure; err receives the code.
using ExportSolver = int (*)(Model& m, ExportWork& work, const ExportArgs& args, ExportCall& call,
                             int& err);

// Which liquid and vapour fractions an export reports.
enum class ReportedFractions {
    FromSolver,      // L and V of the solved state
    LiquidArgument,  // L: the liquid-fraction argument after the solve; V from the solver
    BubblePoint,     // L = 1, V = 0; the liquid-fraction argument receives 1.0
    DewPoint,        // L = 0, V = 1; the liquid-fraction argument receives 0.0
};

// How an export differs from the others.
struct ExportRow {
    const char* name;
    ExportSolver solve;
    bool rewrites_pressure;    // P := P/1000 in the caller's variable (all but PLZEOT)
    bool resets_z_starts;      // saturation exports with their own root start values
    ReportedFractions fractions;
    bool both_phases;          // result vector: write both records whatever L is
    int present_phases_only;   // transport: 1 evaluates only the phases present
};

// Code in slot 4 for a solver failure with error slot err: the solver's own
// code, or ZEOT_ERR_SOLVER_FAILED for a failure that carries none (for example
// the K-value loop of the saturation pressure, which fails with err 0).
constexpr int failure_code(int err) { return err > 0 ? err : ZEOT_ERR_SOLVER_FAILED; }

// Identifier as the exports read it: truncated toward zero. A value that no
// int32 holds (and NaN) becomes 0, which names no component.
int truncate_identifier(double id);

// Held for the whole of every legacy export: the process-wide lock that
// serialises the calls (they share the one model state). Statically
// initialised; an uncontended acquisition costs a few nanoseconds.
class ExportGuard {
public:
    ExportGuard();
    ~ExportGuard();
    ExportGuard(const ExportGuard&) = delete;
    ExportGuard& operator=(const ExportGuard&) = delete;
};

// One call of the export described by row on the given model state and
// working storage: the refusal of calls outside the contract, the argument
// conversions, the solve and the finishing steps. Writes args.res: the result
// vector on success, and on failure every slot 0.0 except slot 4 = the failure
// code. Takes no lock and leaves the floating-point environment alone, so that
// calls on different (m, work) pairs can run in parallel; the C++ interface
// calls it with a model of its own per call.
void compute_export(const ExportRow& row, const ExportArgs& args, Model& m, ExportWork& work);

// Runs one legacy call of the export described by row: compute_export on the
// process-wide state, under the export lock and the floating-point guard
// (legacy_exports.cpp).
// Always returns 0; the outcome is in args.res.
std::int32_t run_export(const ExportRow& row, const ExportArgs& args);

// The rows of the eight exports (defined with their solvers in exports.cpp).
extern const ExportRow kHTZEOT;
extern const ExportRow kTHZEOT;
extern const ExportRow kTSZEOT;
extern const ExportRow kTLZEOT;
extern const ExportRow kPLZEOT;
extern const ExportRow kBUBZEOT;
extern const ExportRow kBUBTZEOT;
extern const ExportRow kDEWZEOT;

}  // namespace zeot
