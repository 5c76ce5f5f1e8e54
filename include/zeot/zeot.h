/*
 * zeot: thermodynamic properties and phase equilibria of fluid mixtures.
 *
 * C interface: the eight legacy entry points HTZEOT ... DEWZEOT, and the
 * zeot_ functions (data bank, error messages, the reentrant calculations
 * zeot_calculate and zeot_calculate_batch, and their _with_pairs forms that
 * take the caller's interaction parameters).
 *
 * Convention of every zeot_ function (all that exist and all that are added):
 *   - calling convention ZEOT_CALL, the one of the legacy exports: __stdcall
 *     on 32-bit Windows (so that VBA's Declare can call it), the platform's C
 *     convention elsewhere;
 *   - exported from libzeot.so, zeot32.dll and zeot64.dll; zeot32.dll exports
 *     it, like the legacy exports, under its plain name and its decorated
 *     stdcall name at one address (zeot_component_count and
 *     _zeot_component_count@4: an underscore, the name, @ and four bytes per
 *     argument), zeot64.dll under its plain name (x64 has one convention);
 *   - plain C types only: int32_t, double, char arrays and structs of them,
 *     passed by value or through pointers to the caller's storage; the library
 *     allocates nothing that the caller must free and keeps no pointer;
 *   - a text comes back in a buffer of the caller's: (char* buffer, int32_t
 *     size, int32_t* length). size is the buffer's room in bytes, NUL
 *     included. The text is copied, truncated to size - 1 bytes when it does
 *     not fit, and always NUL-terminated when size >= 1; *length receives the
 *     full length of the text without the NUL (length may be NULL). A text
 *     that did not fit in full gives ZEOT_ERR_TRUNCATED, with the truncated
 *     copy made. size <= 0 copies nothing (buffer may then be NULL) and only
 *     reports the length, so that a caller can ask for it first;
 *   - the return value is an int32_t status: 0 (ZEOT_OK) on success, otherwise
 *     a ZEOT_ERR_* code below, which zeot_error_message() describes. An
 *     identifier outside 1..48 gives ZEOT_ERR_REFUSED_ID (501), a name that
 *     names nothing ZEOT_ERR_UNKNOWN_COMPONENT (600), a null pointer where one
 *     is required ZEOT_ERR_NULL_POINTER (520). A call that fails with any
 *     code but ZEOT_ERR_TRUNCATED writes nothing: every output, *length
 *     included, keeps what it held;
 *   - safe from any thread at any time (the data bank is constant), and on
 *     the DLLs the caller's floating-point state is kept, as for the legacy
 *     exports.
 * zeot_error_message() itself keeps its pointer form (a static string) for C
 * and C++ callers; zeot_error_message_copy() is its buffer form.
 *
 * The eight legacy exports follow conventions of their own, described here
 * and kept as they have always been. Every argument is passed by reference.
 * Conventions common to all of them:
 *   - N: number of components, 1..20 (int32).
 *   - ids: N data-bank identifiers 1..48, passed as doubles and truncated
 *     toward zero (7.9 selects 7).
 *   - z: N overall mole fractions in the order of ids, used as given.
 *   - P: pressure in Pa on entry. Every export except PLZEOT rewrites the
 *     caller's variable with the pressure in kPa (P / 1000) before solving.
 *   - T, T0, dT in K; H in J/mol; S in J/(mol K), on the model's scales
 *     (the same quantities as slots 25 and 26 of the result vector).
 *   - res: 80 doubles, the result vector; slot k (1-based) is res[k - 1],
 *     see the ZEOT_SLOT_* constants below.
 *
 * Outcome: every export returns 0 and reports through res. res[3] (slot 4)
 * holds the vapour mole fraction (0..1) on success and an error code (>= 3)
 * on failure, with every other slot 0.0. A caller tests res[3] > 1. This
 * holds for both kinds of failure: a solver that does not reach an answer
 * (codes 43, 44, 58, 59-66, 300, or ZEOT_ERR_SOLVER_FAILED when the failure
 * has no code of its own), and an answer flagged by the last volume-root
 * search or the saturation solve (57, 220, 90) or the bubble search (3).
 * res never keeps values from an earlier call. The argument rules stay the
 * same in a failed call: P is already in kPa, and PLZEOT's T and L are
 * untouched.
 *
 * Result vector on success: slots 1-4 hold P (Pa), T (K), the liquid and
 * vapour mole fractions; the liquid slots (odd slots 5-23, 31, and x in
 * 40..39+N) are written when the export reports a liquid (L != 0, or any
 * saturation export, which reports the incipient phase too), the vapour
 * slots (even slots 6-24, 32, and y in 60..59+N) likewise; slots not written
 * are 0.0. Slots 25-30 and 33 are mixture values, always written.
 * Compressibility factors use R = 8.3143 J/(mol K), the model 8.314.
 *
 * Refused calls: a call outside the contract is refused before anything
 * happens (P and L keep the caller's values, nothing is solved): res is
 * zero-filled with a ZEOT_ERR_REFUSED_* code (500-508) in slot 4. Only what
 * the export reads is checked: N in 1..20; identifiers finite, 1..48 after
 * truncation and all different; T (and T0) and P finite and positive; H, S,
 * dT and an input L finite, PLZEOT's L within 0..1; every mole fraction finite and >= 0 with a
 * positive sum. A null pointer argument is the one case where an export does
 * not return 0: it returns ZEOT_RETURN_NULL_ARGUMENT and touches nothing.
 * A result vector that would hold a non-finite value reports
 * ZEOT_ERR_NOT_FINITE instead. zeot_error_message() describes every code.
 *
 * Threading: the exports share one model state and serialise themselves with
 * a process-wide lock: calls from several threads are safe and run one at a
 * time. zeot_calculate and zeot_calculate_batch (below) run the same
 * calculations with a model state of their own per call, without that lock:
 * calls from several threads run in parallel.
 */
#ifndef ZEOT_ZEOT_H
#define ZEOT_ZEOT_H

#include <stdint.h>

#if defined(_WIN32)
#define ZEOT_CALL __stdcall
#else
#define ZEOT_CALL
#endif

#if defined(_WIN32)
#define ZEOT_API
#elif defined(__GNUC__)
#define ZEOT_API __attribute__((visibility("default")))
#else
#define ZEOT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Phase split and phase properties at given T and P. */
ZEOT_API int32_t ZEOT_CALL HTZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                                  const double* T, double* res);
/* Temperature, phase split and properties at given P and molar enthalpy H. */
ZEOT_API int32_t ZEOT_CALL THZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                                  const double* H, double* res);
/* Temperature, phase split and properties at given P and molar entropy S. */
ZEOT_API int32_t ZEOT_CALL TSZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                                  const double* S, double* res);
/* Saturation temperature at given P: L == 0 asks for the dew point, any other
 * value for the bubble point; L is rewritten with 0 or 1. */
ZEOT_API int32_t ZEOT_CALL TLZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                                  double* L, double* res);
/* Saturation pressure at given T: L == 0 dew point, any other value bubble
 * point. T and L are not changed; the pressure comes back in slot 1 (Pa). */
ZEOT_API int32_t ZEOT_CALL PLZEOT(const int32_t* N, const double* ids, const double* z,
                                  const double* T, const double* L, double* res);
/* Bubble temperature at given P over an automatic range; L receives 1.0 and
 * quality the largest relative fugacity mismatch in percent (int32). */
ZEOT_API int32_t ZEOT_CALL BUBZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                                   double* L, double* res, int32_t* quality);
/* Bubble temperature at given P searched in [T0 - dT, T0 + dT]; L receives 1.0. */
ZEOT_API int32_t ZEOT_CALL BUBTZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                                    double* L, double* res, const double* T0, const double* dT);
/* Dew temperature at given P; L receives 0.0. */
ZEOT_API int32_t ZEOT_CALL DEWZEOT(const int32_t* N, const double* ids, const double* z, double* P,
                                   double* L, double* res);

