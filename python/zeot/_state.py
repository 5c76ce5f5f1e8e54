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


class _Record:
    """Base of State and PhaseState: records made from a result vector read
    their fields when first read (see read_state)."""


# The instance dictionary of a record, read and set without the __dict__
# properties of State and PhaseState (which first read every field).
_dict_descriptor = _Record.__dict__["__dict__"]
_instance_dict = _dict_descriptor.__get__
_set_instance_dict = _dict_descriptor.__set__


@dataclasses.dataclass(frozen=True)
class PhaseState(_Record):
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

    @property
    def __dict__(self):
        return _all_fields_read(self, _PHASE_PRIVATE)


@dataclasses.dataclass(frozen=True)
class State(_Record):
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

    @property
    def __dict__(self):
        return _all_fields_read(self, _STATE_PRIVATE)


def _per_mass(molar_value, molar_mass):
    """A molar value per kilogram (0.0 without a molar mass)."""
    return molar_value / molar_mass if molar_mass > 0.0 else 0.0


# ---- states read from a result vector on demand ----
#
# A calculation's State holds the call's result vector and reads each field
# from it when the field is first read, keeping the value in the record's
# dictionary (later reads find it there, as they find the fields of a record
# made by the constructor). Building a state is then one object and one small
# dictionary: the work under the interpreter lock per calculation, during
# which the calls of other Python threads wait, stays a fraction of a
# microsecond. The values are those the constructor would be given: the
# records compare, hash, print, copy and pickle as records made by it.

_new_object = object.__new__


class _Field:
    """A field of State or PhaseState as a class attribute: the default when
    read from the class, and for a record made from a result vector the value
    read(d) of its dictionary d, kept there. A non-data descriptor: a value in
    the record's dictionary comes first, so records made by the constructor
    never reach it."""

    __slots__ = ("name", "read", "default")

    def __init__(self, name, read, default):
        self.name = name
        self.read = read
        self.default = default

    def __get__(self, record, cls=None):
        if record is None:
            return self.default
        d = _instance_dict(record)
        value = self.read(d)
        d[self.name] = value
        return value


def _all_fields_read(record, private):
    """The fields of a record as a dictionary (its __dict__): that of a record
    made by the constructor itself; for one made from a result vector every
    field is read first, and the dictionary is a copy without the keys private
    (the vector and what goes with it). Nothing is removed from the record's
    own dictionary, so that another thread reading a field meanwhile still
    finds the vector."""
    d = _instance_dict(record)
    if private[0] not in d:
        return d
    return {f.name: getattr(record, f.name) for f in dataclasses.fields(record)}


def _reduce(record):
    # Copies and pickles are made by the constructor, from the values.
    cls = type(record)
    return cls, tuple(getattr(record, f.name) for f in dataclasses.fields(cls))


def _with_lazy_fields(cls, readers):
    """Puts the readers of cls's fields (name -> read(d)) in place of the
    defaults the dataclass left as class attributes (fields without a reader
    are set when the record is made)."""
    for f in dataclasses.fields(cls):
        if f.name in readers:
            setattr(cls, f.name, _Field(f.name, readers[f.name], f.default))
    cls.__reduce__ = _reduce


# PhaseState made from a vector: its dictionary holds "_res" (the 80 slots)
# and "_phase": (present, o, first, n), o = 0 for the liquid's slots and 1 for
# the vapour's, first the 0-based slot of its first mole fraction, n the
# number of components.

def _phase_per_mass(index):
    def read(d):
        present, o, first, n = d["_phase"]
        res = d["_res"]
        M = res[30 + o]
        return res[index + o] / M if M > 0.0 else 0.0
    return read


def _phase_slot(index):
    return lambda d: d["_res"][index + d["_phase"][1]]


def _phase_cv(d):
    present, o, first, n = d["_phase"]
    return d["_res"][SLOT_CV_VAPOUR - 1] if o and present else None


def _phase_cv_mass(d):
    present, o, first, n = d["_phase"]
    if not (o and present):
        return None
    res = d["_res"]
    M = res[30 + o]
    return res[SLOT_CV_VAPOUR - 1] / M if M > 0.0 else 0.0


def _phase_composition(d):
    present, o, first, n = d["_phase"]
    return tuple(d["_res"][first : first + n])


