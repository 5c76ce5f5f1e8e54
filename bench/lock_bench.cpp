// Cost of the process-wide lock that serialises the legacy exports: one
// uncontended acquisition and release of the export lock (ExportGuard, the
// same object every export takes), and its share of a whole HTZEOT call on
// the methane-ethane benchmark state (counter lock_share_percent, which must
// stay under 1 %).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "interface/export_frame.hpp"
#include "zeot/zeot.h"

namespace {

using Clock = std::chrono::steady_clock;

// ns per uncontended acquire + release, averaged over many.
double lock_ns_per_acquisition() {
    constexpr int kRounds = 2'000'000;
    const auto t0 = Clock::now();
    for (int k = 0; k < kRounds; ++k) {
        zeot::ExportGuard guard;
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> dt = Clock::now() - t0;
    return dt.count() / kRounds;
}

void BM_ExportLock_uncontended(benchmark::State& state) {
    for (auto _ : state) {
        zeot::ExportGuard guard;
        benchmark::ClobberMemory();
    }
}

// HTZEOT on methane-ethane 50/50 at 200 K and 2 MPa (two phases), as in
// exports_bench.cpp; each call takes the lock once.
void BM_HTZEOT_methane_ethane_200K_2MPa_lock_share(benchmark::State& state) {
    const std::int32_t N = 2;
    const double ids[] = {7.0, 9.0};
    const double z[] = {0.5, 0.5};
    const double T = 200.0;
    double res[ZEOT_RESULT_SIZE];
    std::int64_t calls = 0;
    const auto t0 = Clock::now();
    for (auto _ : state) {
        double P = 2.0e6;
        HTZEOT(&N, ids, z, &P, &T, res);
        benchmark::DoNotOptimize(res);
        ++calls;
    }
    const std::chrono::duration<double, std::nano> dt = Clock::now() - t0;
    const double call_ns = dt.count() / static_cast<double>(calls > 0 ? calls : 1);
    const double lock_ns = lock_ns_per_acquisition();
    state.counters["call_ns"] = call_ns;
    state.counters["lock_ns"] = lock_ns;
    state.counters["lock_share_percent"] = 100.0 * lock_ns / call_ns;
}

}  // namespace

BENCHMARK(BM_ExportLock_uncontended);
BENCHMARK(BM_HTZEOT_methane_ethane_200K_2MPa_lock_share)->Unit(benchmark::kMicrosecond);
