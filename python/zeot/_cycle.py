"""The vapour-compression cycle of a refrigerant, pure or a zeotropic blend.

This calls the native library's zeot_vapour_compression (zeot.h; the C++
zeot::cycle::vapour_compression of zeot/cycle.hpp documents every quantity).
Units are SI: K, Pa, J/mol, J/(mol K), J/kg, kg/m3, J/m3.

    import zeot
    r = zeot.Mixture({"propane": 0.5, "isobutane": 0.5})
    c = zeot.vapour_compression(r, evaporator=263.15, condenser=313.15,
                                superheat=5.0, subcooling=2.0, efficiency=0.7)
    c.cop_cooling, c.volumetric_capacity, c.condenser_glide
    c.point("compressor_discharge").T
    c.evaporator.h, c.evaporator.T          # the evaporator's profile

What the calculation assumes (docs/cycles.md): the refrigerant circulates
with the mixture's composition; evaporator and condenser are isobaric, with
pressure drops only where given (suction and discharge lines); the
compressor is adiabatic with the given isentropic efficiency; the valve is
isenthalpic.

A call owns its model state; ctypes drops the interpreter lock while the
library runs, so calls from several threads run in parallel.
"""

import ctypes

from ._errors import Error
from ._library import c_function
from ._mixture import Mixture
from ._pairs import bound as bound_pairs

try:
    import numpy as np
except ImportError:  # lists instead of arrays
    np = None

# zeot.h: the meanings of the temperatures and the internal heat exchanger.
EVAPORATOR_MEANINGS = {"dew": 0, "mean": 1}
CONDENSER_MEANINGS = {"bubble": 0, "mean": 1}
_IHX_NONE, _IHX_EFFECTIVENESS, _IHX_SUCTION_SUPERHEAT = 0, 1, 2

# zeot.h: the state points, in the order of the flow (ZEOT_VC_*).
STATE_POINTS = ("compressor_suction", "compressor_discharge", "condenser_inlet",
                "condenser_dew", "condenser_bubble", "condenser_outlet", "ihx_liquid_outlet",
                "valve_outlet", "evaporator_dew", "evaporator_outlet", "ihx_vapour_outlet")
_MAX_POINTS = 11
_TRUNCATED = 521
_REFUSED_STATE_VALUE = 505


class _Spec(ctypes.Structure):
    """struct zeot_vc_spec."""

    _fields_ = [(name, ctypes.c_double) for name in (
        "evaporator_temperature", "condenser_temperature", "superheat", "subcooling",
        "isentropic_efficiency", "ihx_value", "suction_pressure_drop",
        "discharge_pressure_drop")] + [(name, ctypes.c_int32) for name in (
            "evaporator_meaning", "condenser_meaning", "ihx", "profile_points")]


class _Point(ctypes.Structure):
    """struct zeot_vc_point."""

    _fields_ = [(name, ctypes.c_double) for name in (
        "T", "P", "h", "s", "h_mass", "s_mass", "vapour_fraction", "density")] + [
            ("kind", ctypes.c_int32), ("reserved", ctypes.c_int32)]


class _ProfilePoint(ctypes.Structure):
    """struct zeot_vc_profile_point."""

    _fields_ = [(name, ctypes.c_double) for name in ("h", "h_mass", "T", "vapour_fraction")]


_RESULT_FIGURES = (
    "evaporator_pressure", "condenser_pressure", "pressure_ratio", "evaporator_glide",
    "evaporator_saturation_glide", "condenser_glide", "q_evaporator", "work", "q_condenser",
    "q_ihx", "q_evaporator_mass", "work_mass", "q_condenser_mass", "q_ihx_mass", "molar_mass",
    "cop_cooling", "cop_heating", "volumetric_capacity", "discharge_temperature",
    "isentropic_discharge_temperature")


class _Result(ctypes.Structure):
    """struct zeot_vc_result."""

    _fields_ = [(name, ctypes.c_double) for name in _RESULT_FIGURES] + [
        (name, ctypes.c_int32) for name in (
            "point_count", "evaporator_count", "condenser_count", "reserved")]


_i32 = ctypes.c_int32
_PROTOTYPE = [_i32, ctypes.POINTER(_i32), ctypes.POINTER(ctypes.c_double),
              ctypes.POINTER(_Spec), ctypes.POINTER(_Result), ctypes.POINTER(_Point), _i32,
              ctypes.POINTER(_ProfilePoint), ctypes.POINTER(_ProfilePoint), _i32,
              ctypes.c_char_p, _i32, ctypes.POINTER(_i32)]

def _function():
    return c_function("zeot_vapour_compression", _PROTOTYPE)


def _array(values):
    return np.array(values, dtype=float) if np is not None else list(values)


