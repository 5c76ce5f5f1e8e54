/*
 * Native half of the parity test between the native library and zeot32.dll.
 *
 * Runs every call of the table below through the native library (libzeot)
 * and writes the arguments before and after each call and the result vector
 * to the cases file (parity_format.h), which zeot32_host_test replays under
 * wine through both names of every export of the DLL. A second file holds the
 * calls outside the contract (N outside 1..20, identifiers outside 1..48),
 * which the host makes only to see them return; the same calls can be made
 * through the native library with --call-outside-contract.
 *
 * Usage: zeot_parity_cases <cases file> <outside-contract cases file>
 *        zeot_parity_cases --call-outside-contract
 *
 * The mixtures use the components whose coefficient rows are in the data
 * bank: methane (7), tetrafluoromethane (30) and water (45).
 */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "parity_format.h"
#include "zeot/zeot.h"

enum { METHANE = 7, CF4 = 30, WATER = 45 };

/* One row of the table: the export, the mixture and the scalar arguments.
 * For THZEOT and TSZEOT a non-zero T_state takes the enthalpy or entropy
 * argument from HTZEOT at (T_state, a4) for the same feed, so that the case
 * is a round trip that should find T_state again. */
struct case_row {
    const char* label;
    int export_index;
    int N;
    double ids[5];
    double z[5];
    double a4, a5;
    double T0, dT;
    double T_state;
};

