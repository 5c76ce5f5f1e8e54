"""Phase envelopes, critical points and binary diagrams.

These call the native library's zeot_envelope, zeot_critical_point, zeot_pxy
and zeot_txy (zeot.h), which trace the model's own phase boundary: every
saturation point satisfies the equilibrium condition of the saturation
calculations, K-value correction pairs included, so it is the bubble or dew
point that bubble_pressure, dew_temperature and the others give at its T or
P. Units are SI: K, Pa, m3/mol, kg/m3.

    import zeot
    mix = zeot.Mixture({"propane": 0.5, "n-butane": 0.5})
    env = zeot.envelope(mix, quality_lines=(0.25, 0.5, 0.75))
    env.T, env.P                 # the closed curve: dew branch, critical point, bubble branch
    env.critical.T, env.cricondenbar.P
    env.quality_lines[1].T       # the curve of vapour fraction 0.5
    gas = zeot.envelope(zeot.Mixture({"methane": 0.5, "ethane": 0.5}))
    gas.kind == zeot.POINT_REGION_LIMIT  # where the region's limit joins branches
                                         # that reach no critical point
    gas.critical.found, gas.eos_critical.T  # False, the equation of state's

Each call owns its model state and the library releases nothing between
calls; ctypes drops the interpreter lock while the library runs, so calls from
several threads run in parallel.

With NumPy the per-point values are ndarrays (K-values and compositions of
shape (points, components)); without it they are lists.
"""

import ctypes
import math

from ._errors import REFUSED_PRESSURE, REFUSED_TEMPERATURE, Error
from ._library import c_function
from ._mixture import Mixture
from ._pairs import bound as bound_pairs

try:
    import numpy as np
except ImportError:  # lists instead of arrays
    np = None

# zeot.h: the side of the envelope a point lies on.
BRANCH_DEW = 0
BRANCH_BUBBLE = 1

# zeot.h: what a point of an envelope is.
POINT_SATURATION = 0     # a dew or bubble point (a point of the quality line)
POINT_REGION_LIMIT = 1   # a point of the two-phase region's limit that joins the branches

# zeot.h: codes of the array convention and of refused values.
_TRUNCATED = 521
_REFUSED_STATE_VALUE = 505

_NAN = float("nan")


class _Point(ctypes.Structure):
    """struct zeot_envelope_point."""

    _fields_ = [
        ("T", ctypes.c_double),
        ("P", ctypes.c_double),
        ("vapour_fraction", ctypes.c_double),
        ("liquid_molar_volume", ctypes.c_double),
        ("vapour_molar_volume", ctypes.c_double),
        ("liquid_density", ctypes.c_double),
        ("vapour_density", ctypes.c_double),
        ("curve", ctypes.c_int32),
        ("branch", ctypes.c_int32),
        ("kind", ctypes.c_int32),
        ("reserved", ctypes.c_int32),
    ]


class _Curve(ctypes.Structure):
    """struct zeot_envelope_curve."""

    _fields_ = [
        ("vapour_fraction", ctypes.c_double),
        ("first", ctypes.c_int32),
        ("count", ctypes.c_int32),
        ("complete", ctypes.c_int32),
        ("reserved", ctypes.c_int32),
    ]


class _Special(ctypes.Structure):
    """struct zeot_special_point."""

    _fields_ = [
        ("found", ctypes.c_int32),
        ("reserved", ctypes.c_int32),
        ("T", ctypes.c_double),
        ("P", ctypes.c_double),
    ]


class _Specials(ctypes.Structure):
    """struct zeot_envelope_special."""

    _fields_ = [
        ("critical", _Special),
        ("eos_critical", _Special),
        ("cricondenbar", _Special),
        ("cricondentherm", _Special),
    ]


class _CriticalPoint(ctypes.Structure):
    """struct zeot_critical_point_result."""

    _fields_ = [
        ("T", ctypes.c_double),
        ("P", ctypes.c_double),
        ("molar_volume", ctypes.c_double),
        ("density", ctypes.c_double),
    ]


class _BinaryPoint(ctypes.Structure):
    """struct zeot_binary_point."""

    _fields_ = [
        ("T", ctypes.c_double),
        ("P", ctypes.c_double),
        ("x1", ctypes.c_double),
        ("y1", ctypes.c_double),
        ("branch", ctypes.c_int32),
        ("critical_end", ctypes.c_int32),
    ]


_i32 = ctypes.c_int32
_i32p = ctypes.POINTER(ctypes.c_int32)
_dp = ctypes.POINTER(ctypes.c_double)

