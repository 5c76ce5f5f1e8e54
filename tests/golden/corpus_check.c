/*
 * Replays the golden corpus through the C exports and requires every bit of
 * every answer to be the recorded one.
 *
 * Natively it calls libzeot's exports; built for Windows (windows/) it loads
 * zeot32.dll or zeot64.dll with LoadLibrary and calls the plain names of its
 * export table.
 * For each call it compares the return value, the written-back arguments (P in
 * kPa, L, BUBZEOT's quality), all 80 result slots, and that ids, z, T0 and dT
 * are left as they were. The first differences are printed with the call's
 * inputs; the last line is the summary. Exit status 0 when nothing differs.
 *
 * Usage: zeot_golden_check <corpus.bin>                  (native)
 *        zeot32_golden_check <zeot32.dll> <corpus.bin>   (Windows, under wine)
 *        zeot64_golden_check <zeot64.dll> <corpus.bin>   (Windows, under wine64)
 * Options (before the file names):
 *   --max-reports=K   print the first K differing values (20 unless given);
 *   --record=FILE     also write the answers of this replay as a corpus, for
 *                     zeot_golden_diff (tools/golden_corpus) to summarise
 *                     against the stored one;
 *   --overlay=FILE    expect the answers of the overlay FILE (corpus_format.h)
 *                     for the calls it holds, the corpus's for the others;
 *   --overlay-tolerance=REL
 *                     also report how the overlay's answers stand to the
 *                     corpus's (the native library's): how many written-back
 *                     arguments and result slots are bit-identical, within
 *                     REL relative and beyond it, the calls with another
 *                     outcome, and how many values of the whole replay are
 *                     bit-identical to the native ones (a report: the replay
 *                     itself is checked against the overlay, bit for bit);
 *   --reverse         replay the calls from the last to the first: every call
 *                     must still give its recorded answer, since no call may
 *                     depend on the calls made before it in the process (not
 *                     with --record or the overlay options);
 *   --write-overlay=FILE
 *                     write the calls whose answers differ from the corpus
 *                     (not from an overlay) as an overlay: the platform's own
 *                     answers where its math library rounds differently.
 */
#if defined(_WIN32)
#include <windows.h>
#endif

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "corpus_replay.h"

static long g_reports_left = 20;
static long g_values_differing = 0;

static void print_call(long index, const struct zeot_golden_call* c) {
    int i;
    printf("  call %ld: %s (sweep %d), N = %ld", index, zeot_golden_export_names[c->export_index],
           c->sweep, (long)c->N);
    if (c->null_arg != 0) printf(", argument %d NULL", c->null_arg);
    printf("\n    ids:");
    for (i = 0; i < c->len; ++i) printf(" %.17g", c->ids[i]);
    printf("\n    z:  ");
    for (i = 0; i < c->len; ++i) printf(" %.17g", c->z[i]);
    printf("\n    %s = %.17g, %s = %.17g", zeot_golden_a4_names[c->export_index], c->a4,
           zeot_golden_a5_names[c->export_index], c->a5);
    if (c->export_index == ZEOT_G_BUBTZEOT) printf(", T0 = %.17g, dT = %.17g", c->T0, c->dT);
    printf("\n");
}

/* Reports one differing value (the call's inputs before its first one). */
static void report(long index, const struct zeot_golden_call* c, int* call_printed,
                   const char* what, uint64_t stored, uint64_t got, int is_double) {
    ++g_values_differing;
    if (g_reports_left <= 0) return;
    --g_reports_left;
    if (!*call_printed) {
        print_call(index, c);
        *call_printed = 1;
    }
    if (is_double) {
        printf("    %-28s stored %.17g (0x%016llx), now %.17g (0x%016llx)\n", what,
               zeot_golden_double(stored), (unsigned long long)stored, zeot_golden_double(got),
               (unsigned long long)got);
    } else {
        printf("    %-28s stored %ld, now %ld\n", what, (long)(int32_t)stored, (long)(int32_t)got);
    }
}

