// Cost of HTZEOT (us per call) at states where the checks of a single-phase
// answer run in full: next to a bubble or dew point, where the cheap screen
// with the start K-values does not rule a split out and the incipient-phase
// test decides; and one past the dew point where the test finds a split.
#include <benchmark/benchmark.h>

#include <vector>

#include "zeot/zeot.h"

namespace {

struct Feed {
    std::vector<double> ids;
    std::vector<double> z;
};

const Feed kMethaneEthane{{7, 9}, {0.5, 0.5}};
const Feed kWaterMethanol{{45, 47}, {0.5, 0.5}};

void run(benchmark::State& state, const Feed& f, double T, double P_Pa) {
    const int32_t N = static_cast<int32_t>(f.ids.size());
    double res[80];
    for (auto _ : state) {
        double P = P_Pa;
        double T_in = T;
        HTZEOT(&N, f.ids.data(), f.z.data(), &P, &T_in, res);
        benchmark::DoNotOptimize(res);
    }
    state.counters["L"] = res[2];
    state.counters["slot4"] = res[3];
}

// Liquid 0.5 K below its bubble point: the test finds no vapour.
void BM_HTZEOT_checked_methane_ethane_liquid_187_4K_2MPa(benchmark::State& s) {
    run(s, kMethaneEthane, 187.4, 2e6);
}
// Between the corrected and the uncorrected bubble points: the corrected pass
// from the incipient vapour's K-values splits.
void BM_HTZEOT_checked_methane_ethane_split_188K_2MPa(benchmark::State& s) {
    run(s, kMethaneEthane, 188.0, 2e6);
}
// Just inside the dew point, where the first path decides all vapour.
void BM_HTZEOT_checked_water_methanol_split_460K_2MPa(benchmark::State& s) {
    run(s, kWaterMethanol, 460.0, 2e6);
}
// Vapour 0.5 K above its dew point: the test finds no liquid.
void BM_HTZEOT_checked_water_methanol_vapour_460_7K_2MPa(benchmark::State& s) {
    run(s, kWaterMethanol, 460.7, 2e6);
}

}  // namespace

BENCHMARK(BM_HTZEOT_checked_methane_ethane_liquid_187_4K_2MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HTZEOT_checked_methane_ethane_split_188K_2MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HTZEOT_checked_water_methanol_split_460K_2MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HTZEOT_checked_water_methanol_vapour_460_7K_2MPa)->Unit(benchmark::kMicrosecond);
