// Writes the golden corpus: runs the fixed call set through the C exports and
// records every call with everything it wrote (tests/golden/corpus_format.h).
//
// The call set is built here, deterministically: sweeps over the pure fluids
// of the data bank, over the mixtures below and over calls outside the
// contract and states where the solvers give up. Where an input depends on an
// answer (saturation pressures that place a pressure grid, the enthalpy and
// entropy of an HTZEOT state that THZEOT and TSZEOT get back as round trips,
// BUBTZEOT's search centre) it is taken from a call made just before, which
// is recorded too. Only the critical constants come from the C++ interface.
//
// Usage: zeot_golden_generate <corpus.bin>
// (tools/golden_corpus/regenerate.sh runs it, diffs and packs the fixture.)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "corpus_replay.h"
#include "zeot/zeot.hpp"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Feed {
    std::vector<double> ids;
    std::vector<double> z;
};

// Sweeps, the group number each record carries.
enum Sweep {
    kSweepPure = 1,
    kSweepPureSaturation = 2,
    kSweepMixtureSaturation = 3,
    kSweepMixtureGrid = 4,
    kSweepMixtureRoundTrip = 5,
    kSweepRefused = 6,
    kSweepNullArgument = 7,
    kSweepSolverLimits = 8,
    kSweepLargeMixtures = 9,
};

class Generator {
public:
    Generator() {
        x_.ht = HTZEOT;
        x_.th = THZEOT;
        x_.ts = TSZEOT;
        x_.tl = TLZEOT;
        x_.pl = PLZEOT;
        x_.bub = BUBZEOT;
        x_.bubt = BUBTZEOT;
        x_.dew = DEWZEOT;
    }

    int sweep = 0;

    // Makes and records one call; returns what it wrote.
    zeot_golden_call call(int export_index, const Feed& f, double a4, double a5, double T0 = 0.0,
                          double dT = 0.0, int null_arg = 0, int N = -1) {
        zeot_golden_call c;
        std::memset(&c, 0, sizeof c);
        c.export_index = export_index;
        c.null_arg = null_arg;
        c.len = static_cast<int>(f.ids.size());
        c.sweep = sweep;
        c.N = N >= 0 ? N : c.len;
        for (int i = 0; i < c.len; ++i) {
            c.ids[i] = f.ids[i];
            c.z[i] = f.z[i];
        }
        c.a4 = a4;
        c.a5 = a5;
        if (export_index == ZEOT_G_BUBTZEOT) {
            c.T0 = T0;
            c.dT = dT;
        }
        if (export_index == ZEOT_G_BUBZEOT) c.quality_in = ZEOT_GOLDEN_QUALITY_IN;
        zeot_golden_run(&x_, &c, ZEOT_GOLDEN_SENTINEL, nullptr);
        calls_.push_back(c);
        return c;
    }

    zeot_golden_call ht(const Feed& f, double P, double T) { return call(ZEOT_G_HTZEOT, f, P, T); }
    zeot_golden_call th(const Feed& f, double P, double H) { return call(ZEOT_G_THZEOT, f, P, H); }
    zeot_golden_call ts(const Feed& f, double P, double S) { return call(ZEOT_G_TSZEOT, f, P, S); }
    zeot_golden_call tl(const Feed& f, double P, double L) { return call(ZEOT_G_TLZEOT, f, P, L); }
    zeot_golden_call pl(const Feed& f, double T, double L) { return call(ZEOT_G_PLZEOT, f, T, L); }
    zeot_golden_call bub(const Feed& f, double P) { return call(ZEOT_G_BUBZEOT, f, P, -1.0); }
    zeot_golden_call bubt(const Feed& f, double P, double T0, double dT) {
        return call(ZEOT_G_BUBTZEOT, f, P, -1.0, T0, dT);
    }
    zeot_golden_call dew(const Feed& f, double P) { return call(ZEOT_G_DEWZEOT, f, P, -1.0); }

    const std::vector<zeot_golden_call>& calls() const { return calls_; }

private:
    zeot_golden_exports x_;
    std::vector<zeot_golden_call> calls_;
};

bool succeeded(const zeot_golden_call& c) {
    return c.ret == 0 && c.null_arg == 0 && c.res[3] >= 0.0 && c.res[3] <= 1.0;
}