/* Compares one replayed call; returns 1 when anything differs. */
static int compare(long index, const struct zeot_golden_call* s, const struct zeot_golden_call* g,
                   const struct zeot_golden_readonly* ro) {
    int printed = 0, k;
    const long before = g_values_differing;
    char name[64], what[96];
    if (s->ret != g->ret)
        report(index, s, &printed, "return value", (uint32_t)s->ret, (uint32_t)g->ret, 0);
    if (zeot_golden_bits(s->a4_out) != zeot_golden_bits(g->a4_out)) {
        snprintf(what, sizeof what, "argument %s after", zeot_golden_a4_names[s->export_index]);
        report(index, s, &printed, what, zeot_golden_bits(s->a4_out), zeot_golden_bits(g->a4_out), 1);
    }
    if (zeot_golden_bits(s->a5_out) != zeot_golden_bits(g->a5_out)) {
        snprintf(what, sizeof what, "argument %s after", zeot_golden_a5_names[s->export_index]);
        report(index, s, &printed, what, zeot_golden_bits(s->a5_out), zeot_golden_bits(g->a5_out), 1);
    }
    if (s->quality_out != g->quality_out)
        report(index, s, &printed, "quality", (uint32_t)s->quality_out, (uint32_t)g->quality_out, 0);
    for (k = 0; k < ZEOT_GOLDEN_RESULT_SIZE; ++k) {
        if (zeot_golden_bits(s->res[k]) != zeot_golden_bits(g->res[k])) {
            snprintf(what, sizeof what, "slot %d %s", k + 1,
                     zeot_golden_slot_name(k + 1, name, sizeof name));
            report(index, s, &printed, what, zeot_golden_bits(s->res[k]),
                   zeot_golden_bits(g->res[k]), 1);
        }
    }
    for (k = 0; k < ZEOT_GOLDEN_MAX_LEN; ++k) {
        const double id = k < s->len ? s->ids[k] : 0.0;
        const double x = k < s->len ? s->z[k] : 0.0;
        if (zeot_golden_bits(id) != zeot_golden_bits(ro->ids[k])) {
            snprintf(what, sizeof what, "ids[%d] changed", k);
            report(index, s, &printed, what, zeot_golden_bits(id), zeot_golden_bits(ro->ids[k]), 1);
        }
        if (zeot_golden_bits(x) != zeot_golden_bits(ro->z[k])) {
            snprintf(what, sizeof what, "z[%d] changed", k);
            report(index, s, &printed, what, zeot_golden_bits(x), zeot_golden_bits(ro->z[k]), 1);
        }
    }
    if (zeot_golden_bits(s->T0) != zeot_golden_bits(ro->T0))
        report(index, s, &printed, "T0 changed", zeot_golden_bits(s->T0), zeot_golden_bits(ro->T0), 1);
    if (zeot_golden_bits(s->dT) != zeot_golden_bits(ro->dT))
        report(index, s, &printed, "dT changed", zeot_golden_bits(s->dT), zeot_golden_bits(ro->dT), 1);
    return g_values_differing != before;
}

/* How the overlay's answers stand to the native ones (--overlay-tolerance):
 * written-back arguments and result slots bit-identical, within the
 * tolerance or beyond it; calls with a value beyond it, and calls whose
 * outcome differs (return value, quality, or success against a failure code
 * or one failure code against another in slot 4). */
struct overlay_distance {
    long values;
    long identical;
    long within;
    long beyond;
    double largest_within;
    double largest_beyond;
    long calls_beyond;
    long outcome_changes;
};

static int overlay_value(double expected, double got, double tolerance,
                         struct overlay_distance* d) {
    double scale, rel;
    ++d->values;
    if (zeot_golden_bits(expected) == zeot_golden_bits(got) || (expected != expected && got != got)) {
        ++d->identical;
        return 0;
    }
    scale = fmax(fabs(expected), fabs(got));
    rel = scale > 0.0 ? fabs(got - expected) / scale : 0.0;
    if (rel <= tolerance) {
        ++d->within;
        if (rel > d->largest_within) d->largest_within = rel;
        return 0;
    }
    ++d->beyond;
    if (rel > d->largest_beyond) d->largest_beyond = rel;
    return 1;
}

