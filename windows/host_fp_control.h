/*
 * The floating-point control and status of a Windows host program: the SSE
 * control/status register and the x87 control and status words, read and
 * set directly, so that the host tests can run the DLL with exceptions
 * unmasked and check that every call restores the caller's state.
 */
#ifndef ZEOT_HOST_FP_CONTROL_H
#define ZEOT_HOST_FP_CONTROL_H

static unsigned get_mxcsr(void) {
    unsigned v;
    __asm__ __volatile__("stmxcsr %0" : "=m"(v) : : "memory");
    return v;
}

static void set_mxcsr(unsigned v) { __asm__ __volatile__("ldmxcsr %0" : : "m"(v) : "memory"); }

static unsigned short get_x87_control(void) {
    unsigned short v;
    __asm__ __volatile__("fnstcw %0" : "=m"(v) : : "memory");
    return v;
}

static void set_x87_control(unsigned short v) {
    __asm__ __volatile__("fldcw %0" : : "m"(v) : "memory");
}

static unsigned short get_x87_status(void) {
    unsigned short v;
    __asm__ __volatile__("fnstsw %0" : "=m"(v) : : "memory");
    return v;
}

#endif /* ZEOT_HOST_FP_CONTROL_H */
