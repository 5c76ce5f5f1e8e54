"""Finding and loading the native library, and the prototypes of its C functions.

The library is loaded on first use, not on import: importing the package needs
no library, while the data bank (names, aliases, constants: the library's C
functions are their one home), the mixtures that name components and every
calculation load it. The places tried, in order:

1. the file named by the environment variable ``ZEOT_LIBRARY`` (when it is set,
   nothing else is tried);
2. next to the package: inside the ``zeot`` folder (the package's own copy,
   ``libzeot.so.0``, which ``pip install ./python`` builds and puts there),
   then in the folder that holds it;
3. the library folder of an installation made by ``cmake --install`` (the
   install step records where the library went relative to the package);
4. the build tree ``build/`` of the source checkout the package sits in
   (``python/zeot`` of the repository);
5. the system's loader search (``LD_LIBRARY_PATH``, the ``ldconfig`` cache).
"""

import ctypes
import ctypes.util
import os
import sys
import threading

# The names of the shared library on this platform, the versioned one first.
if sys.platform == "win32":
    # The DLL of the interpreter's word size: zeot64.dll for a 64-bit Python,
    # zeot32.dll for a 32-bit one.
    _FILE_NAMES = ("zeot.dll", "zeot64.dll" if sys.maxsize > 2**32 else "zeot32.dll")
elif sys.platform == "darwin":
    _FILE_NAMES = ("libzeot.0.dylib", "libzeot.dylib")
else:
    _FILE_NAMES = ("libzeot.so.0", "libzeot.so")

RESULT_SIZE = 80
MAX_COMPONENTS = 20

_c_int32_p = ctypes.POINTER(ctypes.c_int32)
_c_double_p = ctypes.POINTER(ctypes.c_double)

# Argument lists of the eight exports; every argument is a pointer.
_PROTOTYPES = {
    "HTZEOT": [_c_int32_p] + [_c_double_p] * 5,
    "THZEOT": [_c_int32_p] + [_c_double_p] * 5,
    "TSZEOT": [_c_int32_p] + [_c_double_p] * 5,
    "TLZEOT": [_c_int32_p] + [_c_double_p] * 5,
    "PLZEOT": [_c_int32_p] + [_c_double_p] * 5,
    "BUBZEOT": [_c_int32_p] + [_c_double_p] * 5 + [_c_int32_p],
    "BUBTZEOT": [_c_int32_p] + [_c_double_p] * 7,
    "DEWZEOT": [_c_int32_p] + [_c_double_p] * 5,
}


class ComponentRecord(ctypes.Structure):
    """struct zeot_component of zeot.h: one data-bank entry in SI units."""

    NAME_SIZE = 32  # ZEOT_NAME_SIZE

    _fields_ = [
        ("id", ctypes.c_int32),
        ("alias_count", ctypes.c_int32),
        ("name", ctypes.c_char * NAME_SIZE),
        ("critical_temperature", ctypes.c_double),
        ("critical_pressure", ctypes.c_double),
        ("molar_mass", ctypes.c_double),
        ("boiling_temperature", ctypes.c_double),
        ("vaporisation_enthalpy", ctypes.c_double),
        ("riedel_factor", ctypes.c_double),
        ("parachor", ctypes.c_double),
        ("cp_a", ctypes.c_double),
        ("cp_b", ctypes.c_double),
        ("cp_c", ctypes.c_double),
        ("cp_d", ctypes.c_double),
    ]


class Point(ctypes.Structure):
    """struct zeot_point of zeot.h: the state values of one calculation (seven
    doubles, no padding; only those the calculation reads matter)."""

    _fields_ = [
        ("T", ctypes.c_double),                # K
        ("P", ctypes.c_double),                # Pa
        ("H", ctypes.c_double),                # J/mol
        ("S", ctypes.c_double),                # J/(mol K)
        ("liquid_fraction", ctypes.c_double),  # mol/mol
        ("T0", ctypes.c_double),               # K
        ("dT", ctypes.c_double),               # K
    ]


# The zeot_ functions: argument types; each returns an int32 status.
# zeot_calculate and zeot_calculate_batch run on model states of their own,
# without the legacy exports' lock, so that calls from several threads (ctypes
# releases the interpreter lock around each) run in parallel; the batch takes
# its arrays as plain addresses (NumPy buffers).
_C_FUNCTIONS = {
    "zeot_calculate": [ctypes.c_int32, ctypes.c_int32, _c_int32_p, _c_double_p,
                       ctypes.POINTER(Point), _c_double_p, _c_int32_p],
    "zeot_calculate_batch": [ctypes.c_int32, ctypes.c_int32, _c_int32_p, _c_double_p,
                             ctypes.c_int32, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p,
                             ctypes.c_void_p, ctypes.c_int32],
    "zeot_component_count": [_c_int32_p],
    "zeot_component_info": [ctypes.c_int32, ctypes.POINTER(ComponentRecord)],
    "zeot_component_id": [ctypes.c_char_p, _c_int32_p],
    "zeot_component_name": [ctypes.c_int32, ctypes.c_char_p, ctypes.c_int32, _c_int32_p],
    "zeot_component_alias": [ctypes.c_int32, ctypes.c_int32, ctypes.c_char_p, ctypes.c_int32,
                             _c_int32_p],
    "zeot_error_message_copy": [ctypes.c_int32, ctypes.c_char_p, ctypes.c_int32, _c_int32_p],
    "zeot_version": [ctypes.c_char_p, ctypes.c_int32, _c_int32_p],
}