double slot(const zeot_golden_call& c, int k) { return c.res[k - 1]; }

struct Critical {
    double Tc, Pc;
};

Critical critical(int id) {
    const zeot::ComponentInfo info = zeot::component(id);
    return {info.critical_temperature, info.critical_pressure};
}

// Round trips: THZEOT and TSZEOT at the enthalpy and entropy of an HTZEOT
// state (slots 25 and 26), at its pressure.
void round_trips(Generator& g, const Feed& f, double P, const zeot_golden_call& state) {
    if (!succeeded(state)) return;
    g.th(f, P, slot(state, 25));
    g.ts(f, P, slot(state, 26));
}

// Pure fluids: every identifier at reduced temperatures 0.3 to 0.99; each
// saturation pressure found places single-phase states just above and below
// it, with round trips, and the saturation temperature at it.
void pure_fluids(Generator& g) {
    const double reduced[] = {0.30, 0.35, 0.40, 0.45, 0.50, 0.55, 0.60, 0.65,
                              0.70, 0.75, 0.80, 0.85, 0.90, 0.95, 0.97, 0.99};
    const double around[] = {0.5, 0.98, 1.02, 2.0};
    for (int id = 1; id <= zeot::kDataBankSize; ++id) {
        const Critical c = critical(id);
        const Feed f{{static_cast<double>(id)}, {1.0}};
        for (double tr : reduced) {
            const double T = tr * c.Tc;
            g.sweep = kSweepPure;
            const zeot_golden_call bubble = g.pl(f, T, 1.0);
            g.pl(f, T, 0.0);
            // Without a saturation pressure, a vapour-pressure estimate of
            // the corresponding-states kind places the states.
            const double P_sat = succeeded(bubble)
                                     ? slot(bubble, 1)
                                     : c.Pc * std::pow(10.0, 7.0 / 3.0 * 1.2 * (1.0 - 1.0 / tr));
            for (double k : around) {
                const double P = P_sat * k;
                const zeot_golden_call s = g.ht(f, P, T);
                if (k == around[0] || k == around[3]) round_trips(g, f, P, s);
            }
            g.tl(f, P_sat, 1.0);
            g.tl(f, P_sat, 0.0);
            if (tr == 0.50 || tr == 0.70 || tr == 0.85 || tr == 0.95) {
                g.sweep = kSweepPureSaturation;
                g.bub(f, P_sat);
                g.dew(f, P_sat);
                g.bubt(f, P_sat, T + 1.5, 10.0);
            }
        }
        // Above the critical point and on a fixed isobar.
        g.sweep = kSweepPure;
        for (double tr : {1.05, 1.5}) {
            const zeot_golden_call s = g.ht(f, 1.5 * c.Pc, tr * c.Tc);
            round_trips(g, f, 1.5 * c.Pc, s);
        }
        g.ht(f, 101325.0, 293.15);
    }
}

struct Mixture {
    const char* name;
    std::vector<int> ids;
    // The third composition: the given one, or equimolar when empty.
    std::vector<double> typical;
};

