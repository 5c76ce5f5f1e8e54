/*
 * The cases file that the native library and zeot32.dll are compared by.
 *
 * zeot_parity_cases (native) runs every case of its table through the native
 * library and writes, per call, the arguments as the caller passed them and
 * the arguments and result vector as the library left them.
 * zeot32_host_test (Windows, under wine) reads the file, replays each call
 * through both names of the export in zeot32.dll and compares.
 *
 * Text format, whitespace-separated tokens; every double is written as the 16
 * hexadecimal digits of its IEEE-754 bit pattern, so that the file carries
 * the exact values:
 *
 *   zeot-parity 1 <number of calls>
 *   call <label> <export index> <checked 0|1> <N> <len>
 *     <len doubles: ids> <len doubles: z>
 *     <4 doubles: a4 a5 T0 dT> <int32: quality> <80 doubles: res>     (before)
 *     <int32: return value>
 *     <4 doubles: a4 a5 T0 dT> <int32: quality> <80 doubles: res>     (after)
 *
 * a4 and a5 are the fourth and fifth arguments of the export (P or T, then T,
 * H, S or L); T0 and dT are BUBTZEOT's seventh and eighth, quality BUBZEOT's
 * seventh. A call with checked 0 lies outside the documented contract (N
 * outside 1..20, identifiers outside 1..48): the host only requires it to
 * return.
 */
#ifndef ZEOT_PARITY_FORMAT_H
#define ZEOT_PARITY_FORMAT_H

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define ZEOT_PARITY_RESULT_SIZE 80
/* Room of the caller's arrays: beyond the contract's 20 components, so that a
 * call with a large N reads only memory its caller owns. */
#define ZEOT_PARITY_MAX_LEN 1000
#define ZEOT_PARITY_LABEL_SIZE 64

enum zeot_export_index {
    ZEOT_X_HTZEOT,
    ZEOT_X_THZEOT,
    ZEOT_X_TSZEOT,
    ZEOT_X_TLZEOT,
    ZEOT_X_PLZEOT,
    ZEOT_X_BUBZEOT,
    ZEOT_X_BUBTZEOT,
    ZEOT_X_DEWZEOT,
    ZEOT_X_COUNT
};

/* Plain and decorated export names, in the order of zeot_export_index. */
static const char* const zeot_export_plain_names[ZEOT_X_COUNT] = {
    "HTZEOT", "THZEOT", "TSZEOT", "TLZEOT", "PLZEOT", "BUBZEOT", "BUBTZEOT", "DEWZEOT"};
static const char* const zeot_export_decorated_names[ZEOT_X_COUNT] = {
    "_HTZEOT@24", "_THZEOT@24",  "_TSZEOT@24",   "_TLZEOT@24",
    "_PLZEOT@24", "_BUBZEOT@28", "_BUBTZEOT@32", "_DEWZEOT@24"};

/* The scalar arguments and the result vector of one call, before or after. */
struct zeot_parity_state {
    double a4, a5, T0, dT;
    int32_t quality;
    double res[ZEOT_PARITY_RESULT_SIZE];
};

struct zeot_parity_call {
    char label[ZEOT_PARITY_LABEL_SIZE];
    int export_index;
    int checked;
    int32_t N;
    int len;
    double ids[ZEOT_PARITY_MAX_LEN];
    double z[ZEOT_PARITY_MAX_LEN];
    struct zeot_parity_state before;
    int32_t ret;
    struct zeot_parity_state after;
};

static inline uint64_t zeot_parity_bits(double v) {
    uint64_t u;
    memcpy(&u, &v, sizeof u);
    return u;
}

static inline double zeot_parity_from_bits(uint64_t u) {
    double v;
    memcpy(&v, &u, sizeof v);
    return v;
}

/* ---- writing (native side) ---- */

static inline void zeot_parity_write_double(FILE* f, double v) {
    const uint64_t u = zeot_parity_bits(v);
    fprintf(f, " %08lx%08lx", (unsigned long)(u >> 32), (unsigned long)(u & 0xffffffffu));
}

static inline void zeot_parity_write_state(FILE* f, const struct zeot_parity_state* s) {
    int k;
    zeot_parity_write_double(f, s->a4);
    zeot_parity_write_double(f, s->a5);
    zeot_parity_write_double(f, s->T0);
    zeot_parity_write_double(f, s->dT);
    fprintf(f, " %ld\n", (long)s->quality);
    for (k = 0; k < ZEOT_PARITY_RESULT_SIZE; ++k) {
        zeot_parity_write_double(f, s->res[k]);
        if (k % 8 == 7) fputc('\n', f);
    }
}

