/*
 * The golden corpus of export results: its binary format.
 *
 * The corpus (tests/golden/corpus.tar.xz, which holds corpus.bin) records a
 * fixed set of calls of the eight C exports of zeot.h, with their inputs and
 * everything each call wrote, as raw IEEE-754 bit patterns. The checker
 * (corpus_check.c) replays every call and requires the very same bits; the
 * generator (tools/golden_corpus) writes it. Plain C, shared by the native
 * programs, the Windows checker and the C++ generator.
 *
 * All integers are little-endian; a double is the little-endian 64-bit
 * integer of its bit pattern.
 *
 * Header, 40 bytes:
 *   char[8] magic "ZEOTGOLD"
 *   u32     version (ZEOT_GOLDEN_VERSION)
 *   u32     number of calls
 *   u64     payload size in bytes (everything after the header)
 *   u64     FNV-1a 64 checksum of the payload
 *   u64     sentinel: the bit pattern every res slot holds before a call
 *
 * Payload: one record per call, in call order.
 *   u8   export (zeot_golden_export, HTZEOT .. DEWZEOT)
 *   u8   null argument: 0, or k in 1..8 when argument k is passed as NULL
 *   u8   len: number of entries of ids and z stored (0..ZEOT_GOLDEN_MAX_LEN);
 *        the caller's arrays hold zeros beyond them
 *   u8   sweep: the generator's group of the call (a label for reports)
 *   i32  N as passed
 *   f64  ids[len], z[len]
 *   f64  a4, a5: the fourth and fifth arguments as passed (P or T; T, H, S or L)
 *   f64  T0, dT                      (BUBTZEOT only)
 *   i32  quality as passed           (BUBZEOT only)
 *   i32  return value
 *   f64  a4, a5 after the call
 *   i32  quality after the call      (BUBZEOT only)
 *   u8   mask[10]: bit k % 8 of byte k / 8 set when slot k + 1 of res is not
 *        all-zero bits after the call
 *   f64  res[k] for every slot with its mask bit set, in slot order
 *
 * An overlay is a file of the same format that holds, in corpus order, the
 * records of the calls whose answers on one platform differ from the
 * corpus's (the Windows DLL's, whose math library rounds some last bits
 * differently): a checker given the overlay expects those answers for the
 * calls whose inputs match its records, and the corpus's for every other.
 *
 * A call replays with res filled with the sentinel, the input quality in
 * BUBZEOT's seventh argument, and ids, z, T0 and dT as stored; it matches
 * when the return value, a4, a5, quality and all 80 slots come back with the
 * stored bits, and the read-only arguments come back unchanged.
 */
#ifndef ZEOT_GOLDEN_CORPUS_FORMAT_H
#define ZEOT_GOLDEN_CORPUS_FORMAT_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define ZEOT_GOLDEN_MAGIC "ZEOTGOLD"
#define ZEOT_GOLDEN_VERSION 1u
#define ZEOT_GOLDEN_HEADER_SIZE 40u
#define ZEOT_GOLDEN_RESULT_SIZE 80
#define ZEOT_GOLDEN_MASK_BYTES 10
/* Room of the caller's arrays: beyond the 20 components of the contract, so
 * that the refused N = 21 passes arrays of its length. */
#define ZEOT_GOLDEN_MAX_LEN 32
/* A quiet NaN with a payload that no computation produces. */
#define ZEOT_GOLDEN_SENTINEL 0x7ff85a454f54aa55ull
#define ZEOT_GOLDEN_QUALITY_IN ((int32_t)-123456789)

enum zeot_golden_export {
    ZEOT_G_HTZEOT,
    ZEOT_G_THZEOT,
    ZEOT_G_TSZEOT,
    ZEOT_G_TLZEOT,
    ZEOT_G_PLZEOT,
    ZEOT_G_BUBZEOT,
    ZEOT_G_BUBTZEOT,
    ZEOT_G_DEWZEOT,
    ZEOT_G_EXPORT_COUNT
};