/* The overlay's answer of one call against the corpus's native answer. */
static void overlay_against_native(const struct zeot_golden_call* native,
                                   const struct zeot_golden_call* own, double tolerance,
                                   struct overlay_distance* d) {
    /* Slot 4: the vapour fraction, or the failure code (> 1). */
    const double code_native = native->res[3];
    const double code_own = own->res[3];
    int beyond = 0, k;
    if (native->ret != own->ret || native->quality_out != own->quality_out ||
        (code_native > 1.0 || code_own > 1.0 ? code_native != code_own : 0))
        ++d->outcome_changes;
    beyond |= overlay_value(native->a4_out, own->a4_out, tolerance, d);
    beyond |= overlay_value(native->a5_out, own->a5_out, tolerance, d);
    for (k = 0; k < ZEOT_GOLDEN_RESULT_SIZE; ++k)
        beyond |= overlay_value(native->res[k], own->res[k], tolerance, d);
    d->calls_beyond += beyond;
}

static int load_exports(struct zeot_golden_exports* x, const char* dll_path) {
#if defined(_WIN32)
    HMODULE dll = LoadLibraryA(dll_path);
    FARPROC p[ZEOT_G_EXPORT_COUNT];
    int i;
    if (dll == NULL) {
        printf("FAIL: LoadLibrary(%s) failed, error %lu\n", dll_path, (unsigned long)GetLastError());
        return 0;
    }
    for (i = 0; i < ZEOT_G_EXPORT_COUNT; ++i) {
        p[i] = GetProcAddress(dll, zeot_golden_export_names[i]);
        if (p[i] == NULL) {
            printf("FAIL: %s is not exported by %s\n", zeot_golden_export_names[i], dll_path);
            return 0;
        }
    }
    /* FARPROC to the export's own type, through memcpy (no cast between
     * unrelated function pointer types). */
    memcpy(&x->ht, &p[ZEOT_G_HTZEOT], sizeof x->ht);
    memcpy(&x->th, &p[ZEOT_G_THZEOT], sizeof x->th);
    memcpy(&x->ts, &p[ZEOT_G_TSZEOT], sizeof x->ts);
    memcpy(&x->tl, &p[ZEOT_G_TLZEOT], sizeof x->tl);
    memcpy(&x->pl, &p[ZEOT_G_PLZEOT], sizeof x->pl);
    memcpy(&x->bub, &p[ZEOT_G_BUBZEOT], sizeof x->bub);
    memcpy(&x->bubt, &p[ZEOT_G_BUBTZEOT], sizeof x->bubt);
    memcpy(&x->dew, &p[ZEOT_G_DEWZEOT], sizeof x->dew);
    return 1;
#else
    (void)dll_path;
    x->ht = HTZEOT;
    x->th = THZEOT;
    x->ts = TSZEOT;
    x->tl = TLZEOT;
    x->pl = PLZEOT;
    x->bub = BUBZEOT;
    x->bubt = BUBTZEOT;
    x->dew = DEWZEOT;
    return 1;
#endif
}

