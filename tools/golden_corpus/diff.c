/*
 * Compares two golden corpora call by call and summarises what moved: the
 * summary a reviewer reads when a change moves results on purpose.
 *
 * Calls are paired by their inputs: first those with the same inputs, bit
 * for bit; then, among the rest, calls of the same export and mixture in the
 * order they were made (inputs taken from an earlier answer, such as THZEOT's
 * enthalpy from an HTZEOT state or a pressure grid placed by a saturation
 * pressure, move with that answer). Calls left over were added or removed.
 *
 *   - calls whose recorded answer changed, per export;
 *   - outcome changes: success -> failure, failure -> success, one code ->
 *     another, with counts;
 *   - how often each slot (and each written-back argument) changed;
 *   - per class of slots, the largest relative change among calls that
 *     succeed in both corpora, with the call that has it.
 *
 * Usage: zeot_golden_diff <old corpus.bin> <new corpus.bin>
 * Exit status 0 when the two record the same answers, 1 when they differ,
 * 2 on an unreadable file.
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "corpus_format.h"

/* Loads both corpora whole into memory, matches their calls through a sorted array of hash keys,
   then walks the new calls once to fill counters that are printed at the end. The matching lives
   in two arrays that are inverses of each other, old_of_new and new_of_old, where -1 marks a call
   without a partner. Floating-point outputs are compared as bit patterns, so a change in the last
   digit counts as a change; the relative size only ranks differences already found. Slots are
   numbered from 1 in classes and reports but from 0 in res, hence the k + 1 and k - 1 shifts
   between them. */
enum slot_class {
    CLASS_STATE,       /* P, T (slots 1, 2) */
    CLASS_FRACTIONS,   /* phase fractions 3, 4, 33 */
    CLASS_ENTHALPY,    /* 5, 6, 25 */
    CLASS_ENTROPY,     /* 7, 8, 26 */
    CLASS_DENSITY,     /* 9-14, 27 */
    CLASS_HEAT,        /* heat capacities 15-18 */
    CLASS_Z,           /* 19, 20 */
    CLASS_TRANSPORT,   /* viscosities and conductivities 21-24, 28 */
    CLASS_SURFACE,     /* 30 */
    CLASS_MOLAR_MASS,  /* 29, 31, 32 */
    CLASS_COMPOSITION, /* x 40-59, y 60-79 */
    CLASS_OTHER,       /* slots 34-39, 80 */
    /* class_of does not return this one; main fills it directly from a4_out and a5_out. */
    CLASS_ARGUMENTS,   /* P and L written back */
    CLASS_COUNT
};

/* Indexed by enum slot_class, so the strings must stay in the order of the enumerators. */
static const char* const class_names[CLASS_COUNT] = {
    "P, T (1-2)",           "phase fractions (3-4, 33)", "enthalpies (5-6, 25)",
    "entropies (7-8, 26)",  "densities, volumes (9-14, 27)", "heat capacities (15-18)",
    "Z (19-20)",            "transport (21-24, 28)",     "surface tension (30)",
    "molar masses (29, 31-32)", "compositions (40-79)",  "unused slots",
    "written-back P, L"};

/* Takes the slot number counted from 1, so a caller holding an index into res adds 1 first. The
   ranges do not overlap, and whatever matches none of them (34-39 and 80) falls through to
   CLASS_OTHER. */
static int class_of(int k) {
    if (k <= 2) return CLASS_STATE;
    if (k == 3 || k == 4 || k == 33) return CLASS_FRACTIONS;
    if (k == 5 || k == 6 || k == 25) return CLASS_ENTHALPY;
    if (k == 7 || k == 8 || k == 26) return CLASS_ENTROPY;
    if ((k >= 9 && k <= 14) || k == 27) return CLASS_DENSITY;
    if (k >= 15 && k <= 18) return CLASS_HEAT;
    if (k == 19 || k == 20) return CLASS_Z;
    if ((k >= 21 && k <= 24) || k == 28) return CLASS_TRANSPORT;
    if (k == 30) return CLASS_SURFACE;
    if (k == 29 || k == 31 || k == 32) return CLASS_MOLAR_MASS;
    if (k >= 40 && k <= 79) return CLASS_COMPOSITION;
    return CLASS_OTHER;
}

