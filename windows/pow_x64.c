/*
 * pow for zeot64.dll.
 *
 * mingw-w64's x64 pow takes a shortcut for integer exponents (repeated
 * multiplication in double), which rounds differently from the x86 pow in up
 * to four answers in five (pow(Zc, -5.0) of the transport correlations); its
 * x87 powl computes every exponent in extended precision, as the x86 pow
 * does. The DLL is linked with --wrap=pow, so that the core's calls of pow
 * come here: powl rounded once to double, which gives zeot64.dll the answers
 * of zeot32.dll (and, but for rare last bits, of the native library).
 * Special values (NaN, infinities, zero, negative bases) follow powl, whose
 * rules are those of pow.
 */
#include <math.h>

double __wrap_pow(double x, double y);

double __wrap_pow(double x, double y) { return (double)powl(x, y); }
