// Floating-point environment of one call into the Windows DLL.
//
// Windows hosts such as Excel and Delphi programs often run with
// floating-point exceptions unmasked. The solvers may divide by zero or take
// the logarithm of a negative number in branches whose results are discarded;
// under an unmasked control word that would raise a hardware exception in
// the host. FpEnvironmentGuard gives each call a known environment and hands
// the caller's back untouched:
//
//   - on construction it saves the SSE control/status register (MXCSR) and
//     the whole x87 environment (control word, status word with its sticky
//     exception flags), then sets both units to one known state: every
//     exception masked, round to nearest, no flush-to-zero or
//     denormals-are-zero. The library's own arithmetic runs on SSE2; the x87
//     unit is left to the runtime's exp, log and pow, which compute in it and
//     round once to double, so it gets 64-bit (extended) precision: that way
//     they return the same doubles as the native math library. The results
//     therefore depend neither on the host's rounding mode nor on its flush
//     or precision settings;
//   - on destruction it reloads the saved MXCSR and x87 environment, so the
//     exception flags raised by the call's own work are discarded (a flag
//     left pending under a restored unmasked control word would trap later,
//     inside the host) and the caller's flags and modes are exactly as they
//     were.
//
// Elsewhere (the native library) the guard does nothing: the platform's
// default environment, with exceptions masked, is the one the library expects.
#pragma once

#include <cstdint>

namespace zeot {

#if defined(_WIN32) && (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__)

class FpEnvironmentGuard {
public:
    FpEnvironmentGuard() noexcept {
        // fnstenv stores the environment and masks all x87 exceptions.
        __asm__ __volatile__("fnstenv %0" : "=m"(x87_env_) : : "memory");
        __asm__ __volatile__("fldcw %0" : : "m"(kX87ControlWord) : "memory");
        __asm__ __volatile__("stmxcsr %0" : "=m"(mxcsr_) : : "memory");
        __asm__ __volatile__("ldmxcsr %0" : : "m"(kMxcsr) : "memory");
    }

    ~FpEnvironmentGuard() {
        // Reloading the saved registers drops every flag the call raised.
        __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr_) : "memory");
        __asm__ __volatile__("fldenv %0" : : "m"(x87_env_) : "memory");
    }

    FpEnvironmentGuard(const FpEnvironmentGuard&) = delete;
    FpEnvironmentGuard& operator=(const FpEnvironmentGuard&) = delete;

private:
    // MXCSR: all six exceptions masked (bits 7-12), round to nearest, FZ and
    // DAZ clear, no flags.
    static constexpr std::uint32_t kMxcsr = 0x1F80u;
    // x87 control word: all six exceptions masked, 64-bit precision, round to
    // nearest.
    static constexpr std::uint16_t kX87ControlWord = 0x037Fu;

    // The 28-byte protected-mode x87 environment (control, status and tag
    // words, last instruction and operand pointers).
    std::uint32_t x87_env_[7] = {};
    std::uint32_t mxcsr_ = 0;
};

#else

class FpEnvironmentGuard {
public:
    FpEnvironmentGuard() noexcept {}
    ~FpEnvironmentGuard() {}
    FpEnvironmentGuard(const FpEnvironmentGuard&) = delete;
    FpEnvironmentGuard& operator=(const FpEnvironmentGuard&) = delete;
};

#endif

}  // namespace zeot