/* Result vector: slot numbers (1-based; res[ZEOT_SLOT_X - 1]). */
enum {
    ZEOT_RESULT_SIZE = 80,
    ZEOT_SLOT_PRESSURE = 1,             /* Pa */
    ZEOT_SLOT_TEMPERATURE = 2,          /* K */
    ZEOT_SLOT_LIQUID_FRACTION = 3,      /* mol liquid / mol mixture */
    ZEOT_SLOT_VAPOUR_FRACTION = 4,      /* mol vapour / mol mixture; the error code on failure */
    ZEOT_SLOT_H_LIQUID = 5,             /* J/mol */
    ZEOT_SLOT_H_VAPOUR = 6,             /* J/mol */
    ZEOT_SLOT_S_LIQUID = 7,             /* J/(mol K) */
    ZEOT_SLOT_S_VAPOUR = 8,             /* J/(mol K) */
    ZEOT_SLOT_RHO_LIQUID = 9,           /* kg/m3 */
    ZEOT_SLOT_RHO_VAPOUR = 10,          /* kg/m3 */
    ZEOT_SLOT_V_LIQUID = 11,            /* L/mol */
    ZEOT_SLOT_V_VAPOUR = 12,            /* L/mol */
    ZEOT_SLOT_MOLAR_DENSITY_LIQUID = 13, /* mol/L */
    ZEOT_SLOT_MOLAR_DENSITY_VAPOUR = 14, /* mol/L */
    ZEOT_SLOT_C2_LIQUID = 15,           /* J/(mol K), the liquid Cp again */
    ZEOT_SLOT_CV_VAPOUR = 16,           /* J/(mol K) */
    ZEOT_SLOT_CP_LIQUID = 17,           /* J/(mol K) */
    ZEOT_SLOT_CP_VAPOUR = 18,           /* J/(mol K) */
    ZEOT_SLOT_Z_LIQUID = 19,
    ZEOT_SLOT_Z_VAPOUR = 20,
    ZEOT_SLOT_VISCOSITY_LIQUID = 21,    /* Pa s */
    ZEOT_SLOT_VISCOSITY_VAPOUR = 22,    /* Pa s */
    ZEOT_SLOT_CONDUCTIVITY_LIQUID = 23, /* W/(m K) */
    ZEOT_SLOT_CONDUCTIVITY_VAPOUR = 24, /* W/(m K) */
    ZEOT_SLOT_H_MIXTURE = 25,           /* J/mol */
    ZEOT_SLOT_S_MIXTURE = 26,           /* J/(mol K) */
    ZEOT_SLOT_RHO_MIXTURE = 27,         /* kg/m3, volume-fraction average */
    ZEOT_SLOT_VISCOSITY_MIXTURE = 28,   /* Pa s, volume-fraction average */
    ZEOT_SLOT_M_MIXTURE = 29,           /* kg/mol */
    ZEOT_SLOT_SURFACE_TENSION = 30,     /* N/m */
    ZEOT_SLOT_M_LIQUID = 31,            /* kg/mol */
    ZEOT_SLOT_M_VAPOUR = 32,            /* kg/mol */
    ZEOT_SLOT_LIQUID_VOLUME_FRACTION = 33,
    ZEOT_SLOT_X_FIRST = 40,             /* liquid mole fractions in slots 40..39+N */
    ZEOT_SLOT_Y_FIRST = 60              /* vapour mole fractions in slots 60..59+N */
};

/* Codes reported in slot 4. */
enum {
    ZEOT_ERR_BUBBLE_SEARCH_OPEN = 3,      /* bubble-temperature search did not close */
    ZEOT_ERR_DEW_OUTSIDE_RANGE = 4,       /* dew point outside [23.15 K, 563.15 K] */
    ZEOT_ERR_BUBBLE_OUTSIDE_INTERVAL = 5, /* BUBTZEOT: bubble point outside [T0 - dT, T0 + dT] */
    ZEOT_ERR_BUBBLE_INTERVAL_OPEN = 6,    /* BUBTZEOT: 150 bisection steps without meeting the
                                             sum tolerance (nor a second search) */
    ZEOT_ERR_CRITICAL_PRESSURE = 43,      /* one component at or above its critical pressure,
                                             or the liquid heat capacity failed */
    ZEOT_ERR_SCAN_BELOW_RANGE = 44,       /* saturation-temperature scan fell below its range */
    ZEOT_ERR_ROOT_NOT_CONVERGED = 57,     /* volume root not converged in 50 iterations */
    ZEOT_ERR_FLASH_NOT_CONVERGED = 58,    /* isothermal flash not converged in 100 passes */
    ZEOT_ERR_ENTHALPY_SEARCH = 59,        /* enthalpy search: 60 evaluations */
    ZEOT_ERR_ENTHALPY_RANGE = 60,         /* enthalpy outside the range of [13.15 K, 523.15 K] */
    ZEOT_ERR_ENTROPY_SEARCH = 61,         /* entropy search: 60 evaluations */
    ZEOT_ERR_ENTROPY_RANGE = 62,          /* entropy outside the range of [13.15 K, 523.15 K] */
    ZEOT_ERR_IDEAL_ESTIMATE = 63,         /* saturation-temperature estimate: 200 iterations */
    ZEOT_ERR_FLASH_SCAN = 64,             /* saturation-temperature scan: 80 passes */
    ZEOT_ERR_SATURATION_REFINE = 65,      /* saturation-temperature refinement failed */
    ZEOT_ERR_SATURATION_PRESSURE = 66,    /* saturation pressure not converged in 100 passes */
    ZEOT_ERR_ENTHALPY_SPLIT = 67,         /* two-phase split did not meet the enthalpy */
    ZEOT_ERR_ENTROPY_SPLIT = 68,          /* two-phase split did not meet the entropy */
    ZEOT_ERR_SOLVER_FAILED = 70,          /* a solver failed without a code of its own */
    ZEOT_ERR_NO_SATURATION_POINT = 71,    /* PLZEOT, TLZEOT: no saturation point at this T (or P):
                                             the branch traced from a converged point ends in
                                             its critical region first, or the feed's closed
                                             envelope has none of this side there */
    ZEOT_ERR_ENVELOPE_START = 72,         /* phase envelope: no saturation point at the start pressure */
    ZEOT_ERR_ENVELOPE_STOPPED = 73,       /* phase envelope: the continuation failed before the curve closed */
    ZEOT_ERR_CRITICAL_POINT = 74,         /* critical point: the criticality conditions were not met */
    ZEOT_ERR_COINCIDING_ROOTS = 90,       /* saturation state with liquid and vapour roots within 0.5 %
                                             (also a bubble or dew search that converged onto the feed) */
    ZEOT_ERR_NO_ROOT = 220,               /* no volume root of the requested kind */
    ZEOT_ERR_WATER_METHANOL = 300,        /* water-methanol enthalpy correction failed */

    /* Calls refused before anything is solved. */
    ZEOT_ERR_REFUSED_N = 500,             /* N outside 1..20 */
    ZEOT_ERR_REFUSED_ID = 501,            /* identifier not finite or outside 1..48 */
    ZEOT_ERR_REFUSED_DUPLICATE_ID = 502,  /* the same identifier twice */
    ZEOT_ERR_REFUSED_TEMPERATURE = 503,   /* T or T0 not finite or not positive */
    ZEOT_ERR_REFUSED_PRESSURE = 504,      /* P not finite or not positive */
    ZEOT_ERR_REFUSED_STATE_VALUE = 505,   /* H, S, dT or the input L not finite */
    ZEOT_ERR_REFUSED_COMPOSITION = 506,   /* a mole fraction negative or not finite */
    ZEOT_ERR_REFUSED_COMPOSITION_SUM = 507, /* mole fractions with a sum that is not positive */
    ZEOT_ERR_REFUSED_LIQUID_FRACTION = 508, /* PLZEOT: L outside 0..1 */

    ZEOT_ERR_NOT_FINITE = 510             /* the answer held a non-finite value */
};

/* Return value of an export called with a null pointer argument. */
#define ZEOT_RETURN_NULL_ARGUMENT 1

/* ---- zeot_ functions (see the convention at the top) ---- */

/* Codes of the zeot_ functions, besides ZEOT_OK and ZEOT_ERR_REFUSED_ID. */
enum {
    ZEOT_OK = 0,
    ZEOT_ERR_NULL_POINTER = 520,          /* a required pointer argument is NULL */
    ZEOT_ERR_TRUNCATED = 521,             /* the text did not fit; truncated copy, full length */
    ZEOT_ERR_NO_SUCH_ALIAS = 522,         /* alias index outside 0..alias_count - 1 */
    ZEOT_ERR_NO_SUCH_CALCULATION = 523,   /* zeot_calculate*: not one of ZEOT_CALC_* */
    ZEOT_ERR_REFUSED_COUNT = 524,         /* zeot_calculate_batch: count or threads negative */
    ZEOT_ERR_OUT_OF_MEMORY = 525,         /* zeot_calculate*: no memory for a model state */
    ZEOT_ERR_UNKNOWN_COMPONENT = 600,     /* no data-bank name, alias or identifier form */
    ZEOT_ERR_PAIR_DATA = 602              /* interaction parameters refused (struct zeot_pairs) */
};

/* Room of zeot_component.name, NUL included; every data-bank name fits. */
#define ZEOT_NAME_SIZE 32

/* One data-bank entry in SI units, as the C++ interface reports it. The layout
 * has no padding on any platform (the doubles start at byte 40; 128 bytes in
 * all), so that VBA (a Type of two Long, Byte name(0 To 31), then Double) and
 * Fortran (a bind(c) derived type) can mirror it. */
struct zeot_component {
    int32_t id;                    /* identifier 1..48 */
    int32_t alias_count;           /* number of aliases (zeot_component_alias) */
    char name[ZEOT_NAME_SIZE];     /* data-bank name, NUL-padded; "" for ids 40 and 41 */
    double critical_temperature;   /* K */
    double critical_pressure;      /* Pa (stored atm * 101325) */
    double molar_mass;             /* kg/mol (stored g/mol / 1000) */
    double boiling_temperature;    /* K, normal boiling point */
    double vaporisation_enthalpy;  /* J/mol at the boiling point (stored cal/mol * 4.1868) */
    double riedel_factor;          /* Riedel's alpha_c */
    double parachor;               /* (cm3/mol)(dyn/cm)^(1/4) */
    double cp_a;                   /* ideal-gas Cp = a + b T + c T^2 + d / T^2: J/(mol K) */
    double cp_b;                   /* J/(mol K^2) */
    double cp_c;                   /* J/(mol K^3) */
    double cp_d;                   /* J K/mol (the stored cal values * 4.1868) */
};

/* A static English sentence describing a code of slot 4 or a status of a
 * zeot_ function (any int; unknown codes get a sentence saying so). Never
 * NULL; the string belongs to the library. */
ZEOT_API const char* ZEOT_CALL zeot_error_message(int32_t code);
/* The same sentence copied into the caller's buffer (text convention above).
 * 0 or ZEOT_ERR_TRUNCATED. */
ZEOT_API int32_t ZEOT_CALL zeot_error_message_copy(int32_t code, char* buffer, int32_t size,
                                                   int32_t* length);

/* Number of data-bank identifiers (48) into *count. 0 or ZEOT_ERR_NULL_POINTER. */
ZEOT_API int32_t ZEOT_CALL zeot_component_count(int32_t* count);
/* The entry of identifier id (1..48) into *info. 0, ZEOT_ERR_REFUSED_ID or
 * ZEOT_ERR_NULL_POINTER. */
ZEOT_API int32_t ZEOT_CALL zeot_component_info(int32_t id, struct zeot_component* info);
/* Identifier of a name into *id. Accepted, ASCII case-insensitive and with
 * blanks, tabs, hyphens and underscores ignored: the data-bank name
 * ("n-butane"), an alias ("nC4", "CO2", "H2O", "MeOH", ...), or the
 * identifier written as "13", "#13" or "id13" (blanks ignored; the only way
 * to name the unnamed ids 40 and 41). 0, ZEOT_ERR_UNKNOWN_COMPONENT for
 * anything else, ZEOT_ERR_REFUSED_ID for an identifier form outside 1..48,
 * ZEOT_ERR_NULL_POINTER. These are the rules of zeot::component_id. */
ZEOT_API int32_t ZEOT_CALL zeot_component_id(const char* name, int32_t* id);
/* Display name of identifier id: the data-bank name, "#40" and "#41" for the
 * unnamed entries (text convention above). 0, ZEOT_ERR_TRUNCATED,
 * ZEOT_ERR_REFUSED_ID or ZEOT_ERR_NULL_POINTER. */
ZEOT_API int32_t ZEOT_CALL zeot_component_name(int32_t id, char* buffer, int32_t size,
                                               int32_t* length);
/* Alias number index (0..alias_count - 1, in the listed order) of identifier
 * id (text convention above). 0, ZEOT_ERR_TRUNCATED, ZEOT_ERR_REFUSED_ID,
 * ZEOT_ERR_NO_SUCH_ALIAS or ZEOT_ERR_NULL_POINTER. */
ZEOT_API int32_t ZEOT_CALL zeot_component_alias(int32_t id, int32_t index, char* buffer,
                                                int32_t size, int32_t* length);

/* ---- reentrant calculations ---- */

/* The calculations of zeot_calculate and zeot_calculate_batch; each runs the
 * algorithm of one legacy export and gives its answer bit for bit. */
enum {
    ZEOT_CALC_FLASH_TP = 1,                /* HTZEOT: given T and P */
    ZEOT_CALC_FLASH_PH = 2,                /* THZEOT: given P and H */
    ZEOT_CALC_FLASH_PS = 3,                /* TSZEOT: given P and S */
    ZEOT_CALC_BUBBLE_TEMPERATURE = 4,      /* BUBZEOT: given P, automatic search range */
    ZEOT_CALC_BUBBLE_TEMPERATURE_NEAR = 5, /* BUBTZEOT: given P, in [T0 - dT, T0 + dT] */
    ZEOT_CALC_DEW_TEMPERATURE = 6,         /* DEWZEOT: given P */
    ZEOT_CALC_SATURATION_TEMPERATURE = 7,  /* TLZEOT: given P and L (0 dew, else bubble) */
    ZEOT_CALC_SATURATION_PRESSURE = 8      /* PLZEOT: given T and L (0 dew, else bubble) */
};

/* The state values of one calculation. Only the members the calculation
 * reads matter, the others are ignored:
 *   FLASH_TP: T, P              FLASH_PH: P, H             FLASH_PS: P, S
 *   BUBBLE_TEMPERATURE: P       BUBBLE_TEMPERATURE_NEAR: P, T0, dT
 *   DEW_TEMPERATURE: P          SATURATION_TEMPERATURE: P, liquid_fraction
 *   SATURATION_PRESSURE: T, liquid_fraction
 * Units and scales are those of the legacy exports, except that P is never
 * rewritten (the struct is the caller's, read only). Seven doubles, no
 * padding (56 bytes on every platform). */
struct zeot_point {
    double T;               /* K */
    double P;               /* Pa */
    double H;               /* J/mol, the model's scale (slot 25) */
    double S;               /* J/(mol K), the model's scale (slot 26) */
    double liquid_fraction; /* mol/mol: 0 asks for the dew point, any other value the bubble
                               point (SATURATION_PRESSURE: within 0..1) */
    double T0;              /* K, centre of the bubble search interval */
    double dT;              /* K, its half-width */
};

/* One calculation on a model state of its own: reentrant, no process-wide
 * lock, so that calls from any number of threads run in parallel.
 *   calculation  ZEOT_CALC_*;
 *   n, ids, z    the mixture: n components (1..20), their data-bank
 *                identifiers (1..48, all different) and overall mole
 *                fractions (finite, >= 0, positive sum; used as given);
 *   point        the state values (struct zeot_point);
 *   res          80 doubles (ZEOT_RESULT_SIZE): the result vector, slot k in
 *                res[k - 1], exactly what the legacy export writes for the
 *                same arguments (P in slot 1 in Pa, as (P / 1000) * 1000);
 *   quality      may be NULL; for BUBBLE_TEMPERATURE the largest relative
 *                fugacity mismatch in percent (BUBZEOT's quality), for every
 *                other calculation 0.
 * Returns 0 with res and *quality written, or the code of the failure, with
 * nothing written: ZEOT_ERR_NULL_POINTER (ids, z, point or res NULL),
 * ZEOT_ERR_NO_SUCH_CALCULATION, ZEOT_ERR_OUT_OF_MEMORY, or the code the
 * legacy export reports in slot 4 for the same call: a refusal (500-508), a
 * solver failure (3..300) or ZEOT_ERR_NOT_FINITE. zeot_error_message()
 * describes every code. Never takes the legacy exports' lock, and keeps the
 * caller's floating-point state on zeot32.dll. */
ZEOT_API int32_t ZEOT_CALL zeot_calculate(int32_t calculation, int32_t n, const int32_t* ids,
                                          const double* z, const struct zeot_point* point,
                                          double* res, int32_t* quality);

/* One calculation over count points of one mixture, on a pool of worker
 * threads; each point runs as zeot_calculate on a model state of its own, so
 * every answer is bit for bit that of zeot_calculate, whatever the thread
 * count and the order in which the workers take the points.
 *   calculation, n, ids, z  as for zeot_calculate;
 *   count        number of points (>= 0);
 *   points       count struct zeot_point;
 *   res          count * 80 doubles: the result vector of point k in
 *                res[80 k .. 80 k + 79]; a point that fails gets the legacy
 *                form of a failure there (every slot 0.0, its code in slot 4);
 *   codes        count int32: 0 where the point succeeded, else its code (the
 *                return value zeot_calculate gives for it);
 *   qualities    count int32, or NULL: the quality of each point as
 *                zeot_calculate's quality (0 where the point failed);
 *   threads      worker threads: 0 = one per processor the system reports;
 *                never more than count; 1 runs every point in the calling
 *                thread. A thread that cannot be started leaves its share to
 *                the others.
 * Returns 0 when every point has been run (each point's outcome is in codes),
 * or, with nothing written: ZEOT_ERR_NULL_POINTER (ids, z, points, res or
 * codes NULL), ZEOT_ERR_NO_SUCH_CALCULATION, ZEOT_ERR_REFUSED_COUNT (count
 * or threads negative), ZEOT_ERR_OUT_OF_MEMORY. Reentrant; the calling
 * thread waits for the workers. */
ZEOT_API int32_t ZEOT_CALL zeot_calculate_batch(int32_t calculation, int32_t n,
                                                const int32_t* ids, const double* z,
                                                int32_t count, const struct zeot_point* points,
                                                double* res, int32_t* codes, int32_t* qualities,
                                                int32_t threads);

/* ---- derived properties of a state ---- */

/* Room of the per-component arrays below: the largest mixture. */
#define ZEOT_MAX_COMPONENTS 20

/* What zeot_properties reads of a state: the values a calculation reported
 * (the C++ State's fields). 8 + 5 * 8 + 2 * 160 = 368 bytes, no padding. */
struct zeot_state_values {
    int32_t calculation;        /* ZEOT_CALC_* that gave the state */
    int32_t phases;             /* 1: the liquid is reported, 2: the vapour, 3: both */
    double T;                   /* K, slot 2 */
    double P;                   /* Pa, slot 1 */
    double liquid_fraction;     /* mol/mol, slot 3 */
    double liquid_molar_volume; /* m3/mol, slot 11 / 1000 (0 when not reported) */
    double vapour_molar_volume; /* m3/mol, slot 12 / 1000 */
    double x[ZEOT_MAX_COMPONENTS]; /* liquid mole fractions, slots 40.. */
    double y[ZEOT_MAX_COMPONENTS]; /* vapour mole fractions, slots 60.. */
};

