// Throughput of the batch evaluation of the C++ interface (inputs per second)
// with one and with several worker threads, and the speed-up of four threads
// over one on the same inputs.
//
// The target: on a machine with at least 4 cores, 4 threads reach at least
// 3.5 times the single-thread throughput. BM_BatchSpeedupFourThreads reports
// the measured factor (counter "speedup") and says in its label whether the
// target is met; on fewer than 4 cores it reports no figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "zeot/zeot.hpp"

namespace {

// A mixed workload like a property table or an envelope trace: isothermal
// flashes across the two-phase region, bubble and dew points along a
// pressure sweep, and enthalpy flashes, on a binary and a five-component gas.
std::vector<zeot::Input> workload() {
    using zeot::Input;
    const zeot::Mixture binary = zeot::Mixture::parse("CO2=0.3,nC4=0.7");
    const zeot::Mixture gas = zeot::Mixture::parse("N2=0.02,C1=0.85,C2=0.07,C3=0.04,nC4=0.02");
    std::vector<Input> inputs;
    // 200 steps of 7 inputs: some 80 ms of work for one thread, so that
    // starting the workers is a negligible part of a batch.
    for (int k = 0; k < 200; ++k) {
        const double t = k / 199.0;
        inputs.push_back(Input::flash_tp(binary, 220.0 + 130.0 * t, 1.0e6));
        inputs.push_back(Input::flash_tp(gas, 150.0 + 100.0 * t, 3.0e6));
        inputs.push_back(Input::bubble_temperature(binary, 2.0e5 + 2.8e6 * t));
        inputs.push_back(Input::dew_temperature(binary, 2.0e5 + 2.8e6 * t));
        inputs.push_back(Input::bubble_pressure(binary, 230.0 + 100.0 * t));
        inputs.push_back(Input::saturation_temperature(gas, 1.0e6 + 2.0e6 * t, 0.0));
        inputs.push_back(Input::flash_ph(binary, 1.0e6, -20000.0 + 25000.0 * t));
    }
    return inputs;
}

const std::vector<zeot::Input>& inputs() {
    static const std::vector<zeot::Input> w = workload();
    return w;
}

void BM_BatchEvaluate(benchmark::State& state) {
    const unsigned threads = static_cast<unsigned>(state.range(0));
    const std::vector<zeot::Input>& in = inputs();
    for (auto _ : state) {
        std::vector<zeot::Result> r = zeot::evaluate(in, threads);
        benchmark::DoNotOptimize(r.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_BatchEvaluate)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

double seconds_of(const std::vector<zeot::Input>& in, unsigned threads) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<zeot::Result> r = zeot::evaluate(in, threads);
    benchmark::DoNotOptimize(r.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One and four threads on the same inputs, alternately, so that both see the
// same machine state (clock frequency, other load). The figure compares the
// best run of each: on a shared machine the other load only ever slows a run
// down, so the fastest run is the closest to the batch's own cost.
void BM_BatchSpeedupFourThreads(benchmark::State& state) {
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores < 4) {
        state.SkipWithError(("only " + std::to_string(cores) +
                             " cores: the 4-thread speed-up figure needs at least 4")
                                .c_str());
        for (auto _ : state) {
        }
        return;
    }
    const std::vector<zeot::Input>& in = inputs();
    double serial = 1e300, parallel = 1e300;
    for (auto _ : state) {
        serial = std::min(serial, seconds_of(in, 1));
        parallel = std::min(parallel, seconds_of(in, 4));
    }
    const double speedup = serial / parallel;
    state.counters["speedup"] = speedup;
    state.counters["inputs_per_s_1"] = static_cast<double>(in.size()) / serial;
    state.counters["inputs_per_s_4"] = static_cast<double>(in.size()) / parallel;
    state.counters["cores"] = cores;
    char label[128];
    std::snprintf(label, sizeof label, "4 threads: %.2fx the 1-thread throughput (target >= 3.5x: %s)",
                  speedup, speedup >= 3.5 ? "met" : "NOT met");
    state.SetLabel(label);
}
BENCHMARK(BM_BatchSpeedupFourThreads)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace
