"""Sweeps: one calculation over arrays of state values, with the results as
arrays of the State fields.

With NumPy the arguments broadcast against each other (scalars, sequences or
arrays of any shape) and every field of the result is an ndarray of the
broadcast shape (compositions carry one more axis, the components). Without
NumPy the arguments are scalars or one-dimensional sequences of one common
length, and the fields are lists.

A point whose calculation fails does not stop the sweep: its numbers are NaN
and error_code holds its code (0 where the point succeeded).

With NumPy, a sweep of one of the package's calculations runs as one call of
zeot_calculate_batch: the points on worker threads of the library (``threads``:
0, the default, one per processor; 1 runs them in the calling thread), each on
a model state of its own, so the numbers are those of the single calls
whatever the thread count. The fields are read from the result vectors as
arrays (read-only: copy one to change it), and the State of a point is built
only when ``states`` is read.
"""

import collections.abc
import ctypes
import operator


from . import _calculations as calc
from ._errors import REFUSED_PRESSURE, REFUSED_TEMPERATURE, Error
from ._library import MAX_COMPONENTS, RESULT_SIZE, library
from ._mixture import Mixture
from ._pairs import bound as bound_pairs
from ._state import (
    EXPORTS,
    SLOT_CV_VAPOUR,
    SLOT_X_FIRST,
    SLOT_Y_FIRST,
    Calculation,
    read_state,
)

try:
    import numpy as np
except ImportError:  # the sweeps work with lists instead
    np = None

_NAN = float("nan")

# The numeric fields of State and PhaseState a sweep returns as arrays.
STATE_FIELDS = (
    "T",
    "P",
    "vapour_fraction",
    "liquid_fraction",
    "enthalpy",
    "entropy",
    "density",
    "viscosity",
    "molar_mass",
    "h_mass",
    "s_mass",
    "surface_tension",
    "liquid_volume_fraction",
)
PHASE_FIELDS = (
    "molar_volume",
    "density",
    "molar_density",
    "molar_mass",
    "enthalpy",
    "entropy",
    "cp",
    "cv",
    "Z",
    "h_mass",
    "s_mass",
    "cp_mass",
    "cv_mass",
    "viscosity",
    "thermal_conductivity",
)


class PhaseSweep:
    """One phase over a sweep: the PhaseState fields as arrays. ``present`` is
    a bool array; ``composition`` has the components as its last axis; ``cv``
    and ``cv_mass`` are NaN where the State holds None."""

    def __init__(self, fields):
        self.__dict__.update(fields)

    def __repr__(self):
        return "zeot.PhaseSweep(%s)" % ", ".join(sorted(self.__dict__))


class Sweep:
    """The results of a sweep. Attributes: the State fields of STATE_FIELDS as
    arrays (NaN where a point failed), ``liquid`` and ``vapour`` (PhaseSweep),
    ``bubble_quality`` (float array, NaN where absent), ``error_code`` (int
    array, 0 where the point succeeded), ``ok`` (bool array), ``shape``, and
    ``states`` (the State of each point, None where it failed, in the flat
    order of the broadcast arguments)."""

    def __init__(self, fields):
        self.__dict__.update(fields)

    def __len__(self):
        return len(self.states)

    def __repr__(self):
        codes = self.error_code
        flat = codes.ravel().tolist() if hasattr(codes, "ravel") else codes
        if not isinstance(flat, list):
            flat = [flat]
        return "zeot.Sweep(shape=%r, failed=%d)" % (self.shape, sum(1 for c in flat if c != 0))


def _flatten(args):
    """The broadcast shape and the flat lists of the arguments."""
    if np is not None:
        arrays = np.broadcast_arrays(*[np.asarray(a, dtype=float) for a in args])
        shape = arrays[0].shape
        return shape, [a.ravel().tolist() for a in arrays]
    lengths = set()
    flat = []
    for a in args:
        if isinstance(a, (int, float)):
            flat.append(None)
        else:
            values = [float(v) for v in a]
            lengths.add(len(values))
            flat.append(values)
    if len(lengths) > 1:
        raise ValueError(
            "without NumPy the sweep arguments must be scalars or sequences of one length, "
            "got lengths %s" % sorted(lengths)
        )
    n = lengths.pop() if lengths else None
    count = 1 if n is None else n
    out = [[float(a)] * count if f is None else f for a, f in zip(args, flat)]
    return (() if n is None else (n,)), out


