"""Sweeps: one calculation over arrays of state values, with the results as
arrays of the State fields.

With NumPy the arguments broadcast against each other (scalars, sequences or
arrays of any shape) and every field of the result is an ndarray of the
broadcast shape (compositions carry one more axis, the components). Without
NumPy the arguments are scalars or one-dimensional sequences of one common
length, and the fields are lists.

A point whose calculation fails does not stop the sweep: its numbers are NaN
and error_code holds its code (0 where the point succeeded).
"""


from . import _calculations as calc
from ._errors import Error
from ._mixture import Mixture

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
        return "zeot.Sweep(shape=%r, failed=%d)" % (self.shape, sum(s is None for s in self.states))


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


def sweep(function, mixture, *args):
    """Calls ``function(mixture, *point)`` for every point of the broadcast
    arguments and gathers the states into a Sweep. ``function`` is one of the
    calculations (zeot.flash_tp, zeot.bubble_pressure, ...) or any callable
    with the same form."""
    if not isinstance(mixture, Mixture):
        raise TypeError("expected a zeot.Mixture, got %s" % type(mixture).__name__)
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


def sweep_tp(mixture, T, P):
    """flash_tp over arrays of T (K) and P (Pa)."""
    return sweep(calc.flash_tp, mixture, T, P)


def sweep_ph(mixture, P, H):
    """flash_ph over arrays of P (Pa) and H (J/mol)."""
    return sweep(calc.flash_ph, mixture, P, H)


def sweep_ps(mixture, P, S):
    """flash_ps over arrays of P (Pa) and S (J/(mol K))."""
    return sweep(calc.flash_ps, mixture, P, S)


def sweep_bubble_temperature(mixture, P):
    """bubble_temperature (automatic range) over an array of P (Pa)."""
    return sweep(calc.bubble_temperature, mixture, P)


def sweep_dew_temperature(mixture, P):
    """dew_temperature over an array of P (Pa)."""
    return sweep(calc.dew_temperature, mixture, P)


def sweep_bubble_pressure(mixture, T):
    """bubble_pressure over an array of T (K)."""
    return sweep(calc.bubble_pressure, mixture, T)


def sweep_dew_pressure(mixture, T):
    """dew_pressure over an array of T (K)."""
    return sweep(calc.dew_pressure, mixture, T)


def has_numpy():
    """True when the sweeps return NumPy arrays."""
    return np is not None