const std::vector<Mixture>& mixtures() {
    static const std::vector<Mixture> m = {
        // light hydrocarbons, with the K-value correction pairs
        {"methane-ethane", {7, 9}, {}},
        {"methane-propane", {7, 11}, {}},
        {"nitrogen-methane", {3, 7}, {}},
        {"nitrogen-ethane", {3, 9}, {}},
        {"nitrogen-propane", {3, 11}, {}},
        {"propane-n-butane", {11, 13}, {}},
        {"ethane-propane", {9, 11}, {}},
        {"methane-n-butane", {7, 13}, {}},
        {"ethylene-ethane", {8, 9}, {}},
        {"propylene-propane", {10, 11}, {}},
        {"methane-ethane-propane", {7, 9, 11}, {0.8, 0.15, 0.05}},
        {"nitrogen-methane-ethane", {3, 7, 9}, {0.1, 0.8, 0.1}},
        {"propane-isobutane-n-butane", {11, 14, 13}, {0.6, 0.15, 0.25}},
        // heavy hydrocarbons and asymmetric pairs
        {"methane-n-pentane", {7, 15}, {}},
        {"methane-n-decane", {7, 21}, {}},
        {"ethane-n-heptane", {9, 18}, {}},
        {"n-hexane-n-decane", {17, 21}, {}},
        {"n-decane-n-hexadecane", {21, 37}, {}},
        {"benzene-toluene", {42, 46}, {}},
        {"1-butene-1,3-butadiene", {12, 43}, {}},
        // natural gas
        {"natural gas", {3, 22, 7, 9, 11, 14, 13, 16, 15, 17},
         {0.02, 0.015, 0.85, 0.06, 0.03, 0.006, 0.008, 0.004, 0.004, 0.003}},
        // carbon dioxide and the model pairs
        {"carbon dioxide-methane", {22, 7}, {}},
        {"carbon dioxide-ethane", {22, 9}, {}},
        {"carbon dioxide-propane", {22, 11}, {}},
        {"carbon dioxide-n-butane", {22, 13}, {}},
        {"carbon dioxide-hydrogen sulfide", {22, 23}, {}},
        {"carbon dioxide-methanol", {22, 47}, {}},
        {"methanol-hydrogen sulfide", {47, 23}, {}},
        {"carbon dioxide-nitrogen", {22, 3}, {}},
        {"carbonyl sulfide-carbon dioxide", {48, 22}, {}},
        // polar pairs
        {"water-methanol", {45, 47}, {}},
        {"ammonia-water", {31, 45}, {}},
        {"acetone-water", {44, 45}, {}},
        {"methane-water", {7, 45}, {}},
        // hydrogen, helium, neon and the permanent gases
        {"hydrogen-methane", {2, 7}, {}},
        {"hydrogen-nitrogen", {2, 3}, {}},
        {"helium-hydrogen", {1, 2}, {}},
        {"helium-nitrogen", {1, 3}, {}},
        {"neon-hydrogen", {27, 2}, {}},
        {"neon-nitrogen", {27, 3}, {}},
        {"ortho-para hydrogen", {28, 29}, {0.75, 0.25}},
        {"carbon monoxide-hydrogen", {4, 2}, {}},
        {"air", {3, 6, 5}, {0.7812, 0.2096, 0.0092}},
        {"krypton-xenon", {26, 25}, {}},
        {"tetrafluoromethane-methane", {30, 7}, {}},
        {"acetylene-ethylene", {24, 8}, {}},
        {"heavy paraffins", {32, 34, 36, 38, 40}, {}},
        {"n-dodecane-n-octadecane-#41", {33, 39, 41}, {}},
    };
    return m;
}

// Compositions of three kinds: rich in the first component, rich in the last,
// and the typical (or equimolar) one. Fractions are written to sum to 1 in
// decimal, as a caller would.
std::vector<std::vector<double>> compositions(const Mixture& m) {
    const size_t n = m.ids.size();
    std::vector<std::vector<double>> out;
    for (int kind = 0; kind < 2; ++kind) {
        std::vector<double> z(n, 0.1 / static_cast<double>(n - 1));
        z[kind == 0 ? 0 : n - 1] = 0.9;
        out.push_back(z);
    }
    if (m.typical.empty()) {
        out.push_back(std::vector<double>(n, 1.0 / static_cast<double>(n)));
    } else {
        out.push_back(m.typical);
    }
    return out;
}

// Pressures from 0.05 MPa to P_max on a log grid of count points.
std::vector<double> pressure_grid(double P_max, int count) {
    const double P_min = 5.0e4;
    std::vector<double> P(count);
    for (int i = 0; i < count; ++i)
        P[i] = P_min * std::pow(P_max / P_min, static_cast<double>(i) / (count - 1));
    return P;
}