/* Outcome of a call: 0 success, a code of slot 4, or -r for a non-zero
 * return value r. */
static int outcome(const struct zeot_golden_call* c) {
    /* The return value is tested first, so the result slots are not consulted for a call that
       returned non-zero. A return of 2 becomes -2, which keeps it apart from a slot 4 code of 2. */
    if (c->ret != 0) return -(int)c->ret;
    /* On success slot 4 holds a fraction, so the whole range 0 to 1, both ends included, maps to
       one outcome: 0.35 gives 0, while 57.0 gives code 57. */
    if (c->res[3] >= 0.0 && c->res[3] <= 1.0) return 0;
    return (int)c->res[3];
}

/* Reverses the sign convention of outcome: -2 prints as "return 2" and 57 as "code 57". */
static void outcome_text(int o, char* buf, size_t size) {
    if (o == 0) {
        snprintf(buf, size, "success");
    } else if (o < 0) {
        snprintf(buf, size, "return %d", -o);
    } else {
        snprintf(buf, size, "code %d", o);
    }
}

/* The sweep number is left out on purpose of the comparison's result: a call that only moved to
   another sweep still matches. Bit comparison lets a NaN input match itself, which == would not,
   and keeps 0.0 and -0.0 apart as different inputs. */
static int same_inputs(const struct zeot_golden_call* a, const struct zeot_golden_call* b) {
    int i;
    if (a->export_index != b->export_index || a->null_arg != b->null_arg || a->len != b->len ||
        a->N != b->N || a->quality_in != b->quality_in)
        return 0;
    /* Bounded by len, the number of entries recorded, and not by N: the generator also makes calls
       that claim N = 1000000 with two components. */
    for (i = 0; i < a->len; ++i)
        if (zeot_golden_bits(a->ids[i]) != zeot_golden_bits(b->ids[i]) ||
            zeot_golden_bits(a->z[i]) != zeot_golden_bits(b->z[i]))
            return 0;
    return zeot_golden_bits(a->a4) == zeot_golden_bits(b->a4) &&
           zeot_golden_bits(a->a5) == zeot_golden_bits(b->a5) &&
           zeot_golden_bits(a->T0) == zeot_golden_bits(b->T0) &&
           zeot_golden_bits(a->dT) == zeot_golden_bits(b->dT);
}

/* Symmetric in its arguments, since it divides by the larger magnitude: 200 -> 201 gives 1/201,
   about 0.005. For finite values of the same sign the result stays within 0 to 1; opposite signs
   can reach 2, as 1 -> -1 does. */
static double relative(double a, double b) {
    const double scale = fmax(fabs(a), fabs(b));
    /* A NaN on either side ranks as an infinite change, so it beats any finite one in the search
       for the largest. */
    if (a != a || b != b) return INFINITY;
    /* Avoids 0/0 when both are zero. This is reached for 0.0 against -0.0, whose bits differ
       although their values are equal. */
    if (scale == 0.0) return 0.0;
    return fabs(a - b) / scale;
}

/* The index is only printed; the call itself comes from c, so both must refer to the same corpus.
   main passes positions in the new corpus. */
static void print_call(long index, const struct zeot_golden_call* c) {
    int i;
    printf("      call %ld %s (sweep %d) N=%ld ids", index, zeot_golden_export_names[c->export_index],
           c->sweep, (long)c->N);
    for (i = 0; i < c->len; ++i) printf("%s%g", i ? "," : " ", c->ids[i]);
    printf(" z");
    for (i = 0; i < c->len; ++i) printf("%s%.6g", i ? "," : " ", c->z[i]);
    /* Seventeen significant digits are enough to restore a double exactly, so these arguments can
       be copied back into a call. The fractions above are shortened to six digits for reading. */
    printf(" %s=%.17g %s=%.17g", zeot_golden_a4_names[c->export_index], c->a4,
           zeot_golden_a5_names[c->export_index], c->a5);
    /* The generator stores T0 and dT for this export alone and leaves them zero in the other
       records. */
    if (c->export_index == ZEOT_G_BUBTZEOT) printf(" T0=%.17g dT=%.17g", c->T0, c->dT);
    printf("\n");
}

