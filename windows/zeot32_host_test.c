/*
 * Windows host test of zeot32.dll and zeot64.dll, run under wine (wine64 for
 * the 64-bit build of this file).
 *
 * Loads the DLL with LoadLibrary, resolves the export names with
 * GetProcAddress (plain and decorated stdcall names on x86, plain names on
 * x64) and replays every call of the cases file written by the native library
 * (zeot_parity_cases, see parity_format.h) through every name of its export,
 * under two hostile floating-point environments:
 *
 *   A  invalid, zero-divide and overflow exceptions unmasked in both units,
 *      the rest as a Delphi program starts (x87 0x1332, MXCSR 0x1900);
 *   B  the same exceptions unmasked, plus round toward zero, flush-to-zero
 *      and denormals-are-zero, and 24-bit x87 precision; on x86 also called
 *      with the stack misaligned by 4, 8 or 12 bytes as a 32-bit caller may
 *      leave it.
 *
 * Every call must return, remove its arguments from the stack (stdcall, x86),
 * leave the host's control registers and status flags exactly as they were,
 * leave ids and z untouched, and (for the calls inside
 * the contract) give the native library's return value, arguments and 80
 * result slots: bit-identical where the two math libraries agree, otherwise
 * within 1e-12 relative (a last-bit difference of a math function passes
 * through the solvers' iterations and the heat capacities' derivative sums,
 * which can carry it to about 1e-13). The report says how many values were
 * bit-identical.
 *
 * Usage: zeot32_host_test <zeot32.dll> <cases file>
 *        zeot64_host_test <zeot64.dll> <cases file>
 */
#include <windows.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "host_fp_control.h"
#include "parity_format.h"
#include "host_call.h"

#define RELATIVE_TOLERANCE 1e-12

/* ---- floating-point control of the host (host_fp_control.h) ---- */

static void clear_x87_flags(void) { __asm__ __volatile__("fnclex" : : : "memory"); }

struct host_environment {
    const char* name;
    unsigned mxcsr;
    unsigned short x87_control;
    int misaligned_stack;
};

static const struct host_environment kEnvironments[] = {
    {"A (unmasked exceptions, Delphi defaults)", 0x1900u, 0x1332u, 0},
#if ZEOT_HOST_STACK_SHIFTS
    {"B (unmasked exceptions, round toward zero, FTZ/DAZ, 24-bit x87, misaligned stack)",
     0xF940u, 0x0C72u, 1},
#else
    {"B (unmasked exceptions, round toward zero, FTZ/DAZ, 24-bit x87)", 0xF940u, 0x0C72u, 0},
#endif
};
#define ENVIRONMENT_COUNT ((int)(sizeof kEnvironments / sizeof kEnvironments[0]))

/* ---- calling the exports ---- */

static const int kArgumentCount[ZEOT_X_COUNT] = {6, 6, 6, 6, 6, 7, 8, 6};

struct export_entry {
    FARPROC plain;
    FARPROC decorated;
};

static struct export_entry g_exports[ZEOT_X_COUNT];

/* What runs now, for the report of an exception that reaches the host. */
static const char* g_current_label = "(loading)";
static const char* g_current_name = "";
static const char* g_current_environment = "";

static LONG WINAPI report_unhandled(EXCEPTION_POINTERS* info) {
    fprintf(stderr,
            "FAIL: exception 0x%08lx reached the host in call %s through %s, environment %s\n",
            (unsigned long)info->ExceptionRecord->ExceptionCode, g_current_label, g_current_name,
            g_current_environment);
    fflush(stderr);
    fflush(stdout);
    ExitProcess(3);
    return EXCEPTION_EXECUTE_HANDLER;
}

/* ---- statistics and comparison ---- */

struct statistics {
    long calls_compared;
    long calls_out_of_contract;
    long values;
    long identical;
    long within_tolerance;
    long mismatches;
    long environment_faults;
    long argument_faults;
    long convention_faults;
    double largest_relative;
};

static struct statistics g_stats;

static void compare_value(const struct zeot_parity_call* c, const char* name, const char* what,
                          int index, double expected, double got) {
    double diff, scale, rel;
    ++g_stats.values;
    /* NaN against NaN counts as identical, whatever the payload bits. */
    if (zeot_parity_bits(expected) == zeot_parity_bits(got) || (expected != expected && got != got)) {
        ++g_stats.identical;
        return;
    }
    diff = fabs(got - expected);
    scale = fmax(fabs(expected), fabs(got));
    rel = scale > 0.0 ? diff / scale : 0.0;
    if (rel <= RELATIVE_TOLERANCE) {
        ++g_stats.within_tolerance;
        if (rel > g_stats.largest_relative) g_stats.largest_relative = rel;
        if (g_stats.within_tolerance <= 10) {
            printf("not bit-identical %s via %s: %s", c->label, name, what);
            if (index >= 0) printf(" %d", index);
            printf(": native %.17g, dll %.17g (relative %.3g)\n", expected, got, rel);
        }
        return;
    }
    ++g_stats.mismatches;
    if (g_stats.mismatches <= 40) {
        printf("MISMATCH %s via %s: %s", c->label, name, what);
        if (index >= 0) printf(" %d", index);
        printf(": native %.17g, dll %.17g (relative %.3g)\n", expected, got, rel);
    }
}

