"""The calculations: each calls zeot_calculate of the native library (the
algorithm of its C export, on a model state of the call's own) and reads the
result vector into a State, or raises zeot.Error with the code of the failure
(the code the export reports in slot 4).

Units: pressures in Pa, temperatures in K, enthalpy in J/mol and entropy in
J/(mol K) on the model's scales (the same quantities as State.enthalpy and
State.entropy). Values clearly not meant are refused before any call with a
message naming the argument and its unit (zeot.InputError, a ValueError): a
temperature T or T0 outside 1 K to 5000 K (code 503), a pressure P outside
1 Pa to 1 GPa (code 504), or one that is not finite. The calculations hold no
lock: ctypes releases the interpreter lock while they run, so that calls from
several Python threads run in parallel.
"""

import ctypes
import dataclasses
import math
import struct
from typing import Optional

from ._errors import REFUSED_PRESSURE, REFUSED_TEMPERATURE, Error
from ._library import MAX_COMPONENTS, RESULT_SIZE, library
from ._mixture import Mixture
from ._pairs import calculate_with_pairs
from ._state import Calculation, State, read_state


# The argument ranges of the calculations (those of the C++ interface): values
# outside them are refused as clearly not meant, e.g. T and P swapped.
MIN_TEMPERATURE = 1.0     # K
MAX_TEMPERATURE = 5000.0  # K
MIN_PRESSURE = 1.0        # Pa
MAX_PRESSURE = 1.0e9      # Pa


def _check_range(calculation, quantity, name, value, lo, hi, unit, code):
    if math.isfinite(value) and lo <= value <= hi:
        return
    raise Error(
        code,
        "Refused: the %s argument %s of %s is %s %s, outside the range %s %s to %s %s."
        % (quantity, name, calculation.value, "%.6g" % value, unit, "%.6g" % lo, unit,
           "%.6g" % hi, unit),
    )


def _check_arguments(calculation, T, P, T0):
    """The ranges of the arguments the calculation reads, in the order T, T0, P
    (Error 503 for a temperature, 504 for a pressure, naming the argument)."""
    if calculation in (Calculation.flash_tp, Calculation.saturation_pressure):
        _check_range(calculation, "temperature", "T", T, MIN_TEMPERATURE, MAX_TEMPERATURE,
                     "K", REFUSED_TEMPERATURE)
    if calculation is Calculation.bubble_temperature_near:
        _check_range(calculation, "temperature", "T0", T0, MIN_TEMPERATURE, MAX_TEMPERATURE,
                     "K", REFUSED_TEMPERATURE)
    if calculation is not Calculation.saturation_pressure:
        _check_range(calculation, "pressure", "P", P, MIN_PRESSURE, MAX_PRESSURE, "Pa",
                     REFUSED_PRESSURE)


# The ZEOT_CALC_* value of each calculation (zeot.h).
CALCULATION_CODES = {
    Calculation.flash_tp: 1,
    Calculation.flash_ph: 2,
    Calculation.flash_ps: 3,
    Calculation.bubble_temperature: 4,
    Calculation.bubble_temperature_near: 5,
    Calculation.dew_temperature: 6,
    Calculation.saturation_temperature: 7,
    Calculation.saturation_pressure: 8,
}

_IdArray = ctypes.c_int32 * MAX_COMPONENTS
_FractionArray = ctypes.c_double * MAX_COMPONENTS
_ResultArray = ctypes.c_double * RESULT_SIZE


# What a call passes for each of the mixtures used last (a mixture's
# components and fractions never change): (mixture, N, ctypes identifiers, ctypes fractions, ids tuple), by
# id() of the mixture, which the entry keeps alive (so that no other object
# takes its id while it is here). A call then builds no arrays and runs no
# Python __hash__: every moment a call holds the interpreter lock is a moment
# other threads wait for it. The library only reads the arrays, from any
# number of threads at once.
_ARRAYS_KEPT = 64
_arrays_of = {}


def _mixture_entry(mixture):
    """The entry of a mixture not in _arrays_of, put there."""
    if not isinstance(mixture, Mixture):
        raise TypeError("expected a zeot.Mixture, got %s" % type(mixture).__name__)
    if len(_arrays_of) >= _ARRAYS_KEPT:
        _arrays_of.clear()
    entry = (mixture, len(mixture), _IdArray(*mixture.ids), _FractionArray(*mixture.fractions),
             mixture.ids)
    _arrays_of[id(mixture)] = entry
    return entry


def _mixture_arrays(mixture):
    """(ctypes identifiers, ctypes fractions) of a mixture, kept between calls."""
    entry = _arrays_of.get(id(mixture)) or _mixture_entry(mixture)
    return entry[2], entry[3]


