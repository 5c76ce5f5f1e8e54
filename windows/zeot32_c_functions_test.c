/*
 * Windows host test of the zeot_ functions of zeot32.dll and zeot64.dll, run
 * under wine (wine64 for the 64-bit build of this file).
 *
 * Loads the DLL with LoadLibrary, resolves every zeot_ function under its
 * plain and (x86) its decorated stdcall name (the two must be one address;
 * x64 has no decorated names), and replays the calls of the cases file
 * written by the native library (zeot_c_functions_cases, see
 * c_functions_format.h) through every name, with the host's floating-point
 * exceptions unmasked and, on x86, the stack misaligned by 0, 4, 8 or 12
 * bytes. Every call must remove its arguments
 * from the stack (stdcall, x86), leave the host's floating-point control and
 * status as they were, and give the native library's status, length, text,
 * identifier or struct bytes exactly. A few answers are also checked by value
 * (48 components, methane is 7), so that a cases file of wrong answers cannot
 * pass.
 *
 * Usage: zeot32_c_functions_test <zeot32.dll> <cases file>
 *        zeot64_c_functions_test <zeot64.dll> <cases file>
 */
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "c_functions_format.h"
#include "host_fp_control.h"
#include "host_call.h"
#include "zeot/zeot.h"

/* Sends every exported function through one table and one call path, and turns each mismatch into
   a count that decides the exit code. main must run resolve first, because it stores the addresses
   that call_raw jumps to; known_values and the record loop follow. A record is parsed into
   expected values and an args array of pointer-sized slots, then goes through call, text_call or
   call_raw itself, where the jump is wrapped in the stack and floating-point checks. A wrong
   answer is noted by fail and the replay goes on, while an unreadable record stops it. */
enum {
    F_COUNT,
    F_INFO,
    F_ID,
    F_NAME,
    F_ALIAS,
    F_COPY,
    F_MESSAGE,
    F_VERSION,
    F_TOTAL
};

/* nargs counts argument slots, 4 bytes each on x86, so it must agree with the number after @ in
   the decorated name: 5 slots for zeot_component_alias give @20. address stays NULL until resolve
   stores it. */
struct function_entry {
    const char* plain;
    const char* decorated;
    int nargs;
    FARPROC address;
};

/* Rows are found by the F_ constants and must stand in the order of that enum; a swapped row would
   call another function, possibly with the wrong number of arguments. */
static struct function_entry g_functions[F_TOTAL] = {
    {"zeot_component_count", "_zeot_component_count@4", 1, NULL},
    {"zeot_component_info", "_zeot_component_info@8", 2, NULL},
    {"zeot_component_id", "_zeot_component_id@8", 2, NULL},
    {"zeot_component_name", "_zeot_component_name@16", 4, NULL},
    {"zeot_component_alias", "_zeot_component_alias@20", 5, NULL},
    {"zeot_error_message_copy", "_zeot_error_message_copy@16", 4, NULL},
    {"zeot_error_message", "_zeot_error_message@4", 1, NULL},
    {"zeot_version", "_zeot_version@12", 3, NULL},
};

static long g_calls, g_failures;
/* Shift for the next call, kept between calls so that, where shifts are enabled, successive calls
   use 0, 4, 8, 12 and then 0 again, whatever function they reach. */
static int g_shift;

/* Prints the first 40 failures but counts them all, so that a widespread mismatch does not flood
   the output and still reaches the exit code. */
static void fail(const char* what, const char* name, const char* detail) {
    ++g_failures;
    if (g_failures <= 40) printf("FAIL %s via %s: %s\n", what, name, detail);
}

/* One call of function f through the name (decorated or not), with the
 * host's exceptions unmasked (invalid, zero-divide, overflow) and, on x86, the
 * stack shifted by 0, 4, 8 or 12 bytes in turn. The callee's pointer-sized
 * return value. */