_PHASE_READERS = {
    "present": lambda d: d["_phase"][0],
    "composition": _phase_composition,
    "molar_volume": lambda d: d["_res"][10 + d["_phase"][1]] / 1000.0,
    "density": _phase_slot(8),
    "molar_density": lambda d: d["_res"][12 + d["_phase"][1]] * 1000.0,
    "molar_mass": _phase_slot(30),
    "enthalpy": _phase_slot(4),
    "entropy": _phase_slot(6),
    "cp": _phase_slot(16),
    "cv": _phase_cv,
    "Z": _phase_slot(18),
    "h_mass": _phase_per_mass(4),
    "s_mass": _phase_per_mass(6),
    "cp_mass": _phase_per_mass(16),
    "cv_mass": _phase_cv_mass,
    "viscosity": _phase_slot(20),
    "thermal_conductivity": _phase_slot(22),
}

_PHASE_PRIVATE = ("_res", "_phase")


def read_phase(res, present, vapour, n):
    """One phase record from its slots (the vapour's follow the liquid's)."""
    record = _new_object(PhaseState)
    _set_instance_dict(record, {
        "_res": res,
        "_phase": (present, 1 if vapour else 0,
                   (SLOT_Y_FIRST if vapour else SLOT_X_FIRST) - 1, n),
    })
    return record


# State made from a vector: its dictionary holds "calculation", "ids", "_res"
# (the 80 slots) and "_quality" (BUBZEOT's quality argument: an int, or a
# sequence holding it first, such as the call's one-element ctypes array).

def _state_slot(k):
    return lambda d: d["_res"][k - 1]


def _state_per_mass(k):
    def read(d):
        res = d["_res"]
        M = res[SLOT_M_MIXTURE - 1]
        return res[k - 1] / M if M > 0.0 else 0.0
    return read


def _state_phase(vapour):
    # The liquid is reported when L != 0, the vapour when L != 1, both by the
    # saturation calculations (the incipient phase).
    def read(d):
        res = d["_res"]
        L = res[SLOT_LIQUID_FRACTION - 1]
        present = _BOTH_PHASES[d["calculation"]] or L != (1.0 if vapour else 0.0)
        return read_phase(res, present, vapour, len(d["ids"]))
    return read


def _state_quality(d):
    if d["calculation"] is not Calculation.bubble_temperature:
        return None
    q = d["_quality"]
    return q if isinstance(q, int) else q[0]


_STATE_READERS = {
    "T": _state_slot(SLOT_TEMPERATURE),
    "P": _state_slot(SLOT_PRESSURE),
    "vapour_fraction": _state_slot(SLOT_VAPOUR_FRACTION),
    "liquid_fraction": _state_slot(SLOT_LIQUID_FRACTION),
    "liquid": _state_phase(False),
    "vapour": _state_phase(True),
    "enthalpy": _state_slot(SLOT_H_MIXTURE),
    "entropy": _state_slot(SLOT_S_MIXTURE),
    "density": _state_slot(SLOT_RHO_MIXTURE),
    "viscosity": _state_slot(SLOT_VISCOSITY_MIXTURE),
    "molar_mass": _state_slot(SLOT_M_MIXTURE),
    "h_mass": _state_per_mass(SLOT_H_MIXTURE),
    "s_mass": _state_per_mass(SLOT_S_MIXTURE),
    "surface_tension": _state_slot(SLOT_SURFACE_TENSION),
    "liquid_volume_fraction": _state_slot(SLOT_LIQUID_VOLUME_FRACTION),
    "bubble_quality": _state_quality,
}

_STATE_PRIVATE = ("_res", "_quality")


def read_state(calculation, ids, res, quality=None):
    """The State of a successful call from its result vector (the 80 slots'
    doubles: a sequence the state keeps and reads its fields from, which
    nothing may change afterwards). ids is the mixture's tuple of
    identifiers; quality BUBZEOT's quality argument, an int or a sequence
    holding it first (read only by a bubble_temperature state)."""
    record = _new_object(State)
    _set_instance_dict(record, {
        "calculation": calculation,
        "ids": ids,
        "_res": res,
        "_quality": quality,
    })
    return record


_BOTH_PHASES = {c: both for c, (_, both) in EXPORTS.items()}

_with_lazy_fields(PhaseState, _PHASE_READERS)
_with_lazy_fields(State, _STATE_READERS)