/* Derived properties of one phase, SI units (docs/results.md defines each).
 * 8 + 13 * 8 + 3 * 160 + 3200 = 3792 bytes, no padding. */
struct zeot_derived_phase {
    int32_t present;            /* 1 when the state reports the phase, else 0 (all 0.0) */
    int32_t unused;             /* 0 */
    double molar_volume;        /* m3/mol, the refined root */
    double cv;                  /* J/(mol K) */
    double cp;                  /* J/(mol K) */
    double cp_cv_ratio;
    double isentropic_exponent;
    double speed_of_sound;      /* m/s */
    double joule_thomson;       /* K/Pa */
    double isothermal_compressibility; /* 1/Pa */
    double volume_expansivity;  /* 1/K */
    double dP_dT_V;             /* Pa/K */
    double dP_dV_T;             /* Pa mol/m3 */
    double dH_dP_T;             /* J/(mol Pa) */
    double residual_gibbs_energy; /* J/mol */
    double ln_phi[ZEOT_MAX_COMPONENTS];
    double dln_phi_dT[ZEOT_MAX_COMPONENTS]; /* 1/K */
    double dln_phi_dP[ZEOT_MAX_COMPONENTS]; /* 1/Pa */
    double dln_phi_dn[ZEOT_MAX_COMPONENTS * ZEOT_MAX_COMPONENTS]; /* [i * n + j] */
};

/* The derived properties of a state. 2 * 3792 + 160 + 16 + 24 = 7784 bytes,
 * no padding. The has_ flags say which of the last three are set (1) or do
 * not apply (0, the value 0.0). */
struct zeot_derived_properties {
    struct zeot_derived_phase liquid;
    struct zeot_derived_phase vapour;
    double K[ZEOT_MAX_COMPONENTS];   /* y_i / x_i when both phases are reported, else 0.0 */
    int32_t has_speed_of_sound;      /* a two-phase flash state */
    int32_t has_joule_thomson;       /* a two-phase flash state, not water-methanol */
    int32_t has_saturation_slope;    /* a bubble or dew point */
    int32_t unused;
    double speed_of_sound;           /* m/s, Wood's rule */
    double joule_thomson;            /* K/Pa, (dT/dP)_H with the phases in equilibrium */
    double saturation_slope;         /* Pa/K, dP/dT of the saturation curve */
};

/* The derived properties of a state that a calculation of mixture (n, ids,
 * z) gave, as zeot::properties computes them (the data bank's interaction
 * parameters; zeot_properties_with_pairs below takes the caller's). Reentrant: a model state of the calling thread's own.
 * Returns 0 with *out written, or with nothing written:
 * ZEOT_ERR_NULL_POINTER, ZEOT_ERR_NO_SUCH_CALCULATION (state->calculation),
 * the refusal codes of the mixture (500, 501, 502, 506, 507),
 * ZEOT_ERR_REFUSED_TEMPERATURE or _PRESSURE (not finite and positive),
 * ZEOT_ERR_REFUSED_STATE_VALUE (phases outside 1..3, or a reported phase
 * without a finite positive molar volume), ZEOT_ERR_NO_ROOT (a phase without a volume root near the reported one),
 * ZEOT_ERR_OUT_OF_MEMORY. */
ZEOT_API int32_t ZEOT_CALL zeot_properties(int32_t n, const int32_t* ids, const double* z,
                                           const struct zeot_state_values* state,
                                           struct zeot_derived_properties* out);

/* ---- interaction parameters set by the caller ---- */

/* The model's binary data in place of the data bank's for one call
 * (docs/interaction-parameters.md; the C++ Mixture's overrides): pair
 * factors of the mixing rule, special pairs (an NRTL alpha with interaction
 * energies or a pair factor, each linear in T) and K-value correction pairs.
 * The calculations that take them are the _with_pairs forms of the functions
 * above and below: each is the function of the same name with one argument
 * more, `const struct zeot_pairs* pairs`, placed after the mixture's
 * arguments. pairs NULL, or every count 0, is the data bank's and gives the
 * function without _with_pairs bit for bit. The functions without
 * _with_pairs keep their signatures (callers of those are not touched).
 * The arrays are the caller's, read during the call only; an entry whose
 * pair appears again later in its array is replaced by the later one.
 * A pairs argument is checked before anything is solved, after the mixture:
 * ZEOT_ERR_REFUSED_ID when an identifier of an entry is not a component of
 * the mixture, ZEOT_ERR_PAIR_DATA for a pair of one component, a value that
 * is not finite, a pair factor of 0 (the mixing rule reserves it), a special
 * pair of another form than the two below, a negative count, a count above
 * 0 with its array NULL, or more than 20 ordered pairs of the mixture with a
 * K-value correction (the bank's not removed and the caller's present).
 * zeot_pairs_check gives the same code with a sentence naming the pair. */

/* A pair factor of the unordered pair (id1, id2). 16 bytes, no padding. */
struct zeot_pair_factor {
    int32_t id1;
    int32_t id2;
    double value;  /* dimensionless; 1.0 leaves the cross energy uncorrected */
};

/* How a special pair sets its cross interaction (zeot::SpecialPairForm). */
enum {
    ZEOT_SPECIAL_PAIR_ENERGIES = 0,    /* C_12 and C_21 given directly */
    ZEOT_SPECIAL_PAIR_FACTOR = 1       /* a pair factor linear in T */
};

/* A special pair of (id1, id2) in either order. Its presence is the flag
 * present (1, or 0 to remove the bank's special pair), not a value: alpha 0
 * is an ordinary value of a present pair. 16 + 8 * 8 = 80 bytes, no padding. */
struct zeot_special_pair {
    int32_t id1;
    int32_t id2;
    int32_t present;      /* 1 or 0 */
    int32_t form;         /* ZEOT_SPECIAL_PAIR_* */
    double alpha;         /* alpha = alpha + alpha_T T, dimensionless */
    double alpha_T;       /* 1/K */
    double energy_12;     /* J/mol, C of id1 around id2 = energy_12 + energy_12_T T */
    double energy_12_T;   /* J/(mol K) */
    double energy_21;     /* J/mol, C of id2 around id1 */
    double energy_21_T;   /* J/(mol K) */
    double factor;        /* ZEOT_SPECIAL_PAIR_FACTOR: factor + factor_T T */
    double factor_T;      /* 1/K */
};

/* A K-value correction of the ordered pair (id1, id2): the K-value of id1 in
 * the presence of id2 raised to sum_j x_j f_j, f = p1 + p2 tanh(p4 (T - p3)).
 * present 0 removes the bank's pair of that order. 16 + 4 * 8 = 48 bytes. */
struct zeot_k_correction {
    int32_t id1;
    int32_t id2;
    int32_t present;   /* 1 or 0 */
    int32_t reserved;  /* 0 */
    double p1;         /* dimensionless */
    double p2;         /* dimensionless */
    double p3;         /* K */
    double p4;         /* 1/K */
};

/* The caller's interaction parameters of one mixture: three arrays of the
 * caller's with their counts (an array may be NULL when its count is 0). */
struct zeot_pairs {
    int32_t factor_count;
    int32_t special_count;
    int32_t k_count;
    int32_t reserved;  /* 0 */
    const struct zeot_pair_factor* factors;
    const struct zeot_special_pair* special_pairs;
    const struct zeot_k_correction* k_corrections;
};

/* The data bank's values of a pair (what applies without pairs): the pair
 * factor of (id1, id2); the special pair from id1's side (present 0 with the
 * rest neutral when the pair is not special); the K-value correction of the
 * ordered pair (present 0 when it has none). 0, ZEOT_ERR_NULL_POINTER,
 * ZEOT_ERR_REFUSED_ID (outside 1..48), ZEOT_ERR_PAIR_DATA (id1 == id2). */
ZEOT_API int32_t ZEOT_CALL zeot_bank_pair_factor(int32_t id1, int32_t id2, double* value);
ZEOT_API int32_t ZEOT_CALL zeot_bank_special_pair(int32_t id1, int32_t id2,
                                                  struct zeot_special_pair* pair);
ZEOT_API int32_t ZEOT_CALL zeot_bank_k_correction(int32_t id1, int32_t id2,
                                                  struct zeot_k_correction* correction);

/* The check of pairs for the mixture (n, ids): the code a calculation with
 * them would be refused with (0 when they are accepted), and the sentence
 * of a refusal, naming the pair, into the caller's buffer (text convention;
 * an empty text for 0). Unlike the other functions it writes the sentence
 * with a refusal: its return value is the code of the pairs (or
 * ZEOT_ERR_NULL_POINTER for pairs NULL, the codes of a refused mixture
 * 500-502, or ZEOT_ERR_TRUNCATED when the pairs are accepted but buffer
 * cannot hold the empty text); a sentence that does not fit is truncated,
 * with its full length in *length. */
ZEOT_API int32_t ZEOT_CALL zeot_pairs_check(int32_t n, const int32_t* ids,
                                            const struct zeot_pairs* pairs, char* buffer,
                                            int32_t size, int32_t* length);

/* zeot_calculate, zeot_calculate_batch and zeot_properties with the
 * caller's interaction parameters (see above). */
ZEOT_API int32_t ZEOT_CALL zeot_calculate_with_pairs(int32_t calculation, int32_t n,
                                                     const int32_t* ids, const double* z,
                                                     const struct zeot_pairs* pairs,
                                                     const struct zeot_point* point,
                                                     double* res, int32_t* quality);