static const char* const zeot_golden_export_names[ZEOT_G_EXPORT_COUNT] = {
    "HTZEOT", "THZEOT", "TSZEOT", "TLZEOT", "PLZEOT", "BUBZEOT", "BUBTZEOT", "DEWZEOT"};

/* Names of the fourth and fifth arguments, per export. */
static const char* const zeot_golden_a4_names[ZEOT_G_EXPORT_COUNT] = {"P", "P", "P", "P",
                                                                      "T", "P", "P", "P"};
static const char* const zeot_golden_a5_names[ZEOT_G_EXPORT_COUNT] = {"T", "H", "S", "L",
                                                                      "L", "L", "L", "L"};

/* One call: inputs and what came back. */
struct zeot_golden_call {
    int export_index;
    int null_arg;
    int len;
    int sweep;
    int32_t N;
    double ids[ZEOT_GOLDEN_MAX_LEN];
    double z[ZEOT_GOLDEN_MAX_LEN];
    double a4, a5, T0, dT;
    int32_t quality_in;
    /* after the call */
    int32_t ret;
    double a4_out, a5_out;
    int32_t quality_out;
    double res[ZEOT_GOLDEN_RESULT_SIZE];
};

/* True when a and b are the same call: every input bit equal. */
static inline int zeot_golden_same_inputs(const struct zeot_golden_call* a,
                                          const struct zeot_golden_call* b) {
    int i;
    if (a->export_index != b->export_index || a->null_arg != b->null_arg || a->len != b->len ||
        a->N != b->N || a->quality_in != b->quality_in)
        return 0;
    for (i = 0; i < a->len; ++i) {
        if (memcmp(&a->ids[i], &b->ids[i], sizeof(double)) != 0) return 0;
        if (memcmp(&a->z[i], &b->z[i], sizeof(double)) != 0) return 0;
    }
    return memcmp(&a->a4, &b->a4, sizeof(double)) == 0 &&
           memcmp(&a->a5, &b->a5, sizeof(double)) == 0 &&
           memcmp(&a->T0, &b->T0, sizeof(double)) == 0 &&
           memcmp(&a->dT, &b->dT, sizeof(double)) == 0;
}

/* True when a and b came back with the same bits: return value, written-back
 * arguments, quality and every slot. */
static inline int zeot_golden_same_answers(const struct zeot_golden_call* a,
                                           const struct zeot_golden_call* b) {
    return a->ret == b->ret && a->quality_out == b->quality_out &&
           memcmp(&a->a4_out, &b->a4_out, sizeof(double)) == 0 &&
           memcmp(&a->a5_out, &b->a5_out, sizeof(double)) == 0 &&
           memcmp(a->res, b->res, sizeof a->res) == 0;
}

/* ---- slot names ---- */

/* Short name of slot k (1-based), after the ZEOT_SLOT_* constants; buf is
 * used for the composition slots. */
static inline const char* zeot_golden_slot_name(int k, char* buf, size_t size) {
    static const char* const names[34] = {
        "",
        "PRESSURE",
        "TEMPERATURE",
        "LIQUID_FRACTION",
        "VAPOUR_FRACTION",
        "H_LIQUID",
        "H_VAPOUR",
        "S_LIQUID",
        "S_VAPOUR",
        "RHO_LIQUID",
        "RHO_VAPOUR",
        "V_LIQUID",
        "V_VAPOUR",
        "MOLAR_DENSITY_LIQUID",
        "MOLAR_DENSITY_VAPOUR",
        "C2_LIQUID",
        "CV_VAPOUR",
        "CP_LIQUID",
        "CP_VAPOUR",
        "Z_LIQUID",
        "Z_VAPOUR",
        "VISCOSITY_LIQUID",
        "VISCOSITY_VAPOUR",
        "CONDUCTIVITY_LIQUID",
        "CONDUCTIVITY_VAPOUR",
        "H_MIXTURE",
        "S_MIXTURE",
        "RHO_MIXTURE",
        "VISCOSITY_MIXTURE",
        "M_MIXTURE",
        "SURFACE_TENSION",
        "M_LIQUID",
        "M_VAPOUR",
        "LIQUID_VOLUME_FRACTION"};
    if (k >= 1 && k <= 33) {
        snprintf(buf, size, "%s", names[k]);
    } else if (k >= 40 && k <= 59) {
        snprintf(buf, size, "X_%d", k - 39);
    } else if (k >= 60 && k <= 79) {
        snprintf(buf, size, "Y_%d", k - 59);
    } else {
        snprintf(buf, size, "unused");
    }
    return buf;
}