_PROTOTYPES = {
    "zeot_envelope": [_i32, _i32p, _dp, _dp, _i32, ctypes.c_double, _i32,
                      ctypes.POINTER(_Curve), ctypes.POINTER(_Point), _dp, _dp, _dp, _i32,
                      _i32p, ctypes.POINTER(_Specials)],
    "zeot_critical_point": [_i32, _i32p, _dp, ctypes.POINTER(_CriticalPoint)],
    "zeot_pxy": [_i32, _i32, ctypes.c_double, _i32, ctypes.POINTER(_BinaryPoint), _i32, _i32p],
    "zeot_txy": [_i32, _i32, ctypes.c_double, _i32, ctypes.POINTER(_BinaryPoint), _i32, _i32p],
}

def _function(name):
    """The C function of the loaded library with its prototype."""
    return c_function(name, _PROTOTYPES[name])


def _array(values):
    return np.array(values, dtype=float) if np is not None else list(values)


def _matrix(flat, rows, columns):
    if np is not None:
        return np.array(flat[:rows * columns], dtype=float).reshape(rows, columns)
    return [list(flat[i * columns:(i + 1) * columns]) for i in range(rows)]


def _mixture_arguments(mixture):
    if not isinstance(mixture, Mixture):
        raise TypeError("expected a zeot.Mixture, got %s" % type(mixture).__name__)
    n = len(mixture)
    ids = (ctypes.c_int32 * max(n, 1))(*mixture.ids)
    z = (ctypes.c_double * max(n, 1))(*mixture.fractions)
    return n, ids, z


class SpecialPoint:
    """A special point of an envelope. ``found`` is False where the curve
    does not reach it; T (K) and P (Pa) are then NaN."""

    __slots__ = ("found", "T", "P")

    def __init__(self, found, T, P):
        self.found = bool(found)
        self.T = float(T) if found else _NAN
        self.P = float(P) if found else _NAN

    def __repr__(self):
        if not self.found:
            return "SpecialPoint(found=False)"
        return "SpecialPoint(T=%.6g K, P=%.6g Pa)" % (self.T, self.P)


class EnvelopeCurve:
    """One closed curve of an envelope: vapour fraction ``vapour_fraction``
    traced from low pressure up through the critical point and down the other
    side, where it is the curve of 1 - vapour_fraction (the dew and bubble
    curves for 1). Where the dew and bubble branches end before a critical
    point (K-value correction pairs, methane-rich feeds), the envelope runs
    up the dew branch, along the upper limit of the two-phase region (points
    of kind POINT_REGION_LIMIT: the split of the feed where it ceases to
    exist, ``beta`` its vapour fraction from 1 at the dew end to 0 at the
    bubble end, branch BRANCH_DEW) and down the bubble branch.

    Per point, in tracing order: ``T`` (K), ``P`` (Pa), ``branch``
    (BRANCH_DEW or BRANCH_BUBBLE), ``kind`` (POINT_SATURATION or
    POINT_REGION_LIMIT), ``beta`` (the point's vapour fraction),
    ``K`` (y_i / x_i), ``x`` and ``y`` (liquid and vapour mole fractions; each
    of shape (points, components)), ``liquid_density`` and
    ``vapour_density`` (kg/m3), ``liquid_molar_volume`` and
    ``vapour_molar_volume`` (m3/mol). ``complete`` says whether the curve was
    traced to its end at low pressure on both sides.
    """

    FIELDS = ("T", "P", "beta", "liquid_molar_volume", "vapour_molar_volume",
              "liquid_density", "vapour_density")

    def __init__(self, vapour_fraction, complete, values, branch, kind, K, x, y):
        self.vapour_fraction = vapour_fraction
        self.complete = complete
        for name in self.FIELDS:
            setattr(self, name, _array(values[name]))
        self.branch = np.array(branch, dtype=int) if np is not None else list(branch)
        self.kind = np.array(kind, dtype=int) if np is not None else list(kind)
        self.K = K
        self.x = x
        self.y = y

    def __len__(self):
        return len(self.T)

    def __repr__(self):
        return "EnvelopeCurve(vapour_fraction=%g, %d points%s)" % (
            self.vapour_fraction, len(self), "" if self.complete else ", incomplete")


