/*
 * Windows host test of zeot_calculate and zeot_calculate_batch of zeot32.dll
 * or zeot64.dll, run under wine.
 *
 * Loads the DLL with LoadLibrary and resolves both functions and the legacy
 * exports they stand for: in zeot32.dll each under its plain and its
 * decorated stdcall name (one address), in zeot64.dll under its plain name
 * alone. Every call goes through host_call (host_call.h; on x86 with the
 * stack misaligned by 0, 4, 8 or 12 bytes) with the host's floating-point
 * exceptions unmasked; it must remove its arguments (x86) and leave the
 * host's floating-point control and status as they were. Compared, bit for bit, inside the DLL:
 *   - zeot_calculate with the legacy export of the same calculation (the
 *     result vector and quality, or the slot-4 code returned with nothing
 *     written);
 *   - zeot_calculate_batch on 1, 3 and all threads (Win32 worker threads)
 *     with zeot_calculate of each point;
 *   - the refusals of arguments outside the functions' contract;
 *   - zeot_calculate_with_pairs and zeot_calculate_batch_with_pairs: without
 *     pairs zeot_calculate bit for bit, with a pair factor another answer,
 *     the batch on every thread count the single call, a pair factor of 0
 *     refused with ZEOT_ERR_PAIR_DATA.
 *
 * Usage: zeot32_calculate_test <zeot32.dll | zeot64.dll>
 */
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "host_fp_control.h"
#include "host_call.h"
#include "zeot/zeot.h"

/* One export under test: its two names, its argument count and the address main fills in before
   any check runs. */
struct entry {
    const char* plain;
    const char* decorated;
    /* Number of 4-byte stack slots on x86, a quarter of the number after the @ in the decorated
       name: 28 bytes make 7 arguments. */
    int nargs;
    FARPROC address;
};

/* These constants index g_entries, so both lists must keep the same order. E_TOTAL is the table's
   size and must stay last. */
enum { E_CALCULATE, E_BATCH, E_CALCULATE_PAIRS, E_BATCH_PAIRS, E_HT, E_TH, E_TS, E_TL, E_PL, E_BUB, E_BUBT, E_DEW, E_TOTAL };

static struct entry g_entries[E_TOTAL] = {
    {"zeot_calculate", "_zeot_calculate@28", 7, NULL},
    {"zeot_calculate_batch", "_zeot_calculate_batch@40", 10, NULL},
    {"zeot_calculate_with_pairs", "_zeot_calculate_with_pairs@32", 8, NULL},
    {"zeot_calculate_batch_with_pairs", "_zeot_calculate_batch_with_pairs@44", 11, NULL},
    {"HTZEOT", "_HTZEOT@24", 6, NULL},
    {"THZEOT", "_THZEOT@24", 6, NULL},
    {"TSZEOT", "_TSZEOT@24", 6, NULL},
    {"TLZEOT", "_TLZEOT@24", 6, NULL},
    {"PLZEOT", "_PLZEOT@24", 6, NULL},
    {"BUBZEOT", "_BUBZEOT@28", 7, NULL},
    {"BUBTZEOT", "_BUBTZEOT@32", 8, NULL},
    {"DEWZEOT", "_DEWZEOT@24", 6, NULL},
};

/* g_calls counts every pass through call() and g_failures every fail(). main bases the exit code
   on both. */
static long g_calls, g_failures;
/* Stack offset in bytes for the next call. Where stack shifts are enabled it runs through 0, 4, 8,
   12 and back to 0, so successive calls meet different alignments. */
static int g_shift;

static void fail(const char* what, const char* detail) {
    ++g_failures;
    /* Only the first 40 failures are printed, but all are counted, so a long run of errors cannot
       hide the final total. */
    if (g_failures <= 40) printf("FAIL %s: %s\n", what, detail);
}

/* One stdcall through the address of entry e, exceptions unmasked. */
static int32_t call(int e, void* const* args, const char* what) {
    const unsigned mxcsr_host = get_mxcsr();
    const unsigned short control_host = get_x87_control();
    unsigned mxcsr_before, mxcsr_after;
    unsigned short control_before, control_after, status_before, status_after;
    /* Keeps the offset of this call, because g_shift has already moved on when the stack is
       checked below. */
    const int shift = g_shift;
    int left = 0;
    int32_t r;
    /* Clears exception flags left by earlier code. A flag still set when its exception is unmasked
       would trap at the next waiting x87 instruction, before the DLL is even entered. */
    __asm__ __volatile__("fnclex" : : : "memory");
    /* Both control values unmask invalid, zero-divide and overflow, and leave denormal, underflow
       and precision masked. */
    set_x87_control(0x1332u);
    set_mxcsr(0x1900u);
    /* The reference is what the registers read back, not the constants written, since the
       processor may hold reserved bits differently. */
    mxcsr_before = get_mxcsr();
    control_before = get_x87_control();
    status_before = get_x87_status();
    r = (int32_t)host_call(g_entries[e].address, args, g_entries[e].nargs, shift, &left);
    /* The state is captured straight after the call, before code of the test itself can raise a
       flag and be mistaken for the DLL. */
    mxcsr_after = get_mxcsr();
    control_after = get_x87_control();
    status_after = get_x87_status();
    /* Flags are cleared again before the host's own control words return, so nothing pending can
       trap in the comparisons and printing that follow. */
    __asm__ __volatile__("fnclex" : : : "memory");
    set_x87_control(control_host);
    set_mxcsr(mxcsr_host);
    if (ZEOT_HOST_STACK_SHIFTS) g_shift = (g_shift + 4) % 16;
    ++g_calls;
    /* left includes the bytes of the deliberate shift, so it equals shift exactly when the callee
       popped all its arguments. */
    if (left != shift) fail(what, "the arguments were not removed from the stack");
    if (mxcsr_after != mxcsr_before || control_after != control_before ||
        status_after != status_before)
        fail(what, "floating-point state not restored");
    return r;
}

/* Carries an integer in a pointer-sized argument slot. Going through intptr_t extends the sign, so
   a count of -1 arrives as -1 in 64-bit code too. */
#define ARG(v) ((void*)(intptr_t)(v))

static int32_t calculate(int32_t calculation, int32_t n, const int32_t* ids, const double* z,
                         const struct zeot_point* p, double* res, int32_t* quality,
                         const char* what) {
    void* args[7];
    /* The slots follow the export's parameter order. The casts only drop const, because args holds
       plain void pointers. */
    args[0] = ARG(calculation);
    args[1] = ARG(n);
    args[2] = (void*)ids;
    args[3] = (void*)z;
    args[4] = (void*)p;
    args[5] = res;
    args[6] = quality;
    return call(E_CALCULATE, args, what);
}

static int32_t batch(int32_t calculation, int32_t n, const int32_t* ids, const double* z,
                     int32_t count, const struct zeot_point* points, double* res, int32_t* codes,
                     int32_t* qualities, int32_t threads, const char* what) {
    void* args[10];
    args[0] = ARG(calculation);
    args[1] = ARG(n);
    args[2] = (void*)ids;
    args[3] = (void*)z;
    args[4] = ARG(count);
    args[5] = (void*)points;
    args[6] = res;
    args[7] = codes;
    args[8] = qualities;
    /* The test passes NULL or real arrays through unchanged, so the refusal checks can use this
       wrapper as well. */
    args[9] = ARG(threads);
    return call(E_BATCH, args, what);
}

/* A case: the legacy export, the calculation, the feed and the values. */
struct calc_case {
    /* Index into g_entries, one of E_HT to E_DEW. */
    int legacy;
    int32_t calculation;
    int32_t n;
    /* Only the first n entries of ids and z are meaningful; the rest are zero from the
       initialiser. */
    int32_t ids[5];
    double z[5];
    struct zeot_point p;
};

/* The last group gives the point as T, P, H, S, liquid fraction, T0, dT, with values the
   calculation does not use left at 0. The cases marked 503 and 60 are meant to fail and exercise
   the error branch of check_against_legacy. */
