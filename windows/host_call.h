/*
 * Calling a function of the DLL under test from a Windows test host with
 * arguments that are all pointers or int32 values passed as one, whatever
 * the word size:
 *
 *   - zeot32.dll (x86): stdcall through call_stdcall (stdcall_call.h), with
 *     the stack lowered by shift bytes first and *left receiving how far the
 *     stack pointer stood below the caller's after the return (shift when the
 *     callee removed its arguments, as stdcall has it);
 *   - zeot64.dll (x64): the one x64 convention, where the caller owns the
 *     stack and every callee finds it 16-byte aligned: shift must be 0 and
 *     *left receives 0.
 *
 * The return value is the callee's, pointer-sized: an int32 status in its low
 * 32 bits, or zeot_error_message's pointer. The number of names of each
 * export (the plain and the decorated stdcall name on x86, the plain name
 * alone on x64) is ZEOT_HOST_NAME_FORMS.
 */
#ifndef ZEOT_HOST_CALL_H
#define ZEOT_HOST_CALL_H

#include <windows.h>

#include <stdint.h>
#include <string.h>

#if defined(_WIN64)

#define ZEOT_HOST_NAME_FORMS 1
/* Misaligning the stack of a call has no meaning on x64. */
#define ZEOT_HOST_STACK_SHIFTS 0

typedef intptr_t (*zeot_host_fn1)(void*);
typedef intptr_t (*zeot_host_fn2)(void*, void*);
typedef intptr_t (*zeot_host_fn3)(void*, void*, void*);
typedef intptr_t (*zeot_host_fn4)(void*, void*, void*, void*);
typedef intptr_t (*zeot_host_fn5)(void*, void*, void*, void*, void*);
typedef intptr_t (*zeot_host_fn6)(void*, void*, void*, void*, void*, void*);
typedef intptr_t (*zeot_host_fn7)(void*, void*, void*, void*, void*, void*, void*);
typedef intptr_t (*zeot_host_fn8)(void*, void*, void*, void*, void*, void*, void*, void*);
typedef intptr_t (*zeot_host_fn9)(void*, void*, void*, void*, void*, void*, void*, void*, void*);
typedef intptr_t (*zeot_host_fn10)(void*, void*, void*, void*, void*, void*, void*, void*, void*,
                                   void*);
typedef intptr_t (*zeot_host_fn11)(void*, void*, void*, void*, void*, void*, void*, void*, void*,
                                   void*, void*);

/* The function pointer of GetProcAddress to the type of its arity, through
 * memcpy (no cast between unrelated function pointer types). */
#define ZEOT_HOST_AS(type, fn, out) memcpy(&(out), &(fn), sizeof(out))

/* Nine to eleven arguments (zeot_calculate_batch and its _with_pairs form), apart and never inlined, so
 * that callers with shorter argument arrays see no read past their end. */
static __attribute__((noinline, unused)) intptr_t host_call_long(FARPROC fn, void* const* a,
                                                                  int nargs) {
    if (nargs == 9) {
        zeot_host_fn9 f;
        ZEOT_HOST_AS(zeot_host_fn9, fn, f);
        return f(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    }
    if (nargs == 10) {
        zeot_host_fn10 f;
        ZEOT_HOST_AS(zeot_host_fn10, fn, f);
        return f(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
    }
    {
        zeot_host_fn11 f;
        ZEOT_HOST_AS(zeot_host_fn11, fn, f);
        return f(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10]);
    }
}

static inline intptr_t host_call(FARPROC fn, void* const* a, int nargs, int shift, int* left) {
    intptr_t r = 0;
    (void)shift;
    *left = 0;
    switch (nargs) {
    case 1: { zeot_host_fn1 f; ZEOT_HOST_AS(zeot_host_fn1, fn, f); r = f(a[0]); break; }
    case 2: { zeot_host_fn2 f; ZEOT_HOST_AS(zeot_host_fn2, fn, f); r = f(a[0], a[1]); break; }
    case 3: { zeot_host_fn3 f; ZEOT_HOST_AS(zeot_host_fn3, fn, f); r = f(a[0], a[1], a[2]); break; }
    case 4: {
        zeot_host_fn4 f;
        ZEOT_HOST_AS(zeot_host_fn4, fn, f);
        r = f(a[0], a[1], a[2], a[3]);
        break;
    }
    case 5: {
        zeot_host_fn5 f;
        ZEOT_HOST_AS(zeot_host_fn5, fn, f);
        r = f(a[0], a[1], a[2], a[3], a[4]);
        break;
    }
    case 6: {
        zeot_host_fn6 f;
        ZEOT_HOST_AS(zeot_host_fn6, fn, f);
        r = f(a[0], a[1], a[2], a[3], a[4], a[5]);
        break;
    }
    case 7: {
        zeot_host_fn7 f;
        ZEOT_HOST_AS(zeot_host_fn7, fn, f);
        r = f(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
        break;
    }
    case 8: {
        zeot_host_fn8 f;
        ZEOT_HOST_AS(zeot_host_fn8, fn, f);
        r = f(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        break;
    }
    case 9:
    case 10:
    case 11: r = host_call_long(fn, a, nargs); break;
    default:
        *left = -1; /* no such arity: reported as a convention fault */
        break;
    }
    return r;
}

#else

#include "stdcall_call.h"

#define ZEOT_HOST_NAME_FORMS 2
#define ZEOT_HOST_STACK_SHIFTS 1

static inline intptr_t host_call(FARPROC fn, void* const* a, int nargs, int shift, int* left) {
    return (intptr_t)call_stdcall(fn, a, nargs, shift, left);
}

#endif

#endif /* ZEOT_HOST_CALL_H */
