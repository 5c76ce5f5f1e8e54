// Cost of bubble and dew searches that fail (us per call): BUBZEOT, BUBTZEOT
// and DEWZEOT calls whose search and whose fallback on the saturation
// condition (the saturation-temperature solver, then the scan of the traced
// saturation pressure) both end without a point.
#include <benchmark/benchmark.h>

#include <vector>

#include "zeot/zeot.h"

namespace {

struct Feed {
    std::vector<double> ids;
    std::vector<double> z;
};

const Feed kRichGas{{3, 7, 9, 11, 13}, {0.05, 0.55, 0.15, 0.15, 0.1}};
const Feed kHydrogenNitrogen{{2, 3}, {0.2, 0.8}};
const Feed kHydrogenMethane{{2, 7}, {0.5, 0.5}};

enum class Search { bubble, bubble_near, dew };

void run(benchmark::State& state, Search search, const Feed& f, double P_Pa, double T0 = 0.0,
         double dT = 0.0) {
    const int32_t N = static_cast<int32_t>(f.ids.size());
    double res[ZEOT_RESULT_SIZE];
    for (auto _ : state) {
        double P = P_Pa;
        double L = 0.5;
        int32_t quality = 0;
        switch (search) {
            case Search::bubble:
                BUBZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res, &quality);
                break;
            case Search::bubble_near:
                BUBTZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res, &T0, &dT);
                break;
            case Search::dew:
                DEWZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res);
                break;
        }
        benchmark::DoNotOptimize(res);
    }
    state.counters["slot4"] = res[ZEOT_SLOT_VAPOUR_FRACTION - 1];
}

// Above the cricondenbar of the rich gas (9.8 MPa): no saturation point.
void BM_BUBZEOT_fails_rich_gas_12MPa(benchmark::State& s) {
    run(s, Search::bubble, kRichGas, 12e6);
}
void BM_BUBTZEOT_fails_rich_gas_12MPa(benchmark::State& s) {
    run(s, Search::bubble_near, kRichGas, 12e6, 250.0, 50.0);
}
void BM_DEWZEOT_fails_rich_gas_12MPa(benchmark::State& s) {
    run(s, Search::dew, kRichGas, 12e6);
}
// Hydrogen mixtures at high pressure, where the searches and the fallback
// miss the point the feed's envelope has.
void BM_BUBZEOT_fails_hydrogen_nitrogen_5_6MPa(benchmark::State& s) {
    run(s, Search::bubble, kHydrogenNitrogen, 5570938.0137107652);
}
void BM_BUBTZEOT_fails_hydrogen_nitrogen_5_6MPa(benchmark::State& s) {
    run(s, Search::bubble_near, kHydrogenNitrogen, 5570938.0137107652, 124.78526315789475, 5.0);
}
void BM_DEWZEOT_fails_hydrogen_methane_13_8MPa(benchmark::State& s) {
    run(s, Search::dew, kHydrogenMethane, 13767710.974140067);
}

}  // namespace

BENCHMARK(BM_BUBZEOT_fails_rich_gas_12MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BUBTZEOT_fails_rich_gas_12MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DEWZEOT_fails_rich_gas_12MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BUBZEOT_fails_hydrogen_nitrogen_5_6MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BUBTZEOT_fails_hydrogen_nitrogen_5_6MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DEWZEOT_fails_hydrogen_methane_13_8MPa)->Unit(benchmark::kMicrosecond);