static const struct calc_case kCases[] = {
    {E_HT, ZEOT_CALC_FLASH_TP, 2, {7, 9}, {0.5, 0.5}, {200.0, 2.0e6, 0, 0, 0, 0, 0}},
    {E_HT, ZEOT_CALC_FLASH_TP, 5, {3, 7, 9, 11, 13}, {0.02, 0.85, 0.07, 0.04, 0.02},
     {200.0, 3.0e6, 0, 0, 0, 0, 0}},
    {E_HT, ZEOT_CALC_FLASH_TP, 2, {7, 9}, {0.5, 0.5}, {-1.0, 2.0e6, 0, 0, 0, 0, 0}},  /* 503 */
    {E_TH, ZEOT_CALC_FLASH_PH, 2, {7, 9}, {0.5, 0.5}, {0, 2.0e6, 5109.71, 0, 0, 0, 0}},
    {E_TH, ZEOT_CALC_FLASH_PH, 2, {7, 9}, {0.5, 0.5}, {0, 2.0e6, 1.0e7, 0, 0, 0, 0}},  /* 60 */
    {E_TS, ZEOT_CALC_FLASH_PS, 2, {7, 9}, {0.5, 0.5}, {0, 2.0e6, 0, -43.7388, 0, 0, 0}},
    {E_TL, ZEOT_CALC_SATURATION_TEMPERATURE, 2, {7, 9}, {0.5, 0.5}, {0, 2.0e6, 0, 0, 1.0, 0, 0}},
    {E_TL, ZEOT_CALC_SATURATION_TEMPERATURE, 2, {7, 9}, {0.5, 0.5}, {0, 2.0e6, 0, 0, 0.0, 0, 0}},
    {E_PL, ZEOT_CALC_SATURATION_PRESSURE, 2, {7, 9}, {0.5, 0.5}, {200.0, 0, 0, 0, 1.0, 0, 0}},
    {E_PL, ZEOT_CALC_SATURATION_PRESSURE, 2, {7, 9}, {0.5, 0.5}, {170.0, 0, 0, 0, 0.5, 0, 0}},
    {E_BUB, ZEOT_CALC_BUBBLE_TEMPERATURE, 2, {7, 9}, {0.5, 0.5}, {0, 2.0e6, 0, 0, 0, 0, 0}},
    {E_BUBT, ZEOT_CALC_BUBBLE_TEMPERATURE_NEAR, 2, {7, 9}, {0.5, 0.5},
     {0, 2.0e6, 0, 0, 0, 191.0, 20.0}},
    {E_DEW, ZEOT_CALC_DEW_TEMPERATURE, 2, {7, 9}, {0.5, 0.5}, {0, 2.0e6, 0, 0, 0, 0, 0}},
};
#define CASE_COUNT ((int)(sizeof kCases / sizeof kCases[0]))

/* The legacy export of a case, through its plain name: res and quality. */
static void legacy_call(const struct calc_case* c, double* res, int32_t* quality) {
    /* The legacy exports take every input by address, so the values are copied into locals and the
       const case stays unchanged. */
    int32_t N = c->n;
    double ids[5], P = c->p.P, T = c->p.T, H = c->p.H, S = c->p.S, L = c->p.liquid_fraction;
    double T0 = c->p.T0, dT = c->p.dT;
    void* args[8];
    int i;
    /* The legacy exports expect component ids as doubles, while zeot_calculate takes them as
       int32_t. */
    for (i = 0; i < c->n; ++i) ids[i] = c->ids[i];
    args[0] = &N;
    args[1] = ids;
    args[2] = (void*)c->z;
    /* The result vector is the sixth argument of all eight exports. The switch fills the fourth
       and fifth, and whatever follows the result. */
    args[5] = res;
    switch (c->legacy) {
        case E_HT: args[3] = &P; args[4] = &T; break;
        case E_TH: args[3] = &P; args[4] = &H; break;
        case E_TS: args[3] = &P; args[4] = &S; break;
        case E_PL: args[3] = &T; args[4] = &L; break;
        /* BUBZEOT is the only export here with a quality output; for the others the caller's
           variable stays as it was. */
        case E_BUB: args[3] = &P; args[4] = &L; args[6] = quality; break;
        case E_BUBT: args[3] = &P; args[4] = &L; args[6] = &T0; args[7] = &dT; break;
        default: args[3] = &P; args[4] = &L; break;  /* TLZEOT, DEWZEOT */
    }
    /* The entry's nargs tells host_call how many slots count, so args[6] and args[7] may stay
       unset for the six-argument exports. */
    call(c->legacy, args, g_entries[c->legacy].plain);
}