def _shaped(values, shape, dtype=float, extra=()):
    if np is not None:
        return np.array(values, dtype=dtype).reshape(tuple(shape) + tuple(extra))
    if not shape:
        return values[0]
    return values


# The calculations a sweep runs in the library's batch: the function, the
# number of its sweep arguments, the calculation, the names of the
# zeot_point members the arguments fill, and fixed members.
_BATCHED = {
    (calc.flash_tp, 2): (Calculation.flash_tp, ("T", "P"), {}),
    (calc.flash_ph, 2): (Calculation.flash_ph, ("P", "H"), {}),
    (calc.flash_ps, 2): (Calculation.flash_ps, ("P", "S"), {}),
    (calc.bubble_temperature, 1): (Calculation.bubble_temperature, ("P",), {}),
    (calc.bubble_temperature, 3): (Calculation.bubble_temperature_near, ("P", "T0", "dT"), {}),
    (calc.dew_temperature, 1): (Calculation.dew_temperature, ("P",), {}),
    (calc.bubble_pressure, 1): (Calculation.saturation_pressure, ("T",), {"liquid_fraction": 1.0}),
    (calc.dew_pressure, 1): (Calculation.saturation_pressure, ("T",), {"liquid_fraction": 0.0}),
    (calc.saturation_temperature, 2): (
        Calculation.saturation_temperature, ("P", "liquid_fraction"), {}),
    (calc.saturation_pressure, 2): (
        Calculation.saturation_pressure, ("T", "liquid_fraction"), {}),
}

# struct zeot_point as a NumPy record (seven doubles, no padding).
_POINT_FIELDS = ("T", "P", "H", "S", "liquid_fraction", "T0", "dT")


class _States(collections.abc.Sequence):
    """The State of each point of a batched sweep (None where it failed),
    built when it is first read from the point's slots 1..33 and compositions
    (the slots read_state reads), kept as the library wrote them."""

    def __init__(self, calculation, ids, slots, x, y, codes, qualities):
        self._calculation = calculation
        self._ids = tuple(ids)
        self._codes = codes
        self._qualities = qualities
        self._built = {}
        # The sweep's own arrays (read-only; NaN is written only into the
        # failed points, which have no State).
        self._slots = slots
        self._x = x
        self._y = y

    def __len__(self):
        return len(self._codes)

    def _state(self, k):
        if self._codes[k] != 0:
            return None
        s = self._built.get(k)
        if s is None:
            n = len(self._ids)
            pad = [0.0] * (MAX_COMPONENTS - n)
            res = (self._slots[:, k].tolist() + [0.0] * (SLOT_X_FIRST - 34)
                   + self._x[k].tolist() + pad + self._y[k].tolist() + pad)
            s = read_state(self._calculation, self._ids, res, int(self._qualities[k]))
            self._built[k] = s
        return s

    def __getitem__(self, k):
        if isinstance(k, slice):
            return [self._state(i) for i in range(*k.indices(len(self)))]
        n = len(self)
        if k < 0:
            k += n
        if not 0 <= k < n:
            raise IndexError("sweep state index out of range")
        return self._state(k)

    def __repr__(self):
        return repr(list(self))


