"""Results: State and PhaseState with named SI fields, read from the 80-slot
result vector of the C exports.

Each field is the slot's double itself, or the slot's double converted by one
operation (molar_volume = slot 11 / 1000: L/mol to m3/mol; molar_density =
slot 13 * 1000: mol/L to mol/m3); every other field is copied unchanged, as
the C++ interface does.
"""

import dataclasses
import enum
from typing import Optional, Tuple


class Calculation(enum.Enum):
    """The calculations of the library; each is one C export."""

    flash_tp = "flash_tp"                                # HTZEOT: given T and P
    flash_ph = "flash_ph"                                # THZEOT: given P and molar enthalpy H
    flash_ps = "flash_ps"                                # TSZEOT: given P and molar entropy S
    bubble_temperature = "bubble_temperature"            # BUBZEOT: given P, automatic range
    bubble_temperature_near = "bubble_temperature_near"  # BUBTZEOT: given P, in [T0 - dT, T0 + dT]
    dew_temperature = "dew_temperature"                  # DEWZEOT: given P
    saturation_temperature = "saturation_temperature"    # TLZEOT: given P and L (0 dew, else bubble)
    saturation_pressure = "saturation_pressure"          # PLZEOT: given T and L (0 dew, else bubble)


def calculation_name(c):
    """Name of a calculation ("flash_tp", ...)."""
    return Calculation(c).value


# The export of each calculation, and whether it reports both phase records
# whatever the phase fractions (the saturation calculations report the
# incipient phase too).
EXPORTS = {
    Calculation.flash_tp: ("HTZEOT", False),
    Calculation.flash_ph: ("THZEOT", False),
    Calculation.flash_ps: ("TSZEOT", False),
    Calculation.bubble_temperature: ("BUBZEOT", True),
    Calculation.bubble_temperature_near: ("BUBTZEOT", True),
    Calculation.dew_temperature: ("DEWZEOT", True),
    Calculation.saturation_temperature: ("TLZEOT", True),
    Calculation.saturation_pressure: ("PLZEOT", True),
}

# Result-vector slots (1-based: slot k is res[k - 1]).
SLOT_PRESSURE = 1
SLOT_TEMPERATURE = 2
SLOT_LIQUID_FRACTION = 3
SLOT_VAPOUR_FRACTION = 4
SLOT_CV_VAPOUR = 16
SLOT_H_MIXTURE = 25
SLOT_S_MIXTURE = 26
SLOT_RHO_MIXTURE = 27
SLOT_VISCOSITY_MIXTURE = 28
SLOT_M_MIXTURE = 29
SLOT_SURFACE_TENSION = 30
SLOT_LIQUID_VOLUME_FRACTION = 33
SLOT_X_FIRST = 40
SLOT_Y_FIRST = 60


@dataclasses.dataclass(frozen=True)
class PhaseState:
    """One phase of a state. When present is False every number is 0.0 and the
    composition is all zeros.

    present: the phase is reported: it exists in the state found, or it is the
    incipient phase of a saturation state (the first bubble of a bubble point,
    the first drop of a dew point).
    """

    present: bool = False
    composition: Tuple[float, ...] = ()  # mole fractions, mixture order (slots 40+i / 60+i)
    molar_volume: float = 0.0            # m3/mol    = slot 11/12 (L/mol) / 1000
    density: float = 0.0                 # kg/m3     = slot 9/10
    molar_density: float = 0.0           # mol/m3    = slot 13/14 (mol/L) * 1000
    molar_mass: float = 0.0              # kg/mol    = slot 31/32
    enthalpy: float = 0.0                # J/mol     = slot 5/6
    entropy: float = 0.0                 # J/(mol K) = slot 7/8
    cp: float = 0.0                      # J/(mol K) = slot 17/18, isobaric heat capacity
    # J/(mol K), isochoric heat capacity = slot 16: the vapour's, when present.
    # The liquid has none (its slot 15 repeats Cp): None.
    cv: Optional[float] = None
    Z: float = 0.0                       # compressibility factor = slot 19/20 (with R = 8.3143)
    # Per-mass values: the molar value / molar_mass of the phase (0.0 when the
    # phase is not reported).
    h_mass: float = 0.0                  # J/kg      = enthalpy / molar_mass
    s_mass: float = 0.0                  # J/(kg K)  = entropy / molar_mass
    cp_mass: float = 0.0                 # J/(kg K)  = cp / molar_mass
    cv_mass: Optional[float] = None      # J/(kg K)  = cv / molar_mass, set with cv
    viscosity: float = 0.0               # Pa s      = slot 21/22
    thermal_conductivity: float = 0.0    # W/(m K)   = slot 23/24