/* clang-format off */
static const struct case_row kRows[] = {
    /* isothermal equilibrium: single phases of each component, two-phase and
     * supercritical states, identifiers truncated toward zero */
    {"ht_methane_vapour",          ZEOT_X_HTZEOT, 1, {METHANE},          {1.0},           1.0e6,  300.0,  0, 0, 0},
    {"ht_methane_liquid",          ZEOT_X_HTZEOT, 1, {METHANE},          {1.0},           1.0e5,  100.0,  0, 0, 0},
    {"ht_methane_supercritical",   ZEOT_X_HTZEOT, 1, {METHANE},          {1.0},           1.0e7,  250.0,  0, 0, 0},
    {"ht_cf4_vapour",              ZEOT_X_HTZEOT, 1, {CF4},              {1.0},           1.0e5,  250.0,  0, 0, 0},
    {"ht_cf4_liquid",              ZEOT_X_HTZEOT, 1, {CF4},              {1.0},           1.0e5,  130.0,  0, 0, 0},
    {"ht_water_liquid",            ZEOT_X_HTZEOT, 1, {WATER},            {1.0},           1.0e5,  300.0,  0, 0, 0},
    {"ht_water_vapour",            ZEOT_X_HTZEOT, 1, {WATER},            {1.0},           1.0e5,  450.0,  0, 0, 0},
    {"ht_methane_water_2phase",    ZEOT_X_HTZEOT, 2, {METHANE, WATER},   {0.5, 0.5},      1.0e5,  300.0,  0, 0, 0},
    {"ht_methane_cf4_2phase",      ZEOT_X_HTZEOT, 2, {METHANE, CF4},     {0.5, 0.5},      1.0e5,  125.0,  0, 0, 0},
    {"ht_methane_cf4_liquid",      ZEOT_X_HTZEOT, 2, {METHANE, CF4},     {0.3, 0.7},      1.0e6,  120.0,  0, 0, 0},
    {"ht_methane_cf4_vapour",      ZEOT_X_HTZEOT, 2, {METHANE, CF4},     {0.6, 0.4},      2.0e5,  200.0,  0, 0, 0},
    {"ht_ternary_2phase",          ZEOT_X_HTZEOT, 3, {METHANE, CF4, WATER}, {0.3, 0.3, 0.4}, 1.0e6, 250.0, 0, 0, 0},
    {"ht_ids_truncated",           ZEOT_X_HTZEOT, 2, {7.9, 45.9999999},  {0.4, 0.6},      2.0e5,  320.0,  0, 0, 0},
    {"ht_unnormalised_feed",       ZEOT_X_HTZEOT, 2, {METHANE, CF4},     {0.3, 0.5},      1.0e5,  150.0,  0, 0, 0},
    {"ht_methane_high_pressure",   ZEOT_X_HTZEOT, 1, {METHANE},          {1.0},           1.0e8,  150.0,  0, 0, 0},
    {"ht_water_low_temperature",   ZEOT_X_HTZEOT, 1, {WATER},            {1.0},           1.0e5,   20.0,  0, 0, 0},
    /* failures: no volume root at 5 K; a zero temperature and a negative
     * pressure, whose arithmetic divides by zero and takes logarithms of
     * negative numbers (with the host's exceptions unmasked) */
    {"ht_no_root_at_5K",           ZEOT_X_HTZEOT, 2, {METHANE, CF4},     {0.5, 0.5},      1.0e5,    5.0,  0, 0, 0},
    {"ht_zero_temperature",        ZEOT_X_HTZEOT, 2, {METHANE, WATER},   {0.5, 0.5},      1.0e5,    0.0,  0, 0, 0},
    {"ht_negative_pressure",       ZEOT_X_HTZEOT, 1, {METHANE},          {1.0},          -1.0e5,  300.0,  0, 0, 0},
    {"ht_nan_temperature",         ZEOT_X_HTZEOT, 1, {METHANE},          {1.0},           1.0e5,    NAN,  0, 0, 0},

    /* saturation pressure at given liquid fraction: bubble, dew, and L = 0.5
     * (a bubble point reported with L = V = 0.5) */
    {"pl_methane_cf4_bubble",      ZEOT_X_PLZEOT, 2, {METHANE, CF4},     {0.5, 0.5},      130.0,  1.0,    0, 0, 0},
    {"pl_methane_cf4_dew",         ZEOT_X_PLZEOT, 2, {METHANE, CF4},     {0.5, 0.5},      130.0,  0.0,    0, 0, 0},
    {"pl_methane_cf4_half",        ZEOT_X_PLZEOT, 2, {METHANE, CF4},     {0.5, 0.5},      130.0,  0.5,    0, 0, 0},
    {"pl_methane_bubble",          ZEOT_X_PLZEOT, 1, {METHANE},          {1.0},           150.0,  1.0,    0, 0, 0},
    {"pl_water_bubble",            ZEOT_X_PLZEOT, 1, {WATER},            {1.0},           373.15, 1.0,    0, 0, 0},
    {"pl_ternary_dew",             ZEOT_X_PLZEOT, 3, {METHANE, CF4, WATER}, {0.3, 0.3, 0.4}, 300.0, 0.0, 0, 0, 0},
    {"pl_methane_supercritical",   ZEOT_X_PLZEOT, 1, {METHANE},          {1.0},           250.0,  1.0,    0, 0, 0},

    /* temperature at given enthalpy or entropy, each from an isothermal state */
    {"th_methane_cf4_2phase",      ZEOT_X_THZEOT, 2, {METHANE, CF4},     {0.5, 0.5},      1.0e5,  0.0,    0, 0, 125.0},
    {"th_methane_vapour",          ZEOT_X_THZEOT, 1, {METHANE},          {1.0},           1.0e6,  0.0,    0, 0, 300.0},
    {"th_water_liquid",            ZEOT_X_THZEOT, 1, {WATER},            {1.0},           1.0e5,  0.0,    0, 0, 300.0},
    {"th_out_of_range",            ZEOT_X_THZEOT, 1, {METHANE},          {1.0},           1.0e5,  1.0e7,  0, 0, 0},
    {"ts_methane_cf4_2phase",      ZEOT_X_TSZEOT, 2, {METHANE, CF4},     {0.5, 0.5},      1.0e5,  0.0,    0, 0, 125.0},
    {"ts_methane_vapour",          ZEOT_X_TSZEOT, 1, {METHANE},          {1.0},           1.0e6,  0.0,    0, 0, 300.0},
    {"ts_water_liquid",            ZEOT_X_TSZEOT, 1, {WATER},            {1.0},           1.0e5,  0.0,    0, 0, 300.0},

    /* saturation temperature at given liquid fraction: dew (L = 0), bubble,
     * and L = 0.3, which the export rewrites to 1.0 */
    {"tl_methane_cf4_dew",         ZEOT_X_TLZEOT, 2, {METHANE, CF4},     {0.5, 0.5},      1.0e5,  0.0,    0, 0, 0},
    {"tl_methane_cf4_bubble",      ZEOT_X_TLZEOT, 2, {METHANE, CF4},     {0.5, 0.5},      1.0e5,  1.0,    0, 0, 0},
    {"tl_methane_cf4_rewrite",     ZEOT_X_TLZEOT, 2, {METHANE, CF4},     {0.5, 0.5},      1.0e5,  0.3,    0, 0, 0},
    {"tl_water_bubble",            ZEOT_X_TLZEOT, 1, {WATER},            {1.0},           1.0e5,  1.0,    0, 0, 0},

    /* bubble temperature over the automatic range (with its int32 quality)
     * and around an estimate; dew temperature */
    {"bub_methane_cf4",            ZEOT_X_BUBZEOT, 2, {METHANE, CF4},    {0.5, 0.5},      1.0e5, -1.0,    0, 0, 0},
    {"bub_methane",                ZEOT_X_BUBZEOT, 1, {METHANE},         {1.0},           1.0e5, -1.0,    0, 0, 0},
    {"bub_ternary",                ZEOT_X_BUBZEOT, 3, {METHANE, CF4, WATER}, {0.3, 0.3, 0.4}, 1.0e6, -1.0, 0, 0, 0},
    {"bub_water_high_pressure",    ZEOT_X_BUBZEOT, 1, {WATER},           {1.0},           5.0e7, -1.0,    0, 0, 0},
    {"bubt_methane_cf4",           ZEOT_X_BUBTZEOT, 2, {METHANE, CF4},   {0.5, 0.5},      1.0e5, -1.0,  120.0, 20.0, 0},
    {"bubt_water",                 ZEOT_X_BUBTZEOT, 1, {WATER},          {1.0},           1.0e5, -1.0,  370.0, 10.0, 0},
    {"bubt_bracket_misses",        ZEOT_X_BUBTZEOT, 2, {METHANE, CF4},   {0.5, 0.5},      1.0e5, -1.0,  300.0,  5.0, 0},
    {"dew_methane_cf4",            ZEOT_X_DEWZEOT, 2, {METHANE, CF4},    {0.5, 0.5},      1.0e5, -1.0,    0, 0, 0},
    {"dew_water",                  ZEOT_X_DEWZEOT, 1, {WATER},           {1.0},           1.0e5, -1.0,    0, 0, 0},
    {"dew_ternary",                ZEOT_X_DEWZEOT, 3, {METHANE, CF4, WATER}, {0.3, 0.3, 0.4}, 1.0e6, -1.0, 0, 0, 0},

    /* fitted components: light hydrocarbons with their K-value correction
     * pairs, a natural gas, carbon dioxide (the vapour fit), water-methanol
     * (the liquid enthalpy correction) and hydrogen (the ideal-gas tables) */
    {"ht_methane_ethane_2phase",   ZEOT_X_HTZEOT, 2, {7, 9},             {0.5, 0.5},      2.0e6,  200.0,  0, 0, 0},
    {"ht_propane_butane_2phase",   ZEOT_X_HTZEOT, 2, {11, 13},           {0.5, 0.5},      5.0e5,  300.0,  0, 0, 0},
    {"ht_natural_gas_2phase",      ZEOT_X_HTZEOT, 5, {3, 7, 9, 11, 13},  {0.02, 0.85, 0.07, 0.04, 0.02}, 3.0e6, 200.0, 0, 0, 0},
    {"ht_co2_methane_vapour",      ZEOT_X_HTZEOT, 2, {22, 7},            {0.3, 0.7},      2.0e6,  250.0,  0, 0, 0},
    {"ht_water_methanol_liquid",   ZEOT_X_HTZEOT, 2, {45, 47},           {0.5, 0.5},      1.0e5,  300.0,  0, 0, 0},
    {"ht_hydrogen_methane_vapour", ZEOT_X_HTZEOT, 2, {2, 7},             {0.5, 0.5},      1.0e6,  150.0,  0, 0, 0},
    {"pl_methane_ethane_bubble",   ZEOT_X_PLZEOT, 2, {7, 9},             {0.5, 0.5},      170.0,  1.0,    0, 0, 0},
    {"pl_water_methanol_bubble",   ZEOT_X_PLZEOT, 2, {45, 47},           {0.5, 0.5},      330.0,  1.0,    0, 0, 0},
    {"th_propane_butane_2phase",   ZEOT_X_THZEOT, 2, {11, 13},           {0.5, 0.5},      5.0e5,  0.0,    0, 0, 300.0},
    {"ts_natural_gas_2phase",      ZEOT_X_TSZEOT, 5, {3, 7, 9, 11, 13},  {0.02, 0.85, 0.07, 0.04, 0.02}, 3.0e6, 0.0, 0, 0, 200.0},
    {"tl_water_methanol_dew",      ZEOT_X_TLZEOT, 2, {45, 47},           {0.5, 0.5},      1.0e5,  0.0,    0, 0, 0},
    {"bub_methane_ethane",         ZEOT_X_BUBZEOT, 2, {7, 9},            {0.5, 0.5},      1.0e6, -1.0,    0, 0, 0},
    {"bub_above_critical",         ZEOT_X_BUBZEOT, 2, {7, 9},            {0.5, 0.5},      1.2e7, -1.0,    0, 0, 0},
    {"bubt_water_methanol",        ZEOT_X_BUBTZEOT, 2, {45, 47},         {0.5, 0.5},      1.0e5, -1.0,  345.0, 10.0, 0},
    {"dew_propane_butane",         ZEOT_X_DEWZEOT, 2, {11, 13},          {0.5, 0.5},      1.0e6, -1.0,    0, 0, 0},
};
/* clang-format on */

