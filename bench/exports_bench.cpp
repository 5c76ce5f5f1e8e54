// Cost of whole export calls through the C interface (us per call), on the
// mixtures and states the library is compared on.
#include <benchmark/benchmark.h>

#include <vector>

#include "zeot/zeot.h"

namespace {

// Times one export call per iteration on a fixed feed and state. The run_ helpers own the timing
// loops, and thin BM_ functions or the two macros bind them to a feed, a state and a variant. A
// helper that needs a starting temperature, enthalpy or entropy obtains it from an untimed export
// call ahead of its loop. After the loop, slots of the last result become counters, so a change in
// speed can be read next to the answer it came with.
struct Feed {
    std::vector<double> ids;
    std::vector<double> z;
};

const Feed kMethaneEthane{{7, 9}, {0.5, 0.5}};
const Feed kPropaneButane{{11, 13}, {0.5, 0.5}};
// Both lists run in parallel and N is taken from ids alone, so they must have equal lengths. The
// fractions add up to one: 0.02 + 0.85 + 0.07 + 0.04 + 0.02.
const Feed kNaturalGas{{3, 7, 9, 11, 13}, {0.02, 0.85, 0.07, 0.04, 0.02}};

void run_htzeot(benchmark::State& state, const Feed& f, double T, double P_Pa) {
    const int32_t N = static_cast<int32_t>(f.ids.size());
    double res[80];
    for (auto _ : state) {
        // A new copy for each pass, so whatever the call leaves in P cannot become the next input.
        double P = P_Pa;
        HTZEOT(&N, f.ids.data(), f.z.data(), &P, &T, res);
        benchmark::DoNotOptimize(res);
    }
    state.counters["L"] = res[2];
    // Counter names count result slots from one, so slot4 is res[3].
    state.counters["slot4"] = res[3];
}

// L selects the curve: the callers below pass 1.0 for the bubble point and 0.0 for the dew point.
// The pressure found comes back in res[0].
void run_plzeot(benchmark::State& state, const Feed& f, double T, double L) {
    const int32_t N = static_cast<int32_t>(f.ids.size());
    double res[80];
    for (auto _ : state) {
        PLZEOT(&N, f.ids.data(), f.z.data(), &T, &L, res);
        benchmark::DoNotOptimize(res);
    }
    state.counters["P_Pa"] = res[0];
}

// Pressures are passed in pascals while the names give megapascals, so 2MPa goes with 2e6; a
// changed state needs a changed name.
void BM_HTZEOT_methane_ethane_200K_2MPa(benchmark::State& s) { run_htzeot(s, kMethaneEthane, 200.0, 2e6); }
void BM_HTZEOT_propane_butane_300K_0_5MPa(benchmark::State& s) { run_htzeot(s, kPropaneButane, 300.0, 0.5e6); }
void BM_HTZEOT_natural_gas_200K_3MPa(benchmark::State& s) { run_htzeot(s, kNaturalGas, 200.0, 3e6); }
void BM_HTZEOT_methane_ethane_liquid_150K_5MPa(benchmark::State& s) { run_htzeot(s, kMethaneEthane, 150.0, 5e6); }
void BM_HTZEOT_methane_ethane_vapour_300K_1MPa(benchmark::State& s) { run_htzeot(s, kMethaneEthane, 300.0, 1e6); }
void BM_PLZEOT_methane_ethane_bubble_170K(benchmark::State& s) { run_plzeot(s, kMethaneEthane, 170.0, 1.0); }
void BM_PLZEOT_methane_ethane_dew_170K(benchmark::State& s) { run_plzeot(s, kMethaneEthane, 170.0, 0.0); }


// ---- the six solvers at given pressure ----

void run_saturation(benchmark::State& state, const Feed& f, double P_Pa, int which) {
    const int32_t N = static_cast<int32_t>(f.ids.size());
    double res[80];
    int32_t quality = 0;
    for (auto _ : state) {
        double P = P_Pa;
        // Declared inside the loop, so a value from the previous pass never reaches the next call.
        double L = 0.0;
        // TLZEOT serves both curves and takes its choice from L, which is why cases 2 and 3 set L
        // before the call. The branch goes the same way on each pass of a run.
        switch (which) {
            case 0: BUBZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res, &quality); break;
            case 1: DEWZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res); break;
            case 2: L = 1.0; TLZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res); break;
            default: L = 0.0; TLZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res); break;
        }
        benchmark::DoNotOptimize(res);
    }
    // Pressure is the input here, so the result to watch is the temperature in res[1].
    state.counters["T_K"] = res[1];
    state.counters["slot4"] = res[3];
}

// BUBTZEOT started 2 K above the bubble point with a 10 K half-width.
void run_bubtzeot(benchmark::State& state, const Feed& f, double P_Pa) {
    const int32_t N = static_cast<int32_t>(f.ids.size());
    double res[80];
    double P = P_Pa, L = 0.0;
    int32_t quality = 0;
    BUBZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res, &quality);
    // T0 has to be copied out before the loop, because the timed calls write to the same res. With
    // a bubble point of 188 K, T0 is 190 K and the window runs from 180 to 200 K, so the answer
    // lies inside it but not at its centre.
    const double T0 = res[1] + 2.0, dT = 10.0;
    for (auto _ : state) {
        P = P_Pa;
        BUBTZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res, &T0, &dT);
        benchmark::DoNotOptimize(res);
    }
    state.counters["T_K"] = res[1];
}

