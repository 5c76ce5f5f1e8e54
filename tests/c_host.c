/*
 * A C program that loads the native shared library through the public header
 * only, as a host application does: HTZEOT on a methane vapour and on a
 * two-phase methane-tetrafluoromethane state, PLZEOT on methane. Exits 0 when
 * every check holds, 1 otherwise (ctest reads the exit status).
 */
#include <math.h>
#include <stdio.h>

#include "zeot/zeot.h"

static int failures = 0;

static void check(int ok, const char* what) {
    if (!ok) {
        printf("FAILED: %s\n", what);
        ++failures;
    }
}

static double slot(const double* res, int k) { return res[k - 1]; }

int main(void) {
    double res[ZEOT_RESULT_SIZE];
    int k;

    /* Methane at 300 K and 1 atm: all vapour, Z close to 1. */
    {
        const int32_t N = 1;
        const double ids[1] = {7.0};
        const double z[1] = {1.0};
        double P = 101325.0;
        const double T = 300.0;
        for (k = 0; k < ZEOT_RESULT_SIZE; ++k) res[k] = -1.0;
        check(HTZEOT(&N, ids, z, &P, &T, res) == 0, "HTZEOT returns 0");
        check(P == 101.325, "HTZEOT rewrites the pressure in kPa");
        check(slot(res, ZEOT_SLOT_PRESSURE) == 101325.0, "slot 1 holds the pressure in Pa");
        check(slot(res, ZEOT_SLOT_TEMPERATURE) == 300.0, "slot 2 holds T");
        check(slot(res, ZEOT_SLOT_VAPOUR_FRACTION) == 1.0, "all vapour");
        check(slot(res, ZEOT_SLOT_LIQUID_FRACTION) == 0.0, "no liquid");
        check(fabs(slot(res, ZEOT_SLOT_Z_VAPOUR) - 1.0) < 0.01, "Z of methane near 1");
        check(fabs(slot(res, ZEOT_SLOT_M_VAPOUR) - 0.016042) < 1e-9, "molar mass in kg/mol");
        check(slot(res, ZEOT_SLOT_VISCOSITY_VAPOUR) > 1.0e-5 &&
                  slot(res, ZEOT_SLOT_VISCOSITY_VAPOUR) < 1.2e-5,
              "methane gas viscosity about 11 uPa s");
        check(slot(res, ZEOT_SLOT_Y_FIRST) == 1.0, "y_1 = 1");
        check(slot(res, ZEOT_SLOT_X_FIRST) == 0.0, "no liquid composition");
    }

    /* Methane-tetrafluoromethane 50/50 at 140 K and 200 kPa: two phases. */
    {
        const int32_t N = 2;
        const double ids[2] = {7.0, 30.0};
        const double z[2] = {0.5, 0.5};
        double P = 2.0e5;
        const double T = 140.0;
        double L, V;
        check(HTZEOT(&N, ids, z, &P, &T, res) == 0, "HTZEOT returns 0 (two phases)");
        L = slot(res, ZEOT_SLOT_LIQUID_FRACTION);
        V = slot(res, ZEOT_SLOT_VAPOUR_FRACTION);
        check(L > 0.0 && L < 1.0 && fabs(L + V - 1.0) < 1e-12, "a two-phase split");
        for (k = 0; k < 2; ++k) {
            const double x = slot(res, ZEOT_SLOT_X_FIRST + k);
            const double y = slot(res, ZEOT_SLOT_Y_FIRST + k);
            check(fabs(L * x + V * y - z[k]) < 1e-6, "mass balance");
        }
        check(slot(res, ZEOT_SLOT_SURFACE_TENSION) > 0.0, "surface tension of the interface");
    }

    /* Methane bubble pressure at 150 K: T and L untouched, P in slot 1. */
    {
        const int32_t N = 1;
        const double ids[1] = {7.0};
        const double z[1] = {1.0};
        const double T = 150.0;
        const double L = 1.0;
        check(PLZEOT(&N, ids, z, &T, &L, res) == 0, "PLZEOT returns 0");
        check(slot(res, ZEOT_SLOT_PRESSURE) > 0.9e6 && slot(res, ZEOT_SLOT_PRESSURE) < 1.2e6,
              "methane vapour pressure at 150 K about 1.04 MPa");
        check(slot(res, ZEOT_SLOT_LIQUID_FRACTION) == 1.0, "bubble point reports L = 1");
    }

    if (failures == 0) printf("c_host: all checks passed\n");
    return failures == 0 ? 0 : 1;
}