static struct zeot_parity_call g_call;

/* Runs one call through the native library: after = before, then the export
 * works on the copy. */
static void run_native(struct zeot_parity_call* c) {
    struct zeot_parity_state* s = &c->after;
    const int32_t N = c->N;
    *s = c->before;
    switch (c->export_index) {
        case ZEOT_X_HTZEOT: c->ret = HTZEOT(&N, c->ids, c->z, &s->a4, &s->a5, s->res); break;
        case ZEOT_X_THZEOT: c->ret = THZEOT(&N, c->ids, c->z, &s->a4, &s->a5, s->res); break;
        case ZEOT_X_TSZEOT: c->ret = TSZEOT(&N, c->ids, c->z, &s->a4, &s->a5, s->res); break;
        case ZEOT_X_TLZEOT: c->ret = TLZEOT(&N, c->ids, c->z, &s->a4, &s->a5, s->res); break;
        case ZEOT_X_PLZEOT: c->ret = PLZEOT(&N, c->ids, c->z, &s->a4, &s->a5, s->res); break;
        case ZEOT_X_BUBZEOT:
            c->ret = BUBZEOT(&N, c->ids, c->z, &s->a4, &s->a5, s->res, &s->quality);
            break;
        case ZEOT_X_BUBTZEOT:
            c->ret = BUBTZEOT(&N, c->ids, c->z, &s->a4, &s->a5, s->res, &s->T0, &s->dT);
            break;
        default: c->ret = DEWZEOT(&N, c->ids, c->z, &s->a4, &s->a5, s->res); break;
    }
}

