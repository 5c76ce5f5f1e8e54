/*
 * Making one call of the golden corpus through the eight exports.
 *
 * The generator and the checkers set up every call here, so that a call is
 * made the same way when it is recorded and when it is replayed: res filled
 * with the sentinel, BUBZEOT's quality preset, ids and z in arrays of
 * ZEOT_GOLDEN_MAX_LEN entries with zeros beyond len, and NULL for the one
 * argument a record names.
 *
 * The exports are reached through a table of pointers: the native programs
 * take the functions' addresses, the Windows checker the plain names of
 * zeot32.dll's export table.
 */
#ifndef ZEOT_GOLDEN_CORPUS_REPLAY_H
#define ZEOT_GOLDEN_CORPUS_REPLAY_H

#include "corpus_format.h"
#include "zeot/zeot.h"

typedef int32_t(ZEOT_CALL* zeot_golden_state_fn)(const int32_t*, const double*, const double*,
                                                 double*, const double*, double*);
typedef int32_t(ZEOT_CALL* zeot_golden_saturation_fn)(const int32_t*, const double*,
                                                      const double*, double*, double*, double*);
typedef int32_t(ZEOT_CALL* zeot_golden_pl_fn)(const int32_t*, const double*, const double*,
                                              const double*, const double*, double*);
typedef int32_t(ZEOT_CALL* zeot_golden_bub_fn)(const int32_t*, const double*, const double*,
                                               double*, double*, double*, int32_t*);
typedef int32_t(ZEOT_CALL* zeot_golden_bubt_fn)(const int32_t*, const double*, const double*,
                                                double*, double*, double*, const double*,
                                                const double*);

struct zeot_golden_exports {
    zeot_golden_state_fn ht, th, ts;
    zeot_golden_saturation_fn tl;
    zeot_golden_pl_fn pl;
    zeot_golden_bub_fn bub;
    zeot_golden_bubt_fn bubt;
    zeot_golden_saturation_fn dew;
};

/* What the read-only arguments held after a call. */
struct zeot_golden_readonly {
    double ids[ZEOT_GOLDEN_MAX_LEN];
    double z[ZEOT_GOLDEN_MAX_LEN];
    double T0, dT;
};

/* Makes the call described by the inputs of c and stores what it wrote in
 * the outputs of c (ret, a4_out, a5_out, quality_out, res). When after is not
 * NULL it receives the read-only arguments as the call left them. */
static inline void zeot_golden_run(const struct zeot_golden_exports* x,
                                   struct zeot_golden_call* c, uint64_t sentinel,
                                   struct zeot_golden_readonly* after) {
    int32_t N = c->N;
    double ids[ZEOT_GOLDEN_MAX_LEN];
    double z[ZEOT_GOLDEN_MAX_LEN];
    double a4 = c->a4, a5 = c->a5, T0 = c->T0, dT = c->dT;
    int32_t quality = c->quality_in;
    double res[ZEOT_GOLDEN_RESULT_SIZE];
    const int nul = c->null_arg;
    int i;
    int32_t ret = 0;

    for (i = 0; i < ZEOT_GOLDEN_MAX_LEN; ++i) {
        ids[i] = i < c->len ? c->ids[i] : 0.0;
        z[i] = i < c->len ? c->z[i] : 0.0;
    }
    for (i = 0; i < ZEOT_GOLDEN_RESULT_SIZE; ++i) res[i] = zeot_golden_double(sentinel);
    {
        const int32_t* pN = nul == 1 ? NULL : &N;
        const double* pids = nul == 2 ? NULL : ids;
        const double* pz = nul == 3 ? NULL : z;
        double* pa4 = nul == 4 ? NULL : &a4;
        double* pa5 = nul == 5 ? NULL : &a5;
        double* pres = nul == 6 ? NULL : res;
        switch (c->export_index) {
        case ZEOT_G_HTZEOT:
            ret = x->ht(pN, pids, pz, pa4, pa5, pres);
            break;
        case ZEOT_G_THZEOT:
            ret = x->th(pN, pids, pz, pa4, pa5, pres);
            break;
        case ZEOT_G_TSZEOT:
            ret = x->ts(pN, pids, pz, pa4, pa5, pres);
            break;
        case ZEOT_G_TLZEOT:
            ret = x->tl(pN, pids, pz, pa4, pa5, pres);
            break;
        case ZEOT_G_PLZEOT:
            ret = x->pl(pN, pids, pz, pa4, pa5, pres);
            break;
        case ZEOT_G_BUBZEOT:
            ret = x->bub(pN, pids, pz, pa4, pa5, pres, nul == 7 ? NULL : &quality);
            break;
        case ZEOT_G_BUBTZEOT:
            ret = x->bubt(pN, pids, pz, pa4, pa5, pres, nul == 7 ? NULL : &T0,
                          nul == 8 ? NULL : &dT);
            break;
        case ZEOT_G_DEWZEOT:
            ret = x->dew(pN, pids, pz, pa4, pa5, pres);
            break;
        default:
            ret = -1;
            break;
        }
    }
    c->ret = ret;
    c->a4_out = a4;
    c->a5_out = a5;
    c->quality_out = c->export_index == ZEOT_G_BUBZEOT ? quality : 0;
    for (i = 0; i < ZEOT_GOLDEN_RESULT_SIZE; ++i) c->res[i] = res[i];
    if (after != NULL) {
        memcpy(after->ids, ids, sizeof ids);
        memcpy(after->z, z, sizeof z);
        after->T0 = T0;
        after->dT = dT;
    }
}

#endif /* ZEOT_GOLDEN_CORPUS_REPLAY_H */