ZEOT_API int32_t ZEOT_CALL zeot_calculate_batch_with_pairs(
    int32_t calculation, int32_t n, const int32_t* ids, const double* z,
    const struct zeot_pairs* pairs, int32_t count, const struct zeot_point* points, double* res,
    int32_t* codes, int32_t* qualities, int32_t threads);
ZEOT_API int32_t ZEOT_CALL zeot_properties_with_pairs(int32_t n, const int32_t* ids,
                                                      const double* z,
                                                      const struct zeot_pairs* pairs,
                                                      const struct zeot_state_values* state,
                                                      struct zeot_derived_properties* out);

/* ---- phase envelopes, critical points and binary diagrams ---- */

/* These functions trace the model's phase boundary (zeot::envelope,
 * zeot::critical_point, zeot::pxy and zeot::txy of zeot.hpp) and follow the
 * convention at the top, with these differences:
 *   - they are exported from libzeot.so only, not from the Windows DLLs
 *     zeot32.dll and zeot64.dll (they are built on the C++ interface, which
 *     the DLLs do not carry); they are declared with ZEOT_NATIVE_API, and not
 *     at all on Windows;
 *   - they return arrays in the caller's storage: (array, int32_t capacity,
 *     int32_t* count). capacity is the room of the array in elements. The
 *     first min(capacity, total) elements are copied and *count receives the
 *     total number; when the total exceeds capacity the call returns
 *     ZEOT_ERR_TRUNCATED with that partial copy made (the text rule above,
 *     applied to elements). capacity 0 copies nothing (the array may then be
 *     NULL) and only reports the count, at the price of the whole
 *     calculation; an array large enough for max_points points per curve
 *     always fits;
 *   - a mixture is (n, ids, z): n components 1..20, their identifiers 1..48
 *     as int32 and their amounts (normalised to mole fractions as in
 *     zeot::Mixture); the codes of a refused mixture are 500, 501, 502, 506
 *     and 507;
 *   - a calculation that fails returns its code (72..74 and the solver
 *     codes, ZEOT_ERR_REFUSED_* for arguments outside their ranges,
 *     ZEOT_ERR_OUT_OF_MEMORY) and writes nothing;
 *   - every call owns its model state: calls from several threads run in
 *     parallel (no lock). Units are SI: K, Pa, m3/mol, kg/m3. */
#if !defined(_WIN32)

#if defined(__GNUC__)
#define ZEOT_NATIVE_API __attribute__((visibility("default")))
#else
#define ZEOT_NATIVE_API
#endif

/* Side of the envelope a point lies on (zeot::EnvelopeBranch). */
enum {
    ZEOT_BRANCH_DEW = 0,    /* vapour fraction 1, or the side of a quality line traced first */
    ZEOT_BRANCH_BUBBLE = 1  /* vapour fraction 0, or the other side */
};

/* What a point of an envelope is (zeot::EnvelopePointKind). */
enum {
    ZEOT_POINT_SATURATION = 0,   /* a dew or bubble point (a point of the quality line) */
    ZEOT_POINT_REGION_LIMIT = 1  /* a point of the two-phase region's upper limit that joins
                                    dew and bubble branches ending before a critical point
                                    (K-value correction pairs, methane-rich feeds): the split
                                    of the feed where it ceases to exist, its vapour fraction
                                    from 1 at the dew end to 0 at the bubble end, branch dew */
};

/* One point of a traced curve (zeot::EnvelopePoint without its arrays).
 * 72 bytes, no padding. */
struct zeot_envelope_point {
    double T;                    /* K */
    double P;                    /* Pa */
    double vapour_fraction;      /* mol vapour / mol mixture of the curve at this point */
    double liquid_molar_volume;  /* m3/mol */
    double vapour_molar_volume;  /* m3/mol */
    double liquid_density;       /* kg/m3 */
    double vapour_density;       /* kg/m3 */
    int32_t curve;               /* 0 the envelope, k the k-th quality line (1-based) */
    int32_t branch;              /* ZEOT_BRANCH_DEW or ZEOT_BRANCH_BUBBLE */
    int32_t kind;                /* ZEOT_POINT_SATURATION or ZEOT_POINT_REGION_LIMIT */
    int32_t reserved;            /* 0 */
};

/* One traced curve: its points are points[first .. first + count - 1].
 * 24 bytes, no padding. */
struct zeot_envelope_curve {
    double vapour_fraction;  /* beta of the points before the critical point */
    int32_t first;
    int32_t count;
    int32_t complete;        /* 1: traced to its end at low pressure on both sides */
    int32_t reserved;        /* 0 */
};

/* A special point (zeot::EnvelopeSpecialPoint). 24 bytes. */
struct zeot_special_point {
    int32_t found;   /* 1 where the curve reaches it, else 0 with T = P = 0 */
    int32_t reserved;
    double T;        /* K */
    double P;        /* Pa */
};

/* The special points of an envelope. */
struct zeot_envelope_special {
    struct zeot_special_point critical;        /* where the dew and bubble branches meet */
    struct zeot_special_point eos_critical;    /* from the criticality conditions of the EOS */
    struct zeot_special_point cricondenbar;    /* largest pressure of the envelope */
    struct zeot_special_point cricondentherm;  /* largest temperature of the envelope */
};

/* The critical point of the equation of state (zeot::CriticalPointResult). */
struct zeot_critical_point_result {
    double T;             /* K */
    double P;             /* Pa */
    double molar_volume;  /* m3/mol */
    double density;       /* kg/m3 */
};

/* One point of a binary diagram. 40 bytes, no padding. */
struct zeot_binary_point {
    double T;              /* K */
    double P;              /* Pa */
    double x1;             /* mole fraction of the first component in the liquid */
    double y1;             /* in the vapour */
    int32_t branch;        /* 0, 1, ...: the branch the point belongs to, in the diagram's order */
    int32_t critical_end;  /* 1 when its branch ends where liquid and vapour become one */
};

/* The phase envelope of the mixture (zeot::envelope) with quality_count
 * quality lines of the vapour fractions quality_lines[0..quality_count-1]
 * (each strictly between 0 and 1; quality_lines may be NULL when
 * quality_count is 0). start_pressure in Pa, 0 lets the tracer choose;
 * max_points per curve (>= 2).
 *   curves: quality_count + 1 entries, the envelope first (required);
 *   points: the points of every curve, curve after curve, capacity entries;
 *   K, x, y: NULL, or room for capacity * n doubles each: the K-values, the
 *     liquid and the vapour mole fractions of point i in [i * n .. i * n + n - 1];
 *   special: the special points (required).
 * 0, ZEOT_ERR_TRUNCATED (the points did not fit), ZEOT_ERR_NULL_POINTER,
 * ZEOT_ERR_REFUSED_STATE_VALUE (a quality line outside (0, 1), max_points
 * below 2, a negative quality_count), ZEOT_ERR_REFUSED_PRESSURE, the codes
 * of a refused mixture, or the code of the failed calculation (72). */
ZEOT_NATIVE_API int32_t ZEOT_CALL zeot_envelope(
    int32_t n, const int32_t* ids, const double* z, const double* quality_lines,
    int32_t quality_count, double start_pressure, int32_t max_points,
    struct zeot_envelope_curve* curves, struct zeot_envelope_point* points, double* K, double* x,
    double* y, int32_t capacity, int32_t* count, struct zeot_envelope_special* special);

/* The critical point of the mixture from the criticality conditions of the
 * equation of state (zeot::critical_point) into *result. 0,
 * ZEOT_ERR_NULL_POINTER, the codes of a refused mixture, or
 * ZEOT_ERR_CRITICAL_POINT. */
ZEOT_NATIVE_API int32_t ZEOT_CALL zeot_critical_point(int32_t n, const int32_t* ids,
                                                     const double* z,
                                                     struct zeot_critical_point_result* result);

/* P-x-y diagram at temperature T (K) and T-x-y diagram at pressure P (Pa)
 * of the binary (id1, id2) (zeot::pxy, zeot::txy); points_per_branch as
 * there (>= 2). The points of every branch, branch after branch, into
 * points (capacity entries, array convention above). 0, ZEOT_ERR_TRUNCATED,
 * ZEOT_ERR_NULL_POINTER, ZEOT_ERR_REFUSED_ID, ZEOT_ERR_REFUSED_DUPLICATE_ID,
 * ZEOT_ERR_REFUSED_TEMPERATURE or ZEOT_ERR_REFUSED_PRESSURE,
 * ZEOT_ERR_REFUSED_STATE_VALUE (points_per_branch below 2), or the code of
 * the failed calculation. */
ZEOT_NATIVE_API int32_t ZEOT_CALL zeot_pxy(int32_t id1, int32_t id2, double T,
                                          int32_t points_per_branch,
                                          struct zeot_binary_point* points, int32_t capacity,
                                          int32_t* count);
ZEOT_NATIVE_API int32_t ZEOT_CALL zeot_txy(int32_t id1, int32_t id2, double P,
                                          int32_t points_per_branch,
                                          struct zeot_binary_point* points, int32_t capacity,
                                          int32_t* count);

/* zeot_envelope, zeot_critical_point, zeot_pxy and zeot_txy with the
 * caller's interaction parameters (the section above; for pxy and txy those
 * of the binary (id1, id2)). */