/* A caller-filled result vector, so that slots the export leaves alone are
 * told apart from slots it writes. */
static void fill_sentinel(double* res) {
    int k;
    for (k = 0; k < ZEOT_PARITY_RESULT_SIZE; ++k) res[k] = -1000.0 - (double)k - 0.25;
}

static void start_call(struct zeot_parity_call* c, const char* label, int export_index,
                       int checked, int32_t N, int len) {
    memset(c, 0, sizeof *c);
    snprintf(c->label, sizeof c->label, "%s", label);
    c->export_index = export_index;
    c->checked = checked;
    c->N = N;
    c->len = len;
    c->before.quality = -12345;
    fill_sentinel(c->before.res);
}

/* Enthalpy (slot 25) or entropy (slot 26) of the feed of row at (T, P). */
static double state_value(const struct case_row* row, int slot, double P, double T) {
    double res[ZEOT_PARITY_RESULT_SIZE] = {0.0};
    const int32_t N = row->N;
    double p = P;
    HTZEOT(&N, row->ids, row->z, &p, &T, res);
    return res[slot - 1];
}

static long g_written;

/* Runs a call natively and writes it with the native answers. */
static void emit(FILE* f, struct zeot_parity_call* c) {
    /* The label first, so that a call that brings the library down is named. */
    printf("%s\n", c->label);
    fflush(stdout);
    run_native(c);
    zeot_parity_write_call(f, c);
    ++g_written;
}

static void write_table_calls(FILE* f) {
    size_t r;
    for (r = 0; r < sizeof kRows / sizeof kRows[0]; ++r) {
        const struct case_row* row = &kRows[r];
        struct zeot_parity_call* c = &g_call;
        int i;
        start_call(c, row->label, row->export_index, 1, row->N, row->N);
        for (i = 0; i < row->N; ++i) {
            c->ids[i] = row->ids[i];
            c->z[i] = row->z[i];
        }
        c->before.a4 = row->a4;
        c->before.a5 = row->a5;
        c->before.T0 = row->T0;
        c->before.dT = row->dT;
        if (row->T_state != 0.0) {
            const int slot = row->export_index == ZEOT_X_THZEOT ? ZEOT_SLOT_H_MIXTURE
                                                                : ZEOT_SLOT_S_MIXTURE;
            c->before.a5 = state_value(row, slot, row->a4, row->T_state);
        }
        emit(f, c);
    }
}