static intptr_t call_raw(int f, int decorated, void* const* args, const char* what) {
    /* The name only labels reports: the jump uses the one stored address, which resolve has found
       to be the same for both names. */
    const char* name = decorated ? g_functions[f].decorated : g_functions[f].plain;
    const unsigned mxcsr_host = get_mxcsr();
    const unsigned short control_host = get_x87_control();
    unsigned mxcsr_before, mxcsr_after;
    unsigned short control_before, control_after, status_before, status_after;
    /* Copied because g_shift moves on before left is compared with the shift that this call used. */
    const int shift = g_shift;
    int left = 0;
    intptr_t r;
    /* Old x87 exception flags must go before exceptions are unmasked, or the next x87 instruction
       that checks for pending exceptions would trap on them. */
    __asm__ __volatile__("fnclex" : : : "memory");
    /* Denormal, underflow and inexact stay masked in both control words, so ordinary rounding
       raises no trap. */
    set_x87_control(0x1332u);
    set_mxcsr(0x1900u);
    mxcsr_before = get_mxcsr();
    control_before = get_x87_control();
    status_before = get_x87_status();
    r = host_call(g_functions[f].address, args, g_functions[f].nargs, shift, &left);
    mxcsr_after = get_mxcsr();
    control_after = get_x87_control();
    status_after = get_x87_status();
    /* The host's state comes back before the checks below, because fail calls printf, which must
       not run with these exceptions unmasked. */
    __asm__ __volatile__("fnclex" : : : "memory");
    set_x87_control(control_host);
    set_mxcsr(mxcsr_host);
    if (ZEOT_HOST_STACK_SHIFTS) g_shift = (g_shift + 4) % 16;
    ++g_calls;
    if (left != shift) fail(what, name, "the arguments were not removed from the stack");
    /* The x87 status word is compared as well, so a callee that restores its control words but
       leaves an exception flag behind still fails. MXCSR holds masks and flags in one register, so
       one comparison covers both. */
    if (mxcsr_after != mxcsr_before || control_after != control_before ||
        status_after != status_before)
        fail(what, name, "floating-point state not restored");
    return r;
}

/* The same for a function with an int32 status. */
static int32_t call(int f, int decorated, void* const* args, const char* what) {
    /* Keeps the low 32 bits: on x64 the upper half of the return register is undefined for an
       int32 result. */
    return (int32_t)call_raw(f, decorated, args, what);
}

static const char* name_of(int f, int decorated) {
    return decorated ? g_functions[f].decorated : g_functions[f].plain;
}

/* The status check may take the DLL call itself as got, but output variables need a separate
   statement after it: C leaves the order of argument evaluation open, so an output in the same
   list could be read before the call. */
static void expect_long(const char* what, int f, int decorated, const char* field, long expected,
                        long got) {
    char detail[160];
    if (expected == got) return;
    snprintf(detail, sizeof detail, "%s %ld, native %ld", field, got, expected);
    fail(what, name_of(f, decorated), detail);
}

/* A text answer: status, length, and the text when one was copied. */
static void text_call(int f, const char* what, void** args, int buffer_arg, int32_t size,
                      long status, long length, const char* text) {
    int decorated;
    for (decorated = 0; decorated < ZEOT_HOST_NAME_FORMS; ++decorated) {
        char buffer[ZEOT_CF_TEXT_SIZE];
        int32_t got_length = -1;
        int32_t r;
        memset(buffer, 0x7f, sizeof buffer);
        /* Fills three slots in a row: buffer, size and length pointer. The caller has already set
           any slots before buffer_arg. A size of zero or less goes with a NULL buffer. */
        args[buffer_arg] = size > 0 ? buffer : NULL;
        args[buffer_arg + 1] = (void*)(intptr_t)size;
        args[buffer_arg + 2] = &got_length;
        r = call(f, decorated, args, what);
        expect_long(what, f, decorated, "status", status, r);
        expect_long(what, f, decorated, "length", length, got_length);
        /* The expected status, not r, picks the branch. buffer[size] is the first byte past the
           room offered: with size 8 the callee may write buffer[0] to buffer[7], and buffer[8]
           must still hold the fill value. */
        if (size > 0 && (status == ZEOT_OK || status == ZEOT_ERR_TRUNCATED)) {
            if (strcmp(buffer, text) != 0) fail(what, name_of(f, decorated), "text differs");
            if ((unsigned char)buffer[size] != 0x7f)
                fail(what, name_of(f, decorated), "wrote beyond the buffer");
        } else if ((unsigned char)buffer[0] != 0x7f) {
            fail(what, name_of(f, decorated), "wrote into the buffer");
        }
    }
}

/* Goes on after a failure so that one run lists every bad name. No call may be made unless it
   returns 1, as a stored address may be NULL. */
static int resolve(HMODULE dll) {
    int f, ok = 1;
    for (f = 0; f < F_TOTAL; ++f) {
        FARPROC plain = GetProcAddress(dll, g_functions[f].plain);
#if ZEOT_HOST_NAME_FORMS == 1
        /* x64 has one calling convention and no decorated names. */
        FARPROC decorated = plain;
        if (GetProcAddress(dll, g_functions[f].decorated) != NULL) {
            printf("FAIL: %s is exported\n", g_functions[f].decorated);
            ok = 0;
        }
#else
        FARPROC decorated = GetProcAddress(dll, g_functions[f].decorated);
#endif
        if (plain == NULL || decorated == NULL) {
            printf("FAIL: %s or %s not exported\n", g_functions[f].plain, g_functions[f].decorated);
            ok = 0;
        } else if (plain != decorated) {
            printf("FAIL: %s and %s lead to different code\n", g_functions[f].plain,
                   g_functions[f].decorated);
            ok = 0;
        }
        g_functions[f].address = plain;
    }
    return ok;
}