#define MAX_TRANSITIONS 256

/* One kind of outcome change. from and to use the values of outcome and differ from each other;
   first_call is a position in the new corpus. */
struct transition {
    int from, to;
    long count;
    long first_call;
};

/* The record holder of one slot class. It keeps its own copy of the new corpus's call, ready for
   print_call. */
struct largest {
    /* Negative while no change has been seen in the class. */
    double rel;
    long index;
    int slot; /* 1..80, or 81 (a4) and 82 (a5) */
    double old_value, new_value;
    struct zeot_golden_call call;
};

/* Keys of a call: all its inputs, or only the export and the mixture. */
static uint64_t mix(uint64_t h, uint64_t v) {
    int i;
    for (i = 0; i < 8; ++i) {
        h ^= (v >> (8 * i)) & 0xffu;
        h *= 0x100000001b3ull;
    }
    return h;
}

/* Must use no field that same_structure ignores. Otherwise two calls that match could get
   different keys and pair_by would not find them; a field missing here would only cost more
   comparisons. */
static uint64_t structure_key(const struct zeot_golden_call* c) {
    uint64_t h = 0xcbf29ce484222325ull;
    int i;
    h = mix(h, (uint64_t)c->export_index);
    h = mix(h, (uint64_t)c->null_arg);
    /* Going through uint32_t keeps the upper four bytes zero even for a negative N, instead of
       filling them with the sign. */
    h = mix(h, (uint64_t)(uint32_t)c->N);
    h = mix(h, (uint64_t)c->len);
    for (i = 0; i < c->len; ++i) {
        h = mix(h, zeot_golden_bits(c->ids[i]));
        h = mix(h, zeot_golden_bits(c->z[i]));
    }
    return h;
}

/* Extends structure_key with the remaining inputs, so it covers the same fields as same_inputs.
   Equal inputs therefore give equal keys, which the search in pair_by relies on. */
static uint64_t input_key(const struct zeot_golden_call* c) {
    uint64_t h = structure_key(c);
    h = mix(h, zeot_golden_bits(c->a4));
    h = mix(h, zeot_golden_bits(c->a5));
    h = mix(h, zeot_golden_bits(c->T0));
    h = mix(h, zeot_golden_bits(c->dT));
    return mix(h, (uint64_t)(uint32_t)c->quality_in);
}

/* Leaves out a4, a5, T0, dT and quality_in, the inputs that may differ between two calls paired in
   the second pass. */
static int same_structure(const struct zeot_golden_call* a, const struct zeot_golden_call* b) {
    int i;
    if (a->export_index != b->export_index || a->null_arg != b->null_arg || a->N != b->N ||
        a->len != b->len)
        return 0;
    for (i = 0; i < a->len; ++i)
        if (zeot_golden_bits(a->ids[i]) != zeot_golden_bits(b->ids[i]) ||
            zeot_golden_bits(a->z[i]) != zeot_golden_bits(b->z[i]))
            return 0;
    return 1;
}

/* Sort entry for an old call: its hash and its position in the old corpus. */
struct keyed {
    uint64_t key;
    long index;
};

/* Compares the keys instead of subtracting them, because a 64-bit difference does not fit the int
   result. Ties are broken by index since qsort is not stable; this keeps calls with one key in the
   order they were made. */
static int compare_keyed(const void* pa, const void* pb) {
    const struct keyed* a = (const struct keyed*)pa;
    const struct keyed* b = (const struct keyed*)pb;
    if (a->key != b->key) return a->key < b->key ? -1 : 1;
    return a->index < b->index ? -1 : a->index > b->index;
}