ZEOT_NATIVE_API int32_t ZEOT_CALL zeot_envelope_with_pairs(
    int32_t n, const int32_t* ids, const double* z, const struct zeot_pairs* pairs,
    const double* quality_lines, int32_t quality_count, double start_pressure,
    int32_t max_points, struct zeot_envelope_curve* curves, struct zeot_envelope_point* points,
    double* K, double* x, double* y, int32_t capacity, int32_t* count,
    struct zeot_envelope_special* special);
ZEOT_NATIVE_API int32_t ZEOT_CALL zeot_critical_point_with_pairs(
    int32_t n, const int32_t* ids, const double* z, const struct zeot_pairs* pairs,
    struct zeot_critical_point_result* result);
ZEOT_NATIVE_API int32_t ZEOT_CALL zeot_pxy_with_pairs(int32_t id1, int32_t id2,
                                                     const struct zeot_pairs* pairs, double T,
                                                     int32_t points_per_branch,
                                                     struct zeot_binary_point* points,
                                                     int32_t capacity, int32_t* count);
ZEOT_NATIVE_API int32_t ZEOT_CALL zeot_txy_with_pairs(int32_t id1, int32_t id2,
                                                     const struct zeot_pairs* pairs, double P,
                                                     int32_t points_per_branch,
                                                     struct zeot_binary_point* points,
                                                     int32_t capacity, int32_t* count);

/* ---- mixed-refrigerant Joule-Thomson cycle and composition optimiser ---- */

/* zeot::cycle::mixed_refrigerant_jt and zeot::cycle::optimise_composition of
 * zeot/mixed_refrigerant.hpp, under the convention of the envelope functions
 * above (libzeot.so only; a mixture (n, ids, z); arrays (array, capacity,
 * count); a failed call writes nothing; reentrant; SI units: K, Pa, J/mol,
 * J/kg). The caller's interaction parameters come as `pairs` (NULL: the
 * data bank's), checked as for the _with_pairs forms. docs/cycles.md
 * describes the cycle and the optimiser. */

/* The operating conditions (zeot::cycle::JouleThomsonConditions). 40 bytes. */
struct zeot_jt_conditions {
    double P_high;         /* Pa, the recuperator's hot stream */
    double P_low;          /* Pa, below P_high */
    double T_cold;         /* K, the cold end, where the load is taken */
    double T_warm;         /* K, above T_cold */
    int32_t temperatures;  /* of the table, equally spaced, both ends included (>= 2) */
    int32_t reserved;      /* 0 */
};

/* One temperature of the table. 64 bytes, no padding. */
struct zeot_jt_point {
    double T;                     /* K */
    double h_high;                /* J/mol, slot 25 of HTZEOT at (T, P_high); 0 if failed */
    double h_low;                 /* J/mol, at (T, P_low) */
    double dh;                    /* J/mol, h_low - h_high */
    double dh_mass;               /* J/kg */
    double vapour_fraction_high;  /* mol/mol */
    double vapour_fraction_low;   /* mol/mol */
    int32_t code_high;            /* 0, or the code of the failed flash at P_high */
    int32_t code_low;             /* 0, or the code of the failed flash at P_low */
};

/* One point of the recuperator along its duty. 40 bytes. */
struct zeot_recuperator_point {
    double duty;    /* J/mol from the warm end */
    double T_hot;   /* K, the high-pressure stream */
    double T_cold;  /* K, the low-pressure stream */
    double h_hot;   /* J/mol */
    double h_cold;  /* J/mol */
};

/* Status of the recuperator (zeot::cycle::RecuperatorStatus). */
enum {
    ZEOT_RECUPERATOR_COMPUTED = 0,
    ZEOT_RECUPERATOR_TABLE_FAILED = 1,          /* a state of the table failed */
    ZEOT_RECUPERATOR_ENTHALPY_NOT_RISING = 2,   /* h(T) of a stream does not rise */
    ZEOT_RECUPERATOR_NO_REFRIGERATION = 3,      /* min dh_T <= 0 */
    ZEOT_RECUPERATOR_LOAD_EXCEEDS_WARM_END = 4, /* the cold stream would leave above T_warm */
    ZEOT_RECUPERATOR_LOAD_EXCEEDS_COLD_END = 5, /* the hot stream would reach the valve below T_cold */
    ZEOT_RECUPERATOR_NO_DUTY = 6,
    ZEOT_RECUPERATOR_SOLVE_FAILED = 7           /* a flash of a temperature solve failed */
};

/* The numbers of one cycle besides its arrays (zeot::cycle::JouleThomsonCycle
 * and its Recuperator). 8 * 4 + 4 * 4 + 8 * 13 + 4 * 4 = 168 bytes. */
struct zeot_jt_summary {
    double molar_mass;                /* kg/mol */
    double min_dh;                    /* J/mol, over the temperatures that succeeded */
    double min_dh_mass;               /* J/kg */
    double T_at_min;                  /* K */
    int32_t index_of_min;             /* into the points */
    int32_t minimum_over_all_points;  /* 1 when no state failed */
    int32_t failures;                 /* failed states (each point has up to two) */
    int32_t recuperator_status;       /* ZEOT_RECUPERATOR_*; the values below are 0 unless 0 */
    double load;                      /* J/mol */
    double load_mass;                 /* J/kg */
    double duty;                      /* J/mol */
    double T_hot_out;                 /* K, the hot stream at the valve */
    double T_cold_out;                /* K, the cold stream at the warm end */
    double h_hot_in;                  /* J/mol */
    double h_hot_out;
    double h_cold_in;
    double h_cold_out;
    double pinch_dT;                  /* K, negative when the streams cross */
    double pinch_duty;                /* J/mol from the warm end */
    double pinch_T_hot;               /* K */
    double pinch_T_cold;              /* K */
    int32_t feasible;                 /* 1 when pinch_dT >= 0 to rounding */
    int32_t flash_calls;
    int32_t reserved[2];
};

/* The cycle of mixture (n, ids, z, pairs) at *conditions.
 *   load          J/mol; 0 takes the ideal load min dh_T;
 *   profile_points of the recuperator, 0 = temperatures (else >= 2);
 *   solve_profile 1 solves the profile's temperatures on the flash, 0 reads
 *                 them off the table;
 *   threads       of the table's batch (0 = one per processor);
 *   points        conditions->temperatures entries (required);
 *   profile       the recuperator's points (profile capacity entries, array
 *                 convention; *profile_count 0 when it was not computed);
 *   summary       required.
 * 0, ZEOT_ERR_TRUNCATED (the profile did not fit), ZEOT_ERR_NULL_POINTER,
 * ZEOT_ERR_REFUSED_PRESSURE, ZEOT_ERR_REFUSED_TEMPERATURE (also P_low >=
 * P_high, T_cold >= T_warm), ZEOT_ERR_REFUSED_STATE_VALUE (temperatures
 * below 2, profile_points 1 or negative, a load negative or not finite),
 * ZEOT_ERR_REFUSED_COUNT (threads negative), the codes of a refused mixture
 * or pairs, or the code of the first failure when every state fails. A
 * state that fails while others succeed is no failure of the call: its
 * point carries its code. */
ZEOT_NATIVE_API int32_t ZEOT_CALL zeot_mixed_refrigerant_jt(
    int32_t n, const int32_t* ids, const double* z, const struct zeot_pairs* pairs,
    const struct zeot_jt_conditions* conditions, double load, int32_t profile_points,
    int32_t solve_profile, int32_t threads, struct zeot_jt_point* points,
    struct zeot_recuperator_point* profile, int32_t profile_capacity, int32_t* profile_count,
    struct zeot_jt_summary* summary);

/* What the optimiser maximises (zeot::cycle::Objective). */
enum {
    ZEOT_OBJECTIVE_JT_CAPACITY_MOLAR = 0,  /* min dh_T, J/mol */
    ZEOT_OBJECTIVE_JT_CAPACITY_MASS = 1,   /* min dh_T, J/kg */
    ZEOT_OBJECTIVE_COP_COOLING = 2         /* the vapour-compression cycle's cooling COP
                                            * (zeot_optimise_composition_cop only) */
};

/* A free component and the bounds of its mole fraction. 24 bytes. */
struct zeot_free_component {
    int32_t id;        /* a component of the mixture */
    int32_t reserved;  /* 0 */
    double lower;      /* mol/mol */
    double upper;      /* mol/mol */
};

/* The optimiser's settings (zeot::cycle::OptimiseOptions). 40 bytes. */
struct zeot_optimise_options {
    int32_t objective;         /* ZEOT_OBJECTIVE_* */
    int32_t starts;            /* >= 1 */
    int32_t max_evaluations;   /* >= 1 */
    int32_t threads;           /* 0 = one per processor */
    uint64_t seed;
    double tolerance;          /* in the scaled variables, e.g. 1e-4 */
    double objective_tolerance; /* relative, e.g. 1e-7 */
};

/* Called on the calling thread after every round of evaluations (may be
 * NULL); context is the caller's pointer, passed through. */
typedef void(ZEOT_CALL* zeot_optimise_progress)(void* context, int32_t round,
                                                 int32_t evaluations, int32_t failed,
                                                 int32_t active_starts, int32_t has_best,
                                                 double best_objective);