@dataclasses.dataclass(frozen=True)
class State:
    """The answer of one calculation, in SI units."""

    calculation: Calculation = Calculation.flash_tp
    ids: Tuple[int, ...] = ()            # the mixture's identifiers, in order
    T: float = 0.0                       # K = slot 2 (given or found)
    # Pa = slot 1 (given or found). A given pressure is reported as the library
    # used it, (P / 1000) * 1000, which may differ from the argument in the
    # last bit.
    P: float = 0.0
    vapour_fraction: float = 0.0         # mol vapour / mol mixture = slot 4
    liquid_fraction: float = 0.0         # mol liquid / mol mixture = slot 3
    liquid: PhaseState = PhaseState()
    vapour: PhaseState = PhaseState()
    enthalpy: float = 0.0                # J/mol, mixture, mole-fraction average = slot 25
    entropy: float = 0.0                 # J/(mol K), mixture = slot 26
    density: float = 0.0                 # kg/m3, volume-fraction average = slot 27
    viscosity: float = 0.0               # Pa s, volume-fraction average = slot 28
    molar_mass: float = 0.0              # kg/mol, mixture = slot 29
    h_mass: float = 0.0                  # J/kg, mixture = enthalpy / molar_mass
    s_mass: float = 0.0                  # J/(kg K), mixture = entropy / molar_mass
    surface_tension: float = 0.0         # N/m = slot 30 (0.0 unless two phases are reported)
    liquid_volume_fraction: float = 0.0  # m3 liquid / m3 mixture = slot 33
    # bubble_temperature only: the largest relative mismatch of the component
    # fugacities at the bubble point found, in percent, truncated to an
    # integer (BUBZEOT's quality argument). None otherwise.
    bubble_quality: Optional[int] = None


def _slot(res, k):
    return res[k - 1]


def _per_mass(molar_value, molar_mass):
    """A molar value per kilogram (0.0 without a molar mass)."""
    return molar_value / molar_mass if molar_mass > 0.0 else 0.0


_new_object = object.__new__
_set_attribute = object.__setattr__


def _built(cls, fields):
    """An instance of the frozen dataclass cls holding fields (a dict with
    every field of cls): the same object as cls(**fields), without the cost of
    the generated __init__, which sets each field through object.__setattr__
    (a third of the time of a whole calculation for a quick flash)."""
    obj = _new_object(cls)
    _set_attribute(obj, "__dict__", fields)
    return obj


def read_phase(res, present, vapour, n):
    """One phase record from its slots (the vapour's follow the liquid's)."""
    o = 1 if vapour else 0
    first = SLOT_Y_FIRST if vapour else SLOT_X_FIRST
    M = res[30 + o]
    H = res[4 + o]
    S = res[6 + o]
    cp = res[16 + o]
    cv = res[SLOT_CV_VAPOUR - 1] if vapour and present else None
    # The per-mass values as _per_mass gives them, written out: this runs
    # under the interpreter lock for every state, so it is kept short.
    has_mass = M > 0.0
    return _built(PhaseState, {
        "present": present,
        "composition": tuple(res[first - 1 : first - 1 + n]),
        "molar_volume": res[10 + o] / 1000.0,
        "density": res[8 + o],
        "molar_density": res[12 + o] * 1000.0,
        "molar_mass": M,
        "enthalpy": H,
        "entropy": S,
        "cp": cp,
        "cv": cv,
        "Z": res[18 + o],
        "h_mass": H / M if has_mass else 0.0,
        "s_mass": S / M if has_mass else 0.0,
        "cp_mass": cp / M if has_mass else 0.0,
        "cv_mass": None if cv is None else (cv / M if has_mass else 0.0),
        "viscosity": res[20 + o],
        "thermal_conductivity": res[22 + o],
    })


def read_state(calculation, ids, res, quality=None):
    """The State of a successful call from its result vector (a sequence of
    the 80 slots' doubles)."""
    both_phases = _BOTH_PHASES[calculation]
    L = res[SLOT_LIQUID_FRACTION - 1]
    n = len(ids)
    H = res[SLOT_H_MIXTURE - 1]
    S = res[SLOT_S_MIXTURE - 1]
    M = res[SLOT_M_MIXTURE - 1]
    has_mass = M > 0.0
    return _built(State, {
        "calculation": calculation,
        "ids": tuple(ids),
        "T": res[SLOT_TEMPERATURE - 1],
        "P": res[SLOT_PRESSURE - 1],
        "vapour_fraction": res[SLOT_VAPOUR_FRACTION - 1],
        "liquid_fraction": L,
        "liquid": read_phase(res, both_phases or L != 0.0, False, n),
        "vapour": read_phase(res, both_phases or L != 1.0, True, n),
        "enthalpy": H,
        "entropy": S,
        "density": res[SLOT_RHO_MIXTURE - 1],
        "viscosity": res[SLOT_VISCOSITY_MIXTURE - 1],
        "molar_mass": M,
        "h_mass": H / M if has_mass else 0.0,
        "s_mass": S / M if has_mass else 0.0,
        "surface_tension": res[SLOT_SURFACE_TENSION - 1],
        "liquid_volume_fraction": res[SLOT_LIQUID_VOLUME_FRACTION - 1],
        "bubble_quality": quality if calculation is Calculation.bubble_temperature else None,
    })


_BOTH_PHASES = {c: both for c, (_, both) in EXPORTS.items()}
