/*
 * Calling a stdcall function of zeot32.dll from a test host with a chosen
 * stack alignment, and finding out whether the callee removed its arguments
 * from the stack (as stdcall has it). Every argument is 4 bytes: a pointer or
 * an int32 passed as one.
 */
#ifndef ZEOT_STDCALL_CALL_H
#define ZEOT_STDCALL_CALL_H

#include <windows.h>

#include <stdint.h>

/* Calls the stdcall function fn with nargs pointer arguments, pushed on a
 * stack lowered by shift bytes first (shift 0 keeps the caller's alignment).
 * edi keeps the stack pointer to restore. *left receives how far the stack
 * pointer stood below the caller's after the return: shift when the callee
 * removed its arguments, as stdcall has it. */
static inline int32_t call_stdcall(FARPROC fn, void* const* args, int nargs, int shift, int* left) {
    int32_t r = shift;
    int n = nargs;
    int below;
    __asm__ __volatile__(
        "movl %%esp, %%edi\n\t"
        "subl %%eax, %%esp\n\t"
        "1:\n\t"
        "pushl -4(%%esi,%%ecx,4)\n\t"
        "decl %%ecx\n\t"
        "jnz 1b\n\t"
        "call *%%ebx\n\t"
        "movl %%edi, %%edx\n\t"
        "subl %%esp, %%edx\n\t"
        "movl %%edi, %%esp\n\t"
        : "+a"(r), "+c"(n), "=d"(below)
        : "b"(fn), "S"(args)
        : "edi", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
    *left = below;
    return r;
}

#endif /* ZEOT_STDCALL_CALL_H */