class PhaseEnvelope:
    """The phase envelope of a mixture: ``curve`` (the dew branch, the
    critical point and the bubble branch as one closed curve; its arrays are
    also attributes of the envelope itself: ``env.T`` is ``env.curve.T``),
    ``quality_lines`` (one EnvelopeCurve per vapour fraction asked for, in
    that order), and the special points ``critical`` (where the traced dew
    and bubble branches meet; not found where the region's limit joins them,
    see EnvelopeCurve), ``eos_critical`` (the criticality conditions of the
    equation of state; with K-value correction pairs it differs from the
    envelope's), ``cricondenbar`` (largest pressure) and ``cricondentherm``
    (largest temperature)."""

    def __init__(self, mixture, curve, quality_lines, specials):
        self.mixture = mixture
        self.curve = curve
        self.quality_lines = quality_lines
        self.critical = specials["critical"]
        self.eos_critical = specials["eos_critical"]
        self.cricondenbar = specials["cricondenbar"]
        self.cricondentherm = specials["cricondentherm"]

    def __getattr__(self, name):
        # The per-point arrays of the envelope's own curve.
        if name in EnvelopeCurve.FIELDS or name in ("branch", "kind", "K", "x", "y", "complete"):
            return getattr(self.curve, name)
        raise AttributeError(name)

    def __repr__(self):
        return "PhaseEnvelope(%d points, %d quality lines, critical %r)" % (
            len(self.curve), len(self.quality_lines), self.critical)


def envelope(mixture, quality_lines=(), start_pressure=0.0, max_points=2000):
    """The phase envelope of ``mixture`` (zeot.Mixture) with the quality
    lines of the vapour fractions ``quality_lines`` (each strictly between 0
    and 1; a line of beta and one of 1 - beta are the same closed curve).
    ``start_pressure`` (Pa) is where the trace starts, 0 lets the tracer
    choose a low pressure; ``max_points`` bounds each curve.

    Raises zeot.InputError for a refused mixture or argument, zeot.SolverError
    with code 72 where the tracer finds no saturation point at its start
    pressure. A curve whose continuation fails part way keeps the points
    traced (its ``complete`` is False)."""
    n, ids, z = _mixture_arguments(mixture)
    betas = [float(b) for b in quality_lines]
    for b in betas:
        if not 0.0 < b < 1.0:
            raise Error(_REFUSED_STATE_VALUE,
                        "Refused: the quality line %r of envelope is no vapour fraction "
                        "strictly between 0 and 1." % (b,))
    start_pressure = float(start_pressure)
    if start_pressure != 0.0 and not (math.isfinite(start_pressure) and
                                      1.0 <= start_pressure <= 1.0e9):
        raise Error(REFUSED_PRESSURE,
                    "Refused: the pressure argument start_pressure of envelope is %.6g Pa, "
                    "outside the range 1 Pa to 1e+09 Pa (or 0 for the tracer's choice)."
                    % start_pressure)
    max_points = int(max_points)
    if max_points < 2:
        raise Error(_REFUSED_STATE_VALUE,
                    "Refused: max_points of envelope is %d, fewer than 2." % max_points)
    f = bound_pairs(_function("zeot_envelope"), mixture, 3)
    curves = (_Curve * (len(betas) + 1))()
    beta_array = (ctypes.c_double * max(len(betas), 1))(*betas)
    specials = _Specials()
    count = ctypes.c_int32(0)
    capacity = (len(betas) + 1) * max_points
    while True:
        points = (_Point * capacity)()
        width = capacity * max(n, 1)
        K = (ctypes.c_double * width)()
        x = (ctypes.c_double * width)()
        y = (ctypes.c_double * width)()
        status = f(n, ids, z, beta_array, len(betas), start_pressure, max_points, curves,
                   points, K, x, y, capacity, ctypes.byref(count), ctypes.byref(specials))
        if status == _TRUNCATED and count.value > capacity:
            capacity = count.value
            continue
        if status != 0:
            raise Error(status)
        break

    made = []
    for c in curves:
        rows = range(c.first, c.first + c.count)
        values = {name: [] for name in EnvelopeCurve.FIELDS}
        branch = []
        kind = []
        for i in rows:
            p = points[i]
            values["T"].append(p.T)
            values["P"].append(p.P)
            values["beta"].append(p.vapour_fraction)
            for name in EnvelopeCurve.FIELDS[3:]:
                values[name].append(getattr(p, name))
            branch.append(p.branch)
            kind.append(p.kind)
        lo, hi = c.first * n, (c.first + c.count) * n
        made.append(EnvelopeCurve(c.vapour_fraction, bool(c.complete), values, branch, kind,
                                  _matrix(K[lo:hi], c.count, n), _matrix(x[lo:hi], c.count, n),
                                  _matrix(y[lo:hi], c.count, n)))
    special_points = {
        name: SpecialPoint(getattr(specials, name).found, getattr(specials, name).T,
                           getattr(specials, name).P)
        for name in ("critical", "eos_critical", "cricondenbar", "cricondentherm")
    }
    return PhaseEnvelope(mixture, made[0], made[1:], special_points)