class CyclePoint:
    """One state point: ``name`` (one of STATE_POINTS), ``T`` (K), ``P`` (Pa),
    ``h`` (J/mol), ``s`` (J/(mol K)), ``h_mass`` (J/kg), ``s_mass``
    (J/(kg K)), ``vapour_fraction`` (mol/mol), ``density`` (kg/m3)."""

    __slots__ = ("name", "T", "P", "h", "s", "h_mass", "s_mass", "vapour_fraction", "density")

    def __init__(self, record):
        self.name = STATE_POINTS[record.kind]
        for field in self.__slots__[1:]:
            setattr(self, field, getattr(record, field))

    def __repr__(self):
        return "CyclePoint(%s, T=%.6g K, P=%.6g Pa, h=%.6g J/mol, vapour_fraction=%.4g)" % (
            self.name, self.T, self.P, self.h, self.vapour_fraction)


class ExchangerProfile:
    """The temperature of the refrigerant along one heat exchanger, from its
    inlet to its outlet: arrays ``h`` (J/mol), ``h_mass`` (J/kg), ``T`` (K)
    and ``vapour_fraction``, at the exchanger's pressure ``P`` (Pa)."""

    def __init__(self, P, records):
        self.P = P
        for field in ("h", "h_mass", "T", "vapour_fraction"):
            setattr(self, field, _array([getattr(r, field) for r in records]))

    def __len__(self):
        return len(self.T)

    def __repr__(self):
        return "ExchangerProfile(P=%.6g Pa, %d points)" % (self.P, len(self))


class VapourCompressionCycle:
    """The answer of zeot.vapour_compression.

    ``points``: the CyclePoint list in the order of the flow (the two
    ihx_ points only with an internal heat exchanger); ``point(name)`` picks
    one. Figures: ``evaporator_pressure``, ``condenser_pressure`` (Pa),
    ``pressure_ratio``; the glides ``evaporator_glide`` (dew minus valve
    outlet temperature), ``evaporator_saturation_glide`` (dew minus bubble at
    the evaporator pressure), ``condenser_glide`` (K); ``q_evaporator``,
    ``work``, ``q_condenser``, ``q_ihx`` (J/mol) and their ``_mass`` forms
    (J/kg; ``q_evaporator_mass`` is the mass-specific refrigerating
    capacity); ``molar_mass`` (kg/mol); ``cop_cooling``, ``cop_heating``;
    ``volumetric_capacity`` (J per m3 of suction gas);
    ``discharge_temperature``, ``isentropic_discharge_temperature`` (K);
    the profiles ``evaporator`` and ``condenser`` (ExchangerProfile)."""

    def __init__(self, result, points, evaporator, condenser):
        for name in _RESULT_FIGURES:
            setattr(self, name, getattr(result, name))
        self.points = points
        self.evaporator = ExchangerProfile(result.evaporator_pressure, evaporator)
        self.condenser = ExchangerProfile(result.condenser_pressure, condenser)

    def point(self, name):
        for p in self.points:
            if p.name == name:
                return p
        if name in STATE_POINTS:
            raise Error(_REFUSED_STATE_VALUE,
                        "vapour_compression: the cycle has no state point %s (it has no "
                        "internal heat exchanger)." % name)
        raise KeyError("no state point %r; the names are %s" % (name, ", ".join(STATE_POINTS)))

    def overlay(self, label=None):
        """The cycle as an overlay of zeot.plot_chart: its state points in the
        order of the flow (per kilogram), closed, the corners numbered 1
        (suction), 2 (discharge), 3 (condenser outlet) and 4 (valve outlet).

            zeot.plot_chart(zeot.chart(mix, "ph"), overlay=c.overlay())"""
        corners = {"compressor_suction": "1", "compressor_discharge": "2",
                   "condenser_outlet": "3", "valve_outlet": "4"}
        return {
            "T": [p.T for p in self.points],
            "P": [p.P for p in self.points],
            "h": [p.h_mass for p in self.points],
            "s": [p.s_mass for p in self.points],
            "label": label or "cycle, COP %.3g" % self.cop_cooling,
            "closed": True,
            "point_labels": [corners.get(p.name, "") for p in self.points],
        }

    def __repr__(self):
        return ("VapourCompressionCycle(COP %.4g, evaporator %.6g Pa, condenser %.6g Pa, "
                "glides %.3g K / %.3g K)" % (self.cop_cooling, self.evaporator_pressure,
                                             self.condenser_pressure, self.evaporator_glide,
                                             self.condenser_glide))