# For each calculation: its ZEOT_CALC_* value and whether it reads T, T0 and P
# (for the range checks).
_CALLS = {
    c: (CALCULATION_CODES[c],
        c in (Calculation.flash_tp, Calculation.saturation_pressure),
        c is Calculation.bubble_temperature_near,
        c is not Calculation.saturation_pressure)
    for c in Calculation
}


def _run(calculation, mixture, T=0.0, P=0.0, H=0.0, S=0.0, L=0.0, T0=0.0, dT=0.0):
    """Runs one calculation with the values given (it reads only those of its
    export) and returns its State. Everything here runs under the interpreter
    lock, which other threads' calls wait for: it is kept short."""
    entry = _arrays_of.get(id(mixture))
    if entry is None:
        entry = _mixture_entry(mixture)
    _, n, ids, z, id_tuple = entry
    call = _CALLS.get(calculation)
    if call is None:
        raise ValueError("unknown calculation %r" % (calculation,))
    code, reads_T, reads_T0, reads_P = call
    T, P, T0 = float(T), float(P), float(T0)
    # An empty mixture is refused by the library (500) before any argument.
    # The comparisons are false for NaN: every value outside its range goes
    # to the check that names it.
    if n and ((reads_T and not MIN_TEMPERATURE <= T <= MAX_TEMPERATURE)
              or (reads_T0 and not MIN_TEMPERATURE <= T0 <= MAX_TEMPERATURE)
              or (reads_P and not MIN_PRESSURE <= P <= MAX_PRESSURE)):
        _check_arguments(calculation, T, P, T0)
    # The struct zeot_point (seven doubles, no padding), the result vector and
    # the quality argument; the result vector and the quality are the state's,
    # which reads its fields from them when they are first read (read_state).
    point = _pack_point(T, P, float(H), float(S), float(L), T0, float(dT))
    res = _ResultArray()
    quality = _QualityArray()
    # A model state of the call's own: no lock, and ctypes releases the
    # interpreter lock while the library computes.
    pairs = getattr(mixture, "_pairs", None)
    if pairs is None:
        status = (_calculate or _load_calculate())(code, n, ids, z, point, res, quality)
    else:  # the mixture's interaction parameters
        status = calculate_with_pairs(pairs, code, n, ids, z, point, res, quality)
    if status != 0:
        raise Error(status)
    return read_state(calculation, id_tuple, res, quality)


_pack_point = struct.Struct("=7d").pack
_QualityArray = ctypes.c_int32 * 1
_calculate = None


def _load_calculate():
    global _calculate
    _calculate = library().calculate_unchecked
    return _calculate


def flash_tp(mixture, T, P):
    """Phase split and properties at temperature T (K) and pressure P (Pa)."""
    return _run(Calculation.flash_tp, mixture, T=T, P=P)


def flash_ph(mixture, P, H):
    """Temperature, phase split and properties at pressure P (Pa) and molar
    enthalpy H (J/mol)."""
    return _run(Calculation.flash_ph, mixture, P=P, H=H)


def flash_ps(mixture, P, S):
    """Temperature, phase split and properties at pressure P (Pa) and molar
    entropy S (J/(mol K))."""
    return _run(Calculation.flash_ps, mixture, P=P, S=S)


def bubble_temperature(mixture, P, T0=None, dT=None):
    """Bubble temperature at pressure P (Pa). Without T0 and dT over the
    automatic search range (the state has bubble_quality set); with both,
    searched in [T0 - dT, T0 + dT] (K). The state has liquid_fraction 1 and
    the incipient vapour as State.vapour."""
    if T0 is None and dT is None:
        return _run(Calculation.bubble_temperature, mixture, P=P)
    if T0 is None or dT is None:
        raise TypeError("bubble_temperature takes both T0 and dT, or neither")
    return _run(Calculation.bubble_temperature_near, mixture, P=P, T0=T0, dT=dT)


def dew_temperature(mixture, P):
    """Dew temperature at pressure P (Pa); liquid_fraction 0, the incipient
    liquid as State.liquid."""
    return _run(Calculation.dew_temperature, mixture, P=P)


def bubble_pressure(mixture, T):
    """Bubble pressure at temperature T (K) (liquid_fraction 1, vapour_fraction 0)."""
    return saturation_pressure(mixture, T, 1.0)


def dew_pressure(mixture, T):
    """Dew pressure at temperature T (K) (liquid_fraction 0, vapour_fraction 1)."""
    return saturation_pressure(mixture, T, 0.0)


def saturation_temperature(mixture, P, liquid_fraction):
    """Saturation temperature at pressure P (Pa), as TLZEOT: liquid_fraction
    == 0 asks for the dew point, any other value for the bubble point; the
    state reports liquid_fraction 0 or 1."""
    return _run(Calculation.saturation_temperature, mixture, P=P, L=liquid_fraction)


