// Cost of saturation calls whose Raoult-started path fails (us per call):
// states with no saturation point, which must fail fast, and states the
// fallbacks solve (the traced branch, the feed's envelope).
#include <benchmark/benchmark.h>

#include <vector>

#include "zeot/zeot.h"

namespace {

struct Feed {
    std::vector<double> ids;
    std::vector<double> z;
};

const Feed kRichGas{{3, 7, 9, 11, 13}, {0.05, 0.55, 0.15, 0.15, 0.1}};
const Feed kMethaneEthane{{7, 9}, {0.5, 0.5}};
const Feed kHydrogenMethane{{2, 7}, {0.2, 0.8}};
const Feed kDodecane{{33}, {1.0}};

void run_tlzeot(benchmark::State& state, const Feed& f, double P_Pa, double L_in) {
    const int32_t N = static_cast<int32_t>(f.ids.size());
    double res[80];
    for (auto _ : state) {
        double P = P_Pa;
        double L = L_in;
        TLZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res);
        benchmark::DoNotOptimize(res);
    }
    state.counters["T"] = res[1];
    state.counters["slot4"] = res[3];
}

void run_plzeot(benchmark::State& state, const Feed& f, double T, double L) {
    const int32_t N = static_cast<int32_t>(f.ids.size());
    double res[80];
    for (auto _ : state) {
        PLZEOT(&N, f.ids.data(), f.z.data(), &T, &L, res);
        benchmark::DoNotOptimize(res);
    }
    state.counters["P_Pa"] = res[0];
    state.counters["slot4"] = res[3];
}

// Above the cricondenbar of the rich gas (9.8 MPa): no saturation point.
void BM_TLZEOT_fails_rich_gas_dew_12MPa(benchmark::State& s) { run_tlzeot(s, kRichGas, 12e6, 0.0); }
void BM_TLZEOT_fails_rich_gas_bubble_12MPa(benchmark::State& s) { run_tlzeot(s, kRichGas, 12e6, 1.0); }
// Past the end of the bubble curve of methane-ethane 50/50 (about 248.7 K).
void BM_PLZEOT_fails_methane_ethane_bubble_255K(benchmark::State& s) { run_plzeot(s, kMethaneEthane, 255.0, 1.0); }
// Solved by the fallbacks: high on the bubble curve of hydrogen-methane, and
// a heavy component at a vanishing pressure.
void BM_TLZEOT_hydrogen_methane_bubble_99MPa(benchmark::State& s) { run_tlzeot(s, kHydrogenMethane, 99153186.228841364, 1.0); }
void BM_TLZEOT_dodecane_dew_17uPa(benchmark::State& s) { run_tlzeot(s, kDodecane, 1.675681919196511e-05, 0.0); }

}  // namespace

BENCHMARK(BM_TLZEOT_fails_rich_gas_dew_12MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TLZEOT_fails_rich_gas_bubble_12MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PLZEOT_fails_methane_ethane_bubble_255K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TLZEOT_hydrogen_methane_bubble_99MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TLZEOT_dodecane_dew_17uPa)->Unit(benchmark::kMicrosecond);
