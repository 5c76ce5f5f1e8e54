// One call of any of the eight C exports as data: the export, every argument
// any of them takes, and what the call left behind. The refusal, determinism
// and thread tests run tables of these.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zeot/zeot.h"

namespace zeot::test {

enum class Export { HT, TH, TS, TL, PL, BUB, BUBT, DEW };

constexpr Export kAllExports[] = {Export::HT, Export::TH,  Export::TS,   Export::TL,
                                  Export::PL, Export::BUB, Export::BUBT, Export::DEW};

inline const char* export_name(Export e) {
    switch (e) {
        case Export::HT: return "HTZEOT";
        case Export::TH: return "THZEOT";
        case Export::TS: return "TSZEOT";
        case Export::TL: return "TLZEOT";
        case Export::PL: return "PLZEOT";
        case Export::BUB: return "BUBZEOT";
        case Export::BUBT: return "BUBTZEOT";
        case Export::DEW: return "DEWZEOT";
    }
    return "?";
}

// Which of the scalar arguments an export has, and which of them it reads.
inline bool has_pressure(Export e) { return e != Export::PL; }
inline bool reads_temperature(Export e) { return e == Export::HT || e == Export::PL; }
inline bool reads_liquid_fraction(Export e) { return e == Export::TL || e == Export::PL; }
inline bool has_liquid_fraction(Export e) {
    return e == Export::TL || e == Export::PL || e == Export::BUB || e == Export::BUBT ||
           e == Export::DEW;
}

// The arguments of a call (each export takes the ones it has) and, after the
// call, what it left in them.
struct Call {
    Export e = Export::HT;
    std::int32_t N = 2;
    std::vector<double> ids = {7.0, 9.0};  // methane, ethane
    std::vector<double> z = {0.5, 0.5};
    double P = 2.0e6;   // Pa
    double T = 200.0;   // K
    double H = 5109.71; // J/mol
    double S = -43.7388; // J/(mol K)
    double L = 1.0;
    double T0 = 191.0;  // K
    double dT = 20.0;   // K
    std::int32_t quality = -77;
    std::vector<double> res = std::vector<double>(ZEOT_RESULT_SIZE, -1.0);
    std::int32_t ret = -1;
};

// Makes the call through the C interface; with null_arg >= 0 that argument
// (counted from 0 in the export's own argument list) is passed as null.
inline void make_call(Call& c, int null_arg = -1) {
    auto p = [null_arg](auto* ptr, int k) { return k == null_arg ? nullptr : ptr; };
    const std::int32_t* N = p(&c.N, 0);
    const double* ids = p(c.ids.data(), 1);
    const double* z = p(c.z.data(), 2);
    double* res = p(c.res.data(), 5);
    switch (c.e) {
        case Export::HT: c.ret = HTZEOT(N, ids, z, p(&c.P, 3), p(&c.T, 4), res); break;
        case Export::TH: c.ret = THZEOT(N, ids, z, p(&c.P, 3), p(&c.H, 4), res); break;
        case Export::TS: c.ret = TSZEOT(N, ids, z, p(&c.P, 3), p(&c.S, 4), res); break;
        case Export::TL: c.ret = TLZEOT(N, ids, z, p(&c.P, 3), p(&c.L, 4), res); break;
        case Export::PL: c.ret = PLZEOT(N, ids, z, p(&c.T, 3), p(&c.L, 4), res); break;
        case Export::BUB:
            c.ret = BUBZEOT(N, ids, z, p(&c.P, 3), p(&c.L, 4), res, p(&c.quality, 6));
            break;
        case Export::BUBT:
            c.ret = BUBTZEOT(N, ids, z, p(&c.P, 3), p(&c.L, 4), res, p(&c.T0, 6), p(&c.dT, 7));
            break;
        case Export::DEW: c.ret = DEWZEOT(N, ids, z, p(&c.P, 3), p(&c.L, 4), res); break;
    }
}

// Number of pointer arguments of an export.
inline int argument_count(Export e) {
    switch (e) {
        case Export::BUB: return 7;
        case Export::BUBT: return 8;
        default: return 6;
    }
}

inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Everything a call can change, bit for bit: the return value, res, and the
// caller's variables the export may write.
inline bool same_outcome(const Call& a, const Call& b) {
    if (a.ret != b.ret || a.quality != b.quality) return false;
    if (!same_bits(a.P, b.P) || !same_bits(a.L, b.L)) return false;
    return a.res.size() == b.res.size() &&
           std::memcmp(a.res.data(), b.res.data(), a.res.size() * sizeof(double)) == 0;
}

// A table of calls through all eight exports: several mixtures (two-phase,
// one-phase and saturation states, water with methanol, a five-component
// natural gas, up to twenty components, the special pairs with carbon
// dioxide), answers and every kind of failure
// (solver codes, a non-finite answer, refusals).
inline std::vector<Call> varied_calls() {
    struct Feed {
        std::vector<double> ids, z;
    };
    const Feed me{{7, 9}, {0.5, 0.5}};          // methane-ethane
    const Feed mcf4{{7, 30}, {0.5, 0.5}};       // methane-tetrafluoromethane
    const Feed mw{{7, 45}, {0.3, 0.7}};         // methane-water
    const Feed pb{{11, 13}, {0.5, 0.5}};        // propane-butane
    const Feed ng{{3, 7, 9, 11, 13}, {0.02, 0.85, 0.07, 0.04, 0.02}};  // natural gas
    const Feed wm{{45, 47}, {0.5, 0.5}};        // water-methanol
    const Feed ch4{{7}, {1.0}};
    const Feed co2h2s{{22, 23}, {0.5, 0.5}};    // a special pair, and the CO2 vapour fit
    const Feed co2meoh{{22, 47}, {0.3, 0.7}};   // a special pair
    Feed twenty;
    for (int i = 1; i <= 20; ++i) {
        twenty.ids.push_back(i);
        twenty.z.push_back(0.05);
    }

    std::vector<Call> calls;
    // The export, the feed, its fourth argument a4 (P in Pa; T in K for
    // PLZEOT) and its fifth a5 (T, H, S or L), and T0 and dT for BUBTZEOT.
    auto add = [&calls](Export e, const Feed& f, double a4, double a5, double T0 = 0.0,
                        double dT = 0.0) {
        Call c;
        c.e = e;
        c.N = static_cast<std::int32_t>(f.ids.size());
        c.ids = f.ids;
        c.z = f.z;
        if (e == Export::PL) {
            c.T = a4;
        } else {
            c.P = a4;
        }
        switch (e) {
            case Export::HT: c.T = a5; break;
            case Export::TH: c.H = a5; break;
            case Export::TS: c.S = a5; break;
            default: c.L = a5; break;  // read by TLZEOT and PLZEOT, written by the others
        }
        c.T0 = T0;
        c.dT = dT;
        calls.push_back(c);
    };
    using E = Export;
    add(E::HT, me, 2e6, 200.0);        // two phases
    add(E::HT, me, 1e6, 300.0);        // vapour
    add(E::HT, me, 5e6, 150.0);        // liquid
    add(E::HT, mw, 1e6, 400.0);
    add(E::HT, ng, 3e6, 200.0);
    add(E::HT, wm, 1e5, 350.0);        // water-methanol correction
    add(E::HT, twenty, 2e6, 300.0);
    add(E::HT, co2h2s, 2e6, 250.0);
    add(E::HT, co2meoh, 1e5, 320.0);
    add(E::HT, {{9}, {0.00015259021896696422}}, 1.0, 1.0);  // 220
    add(E::HT, {{13, 1}, {0.0014648661020828565, 3.0518043793392844e-05}}, 1.0, 1.0);  // 58
    add(E::HT, {{2}, {1.7448874965782633e+306}}, 1.0, 1.0);  // non-finite answer: 510
    add(E::TH, me, 2e6, 5109.71);
    add(E::TH, wm, 1e5, 10347.7);
    add(E::TH, ng, 3e6, 8684.94);
    add(E::TH, mcf4, 2e5, 5257.7);     // 60
    add(E::TH, {{45, 46}, {1.0, 91.554131380178532}}, 1.0, -1.0e5);  // 67
    add(E::TS, me, 2e6, -43.7388);
    add(E::TS, pb, 5e5, -27.0086);
    add(E::TS, co2h2s, 2e6, -40.0);
    add(E::TS, mcf4, 2e5, -35.849);    // 62
    add(E::TS, {{7, 2}, {213.62630655374991, 0.03906309605554284}}, 1.0, 400.0);  // 68
    add(E::TL, me, 2e6, 1.0);          // bubble
    add(E::TL, me, 2e6, 0.0);          // dew
    add(E::TL, mcf4, 2e5, 0.3);        // bubble, L rewritten to 1
    add(E::TL, ng, 3e6, 0.0);
    add(E::TL, wm, 1e5, 1.0);
    add(E::TL, mw, 1e6, 1.0);          // 65
    add(E::TL, ch4, 5e6, 0.0);         // above the critical pressure: 43
    add(E::TL, {{9, 1}, {-0.0, 1953.1548027771421}}, 1.0, 0.0);  // 44
    add(E::PL, me, 200.0, 1.0);
    add(E::PL, me, 200.0, 0.0);
    add(E::PL, me, 170.0, 0.5);
    add(E::PL, wm, 350.0, 1.0);
    add(E::PL, co2meoh, 300.0, 1.0);
    add(E::PL, mw, 400.0, 1.0);        // 66
    add(E::PL, ng, 200.0, 1.0);        // 90
    add(E::PL, {{46}, {30.518043793392845}}, 1.0, 0.0);  // 70
    add(E::BUB, me, 2e6, 0.5);
    add(E::BUB, ng, 3e6, 0.5);
    add(E::BUB, wm, 1e5, 0.5);
    add(E::BUB, mw, 1e6, 0.5);         // 3
    add(E::BUBT, me, 2e6, 0.5, 191.0, 20.0);
    add(E::BUBT, ng, 3e6, 0.5, 182.0, 20.0);
    add(E::BUBT, wm, 1e5, 0.5, 350.0, 20.0);
    add(E::BUBT, mw, 1e6, 0.5, 420.0, 20.0);
    add(E::BUBT, {{1}, {0.001953154802777142}}, 1e-300, 0.5, 1.0, 0.0);  // 510
    add(E::DEW, me, 2e6, 0.5);
    add(E::DEW, mcf4, 2e5, 0.5);
    add(E::DEW, ng, 3e6, 0.5);
    add(E::DEW, wm, 1e5, 0.5);
    add(E::DEW, co2h2s, 2e6, 0.5);
    add(E::DEW, {{1}, {0.23157091630426491}}, 1.0, 0.5);  // 4: no liquid in the range
    add(E::DEW, {{1, 30}, {0.0, 0.0025635156786449989}}, 1.0, 0.5);  // 57
    // Refused calls.
    add(E::HT, {{7, 7}, {0.5, 0.5}}, 2e6, 200.0);
    add(E::PL, {{7, 49}, {0.5, 0.5}}, 200.0, 1.0);
    add(E::BUBT, me, -1.0, 0.5, 191.0, 20.0);
    add(E::DEW, {{7, 9}, {0.0, 0.0}}, 2e6, 0.5);
    return calls;
}

// The call's arguments, as the export takes them (before the call).
inline std::string describe(const Call& c) {
    auto num = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        return std::string(buf);
    };
    std::string s = export_name(c.e);
    s += " N=" + std::to_string(c.N) + " ids={";
    for (double id : c.ids) s += " " + num(id);
    s += " } z={";
    for (double x : c.z) s += " " + num(x);
    s += " }";
    if (has_pressure(c.e)) s += " P=" + num(c.P);
    if (reads_temperature(c.e)) s += " T=" + num(c.T);
    if (c.e == Export::TH) s += " H=" + num(c.H);
    if (c.e == Export::TS) s += " S=" + num(c.S);
    if (has_liquid_fraction(c.e)) s += " L=" + num(c.L);
    if (c.e == Export::BUBT) s += " T0=" + num(c.T0) + " dT=" + num(c.dT);
    return s;
}

}  // namespace zeot::test