/* A call outside the contract: written to f as it goes in (the library's
 * answer to it is not compared), or, without a file, run through the native
 * library, which must return. */
static void outside_contract_call(FILE* f, struct zeot_parity_call* c) {
    if (f != NULL) {
        c->ret = 0;
        c->after = c->before;
        zeot_parity_write_call(f, c);
    } else {
        printf("%s\n", c->label);
        fflush(stdout);
        run_native(c);
    }
    ++g_written;
}

/* Calls outside the contract: N outside 1..20 and identifiers outside 1..48,
 * through every export. The caller's arrays always hold as many entries as N
 * says (up to ZEOT_PARITY_MAX_LEN), so any read the library makes is within
 * memory the caller owns. */
static void outside_contract_calls(FILE* f) {
    static const int32_t kBadN[] = {0, -5, 21, ZEOT_PARITY_MAX_LEN};
    static const double kBadIds[] = {0.0, 49.0, -7.0, 1.0e12, 1000.0};
    static const double kMix[] = {METHANE, CF4, WATER};
    int x;
    for (x = 0; x < ZEOT_X_COUNT; ++x) {
        /* valid scalar arguments of the export */
        const double a4 = x == ZEOT_X_PLZEOT ? 130.0 : 1.0e5;
        const double a5 = x == ZEOT_X_HTZEOT ? 130.0 : x == ZEOT_X_PLZEOT || x == ZEOT_X_TLZEOT ? 1.0 : 0.0;
        size_t k;
        for (k = 0; k < sizeof kBadN / sizeof kBadN[0]; ++k) {
            struct zeot_parity_call* c = &g_call;
            char label[ZEOT_PARITY_LABEL_SIZE];
            const int len = kBadN[k] > 0 ? (int)kBadN[k] : 1;
            int i;
            snprintf(label, sizeof label, "%s_N_%ld", zeot_export_plain_names[x], (long)kBadN[k]);
            start_call(c, label, x, 0, kBadN[k], len);
            for (i = 0; i < len; ++i) {
                c->ids[i] = kMix[i % 3];
                c->z[i] = 1.0 / (double)len;
            }
            c->before.a4 = a4;
            c->before.a5 = a5;
            c->before.T0 = 120.0;
            c->before.dT = 20.0;
            outside_contract_call(f, c);
        }
        for (k = 0; k < sizeof kBadIds / sizeof kBadIds[0]; ++k) {
            struct zeot_parity_call* c = &g_call;
            char label[ZEOT_PARITY_LABEL_SIZE];
            snprintf(label, sizeof label, "%s_id_%g", zeot_export_plain_names[x], kBadIds[k]);
            start_call(c, label, x, 0, 2, 2);
            c->ids[0] = METHANE;
            c->ids[1] = kBadIds[k];
            c->z[0] = 0.5;
            c->z[1] = 0.5;
            c->before.a4 = a4;
            c->before.a5 = a5;
            c->before.T0 = 120.0;
            c->before.dT = 20.0;
            outside_contract_call(f, c);
        }
    }
}

#define OUTSIDE_CONTRACT_CALLS (ZEOT_X_COUNT * (4 + 5))

static int write_file(const char* path, int outside_contract) {
    const long expected = outside_contract ? OUTSIDE_CONTRACT_CALLS
                                           : (long)(sizeof kRows / sizeof kRows[0]);
    FILE* f = fopen(path, "w");
    if (f == NULL) {
        fprintf(stderr, "cannot write %s\n", path);
        return 0;
    }
    g_written = 0;
    fprintf(f, "zeot-parity 1 %ld\n", expected);
    if (outside_contract) {
        outside_contract_calls(f);
    } else {
        write_table_calls(f);
    }
    if (fclose(f) != 0 || g_written != expected) {
        fprintf(stderr, "writing %s failed\n", path);
        return 0;
    }
    printf("%ld calls written to %s\n", g_written, path);
    return 1;
}

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--call-outside-contract") == 0) {
        /* Every call outside the contract through the native library. */
        outside_contract_calls(NULL);
        printf("%ld calls outside the contract returned\n", g_written);
        return 0;
    }
    if (argc != 3) {
        fprintf(stderr,
                "usage: %s <cases file> <outside-contract cases file>\n"
                "       %s --call-outside-contract\n",
                argv[0], argv[0]);
        return 2;
    }
    return write_file(argv[1], 0) && write_file(argv[2], 1) ? 0 : 1;
}
