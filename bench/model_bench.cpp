// Cost of the model routines that run inside every solver iteration, for
// mixtures of 2, 5 and 20 components (ns per call).
#include <benchmark/benchmark.h>

#include <vector>

#include "databank/databank.hpp"
#include "databank/pairs.hpp"
#include "model/eos.hpp"

namespace {

// Times the equation-of-state routines one at a time on a model that Fixture prepares before the
// loop. The benchmark argument is the component count, which picks the id list and sizes the
// model. Temperature, pressure and composition stay fixed, so each pass repeats the same work.
constexpr double kR = 8.314000129699707;

// Mixtures by size: a light binary, a natural gas and a 20-component feed.
std::vector<int> mixture_of_size(int n) {
    // Sizes other than 2 and 5 get the 20-id list, while Fixture goes on using n as the count, so
    // a size above 20 needs a case of its own.
    switch (n) {
        case 2: return {7, 9};
        case 5: return {3, 7, 9, 11, 13};
        default:
            return {3, 7, 9, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 5, 6, 4, 8, 10};
    }
}

struct Fixture {
    zeot::Model m;
    std::vector<double> x;
    double T = 200.0;
    double P = 2000.0;
    explicit Fixture(int n) {
        const std::vector<int> ids = mixture_of_size(n);
        // The order matters: the later steps receive only the model, so the component data must be
        // in it first, and the equation-of-state parameters come last because they build on the
        // pair data.
        zeot::load_component_constants(m, n, ids.data());
        zeot::load_omega_coefficients(m, n, ids.data());
        zeot::fill_pair_factors(m);
        zeot::set_special_pairs(m, T, zeot::PairLookup::look_up);
        zeot::compute_eos_parameters(m, kR, T);
        // Equal fractions that add up to one, for example 0.05 each for 20 components.
        x.assign(n, 1.0 / n);
    }
};

void BM_compute_eos_parameters(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        zeot::compute_eos_parameters(f.m, kR, f.T);
        // The results stay inside the model, so this barrier makes the compiler treat those writes
        // as observed.
        benchmark::ClobberMemory();
    }
}

void BM_compute_parameter_t_derivatives(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        zeot::compute_parameter_t_derivatives(f.m, kR, f.T, zeot::CarbonDioxideDerivatives::from_row);
        benchmark::ClobberMemory();
    }
}

void BM_compute_am_bm(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    zeot::PhaseParameters ph;
    for (auto _ : state) {
        zeot::compute_am_bm(f.m, f.x.data(), ph);
        benchmark::DoNotOptimize(ph.AM);
    }
}

void BM_solve_z(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    zeot::PhaseParameters ph;
    int err = 0;
    for (auto _ : state) {
        // Restarting from 1.0 gives each solve the same first guess; a root left in Z would let
        // the next pass start at its answer.
        double Z = 1.0;
        benchmark::DoNotOptimize(zeot::solve_z(f.m, Z, kR, f.P, f.T, f.x.data(), ph, err));
    }
}

void BM_ln_fugacity(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    zeot::PhaseParameters ph;
    int err = 0;
    double Z = 1.0;
    // Solved once outside the timing, because ln_fugacity needs the volume as well as the BM and
    // q_term values left in ph.
    const double V = zeot::solve_z(f.m, Z, kR, f.P, f.T, f.x.data(), ph, err);
    for (auto _ : state) {
        for (int i = 0; i < f.m.N; ++i) {
            benchmark::DoNotOptimize(
                zeot::ln_fugacity(f.m, f.x[i], kR, f.T, f.P, V, ph.BM, ph.q_term[i], i));
        }
    }
    // One iteration covers all components, so the item rate gives the cost per component: with 20
    // components an iteration counts as 20 items.
    state.SetItemsProcessed(state.iterations() * f.m.N);
}

}  // namespace

BENCHMARK(BM_compute_eos_parameters)->Arg(2)->Arg(5)->Arg(20);
BENCHMARK(BM_compute_parameter_t_derivatives)->Arg(2)->Arg(5)->Arg(20);
BENCHMARK(BM_compute_am_bm)->Arg(2)->Arg(5)->Arg(20);
BENCHMARK(BM_solve_z)->Arg(2)->Arg(5)->Arg(20);
BENCHMARK(BM_ln_fugacity)->Arg(2)->Arg(5)->Arg(20);
