// One call of any of the eight C exports as data: the export, every argument
// any of them takes, and what the call left behind. The refusal, determinism
// and thread tests run tables of these.
#pragma once

#include <cstdint>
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

inline std::string describe(const Call& c) {
    std::string s = export_name(c.e);
    s += " N=" + std::to_string(c.N) + " ids={";
    for (double id : c.ids) s += std::to_string(id) + " ";
    s += "} P=" + std::to_string(c.P) + " T=" + std::to_string(c.T) + " L=" + std::to_string(c.L);
    return s;
}

}  // namespace zeot::test
