"""zeot: thermodynamic properties and phase equilibria of fluid mixtures.

The Python interface over the native library (libzeot.so, loaded with ctypes
on first use). It offers the calculations of the C++ interface with the same
names and the same State fields:

    import zeot
    mix = zeot.Mixture({"methane": 0.5, "ethane": 0.5})
    s = zeot.flash_tp(mix, 200.0, 2.0e6)     # T in K, P in Pa
    s.vapour_fraction                         # mol vapour / mol mixture
    s.liquid.density                          # kg/m3

- components by name (data-bank names or common aliases, any case) or by
  identifier: zeot.components() lists the data bank;
- every argument and result in SI units: K, Pa, J/mol, J/(mol K), m3/mol,
  kg/m3, mol/m3, kg/mol, Pa s, W/(m K), N/m;
- a failure raises zeot.Error with .code (the library's code) and .message:
  a zeot.InputError (also a ValueError) for refused input (codes 500..509,
  unknown names, malformed mixtures; arguments outside their ranges such as
  T and P swapped), a zeot.SolverError (also a RuntimeError) otherwise;
- compositions are amounts, normalised to mole fractions (percentages
  work); Mixture.from_mass_fractions takes mass fractions;
- states carry per-mass values next to the molar ones (h_mass, s_mass,
  cp_mass, cv_mass in J/kg and J/(kg K));
- zeot.sweep_tp and the other sweeps evaluate arrays of states (NumPy arrays
  when NumPy is installed, lists otherwise); with NumPy they run on the
  library's worker threads (threads=0: one per processor);
- every calculation runs on a model state of its own, without a lock: Python
  threads may call the calculations at once;
- zeot.properties(mix, state) gives the derived properties of a state (speed
  of sound, Joule-Thomson coefficient, compressibility, fugacity coefficients
  and their derivatives, ...);
- zeot.envelope traces the phase envelope (with quality lines, the critical
  point, cricondenbar and cricondentherm), zeot.critical_point solves the
  criticality conditions, zeot.pxy and zeot.txy give binary diagrams;
- zeot.mixed_refrigerant_jt gives the isothermal enthalpy difference of a
  mixed-refrigerant Joule-Thomson cooler, its minimum and the recuperator,
  zeot.optimise_composition the composition that maximises it.
- zeot.chart makes the P-h or T-s chart of a mixture (dome, isotherms,
  isobars, isentropes, isenthalps, vapour fractions) and zeot.plot_chart
  draws it with matplotlib;
- zeot.vapour_compression gives the vapour-compression cycle of a
  refrigerant (state points, glides, COP, volumetric capacity, the
  exchangers' temperature profiles).

The native library is found through the environment variable ZEOT_LIBRARY,
next to the package, in an installation made by ``cmake --install``, in the
build tree ``build/`` of a source checkout, or by the system's loader.
"""

from ._errors import (
    ERROR_MIXTURE_SYNTAX,
    ERROR_PAIR_DATA,
    ERROR_UNKNOWN_COMPONENT,
    Error,
    InputError,
    SolverError,
    error_message,
)
from ._components import (
    DATA_BANK_SIZE,
    MAX_MIXTURE_SIZE,
    ComponentInfo,
    component,
    component_id,
    component_name,
    components,
)
from ._mixture import Mixture
from ._pairs import KCorrection, PairFactor, SpecialPair, SpecialPairForm
from ._state import Calculation, PhaseState, State, calculation_name
from ._calculations import (
    Input,
    Result,
    bubble_pressure,
    bubble_temperature,
    dew_pressure,
    dew_temperature,
    evaluate,
    flash_ph,
    flash_ps,
    flash_tp,
    saturation_pressure,
    saturation_temperature,
)
from ._sweep import (
    PhaseSweep,
    Sweep,
    has_numpy,
    sweep,
    sweep_bubble_pressure,
    sweep_bubble_temperature,
    sweep_dew_pressure,
    sweep_dew_temperature,
    sweep_ph,
    sweep_ps,
    sweep_tp,
)
from ._envelope import (
    BRANCH_BUBBLE,
    BRANCH_DEW,
    POINT_REGION_LIMIT,
    POINT_SATURATION,
    BinaryBranch,
    BinaryDiagram,
    CriticalPoint,
    EnvelopeCurve,
    PhaseEnvelope,
    SpecialPoint,
    critical_point,
    envelope,
    pxy,
    txy,
)
from ._mixed_refrigerant import (
    FailedEvaluation,
    JouleThomsonCycle,
    OptimiseResult,
    Recuperator,
    StartOutcome,
    StateFailure,
    mixed_refrigerant_jt,
    optimise_composition,
)
from ._chart import Chart, ChartLine, chart, plot_chart
from ._cycle import (
    STATE_POINTS,
    CyclePoint,
    ExchangerProfile,
    VapourCompressionCycle,
    vapour_compression,
)
from ._library import LibraryNotFound
from ._properties import DerivedPhaseProperties, DerivedProperties, properties


