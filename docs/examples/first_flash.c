/* The first flash of docs/getting-started.md, in C: an equimolar methane +
 * ethane feed at 200 K and 2 MPa through HTZEOT and the result vector. */
#include <stdio.h>

#include "zeot/zeot.h"

/* Slot k of the result vector, numbered from 1 as zeot.h names them. */
static double slot(const double* res, int k) { return res[k - 1]; }

int main(void) {
    const int32_t n = 2;
    const double ids[2] = {7.0, 9.0}; /* methane, ethane: data-bank identifiers */
    const double z[2] = {0.5, 0.5};   /* mole fractions */
    const double T = 200.0;           /* K */
    double P = 2.0e6;                 /* Pa; the call leaves the value in kPa here */
    double res[ZEOT_RESULT_SIZE];

    HTZEOT(&n, ids, z, &P, &T, res);
    if (slot(res, ZEOT_SLOT_VAPOUR_FRACTION) > 1.0) {
        const int code = (int)slot(res, ZEOT_SLOT_VAPOUR_FRACTION);
        fprintf(stderr, "HTZEOT failed: %s (code %d)\n", zeot_error_message(code), code);
        return 1;
    }
    printf("methane 0.5 + ethane 0.5 at T = %g K, P = %g Pa\n",
           slot(res, ZEOT_SLOT_TEMPERATURE), slot(res, ZEOT_SLOT_PRESSURE));
    printf("  vapour fraction       %g mol/mol\n", slot(res, ZEOT_SLOT_VAPOUR_FRACTION));
    printf("  liquid methane        %g mol/mol\n", slot(res, ZEOT_SLOT_X_FIRST));
    printf("  vapour methane        %g mol/mol\n", slot(res, ZEOT_SLOT_Y_FIRST));
    printf("  liquid density        %g kg/m3\n", slot(res, ZEOT_SLOT_RHO_LIQUID));
    printf("  vapour density        %g kg/m3\n", slot(res, ZEOT_SLOT_RHO_VAPOUR));
    /* Slot 11 is in L/mol. */
    printf("  liquid molar volume   %g m3/mol\n", slot(res, ZEOT_SLOT_V_LIQUID) / 1000.0);
    printf("  mixture enthalpy      %g J/mol\n", slot(res, ZEOT_SLOT_H_MIXTURE));
    return 0;
}