void one_mixture(Generator& g, const Feed& f) {
    double Tc_min = kInf, Tc_max = 0.0, Pc_max = 0.0;
    for (double id : f.ids) {
        const Critical c = critical(static_cast<int>(id));
        Tc_min = std::min(Tc_min, c.Tc);
        Tc_max = std::max(Tc_max, c.Tc);
        Pc_max = std::max(Pc_max, c.Pc);
    }
    // Bubble and dew pressures from well below the lightest component's
    // critical temperature to the heaviest one's: the highest saturation
    // pressure found (asymmetric mixtures reach far above their components'
    // critical pressures) bounds the pressure grid.
    g.sweep = kSweepMixtureSaturation;
    double P_sat_max = 0.0;
    const double T_scan_from = std::max(0.4 * Tc_min, 14.0), T_scan_to = std::min(Tc_max, 570.0);
    for (int j = 0; j < 7; ++j) {
        const double T = T_scan_from + (T_scan_to - T_scan_from) * j / 6;
        for (double L : {1.0, 0.0}) {
            const zeot_golden_call s = g.pl(f, T, L);
            if (succeeded(s)) P_sat_max = std::max(P_sat_max, slot(s, 1));
        }
    }
    const std::vector<double> P = pressure_grid(std::max(1.5 * Pc_max, 1.2 * P_sat_max), 10);
    // Saturation temperatures along the pressure grid: bubble and dew points
    // by the three bubble/dew exports and by TLZEOT; BUBTZEOT searches around
    // the bubble point just found.
    g.sweep = kSweepMixtureSaturation;
    double T_low = kInf, T_high = -kInf;
    for (size_t i = 0; i < P.size(); ++i) {
        const zeot_golden_call b = g.bub(f, P[i]);
        const zeot_golden_call d = g.dew(f, P[i]);
        if (succeeded(b)) {
            T_low = std::min(T_low, slot(b, 2));
            T_high = std::max(T_high, slot(b, 2));
            g.bubt(f, P[i], slot(b, 2) + 0.7, 4.0);
        }
        if (succeeded(d)) {
            T_low = std::min(T_low, slot(d, 2));
            T_high = std::max(T_high, slot(d, 2));
        }
        if (i % 2 == 0) {
            g.tl(f, P[i], 1.0);
            g.tl(f, P[i], 0.0);
        }
    }
    if (!(T_low < T_high)) {
        T_low = 0.5 * Tc_min;
        T_high = 1.1 * Tc_max;
    }
    // A T-P grid reaching a little below the lowest and above the highest
    // saturation temperature found: liquid, two-phase and vapour states.
    g.sweep = kSweepMixtureGrid;
    const double T_from = std::max(0.9 * T_low, 14.0), T_to = std::min(1.1 * T_high, 570.0);
    const int n_T = 7;
    std::vector<double> Ts;
    for (int j = 0; j < n_T; ++j) Ts.push_back(T_from + (T_to - T_from) * j / (n_T - 1));
    for (double T : Ts) {
        for (size_t i = 0; i < P.size(); i += 2) {
            const zeot_golden_call s = g.ht(f, P[i], T);
            if (i == 4) {
                g.sweep = kSweepMixtureRoundTrip;
                round_trips(g, f, P[i], s);
                g.sweep = kSweepMixtureGrid;
            }
        }
        g.pl(f, T, 1.0);
        g.pl(f, T, 0.0);
    }
    // PLZEOT at a liquid fraction between the ends, and TLZEOT with an L it
    // rewrites.
    g.pl(f, 0.5 * (T_from + T_to), 0.5);
    g.tl(f, P[3], 0.3);
}

void mixture_sweeps(Generator& g) {
    for (const Mixture& m : mixtures()) {
        for (const std::vector<double>& z : compositions(m)) {
            Feed f;
            for (int id : m.ids) f.ids.push_back(id);
            f.z = z;
            one_mixture(g, f);
        }
    }
}