/* Returns an array the caller frees and sets the count only on success. NULL means failure, which
   main turns into exit status 2. */
static struct zeot_golden_call* load(const char* path, long* count) {
    struct zeot_golden_reader r;
    struct zeot_golden_call* calls;
    char err[512];
    long i;
    if (zeot_golden_open(&r, path, err, sizeof err) != 0) {
        fprintf(stderr, "%s\n", err);
        return NULL;
    }
    /* Asks for room for at least one call, because malloc(0) may return NULL and an empty corpus
       would then look like a failure. */
    calls = (struct zeot_golden_call*)malloc(sizeof *calls * (r.count ? r.count : 1));
    if (calls == NULL) return NULL;
    for (i = 0; i < (long)r.count; ++i) {
        if (!zeot_golden_next(&r, &calls[i])) {
            fprintf(stderr, "%s: malformed record %ld\n", path, i);
            free(calls);
            zeot_golden_close(&r);
            return NULL;
        }
    }
    *count = (long)r.count;
    zeot_golden_close(&r);
    return calls;
}

/* Pairs each unpaired new call with the first unpaired old call of the same
 * key (and, to be sure of a hash, the same inputs or structure). */
static void pair_by(const struct zeot_golden_call* olds, long n_old,
                    const struct zeot_golden_call* news, long n_new, long* old_of_new,
                    long* new_of_old, int full) {
    struct keyed* k = (struct keyed*)malloc(sizeof *k * (size_t)(n_old ? n_old : 1));
    long n = 0, j;
    for (j = 0; j < n_old; ++j) {
        /* In the second pass this leaves out the old calls that already found an exact partner. */
        if (new_of_old[j] >= 0) continue;
        k[n].key = full ? input_key(&olds[j]) : structure_key(&olds[j]);
        k[n].index = j;
        ++n;
    }
    qsort(k, (size_t)n, sizeof *k, compare_keyed);
    for (j = 0; j < n_new; ++j) {
        struct keyed probe;
        long lo = 0, hi = n, m;
        if (old_of_new[j] >= 0) continue;
        probe.key = full ? input_key(&news[j]) : structure_key(&news[j]);
        /* Finds the first entry whose key is not below the probe. With keys 3, 5, 5, 9 and probe 5
           the bounds go 0-4, 0-2, 0-1, 1-1, so the scan starts at entry 1, the earliest call with
           that key. */
        while (lo < hi) {
            m = lo + (hi - lo) / 2;
            if (k[m].key < probe.key) {
                lo = m + 1;
            } else {
                hi = m;
            }
        }
        /* Walks the run of equal keys and takes the first free match, so repeated calls pair in
           order. If old calls 4, 9 and 12 match new calls 5 and 7, the pairs are 4-5 and 9-7, and
           old call 12 stays over. */
        for (m = lo; m < n && k[m].key == probe.key; ++m) {
            const long o = k[m].index;
            /* Entries are not removed from k when used, so one taken by an earlier new call in
               this same pass has to be skipped here. */
            if (new_of_old[o] >= 0) continue;
            /* Equal hashes do not prove equal calls; a collision moves on to the next entry. */
            if (full ? !same_inputs(&olds[o], &news[j]) : !same_structure(&olds[o], &news[j]))
                continue;
            new_of_old[o] = j;
            old_of_new[j] = o;
            break;
        }
    }
    free(k);
}