/* ---- bits ---- */

static inline uint64_t zeot_golden_bits(double v) {
    uint64_t u;
    memcpy(&u, &v, sizeof u);
    return u;
}

static inline double zeot_golden_double(uint64_t u) {
    double v;
    memcpy(&v, &u, sizeof v);
    return v;
}

static inline uint64_t zeot_golden_fnv1a(const unsigned char* p, size_t n) {
    uint64_t h = 0xcbf29ce484222325ull;
    size_t i;
    for (i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

/* ---- writing ---- */

struct zeot_golden_buffer {
    unsigned char* data;
    size_t size, capacity;
    int failed;
};

static inline void zeot_golden_put(struct zeot_golden_buffer* b, const void* p, size_t n) {
    if (b->failed) return;
    if (b->size + n > b->capacity) {
        size_t cap = b->capacity ? b->capacity : 1u << 16;
        unsigned char* d;
        while (cap < b->size + n) cap *= 2;
        d = (unsigned char*)realloc(b->data, cap);
        if (d == NULL) {
            b->failed = 1;
            return;
        }
        b->data = d;
        b->capacity = cap;
    }
    memcpy(b->data + b->size, p, n);
    b->size += n;
}

static inline void zeot_golden_put_u8(struct zeot_golden_buffer* b, unsigned v) {
    unsigned char c = (unsigned char)v;
    zeot_golden_put(b, &c, 1);
}

static inline void zeot_golden_put_u32(struct zeot_golden_buffer* b, uint32_t v) {
    unsigned char c[4];
    int i;
    for (i = 0; i < 4; ++i) c[i] = (unsigned char)(v >> (8 * i));
    zeot_golden_put(b, c, 4);
}

static inline void zeot_golden_put_u64(struct zeot_golden_buffer* b, uint64_t v) {
    unsigned char c[8];
    int i;
    for (i = 0; i < 8; ++i) c[i] = (unsigned char)(v >> (8 * i));
    zeot_golden_put(b, c, 8);
}

static inline void zeot_golden_put_f64(struct zeot_golden_buffer* b, double v) {
    zeot_golden_put_u64(b, zeot_golden_bits(v));
}

/* Appends the record of c. */
static inline void zeot_golden_encode(struct zeot_golden_buffer* b,
                                      const struct zeot_golden_call* c) {
    unsigned char mask[ZEOT_GOLDEN_MASK_BYTES];
    int i, k;
    zeot_golden_put_u8(b, (unsigned)c->export_index);
    zeot_golden_put_u8(b, (unsigned)c->null_arg);
    zeot_golden_put_u8(b, (unsigned)c->len);
    zeot_golden_put_u8(b, (unsigned)c->sweep);
    zeot_golden_put_u32(b, (uint32_t)c->N);
    for (i = 0; i < c->len; ++i) zeot_golden_put_f64(b, c->ids[i]);
    for (i = 0; i < c->len; ++i) zeot_golden_put_f64(b, c->z[i]);
    zeot_golden_put_f64(b, c->a4);
    zeot_golden_put_f64(b, c->a5);
    if (c->export_index == ZEOT_G_BUBTZEOT) {
        zeot_golden_put_f64(b, c->T0);
        zeot_golden_put_f64(b, c->dT);
    }
    if (c->export_index == ZEOT_G_BUBZEOT) zeot_golden_put_u32(b, (uint32_t)c->quality_in);
    zeot_golden_put_u32(b, (uint32_t)c->ret);
    zeot_golden_put_f64(b, c->a4_out);
    zeot_golden_put_f64(b, c->a5_out);
    if (c->export_index == ZEOT_G_BUBZEOT) zeot_golden_put_u32(b, (uint32_t)c->quality_out);
    memset(mask, 0, sizeof mask);
    for (k = 0; k < ZEOT_GOLDEN_RESULT_SIZE; ++k)
        if (zeot_golden_bits(c->res[k]) != 0) mask[k / 8] = (unsigned char)(mask[k / 8] | (1u << (k % 8)));
    zeot_golden_put(b, mask, sizeof mask);
    for (k = 0; k < ZEOT_GOLDEN_RESULT_SIZE; ++k)
        if (zeot_golden_bits(c->res[k]) != 0) zeot_golden_put_f64(b, c->res[k]);
}

/* Writes header and payload to path; returns 0 on success. */
static inline int zeot_golden_write_file(const char* path, const struct zeot_golden_buffer* payload,
                                         uint32_t count) {
    struct zeot_golden_buffer h = {NULL, 0, 0, 0};
    FILE* f;
    int ok;
    if (payload->failed) return 1;
    zeot_golden_put(&h, ZEOT_GOLDEN_MAGIC, 8);
    zeot_golden_put_u32(&h, ZEOT_GOLDEN_VERSION);
    zeot_golden_put_u32(&h, count);
    zeot_golden_put_u64(&h, (uint64_t)payload->size);
    zeot_golden_put_u64(&h, zeot_golden_fnv1a(payload->data, payload->size));
    zeot_golden_put_u64(&h, ZEOT_GOLDEN_SENTINEL);
    f = fopen(path, "wb");
    ok = f != NULL && !h.failed && fwrite(h.data, 1, h.size, f) == h.size &&
         fwrite(payload->data, 1, payload->size, f) == payload->size;
    if (f != NULL && fclose(f) != 0) ok = 0;
    free(h.data);
    return ok ? 0 : 1;
}

/* ---- reading ---- */

struct zeot_golden_reader {
    unsigned char* data; /* the whole file */
    size_t size;
    size_t pos; /* next record */
    uint32_t count;
    uint64_t sentinel;
};

static inline uint64_t zeot_golden_le(const unsigned char* p, int n) {
    uint64_t v = 0;
    int i;
    for (i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

/* Reads and verifies the file; on failure writes a sentence to err and
 * returns non-zero. */
static inline int zeot_golden_open(struct zeot_golden_reader* r, const char* path, char* err,
                                   size_t err_size) {
    FILE* f = fopen(path, "rb");
    long n;
    uint64_t payload, checksum;
    memset(r, 0, sizeof *r);
    if (f == NULL) {
        snprintf(err, err_size, "cannot open %s", path);
        return 1;
    }
    if (fseek(f, 0, SEEK_END) != 0 || (n = ftell(f)) < 0 || fseek(f, 0, SEEK_SET) != 0) {
        fclose(f);
        snprintf(err, err_size, "cannot size %s", path);
        return 1;
    }
    r->size = (size_t)n;
    r->data = (unsigned char*)malloc(r->size ? r->size : 1);
    if (r->data == NULL || fread(r->data, 1, r->size, f) != r->size) {
        fclose(f);
        snprintf(err, err_size, "cannot read %s", path);
        return 1;
    }
    fclose(f);
    if (r->size < ZEOT_GOLDEN_HEADER_SIZE || memcmp(r->data, ZEOT_GOLDEN_MAGIC, 8) != 0) {
        snprintf(err, err_size, "%s is not a golden corpus (magic)", path);
        return 1;
    }
    if (zeot_golden_le(r->data + 8, 4) != ZEOT_GOLDEN_VERSION) {
        snprintf(err, err_size, "%s: format version %lu, this program reads %u", path,
                 (unsigned long)zeot_golden_le(r->data + 8, 4), ZEOT_GOLDEN_VERSION);
        return 1;
    }
    r->count = (uint32_t)zeot_golden_le(r->data + 12, 4);
    payload = zeot_golden_le(r->data + 16, 8);
    checksum = zeot_golden_le(r->data + 24, 8);
    r->sentinel = zeot_golden_le(r->data + 32, 8);
    if (payload != (uint64_t)(r->size - ZEOT_GOLDEN_HEADER_SIZE)) {
        snprintf(err, err_size, "%s: payload of %lu bytes declared, %lu present", path,
                 (unsigned long)payload, (unsigned long)(r->size - ZEOT_GOLDEN_HEADER_SIZE));
        return 1;
    }
    if (zeot_golden_fnv1a(r->data + ZEOT_GOLDEN_HEADER_SIZE, (size_t)payload) != checksum) {
        snprintf(err, err_size, "%s: payload checksum does not match", path);
        return 1;
    }
    r->pos = ZEOT_GOLDEN_HEADER_SIZE;
    return 0;
}

static inline void zeot_golden_close(struct zeot_golden_reader* r) {
    free(r->data);
    r->data = NULL;
}

static inline int zeot_golden_take(struct zeot_golden_reader* r, size_t n, const unsigned char** p) {
    if (r->size - r->pos < n) return 0;
    *p = r->data + r->pos;
    r->pos += n;
    return 1;
}

static inline int zeot_golden_take_u32(struct zeot_golden_reader* r, uint32_t* v) {
    const unsigned char* p;
    if (!zeot_golden_take(r, 4, &p)) return 0;
    *v = (uint32_t)zeot_golden_le(p, 4);
    return 1;
}

static inline int zeot_golden_take_f64(struct zeot_golden_reader* r, double* v) {
    const unsigned char* p;
    if (!zeot_golden_take(r, 8, &p)) return 0;
    *v = zeot_golden_double(zeot_golden_le(p, 8));
    return 1;
}

/* Reads the next record into c; returns 0 on a malformed record. */
static inline int zeot_golden_next(struct zeot_golden_reader* r, struct zeot_golden_call* c) {
    const unsigned char* p;
    const unsigned char* mask;
    uint32_t u;
    int i, k;
    memset(c, 0, sizeof *c);
    if (!zeot_golden_take(r, 4, &p)) return 0;
    c->export_index = p[0];
    c->null_arg = p[1];
    c->len = p[2];
    c->sweep = p[3];
    if (c->export_index >= ZEOT_G_EXPORT_COUNT || c->null_arg > 8 || c->len > ZEOT_GOLDEN_MAX_LEN)
        return 0;
    if (!zeot_golden_take_u32(r, &u)) return 0;
    c->N = (int32_t)u;
    for (i = 0; i < c->len; ++i)
        if (!zeot_golden_take_f64(r, &c->ids[i])) return 0;
    for (i = 0; i < c->len; ++i)
        if (!zeot_golden_take_f64(r, &c->z[i])) return 0;
    if (!zeot_golden_take_f64(r, &c->a4) || !zeot_golden_take_f64(r, &c->a5)) return 0;
    if (c->export_index == ZEOT_G_BUBTZEOT &&
        (!zeot_golden_take_f64(r, &c->T0) || !zeot_golden_take_f64(r, &c->dT)))
        return 0;
    if (c->export_index == ZEOT_G_BUBZEOT) {
        if (!zeot_golden_take_u32(r, &u)) return 0;
        c->quality_in = (int32_t)u;
    }
    if (!zeot_golden_take_u32(r, &u)) return 0;
    c->ret = (int32_t)u;
    if (!zeot_golden_take_f64(r, &c->a4_out) || !zeot_golden_take_f64(r, &c->a5_out)) return 0;
    if (c->export_index == ZEOT_G_BUBZEOT) {
        if (!zeot_golden_take_u32(r, &u)) return 0;
        c->quality_out = (int32_t)u;
    }
    if (!zeot_golden_take(r, ZEOT_GOLDEN_MASK_BYTES, &mask)) return 0;
    for (k = 0; k < ZEOT_GOLDEN_RESULT_SIZE; ++k) {
        if (mask[k / 8] & (1u << (k % 8))) {
            if (!zeot_golden_take_f64(r, &c->res[k])) return 0;
        } else {
            c->res[k] = 0.0;
        }
    }
    return 1;
}

#endif /* ZEOT_GOLDEN_CORPUS_FORMAT_H */