/* The outcome besides its arrays. 32 bytes. */
struct zeot_optimise_summary {
    double best_objective;  /* in the objective's unit */
    int32_t evaluations;    /* compositions evaluated */
    int32_t infeasible;     /* compositions outside the bounds (not evaluated) */
    int32_t failures;       /* evaluations that failed (the total, also when truncated) */
    int32_t converged;      /* 1: every start ended by the tolerances */
    int32_t starts;
    int32_t reserved;
};

/* One start. 20 * 8 * 2 + 8 + 4 * 4 = 344 bytes. */
struct zeot_start_outcome {
    double initial_fractions[ZEOT_MAX_COMPONENTS];  /* mixture order */
    double best_fractions[ZEOT_MAX_COMPONENTS];     /* 0 when has_best is 0 */
    double best_objective;
    int32_t evaluations;
    int32_t restarts;
    int32_t has_best;
    int32_t converged;
};

/* An evaluation that failed. 20 * 8 + 16 + 8 = 184 bytes. */
struct zeot_failed_evaluation {
    double fractions[ZEOT_MAX_COMPONENTS];  /* mixture order */
    double T;        /* K, of the failed state */
    double P;        /* Pa */
    int32_t code;
    int32_t reserved;
};

/* The composition of mixture (n, ids, z, pairs) that maximises the
 * objective at *conditions, varying the free components' mole fractions
 * within their bounds (the last of them closes the sum; the others of the
 * mixture keep their fractions of z, normalised).
 *   best_fractions  n doubles (required): the best composition;
 *   summary         required;
 *   starts          options->starts entries, or NULL;
 *   failures        failure_capacity entries (array convention), may be NULL
 *                   with capacity 0; *failure_count the total.
 * 0, ZEOT_ERR_TRUNCATED (the failures did not fit; everything else
 * written), ZEOT_ERR_NULL_POINTER, ZEOT_ERR_REFUSED_ID (a free component
 * not of the mixture), ZEOT_ERR_REFUSED_STATE_VALUE (the problem: see
 * zeot::cycle::optimise_composition), the refusals of
 * zeot_mixed_refrigerant_jt for the conditions, the codes of a refused
 * mixture or pairs, or the code of the first failure when no evaluation
 * succeeded. options->objective is ZEOT_OBJECTIVE_JT_CAPACITY_MOLAR or _MASS
 * (else ZEOT_ERR_REFUSED_STATE_VALUE); the COP objective is
 * zeot_optimise_composition_cop's, below with the cycle's specification. */
ZEOT_NATIVE_API int32_t ZEOT_CALL zeot_optimise_composition(
    int32_t n, const int32_t* ids, const double* z, const struct zeot_pairs* pairs,
    const struct zeot_jt_conditions* conditions, int32_t free_count,
    const struct zeot_free_component* free_components,
    const struct zeot_optimise_options* options, zeot_optimise_progress progress,
    void* context, double* best_fractions, struct zeot_optimise_summary* summary,
    struct zeot_start_outcome* starts, struct zeot_failed_evaluation* failures,
    int32_t failure_capacity, int32_t* failure_count);
/* ---- P-h and T-s charts ---- */

/* zeot_chart makes the chart of zeot::chart::make (zeot/chart.hpp, which
 * describes the lines, their refinement and their gaps) and follows the
 * convention of the section above (libzeot.so only, arrays with capacity and
 * count, a mixture as (n, ids, z), a failed call writes nothing). Units: T in
 * K, P in Pa, h in J/mol and h_mass in J/kg, s in J/(mol K) and s_mass in
 * J/(kg K); isentropes and isenthalps are given and reported per mass. */

/* The chart (zeot::chart::Kind). */
enum {
    ZEOT_CHART_PH = 0,  /* P over h */
    ZEOT_CHART_TS = 1   /* T over s */
};

/* What a line holds constant (zeot::chart::Family), and the dome's branches. */
enum {
    ZEOT_LINE_ISOTHERM = 0,         /* value in K */
    ZEOT_LINE_ISOBAR = 1,           /* value in Pa */
    ZEOT_LINE_ISENTROPE = 2,        /* value in J/(kg K) */
    ZEOT_LINE_ISENTHALP = 3,        /* value in J/kg */
    ZEOT_LINE_VAPOUR_FRACTION = 4,  /* value in mol/mol */
    ZEOT_LINE_BUBBLE = 5,           /* the dome's bubble branch (value 0) */
    ZEOT_LINE_DEW = 6,              /* the dome's dew branch (value 1) */
    ZEOT_LINE_REGION_LIMIT = 7      /* the limit of the two-phase region closing the dome */
};

/* How the dome closes (zeot::chart::Closure). */
enum {
    ZEOT_CLOSURE_CRITICAL_POINT = 0,
    ZEOT_CLOSURE_REGION_LIMIT = 1,
    ZEOT_CLOSURE_OPEN = 2
};

/* The options (zeot::chart::Options); zero is the automatic choice of each
 * number. count[f] and values[f] for the families f = ZEOT_LINE_ISOTHERM ..
 * ZEOT_LINE_VAPOUR_FRACTION: count -1 the automatic values, 0 none, k > 0 the
 * k values at values[f] in the family's unit. */
struct zeot_chart_request {
    int32_t kind;             /* ZEOT_CHART_PH or ZEOT_CHART_TS */
    int32_t points_per_line;  /* 0: 41 */
    int32_t threads;          /* 0: one per processor */
    int32_t reserved;         /* 0 */
    double T_min, T_max;      /* K */
    double P_min, P_max;      /* Pa */
    double max_step;          /* 0: 0.02 of the x range */
    int32_t count[5];
    int32_t reserved2;        /* 0 */
    const double* values[5];
};

/* One line: its points are points[first .. first + count - 1], its gaps
 * gaps[gap_first .. gap_first + gap_count - 1]. 40 bytes. */
struct zeot_chart_line {
    int32_t family;      /* ZEOT_LINE_* */
    int32_t first;
    int32_t count;
    int32_t gap_first;
    int32_t gap_count;
    int32_t reserved;    /* 0 */
    double value;        /* the constant, in the family's unit */
    double value_molar;  /* isentrope J/(mol K), isenthalp J/mol, else = value */
};

/* One state (zeot::chart::Point). 72 bytes. */
struct zeot_chart_point {
    double T, P;             /* K, Pa */
    double h, h_mass;        /* J/mol, J/kg */
    double s, s_mass;        /* J/(mol K), J/(kg K) */
    double vapour_fraction;  /* mol/mol */
    double input;            /* the calculation's input besides P: T, H or S as given */
    int32_t source;          /* ZEOT_CALC_* of the calculation that gave it */
    int32_t reserved;        /* 0 */
};

/* Why a line is broken (zeot::chart::GapKind). */
enum {
    ZEOT_GAP_FAILED = 0,         /* states there failed */
    ZEOT_GAP_OUTSIDE_CHART = 1,  /* the line leaves the chart's temperature range */
    ZEOT_GAP_DISCONTINUITY = 2   /* the calculation's states jump there */
};

/* A break between points[index - 1] and points[index] of a line (index
 * relative to its first point). 32 bytes. */
struct zeot_chart_gap {
    int32_t index;
    int32_t failed;   /* states that failed there */
    int32_t code;     /* ZEOT_ERR_* of the first */
    int32_t kind;     /* ZEOT_GAP_* */
    double T, P;      /* the first failed state's given T (K) and P (Pa), 0 where not given */
};

/* The chart's frame and its dome's top. */
struct zeot_chart_summary {
    int32_t closure;       /* ZEOT_CLOSURE_* */
    int32_t has_top;       /* 1 when top holds the critical point or the limit's highest point */
    int32_t calculations;  /* states calculated */
    int32_t failures;      /* of which failed */
    double T_min, T_max;   /* K, the ranges used */
    double P_min, P_max;   /* Pa */
    double molar_mass;     /* kg/mol */
    struct zeot_chart_point top;
};

/* The chart of the mixture with the caller's interaction parameters (pairs,
 * NULL for the data bank's): the dome's branches first (ZEOT_LINE_BUBBLE,
 * ZEOT_LINE_DEW and, where it closes so, ZEOT_LINE_REGION_LIMIT), then the
 * lines in the order of zeot::chart::make, into the three arrays (array
 * convention above; ZEOT_ERR_TRUNCATED when any of them is too small, with
 * every count the full number) and *summary (required). 0,
 * ZEOT_ERR_TRUNCATED, ZEOT_ERR_NULL_POINTER, the codes of a refused mixture
 * or option (503, 504, 505), or the code of the failed calculation (72). */
ZEOT_NATIVE_API int32_t ZEOT_CALL zeot_chart(
    int32_t n, const int32_t* ids, const double* z, const struct zeot_pairs* pairs,
    const struct zeot_chart_request* request, struct zeot_chart_line* lines,
    int32_t line_capacity, int32_t* line_count, struct zeot_chart_point* points,
    int32_t point_capacity, int32_t* point_count, struct zeot_chart_gap* gaps,
    int32_t gap_capacity, int32_t* gap_count, struct zeot_chart_summary* summary);

#endif /* !_WIN32 */

/* ---- vapour-compression cycle ---- */

