// The mixed-refrigerant Joule-Thomson cycle and the composition optimiser.
//
// Targets: one table of dh_T at 100 temperatures (with the recuperator)
// within the time of 300 HTZEOT calls of its mixture; an optimisation of a
// four-component mixed refrigerant within a few seconds.
// BM_MrjtCurveInHtzeotCalls reports the curve's time in HTZEOT calls of the
// same states (counter "htzeot_calls") and says in its label whether the
// target is met.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace {

// Times the cooling-curve calculation and the composition search, both with cycle conditions from
// one helper. The first benchmark varies the thread count; the second expresses the curve's cost
// as a number of flash calls timed in the same iteration. The last two run the optimiser from an
// equal-parts mixture and report how many evaluations it used.
const char* kRefrigerant = "nitrogen=0.2,methane=0.3,ethane=0.25,propane=0.25";

// Only the number of temperatures varies. The pressures and the 100 to 300 K range are repeated as
// literals in htzeot_table_seconds, so the two must change together or the comparison covers
// different states.
zeot::cycle::JouleThomsonConditions conditions(int temperatures) {
    return zeot::cycle::JouleThomsonConditions{2.0e6, 0.2e6, 100.0, 300.0, temperatures};
}

void BM_MrjtCurve(benchmark::State& state) {
    const zeot::Mixture m = zeot::Mixture::parse(kRefrigerant);
    zeot::cycle::JouleThomsonOptions o;
    o.threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        zeot::cycle::JouleThomsonCycle c = zeot::cycle::mixed_refrigerant_jt(m, conditions(100), o);
        benchmark::DoNotOptimize(c.min_dh);
    }
}
// Wall-clock time is needed because the CPU time of the calling thread would leave out work done
// on other threads.
BENCHMARK(BM_MrjtCurve)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

// The 200 HTZEOT calls of the table's states (two per temperature).
double htzeot_table_seconds(const zeot::Mixture& m, int repeats) {
    const std::int32_t N = static_cast<std::int32_t>(m.size());
    // The export takes ids as doubles; the conversion happens before the clock starts.
    const std::vector<double> ids(m.ids().begin(), m.ids().end());
    const std::vector<double>& z = m.fractions();
    std::vector<double> res(ZEOT_RESULT_SIZE);
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < repeats; ++r) {
        for (int i = 0; i < 100; ++i) {
            // Dividing by 99 puts both ends on the grid: i = 0 gives 100 K, i = 1 about 102.02 K
            // and i = 99 gives 300 K.
            const double T = 100.0 + 200.0 * i / 99.0;
            for (double P_Pa : {2.0e6, 0.2e6}) {
                double P = P_Pa;
                HTZEOT(&N, ids.data(), z.data(), &P, &T, res.data());
                benchmark::DoNotOptimize(res.data());
            }
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MrjtCurveInHtzeotCalls(benchmark::State& state) {
    const zeot::Mixture m = zeot::Mixture::parse(kRefrigerant);
    const int repeats = 20;
    double curve = 0.0;
    double calls = 0.0;
    for (auto _ : state) {
        // With 20 repeats this averages over 4000 calls. If they take 0.2 s, one call costs 50 us,
        // and a 10 ms curve then counts as 200 calls, inside the target.
        const double per_call = htzeot_table_seconds(m, repeats) / (200.0 * repeats);
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < repeats; ++r) {
            // No options are passed, so the curve runs with the default thread setting, while the
            // reference calls run one after another on this thread.
            zeot::cycle::JouleThomsonCycle c = zeot::cycle::mixed_refrigerant_jt(m, conditions(100));
            benchmark::DoNotOptimize(c.min_dh);
        }
        curve = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                repeats;
        calls = curve / per_call;
    }
    // The counters and the label describe the last iteration, not a mean over the three.
    state.counters["htzeot_calls"] = calls;
    state.counters["curve_ms"] = curve * 1e3;
    state.SetLabel(calls <= 300.0 ? "within 300 HTZEOT calls" : "ABOVE 300 HTZEOT calls");
}
// The printed time covers the reference calls as well as 20 curves; curve_ms holds the time of one
// curve.
BENCHMARK(BM_MrjtCurveInHtzeotCalls)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_OptimiseFourComponents(benchmark::State& state) {
    const zeot::Mixture m =
        zeot::Mixture::parse("nitrogen=0.25,methane=0.25,ethane=0.25,propane=0.25");
    zeot::cycle::OptimiseOptions o;
    o.jt = conditions(static_cast<int>(state.range(0)));
    // With a ceiling of 0.6 and fractions that add up to one, no single component can make up the
    // whole mixture. The start of 0.25 each lies within these bounds.
    o.free = {{"nitrogen", 0.0, 0.6}, {"methane", 0.0, 0.6}, {"ethane", 0.0, 0.6},
              {"propane", 0.0, 0.6}};
    std::size_t evaluations = 0;
    for (auto _ : state) {
        zeot::cycle::OptimiseResult r = zeot::cycle::optimise_composition(m, o);
        evaluations = r.evaluations;
        benchmark::DoNotOptimize(r.best_objective);
    }
    state.counters["evaluations"] = static_cast<double>(evaluations);
}
// The argument is the number of temperatures per curve, so the pair shows what halving the grid
// saves. The fixed iteration count bounds the length of the run.
BENCHMARK(BM_OptimiseFourComponents)->Arg(100)->Arg(50)->Iterations(2)->UseRealTime()->Unit(
    benchmark::kSecond);

void BM_OptimiseFiveComponents(benchmark::State& state) {
    const zeot::Mixture m = zeot::Mixture::parse(
        "nitrogen=0.2,methane=0.2,ethane=0.2,propane=0.2,isobutane=0.2");
    zeot::cycle::OptimiseOptions o;
    o.jt = conditions(100);
    o.free = {{"nitrogen", 0.0, 0.6}, {"methane", 0.0, 0.6}, {"ethane", 0.0, 0.6},
              {"propane", 0.0, 0.6}, {"isobutane", 0.0, 0.6}};
    std::size_t evaluations = 0;
    for (auto _ : state) {
        zeot::cycle::OptimiseResult r = zeot::cycle::optimise_composition(m, o);
        evaluations = r.evaluations;
        benchmark::DoNotOptimize(r.best_objective);
    }
    state.counters["evaluations"] = static_cast<double>(evaluations);
}
BENCHMARK(BM_OptimiseFiveComponents)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