// The largest mixtures: 20 components, and every identifier once across
// three of them; identifiers truncated toward zero; an unnormalised feed.
void large_mixtures(Generator& g) {
    g.sweep = kSweepLargeMixtures;
    for (int start : {1, 21, 29}) {
        Feed f;
        for (int k = 0; k < 20; ++k) {
            const int id = start + k;
            if (id > 48) break;
            f.ids.push_back(id);
        }
        const size_t n = f.ids.size();
        for (size_t k = 0; k < n; ++k) f.z.push_back(1.0 / static_cast<double>(n));
        for (double P : {1.0e5, 1.0e6, 5.0e6}) {
            for (double T : {150.0, 300.0, 450.0}) {
                const zeot_golden_call s = g.ht(f, P, T);
                round_trips(g, f, P, s);
            }
            g.tl(f, P, 1.0);
            g.tl(f, P, 0.0);
            g.bub(f, P);
            g.dew(f, P);
        }
        g.pl(f, 300.0, 1.0);
        g.pl(f, 300.0, 0.0);
    }
    const Feed truncated{{7.9, 45.9999999}, {0.4, 0.6}};
    g.ht(truncated, 2.0e5, 320.0);
    g.pl(truncated, 350.0, 1.0);
    const Feed truncated_pair{{9.5, 7.0000001}, {0.5, 0.5}};
    g.bub(truncated_pair, 1.0e6);
    g.tl(truncated_pair, 1.0e6, 0.0);
    const Feed unnormalised{{7, 30}, {0.3, 0.5}};
    g.ht(unnormalised, 1.0e5, 150.0);
    g.tl(unnormalised, 1.0e5, 1.0);
    const Feed zero_fraction{{7, 9, 11}, {0.5, 0.0, 0.5}};
    g.ht(zero_fraction, 1.0e6, 250.0);
    g.dew(zero_fraction, 1.0e6);
}

// Calls outside the contract: every export refuses each of them before
// solving anything.
void refused_calls(Generator& g) {
    g.sweep = kSweepRefused;
    const Feed ok{{7, 9}, {0.5, 0.5}};
    const double a4_of[ZEOT_G_EXPORT_COUNT] = {2.0e6, 2.0e6, 2.0e6, 2.0e6, 200.0, 2.0e6, 2.0e6, 2.0e6};
    const double a5_of[ZEOT_G_EXPORT_COUNT] = {200.0, -5000.0, -20.0, 1.0, 1.0, -1.0, -1.0, -1.0};
    std::vector<double> twenty_one_ids, twenty_one_z;
    for (int k = 1; k <= 21; ++k) {
        twenty_one_ids.push_back(k);
        twenty_one_z.push_back(1.0 / 21.0);
    }
    const std::vector<Feed> bad_feeds = {
        {{0.0, 9.0}, {0.5, 0.5}},       // identifier 0
        {{7.0, 49.0}, {0.5, 0.5}},      // identifier 49
        {{7.0, 0.99}, {0.5, 0.5}},      // truncates to 0
        {{7.0, 49.5}, {0.5, 0.5}},      // truncates to 49
        {{-7.0, 9.0}, {0.5, 0.5}},      // negative
        {{kNaN, 9.0}, {0.5, 0.5}},      // not finite
        {{7.0, kInf}, {0.5, 0.5}},      // not finite
        {{7.0, 7.0}, {0.5, 0.5}},       // duplicate
        {{7.0, 7.9}, {0.5, 0.5}},       // duplicate after truncation
        {{7.0, 9.0}, {-0.1, 1.1}},      // negative fraction
        {{7.0, 9.0}, {kNaN, 0.5}},      // fraction not finite
        {{7.0, 9.0}, {0.5, kInf}},      // fraction not finite
        {{7.0, 9.0}, {0.0, 0.0}},       // zero sum
        {{7.0, 9.0}, {-0.0, 0.0}},      // zero sum, signed zero
        {{7.0, 9.0}, {1e-320, 0.0}},    // a tiny positive sum (accepted)
        {twenty_one_ids, twenty_one_z}, // N = 21
    };
    for (int e = 0; e < ZEOT_G_EXPORT_COUNT; ++e) {
        const double a4 = a4_of[e], a5 = a5_of[e];
        const double T0 = 200.0, dT = 20.0;
        for (const Feed& f : bad_feeds) g.call(e, f, a4, a5, T0, dT);
        // N outside 1..20 with ordinary arrays.
        for (int N : {0, 21, 1000000}) g.call(e, ok, a4, a5, T0, dT, 0, N);
        g.call(e, ok, a4, a5, T0, dT, 0, static_cast<int>(0x80000000u - 1u));
        // The scalar arguments: not finite, zero, negative.
        for (double v : {kNaN, kInf, -kInf, 0.0, -0.0, -1.0e5, 5e-324}) {
            g.call(e, ok, v, a5, T0, dT);
            g.call(e, ok, a4, v, T0, dT);
        }
        if (e == ZEOT_G_BUBTZEOT) {
            for (double v : {kNaN, kInf, 0.0, -200.0}) g.call(e, ok, a4, a5, v, dT);
            for (double v : {kNaN, -kInf, 0.0, -20.0}) g.call(e, ok, a4, a5, T0, v);
        }
        // The first refusal wins: several faults at once.
        g.call(e, {{0.0, 0.0}, {-1.0, kNaN}}, kNaN, kNaN, kNaN, kNaN, 0, 2);
        g.call(e, {{49.0}, {-1.0}}, -1.0, kNaN, -1.0, kNaN);
    }
    // PLZEOT's liquid fraction outside 0..1.
    for (double L : {1.5, -0.5, 1.0000000000000002, -1e-300, 0.999999, 1e-300})
        g.pl(ok, 200.0, L);
    // TLZEOT's L: any non-zero value asks for the bubble point.
    for (double L : {-1.0, 1e300, 0.0, -0.0, 1e-300}) g.tl(ok, 2.0e6, L);
}