def vapour_compression(mixture, evaporator, condenser, superheat=0.0, subcooling=0.0,
                       efficiency=0.7, evaporator_meaning="dew", condenser_meaning="bubble",
                       ihx_effectiveness=None, ihx_superheat=None, suction_pressure_drop=0.0,
                       discharge_pressure_drop=0.0, profile_points=12):
    """The vapour-compression cycle of ``mixture`` (zeot.Mixture) between the
    evaporator temperature ``evaporator`` and the condenser temperature
    ``condenser`` (K).

    ``evaporator_meaning``: "dew" (the dew temperature at the evaporator
    pressure) or "mean" (the mean of the evaporator inlet, after the valve,
    and its dew temperature); ``condenser_meaning``: "bubble" or "mean" (of
    the dew and bubble temperatures at the condenser pressure).
    ``superheat`` and ``subcooling`` (K) at the evaporator and condenser
    outlets; ``efficiency`` the compressor's isentropic efficiency (0, 1].
    An internal heat exchanger by ``ihx_effectiveness`` (0..1, on the vapour
    side) or ``ihx_superheat`` (K added to the suction gas), not both.
    ``suction_pressure_drop`` and ``discharge_pressure_drop`` (Pa) in the
    lines to and from the compressor. ``profile_points``: temperatures inside
    each exchanger's profile.

    Raises zeot.InputError (503, 504, 505) for a specification with no cycle,
    zeot.SolverError with the code of the state that has no solution (71
    where the condenser lies above the two-phase region); the message names
    the value or the state."""
    if not isinstance(mixture, Mixture):
        raise TypeError("expected a zeot.Mixture, got %s" % type(mixture).__name__)
    spec = cycle_spec(evaporator, condenser, superheat, subcooling, efficiency,
                      evaporator_meaning, condenser_meaning, ihx_effectiveness, ihx_superheat,
                      suction_pressure_drop, discharge_pressure_drop, profile_points)

    n = len(mixture)
    ids = (ctypes.c_int32 * max(n, 1))(*mixture.ids)
    z = (ctypes.c_double * max(n, 1))(*mixture.fractions)
    capacity = max(spec.profile_points, 0) + 4
    result = _Result()
    points = (_Point * _MAX_POINTS)()
    evap = (_ProfilePoint * capacity)()
    cond = (_ProfilePoint * capacity)()
    message = ctypes.create_string_buffer(1024)
    f = bound_pairs(_function(), mixture, 3)
    status = f(n, ids, z, ctypes.byref(spec), ctypes.byref(result), points, _MAX_POINTS, evap,
               cond, capacity, message, len(message), None)
    if status != 0:
        raise Error(status, message.value.decode("utf-8", "replace") or None)
    made = [CyclePoint(points[i]) for i in range(result.point_count)]
    return VapourCompressionCycle(result, made, evap[:result.evaporator_count],
                                  cond[:result.condenser_count])


def cycle_spec(evaporator, condenser, superheat=0.0, subcooling=0.0, efficiency=0.7,
               evaporator_meaning="dew", condenser_meaning="bubble", ihx_effectiveness=None,
               ihx_superheat=None, suction_pressure_drop=0.0, discharge_pressure_drop=0.0,
               profile_points=12):
    """The struct zeot_vc_spec of the arguments of vapour_compression."""
    if evaporator_meaning not in EVAPORATOR_MEANINGS:
        raise Error(_REFUSED_STATE_VALUE, "vapour_compression: refused: evaporator_meaning "
                    "%r is neither 'dew' nor 'mean'." % (evaporator_meaning,))
    if condenser_meaning not in CONDENSER_MEANINGS:
        raise Error(_REFUSED_STATE_VALUE, "vapour_compression: refused: condenser_meaning "
                    "%r is neither 'bubble' nor 'mean'." % (condenser_meaning,))
    if ihx_effectiveness is not None and ihx_superheat is not None:
        raise Error(_REFUSED_STATE_VALUE, "vapour_compression: refused: give the internal "
                    "heat exchanger by ihx_effectiveness or by ihx_superheat, not both.")
    spec = _Spec()
    spec.evaporator_temperature = float(evaporator)
    spec.condenser_temperature = float(condenser)
    spec.superheat = float(superheat)
    spec.subcooling = float(subcooling)
    spec.isentropic_efficiency = float(efficiency)
    spec.suction_pressure_drop = float(suction_pressure_drop)
    spec.discharge_pressure_drop = float(discharge_pressure_drop)
    spec.evaporator_meaning = EVAPORATOR_MEANINGS[evaporator_meaning]
    spec.condenser_meaning = CONDENSER_MEANINGS[condenser_meaning]
    spec.profile_points = int(profile_points)
    if ihx_effectiveness is not None:
        spec.ihx = _IHX_EFFECTIVENESS
        spec.ihx_value = float(ihx_effectiveness)
    elif ihx_superheat is not None:
        spec.ihx = _IHX_SUCTION_SUPERHEAT
        spec.ihx_value = float(ihx_superheat)
    return spec
