// Cost of a mixture critical point (2, 5 and 20 components) and of binary
// P-x-y and T-x-y diagrams of 51 points per branch, through the C++ interface
// (model set-up included).
#include <benchmark/benchmark.h>

#include <vector>

#include "zeot/zeot.hpp"

namespace {

zeot::Mixture feed_of_size(int n) {
    switch (n) {
        case 2: return zeot::Mixture::from_ids({7, 9}, {0.4, 0.6});
        case 5: return zeot::Mixture::from_ids({3, 7, 9, 11, 13}, {0.02, 0.7, 0.15, 0.08, 0.05});
        default: {
            std::vector<int> ids{3, 7, 9, 11, 13, 14, 15, 16, 17, 18,
                                 19, 20, 21, 22, 23, 5, 6, 4, 8, 10};
            return zeot::Mixture::from_ids(ids, std::vector<double>(ids.size(), 1.0));
        }
    }
}

void BM_critical_point(benchmark::State& state) {
    const zeot::Mixture mix = feed_of_size(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(zeot::critical_point(mix));
}

// Propane-isobutane from end to end; methane-n-butane to a critical end.
void BM_pxy(benchmark::State& state) {
    const zeot::Mixture mix = state.range(0) == 0 ? zeot::Mixture({{"propane", 1}, {"isobutane", 1}})
                                                  : zeot::Mixture({{"methane", 1}, {"n-butane", 1}});
    const double T = state.range(0) == 0 ? 300.0 : 250.0;
    for (auto _ : state) benchmark::DoNotOptimize(zeot::pxy(mix, T, 51));
}

void BM_txy(benchmark::State& state) {
    const zeot::Mixture mix({{"propane", 1}, {"isobutane", 1}});
    for (auto _ : state) benchmark::DoNotOptimize(zeot::txy(mix, 5.0e5, 51));
}

}  // namespace

BENCHMARK(BM_critical_point)->Arg(2)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_pxy)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_txy)->Unit(benchmark::kMicrosecond);
