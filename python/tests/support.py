"""Shared pieces of the package tests: where the sources and the native library
are, and a ctypes binding of the exports of the tests' own (independent of
the package's), for parity checks."""

import ctypes
import os
import sys

TESTS_DIR = os.path.dirname(os.path.abspath(__file__))
PYTHON_DIR = os.path.dirname(TESTS_DIR)
SOURCE_DIR = os.environ.get("ZEOT_SOURCE_DIR") or os.path.dirname(PYTHON_DIR)

# The package under test is the one of this source tree.
if PYTHON_DIR not in sys.path:
    sys.path.insert(0, PYTHON_DIR)


def source_text(relative_path):
    with open(os.path.join(SOURCE_DIR, relative_path), encoding="utf-8") as f:
        return f.read()


def library_path():
    """The native library the tests run against (CTest sets ZEOT_LIBRARY)."""
    path = os.environ.get("ZEOT_LIBRARY")
    if not path:
        raise RuntimeError("set ZEOT_LIBRARY to the libzeot.so to test")
    return path


class RawExports:
    """The eight exports and zeot_error_message, bound directly."""

    RESULT_SIZE = 80

    def __init__(self, path):
        self.lib = ctypes.CDLL(path)
        i32p = ctypes.POINTER(ctypes.c_int32)
        dp = ctypes.POINTER(ctypes.c_double)
        for name in ("HTZEOT", "THZEOT", "TSZEOT", "TLZEOT", "PLZEOT", "DEWZEOT"):
            getattr(self.lib, name).argtypes = [i32p] + [dp] * 5
        self.lib.BUBZEOT.argtypes = [i32p] + [dp] * 5 + [i32p]
        self.lib.BUBTZEOT.argtypes = [i32p] + [dp] * 7
        self.lib.zeot_error_message.argtypes = [ctypes.c_int32]
        self.lib.zeot_error_message.restype = ctypes.c_char_p

    def message(self, code):
        return self.lib.zeot_error_message(code).decode()

    def call(self, export, ids, z, *values):
        """Calls an export with the mixture and the state values in the
        export's argument order after z (BUBZEOT: P only; BUBTZEOT: P, T0, dT;
        the L argument of the saturation exports is given where it is an
        input). Returns (res as a list, quality)."""
        n = ctypes.c_int32(len(ids))
        ids_ = (ctypes.c_double * len(ids))(*[float(i) for i in ids])
        z_ = (ctypes.c_double * len(z))(*z)
        res = (ctypes.c_double * self.RESULT_SIZE)()
        d = [ctypes.c_double(v) for v in values]
        r = ctypes.byref
        quality = ctypes.c_int32(-1)
        L = ctypes.c_double(0.0)
        f = getattr(self.lib, export)
        if export in ("HTZEOT", "THZEOT", "TSZEOT", "TLZEOT", "PLZEOT"):
            f(r(n), ids_, z_, r(d[0]), r(d[1]), res)
        elif export == "BUBZEOT":
            f(r(n), ids_, z_, r(d[0]), r(L), res, r(quality))
        elif export == "BUBTZEOT":
            f(r(n), ids_, z_, r(d[0]), r(L), res, r(d[1]), r(d[2]))
        elif export == "DEWZEOT":
            f(r(n), ids_, z_, r(d[0]), r(L), res)
        else:
            raise ValueError(export)
        return list(res), quality.value