def _refusals(calculation, columns, count):
    """The codes of the points the calculations refuse before calling the
    library (the argument ranges of _calculations: 503 for T or T0, 504 for P,
    in that order), 0 elsewhere."""
    codes = np.zeros(count, dtype=np.int32)

    def outside(values, lo, hi):
        with np.errstate(invalid="ignore"):
            return ~(np.isfinite(values) & (values >= lo) & (values <= hi))

    if calculation is not Calculation.saturation_pressure:
        codes[outside(columns["P"], calc.MIN_PRESSURE, calc.MAX_PRESSURE)] = REFUSED_PRESSURE
    if calculation is Calculation.bubble_temperature_near:
        codes[outside(columns["T0"], calc.MIN_TEMPERATURE, calc.MAX_TEMPERATURE)] = (
            REFUSED_TEMPERATURE)
    if calculation in (Calculation.flash_tp, Calculation.saturation_pressure):
        codes[outside(columns["T"], calc.MIN_TEMPERATURE, calc.MAX_TEMPERATURE)] = (
            REFUSED_TEMPERATURE)
    return codes


def _per_mass(values, molar_mass):
    """values / molar_mass where the molar mass is positive, 0.0 elsewhere (as
    the State's per-mass fields)."""
    positive = molar_mass > 0.0
    return np.where(positive, values / np.where(positive, molar_mass, 1.0), 0.0)


def _run_batch(calculation, mixture, points, res, codes, qualities, threads):
    """zeot_calculate_batch over the records of points into the arrays given
    (C-contiguous, one row or entry per point)."""
    n = len(mixture)
    ids = (ctypes.c_int32 * max(n, 1))(*mixture.ids)
    z = (ctypes.c_double * max(n, 1))(*mixture.fractions)
    status = bound_pairs(library().zeot_calculate_batch, mixture, 4)(
        calc.CALCULATION_CODES[calculation], n, ids, z, int(points.size), points.ctypes.data,
        res.ctypes.data, codes.ctypes.data, qualities.ctypes.data, int(threads))
    if status != 0:
        raise Error(status)


# Points per call of the batch: its result vectors (640 bytes a point) stay
# in the cache while their slots are copied out, instead of the whole sweep's
# vectors passing through memory twice.
_CHUNK = 8192