// Null pointers: each argument of each export in turn; nothing is touched.
void null_arguments(Generator& g) {
    g.sweep = kSweepNullArgument;
    const Feed ok{{7, 9}, {0.5, 0.5}};
    const int count[ZEOT_G_EXPORT_COUNT] = {6, 6, 6, 6, 6, 7, 8, 6};
    for (int e = 0; e < ZEOT_G_EXPORT_COUNT; ++e)
        for (int k = 1; k <= count[e]; ++k)
            g.call(e, ok, e == ZEOT_G_PLZEOT ? 200.0 : 2.0e6, e == ZEOT_G_HTZEOT ? 200.0 : 1.0, 200.0,
                   20.0, k);
}

// States where the solvers give up, each with its code in slot 4.
void solver_limits(Generator& g) {
    g.sweep = kSweepSolverLimits;
    const Feed methane{{7}, {1.0}}, water{{45}, {1.0}}, hydrogen{{2}, {1.0}};
    const Feed methane_cf4{{7, 30}, {0.5, 0.5}};
    const Feed methane_water{{7, 45}, {0.5, 0.5}};
    const Feed water_methanol{{45, 47}, {0.5, 0.5}};
    // Bubble search that does not close (3), dew points outside the range (4).
    for (double P : {1.2e7, 1.5e7, 2.0e7}) {
        g.bub(water, P);
        g.dew(water, P);
        g.bubt(water, P, 560.0, 5.0);
    }
    for (double P : {1e-3, 1.0, 100.0}) {
        g.dew(methane, P);
        g.bub(methane, P);
        g.tl(methane, P, 0.0);
        g.tl(methane, P, 1.0);
    }
    // At and above the critical pressure (43); saturation scans that leave
    // their range (44, 63, 64, 65).
    for (double k : {0.999, 1.0, 1.001, 1.5, 3.0}) {
        const Feed f = methane;
        const double Pc = critical(7).Pc;
        g.tl(f, k * Pc, 1.0);
        g.tl(f, k * Pc, 0.0);
        g.bub(f, k * Pc);
        g.dew(f, k * Pc);
    }
    for (double P : {1e-6, 1e-2, 1e8, 1e9}) {
        g.tl(water, P, 1.0);
        g.tl(methane_water, P, 0.0);
        g.tl(water_methanol, P, 1.0);
    }
    // The flash at extreme states (57, 58, 220, 510).
    for (double T : {1.0, 5.0, 10.0, 0.1, 1e-3, 1e4, 1e6}) {
        g.ht(methane_cf4, 1.0e5, T);
        g.ht(methane, 1.0e5, T);
        g.ht(water, 1.0e9, T);
    }
    for (double P : {1e-300, 1e-10, 1.0, 1e12, 1e300}) {
        g.ht(methane, P, 150.0);
        g.ht(methane_water, P, 300.0);
    }
    // The exports' failure cases of the test suite: the pressure loop open
    // (66) and the K-value loops without a code of their own (70).
    g.pl(methane_water, 150.0, 1.0);
    g.pl(methane_water, 550.0, 1.0);
    g.pl({{7, 45}, {0.99, 0.01}}, 120.0, 0.0);
    for (double T : {20.0, 50.0, 600.0, 700.0, 1000.0, 5000.0}) {
        g.pl(methane, T, 1.0);
        g.pl(water, T, 0.0);
        g.pl(methane_cf4, T, 1.0);
    }
    // Enthalpy and entropy searches outside their range (59-62) and splits
    // that do not meet the value (67, 68).
    for (double H : {-1e9, -1e6, -1e5, 1e5, 1e6, 1e9, 1e-300}) {
        g.th(methane, 1.0e5, H);
        g.th(methane_cf4, 1.0e6, H);
        g.th(water_methanol, 1.0e5, H);
    }
    for (double S : {-1e6, -1e3, -100.0, 100.0, 1e3, 1e6, 1e-300}) {
        g.ts(methane, 1.0e5, S);
        g.ts(methane_cf4, 1.0e6, S);
        g.ts(water_methanol, 1.0e5, S);
    }
    g.ts({{2}, {0.47870603494316016}}, 86328908.985593811, 1e-300);
    g.th({{2}, {0.47870603494316016}}, 86328908.985593811, 1e-300);
    g.ts(hydrogen, 8.6e7, 1e-300);
    // Answers of the round trips that the last root search flags or that are
    // not finite (57, 220, 510), and flashes that do not converge (58).
    g.ts(hydrogen, 1.0e7, -22.68383672835429);
    g.th({{29}, {1.0}}, 1.0e7, 378.71231050648214);
    g.th({{30}, {1.0}}, 1.0e4, 24280.047889196572);
    g.th({{30}, {1.0}}, 1.0e7, 34298.79617486309);
    g.th(water_methanol, 3.0e7, -51958.834532753455);
    g.ts(water_methanol, 3.0e7, -462.7839513683706);
    // BUBTZEOT whose bracket misses the bubble point, or is empty.
    g.bubt(methane_cf4, 1.0e5, 300.0, 5.0);
    g.bubt(methane_cf4, 1.0e5, 50.0, 5.0);
    g.bubt(methane_cf4, 1.0e5, 120.0, 0.0);
    g.bubt(methane_cf4, 1.0e5, 120.0, -20.0);
    g.bubt(methane_cf4, 1.0e5, 120.0, 1e4);
    g.bubt(methane_cf4, 1.0e5, 1e6, 1.0);
}

