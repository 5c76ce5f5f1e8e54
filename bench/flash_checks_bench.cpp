// Cost of HTZEOT (us per call) at states where the checks of a single-phase
// answer run in full: next to a bubble or dew point, where the cheap screen
// with the start K-values does not rule a split out and the incipient-phase
// test decides; and one past the dew point where the test finds a split; and
// states the flash does not settle in its passes, finished by the settled
// flash.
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
const Feed kCarbonDioxideMethane{{22, 7}, {0.2, 0.8}};
const Feed kAmmoniaWater{{31, 45}, {0.5, 0.5}};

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

// The flash creeps through its 100 passes; the settled flash finishes it.
void BM_HTZEOT_settled_co2_methane_147_2K_0_8MPa(benchmark::State& s) {
    run(s, kCarbonDioxideMethane, 147.22751733040909, 803213.2055978002);
}
// The flash swings between two splits; the settled flash halves its steps.
void BM_HTZEOT_settled_ammonia_water_256_4K_50kPa(benchmark::State& s) {
    run(s, kAmmoniaWater, 256.35929067140376, 5e4);
}

}  // namespace

BENCHMARK(BM_HTZEOT_checked_methane_ethane_liquid_187_4K_2MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HTZEOT_checked_methane_ethane_split_188K_2MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HTZEOT_checked_water_methanol_split_460K_2MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HTZEOT_checked_water_methanol_vapour_460_7K_2MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HTZEOT_settled_co2_methane_147_2K_0_8MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HTZEOT_settled_ammonia_water_256_4K_50kPa)->Unit(benchmark::kMicrosecond);