int main(int argc, char** argv) {
    struct zeot_golden_exports x;
    struct zeot_golden_reader r;
    struct zeot_golden_call stored, got;
    struct zeot_golden_readonly ro;
    long per_export[ZEOT_G_EXPORT_COUNT][2];
    long index, differing = 0;
    int arg = 1, e;
    const char* dll_path = NULL;
    const char* record_path = NULL;
    const char* overlay_path = NULL;
    const char* write_overlay_path = NULL;
    struct zeot_golden_buffer recorded = {NULL, 0, 0, 0};
    struct zeot_golden_buffer overlay_out = {NULL, 0, 0, 0};
    uint32_t overlay_out_count = 0;
    struct zeot_golden_reader overlay;
    struct zeot_golden_call overlay_next;
    int overlay_has_next = 0;
    long overlay_used = 0;
    double overlay_tolerance = -1.0;
    struct overlay_distance distance = {0, 0, 0, 0, 0.0, 0.0, 0, 0};
    int reverse = 0;
    const char* corpus_path;
    char err[512];
    clock_t start;
    double seconds;

    while (arg < argc && strncmp(argv[arg], "--", 2) == 0) {
        if (strncmp(argv[arg], "--max-reports=", 14) == 0) {
            g_reports_left = strtol(argv[arg] + 14, NULL, 10);
        } else if (strncmp(argv[arg], "--record=", 9) == 0) {
            record_path = argv[arg] + 9;
        } else if (strcmp(argv[arg], "--reverse") == 0) {
            reverse = 1;
        } else if (strncmp(argv[arg], "--overlay=", 10) == 0) {
            overlay_path = argv[arg] + 10;
        } else if (strncmp(argv[arg], "--overlay-tolerance=", 20) == 0) {
            overlay_tolerance = strtod(argv[arg] + 20, NULL);
        } else if (strncmp(argv[arg], "--write-overlay=", 16) == 0) {
            write_overlay_path = argv[arg] + 16;
        } else {
            fprintf(stderr, "unknown option %s\n", argv[arg]);
            return 2;
        }
        ++arg;
    }
#if defined(_WIN32)
    if (argc - arg != 2) {
        fprintf(stderr, "usage: %s [options] <zeot32.dll or zeot64.dll> <corpus.bin>\n", argv[0]);
        return 2;
    }
    dll_path = argv[arg++];
#else
    if (argc - arg != 1) {
        fprintf(stderr, "usage: %s [--max-reports=K] <corpus.bin>\n", argv[0]);
        return 2;
    }
#endif
    corpus_path = argv[arg];
    if (!load_exports(&x, dll_path)) return 1;
    if (zeot_golden_open(&r, corpus_path, err, sizeof err) != 0) {
        printf("FAIL: %s\n", err);
        return 1;
    }
    if (overlay_path != NULL) {
        if (zeot_golden_open(&overlay, overlay_path, err, sizeof err) != 0) {
            printf("FAIL: %s\n", err);
            return 1;
        }
        if (overlay.sentinel != r.sentinel) {
            printf("FAIL: the overlay %s was recorded with another sentinel\n", overlay_path);
            return 1;
        }
        overlay_has_next = overlay.count > 0;
        if (overlay_has_next && !zeot_golden_next(&overlay, &overlay_next)) {
            printf("FAIL: malformed first record of %s\n", overlay_path);
            return 1;
        }
    }
    if (reverse) {
        struct zeot_golden_call* calls;
        long n = (long)r.count, i;
        if (record_path != NULL || overlay_path != NULL || write_overlay_path != NULL) {
            fprintf(stderr, "--reverse replays the corpus alone\n");
            return 2;
        }
        calls = (struct zeot_golden_call*)malloc(sizeof *calls * (size_t)(n > 0 ? n : 1));
        if (calls == NULL) {
            printf("FAIL: no memory for %ld records\n", n);
            return 1;
        }
        for (i = 0; i < n; ++i) {
            if (!zeot_golden_next(&r, &calls[i])) {
                printf("FAIL: malformed record %ld of %s\n", i, corpus_path);
                return 1;
            }
        }
        zeot_golden_close(&r);
        start = clock();
        for (i = n - 1; i >= 0; --i) {
            got = calls[i];
            zeot_golden_run(&x, &got, r.sentinel, &ro);
            if (compare(i, &calls[i], &got, &ro)) ++differing;
        }
        free(calls);
        seconds = (double)(clock() - start) / CLOCKS_PER_SEC;
        if (g_values_differing > 0 && g_reports_left <= 0) printf("  ... (further differences not shown)\n");
        printf("golden corpus, last call first: %ld calls checked, %ld calls differing (%ld values), %.2f s\n",
               n, differing, g_values_differing, seconds);
        return differing == 0 && n > 0 ? 0 : 1;
    }
    memset(per_export, 0, sizeof per_export);
    start = clock();
    for (index = 0; index < (long)r.count; ++index) {
        if (!zeot_golden_next(&r, &stored)) {
            printf("FAIL: malformed record %ld of %s\n", index, corpus_path);
            zeot_golden_close(&r);
            return 1;
        }
        got = stored;
        zeot_golden_run(&x, &got, r.sentinel, &ro);
        ++per_export[stored.export_index][0];
        if (record_path != NULL) zeot_golden_encode(&recorded, &got);
        if (write_overlay_path != NULL && !zeot_golden_same_answers(&stored, &got)) {
            zeot_golden_encode(&overlay_out, &got);
            ++overlay_out_count;
        }
        if (overlay_has_next && zeot_golden_same_inputs(&stored, &overlay_next)) {
            /* This platform's recorded answer replaces the corpus's. */
            if (overlay_tolerance >= 0.0)
                overlay_against_native(&stored, &overlay_next, overlay_tolerance, &distance);
            stored = overlay_next;
            ++overlay_used;
            overlay_has_next = (uint32_t)overlay_used < overlay.count;
            if (overlay_has_next && !zeot_golden_next(&overlay, &overlay_next)) {
                printf("FAIL: malformed record %ld of %s\n", overlay_used, overlay_path);
                return 1;
            }
        }
        if (compare(index, &stored, &got, &ro)) {
            ++differing;
            ++per_export[stored.export_index][1];
        }
    }
    seconds = (double)(clock() - start) / CLOCKS_PER_SEC;
    if (r.pos != r.size) {
        printf("FAIL: %lu bytes after the last of %lu records\n", (unsigned long)(r.size - r.pos),
               (unsigned long)r.count);
        zeot_golden_close(&r);
        return 1;
    }
    zeot_golden_close(&r);
    if (overlay_path != NULL) {
        zeot_golden_close(&overlay);
        if (overlay_has_next) {
            printf("FAIL: record %ld of the overlay %s matches no call of the corpus\n",
                   overlay_used, overlay_path);
            return 1;
        }
    }
    if (write_overlay_path != NULL) {
        if (zeot_golden_write_file(write_overlay_path, &overlay_out, overlay_out_count) != 0) {
            printf("FAIL: cannot write %s\n", write_overlay_path);
            return 1;
        }
        printf("wrote %s: %lu calls whose answers differ from the corpus\n", write_overlay_path,
               (unsigned long)overlay_out_count);
        free(overlay_out.data);
    }
    if (record_path != NULL) {
        if (zeot_golden_write_file(record_path, &recorded, (uint32_t)index) != 0) {
            printf("FAIL: cannot write %s\n", record_path);
            return 1;
        }
        free(recorded.data);
    }
    if (g_values_differing > 0 && g_reports_left <= 0) printf("  ... (further differences not shown)\n");
    for (e = 0; e < ZEOT_G_EXPORT_COUNT; ++e)
        printf("  %-8s %6ld calls, %ld differing\n", zeot_golden_export_names[e], per_export[e][0],
               per_export[e][1]);
    if (overlay_path != NULL)
        printf("  %ld calls expected with the answers of the overlay\n", overlay_used);
    if (overlay_path != NULL && overlay_tolerance >= 0.0) {
        printf("  the overlay's answers against the native ones: %ld values, %ld bit-identical, "
               "%ld within %.0e relative (largest %.3g), %ld beyond (largest %.3g) in %ld calls; "
               "%ld calls with another outcome\n",
               distance.values, distance.identical, distance.within, overlay_tolerance,
               distance.largest_within, distance.beyond, distance.largest_beyond,
               distance.calls_beyond, distance.outcome_changes);
        printf("  values bit-identical to the native library: %ld of %ld\n",
               (index - overlay_used) * (ZEOT_GOLDEN_RESULT_SIZE + 2) + distance.identical,
               index * (ZEOT_GOLDEN_RESULT_SIZE + 2));
    }
    printf("golden corpus: %ld calls checked, %ld calls differing (%ld values), %.2f s\n", index,
           differing, g_values_differing, seconds);
    return differing == 0 && index > 0 ? 0 : 1;
}
