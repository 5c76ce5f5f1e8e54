// The eight legacy C entry points and the process-wide state behind them: the
// one model instance, its working storage and the lock that serialises the
// calls. Each entry point runs one row of the export table (exports.cpp)
// through run_export. The native shared library, the Windows DLL and the
// internal core (tests, tools) are built with this file; the C++ interface
// (zeot_cpp) is not, so it carries no process-wide state.
#include "interface/export_frame.hpp"
#include "interface/fp_guard.hpp"
#include "zeot/zeot.h"

#if defined(_WIN32)
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0600  // slim reader/writer locks
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <mutex>
#endif

namespace zeot {

namespace {

// The lock of the legacy exports. The default mingw-w64 thread model has no
// std::mutex, so the DLL uses a Win32 slim reader/writer lock.
#if defined(_WIN32)
SRWLOCK g_export_lock = SRWLOCK_INIT;
#else
std::mutex g_export_lock;
#endif

}  // namespace

#if defined(_WIN32)
ExportGuard::ExportGuard() { AcquireSRWLockExclusive(&g_export_lock); }
ExportGuard::~ExportGuard() { ReleaseSRWLockExclusive(&g_export_lock); }
#else
ExportGuard::ExportGuard() { g_export_lock.lock(); }
ExportGuard::~ExportGuard() { g_export_lock.unlock(); }
#endif

LegacyState& legacy_state() {
    // Constant-initialised (every member has a constant default), so there is
    // no initialisation at load time and no guard on first use.
    static LegacyState state;
    return state;
}

std::int32_t run_export(const ExportRow& row, const ExportArgs& args) {
    ExportGuard guard;
    FpEnvironmentGuard fp_guard;  // masked, known FP environment; the caller's restored on return
    LegacyState& state = legacy_state();
    compute_export(row, args, state.model, state.work);
    return 0;
}

}  // namespace zeot

using zeot::ExportArgs;
using zeot::run_export;

namespace {

// True when any of the argument pointers is null: the call is then returned
// with ZEOT_RETURN_NULL_ARGUMENT without touching anything.
template <typename... Ptr>
bool any_null(const Ptr*... p) {
    return ((p == nullptr) || ...);
}

// The arguments every export has.
ExportArgs mixture_args(const int32_t* N, const double* ids, const double* z, double* res) {
    ExportArgs a;
    a.N = N;
    a.ids = ids;
    a.z = z;
    a.res = res;
    return a;
}

}  // namespace

extern "C" {

int32_t ZEOT_CALL HTZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                         const double* T, double* res) {
    if (any_null(N, ids, z, P, T, res)) return ZEOT_RETURN_NULL_ARGUMENT;
    ExportArgs a = mixture_args(N, ids, z, res);
    a.P = P;
    a.T = T;
    return run_export(zeot::kHTZEOT, a);
}

int32_t ZEOT_CALL THZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                         const double* H, double* res) {
    if (any_null(N, ids, z, P, H, res)) return ZEOT_RETURN_NULL_ARGUMENT;
    ExportArgs a = mixture_args(N, ids, z, res);
    a.P = P;
    a.H = H;
    return run_export(zeot::kTHZEOT, a);
}

int32_t ZEOT_CALL TSZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                         const double* S, double* res) {
    if (any_null(N, ids, z, P, S, res)) return ZEOT_RETURN_NULL_ARGUMENT;
    ExportArgs a = mixture_args(N, ids, z, res);
    a.P = P;
    a.S = S;
    return run_export(zeot::kTSZEOT, a);
}

int32_t ZEOT_CALL TLZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                         double* L, double* res) {
    if (any_null(N, ids, z, P, L, res)) return ZEOT_RETURN_NULL_ARGUMENT;
    ExportArgs a = mixture_args(N, ids, z, res);
    a.P = P;
    a.L_in = L;  // read (dew or bubble) and rewritten (0 or 1)
    a.L_out = L;
    return run_export(zeot::kTLZEOT, a);
}

int32_t ZEOT_CALL PLZEOT(const int32_t* N, const double* ids, const double* z, const double* T,
                         const double* L, double* res) {
    if (any_null(N, ids, z, T, L, res)) return ZEOT_RETURN_NULL_ARGUMENT;
    ExportArgs a = mixture_args(N, ids, z, res);
    a.T = T;
    a.L_in = L;
    return run_export(zeot::kPLZEOT, a);
}

int32_t ZEOT_CALL BUBZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                          double* L, double* res, int32_t* quality) {
    if (any_null(N, ids, z, P, L, res, quality)) return ZEOT_RETURN_NULL_ARGUMENT;
    ExportArgs a = mixture_args(N, ids, z, res);
    a.P = P;
    a.L_out = L;
    a.quality = quality;
    return run_export(zeot::kBUBZEOT, a);
}

int32_t ZEOT_CALL BUBTZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                           double* L, double* res, const double* T0, const double* dT) {
    if (any_null(N, ids, z, P, L, res, T0, dT)) return ZEOT_RETURN_NULL_ARGUMENT;
    ExportArgs a = mixture_args(N, ids, z, res);
    a.P = P;
    a.L_out = L;
    a.T0 = T0;
    a.dT = dT;
    return run_export(zeot::kBUBTZEOT, a);
}

int32_t ZEOT_CALL DEWZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                          double* L, double* res) {
    if (any_null(N, ids, z, P, L, res)) return ZEOT_RETURN_NULL_ARGUMENT;
    ExportArgs a = mixture_args(N, ids, z, res);
    a.P = P;
    a.L_out = L;
    return run_export(zeot::kDEWZEOT, a);
}

}  // extern "C"
