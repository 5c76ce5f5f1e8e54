// Cost of one vapour-compression cycle against that of HTZEOT calls of its
// refrigerant (the cycle should take no longer than 100 of them).
#include <benchmark/benchmark.h>

#include <vector>

#include "zeot/cycle.hpp"
#include "zeot/zeot.h"

namespace {

using zeot::cycle::VapourCompressionSpec;

const zeot::Mixture& propane_isobutane() {
    static const zeot::Mixture m({{"propane", 0.5}, {"isobutane", 0.5}});
    return m;
}

VapourCompressionSpec plain_spec() {
    VapourCompressionSpec s;
    s.evaporator_temperature = 263.15;
    s.condenser_temperature = 313.15;
    s.superheat = 5.0;
    s.subcooling = 2.0;
    s.isentropic_efficiency = 0.7;
    return s;
}

void run_cycle(benchmark::State& state, const zeot::Mixture& m, const VapourCompressionSpec& s) {
    double cop = 0.0;
    for (auto _ : state) {
        cop = zeot::cycle::vapour_compression(m, s).cop_cooling;
        benchmark::DoNotOptimize(cop);
    }
    state.counters["COP"] = cop;
}

// Dew evaporator, bubble condenser, 12 profile points per exchanger (the
// default).
void BM_cycle_vc_propane_isobutane(benchmark::State& state) {
    run_cycle(state, propane_isobutane(), plain_spec());
}

// The same without profiles.
void BM_cycle_vc_propane_isobutane_no_profiles(benchmark::State& state) {
    VapourCompressionSpec s = plain_spec();
    s.profile_points = 0;
    run_cycle(state, propane_isobutane(), s);
}

// Mean temperatures: two secant searches.
void BM_cycle_vc_propane_isobutane_mean(benchmark::State& state) {
    VapourCompressionSpec s = plain_spec();
    s.evaporator_meaning = zeot::cycle::EvaporatorTemperature::mean;
    s.condenser_meaning = zeot::cycle::CondenserTemperature::mean;
    run_cycle(state, propane_isobutane(), s);
}

// Mean temperatures, an internal heat exchanger and pressure drops.
void BM_cycle_vc_propane_isobutane_mean_ihx(benchmark::State& state) {
    VapourCompressionSpec s = plain_spec();
    s.evaporator_meaning = zeot::cycle::EvaporatorTemperature::mean;
    s.condenser_meaning = zeot::cycle::CondenserTemperature::mean;
    s.ihx = zeot::cycle::InternalHeatExchanger::effectiveness;
    s.ihx_effectiveness = 0.5;
    s.suction_pressure_drop = 5000.0;
    s.discharge_pressure_drop = 20000.0;
    run_cycle(state, propane_isobutane(), s);
}

// The reference: HTZEOT of the same refrigerant at the suction state
// (superheated vapour) and inside the evaporator (two-phase).
void run_htzeot(benchmark::State& state, double T, double P_Pa) {
    const std::vector<double> ids{11, 14}, z{0.5, 0.5};
    const int32_t N = 2;
    double res[ZEOT_RESULT_SIZE];
    for (auto _ : state) {
        double P = P_Pa;
        HTZEOT(&N, ids.data(), z.data(), &P, &T, res);
        benchmark::DoNotOptimize(res);
    }
    state.counters["beta"] = res[3];
}

void BM_cycle_reference_HTZEOT_propane_isobutane_vapour(benchmark::State& state) {
    run_htzeot(state, 268.15, 165838.7);
}
void BM_cycle_reference_HTZEOT_propane_isobutane_two_phase(benchmark::State& state) {
    run_htzeot(state, 260.0, 165838.7);
}

// The composition optimiser with the COP objective: propane free in 0.15 to
// 0.7 of propane-isobutane at mean temperatures, four starts, the cycles
// on state.range(0) threads.
void BM_optimise_cop_propane_isobutane(benchmark::State& state) {
    zeot::cycle::OptimiseOptions o;
    o.objective = zeot::cycle::Objective::cop_cooling;
    o.vc = plain_spec();
    o.vc.evaporator_meaning = zeot::cycle::EvaporatorTemperature::mean;
    o.vc.condenser_meaning = zeot::cycle::CondenserTemperature::mean;
    o.free = {{"propane", 0.15, 0.7}, {"isobutane", 0.0, 1.0}};
    o.starts = 4;
    o.threads = static_cast<unsigned>(state.range(0));
    const zeot::Mixture start({{"propane", 0.6}, {"isobutane", 0.4}});
    double evaluations = 0.0;
    double best = 0.0;
    for (auto _ : state) {
        const zeot::cycle::OptimiseResult r = zeot::cycle::optimise_composition(start, o);
        evaluations = static_cast<double>(r.evaluations);
        best = r.best_objective;
    }
    state.counters["evaluations"] = evaluations;
    state.counters["best_COP"] = benchmark::Counter(best);
}

}  // namespace

BENCHMARK(BM_optimise_cop_propane_isobutane)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_cycle_vc_propane_isobutane)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cycle_vc_propane_isobutane_no_profiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cycle_vc_propane_isobutane_mean)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cycle_vc_propane_isobutane_mean_ihx)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cycle_reference_HTZEOT_propane_isobutane_vapour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cycle_reference_HTZEOT_propane_isobutane_two_phase)->Unit(benchmark::kMicrosecond);
