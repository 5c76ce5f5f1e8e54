// What every export harness shares: the decoding of an arbitrary byte string
// into the arguments of one call, and the checks that any answer of the
// library must pass, whatever the arguments were.
//
// Encoding (read from the front; a byte string that runs out reads as zeros,
// which decode to ordinary values, so that short inputs still reach the
// solvers):
//   - null byte: 240..255 replaces argument (b - 240) % count by a null
//     pointer, any other value passes every argument;
//   - N: one byte b; b < 232 gives 1 + b % 24 (so 21..24 too), 232..247 one
//     of kSpecialCounts, 248..255 a raw int32 from the next four bytes;
//   - identifiers and mole fractions: min(N, 24) of each (ids first, then z);
//     the arrays hold exactly N entries when 1 <= N <= 4096 (one otherwise),
//     the entries after the decoded ones are distinct valid identifiers with
//     equal fractions;
//   - each real value: one byte b; b < 200 gives a value in the export's
//     plausible range from the next two bytes (uniform or logarithmic), b >=
//     200 one of kSpecialValues (NaN, infinities, zeros, extremes, raw bytes,
//     the negative of a plausible value);
//   - identifiers: b < 192 gives 1 + b % 48, 192..223 the same plus a
//     fraction from the next byte, 224..255 one of kSpecialIdentifiers.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "zeot/zeot.h"

namespace zeot_fuzz {

// Reads the input from the front; past its end every read gives zeros.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }

    std::uint16_t u16() {
        const std::uint16_t lo = u8();
        const std::uint16_t hi = u8();
        return static_cast<std::uint16_t>(lo | (hi << 8));
    }

    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(u8()) << (8 * k);
        return v;
    }

    double raw_double() {
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) bits |= static_cast<std::uint64_t>(u8()) << (8 * k);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// How a plausible value is spread over its range.
enum class Scale { linear, logarithmic };

struct Range {
    double lo, hi;
    Scale scale = Scale::linear;
};

// Plausible ranges of the state arguments.
constexpr Range kTemperature{1.0, 1000.0};
constexpr Range kPressure{1.0, 1.0e8, Scale::logarithmic};  // Pa
constexpr Range kEnthalpy{-1.0e5, 1.0e5};                   // J/mol
constexpr Range kEntropy{-400.0, 400.0};                    // J/(mol K)
constexpr Range kLiquidFraction{0.0, 1.0};
constexpr Range kHalfWidth{0.0, 300.0};  // K
constexpr Range kMoleFraction{0.0, 1.0};

class Decoder {
public:
    Decoder(const std::uint8_t* data, std::size_t size) : in_(data, size) {}

    // Index of the argument to pass as null, or -1.
    int null_argument(int count) {
        const std::uint8_t b = in_.u8();
        return b >= 240 ? (b - 240) % count : -1;
    }

    std::int32_t count() {
        static const std::int32_t kSpecialCounts[16] = {
            0, -1, -2, -20, 21, 22, 25, 40, 48, 100, 4096, 65536,
            std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
            std::numeric_limits<std::int32_t>::min() + 1, 20};
        const std::uint8_t b = in_.u8();
        if (b < 232) return 1 + b % 24;
        if (b < 248) return kSpecialCounts[b - 232];
        return static_cast<std::int32_t>(in_.u32());
    }

    double identifier() {
        static const double kSpecialIdentifiers[32] = {
            kNaN, -kNaN, kInf, -kInf, 0.0, -0.0, 49.0, 48.999999999, 0.999999999, -0.5,
            -7.0, 1.0e12, -1.0e12, 2147483647.0, 2147483648.0, -2147483648.0, -2147483649.0,
            4294967297.0, 1.0e300, -1.0e300, std::numeric_limits<double>::max(),
            std::numeric_limits<double>::denorm_min(), 1000.0, 100.0, 64.0, 255.0, 256.0,
            -1.0, 47.5, 1.0, 48.0, 0.0};
        const std::uint8_t b = in_.u8();
        if (b < 192) return 1.0 + b % 48;
        if (b < 224) return 1.0 + b % 48 + in_.u8() / 256.0;
        if (b == 255) return in_.raw_double();
        return kSpecialIdentifiers[b - 224];
    }

    double value(const Range& r) {
        static const double kSpecialValues[] = {
            kNaN, -kNaN, kInf, -kInf, 0.0, -0.0,
            std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
            std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
            -std::numeric_limits<double>::denorm_min(), 1.0e-300, 1.0e300, -1.0e300, 1.0e-12,
            1.0e12, -1.0, 1.0, 0.5, 2.0, 1.0e-6, 1.0e6};
        constexpr int kSpecialCount = sizeof kSpecialValues / sizeof kSpecialValues[0];
        const std::uint8_t b = in_.u8();
        if (b < 200) return plausible(r, in_.u16());
        const int k = b - 200;
        if (k < kSpecialCount) return kSpecialValues[k];
        if (k < kSpecialCount + 8) return in_.raw_double();
        if (k < kSpecialCount + 16) return -plausible(r, in_.u16());
        return plausible(r, in_.u16()) * 1.0e6;  // far beyond the range
    }

private:
    static double plausible(const Range& r, std::uint16_t t) {
        const double u = t / 65535.0;
        if (r.scale == Scale::logarithmic) {
            return r.lo * std::pow(r.hi / r.lo, u);
        }
        return r.lo + (r.hi - r.lo) * u;
    }