/* Known answers, independent of the cases file. */
static void known_values(void) {
    int decorated;
    for (decorated = 0; decorated < ZEOT_HOST_NAME_FORMS; ++decorated) {
        /* Starting at -1 exposes a callee that reports success without writing its output. */
        int32_t count = -1, id = -1;
        void* args[2];
        struct zeot_component c;
        char name[ZEOT_NAME_SIZE];
        args[0] = &count;
        expect_long("known count", F_COUNT, decorated, "status", 0, call(F_COUNT, decorated, args, "known count"));
        expect_long("known count", F_COUNT, decorated, "count", 48, count);
        args[0] = (void*)"CH4";
        args[1] = &id;
        expect_long("known CH4", F_ID, decorated, "status", 0, call(F_ID, decorated, args, "known CH4"));
        expect_long("known CH4", F_ID, decorated, "id", 7, id);
        args[0] = (void*)(intptr_t)7;
        args[1] = &c;
        memset(&c, 0, sizeof c);
        expect_long("known info 7", F_INFO, decorated, "status", 0,
                    call(F_INFO, decorated, args, "known info 7"));
        /* The forced terminator keeps strcmp inside the array even if the DLL left the name
           unterminated. */
        memcpy(name, c.name, sizeof name);
        name[sizeof name - 1] = 0;
        /* The doubles are compared exactly; 45.8 atm times 101325 is 4640685 Pa. */
        if (strcmp(name, "methane") != 0 || c.critical_temperature != 190.7 ||
            c.critical_pressure != 45.8 * 101325.0)
            fail("known info 7", name_of(F_INFO, decorated), "not methane's entry");
        args[0] = (void*)(intptr_t)49;
        expect_long("known info 49", F_INFO, decorated, "status", ZEOT_ERR_REFUSED_ID,
                    call(F_INFO, decorated, args, "known info 49"));
    }
}