static void compare_state(const struct zeot_parity_call* c, const char* name,
                          const struct zeot_parity_state* expected,
                          const struct zeot_parity_state* got) {
    int k;
    compare_value(c, name, "argument 4", -1, expected->a4, got->a4);
    compare_value(c, name, "argument 5", -1, expected->a5, got->a5);
    compare_value(c, name, "argument T0", -1, expected->T0, got->T0);
    compare_value(c, name, "argument dT", -1, expected->dT, got->dT);
    if (expected->quality != got->quality) {
        ++g_stats.mismatches;
        printf("MISMATCH %s via %s: quality native %ld, dll %ld\n", c->label, name,
               (long)expected->quality, (long)got->quality);
    }
    for (k = 0; k < ZEOT_PARITY_RESULT_SIZE; ++k)
        compare_value(c, name, "slot", k + 1, expected->res[k], got->res[k]);
}

/* ---- one call ---- */

static double g_ids[ZEOT_PARITY_MAX_LEN];
static double g_z[ZEOT_PARITY_MAX_LEN];

static void replay(const struct zeot_parity_call* c, int use_decorated, int env_index,
                   int call_number) {
    const struct host_environment* env = &kEnvironments[env_index];
    const char* name = use_decorated ? zeot_export_decorated_names[c->export_index]
                                     : zeot_export_plain_names[c->export_index];
    FARPROC fn = use_decorated ? g_exports[c->export_index].decorated
                               : g_exports[c->export_index].plain;
    struct zeot_parity_state s = c->before;
    int32_t N = c->N;
    void* args[8];
    int32_t ret;
    unsigned mxcsr_before, mxcsr_after;
    unsigned short control_before, control_after, status_before, status_after;
    const unsigned mxcsr_host = get_mxcsr();
    const unsigned short control_host = get_x87_control();
    int shift, left = 0;
    int i;

    memcpy(g_ids, c->ids, sizeof(double) * (size_t)c->len);
    memcpy(g_z, c->z, sizeof(double) * (size_t)c->len);
    args[0] = &N;
    args[1] = g_ids;
    args[2] = g_z;
    args[3] = &s.a4;
    args[4] = &s.a5;
    args[5] = s.res;
    args[6] = c->export_index == ZEOT_X_BUBZEOT ? (void*)&s.quality : (void*)&s.T0;
    args[7] = &s.dT;

    g_current_label = c->label;
    g_current_name = name;
    g_current_environment = env->name;

    clear_x87_flags();
    set_x87_control(env->x87_control);
    set_mxcsr(env->mxcsr);
    /* As the registers read back (the x87 control word keeps its reserved
     * bit 6 set). */
    mxcsr_before = get_mxcsr();
    control_before = get_x87_control();
    status_before = get_x87_status();
    shift = env->misaligned_stack ? 4 * (1 + call_number % 3) : 0;
    ret = (int32_t)host_call(fn, args, kArgumentCount[c->export_index], shift, &left);
    mxcsr_after = get_mxcsr();
    control_after = get_x87_control();
    status_after = get_x87_status();
    clear_x87_flags();
    set_x87_control(control_host);
    set_mxcsr(mxcsr_host);

    if (mxcsr_after != mxcsr_before || control_after != control_before ||
        status_after != status_before) {
        ++g_stats.environment_faults;
        printf("FAIL %s via %s, environment %s: floating-point state not restored "
               "(MXCSR %04x -> %04x, x87 control %04x -> %04x, status %04x -> %04x)\n",
               c->label, name, env->name, mxcsr_before, mxcsr_after, control_before,
               control_after, status_before, status_after);
    }
    if (left != shift) {
        ++g_stats.convention_faults;
        printf("FAIL %s via %s: the callee left %d bytes of its %d on the stack (stdcall removes "
               "them all)\n",
               c->label, name, left - shift, 4 * kArgumentCount[c->export_index]);
    }
    for (i = 0; i < c->len; ++i) {
        if (zeot_parity_bits(g_ids[i]) != zeot_parity_bits(c->ids[i]) ||
            zeot_parity_bits(g_z[i]) != zeot_parity_bits(c->z[i])) {
            ++g_stats.argument_faults;
            printf("FAIL %s via %s: ids or z changed at position %d\n", c->label, name, i + 1);
            break;
        }
    }

    if (!c->checked) {
        ++g_stats.calls_out_of_contract;
        return;
    }
    ++g_stats.calls_compared;
    if (ret != c->ret) {
        ++g_stats.mismatches;
        printf("MISMATCH %s via %s: returned %ld, native %ld\n", c->label, name, (long)ret,
               (long)c->ret);
    }
    compare_state(c, name, &c->after, &s);
}