int main(int argc, char** argv) {
    struct zeot_golden_call *olds, *news;
    long n_old = 0, n_new = 0, i, j;
    long *old_of_new, *new_of_old;
    char name[64], t1[32], t2[32];
    long changed_per_export[ZEOT_G_EXPORT_COUNT] = {0};
    long calls_per_export[ZEOT_G_EXPORT_COUNT] = {0};
    long added_per_export[ZEOT_G_EXPORT_COUNT] = {0};
    long removed_per_export[ZEOT_G_EXPORT_COUNT] = {0};
    long moved_per_export[ZEOT_G_EXPORT_COUNT] = {0};
    /* Calls with the same inputs whose answer changed: a success that stays
     * a success with other values (what a reviewer checks first), and an
     * outcome that changed. */
    long kept_success_moved_per_export[ZEOT_G_EXPORT_COUNT] = {0};
    long same_input_outcome_per_export[ZEOT_G_EXPORT_COUNT] = {0};
    long kept_success_listed = 0;
    long kept_success_calls[100];
    double kept_success_T[100][2];
    long slot_changes[ZEOT_GOLDEN_RESULT_SIZE + 1] = {0};
    long a4_changes = 0, a5_changes = 0, quality_changes = 0, return_changes = 0;
    long changed = 0, inputs_moved = 0, added = 0, removed = 0, paired = 0;
    struct transition transitions[MAX_TRANSITIONS];
    int n_transitions = 0;
    static struct largest largest[CLASS_COUNT];
    int k, e, cls;

    if (argc != 3) {
        fprintf(stderr, "usage: %s <old corpus.bin> <new corpus.bin>\n", argv[0]);
        return 2;
    }
    olds = load(argv[1], &n_old);
    news = load(argv[2], &n_new);
    if (olds == NULL || news == NULL) return 2;
    old_of_new = (long*)malloc(sizeof(long) * (size_t)(n_new ? n_new : 1));
    new_of_old = (long*)malloc(sizeof(long) * (size_t)(n_old ? n_old : 1));
    /* Both arrays must be set before the first pass, because pair_by treats any value of 0 or more
       as already paired. */
    for (j = 0; j < n_new; ++j) old_of_new[j] = -1;
    for (i = 0; i < n_old; ++i) new_of_old[i] = -1;
    /* The exact pass has to come first. If old calls at pressures A and B face a new call at B
       only, pairing by structure first would join B to A and report a moved input and a removal of
       the wrong call. */
    pair_by(olds, n_old, news, n_new, old_of_new, new_of_old, 1);
    pair_by(olds, n_old, news, n_new, old_of_new, new_of_old, 0);
    /* Starting below zero lets a change of relative size 0, such as 0.0 -> -0.0, still be recorded
       as the largest of its class. */
    for (cls = 0; cls < CLASS_COUNT; ++cls) largest[cls].rel = -1.0;
    printf("old: %ld calls (%s)\nnew: %ld calls (%s)\n", n_old, argv[1], n_new, argv[2]);

    /* Removed calls need a loop of their own, since the main loop below walks only the new corpus. */
    for (i = 0; i < n_old; ++i) {
        if (new_of_old[i] < 0) {
            ++removed;
            ++removed_per_export[olds[i].export_index];
        }
    }
    for (j = 0; j < n_new; ++j) {
        const struct zeot_golden_call* a;
        const struct zeot_golden_call* b = &news[j];
        int differs = 0, oa, ob, both_ok;
        if (old_of_new[j] < 0) {
            ++added;
            ++added_per_export[b->export_index];
            continue;
        }
        a = &olds[old_of_new[j]];
        ++paired;
        /* Counts paired calls only; added ones have already left the loop. It is the "paired"
           column of the table. */
        ++calls_per_export[b->export_index];
        if (!same_inputs(a, b)) {
            ++inputs_moved;
            ++moved_per_export[b->export_index];
        }
        oa = outcome(a);
        ob = outcome(b);
        both_ok = oa == 0 && ob == 0;
        if (a->ret != b->ret) {
            ++return_changes;
            differs = 1;
        }
        if (zeot_golden_bits(a->a4_out) != zeot_golden_bits(b->a4_out)) {
            ++a4_changes;
            differs = 1;
        }
        if (zeot_golden_bits(a->a5_out) != zeot_golden_bits(b->a5_out)) {
            ++a5_changes;
            differs = 1;
        }
        if (a->quality_out != b->quality_out) {
            ++quality_changes;
            differs = 1;
        }
        for (k = 0; k < ZEOT_GOLDEN_RESULT_SIZE; ++k) {
            /* Identical NaNs have identical bits and count as unchanged here, although relative
               would call them infinitely far apart. */
            if (zeot_golden_bits(a->res[k]) == zeot_golden_bits(b->res[k])) continue;
            ++slot_changes[k + 1];
            differs = 1;
            /* Relative sizes are only collected between two successes; in a failed call slot 4
               holds a code, not a fraction. The change itself is counted above either way. */
            if (both_ok) {
                const double rel = relative(a->res[k], b->res[k]);
                cls = class_of(k + 1);
                /* A strict comparison keeps the earliest new call when several share the largest
                   change. */
                if (rel > largest[cls].rel) {
                    largest[cls].rel = rel;
                    largest[cls].index = j;
                    largest[cls].slot = k + 1;
                    largest[cls].old_value = a->res[k];
                    largest[cls].new_value = b->res[k];
                    largest[cls].call = *b;
                }
            }
        }
        if (both_ok) {
            const double values_old[2] = {a->a4_out, a->a5_out};
            const double values_new[2] = {b->a4_out, b->a5_out};
            for (k = 0; k < 2; ++k) {
                const double rel = relative(values_old[k], values_new[k]);
                /* The bit test is needed because rel alone would let an unchanged argument in: its
                   0 is above the starting value of -1. */
                if (zeot_golden_bits(values_old[k]) != zeot_golden_bits(values_new[k]) &&
                    rel > largest[CLASS_ARGUMENTS].rel) {
                    largest[CLASS_ARGUMENTS].rel = rel;
                    largest[CLASS_ARGUMENTS].index = j;
                    largest[CLASS_ARGUMENTS].slot = 81 + k;
                    largest[CLASS_ARGUMENTS].old_value = values_old[k];
                    largest[CLASS_ARGUMENTS].new_value = values_new[k];
                    largest[CLASS_ARGUMENTS].call = *b;
                }
            }
        }
        /* Calls arriving here already have differs set, since the outcome depends only on the
           return value and slot 4. */
        if (oa != ob) {
            int t;
            /* Ends with t equal to n_transitions when this pair of outcomes has not been seen
               before. */
            for (t = 0; t < n_transitions; ++t)
                if (transitions[t].from == oa && transitions[t].to == ob) break;
            if (t == n_transitions && n_transitions < MAX_TRANSITIONS) {
                transitions[t].from = oa;
                transitions[t].to = ob;
                transitions[t].count = 0;
                transitions[t].first_call = j;
                ++n_transitions;
            }
            if (t < n_transitions) ++transitions[t].count;
        }
        if (differs) {
            ++changed;
            ++changed_per_export[b->export_index];
            if (same_inputs(a, b)) {
                if (both_ok) {
                    ++kept_success_moved_per_export[b->export_index];
                    /* The bound matches the size of both arrays. Later calls are still counted per
                       export, just not listed one by one. */
                    if (kept_success_listed < 100) {
                        kept_success_T[kept_success_listed][0] = a->res[1];
                        kept_success_T[kept_success_listed][1] = b->res[1];
                        kept_success_calls[kept_success_listed++] = j;
                    }
                } else if (oa != ob) {
                    ++same_input_outcome_per_export[b->export_index];
                }
            }
        }
    }

    printf("calls paired: %ld (%ld with inputs moved), answers changed: %ld; "
           "added: %ld, removed: %ld\n",
           paired, inputs_moved, changed, added, removed);
    printf("per export (call numbers below are those of the new corpus):\n");
    printf("  %-8s %8s %8s %8s %8s %8s\n", "", "paired", "changed", "moved", "added", "removed");
    for (e = 0; e < ZEOT_G_EXPORT_COUNT; ++e)
        printf("  %-8s %8ld %8ld %8ld %8ld %8ld\n", zeot_golden_export_names[e],
               calls_per_export[e], changed_per_export[e], moved_per_export[e],
               added_per_export[e], removed_per_export[e]);
    printf("with the same inputs (per export): a success that moved / an outcome that changed\n");
    for (e = 0; e < ZEOT_G_EXPORT_COUNT; ++e)
        printf("  %-8s %8ld %8ld\n", zeot_golden_export_names[e], kept_success_moved_per_export[e],
               same_input_outcome_per_export[e]);
    for (k = 0; k < (int)kept_success_listed; ++k) {
        printf("  success moved with the same inputs, T %.9g -> %.9g K:\n",
               kept_success_T[k][0], kept_success_T[k][1]);
        print_call(kept_success_calls[k], &news[kept_success_calls[k]]);
    }
    printf("outcome changes:%s\n", n_transitions == 0 ? " none" : "");
    {
        long to_failure = 0, to_success = 0, to_other = 0;
        int t;
        for (t = 0; t < n_transitions; ++t) {
            /* from and to differ in each entry, so a zero on one side settles the direction and
               the last branch holds failures on both sides. */
            if (transitions[t].from == 0) {
                to_failure += transitions[t].count;
            } else if (transitions[t].to == 0) {
                to_success += transitions[t].count;
            } else {
                to_other += transitions[t].count;
            }
        }
        if (n_transitions > 0)
            printf("  success -> failure %ld, failure -> success %ld, code -> other code %ld\n",
                   to_failure, to_success, to_other);
        for (t = 0; t < n_transitions; ++t) {
            outcome_text(transitions[t].from, t1, sizeof t1);
            outcome_text(transitions[t].to, t2, sizeof t2);
            printf("  %-12s -> %-12s %6ld (first at call %ld)\n", t1, t2, transitions[t].count,
                   transitions[t].first_call);
        }
    }
    printf("changes per slot:%s\n", changed == 0 ? " none" : "");
    /* Rows without a change are left out, here and in the slot list below. */
    if (return_changes) printf("  return value                %6ld\n", return_changes);
    if (a4_changes) printf("  argument 4 (P, or T)        %6ld\n", a4_changes);
    if (a5_changes) printf("  argument 5 (L, ...)         %6ld\n", a5_changes);
    if (quality_changes) printf("  quality                     %6ld\n", quality_changes);
    for (k = 1; k <= ZEOT_GOLDEN_RESULT_SIZE; ++k)
        if (slot_changes[k])
            printf("  slot %2d %-22s %6ld\n", k, zeot_golden_slot_name(k, name, sizeof name),
                   slot_changes[k]);
    printf("largest relative change per class (calls that succeed in both):%s\n",
           changed == 0 ? " none" : "");
    for (cls = 0; cls < CLASS_COUNT; ++cls) {
        const struct largest* l = &largest[cls];
        if (l->rel < 0.0) continue;
        if (l->slot <= ZEOT_GOLDEN_RESULT_SIZE) {
            snprintf(t1, sizeof t1, "slot %d", l->slot);
        } else {
            /* Undoes the numbering used for written-back arguments: 81 - 77 is argument 4 and 82 -
               77 is argument 5. */
            snprintf(t1, sizeof t1, "argument %d", l->slot - 77);
        }
        printf("  %-30s %.3g at %s %s: %.17g -> %.17g\n", class_names[cls], l->rel, t1,
               l->slot <= ZEOT_GOLDEN_RESULT_SIZE ? zeot_golden_slot_name(l->slot, name, sizeof name)
                                                  : "",
               l->old_value, l->new_value);
        print_call(l->index, &l->call);
    }
    free(olds);
    free(news);
    free(old_of_new);
    free(new_of_old);
    /* Moved inputs do not count by themselves: a pair with other inputs but the same recorded
       outputs leaves the status at 0, while one added or removed call makes it 1. */
    return changed == 0 && added == 0 && removed == 0 ? 0 : 1;
}