// THZEOT / TSZEOT at the enthalpy / entropy of an HTZEOT state at T.
void run_caloric_flash(benchmark::State& state, const Feed& f, double T, double P_Pa, bool entropy) {
    const int32_t N = static_cast<int32_t>(f.ids.size());
    double res[80];
    double P = P_Pa;
    HTZEOT(&N, f.ids.data(), f.z.data(), &P, &T, res);
    // Taken before the loop overwrites res: entropy from res[25], enthalpy from res[24]. Since the
    // target belongs to a state at T, the T_K counter can be compared with T.
    const double value = entropy ? res[25] : res[24];
    for (auto _ : state) {
        P = P_Pa;
        if (entropy) {
            TSZEOT(&N, f.ids.data(), f.z.data(), &P, &value, res);
        } else {
            THZEOT(&N, f.ids.data(), f.z.data(), &P, &value, res);
        }
        benchmark::DoNotOptimize(res);
    }
    state.counters["T_K"] = res[1];
    state.counters["slot4"] = res[3];
}

// NAME is pasted into five function names, so it must be unique among the uses of this macro. The
// last registration has no semicolon; the line that uses the macro supplies it.
#define ZEOT_SATURATION_BENCH(NAME, FEED, P)                                                   \
    void BM_BUBZEOT_##NAME(benchmark::State& s) { run_saturation(s, FEED, P, 0); }            \
    void BM_DEWZEOT_##NAME(benchmark::State& s) { run_saturation(s, FEED, P, 1); }            \
    void BM_TLZEOT_bubble_##NAME(benchmark::State& s) { run_saturation(s, FEED, P, 2); }      \
    void BM_TLZEOT_dew_##NAME(benchmark::State& s) { run_saturation(s, FEED, P, 3); }         \
    void BM_BUBTZEOT_##NAME(benchmark::State& s) { run_bubtzeot(s, FEED, P); }                \
    BENCHMARK(BM_BUBZEOT_##NAME)->Unit(benchmark::kMicrosecond);                              \
    BENCHMARK(BM_DEWZEOT_##NAME)->Unit(benchmark::kMicrosecond);                              \
    BENCHMARK(BM_TLZEOT_bubble_##NAME)->Unit(benchmark::kMicrosecond);                        \
    BENCHMARK(BM_TLZEOT_dew_##NAME)->Unit(benchmark::kMicrosecond);                           \
    BENCHMARK(BM_BUBTZEOT_##NAME)->Unit(benchmark::kMicrosecond)

// Expands to BM_BUBZEOT_methane_ethane_1MPa and four siblings, all at 1e6 Pa.
ZEOT_SATURATION_BENCH(methane_ethane_1MPa, kMethaneEthane, 1e6);
ZEOT_SATURATION_BENCH(propane_butane_1MPa, kPropaneButane, 1e6);
ZEOT_SATURATION_BENCH(natural_gas_3MPa, kNaturalGas, 3e6);

// One state yields a THZEOT and a TSZEOT benchmark that differ only in the entropy flag, so their
// times compare directly.
#define ZEOT_CALORIC_BENCH(NAME, FEED, T, P)                                                        \
    void BM_THZEOT_##NAME(benchmark::State& s) { run_caloric_flash(s, FEED, T, P, false); }        \
    void BM_TSZEOT_##NAME(benchmark::State& s) { run_caloric_flash(s, FEED, T, P, true); }         \
    BENCHMARK(BM_THZEOT_##NAME)->Unit(benchmark::kMicrosecond);                                    \
    BENCHMARK(BM_TSZEOT_##NAME)->Unit(benchmark::kMicrosecond)

ZEOT_CALORIC_BENCH(methane_ethane_200K_2MPa, kMethaneEthane, 200.0, 2e6);
ZEOT_CALORIC_BENCH(propane_butane_300K_0_5MPa, kPropaneButane, 300.0, 0.5e6);
ZEOT_CALORIC_BENCH(natural_gas_200K_3MPa, kNaturalGas, 200.0, 3e6);
// Single-phase answers: far from saturation (the start K-values screen out the
// check of a single-phase answer against the isothermal equilibrium export),
// and a liquid 1 K below its bubble point (the check runs one equilibrium).
ZEOT_CALORIC_BENCH(methane_ethane_liquid_150K_5MPa, kMethaneEthane, 150.0, 5e6);
ZEOT_CALORIC_BENCH(methane_ethane_vapour_300K_1MPa, kMethaneEthane, 300.0, 1e6);
ZEOT_CALORIC_BENCH(methane_ethane_liquid_187K_2MPa, kMethaneEthane, 187.0, 2e6);

}  // namespace

// The macros register their own benchmarks; those written out by hand need a line here or they do
// not run. The unit affects only how times are printed.
BENCHMARK(BM_HTZEOT_methane_ethane_200K_2MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HTZEOT_propane_butane_300K_0_5MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HTZEOT_natural_gas_200K_3MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HTZEOT_methane_ethane_liquid_150K_5MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HTZEOT_methane_ethane_vapour_300K_1MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PLZEOT_methane_ethane_bubble_170K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PLZEOT_methane_ethane_dew_170K)->Unit(benchmark::kMicrosecond);
