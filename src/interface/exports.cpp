// The export table: one row per legacy C export (its solver and its
// selectors). The C++ interface runs the same rows through compute_export with
// a model of its own per call; the C entry points (legacy_exports.cpp) run
// them through run_export on the process-wide state.
#include "equilibrium/equilibrium.hpp"
#include "equilibrium/saturation_temperature.hpp"
#include "flash/flash_solvers.hpp"
#include "flash/saturation_search_fallback.hpp"
#include "interface/export_frame.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

// ---- solvers as the frame calls them ----

// Isothermal equilibrium at the given (T, P), all properties.
int solve_htzeot(Model& m, ExportWork& /*work*/, const ExportArgs& /*args*/, ExportCall& call,
                 int& err) {
    double K[kMaxComponents];
    bool k_correction_pairs = false;
    return solve_tp_equilibrium(m, call.R, call.N, call.ids, call.z, K, call.P, call.T,
                                PropertyMode::all, call.st, k_correction_pairs, err,
                                SplitSettling::also_past_saturation);
}

// Bubble (L != 0) or dew (L == 0) pressure at the given T.
int solve_plzeot(Model& m, ExportWork& /*work*/, const ExportArgs& args, ExportCall& call,
                 int& err) {
    return solve_pressure_at_liquid_fraction(m, call.R, call.N, call.ids, call.z, call.P, call.T,
                                             *args.L_in, call.st, err);
}

// Temperature at the given P and molar enthalpy.
int solve_thzeot(Model& m, ExportWork& /*work*/, const ExportArgs& args, ExportCall& call,
                 int& err) {
    return solve_temperature_at_enthalpy(m, call.R, call.N, call.ids, call.z, call.P, *args.H,
                                         call.T, call.st, err);
}

// Temperature at the given P and molar entropy.
int solve_tszeot(Model& m, ExportWork& /*work*/, const ExportArgs& args, ExportCall& call,
                 int& err) {
    return solve_temperature_at_entropy(m, call.R, call.N, call.ids, call.z, call.P, *args.S,
                                        call.T, call.st, err);
}

// Dew (L == 0) or bubble temperature at the given P; the caller's liquid
// fraction is the solver's in/out argument.
int solve_tlzeot(Model& m, ExportWork& /*work*/, const ExportArgs& args, ExportCall& call,
                 int& err) {
    return solve_temperature_at_liquid_fraction(m, call.R, call.N, call.ids, call.z, call.P,
                                                *args.L_out, call.T, call.st, err);
}

// Bubble temperature over the automatic range, with the saturation-temperature
// fallback; the quality figure reaches the caller whenever the solver gets to
// its finish.
int solve_bubzeot(Model& m, ExportWork& work, const ExportArgs& args, ExportCall& call, int& err) {
    std::int32_t quality = 0;
    const int r = solve_bubble_temperature_checked(m, call.R, call.N, call.ids, call.z, call.P,
                                                   work.Z_vapour, work.Z_liquid, call.T, call.st,
                                                   quality, err);
    if (r == 0) *args.quality = quality;
    return r;
}

// Bubble temperature in [T0 - dT, T0 + dT], with the fallback.
int solve_bubtzeot(Model& m, ExportWork& work, const ExportArgs& args, ExportCall& call,
                   int& err) {
    return solve_bubble_temperature_from_estimate_checked(
        m, call.R, call.N, call.ids, call.z, call.P, *args.T0, *args.dT, work.Z_vapour,
        work.Z_liquid, call.T, call.st, err);
}

// Dew temperature over the automatic range, with the fallback.
int solve_dewzeot(Model& m, ExportWork& work, const ExportArgs& /*args*/, ExportCall& call,
                  int& err) {
    return solve_dew_temperature_checked(m, call.R, call.N, call.ids, call.z, call.P,
                                         work.Z_vapour, work.Z_liquid, call.T, call.st, err);
}

}  // namespace

// ---- the export table ----

using RF = ReportedFractions;

// Declared in export_frame.hpp, so these constants have external linkage: the
// C++ interface runs the same rows.
//                         name        solver           P/1000 Z reset fractions          both   present only
const ExportRow kHTZEOT{"HTZEOT", solve_htzeot,        true,  false, RF::FromSolver,     false, 1};
const ExportRow kTHZEOT{"THZEOT", solve_thzeot,        true,  false, RF::FromSolver,     false, 1};
const ExportRow kTSZEOT{"TSZEOT", solve_tszeot,        true,  false, RF::FromSolver,     false, 0};
const ExportRow kTLZEOT{"TLZEOT", solve_tlzeot,        true,  false, RF::LiquidArgument, true,  0};
const ExportRow kPLZEOT{"PLZEOT", solve_plzeot,        false, false, RF::LiquidArgument, true,  0};
const ExportRow kBUBZEOT{"BUBZEOT", solve_bubzeot,     true,  true,  RF::BubblePoint,    true,  0};
const ExportRow kBUBTZEOT{"BUBTZEOT", solve_bubtzeot,  true,  true,  RF::BubblePoint,    true,  0};
const ExportRow kDEWZEOT{"DEWZEOT", solve_dewzeot,     true,  true,  RF::DewPoint,       true,  0};

}  // namespace zeot
