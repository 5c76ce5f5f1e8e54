// The eight legacy C entry points: each is one row of the export table (its
// solver and its selectors) run through the common frame.
#include "equilibrium/equilibrium.hpp"
#include "flash/flash.hpp"
#include "interface/export_frame.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

// ---- solvers as the frame calls them ----

// Isothermal equilibrium at the given (T, P), all properties.
int solve_htzeot(Model& m, ExportWork& /*work*/, const ExportArgs& /*args*/, ExportCall& call,
                 int& err) {
    double K[kMaxComponents];
    int flash_mode = 0;
    int pairs_present = 0;
    int search = 0;
    return solve_tp_equilibrium(m, call.R, call.N, call.ids, call.z, K, call.P, call.T,
                                kAllProperties, flash_mode, pairs_present, search, call.st, err);
}

// Bubble (L != 0) or dew (L == 0) pressure at the given T.
int solve_plzeot(Model& m, ExportWork& /*work*/, const ExportArgs& args, ExportCall& call,
                 int& err) {
    int pairs_present = 0;
    return solve_pressure_at_liquid_fraction(m, call.R, call.N, call.ids, call.z, call.P, call.T,
                                             pairs_present, *args.L_in, call.st, err);
}

// NOT YET IMPLEMENTED: the solvers of THZEOT, TSZEOT, TLZEOT, BUBZEOT,
// BUBTZEOT and DEWZEOT. Until they exist these exports run the frame with a
// solver that fails without a code of its own, so the caller gets res
// zero-filled with ZEOT_ERR_SOLVER_FAILED in slot 4.
int solver_not_yet_available(Model& /*m*/, ExportWork& /*work*/, const ExportArgs& /*args*/,
                             ExportCall& /*call*/, int& /*err*/) {
    return 1;
}

// ---- the export table ----

using RF = ReportedFractions;

//                         name        solver                    P/1000 Z reset fractions          both   present only
constexpr ExportRow kHTZEOT{"HTZEOT", solve_htzeot,              true,  false, RF::FromSolver,     false, 1};
constexpr ExportRow kTHZEOT{"THZEOT", solver_not_yet_available,  true,  false, RF::FromSolver,     false, 1};
constexpr ExportRow kTSZEOT{"TSZEOT", solver_not_yet_available,  true,  false, RF::FromSolver,     false, 0};
constexpr ExportRow kTLZEOT{"TLZEOT", solver_not_yet_available,  true,  false, RF::LiquidArgument, true,  0};
constexpr ExportRow kPLZEOT{"PLZEOT", solve_plzeot,              false, false, RF::LiquidArgument, true,  0};
constexpr ExportRow kBUBZEOT{"BUBZEOT", solver_not_yet_available, true, true,  RF::BubblePoint,    true,  0};
constexpr ExportRow kBUBTZEOT{"BUBTZEOT", solver_not_yet_available, true, true, RF::BubblePoint,   true,  0};
constexpr ExportRow kDEWZEOT{"DEWZEOT", solver_not_yet_available, true, true,  RF::DewPoint,       true,  0};

}  // namespace
}  // namespace zeot

using zeot::ExportArgs;
using zeot::run_export;

extern "C" {

int32_t ZEOT_CALL HTZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                         const double* T, double* res) {
    ExportArgs a;
    a.N = N;
    a.ids = ids;
    a.z = z;
    a.P = P;
    a.T = T;
    a.res = res;
    return run_export(zeot::kHTZEOT, a);
}

int32_t ZEOT_CALL THZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                         const double* H, double* res) {
    ExportArgs a;
    a.N = N;
    a.ids = ids;
    a.z = z;
    a.P = P;
    a.H = H;
    a.res = res;
    return run_export(zeot::kTHZEOT, a);
}

int32_t ZEOT_CALL TSZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                         const double* S, double* res) {
    ExportArgs a;
    a.N = N;
    a.ids = ids;
    a.z = z;
    a.P = P;
    a.S = S;
    a.res = res;
    return run_export(zeot::kTSZEOT, a);
}

int32_t ZEOT_CALL TLZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                         double* L, double* res) {
    ExportArgs a;
    a.N = N;
    a.ids = ids;
    a.z = z;
    a.P = P;
    a.L_in = L;
    a.L_out = L;
    a.res = res;
    return run_export(zeot::kTLZEOT, a);
}

int32_t ZEOT_CALL PLZEOT(const int32_t* N, const double* ids, const double* z, const double* T,
                         const double* L, double* res) {
    ExportArgs a;
    a.N = N;
    a.ids = ids;
    a.z = z;
    a.T = T;
    a.L_in = L;
    a.res = res;
    return run_export(zeot::kPLZEOT, a);
}

int32_t ZEOT_CALL BUBZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                          double* L, double* res, int32_t* quality) {
    ExportArgs a;
    a.N = N;
    a.ids = ids;
    a.z = z;
    a.P = P;
    a.L_out = L;
    a.res = res;
    a.quality = quality;
    return run_export(zeot::kBUBZEOT, a);
}

int32_t ZEOT_CALL BUBTZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                           double* L, double* res, const double* T0, const double* dT) {
    ExportArgs a;
    a.N = N;
    a.ids = ids;
    a.z = z;
    a.P = P;
    a.L_out = L;
    a.res = res;
    a.T0 = T0;
    a.dT = dT;
    return run_export(zeot::kBUBTZEOT, a);
}

int32_t ZEOT_CALL DEWZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                          double* L, double* res) {
    ExportArgs a;
    a.N = N;
    a.ids = ids;
    a.z = z;
    a.P = P;
    a.L_out = L;
    a.res = res;
    return run_export(zeot::kDEWZEOT, a);
}

}  // extern "C"