def _batched_sweep(calculation, names, fixed, mixture, args, threads):
    """The sweep of one of the package's calculations through
    zeot_calculate_batch (NumPy only)."""
    arrays = np.broadcast_arrays(*[np.asarray(a, dtype=float) for a in args])
    shape = arrays[0].shape
    count = arrays[0].size
    if count > 2**31 - 1:
        raise ValueError("a sweep takes at most 2**31 - 1 points, got %d" % count)
    columns = {name: a.ravel() for name, a in zip(names, arrays)}
    n = len(mixture)

    # Points refused by the argument ranges of the calculations are not handed
    # to the library; the others run in batches of _CHUNK points, whose slots
    # 1..33 are kept as contiguous rows (slots[k - 1] is slot k of every
    # point) and whose compositions as (point, component) arrays.
    codes = _refusals(calculation, columns, count) if n > 0 else np.zeros(count, np.int32)
    run = np.flatnonzero(codes == 0)
    whole = run.size == count
    points = np.zeros(run.size, dtype=[(f, np.float64) for f in _POINT_FIELDS])
    for name, values in columns.items():
        points[name] = values if whole else values[run]
    for name, value in fixed.items():
        points[name] = value
    slots = np.zeros((33, count))
    x = np.zeros((count, n))
    y = np.zeros((count, n))
    qualities = np.zeros(count, dtype=np.int32)
    chunk = min(_CHUNK, max(run.size, 1))
    chunk_res = np.empty((chunk, RESULT_SIZE))
    chunk_codes = np.empty(chunk, dtype=np.int32)
    chunk_qualities = np.empty(chunk, dtype=np.int32)
    for a in range(0, run.size, chunk):
        b = min(a + chunk, run.size)
        m = b - a
        _run_batch(calculation, mixture, points[a:b], chunk_res[:m], chunk_codes[:m],
                   chunk_qualities[:m], threads)
        where = slice(a, b) if whole else run[a:b]
        slots[:, where] = chunk_res[:m, :33].T
        x[where] = chunk_res[:m, SLOT_X_FIRST - 1:SLOT_X_FIRST - 1 + n]
        y[where] = chunk_res[:m, SLOT_Y_FIRST - 1:SLOT_Y_FIRST - 1 + n]
        codes[where] = chunk_codes[:m]
        qualities[where] = chunk_qualities[:m]
    ok = codes == 0
    failed = ~ok
    any_failed = bool(failed.any())
    both_phases = EXPORTS[calculation][1]
    states = _States(calculation, mixture.ids, slots, x, y, codes, qualities)
    if any_failed:
        slots[:, failed] = np.nan

    def column(k):  # slot k (1-based), NaN where the point failed
        return slots[k - 1]

    def per_mass(values, molar_mass):  # NaN where the point failed
        v = _per_mass(values, molar_mass)
        if any_failed:
            v[failed] = np.nan
        return v

    L = column(3)
    M = column(29)
    fields = {
        "T": column(2),
        "P": column(1),
        "vapour_fraction": column(4),
        "liquid_fraction": L,
        "enthalpy": column(25),
        "entropy": column(26),
        "density": column(27),
        "viscosity": column(28),
        "molar_mass": M,
        "h_mass": per_mass(column(25), M),
        "s_mass": per_mass(column(26), M),
        "surface_tension": column(30),
        "liquid_volume_fraction": column(33),
    }
    for phase, o in (("liquid", 0), ("vapour", 1)):
        if both_phases:
            present = ok.copy()
        else:
            present = ok & (L != (0.0 if o == 0 else 1.0))
        Mp = column(31 + o)
        if o == 1:
            cv = np.where(present, column(SLOT_CV_VAPOUR), np.nan)
            cv_mass = np.where(present, _per_mass(column(SLOT_CV_VAPOUR), Mp), np.nan)
        else:
            cv = np.full(count, np.nan)
            cv_mass = np.full(count, np.nan)
        composition = y if o else x
        if any_failed:
            composition[failed] = np.nan
        columns_of_phase = {
            "molar_volume": column(11 + o) / 1000.0,
            "density": column(9 + o),
            "molar_density": column(13 + o) * 1000.0,
            "molar_mass": Mp,
            "enthalpy": column(5 + o),
            "entropy": column(7 + o),
            "cp": column(17 + o),
            "cv": cv,
            "Z": column(19 + o),
            "h_mass": per_mass(column(5 + o), Mp),
            "s_mass": per_mass(column(7 + o), Mp),
            "cp_mass": per_mass(column(17 + o), Mp),
            "cv_mass": cv_mass,
            "viscosity": column(21 + o),
            "thermal_conductivity": column(23 + o),
        }
        shaped = {name: v.reshape(shape) for name, v in columns_of_phase.items()}
        shaped["present"] = present.reshape(shape)
        shaped["composition"] = composition.reshape(tuple(shape) + (n,))
        fields[phase] = PhaseSweep(shaped)
    for name in STATE_FIELDS:
        fields[name] = fields[name].reshape(shape)
    if calculation is Calculation.bubble_temperature:
        quality_values = np.where(ok, qualities.astype(float), np.nan)
    else:
        quality_values = np.full(count, np.nan)
    fields["bubble_quality"] = quality_values.reshape(shape)
    fields["error_code"] = codes.astype(int).reshape(shape)
    fields["ok"] = ok.reshape(shape)
    fields["shape"] = tuple(shape)
    fields["states"] = states
    # The arrays share the buffers the states are built from: read-only.
    for value in list(fields.values()) + [fields["liquid"].__dict__, fields["vapour"].__dict__]:
        for a in (value.values() if isinstance(value, dict) else [value]):
            if isinstance(a, np.ndarray):
                a.setflags(write=False)
    return Sweep(fields)