def library_path():
    """The path of the native library in use (loading it if need be)."""
    from ._library import library

    return library().path


def library_version():
    """The version of the native library in use, "major.minor.patch"
    (zeot_version), which a package and a library of one release share with
    __version__."""
    from ._library import library

    lib = library()
    return lib.text(lib.zeot_version)[1]


# The release of the package; the library of the same release reports the
# same (library_version(), tested).
__version__ = "0.1.0"

__all__ = [
    # the mixed-refrigerant Joule-Thomson cycle and the optimiser (_mixed_refrigerant.py)
    "FailedEvaluation",
    "JouleThomsonCycle",
    "OptimiseResult",
    "Recuperator",
    "StartOutcome",
    "StateFailure",
    "mixed_refrigerant_jt",
    "optimise_composition",
    # P-h and T-s charts (_chart.py)
    "Chart",
    "ChartLine",
    "chart",
    "plot_chart",
    # refrigeration cycles (_cycle.py)
    "STATE_POINTS",
    "CyclePoint",
    "ExchangerProfile",
    "VapourCompressionCycle",
    "vapour_compression",
    # phase envelopes, critical points and binary diagrams (_envelope.py)
    "BRANCH_BUBBLE",
    "BRANCH_DEW",
    "POINT_REGION_LIMIT",
    "POINT_SATURATION",
    "BinaryBranch",
    "BinaryDiagram",
    "CriticalPoint",
    "EnvelopeCurve",
    "PhaseEnvelope",
    "SpecialPoint",
    "critical_point",
    "envelope",
    "pxy",
    "txy",
    "DATA_BANK_SIZE",
    "ERROR_MIXTURE_SYNTAX",
    "ERROR_PAIR_DATA",
    "ERROR_UNKNOWN_COMPONENT",
    "KCorrection",
    "PairFactor",
    "SpecialPair",
    "SpecialPairForm",
    "MAX_MIXTURE_SIZE",
    "Calculation",
    "ComponentInfo",
    "DerivedPhaseProperties",
    "DerivedProperties",
    "Error",
    "Input",
    "InputError",
    "LibraryNotFound",
    "Mixture",
    "PhaseState",
    "PhaseSweep",
    "Result",
    "SolverError",
    "State",
    "Sweep",
    "bubble_pressure",
    "bubble_temperature",
    "calculation_name",
    "component",
    "component_id",
    "component_name",
    "components",
    "properties",
    "dew_pressure",
    "dew_temperature",
    "error_message",
    "evaluate",
    "flash_ph",
    "flash_ps",
    "flash_tp",
    "has_numpy",
    "library_path",
    "library_version",
    "saturation_pressure",
    "saturation_temperature",
    "sweep",
    "sweep_bubble_pressure",
    "sweep_bubble_temperature",
    "sweep_dew_pressure",
    "sweep_dew_temperature",
    "sweep_ph",
    "sweep_ps",
    "sweep_tp",
]
