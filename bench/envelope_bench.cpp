// Cost of a whole phase-envelope trace (the set-up of the mixture included),
// next to the HTZEOT calls of the same mixture its cost is compared with.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/phase_envelope.hpp"
#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace {

struct Feed {
    std::vector<int> ids;
    std::vector<double> z;
};

const Feed kNaturalGas{{3, 7, 9, 11, 13}, {0.02, 0.85, 0.07, 0.04, 0.02}};
const Feed kPropaneButane{{11, 13}, {0.5, 0.5}};

void run_trace(benchmark::State& state, const Feed& f, double max_step) {
    const auto m = std::make_unique<zeot::Model>();
    const int N = static_cast<int>(f.ids.size());
    zeot::EnvelopeTraceOptions o;
    o.max_step = max_step;
    std::size_t points = 0;
    int status = 0;
    for (auto _ : state) {
        zeot::set_up_mixture(*m, N, f.ids.data(), f.z.data());
        const zeot::Envelope e = zeot::trace_phase_envelope(*m, 8.314000129699707, f.z.data(), o);
        points = e.points.size();
        status = static_cast<int>(e.status);
        benchmark::DoNotOptimize(e.points.data());
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["status"] = status;
}

void run_htzeot(benchmark::State& state, const Feed& f, double T, double P_Pa) {
    const int32_t N = static_cast<int32_t>(f.ids.size());
    const std::vector<double> ids(f.ids.begin(), f.ids.end());
    double res[80];
    for (auto _ : state) {
        double P = P_Pa;
        double TT = T;
        HTZEOT(&N, ids.data(), f.z.data(), &P, &TT, res);
        benchmark::DoNotOptimize(res);
    }
}

// The tracer's default steps (the natural gas: at least 111 points), and
// finer steps (max_step 0.17).
void BM_Envelope_natural_gas(benchmark::State& s) { run_trace(s, kNaturalGas, 0.0); }
void BM_Envelope_natural_gas_fine(benchmark::State& s) { run_trace(s, kNaturalGas, 0.17); }
void BM_Envelope_propane_butane(benchmark::State& s) { run_trace(s, kPropaneButane, 0.0); }
void BM_Envelope_HTZEOT_natural_gas_200K_3MPa(benchmark::State& s) {
    run_htzeot(s, kNaturalGas, 200.0, 3e6);
}
void BM_Envelope_HTZEOT_propane_butane_300K_0_5MPa(benchmark::State& s) {
    run_htzeot(s, kPropaneButane, 300.0, 0.5e6);
}

// The C++ call: the envelope, a quality line and the critical point of the
// equation of state.
void BM_Envelope_api_propane_butane_with_quality_line(benchmark::State& state) {
    const zeot::Mixture mix({{"propane", 0.5}, {"n-butane", 0.5}});
    zeot::EnvelopeOptions o;
    o.quality_lines = {0.5};
    for (auto _ : state) {
        const zeot::PhaseEnvelope e = zeot::envelope(mix, o);
        benchmark::DoNotOptimize(e.envelope.points.data());
    }
}

}  // namespace

BENCHMARK(BM_Envelope_natural_gas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Envelope_natural_gas_fine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Envelope_propane_butane)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Envelope_HTZEOT_natural_gas_200K_3MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Envelope_HTZEOT_propane_butane_300K_0_5MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Envelope_api_propane_butane_with_quality_line)->Unit(benchmark::kMicrosecond);