static void check_against_legacy(void) {
    int k;
    for (k = 0; k < CASE_COUNT; ++k) {
        const struct calc_case* c = &kCases[k];
        double expected[ZEOT_RESULT_SIZE], res[ZEOT_RESULT_SIZE];
        /* -77 marks a quality that nobody has written, and -1.0 does the same for each slot of res
           below. */
        int32_t expected_quality = 0, quality = -77, status, i;
        char what[96];
        legacy_call(c, expected, &expected_quality);
        if (c->legacy != E_BUB) expected_quality = 0;
        for (i = 0; i < ZEOT_RESULT_SIZE; ++i) res[i] = -1.0;
        snprintf(what, sizeof what, "case %d (%s)", k, g_entries[c->legacy].plain);
        status = calculate(c->calculation, c->n, c->ids, c->z, &c->p, res, &quality, what);
        /* A solved point has a vapour fraction of at most 1, so a larger value in that slot is an
           error code: 503.0 there means zeot_calculate must return 503. Slot numbers start at 1,
           hence the - 1. */
        if (expected[ZEOT_SLOT_VAPOUR_FRACTION - 1] > 1.0) {
            if (status != (int32_t)expected[ZEOT_SLOT_VAPOUR_FRACTION - 1])
                fail(what, "not the slot-4 code of the export");
            for (i = 0; i < ZEOT_RESULT_SIZE; ++i)
                if (res[i] != -1.0) fail(what, "a failed call wrote into res");
            if (quality != -77) fail(what, "a failed call wrote the quality");
        } else {
            if (status != ZEOT_OK) fail(what, "a solved call did not return 0");
            /* The comparison is of bytes, so even 0.0 against -0.0 counts as a difference. */
            if (memcmp(res, expected, sizeof res) != 0) fail(what, "result vectors differ");
            if (quality != expected_quality) fail(what, "quality differs");
        }
    }
}

#define POINTS 24

