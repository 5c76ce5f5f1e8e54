// The reentrant C functions against the legacy export and the C++ batch:
//   - one zeot_calculate (a model state allocated and set up per call) next
//     to the HTZEOT benchmarks of exports_bench.cpp (the process-wide model);
//   - a 100 000-point TP sweep of methane-ethane through the C++ batch
//     (zeot::evaluate) and through zeot_calculate_batch on 1, 4 and 8
//     threads: the reference of the Python sweep (bench/python_bench.py runs
//     the same points through zeot.sweep_tp and compares);
//   - the C++ batch over the bubble and dew temperatures of the mixed
//     workload of batch_bench.cpp (states of 100 to 400 us each), the
//     reference of Python threads calling such states one by one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace {

const std::int32_t kIds[2] = {7, 9};  // methane, ethane
const double kFractions[2] = {0.5, 0.5};

void run_calculate(benchmark::State& s, double T, double P) {
    zeot_point p{};
    p.T = T;
    p.P = P;
    double res[ZEOT_RESULT_SIZE];
    std::int32_t quality = 0;
    for (auto _ : s) {
        benchmark::DoNotOptimize(
            zeot_calculate(ZEOT_CALC_FLASH_TP, 2, kIds, kFractions, &p, res, &quality));
        benchmark::ClobberMemory();
    }
}

void BM_zeot_calculate_methane_ethane_200K_2MPa(benchmark::State& s) {
    run_calculate(s, 200.0, 2e6);
}
void BM_zeot_calculate_methane_ethane_vapour_300K_1MPa(benchmark::State& s) {
    run_calculate(s, 300.0, 1e6);
}
BENCHMARK(BM_zeot_calculate_methane_ethane_200K_2MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_zeot_calculate_methane_ethane_vapour_300K_1MPa)->Unit(benchmark::kMicrosecond);

// The sweep: 400 temperatures from 150 K to 300 K by 250 pressures from
// 0.5 MPa to 5 MPa (compressed liquid, two phases and vapour), T varying
// fastest. bench/python_bench.py builds the same grid.
constexpr int kTemperatures = 400;
constexpr int kPressures = 250;

double sweep_T(int i) { return 150.0 + 150.0 * i / (kTemperatures - 1); }
double sweep_P(int j) { return 0.5e6 + 4.5e6 * j / (kPressures - 1); }

const std::vector<zeot_point>& sweep_points() {
    static const std::vector<zeot_point> points = [] {
        std::vector<zeot_point> v;
        v.reserve(kTemperatures * kPressures);
        for (int j = 0; j < kPressures; ++j) {
            for (int i = 0; i < kTemperatures; ++i) {
                zeot_point p{};
                p.T = sweep_T(i);
                p.P = sweep_P(j);
                v.push_back(p);
            }
        }
        return v;
    }();
    return points;
}

void BM_TPSweep100k_CppBatch(benchmark::State& state) {
    const unsigned threads = static_cast<unsigned>(state.range(0));
    const zeot::Mixture mix = zeot::Mixture::from_ids({7, 9}, {0.5, 0.5});
    std::vector<zeot::Input> inputs;
    for (const zeot_point& p : sweep_points()) inputs.push_back(zeot::Input::flash_tp(mix, p.T, p.P));
    for (auto _ : state) {
        std::vector<zeot::Result> r = zeot::evaluate(inputs, threads);
        benchmark::DoNotOptimize(r.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(inputs.size()));
}
BENCHMARK(BM_TPSweep100k_CppBatch)->Arg(1)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_TPSweep100k_CBatch(benchmark::State& state) {
    const std::int32_t threads = static_cast<std::int32_t>(state.range(0));
    const std::vector<zeot_point>& points = sweep_points();
    const std::int32_t count = static_cast<std::int32_t>(points.size());
    std::vector<double> res(points.size() * ZEOT_RESULT_SIZE);
    std::vector<std::int32_t> codes(points.size()), qualities(points.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(zeot_calculate_batch(ZEOT_CALC_FLASH_TP, 2, kIds, kFractions,
                                                      count, points.data(), res.data(),
                                                      codes.data(), qualities.data(), threads));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
}
BENCHMARK(BM_TPSweep100k_CBatch)->Arg(1)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// The bubble and dew temperatures of batch_bench.cpp's workload (CO2-nC4
// 30/70, 200 pressures from 0.2 MPa to 3 MPa each); bench/python_bench.py
// builds the same inputs.
void BM_BatchEvaluateBubbleDew(benchmark::State& state) {
    const unsigned threads = static_cast<unsigned>(state.range(0));
    const zeot::Mixture binary = zeot::Mixture::parse("CO2=0.3,nC4=0.7");
    std::vector<zeot::Input> inputs;
    for (int k = 0; k < 200; ++k) {
        const double t = k / 199.0;
        inputs.push_back(zeot::Input::bubble_temperature(binary, 2.0e5 + 2.8e6 * t));
        inputs.push_back(zeot::Input::dew_temperature(binary, 2.0e5 + 2.8e6 * t));
    }
    for (auto _ : state) {
        std::vector<zeot::Result> r = zeot::evaluate(inputs, threads);
        benchmark::DoNotOptimize(r.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(inputs.size()));
}
BENCHMARK(BM_BatchEvaluateBubbleDew)->Arg(1)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
