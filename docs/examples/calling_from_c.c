/*
 * Calling zeot from C: the phase split of an equimolar methane + water feed
 * at 300 K and 1 atm (HTZEOT), and the bubble pressure of an equimolar
 * methane + tetrafluoromethane liquid at 130 K (PLZEOT).
 *
 * The same source builds against the native library (link with -lzeot) and
 * against zeot32.dll on Windows (link with the import library libzeot32.dll.a,
 * or zeot32.lib); the header declares the exports __stdcall there.
 */
#include <stdio.h>

#include "zeot/zeot.h"

/* Slot k of the result vector, 1-based as the documentation numbers them. */
#define SLOT(res, k) ((res)[(k) - 1])

static int failed(const char* name, const double* res) {
    /* Slot 4 holds the vapour fraction (0..1), or an error code (>= 3). */
    if (SLOT(res, ZEOT_SLOT_VAPOUR_FRACTION) > 1.0) {
        printf("%s failed with code %g\n", name, SLOT(res, ZEOT_SLOT_VAPOUR_FRACTION));
        return 1;
    }
    return 0;
}

int main(void) {
    /* Components by data-bank identifier, passed as doubles: methane 7,
     * tetrafluoromethane 30, water 45. */
    const int32_t n = 2;
    const double methane_water[2] = {7.0, 45.0};
    const double methane_cf4[2] = {7.0, 30.0};
    const double z[2] = {0.5, 0.5};
    double res[ZEOT_RESULT_SIZE];

    /* HTZEOT(N, ids, z, P, T, res): P in Pa, rewritten to kPa by the call. */
    double p = 101325.0;
    const double t = 300.0;
    HTZEOT(&n, methane_water, z, &p, &t, res);
    if (failed("HTZEOT", res)) return 1;
    printf("HTZEOT methane + water, 300 K, 101325 Pa\n");
    printf("  P argument after the call   %.6g kPa\n", p);
    printf("  vapour fraction             %.6g\n", SLOT(res, ZEOT_SLOT_VAPOUR_FRACTION));
    printf("  liquid x(methane)           %.6g\n", SLOT(res, ZEOT_SLOT_X_FIRST));
    printf("  vapour y(water)             %.6g\n", SLOT(res, ZEOT_SLOT_Y_FIRST + 1));
    printf("  liquid density              %.6g kg/m3\n", SLOT(res, ZEOT_SLOT_RHO_LIQUID));
    printf("  vapour density              %.6g kg/m3\n", SLOT(res, ZEOT_SLOT_RHO_VAPOUR));
    printf("  mixture enthalpy            %.6g J/mol\n", SLOT(res, ZEOT_SLOT_H_MIXTURE));

    /* PLZEOT(N, ids, z, T, L, res): L != 0 asks for the bubble point; T and L
     * are left as they are, the pressure comes back in slot 1 (Pa). */
    {
        const double t_bubble = 130.0;
        const double liquid = 1.0;
        PLZEOT(&n, methane_cf4, z, &t_bubble, &liquid, res);
        if (failed("PLZEOT", res)) return 1;
        printf("PLZEOT methane + tetrafluoromethane, 130 K, bubble point\n");
        printf("  bubble pressure             %.6g Pa\n", SLOT(res, ZEOT_SLOT_PRESSURE));
        printf("  first bubble y(methane)     %.6g\n", SLOT(res, ZEOT_SLOT_Y_FIRST));
        printf("  liquid density              %.6g kg/m3\n", SLOT(res, ZEOT_SLOT_RHO_LIQUID));
    }
    return 0;
}