static inline void zeot_parity_write_call(FILE* f, const struct zeot_parity_call* c) {
    int i;
    fprintf(f, "call %s %d %d %ld %d\n", c->label, c->export_index, c->checked, (long)c->N, c->len);
    for (i = 0; i < c->len; ++i) zeot_parity_write_double(f, c->ids[i]);
    fputc('\n', f);
    for (i = 0; i < c->len; ++i) zeot_parity_write_double(f, c->z[i]);
    fputc('\n', f);
    zeot_parity_write_state(f, &c->before);
    fprintf(f, "%ld\n", (long)c->ret);
    zeot_parity_write_state(f, &c->after);
}

/* ---- reading (Windows side) ---- */

/* Reads one token into buf; returns 0 at the end of the file. */
static inline int zeot_parity_token(FILE* f, char* buf, size_t size) {
    int ch;
    size_t n = 0;
    do {
        ch = fgetc(f);
    } while (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t');
    while (ch != EOF && ch != ' ' && ch != '\n' && ch != '\r' && ch != '\t') {
        if (n + 1 < size) buf[n++] = (char)ch;
        ch = fgetc(f);
    }
    buf[n] = '\0';
    return n > 0;
}

static inline int zeot_parity_read_long(FILE* f, long* v) {
    char buf[32];
    long sign = 1, x = 0;
    const char* p = buf;
    if (!zeot_parity_token(f, buf, sizeof buf)) return 0;
    if (*p == '-') {
        sign = -1;
        ++p;
    }
    if (*p == '\0') return 0;
    for (; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return 0;
        x = x * 10 + (*p - '0');
    }
    *v = sign * x;
    return 1;
}

static inline int zeot_parity_read_double(FILE* f, double* v) {
    char buf[32];
    uint64_t u = 0;
    int i;
    if (!zeot_parity_token(f, buf, sizeof buf) || strlen(buf) != 16) return 0;
    for (i = 0; i < 16; ++i) {
        const char ch = buf[i];
        unsigned d;
        if (ch >= '0' && ch <= '9') {
            d = (unsigned)(ch - '0');
        } else if (ch >= 'a' && ch <= 'f') {
            d = (unsigned)(ch - 'a' + 10);
        } else {
            return 0;
        }
        u = (u << 4) | d;
    }
    *v = zeot_parity_from_bits(u);
    return 1;
}

static inline int zeot_parity_read_state(FILE* f, struct zeot_parity_state* s) {
    long q;
    int k;
    if (!zeot_parity_read_double(f, &s->a4) || !zeot_parity_read_double(f, &s->a5) ||
        !zeot_parity_read_double(f, &s->T0) || !zeot_parity_read_double(f, &s->dT) ||
        !zeot_parity_read_long(f, &q))
        return 0;
    s->quality = (int32_t)q;
    for (k = 0; k < ZEOT_PARITY_RESULT_SIZE; ++k)
        if (!zeot_parity_read_double(f, &s->res[k])) return 0;
    return 1;
}

/* Reads the next call; returns 0 on a malformed record. */
static inline int zeot_parity_read_call(FILE* f, struct zeot_parity_call* c) {
    char word[16];
    long export_index, checked, N, len, ret;
    int i;
    if (!zeot_parity_token(f, word, sizeof word) || strcmp(word, "call") != 0) return 0;
    if (!zeot_parity_token(f, c->label, sizeof c->label)) return 0;
    if (!zeot_parity_read_long(f, &export_index) || !zeot_parity_read_long(f, &checked) ||
        !zeot_parity_read_long(f, &N) || !zeot_parity_read_long(f, &len))
        return 0;
    if (export_index < 0 || export_index >= ZEOT_X_COUNT || len < 0 || len > ZEOT_PARITY_MAX_LEN)
        return 0;
    c->export_index = (int)export_index;
    c->checked = (int)checked;
    c->N = (int32_t)N;
    c->len = (int)len;
    for (i = 0; i < c->len; ++i)
        if (!zeot_parity_read_double(f, &c->ids[i])) return 0;
    for (i = 0; i < c->len; ++i)
        if (!zeot_parity_read_double(f, &c->z[i])) return 0;
    if (!zeot_parity_read_state(f, &c->before)) return 0;
    if (!zeot_parity_read_long(f, &ret)) return 0;
    c->ret = (int32_t)ret;
    return zeot_parity_read_state(f, &c->after);
}

#endif /* ZEOT_PARITY_FORMAT_H */
