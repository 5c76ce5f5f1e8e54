"""Derived properties of a State (zeot.properties): speed of sound,
Joule-Thomson coefficient, compressibility, expansivity, heat capacities of
the equation of state, fugacity coefficients with their derivatives, and for
two-phase states Wood's speed of sound, the equilibrium Joule-Thomson
coefficient and the slope of the saturation curve. They come from the
library's zeot_properties; docs/results.md defines each."""

import ctypes
import dataclasses
import math
from typing import Optional, Tuple

from ._calculations import CALCULATION_CODES, _mixture_arrays
from ._errors import Error
from ._library import library
from ._mixture import Mixture
from ._pairs import bound as bound_pairs
from ._state import State

_N = 20  # ZEOT_MAX_COMPONENTS


class _StateValues(ctypes.Structure):
    _fields_ = [
        ("calculation", ctypes.c_int32),
        ("phases", ctypes.c_int32),
        ("T", ctypes.c_double),
        ("P", ctypes.c_double),
        ("liquid_fraction", ctypes.c_double),
        ("liquid_molar_volume", ctypes.c_double),
        ("vapour_molar_volume", ctypes.c_double),
        ("x", ctypes.c_double * _N),
        ("y", ctypes.c_double * _N),
    ]


_SCALARS = ("molar_volume", "cv", "cp", "cp_cv_ratio", "isentropic_exponent", "speed_of_sound",
            "joule_thomson", "isothermal_compressibility", "volume_expansivity", "dP_dT_V",
            "dP_dV_T", "dH_dP_T", "residual_gibbs_energy")


class _Phase(ctypes.Structure):
    _fields_ = ([("present", ctypes.c_int32), ("unused", ctypes.c_int32)]
                + [(name, ctypes.c_double) for name in _SCALARS]
                + [("ln_phi", ctypes.c_double * _N), ("dln_phi_dT", ctypes.c_double * _N),
                   ("dln_phi_dP", ctypes.c_double * _N),
                   ("dln_phi_dn", ctypes.c_double * (_N * _N))])


class _Properties(ctypes.Structure):
    _fields_ = [
        ("liquid", _Phase),
        ("vapour", _Phase),
        ("K", ctypes.c_double * _N),
        ("has_speed_of_sound", ctypes.c_int32),
        ("has_joule_thomson", ctypes.c_int32),
        ("has_saturation_slope", ctypes.c_int32),
        ("unused", ctypes.c_int32),
        ("speed_of_sound", ctypes.c_double),
        ("joule_thomson", ctypes.c_double),
        ("saturation_slope", ctypes.c_double),
    ]


@dataclasses.dataclass(frozen=True)
class DerivedPhaseProperties:
    """Derived properties of one phase, SI units; every number 0.0 and every
    tuple empty when present is False."""
    present: bool = False
    molar_volume: float = 0.0               # m3/mol
    cv: float = 0.0                         # J/(mol K)
    cp: float = 0.0                         # J/(mol K)
    cp_cv_ratio: float = 0.0
    isentropic_exponent: float = 0.0
    speed_of_sound: float = 0.0             # m/s
    joule_thomson: float = 0.0              # K/Pa
    isothermal_compressibility: float = 0.0 # 1/Pa
    volume_expansivity: float = 0.0         # 1/K
    dP_dT_V: float = 0.0                    # Pa/K
    dP_dV_T: float = 0.0                    # Pa mol/m3
    dH_dP_T: float = 0.0                    # J/(mol Pa)
    ln_phi: Tuple[float, ...] = ()
    dln_phi_dT: Tuple[float, ...] = ()      # 1/K
    dln_phi_dP: Tuple[float, ...] = ()      # 1/Pa
    dln_phi_dn: Tuple[Tuple[float, ...], ...] = ()  # rows i, n d ln phi_i/d n_j
    residual_gibbs_energy: float = 0.0      # J/mol


@dataclasses.dataclass(frozen=True)
class DerivedProperties:
    """The derived properties of a state: per phase, the K-values where both
    phases are reported, and the two-phase quantities (None where they do not
    apply)."""
    liquid: DerivedPhaseProperties
    vapour: DerivedPhaseProperties
    K: Tuple[float, ...] = ()
    speed_of_sound: Optional[float] = None    # m/s, Wood's rule
    joule_thomson: Optional[float] = None     # K/Pa, (dT/dP)_H in equilibrium
    saturation_slope: Optional[float] = None  # Pa/K, dP/dT of the saturation curve


def _phase(p, n):
    if not p.present:
        return DerivedPhaseProperties()
    fields = {name: getattr(p, name) for name in _SCALARS}
    fields["present"] = True
    fields["ln_phi"] = tuple(p.ln_phi[:n])
    fields["dln_phi_dT"] = tuple(p.dln_phi_dT[:n])
    fields["dln_phi_dP"] = tuple(p.dln_phi_dP[:n])
    fields["dln_phi_dn"] = tuple(tuple(p.dln_phi_dn[i * n:(i + 1) * n]) for i in range(n))
    return DerivedPhaseProperties(**fields)


def properties(mixture, state):
    """The derived properties of a State that a calculation of mixture gave
    (the same quantities as zeot::properties of the C++ interface). Raises
    zeot.Error for a state of another mixture (500) or a phase without a
    volume root near the reported one (220)."""
    if not isinstance(mixture, Mixture):
        raise TypeError("expected a zeot.Mixture, got %s" % type(mixture).__name__)
    if not isinstance(state, State):
        raise TypeError("expected a zeot.State, got %s" % type(state).__name__)
    if tuple(state.ids) != tuple(mixture.ids):
        raise Error(500, "Refused: the state was not calculated for this mixture (its "
                         "component identifiers differ from the mixture's).")
    lib = library()
    function = lib.handle.zeot_properties
    function.argtypes = [ctypes.c_int32, ctypes.POINTER(ctypes.c_int32),
                         ctypes.POINTER(ctypes.c_double), ctypes.POINTER(_StateValues),
                         ctypes.POINTER(_Properties)]
    function.restype = ctypes.c_int32
    n = len(mixture)
    values = _StateValues()
    values.calculation = CALCULATION_CODES[state.calculation]
    values.phases = (1 if state.liquid.present else 0) | (2 if state.vapour.present else 0)
    values.T = state.T
    values.P = state.P
    values.liquid_fraction = state.liquid_fraction
    values.liquid_molar_volume = state.liquid.molar_volume
    values.vapour_molar_volume = state.vapour.molar_volume
    for i in range(n):
        if state.liquid.present:
            values.x[i] = state.liquid.composition[i]
        if state.vapour.present:
            values.y[i] = state.vapour.composition[i]
    ids, z = _mixture_arrays(mixture)
    out = _Properties()
    status = bound_pairs(function, mixture, 3)(n, ids, z, ctypes.byref(values),
                                                ctypes.byref(out))
    if status != 0:
        raise Error(status)
    both = state.liquid.present and state.vapour.present
    K = ()
    if both:
        K = tuple(state.vapour.composition[i] / state.liquid.composition[i]
                  if state.liquid.composition[i] > 0.0 else math.nan for i in range(n))
    return DerivedProperties(
        liquid=_phase(out.liquid, n),
        vapour=_phase(out.vapour, n),
        K=K,
        speed_of_sound=out.speed_of_sound if out.has_speed_of_sound else None,
        joule_thomson=out.joule_thomson if out.has_joule_thomson else None,
        saturation_slope=out.saturation_slope if out.has_saturation_slope else None,
    )