void print_summary(const std::vector<zeot_golden_call>& calls) {
    std::map<int, std::map<int, long>> outcomes;  // export -> code (0 success) -> count
    std::set<int> ids;
    long per_export[ZEOT_G_EXPORT_COUNT] = {};
    for (const zeot_golden_call& c : calls) {
        ++per_export[c.export_index];
        int code;
        if (c.null_arg != 0) {
            code = -c.ret;
        } else {
            code = succeeded(c) ? 0 : static_cast<int>(c.res[3]);
        }
        ++outcomes[c.export_index][code];
        if (code == 0)
            for (int i = 0; i < c.len; ++i) ids.insert(static_cast<int>(c.ids[i]));
    }
    std::printf("calls: %zu\n", calls.size());
    for (int e = 0; e < ZEOT_G_EXPORT_COUNT; ++e) {
        std::printf("  %-8s %6ld:", zeot_golden_export_names[e], per_export[e]);
        for (const auto& oc : outcomes[e]) {
            if (oc.first == 0) {
                std::printf(" ok %ld", oc.second);
            } else if (oc.first < 0) {
                std::printf(", return %d: %ld", -oc.first, oc.second);
            } else {
                std::printf(", %d: %ld", oc.first, oc.second);
            }
        }
        std::printf("\n");
    }
    std::printf("identifiers in successful calls: %zu of 48\n", ids.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus.bin>\n", argv[0]);
        return 2;
    }
    Generator g;
    pure_fluids(g);
    mixture_sweeps(g);
    large_mixtures(g);
    refused_calls(g);
    null_arguments(g);
    solver_limits(g);

    zeot_golden_buffer payload = {nullptr, 0, 0, 0};
    for (const zeot_golden_call& c : g.calls()) zeot_golden_encode(&payload, &c);
    const int rc = zeot_golden_write_file(argv[1], &payload, static_cast<uint32_t>(g.calls().size()));
    std::free(payload.data);
    if (rc != 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    print_summary(g.calls());
    return 0;
}
