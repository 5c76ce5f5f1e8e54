// Cost of zeot::properties on top of the calculation that produced the state
// (us per call), against the flash of the C++ interface and the HTZEOT export
// on the same states.
#include <benchmark/benchmark.h>

#include <vector>

#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace {

// Measures derived properties, the flash that supplies their state and the equivalent export call
// on the same cases. Small factory functions build the cases, and a macro turns each factory into
// four benchmarks, one per helper. The property helpers flash once before the loop, so their times
// exclude the flash and can be set against the flash benchmark of the same case.
struct Case {
    zeot::Mixture mixture;
    double T;  // K
    double P;  // Pa
};

Case alkanes_split() {
    return {zeot::Mixture({{"propane", 0.3}, {"n-butane", 0.4}, {"n-pentane", 0.3}}), 340.0, 7e5};
}
Case methane_ethane_split() { return {zeot::Mixture({{"methane", 0.5}, {"ethane", 0.5}}), 200.0, 2e6}; }
Case methane_ethane_liquid() { return {zeot::Mixture({{"methane", 0.5}, {"ethane", 0.5}}), 150.0, 5e6}; }
Case natural_gas_split() {
    return {zeot::Mixture({{"nitrogen", 0.02}, {"methane", 0.85}, {"ethane", 0.07},
                           {"propane", 0.04}, {"n-butane", 0.02}}),
            200.0, 3e6};
}
Case co2_propane_vapour() { return {zeot::Mixture({{"CO2", 0.3}, {"propane", 0.7}}), 300.0, 3e5}; }

void run_properties(benchmark::State& state, const Case& c) {
    // The state must come from the same mixture that is handed to properties below.
    const zeot::State s = zeot::flash_tp(c.mixture, c.T, c.P);
    for (auto _ : state) {
        zeot::DerivedProperties d = zeot::properties(c.mixture, s);
        benchmark::DoNotOptimize(d);
    }
    // Shows which kind of state was timed: a value strictly between 0 and 1 means two phases.
    state.counters["L"] = s.liquid_fraction;
}

// One DerivedProperties reused over the iterations, as a loop over states
// would: no allocation after the first.
void run_properties_into(benchmark::State& state, const Case& c) {
    const zeot::State s = zeot::flash_tp(c.mixture, c.T, c.P);
    zeot::DerivedProperties d;
    for (auto _ : state) {
        zeot::properties(c.mixture, s, d);
        benchmark::DoNotOptimize(d);
    }
}

void run_flash(benchmark::State& state, const Case& c) {
    for (auto _ : state) {
        // The State is created and destroyed in each pass, so the time includes any allocation it
        // makes.
        zeot::State s = zeot::flash_tp(c.mixture, c.T, c.P);
        benchmark::DoNotOptimize(s);
    }
}

void run_htzeot(benchmark::State& state, const Case& c) {
    std::vector<double> ids;
    // The export reads ids as doubles, so they are converted once, ahead of the timed loop.
    for (int id : c.mixture.ids()) ids.push_back(id);
    const std::vector<double>& z = c.mixture.fractions();
    const int32_t N = static_cast<int32_t>(ids.size());
    double res[80];
    for (auto _ : state) {
        // Both inputs are copied anew on each pass, so nothing the call might write to them
        // carries over and the case itself stays unchanged.
        double P = c.P;
        double T = c.T;
        HTZEOT(&N, ids.data(), z.data(), &P, &T, res);
        benchmark::DoNotOptimize(res);
    }
}

// The argument serves twice, as a name suffix and as the factory to call, so a function of exactly
// that name must exist. The factory runs before the helper's loop starts, and its temporary lives
// until the helper returns. The final registration brings its own semicolon, so uses of the macro
// have none.
#define ZEOT_PROPERTY_BENCHMARKS(name)                                              \
    void BM_properties_##name(benchmark::State& s) { run_properties(s, name()); }   \
    void BM_properties_into_##name(benchmark::State& s) { run_properties_into(s, name()); } \
    void BM_flash_tp_##name(benchmark::State& s) { run_flash(s, name()); }          \
    void BM_HTZEOT_of_##name(benchmark::State& s) { run_htzeot(s, name()); }        \
    BENCHMARK(BM_properties_##name)->Unit(benchmark::kMicrosecond);                \
    BENCHMARK(BM_properties_into_##name)->Unit(benchmark::kMicrosecond);           \
    BENCHMARK(BM_flash_tp_##name)->Unit(benchmark::kMicrosecond);                  \
    BENCHMARK(BM_HTZEOT_of_##name)->Unit(benchmark::kMicrosecond);

// Defines BM_properties_alkanes_split, BM_properties_into_alkanes_split, BM_flash_tp_alkanes_split
// and BM_HTZEOT_of_alkanes_split. A new state needs a factory above and one line here.
ZEOT_PROPERTY_BENCHMARKS(alkanes_split)
ZEOT_PROPERTY_BENCHMARKS(methane_ethane_split)
ZEOT_PROPERTY_BENCHMARKS(methane_ethane_liquid)
ZEOT_PROPERTY_BENCHMARKS(natural_gas_split)
ZEOT_PROPERTY_BENCHMARKS(co2_propane_vapour)

}  // namespace