    ByteReader in_;
};

// The caller's mixture arrays, exactly as long as N says (within reason), so
// that the sanitizer sees any read past what the caller owns.
struct Mixture {
    std::int32_t N = 0;
    std::vector<double> ids;
    std::vector<double> z;
};

constexpr int kMaxArray = 4096;
constexpr int kMaxDecoded = 24;

inline Mixture decode_mixture(Decoder& d) {
    Mixture m;
    m.N = d.count();
    const int n = (m.N >= 1 && m.N <= kMaxArray) ? m.N : 1;
    m.ids.resize(n);
    m.z.resize(n);
    const int decoded = n < kMaxDecoded ? n : kMaxDecoded;
    for (int i = 0; i < decoded; ++i) m.ids[i] = d.identifier();
    for (int i = 0; i < decoded; ++i) m.z[i] = d.value(kMoleFraction);
    for (int i = decoded; i < n; ++i) {
        m.ids[i] = 1.0 + i % 48;
        m.z[i] = 1.0 / n;
    }
    return m;
}

// Argument `index` of the call, or null when it is the one to pass as null.
template <typename T>
T* argument(T* p, int index, int null_arg) {
    return index == null_arg ? nullptr : p;
}

// ---- checks of the answer ----

[[noreturn]] inline void fail(const char* export_name, const char* what) {
    std::fprintf(stderr, "%s: %s\n", export_name, what);
    std::fflush(stderr);
    std::abort();
}

// A value no answer holds, to see what the library wrote.
constexpr double kUntouched = -12345.678;

// What a call passed and what it left behind.
struct Outcome {
    const char* name = "";
    int null_arg = -1;
    std::int32_t ret = -1;
    double res[ZEOT_RESULT_SIZE];
    // The caller's variables the export may rewrite, before and after.
    bool has_P = false;
    double P_before = 0.0, P_after = 0.0;
    bool has_L = false;
    double L_before = 0.0, L_after = 0.0;
    bool has_quality = false;
    std::int32_t quality_before = 0, quality_after = 0;

    Outcome() {
        for (double& v : res) v = kUntouched;
    }
};

inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline bool is_refusal(int code) { return code >= 500 && code <= 509; }

inline bool known_code(int code) {
    return std::strcmp(zeot_error_message(code), zeot_error_message(-1)) != 0;
}

// The rules every call must keep: a null argument returns non-zero with
// nothing touched; otherwise the call returns 0 with a result vector of finite
// values that is either an answer or a code alone in slot 4; a refused call
// leaves the caller's variables as they were.
inline void check_outcome(const Outcome& o) {
    const char* n = o.name;
    const bool P_kept = !o.has_P || same_bits(o.P_before, o.P_after);
    const bool L_kept = !o.has_L || same_bits(o.L_before, o.L_after);
    const bool q_kept = !o.has_quality || o.quality_before == o.quality_after;
    if (o.null_arg >= 0) {
        if (o.ret != ZEOT_RETURN_NULL_ARGUMENT) fail(n, "null argument: wrong return value");
        for (double v : o.res) {
            if (!same_bits(v, kUntouched)) fail(n, "null argument: res touched");
        }
        if (!P_kept || !L_kept || !q_kept) fail(n, "null argument: an argument was touched");
        return;
    }
    if (o.ret != 0) fail(n, "non-zero return value");
    for (double v : o.res) {
        if (!std::isfinite(v)) fail(n, "non-finite value in res");
    }
    const double slot4 = o.res[ZEOT_SLOT_VAPOUR_FRACTION - 1];
    bool others_zero = true;
    for (int k = 0; k < ZEOT_RESULT_SIZE; ++k) {
        if (k != ZEOT_SLOT_VAPOUR_FRACTION - 1 && o.res[k] != 0.0) others_zero = false;
    }
    // Every answer holds its fractions in 0..1 (PLZEOT refuses an L outside
    // it), so slot 4 above 1 is always a code.
    if (slot4 > 1.0) {
        const int code = static_cast<int>(slot4);
        if (static_cast<double>(code) != slot4) fail(n, "slot 4 holds a non-integral code");
        if (!known_code(code)) fail(n, "slot 4 holds a code without a message");
        if (!others_zero) fail(n, "error report with a non-zero slot besides slot 4");
        if (is_refusal(code) && (!P_kept || !L_kept || !q_kept)) {
            fail(n, "refused call touched an argument");
        }
        return;
    }
    // An answer: a state with a positive temperature and pressure.
    if (!(o.res[ZEOT_SLOT_PRESSURE - 1] > 0.0)) fail(n, "answer with a pressure <= 0");
    if (!(o.res[ZEOT_SLOT_TEMPERATURE - 1] > 0.0)) fail(n, "answer with a temperature <= 0");
    const double L = o.res[ZEOT_SLOT_LIQUID_FRACTION - 1];
    if (!(L >= 0.0 && L <= 1.0 && slot4 >= 0.0)) fail(n, "phase fraction outside 0..1");
}

}  // namespace zeot_fuzz