/* The cycle of a refrigerant, pure or a zeotropic blend (zeot::cycle::
 * vapour_compression of zeot/cycle.hpp, which documents every quantity and
 * the assumptions). Native library only, under the convention of the
 * envelope functions above (ZEOT_NATIVE_API, arrays of the caller's, a
 * mixture as (n, ids, z), reentrant, SI units: K, Pa, J/mol, J/(mol K),
 * J/kg, kg/m3). */
#if !defined(_WIN32)

/* What the evaporator and condenser temperatures mean, and the internal
 * heat exchanger (zeot::cycle::EvaporatorTemperature, CondenserTemperature,
 * InternalHeatExchanger). */
enum {
    ZEOT_EVAPORATOR_DEW = 0,       /* dew temperature at the evaporator pressure */
    ZEOT_EVAPORATOR_MEAN = 1,      /* mean of the inlet (after the valve) and dew temperatures */
    ZEOT_CONDENSER_BUBBLE = 0,     /* bubble temperature at the condenser pressure */
    ZEOT_CONDENSER_MEAN = 1,       /* mean of the dew and bubble temperatures */
    ZEOT_IHX_NONE = 0,
    ZEOT_IHX_EFFECTIVENESS = 1,    /* ihx_value: effectiveness on the vapour side, 0..1 */
    ZEOT_IHX_SUCTION_SUPERHEAT = 2 /* ihx_value: the superheat it adds to the suction gas, K */
};

/* The state points (zeot::cycle::StatePoint), in the order of the flow. */
enum {
    ZEOT_VC_COMPRESSOR_SUCTION = 0,
    ZEOT_VC_COMPRESSOR_DISCHARGE = 1,
    ZEOT_VC_CONDENSER_INLET = 2,
    ZEOT_VC_CONDENSER_DEW = 3,
    ZEOT_VC_CONDENSER_BUBBLE = 4,
    ZEOT_VC_CONDENSER_OUTLET = 5,
    ZEOT_VC_IHX_LIQUID_OUTLET = 6,  /* with an internal heat exchanger */
    ZEOT_VC_VALVE_OUTLET = 7,
    ZEOT_VC_EVAPORATOR_DEW = 8,
    ZEOT_VC_EVAPORATOR_OUTLET = 9,
    ZEOT_VC_IHX_VAPOUR_OUTLET = 10, /* with an internal heat exchanger */
    ZEOT_VC_MAX_POINTS = 11         /* room for every point of any cycle */
};

/* The specification (zeot::cycle::VapourCompressionSpec). 8 * 8 + 4 * 4 =
 * 80 bytes, no padding. */
struct zeot_vc_spec {
    double evaporator_temperature;   /* K */
    double condenser_temperature;    /* K */
    double superheat;                /* K, evaporator outlet above its dew temperature */
    double subcooling;               /* K, condenser outlet below its bubble temperature */
    double isentropic_efficiency;    /* (0, 1] */
    double ihx_value;                /* see ZEOT_IHX_*; 0 with ZEOT_IHX_NONE */
    double suction_pressure_drop;    /* Pa */
    double discharge_pressure_drop;  /* Pa */
    int32_t evaporator_meaning;      /* ZEOT_EVAPORATOR_* */
    int32_t condenser_meaning;       /* ZEOT_CONDENSER_* */
    int32_t ihx;                     /* ZEOT_IHX_* */
    int32_t profile_points;          /* temperatures inside each exchanger's profile, >= 0 */
};

/* One state point. 8 * 8 + 8 = 72 bytes, no padding. */
struct zeot_vc_point {
    double T;                /* K */
    double P;                /* Pa */
    double h;                /* J/mol */
    double s;                /* J/(mol K) */
    double h_mass;           /* J/kg */
    double s_mass;           /* J/(kg K) */
    double vapour_fraction;  /* mol/mol */
    double density;          /* kg/m3 */
    int32_t kind;            /* ZEOT_VC_* */
    int32_t reserved;        /* 0 */
};

/* One point of an exchanger's profile, inlet to outlet. 32 bytes. */
struct zeot_vc_profile_point {
    double h;                /* J/mol */
    double h_mass;           /* J/kg */
    double T;                /* K */
    double vapour_fraction;  /* mol/mol */
};

/* The figures of the cycle (zeot::cycle::VapourCompressionResult) and the
 * counts of its arrays. 20 * 8 + 4 * 4 = 176 bytes, no padding. */
struct zeot_vc_result {
    double evaporator_pressure;          /* Pa */
    double condenser_pressure;           /* Pa */
    double pressure_ratio;               /* discharge / suction */
    double evaporator_glide;             /* K, dew minus valve outlet temperature */
    double evaporator_saturation_glide;  /* K, dew minus bubble at the evaporator pressure */
    double condenser_glide;              /* K, dew minus bubble at the condenser pressure */
    double q_evaporator;                 /* J/mol */
    double work;                         /* J/mol */
    double q_condenser;                  /* J/mol */
    double q_ihx;                        /* J/mol */
    double q_evaporator_mass;            /* J/kg, the mass-specific refrigerating capacity */
    double work_mass;                    /* J/kg */
    double q_condenser_mass;             /* J/kg */
    double q_ihx_mass;                   /* J/kg */
    double molar_mass;                   /* kg/mol */
    double cop_cooling;
    double cop_heating;
    double volumetric_capacity;          /* J/m3 of suction gas */
    double discharge_temperature;        /* K */
    double isentropic_discharge_temperature; /* K */
    int32_t point_count;                 /* state points of the cycle (9, or 11 with an IHX) */
    int32_t evaporator_count;            /* points of the evaporator's profile */
    int32_t condenser_count;             /* points of the condenser's profile */
    int32_t reserved;                    /* 0 */
};

/* The cycle of the mixture (n, ids, z) for *spec.
 *   result: the figures and the counts (required);
 *   points: room for point_capacity state points (ZEOT_VC_MAX_POINTS always
 *     fits), in the order of the flow;
 *   evaporator, condenser: room for profile_capacity profile points each
 *     (profile_points + 4 always fits);
 *   message, message_size, message_length: the sentence of a failure (text
 *     convention), which names the refused value or the state that has no
 *     solution; an empty text on success. May be NULL with size 0.
 * 0, ZEOT_ERR_TRUNCATED (an array did not fit: the partial copies are made,
 * the counts are the totals), ZEOT_ERR_NULL_POINTER, the codes of a refused
 * mixture, or the code of the failure: 503, 504, 505 for a specification
 * that gives no cycle, the code of the saturation calculation where the
 * condenser lies above the two-phase region (71), or the code of the state
 * that has no solution. A failure writes nothing but the message. */
ZEOT_NATIVE_API int32_t ZEOT_CALL zeot_vapour_compression(
    int32_t n, const int32_t* ids, const double* z, const struct zeot_vc_spec* spec,
    struct zeot_vc_result* result, struct zeot_vc_point* points, int32_t point_capacity,
    struct zeot_vc_profile_point* evaporator, struct zeot_vc_profile_point* condenser,
    int32_t profile_capacity, char* message, int32_t message_size, int32_t* message_length);
/* The same with the caller's interaction parameters (struct zeot_pairs). */
ZEOT_NATIVE_API int32_t ZEOT_CALL zeot_vapour_compression_with_pairs(
    int32_t n, const int32_t* ids, const double* z, const struct zeot_pairs* pairs,
    const struct zeot_vc_spec* spec, struct zeot_vc_result* result, struct zeot_vc_point* points,
    int32_t point_capacity, struct zeot_vc_profile_point* evaporator,
    struct zeot_vc_profile_point* condenser, int32_t profile_capacity, char* message,
    int32_t message_size, int32_t* message_length);

/* zeot_optimise_composition with the objective ZEOT_OBJECTIVE_COP_COOLING
 * (options->objective must be it, else ZEOT_ERR_REFUSED_STATE_VALUE): the
 * composition that maximises the cooling COP of the cycle *spec (as for
 * zeot_vapour_compression; its profile_points matter not). Arguments and
 * results as there; a composition whose cycle has no solution is a failed
 * evaluation with the cycle's code (T and P 0). Returns the codes of
 * zeot_optimise_composition, with those of a specification that gives no
 * cycle (503, 504, 505) in place of the refusals of the conditions. */
ZEOT_NATIVE_API int32_t ZEOT_CALL zeot_optimise_composition_cop(
    int32_t n, const int32_t* ids, const double* z, const struct zeot_pairs* pairs,
    const struct zeot_vc_spec* spec, int32_t free_count,
    const struct zeot_free_component* free_components,
    const struct zeot_optimise_options* options, zeot_optimise_progress progress,
    void* context, double* best_fractions, struct zeot_optimise_summary* summary,
    struct zeot_start_outcome* starts, struct zeot_failed_evaluation* failures,
    int32_t failure_capacity, int32_t* failure_count);

#endif /* !_WIN32 */

/* ---- version ---- */

/* The version of this header. The build takes the project's version from
 * these three lines. */
#define ZEOT_VERSION_MAJOR 0
#define ZEOT_VERSION_MINOR 1
#define ZEOT_VERSION_PATCH 0

/* The version of the library that is loaded, "major.minor.patch", into the
 * caller's buffer (text convention above): 0, ZEOT_ERR_TRUNCATED or
 * ZEOT_ERR_NULL_POINTER. */
ZEOT_API int32_t ZEOT_CALL zeot_version(char* buffer, int32_t size, int32_t* length);

#ifdef __cplusplus
}
#endif

#endif /* ZEOT_ZEOT_H */