class CriticalPoint:
    """The critical point of a mixture from the criticality conditions of the
    equation of state: T (K), P (Pa), molar_volume (m3/mol), density (kg/m3)."""

    __slots__ = ("T", "P", "molar_volume", "density")

    def __init__(self, T, P, molar_volume, density):
        self.T = T
        self.P = P
        self.molar_volume = molar_volume
        self.density = density

    def __repr__(self):
        return "CriticalPoint(T=%.6g K, P=%.6g Pa, density=%.6g kg/m3)" % (
            self.T, self.P, self.density)


def critical_point(mixture):
    """The critical point of ``mixture`` from the criticality conditions of
    the equation of state; zeot.SolverError with code 74 where they are not
    met from the search's start."""
    n, ids, z = _mixture_arguments(mixture)
    result = _CriticalPoint()
    status = bound_pairs(_function("zeot_critical_point"), mixture, 3)(n, ids, z,
                                                                     ctypes.byref(result))
    if status != 0:
        raise Error(status)
    return CriticalPoint(result.T, result.P, result.molar_volume, result.density)


class BinaryBranch:
    """One branch of a binary diagram: per point T (K), P (Pa), x1 and y1
    (mole fractions of the mixture's first component in the liquid and in the
    vapour); ``critical_end`` is True where the branch ends where liquid and
    vapour become one."""

    def __init__(self, points, critical_end):
        for name in ("T", "P", "x1", "y1"):
            setattr(self, name, _array([getattr(p, name) for p in points]))
        self.critical_end = critical_end

    def __len__(self):
        return len(self.T)

    def __repr__(self):
        return "BinaryBranch(%d points%s)" % (len(self), ", critical end" if self.critical_end
                                              else "")


class BinaryDiagram:
    """A P-x-y or T-x-y diagram: ``ids`` (the two components), ``kind``
    ("pxy" or "txy"), ``T`` or ``P`` (the one given; the other is None) and
    ``branches`` (BinaryBranch, from a pure end to the other end or to a
    critical end)."""

    def __init__(self, kind, ids, given, branches):
        self.kind = kind
        self.ids = ids
        self.T = given if kind == "pxy" else None
        self.P = given if kind == "txy" else None
        self.branches = branches

    def __repr__(self):
        given = "T=%g K" % self.T if self.kind == "pxy" else "P=%g Pa" % self.P
        return "BinaryDiagram(%s, ids=%r, %s, %d branches)" % (self.kind, self.ids, given,
                                                              len(self.branches))


def _diagram(kind, binary, given, points):
    if not isinstance(binary, Mixture):
        raise TypeError("expected a zeot.Mixture, got %s" % type(binary).__name__)
    if len(binary) != 2:
        raise Error(500, "Refused: a %s diagram needs a mixture of two components, not %d."
                    % (kind, len(binary)))
    given = float(given)
    if kind == "pxy" and not (math.isfinite(given) and 1.0 <= given <= 5000.0):
        raise Error(REFUSED_TEMPERATURE,
                    "Refused: the temperature argument T of pxy is %.6g K, outside the range "
                    "1 K to 5000 K." % given)
    if kind == "txy" and not (math.isfinite(given) and 1.0 <= given <= 1.0e9):
        raise Error(REFUSED_PRESSURE,
                    "Refused: the pressure argument P of txy is %.6g Pa, outside the range "
                    "1 Pa to 1e+09 Pa." % given)
    points = int(points)
    if points < 2:
        raise Error(_REFUSED_STATE_VALUE,
                    "Refused: points of %s is %d, fewer than 2." % (kind, points))
    f = bound_pairs(_function("zeot_" + kind), binary, 2)
    id1, id2 = binary.ids
    count = ctypes.c_int32(0)
    capacity = 4 * points + 16
    while True:
        buffer = (_BinaryPoint * capacity)()
        status = f(id1, id2, given, points, buffer, capacity, ctypes.byref(count))
        if status == _TRUNCATED and count.value > capacity:
            capacity = count.value
            continue
        if status != 0:
            raise Error(status)
        break
    grouped = {}
    for p in buffer[:count.value]:
        grouped.setdefault(p.branch, []).append(p)
    branches = [BinaryBranch(grouped[b], bool(grouped[b][0].critical_end))
                for b in sorted(grouped)]
    return BinaryDiagram(kind, (id1, id2), given, branches)


def pxy(binary, T, points=51):
    """The P-x-y diagram of a two-component mixture (its fractions are not
    used) at temperature T (K), with at least ``points`` points per branch
    where the branch spans the composition range."""
    return _diagram("pxy", binary, T, points)


def txy(binary, P, points=51):
    """The T-x-y diagram of a two-component mixture at pressure P (Pa)."""
    return _diagram("txy", binary, P, points)