/* ---- loading ---- */

static int resolve_exports(HMODULE dll) {
    int x, ok = 1;
    for (x = 0; x < ZEOT_X_COUNT; ++x) {
        g_exports[x].plain = GetProcAddress(dll, zeot_export_plain_names[x]);
#if ZEOT_HOST_NAME_FORMS == 1
        /* x64 has one calling convention and no decorated names. */
        if (GetProcAddress(dll, zeot_export_decorated_names[x]) != NULL) {
            printf("FAIL: %s is exported\n", zeot_export_decorated_names[x]);
            ok = 0;
        }
        g_exports[x].decorated = g_exports[x].plain;
#else
        g_exports[x].decorated = GetProcAddress(dll, zeot_export_decorated_names[x]);
#endif
        if (g_exports[x].plain == NULL || g_exports[x].decorated == NULL) {
            printf("FAIL: %s or %s not exported\n", zeot_export_plain_names[x],
                   zeot_export_decorated_names[x]);
            ok = 0;
        } else if (g_exports[x].plain != g_exports[x].decorated) {
            printf("FAIL: %s and %s lead to different code\n", zeot_export_plain_names[x],
                   zeot_export_decorated_names[x]);
            ok = 0;
        }
    }
    /* The compiler's own symbol of a stdcall function is no export name. */
    if (GetProcAddress(dll, "HTZEOT@24") != NULL) {
        printf("FAIL: HTZEOT@24 is exported\n");
        ok = 0;
    }
    return ok;
}

static struct zeot_parity_call g_call;

int main(int argc, char** argv) {
    HMODULE dll;
    FILE* f;
    char word[32];
    long declared = 0, read = 0;

    if (argc != 3) {
        fprintf(stderr, "usage: %s <dll> <cases file>\n", argv[0]);
        return 2;
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(report_unhandled);

    dll = LoadLibraryA(argv[1]);
    if (dll == NULL) {
        printf("FAIL: LoadLibrary(%s) failed, error %lu\n", argv[1], (unsigned long)GetLastError());
        return 1;
    }
    if (!resolve_exports(dll)) return 1;
    printf("loaded %s: %d exports, each under %s\n", argv[1], ZEOT_X_COUNT,
           ZEOT_HOST_NAME_FORMS == 2 ? "its plain and decorated name" : "its plain name");

    f = fopen(argv[2], "r");
    if (f == NULL || !zeot_parity_token(f, word, sizeof word) ||
        strcmp(word, "zeot-parity") != 0 || !zeot_parity_read_long(f, &declared) ||
        declared != 1 || !zeot_parity_read_long(f, &declared)) {
        printf("FAIL: %s is not a cases file\n", argv[2]);
        return 1;
    }
    while (read < declared) {
        int use_decorated, env_index;
        if (!zeot_parity_read_call(f, &g_call)) {
            printf("FAIL: malformed call %ld in %s\n", read + 1, argv[2]);
            return 1;
        }
        for (env_index = 0; env_index < ENVIRONMENT_COUNT; ++env_index)
            for (use_decorated = 0; use_decorated < ZEOT_HOST_NAME_FORMS; ++use_decorated)
                replay(&g_call, use_decorated, env_index, (int)read);
        ++read;
    }
    fclose(f);
    g_current_label = "(unloading)";
    FreeLibrary(dll);

    printf("calls inside the contract: %ld (every case through %d name%s x %d environments)\n",
           g_stats.calls_compared, ZEOT_HOST_NAME_FORMS, ZEOT_HOST_NAME_FORMS == 1 ? "" : "s",
           ENVIRONMENT_COUNT);
    printf("calls outside the contract (N outside 1..20, ids outside 1..48), returned: %ld\n",
           g_stats.calls_out_of_contract);
    printf("values compared with the native library: %ld\n", g_stats.values);
    printf("  bit-identical: %ld\n", g_stats.identical);
    printf("  within %.0e relative: %ld (largest relative difference %.3g)\n", RELATIVE_TOLERANCE,
           g_stats.within_tolerance, g_stats.largest_relative);
    printf("  mismatches: %ld\n", g_stats.mismatches);
    printf("floating-point state not restored: %ld; ids or z changed: %ld; "
           "arguments left on the stack: %ld\n",
           g_stats.environment_faults, g_stats.argument_faults, g_stats.convention_faults);
    return g_stats.mismatches == 0 && g_stats.environment_faults == 0 &&
                   g_stats.argument_faults == 0 && g_stats.convention_faults == 0 && read > 0
               ? 0
               : 1;
}