def sweep(function, mixture, *args, threads=0):
    """Calls ``function(mixture, *point)`` for every point of the broadcast
    arguments and gathers the states into a Sweep. ``function`` is one of the
    calculations (zeot.flash_tp, zeot.bubble_pressure, ...) or any callable
    with the same form. With NumPy, the package's calculations run in the
    library's batch on ``threads`` worker threads (0: one per processor; the
    numbers do not depend on it); other callables, and every sweep without
    NumPy, run point by point in the calling thread."""
    if not isinstance(mixture, Mixture):
        raise TypeError("expected a zeot.Mixture, got %s" % type(mixture).__name__)
    try:
        count = operator.index(threads) if not isinstance(threads, bool) else -1
    except TypeError:
        count = -1
    if not 0 <= count <= 2**31 - 1:
        raise ValueError("threads must be an integer >= 0 (0: one per processor), got %r"
                         % (threads,))
    threads = count
    try:
        batched = _BATCHED.get((function, len(args))) if np is not None else None
    except TypeError:  # an unhashable callable: not one of the calculations
        batched = None
    if batched is not None:
        calculation, names, fixed = batched
        return _batched_sweep(calculation, names, fixed, mixture, args, threads)
    shape, flat = _flatten(args)
    count = len(flat[0]) if flat else 1
    states, codes = [], []
    for k in range(count):
        try:
            states.append(function(mixture, *[f[k] for f in flat]))
            codes.append(0)
        except Error as e:
            states.append(None)
            codes.append(e.code)
    n = len(mixture)
    fields = {}
    for name in STATE_FIELDS:
        fields[name] = _shaped([_NAN if s is None else getattr(s, name) for s in states], shape)
    for phase in ("liquid", "vapour"):
        columns = {}
        records = [None if s is None else getattr(s, phase) for s in states]
        for name in PHASE_FIELDS:
            values = []
            for p in records:
                v = None if p is None else getattr(p, name)
                values.append(_NAN if v is None else v)
            columns[name] = _shaped(values, shape)
        columns["present"] = _shaped([p is not None and p.present for p in records], shape, bool)
        compositions = [[_NAN] * n if p is None else list(p.composition) for p in records]
        if np is not None:
            columns["composition"] = _shaped(compositions, shape, float, (n,))
        else:
            columns["composition"] = compositions[0] if not shape else compositions
        fields[phase] = PhaseSweep(columns)
    qualities = [
        _NAN if s is None or s.bubble_quality is None else float(s.bubble_quality) for s in states
    ]
    fields["bubble_quality"] = _shaped(qualities, shape)
    fields["error_code"] = _shaped(codes, shape, int)
    fields["ok"] = _shaped([c == 0 for c in codes], shape, bool)
    fields["shape"] = tuple(shape)
    fields["states"] = states
    return Sweep(fields)


def sweep_tp(mixture, T, P, threads=0):
    """flash_tp over arrays of T (K) and P (Pa)."""
    return sweep(calc.flash_tp, mixture, T, P, threads=threads)


def sweep_ph(mixture, P, H, threads=0):
    """flash_ph over arrays of P (Pa) and H (J/mol)."""
    return sweep(calc.flash_ph, mixture, P, H, threads=threads)


def sweep_ps(mixture, P, S, threads=0):
    """flash_ps over arrays of P (Pa) and S (J/(mol K))."""
    return sweep(calc.flash_ps, mixture, P, S, threads=threads)


def sweep_bubble_temperature(mixture, P, threads=0):
    """bubble_temperature (automatic range) over an array of P (Pa)."""
    return sweep(calc.bubble_temperature, mixture, P, threads=threads)


def sweep_dew_temperature(mixture, P, threads=0):
    """dew_temperature over an array of P (Pa)."""
    return sweep(calc.dew_temperature, mixture, P, threads=threads)


def sweep_bubble_pressure(mixture, T, threads=0):
    """bubble_pressure over an array of T (K)."""
    return sweep(calc.bubble_pressure, mixture, T, threads=threads)


def sweep_dew_pressure(mixture, T, threads=0):
    """dew_pressure over an array of T (K)."""
    return sweep(calc.dew_pressure, mixture, T, threads=threads)


def has_numpy():
    """True when the sweeps return NumPy arrays."""
    return np is not None