def saturation_pressure(mixture, T, liquid_fraction):
    """Saturation pressure at temperature T (K), as PLZEOT: liquid_fraction ==
    0 asks for the dew point, any other value for the bubble point. The state
    reports the given liquid_fraction and vapour_fraction 1 - liquid_fraction,
    and its mixture averages weight the two phases with them."""
    return _run(Calculation.saturation_pressure, mixture, T=T, L=liquid_fraction)


# ---- inputs and batches ----


@dataclasses.dataclass(frozen=True)
class Input:
    """One calculation with its arguments. Only the fields the calculation
    reads matter:
      flash_tp: T, P          flash_ph: P, H          flash_ps: P, S
      bubble_temperature: P   bubble_temperature_near: P, T0, dT
      dew_temperature: P      saturation_temperature: P, liquid_fraction
      saturation_pressure: T, liquid_fraction
    """

    calculation: Calculation = Calculation.flash_tp
    mixture: Mixture = Mixture()
    T: float = 0.0                # K
    P: float = 0.0                # Pa
    H: float = 0.0                # J/mol
    S: float = 0.0                # J/(mol K)
    liquid_fraction: float = 0.0  # mol/mol
    T0: float = 0.0               # K
    dT: float = 0.0               # K

    @staticmethod
    def flash_tp(m, T, P):
        return Input(Calculation.flash_tp, m, T=T, P=P)

    @staticmethod
    def flash_ph(m, P, H):
        return Input(Calculation.flash_ph, m, P=P, H=H)

    @staticmethod
    def flash_ps(m, P, S):
        return Input(Calculation.flash_ps, m, P=P, S=S)

    @staticmethod
    def bubble_temperature(m, P, T0=None, dT=None):
        if T0 is None and dT is None:
            return Input(Calculation.bubble_temperature, m, P=P)
        if T0 is None or dT is None:
            raise TypeError("bubble_temperature takes both T0 and dT, or neither")
        return Input(Calculation.bubble_temperature_near, m, P=P, T0=T0, dT=dT)

    @staticmethod
    def dew_temperature(m, P):
        return Input(Calculation.dew_temperature, m, P=P)

    @staticmethod
    def bubble_pressure(m, T):
        return Input(Calculation.saturation_pressure, m, T=T, liquid_fraction=1.0)

    @staticmethod
    def dew_pressure(m, T):
        return Input(Calculation.saturation_pressure, m, T=T, liquid_fraction=0.0)

    @staticmethod
    def saturation_temperature(m, P, liquid_fraction):
        return Input(Calculation.saturation_temperature, m, P=P, liquid_fraction=liquid_fraction)

    @staticmethod
    def saturation_pressure(m, T, liquid_fraction):
        return Input(Calculation.saturation_pressure, m, T=T, liquid_fraction=liquid_fraction)


@dataclasses.dataclass(frozen=True)
class Result:
    """The outcome of one input of a batch: the state, or the error it raised."""

    state: Optional[State] = None  # set on success
    error_code: int = 0            # 0 on success, else Error.code
    error_message: str = ""        # "" on success, else Error.message

    def ok(self):
        return self.state is not None

    def value(self):
        """The state; raises the Error (code and message) of a failed input."""
        if self.state is None:
            raise Error(self.error_code, self.error_message)
        return self.state


def _evaluate_one(inp):
    return _run(inp.calculation, inp.mixture, inp.T, inp.P, inp.H, inp.S, inp.liquid_fraction,
                inp.T0, inp.dT)


def evaluate(inputs, progress=None):
    """evaluate(input) runs one Input and returns its State (raising Error on
    failure), the same as calling the function of its calculation.

    evaluate(list of inputs) returns one Result per input, in input order;
    failures of single inputs are reported in their Result, never raised.
    progress, when given, is called as progress(done, total) after every
    input. (The inputs run one after the other in the calling thread; the
    calculations hold no lock, so several Python threads may share a list out
    between them, and the sweeps run one calculation over arrays on worker
    threads.)
    """
    if isinstance(inputs, Input):
        return _run(inputs.calculation, inputs.mixture, inputs.T, inputs.P, inputs.H, inputs.S,
                    inputs.liquid_fraction, inputs.T0, inputs.dT)
    inputs = list(inputs)
    results = []
    for k, inp in enumerate(inputs):
        try:
            results.append(Result(state=_evaluate_one(inp)))
        except Error as e:
            results.append(Result(error_code=e.code, error_message=e.message))
        if progress is not None:
            progress(k + 1, len(inputs))
    return results