static void check_batch(void) {
    static const int32_t ids[2] = {7, 9};
    static const double z[2] = {0.5, 0.5};
    static const int32_t kThreads[] = {1, 3, 0};
    struct zeot_point points[POINTS];
    static double res[POINTS * ZEOT_RESULT_SIZE];
    int32_t codes[POINTS], qualities[POINTS];
    int k, t;
    memset(points, 0, sizeof points);
    for (k = 0; k < POINTS; ++k) {
        /* Temperatures run from 140 to 324, while the pressures climb from 0.5e6 to 2.7e6 and
           start again at point 12. */
        points[k].T = 140.0 + 8.0 * k;
        points[k].P = 0.5e6 + 2.0e5 * (k % 12);
    }
    /* One bad point among good ones: the batch must still return ZEOT_OK and report the failure in
       codes[5] alone. */
    points[5].T = -1.0; /* 503 */
    for (t = 0; t < 3; ++t) {
        char what[64];
        int32_t status;
        snprintf(what, sizeof what, "batch on %ld threads", (long)kThreads[t]);
        /* Resets the codes so that those of the previous thread count cannot pass for new ones. */
        for (k = 0; k < POINTS; ++k) codes[k] = -1;
        status = batch(ZEOT_CALC_FLASH_TP, 2, ids, z, POINTS, points, res, codes, qualities,
                       kThreads[t], what);
        if (status != ZEOT_OK) fail(what, "did not return 0");
        for (k = 0; k < POINTS; ++k) {
            double single[ZEOT_RESULT_SIZE];
            int32_t quality = 0, i;
            int32_t code = calculate(ZEOT_CALC_FLASH_TP, 2, ids, z, &points[k], single, &quality,
                                     "single point of the batch");
            /* A failed single call writes nothing, whereas the batch fills the point's vector with
               zeros and puts the code in the vapour fraction slot. That vector is built here to
               compare against. */
            if (code != ZEOT_OK) {
                for (i = 0; i < ZEOT_RESULT_SIZE; ++i) single[i] = 0.0;
                single[ZEOT_SLOT_VAPOUR_FRACTION - 1] = code;
            }
            if (codes[k] != code) fail(what, "a point's code differs from the single call's");
            if (memcmp(res + k * ZEOT_RESULT_SIZE, single, sizeof single) != 0)
                fail(what, "a point's result vector differs from the single call's");
        }
        /* Confirms that the bad point really was refused, which agreement between batch and single
           call would not show. */
        if (codes[5] != ZEOT_ERR_REFUSED_TEMPERATURE) fail(what, "the refused point");
    }
    /* Arguments outside the contract: the header's codes, nothing written. */
    codes[0] = -1;
    /* Each refusal below spoils one argument and keeps the others valid, so the code returned can
       only come from that one. */
    if (batch(ZEOT_CALC_FLASH_TP, 2, ids, z, -1, points, res, codes, qualities, 1, "count -1") !=
        ZEOT_ERR_REFUSED_COUNT)
        fail("count -1", "not refused with ZEOT_ERR_REFUSED_COUNT");
    if (batch(9, 2, ids, z, 1, points, res, codes, qualities, 1, "calculation 9") !=
        ZEOT_ERR_NO_SUCH_CALCULATION)
        fail("calculation 9", "not refused with ZEOT_ERR_NO_SUCH_CALCULATION");
    if (batch(ZEOT_CALC_FLASH_TP, 2, ids, z, 1, points, NULL, codes, qualities, 1, "res NULL") !=
        ZEOT_ERR_NULL_POINTER)
        fail("res NULL", "not refused with ZEOT_ERR_NULL_POINTER");
    if (codes[0] != -1) fail("refused batches", "wrote a code");
}

static int32_t calculate_pairs(const int32_t* ids, const double* z, const struct zeot_pairs* pairs,
                               const struct zeot_point* p, double* res, const char* what) {
    int32_t quality = 0;
    void* args[8];
    /* The pairs pointer sits between z and the point, which moves the later arguments one slot on
       from zeot_calculate. The quality goes to a local and is dropped. */
    args[0] = ARG(ZEOT_CALC_FLASH_TP);
    args[1] = ARG(2);
    args[2] = (void*)ids;
    args[3] = (void*)z;
    args[4] = (void*)pairs;
    args[5] = (void*)p;
    args[6] = res;
    args[7] = &quality;
    return call(E_CALCULATE_PAIRS, args, what);
}

