// Cost of whole export calls through the C interface (us per call), on the
// mixtures and states the library is compared on.
#include <benchmark/benchmark.h>

#include <vector>

#include "zeot/zeot.h"

namespace {

struct Feed {
    std::vector<double> ids;
    std::vector<double> z;
};

const Feed kMethaneEthane{{7, 9}, {0.5, 0.5}};
const Feed kPropaneButane{{11, 13}, {0.5, 0.5}};
const Feed kNaturalGas{{3, 7, 9, 11, 13}, {0.02, 0.85, 0.07, 0.04, 0.02}};

void run_htzeot(benchmark::State& state, const Feed& f, double T, double P_Pa) {
    const int32_t N = static_cast<int32_t>(f.ids.size());
    double res[80];
    for (auto _ : state) {
        double P = P_Pa;
        HTZEOT(&N, f.ids.data(), f.z.data(), &P, &T, res);
        benchmark::DoNotOptimize(res);
    }
    state.counters["L"] = res[2];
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
}

void BM_HTZEOT_methane_ethane_200K_2MPa(benchmark::State& s) { run_htzeot(s, kMethaneEthane, 200.0, 2e6); }
void BM_HTZEOT_propane_butane_300K_0_5MPa(benchmark::State& s) { run_htzeot(s, kPropaneButane, 300.0, 0.5e6); }
void BM_HTZEOT_natural_gas_200K_3MPa(benchmark::State& s) { run_htzeot(s, kNaturalGas, 200.0, 3e6); }
void BM_HTZEOT_methane_ethane_liquid_150K_5MPa(benchmark::State& s) { run_htzeot(s, kMethaneEthane, 150.0, 5e6); }
void BM_HTZEOT_methane_ethane_vapour_300K_1MPa(benchmark::State& s) { run_htzeot(s, kMethaneEthane, 300.0, 1e6); }
void BM_PLZEOT_methane_ethane_bubble_170K(benchmark::State& s) { run_plzeot(s, kMethaneEthane, 170.0, 1.0); }
void BM_PLZEOT_methane_ethane_dew_170K(benchmark::State& s) { run_plzeot(s, kMethaneEthane, 170.0, 0.0); }

}  // namespace

BENCHMARK(BM_HTZEOT_methane_ethane_200K_2MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HTZEOT_propane_butane_300K_0_5MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HTZEOT_natural_gas_200K_3MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HTZEOT_methane_ethane_liquid_150K_5MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HTZEOT_methane_ethane_vapour_300K_1MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PLZEOT_methane_ethane_bubble_170K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PLZEOT_methane_ethane_dew_170K)->Unit(benchmark::kMicrosecond);