int main(int argc, char** argv) {
    HMODULE dll;
    FILE* f;
    char word[ZEOT_CF_TEXT_SIZE];
    char text[ZEOT_CF_TEXT_SIZE];
    long records = 0;
    int ended = 0;

    if (argc != 3) {
        fprintf(stderr, "usage: %s <dll> <cases file>\n", argv[0]);
        return 2;
    }
    /* Keeps a failed load or a crash from opening a dialog box that would hold up an unattended
       run. */
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    dll = LoadLibraryA(argv[1]);
    if (dll == NULL) {
        printf("FAIL: LoadLibrary(%s) failed, error %lu\n", argv[1], (unsigned long)GetLastError());
        return 1;
    }
    if (!resolve(dll)) return 1;
    known_values();

    f = fopen(argv[2], "r");
    if (f == NULL || !zeot_cf_token(f, word, sizeof word) || strcmp(word, "zeot-c-functions") != 0 ||
        !zeot_cf_token(f, word, sizeof word) || strcmp(word, "1") != 0) {
        printf("FAIL: %s is not a cases file\n", argv[2]);
        return 1;
    }
    while (zeot_cf_token(f, word, sizeof word)) {
        void* args[5];
        long a = 0, b = 0, c = 0, d = 0, e = 0;
        int decorated;
        /* Counted before the record is parsed, so after a break this is the number of the broken
           record, starting from 1. The end line is counted too. */
        ++records;
        if (strcmp(word, "end") == 0) {
            ended = 1;
            break;
        } else if (strcmp(word, "count") == 0) {
            if (fscanf(f, "%ld %ld", &a, &b) != 2) break;
            for (decorated = 0; decorated < ZEOT_HOST_NAME_FORMS; ++decorated) {
                int32_t count = -1;
                args[0] = &count;
                expect_long("count", F_COUNT, decorated, "status", a, call(F_COUNT, decorated, args, "count"));
                expect_long("count", F_COUNT, decorated, "count", b, count);
            }
        } else if (strcmp(word, "info") == 0) {
            unsigned char expected[sizeof(struct zeot_component)];
            /* The bytes must fill the struct exactly, so a record written with another struct size
               counts as malformed. */
            if (fscanf(f, "%ld %ld", &a, &b) != 2 || !zeot_cf_token(f, text, sizeof text) ||
                zeot_cf_decode_hex(text, expected, sizeof expected) != (long)sizeof expected)
                break;
            for (decorated = 0; decorated < ZEOT_HOST_NAME_FORMS; ++decorated) {
                struct zeot_component got;
                /* Bytes that the DLL leaves unwritten stay 0x5a, and memcmp covers the whole
                   struct whatever the status, so the record must hold 0x5a there too. */
                memset(&got, 0x5a, sizeof got);
                args[0] = (void*)(intptr_t)a;
                args[1] = &got;
                expect_long("info", F_INFO, decorated, "status", b, call(F_INFO, decorated, args, "info"));
                if (memcmp(&got, expected, sizeof got) != 0) {
                    char detail[64];
                    snprintf(detail, sizeof detail, "struct of id %ld differs", a);
                    fail("info", name_of(F_INFO, decorated), detail);
                }
            }
        } else if (strcmp(word, "name") == 0 || strcmp(word, "alias") == 0 ||
                   strcmp(word, "copy") == 0) {
            const int fn = word[0] == 'n' ? F_NAME : word[0] == 'a' ? F_ALIAS : F_COPY;
            const int leading = fn == F_ALIAS ? 2 : 1;
            /* For example, "alias 7 1 16 0 3 <hex>" gives a=7, e=1, size b=16, status c=0 and
               length d=3, and the call gets 7, 1, buffer, 16, &length. For name and copy e stays
               0, and text_call overwrites its slot with the buffer. */
            if (fscanf(f, "%ld", &a) != 1 || (leading == 2 && fscanf(f, "%ld", &e) != 1) ||
                fscanf(f, "%ld %ld %ld", &b, &c, &d) != 3 || !zeot_cf_token(f, text, sizeof text))
                break;
            {
                char expected[ZEOT_CF_TEXT_SIZE];
                char what[64];
                if (zeot_cf_decode_hex(text, expected, sizeof expected - 1) < 0) break;
                snprintf(what, sizeof what, "%s %ld%s size %ld", word, a, leading == 2 ? " index" : "", b);
                args[0] = (void*)(intptr_t)a;
                args[1] = (void*)(intptr_t)e;
                text_call(fn, what, args, leading, (int32_t)b, c, d, expected);
            }
        } else if (strcmp(word, "version") == 0) {
            char expected[ZEOT_CF_TEXT_SIZE];
            char what[64];
            if (fscanf(f, "%ld %ld %ld", &b, &c, &d) != 3 || !zeot_cf_token(f, text, sizeof text) ||
                zeot_cf_decode_hex(text, expected, sizeof expected - 1) < 0)
                break;
            snprintf(what, sizeof what, "version size %ld", b);
            text_call(F_VERSION, what, args, 0, (int32_t)b, c, d, expected);
        } else if (strcmp(word, "lookup") == 0) {
            char name[ZEOT_CF_TEXT_SIZE];
            if (!zeot_cf_token(f, text, sizeof text) ||
                zeot_cf_decode_hex(text, name, sizeof name - 1) < 0 ||
                fscanf(f, "%ld %ld", &a, &b) != 2)
                break;
            for (decorated = 0; decorated < ZEOT_HOST_NAME_FORMS; ++decorated) {
                int32_t id = -1;
                char what[96];
                snprintf(what, sizeof what, "lookup '%.60s'", name);
                args[0] = name;
                args[1] = &id;
                expect_long(what, F_ID, decorated, "status", a, call(F_ID, decorated, args, what));
                expect_long(what, F_ID, decorated, "id", b, id);
            }
        } else if (strcmp(word, "message") == 0) {
            char expected[ZEOT_CF_TEXT_SIZE];
            if (fscanf(f, "%ld", &a) != 1 || !zeot_cf_token(f, text, sizeof text) ||
                zeot_cf_decode_hex(text, expected, sizeof expected - 1) < 0)
                break;
            for (decorated = 0; decorated < ZEOT_HOST_NAME_FORMS; ++decorated) {
                const char* got;
                args[0] = (void*)(intptr_t)a;
                /* call_raw is used directly because call would cut the returned pointer to 32 bits
                   on x64. */
                got = (const char*)call_raw(F_MESSAGE, decorated, args, "message");
                if (got == NULL || strcmp(got, expected) != 0) {
                    char detail[64];
                    snprintf(detail, sizeof detail, "sentence of code %ld differs", a);
                    fail("message", name_of(F_MESSAGE, decorated), detail);
                }
            }
        } else {
            /* The fields of an unknown record cannot be skipped, so the start of the next one
               cannot be found and the run ends here. */
            printf("FAIL: unknown record '%s' in %s\n", word, argv[2]);
            return 1;
        }
    }
    fclose(f);
    FreeLibrary(dll);
    /* Parse errors and a file that stops before its end line both arrive here with ended still 0,
       and fail even if every call so far matched. */
    if (!ended) {
        printf("FAIL: %s is malformed or truncated at record %ld\n", argv[2], records);
        return 1;
    }
    printf("records replayed: %ld; calls through every name: %ld; failures: %ld\n", records - 1,
           g_calls, g_failures);
    /* records includes the end line, so more than 100 means at least 100 replayed records; a
       nearly empty file cannot pass. */
    return g_failures == 0 && records > 100 ? 0 : 1;
}