static void check_pairs(void) {
    static const int32_t ids[2] = {7, 9};
    static const double z[2] = {0.5, 0.5};
    static const int32_t kThreads[] = {1, 3, 0};
    struct zeot_pair_factor factor = {7, 9, 0.95};
    struct zeot_pairs pairs;
    struct zeot_point points[POINTS];
    static double res[POINTS * ZEOT_RESULT_SIZE];
    double bank[ZEOT_RESULT_SIZE], own[ZEOT_RESULT_SIZE];
    int32_t codes[POINTS], quality = 0;
    int k, t;
    memset(&pairs, 0, sizeof pairs);
    memset(points, 0, sizeof points);
    for (k = 0; k < POINTS; ++k) {
        points[k].T = 140.0 + 4.0 * k;
        points[k].P = 2.0e6;
    }
    /* Point 10 (T = 180, P = 2.0e6) without pairs is the reference for the next two checks. */
    calculate(ZEOT_CALC_FLASH_TP, 2, ids, z, &points[10], bank, &quality, "bank");
    if (calculate_pairs(ids, z, NULL, &points[10], own, "pairs NULL") != ZEOT_OK ||
        memcmp(own, bank, sizeof own) != 0)
        fail("pairs NULL", "not zeot_calculate bit for bit");
    pairs.factor_count = 1;
    /* pairs refers to the local factor, so a later change to factor.value is seen through the same
       pairs. */
    pairs.factors = &factor;
    if (calculate_pairs(ids, z, &pairs, &points[10], own, "a pair factor") != ZEOT_OK ||
        own[ZEOT_SLOT_H_MIXTURE - 1] == bank[ZEOT_SLOT_H_MIXTURE - 1])
        fail("a pair factor", "not applied");
    for (t = 0; t < 3; ++t) {
        void* args[11];
        args[0] = ARG(ZEOT_CALC_FLASH_TP);
        args[1] = ARG(2);
        args[2] = (void*)ids;
        args[3] = (void*)z;
        args[4] = &pairs;
        args[5] = ARG(POINTS);
        args[6] = points;
        args[7] = res;
        args[8] = codes;
        /* The batch must accept NULL for the qualities. */
        args[9] = NULL;
        args[10] = ARG(kThreads[t]);
        if (call(E_BATCH_PAIRS, args, "batch with pairs") != ZEOT_OK)
            fail("batch with pairs", "did not return 0");
        for (k = 0; k < POINTS; ++k) {
            double single[ZEOT_RESULT_SIZE];
            /* Codes must agree for every point, but vectors are compared only for solved ones,
               since a failed single call leaves single unset. */
            if (calculate_pairs(ids, z, &pairs, &points[k], single, "single with pairs") !=
                    codes[k] ||
                (codes[k] == ZEOT_OK &&
                 memcmp(res + k * ZEOT_RESULT_SIZE, single, sizeof single) != 0))
                fail("batch with pairs", "a point differs from the single call's");
        }
    }
    /* This must stay after the batch loop, which relies on the factor of 0.95. */
    factor.value = 0.0;
    if (calculate_pairs(ids, z, &pairs, &points[10], own, "a pair factor of 0") !=
        ZEOT_ERR_PAIR_DATA)
        fail("a pair factor of 0", "not refused with ZEOT_ERR_PAIR_DATA");
}

int main(int argc, char** argv) {
    HMODULE dll;
    int e;
    if (argc != 2) {
        printf("usage: %s <zeot32.dll | zeot64.dll>\n", argv[0]);
        return 2;
    }
    dll = LoadLibraryA(argv[1]);
    if (dll == NULL) {
        printf("FAIL: LoadLibrary(%s) failed, error %lu\n", argv[1], (unsigned long)GetLastError());
        return 1;
    }
    /* All addresses are resolved before the first check, because call() jumps through them without
       testing for NULL. */
    for (e = 0; e < E_TOTAL; ++e) {
        FARPROC plain = GetProcAddress(dll, g_entries[e].plain);
#if ZEOT_HOST_NAME_FORMS == 1
        /* x64 has one calling convention and no decorated names. */
        FARPROC decorated = plain;
        if (GetProcAddress(dll, g_entries[e].decorated) != NULL) {
            printf("FAIL: %s is exported\n", g_entries[e].decorated);
            return 1;
        }
#else
        FARPROC decorated = GetProcAddress(dll, g_entries[e].decorated);
#endif
        /* As both names share one address, calling through the plain one covers the decorated one
           too. */
        if (plain == NULL || decorated == NULL || plain != decorated) {
            printf("FAIL: %s and %s are not one exported address\n", g_entries[e].plain,
                   g_entries[e].decorated);
            return 1;
        }
        g_entries[e].address = plain;
    }
    check_against_legacy();
    check_batch();
    check_pairs();
    printf("%ld calls, %ld failures\n", g_calls, g_failures);
    /* Success also needs more than 100 calls, so a run that skipped its checks cannot pass. A full
       run makes 183: 26 against the legacy exports, 78 for the batch and 79 with pairs. */
    return g_failures == 0 && g_calls > 100 ? 0 : 1;
}
