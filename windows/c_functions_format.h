/*
 * The cases file by which the zeot_ functions of zeot32.dll are compared with
 * those of the native library.
 *
 * zeot_c_functions_cases (native) makes every call of its list through the
 * native library and writes each call with the answer; zeot32_c_functions_test
 * (Windows, under wine) makes the same calls through both export names of
 * zeot32.dll, stdcall, and compares.
 *
 * Text format, one record a line, whitespace-separated tokens; a text or a
 * byte block is written as hexadecimal digits, two per byte ("-" when empty):
 *
 *   zeot-c-functions 1
 *   count <status> <count>
 *   info <id> <status> <the 128 bytes of struct zeot_component>
 *   name <id> <size> <status> <length> <text>
 *   alias <id> <index> <size> <status> <length> <text>
 *   lookup <name> <status> <id>
 *   copy <code> <size> <status> <length> <text>
 *   message <code> <text>
 *   end
 *
 * size is the buffer room passed (0: a null buffer); length and id are -1
 * when the call left them alone, and an info record of a refused call holds
 * the bytes the caller had put into the struct (all 0x5a).
 */
#ifndef ZEOT_C_FUNCTIONS_FORMAT_H
#define ZEOT_C_FUNCTIONS_FORMAT_H

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define ZEOT_CF_TEXT_SIZE 512

static inline void zeot_cf_write_hex(FILE* f, const void* data, size_t n) {
    const unsigned char* p = (const unsigned char*)data;
    size_t i;
    fputc(' ', f);
    if (n == 0) fputc('-', f);
    for (i = 0; i < n; ++i) fprintf(f, "%02x", p[i]);
}

/* Reads one whitespace-separated token; 0 at the end of the file. */
static inline int zeot_cf_token(FILE* f, char* buf, size_t size) {
    return fscanf(f, " %511s", buf) == 1 && strlen(buf) < size;
}

/* Decodes a hex token into out (room bytes); returns the byte count, -1 on a
 * malformed token. The bytes are followed by a NUL when room allows. */
static inline long zeot_cf_decode_hex(const char* token, void* out, size_t room) {
    unsigned char* p = (unsigned char*)out;
    size_t n = strlen(token), i;
    if (strcmp(token, "-") == 0) {
        if (room > 0) p[0] = 0;
        return 0;
    }
    if (n % 2 != 0 || n / 2 > room) return -1;
    for (i = 0; i < n / 2; ++i) {
        unsigned v;
        if (sscanf(token + 2 * i, "%2x", &v) != 1) return -1;
        p[i] = (unsigned char)v;
    }
    if (n / 2 < room) p[n / 2] = 0;
    return (long)(n / 2);
}

#endif /* ZEOT_C_FUNCTIONS_FORMAT_H */
