/*
 * Downstream host of the installed library: one isothermal equilibrium of
 * methane at 300 K and 1 MPa through the public header. Exits 0 when the
 * call came back as the header documents it (pressure argument rewritten to
 * kPa, the state in slots 1 and 2, a single vapour phase).
 */
#include <stdio.h>

#include <zeot/zeot.h>

int main(void) {
    const int32_t n = 1;
    const double ids[1] = {7.0};
    const double z[1] = {1.0};
    const double t = 300.0;
    double p = 1.0e6;
    double res[ZEOT_RESULT_SIZE];
    int32_t rc;

    rc = HTZEOT(&n, ids, z, &p, &t, res);
    printf("HTZEOT returned %d: P = %g Pa, T = %g K, V = %g, rho_V = %g kg/m3\n", (int)rc,
           res[ZEOT_SLOT_PRESSURE - 1], res[ZEOT_SLOT_TEMPERATURE - 1],
           res[ZEOT_SLOT_VAPOUR_FRACTION - 1], res[ZEOT_SLOT_RHO_VAPOUR - 1]);
    if (rc != 0 || p != 1000.0 || res[ZEOT_SLOT_PRESSURE - 1] != 1.0e6 ||
        res[ZEOT_SLOT_TEMPERATURE - 1] != 300.0 || res[ZEOT_SLOT_VAPOUR_FRACTION - 1] != 1.0 ||
        !(res[ZEOT_SLOT_RHO_VAPOUR - 1] > 5.0 && res[ZEOT_SLOT_RHO_VAPOUR - 1] < 8.0)) {
        printf("unexpected result\n");
        return 1;
    }
    return 0;
}
