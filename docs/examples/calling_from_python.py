"""Calling zeot from Python with ctypes.

The phase split of an equimolar methane + water feed at 300 K and 1 atm
(HTZEOT), and the bubble pressure of an equimolar methane +
tetrafluoromethane liquid at 130 K (PLZEOT).

On Windows a 64-bit Python loads zeot64.dll, a 32-bit Python zeot32.dll,
both with WinDLL (stdcall on x86, the one convention on x64); elsewhere the
native library is loaded with CDLL.

Usage: python3 calling_from_python.py [path of zeot64.dll, zeot32.dll or libzeot.so]
"""
import ctypes
import sys

if len(sys.argv) > 1:
    path = sys.argv[1]
elif sys.platform == "win32":
    path = "zeot64.dll" if sys.maxsize > 2**32 else "zeot32.dll"
else:
    path = "libzeot.so.0"

if sys.platform == "win32":
    zeot = ctypes.WinDLL(path)
else:
    zeot = ctypes.CDLL(path)

c_int32_p = ctypes.POINTER(ctypes.c_int32)
c_double_p = ctypes.POINTER(ctypes.c_double)

# Every argument is passed by reference.
for name in ("HTZEOT", "THZEOT", "TSZEOT", "TLZEOT", "PLZEOT", "DEWZEOT"):
    getattr(zeot, name).argtypes = [c_int32_p] + [c_double_p] * 5
    getattr(zeot, name).restype = ctypes.c_int32
zeot.BUBZEOT.argtypes = [c_int32_p] + [c_double_p] * 5 + [c_int32_p]
zeot.BUBZEOT.restype = ctypes.c_int32
zeot.BUBTZEOT.argtypes = [c_int32_p] + [c_double_p] * 7
zeot.BUBTZEOT.restype = ctypes.c_int32

RESULT_SIZE = 80
SLOT_PRESSURE, SLOT_VAPOUR_FRACTION = 1, 4
SLOT_RHO_LIQUID, SLOT_RHO_VAPOUR = 9, 10
SLOT_H_MIXTURE = 25
SLOT_X_FIRST, SLOT_Y_FIRST = 40, 60


def doubles(*values):
    return (ctypes.c_double * len(values))(*values)


def slot(res, k):
    """Slot k of the result vector, 1-based as the documentation numbers them."""
    return res[k - 1]


def check(name, res):
    # Slot 4 holds the vapour fraction (0..1), or an error code (>= 3).
    if slot(res, SLOT_VAPOUR_FRACTION) > 1.0:
        print("%s failed with code %g" % (name, slot(res, SLOT_VAPOUR_FRACTION)))
        sys.exit(1)


n = ctypes.c_int32(2)
methane_water = doubles(7.0, 45.0)  # data-bank identifiers, as doubles
methane_cf4 = doubles(7.0, 30.0)
z = doubles(0.5, 0.5)
res = (ctypes.c_double * RESULT_SIZE)()

# HTZEOT(N, ids, z, P, T, res): P in Pa, rewritten to kPa by the call.
p = ctypes.c_double(101325.0)
t = ctypes.c_double(300.0)
zeot.HTZEOT(ctypes.byref(n), methane_water, z, ctypes.byref(p), ctypes.byref(t), res)
check("HTZEOT", res)
print("HTZEOT methane + water, 300 K, 101325 Pa")
print("  P argument after the call   %.6g kPa" % p.value)
print("  vapour fraction             %.6g" % slot(res, SLOT_VAPOUR_FRACTION))
print("  liquid x(methane)           %.6g" % slot(res, SLOT_X_FIRST))
print("  vapour y(water)             %.6g" % slot(res, SLOT_Y_FIRST + 1))
print("  liquid density              %.6g kg/m3" % slot(res, SLOT_RHO_LIQUID))
print("  vapour density              %.6g kg/m3" % slot(res, SLOT_RHO_VAPOUR))
print("  mixture enthalpy            %.6g J/mol" % slot(res, SLOT_H_MIXTURE))

# PLZEOT(N, ids, z, T, L, res): L != 0 asks for the bubble point; T and L are
# left as they are, the pressure comes back in slot 1 (Pa).
t_bubble = ctypes.c_double(130.0)
liquid = ctypes.c_double(1.0)
zeot.PLZEOT(ctypes.byref(n), methane_cf4, z, ctypes.byref(t_bubble), ctypes.byref(liquid), res)
check("PLZEOT", res)
print("PLZEOT methane + tetrafluoromethane, 130 K, bubble point")
print("  bubble pressure             %.6g Pa" % slot(res, SLOT_PRESSURE))
print("  first bubble y(methane)     %.6g" % slot(res, SLOT_Y_FIRST))
print("  liquid density              %.6g kg/m3" % slot(res, SLOT_RHO_LIQUID))
