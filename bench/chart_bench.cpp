// Cost of one default chart (the envelope with its vapour-fraction lines,
// the dome's states, every line sampled and refined) next to the HTZEOT
// call of the same mixture it is compared with, on one thread and on the
// batch's threads.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace {

void run_chart(benchmark::State& state, zeot::chart::Kind kind, unsigned threads) {
    const zeot::Mixture mix({{"propane", 0.5}, {"n-butane", 0.5}});
    zeot::chart::Options o;
    o.threads = threads;
    std::size_t calculations = 0;
    std::size_t points = 0;
    for (auto _ : state) {
        const zeot::chart::Chart c = zeot::chart::make(mix, kind, o);
        calculations = c.calculations;
        points = 0;
        for (const zeot::chart::Line& l : c.lines) points += l.points.size();
        benchmark::DoNotOptimize(c.lines.data());
    }
    state.counters["calculations"] = static_cast<double>(calculations);
    state.counters["points"] = static_cast<double>(points);
}

void BM_Chart_ph_propane_butane_one_thread(benchmark::State& s) {
    run_chart(s, zeot::chart::Kind::ph, 1);
}
void BM_Chart_ts_propane_butane_one_thread(benchmark::State& s) {
    run_chart(s, zeot::chart::Kind::ts, 1);
}
void BM_Chart_ph_propane_butane_threads(benchmark::State& s) {
    run_chart(s, zeot::chart::Kind::ph, 0);
}

// The chart's envelope alone: the dome and the five quality curves of the
// vapour fractions 0.1 ... 0.9.
void BM_Chart_envelope_part_propane_butane(benchmark::State& state) {
    const zeot::Mixture mix({{"propane", 0.5}, {"n-butane", 0.5}});
    zeot::EnvelopeOptions o;
    o.quality_lines = {0.1, 0.2, 0.3, 0.4, 0.5};
    for (auto _ : state) {
        const zeot::PhaseEnvelope e = zeot::envelope(mix, o);
        benchmark::DoNotOptimize(e.envelope.points.data());
    }
}

// The unit of the comparison: one HTZEOT of the mixture in its two-phase
// region (300 K, 0.5 MPa).
void BM_Chart_HTZEOT_propane_butane_300K_05MPa(benchmark::State& state) {
    const int32_t N = 2;
    const double ids[] = {11, 13};
    const double z[] = {0.5, 0.5};
    double res[80];
    for (auto _ : state) {
        double P = 5e5;
        const double T = 300.0;
        HTZEOT(&N, ids, z, &P, &T, res);
        benchmark::DoNotOptimize(res);
    }
}

}  // namespace

BENCHMARK(BM_Chart_ph_propane_butane_one_thread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chart_ts_propane_butane_one_thread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chart_ph_propane_butane_threads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Chart_envelope_part_propane_butane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chart_HTZEOT_propane_butane_300K_05MPa);
