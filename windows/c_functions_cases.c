/*
 * Native half of the comparison of the zeot_ functions between the native
 * library and zeot32.dll: makes every call of the list below through the
 * native library and writes it with its answer (c_functions_format.h).
 *
 * Usage: zeot_c_functions_cases <cases file>
 */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "c_functions_format.h"
#include "zeot/zeot.h"

/* Writes the native library's answers to a fixed sequence of calls as lines of text. main first
   confirms the component count, then takes identifiers within and beyond that count through info,
   name and alias calls, and goes on to name lookups, error texts and the version. Text answers all
   pass through one helper, so they share the same trailing fields. Lengths, identifiers and the
   count start at -1, which shows when a call left them alone. */
static const int32_t kSizes[] = {0, 1, 5, 64};
/* The int cast lets signed loop counters compare with the size. No entry of kSizes may exceed 64,
   the size of the buffers it is used with. */
#define SIZE_COUNT ((int)(sizeof kSizes / sizeof kSizes[0]))

static void write_text_answer(FILE* f, int32_t size, int32_t status, int32_t length,
                              const char* buffer) {
    fprintf(f, " %ld %ld %ld", (long)size, (long)status, (long)length);
    /* With size 0 the call received NULL and the local buffer holds no answer, and after other
       statuses its content is not text to rely on. Both cases write "-" without reading the
       buffer. */
    if (size > 0 && (status == ZEOT_OK || status == ZEOT_ERR_TRUNCATED))
        zeot_cf_write_hex(f, buffer, strlen(buffer));
    else
        zeot_cf_write_hex(f, "", 0);
    fputc('\n', f);
}

static void lookup(FILE* f, const char* name) {
    int32_t id = -1;
    const int32_t status = zeot_component_id(name, &id);
    fputs("lookup", f);
    /* Hexadecimal keeps blanks and tabs inside one token, and tells the empty name ("-") from the
       name "-" (2d). */
    zeot_cf_write_hex(f, name, strlen(name));
    fprintf(f, " %ld %ld\n", (long)status, (long)id);
}

int main(int argc, char** argv) {
    static const int32_t kIds[] = {-2147483647 - 1, -1, 0, 49, 1000};
    static const int32_t kCodes[] = {0, 3, 43, 90, 501, 510, 520, 521, 522, 600, -1, 7777};
    static const char* const kLookups[] = {
        "methane", "  METHANE\t", "c1", "N_Butane", "#40", "id41", "ID 7", "0013", "i d 7", "49",
        "#0", "12345", "", "-", "-7", "+7", "7.0", "unobtainium", "methan", "hydrogen sulphide"};
    FILE* f;
    int32_t count = -1, status, id;
    int k, s;

    if (argc != 2) {
        fprintf(stderr, "usage: %s <cases file>\n", argv[0]);
        return 2;
    }
    f = fopen(argv[1], "w");
    if (f == NULL) {
        fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    fputs("zeot-c-functions 1\n", f);
    status = zeot_component_count(&count);
    fprintf(f, "count %ld %ld\n", (long)status, (long)count);
    if (status != ZEOT_OK || count != 48) {
        fprintf(stderr, "zeot_component_count: status %ld, count %ld\n", (long)status,
                (long)count);
        return 1;
    }

    for (id = 1; id <= count + (int32_t)(sizeof kIds / sizeof kIds[0]); ++id) {
        /* Past count the loop moves on to kIds: with 48 components, id 49 selects kIds[0] and id
           53 selects kIds[4], which is 1000. */
        const int32_t which = id <= count ? id : kIds[id - count - 1];
        struct zeot_component c;
        int32_t index;
        /* The struct is dumped whole, so every byte needs a defined value even where the call
           writes nothing. */
        memset(&c, 0x5a, sizeof c);
        status = zeot_component_info(which, &c);
        fprintf(f, "info %ld %ld", (long)which, (long)status);
        zeot_cf_write_hex(f, &c, sizeof c);
        fputc('\n', f);
        for (s = 0; s < SIZE_COUNT; ++s) {
            char buffer[64];
            int32_t length = -1;
            /* The fill contains no zero byte, so a terminator found in the buffer was put there by
               the call. */
            memset(buffer, 0x7f, sizeof buffer);
            status = zeot_component_name(which, kSizes[s] ? buffer : NULL, kSizes[s], &length);
            fprintf(f, "name %ld", (long)which);
            write_text_answer(f, kSizes[s], status, length, buffer);
        }
        /* Aliases, one index below and one beyond the list. */
        for (index = -1; index <= (id <= count ? c.alias_count : 0); ++index) {
            for (s = 0; s < SIZE_COUNT; ++s) {
                char buffer[64];
                int32_t length = -1;
                memset(buffer, 0x7f, sizeof buffer);
                status = zeot_component_alias(which, index, kSizes[s] ? buffer : NULL, kSizes[s],
                                              &length);
                fprintf(f, "alias %ld %ld", (long)which, (long)index);
                write_text_answer(f, kSizes[s], status, length, buffer);
            }
        }
        /* The display name looks the identifier up again. */
        if (id <= count) {
            char buffer[64];
            int32_t length = -1;
            if (zeot_component_name(which, buffer, sizeof buffer, &length) == ZEOT_OK)
                lookup(f, buffer);
        }
    }
    for (k = 0; k < (int)(sizeof kLookups / sizeof kLookups[0]); ++k) lookup(f, kLookups[k]);

    for (k = 0; k < (int)(sizeof kCodes / sizeof kCodes[0]); ++k) {
        /* The largest size is 256: 255 characters become 510 digits, within the 511 that
           zeot_cf_token reads. */
        static const int32_t kCopySizes[] = {0, 1, 10, ZEOT_CF_TEXT_SIZE / 2};
        /* This pointer is used only after the four copy calls, so its text must outlast them. */
        const char* sentence = zeot_error_message(kCodes[k]);
        for (s = 0; s < 4; ++s) {
            char buffer[ZEOT_CF_TEXT_SIZE / 2];
            int32_t length = -1;
            status = zeot_error_message_copy(kCodes[k], kCopySizes[s] ? buffer : NULL,
                                             kCopySizes[s], &length);
            fprintf(f, "copy %ld", (long)kCodes[k]);
            write_text_answer(f, kCopySizes[s], status, length, buffer);
        }
        fprintf(f, "message %ld", (long)kCodes[k]);
        zeot_cf_write_hex(f, sentence, strlen(sentence));
        fputc('\n', f);
    }
    for (s = 0; s < SIZE_COUNT; ++s) {
        char buffer[64];
        int32_t length = -1;
        memset(buffer, 0x7f, sizeof buffer);
        status = zeot_version(kSizes[s] ? buffer : NULL, kSizes[s], &length);
        fputs("version", f);
        write_text_answer(f, kSizes[s], status, length, buffer);
    }
    fputs("end\n", f);
    /* Buffered output may be flushed only here, so a write error can first appear as a failed
       close. */
    return fclose(f) == 0 ? 0 : 1;
}