# Status of a text that did not fit into its buffer (ZEOT_ERR_TRUNCATED).
TRUNCATED = 521


class LibraryNotFound(OSError):
    """The native library could not be found or loaded; the message lists the
    places tried."""


class Library:
    """The loaded native library: the eight exports, the zeot_ functions of
    the calculations and of the data bank, and the error sentences."""

    def __init__(self, handle, path):
        self.handle = handle
        self.path = path
        for name, argtypes in list(_PROTOTYPES.items()) + list(_C_FUNCTIONS.items()):
            function = getattr(handle, name)
            function.argtypes = argtypes
            function.restype = ctypes.c_int32
            setattr(self, name, function)
        # zeot_calculate once more, without argument types, for the calls of
        # single states (_calculations._run): they pass exactly what the C
        # function takes (ints for the two int32, ctypes arrays for the
        # pointers, the struct zeot_point packed into bytes), which ctypes then
        # passes on in less than half the time of the checked conversions;
        # that time is spent under the interpreter lock, which the calls of
        # other threads wait for.
        calculate = handle["zeot_calculate"]
        calculate.restype = ctypes.c_int32
        self.calculate_unchecked = calculate
        message = handle.zeot_error_message
        message.argtypes = [ctypes.c_int32]
        message.restype = ctypes.c_char_p
        self._message = message

    def error_message(self, code):
        """The library's sentence for a code of slot 4 or a status."""
        return self._message(int(code)).decode("utf-8")

    def text(self, function, *args):
        """(status, text) of a zeot_ function that copies a text into a buffer
        (its arguments before the buffer given); a text longer than the first
        buffer is read again into one of its full length."""
        length = ctypes.c_int32(0)
        size = 64
        while True:
            buffer = ctypes.create_string_buffer(size)
            status = function(*args, buffer, size, ctypes.byref(length))
            if status == TRUNCATED and length.value >= size:
                size = length.value + 1
                continue
            return status, buffer.value.decode("utf-8")


def _package_dir():
    return os.path.dirname(os.path.abspath(__file__))


def _candidates():
    """(path, how it was found) in the order they are tried, after ZEOT_LIBRARY."""
    package = _package_dir()
    folders = [package, os.path.dirname(package)]
    try:
        from . import _installed  # written by `cmake --install`
    except ImportError:
        pass
    else:
        folders.append(os.path.normpath(os.path.join(package, _installed.LIBRARY_DIR)))
    # python/zeot inside a source checkout: the README's build directory.
    checkout = os.path.dirname(os.path.dirname(package))
    if os.path.isfile(os.path.join(checkout, "include", "zeot", "zeot.h")):
        folders.append(os.path.join(checkout, "build"))
    for folder in folders:
        for name in _FILE_NAMES:
            yield os.path.join(folder, name)


def _load_file(path):
    if sys.platform == "win32" and os.path.basename(path).lower() == "zeot32.dll":
        return ctypes.WinDLL(path)  # the 32-bit DLL uses stdcall
    return ctypes.CDLL(path)


def find_and_load():
    """Loads the library from the first place that holds it (see the module
    documentation); raises LibraryNotFound naming every place tried."""
    explicit = os.environ.get("ZEOT_LIBRARY")
    if explicit:
        try:
            return Library(_load_file(explicit), explicit)
        except (OSError, AttributeError) as e:
            raise LibraryNotFound(
                "cannot load the zeot library named by ZEOT_LIBRARY (%s): %s" % (explicit, e)
            ) from None
    tried = []
    for path in _candidates():
        if os.path.isfile(path):
            try:
                return Library(_load_file(path), path)
            except (OSError, AttributeError) as e:
                tried.append("%s (%s)" % (path, e))
        else:
            tried.append(path)
    system_names = list(_FILE_NAMES)
    found = ctypes.util.find_library("zeot")
    if found and found not in system_names:
        system_names.append(found)
    for name in system_names:
        try:
            return Library(_load_file(name), name)
        except (OSError, AttributeError):
            tried.append("%s (system search)" % name)
    raise LibraryNotFound(
        "cannot find the zeot native library; set ZEOT_LIBRARY to the path of "
        "libzeot.so, or install it. Tried: " + ", ".join(tried)
    )


_lock = threading.Lock()
_library = None


def library():
    """The loaded library (loaded on the first call)."""
    global _library
    if _library is None:
        with _lock:
            if _library is None:
                _library = find_and_load()
    return _library


_bound = {}
_bound_lock = threading.Lock()


def c_function(name, argtypes):
    """The C function `name` of the loaded library with its prototype set
    (argtypes; every zeot_ function returns an int32 code), bound once."""
    with _bound_lock:
        f = _bound.get(name)
        if f is None:
            f = getattr(library().handle, name)
            f.argtypes = argtypes
            f.restype = ctypes.c_int32
            _bound[name] = f
    return f
