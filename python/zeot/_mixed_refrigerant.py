"""The mixed-refrigerant Joule-Thomson cycle and the composition optimiser.

These call the native library's zeot_mixed_refrigerant_jt and
zeot_optimise_composition (zeot.h), the C forms of
zeot::cycle::mixed_refrigerant_jt and zeot::cycle::optimise_composition.
Units are SI: K, Pa, J/mol, J/kg.

    import zeot
    mr = zeot.Mixture({"nitrogen": 0.2, "methane": 0.3, "ethane": 0.25, "propane": 0.25})
    c = zeot.mixed_refrigerant_jt(mr, P_high=2.0e6, P_low=0.2e6, T_cold=100.0, T_warm=300.0)
    c.min_dh, c.T_at_min          # the ideal refrigeration capacity (J/mol) and where
    c.T, c.dh                     # the table of dh_T = h(T, P_low) - h(T, P_high)
    c.recuperator.T_hot, c.recuperator.pinch_dT

    best = zeot.optimise_composition(
        mr, {"nitrogen": (0.0, 0.6), "methane": (0.0, 0.6), "ethane": (0.0, 0.6),
             "propane": (0.0, 0.6)},
        P_high=2.0e6, P_low=0.2e6, T_cold=100.0, T_warm=300.0)
    best.mixture, best.objective

    # The blend of the best cooling COP of a vapour-compression cycle:
    blend = zeot.Mixture({"propane": 0.6, "isobutane": 0.4})
    best = zeot.optimise_composition(
        blend, {"propane": (0.15, 0.7), "isobutane": (0.0, 1.0)}, objective="cop",
        cycle=dict(evaporator=263.15, condenser=313.15, evaporator_meaning="mean",
                   condenser_meaning="mean", superheat=5.0, subcooling=2.0))
    best.objective, best.cycle.cop_cooling   # the same number

With NumPy the per-point values are ndarrays, lists otherwise. Each call owns
its model states; ctypes drops the interpreter lock while the library runs.
"""

import ctypes

from ._errors import Error
from ._library import c_function
from ._mixture import Mixture
from ._components import component_id
from ._cycle import _Spec, cycle_spec, vapour_compression

try:
    import numpy as np
except ImportError:  # lists instead of arrays
    np = None

_TRUNCATED = 521
_MAX = 20

# zeot.h: ZEOT_RECUPERATOR_*
RECUPERATOR_STATUS = (
    "computed",
    "table_failed",
    "enthalpy_not_rising",
    "no_refrigeration",
    "load_exceeds_warm_end",
    "load_exceeds_cold_end",
    "no_duty",
    "solve_failed",
)

# zeot.h: ZEOT_OBJECTIVE_*
OBJECTIVES = ("jt_capacity_molar", "jt_capacity_mass", "cop_cooling")
_OBJECTIVE_ALIASES = {"cop": "cop_cooling"}


class _Conditions(ctypes.Structure):
    _fields_ = [("P_high", ctypes.c_double), ("P_low", ctypes.c_double),
                ("T_cold", ctypes.c_double), ("T_warm", ctypes.c_double),
                ("temperatures", ctypes.c_int32), ("reserved", ctypes.c_int32)]


class _Point(ctypes.Structure):
    _fields_ = [("T", ctypes.c_double), ("h_high", ctypes.c_double),
                ("h_low", ctypes.c_double), ("dh", ctypes.c_double),
                ("dh_mass", ctypes.c_double), ("vapour_fraction_high", ctypes.c_double),
                ("vapour_fraction_low", ctypes.c_double), ("code_high", ctypes.c_int32),
                ("code_low", ctypes.c_int32)]


class _ProfilePoint(ctypes.Structure):
    _fields_ = [("duty", ctypes.c_double), ("T_hot", ctypes.c_double),
                ("T_cold", ctypes.c_double), ("h_hot", ctypes.c_double),
                ("h_cold", ctypes.c_double)]


_SUMMARY_DOUBLES = ("load", "load_mass", "duty", "T_hot_out", "T_cold_out", "h_hot_in",
                    "h_hot_out", "h_cold_in", "h_cold_out", "pinch_dT", "pinch_duty",
                    "pinch_T_hot", "pinch_T_cold")


class _Summary(ctypes.Structure):
    _fields_ = ([("molar_mass", ctypes.c_double), ("min_dh", ctypes.c_double),
                 ("min_dh_mass", ctypes.c_double), ("T_at_min", ctypes.c_double),
                 ("index_of_min", ctypes.c_int32), ("minimum_over_all_points", ctypes.c_int32),
                 ("failures", ctypes.c_int32), ("recuperator_status", ctypes.c_int32)]
                + [(name, ctypes.c_double) for name in _SUMMARY_DOUBLES]
                + [("feasible", ctypes.c_int32), ("flash_calls", ctypes.c_int32),
                   ("reserved", ctypes.c_int32 * 2)])


class _FreeComponent(ctypes.Structure):
    _fields_ = [("id", ctypes.c_int32), ("reserved", ctypes.c_int32),
                ("lower", ctypes.c_double), ("upper", ctypes.c_double)]


class _Options(ctypes.Structure):
    _fields_ = [("objective", ctypes.c_int32), ("starts", ctypes.c_int32),
                ("max_evaluations", ctypes.c_int32), ("threads", ctypes.c_int32),
                ("seed", ctypes.c_uint64), ("tolerance", ctypes.c_double),
                ("objective_tolerance", ctypes.c_double)]


class _OptimiseSummary(ctypes.Structure):
    _fields_ = [("best_objective", ctypes.c_double), ("evaluations", ctypes.c_int32),
                ("infeasible", ctypes.c_int32), ("failures", ctypes.c_int32),
                ("converged", ctypes.c_int32), ("starts", ctypes.c_int32),
                ("reserved", ctypes.c_int32)]


class _StartOutcome(ctypes.Structure):
    _fields_ = [("initial_fractions", ctypes.c_double * _MAX),
                ("best_fractions", ctypes.c_double * _MAX),
                ("best_objective", ctypes.c_double), ("evaluations", ctypes.c_int32),
                ("restarts", ctypes.c_int32), ("has_best", ctypes.c_int32),
                ("converged", ctypes.c_int32)]


class _FailedEvaluation(ctypes.Structure):
    _fields_ = [("fractions", ctypes.c_double * _MAX), ("T", ctypes.c_double),
                ("P", ctypes.c_double), ("code", ctypes.c_int32), ("reserved", ctypes.c_int32)]


# The progress callback of zeot_optimise_progress (ZEOT_CALL is the C
# convention off Windows, and these functions exist off Windows only).
_PROGRESS = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int32, ctypes.c_int32,
                             ctypes.c_int32, ctypes.c_int32, ctypes.c_int32, ctypes.c_double)

_i32 = ctypes.c_int32
_i32p = ctypes.POINTER(ctypes.c_int32)
_dp = ctypes.POINTER(ctypes.c_double)
_vp = ctypes.c_void_p

_PROTOTYPES = {
    "zeot_mixed_refrigerant_jt": [_i32, _i32p, _dp, _vp, ctypes.POINTER(_Conditions),
                                  ctypes.c_double, _i32, _i32, _i32, ctypes.POINTER(_Point),
                                  ctypes.POINTER(_ProfilePoint), _i32, _i32p,
                                  ctypes.POINTER(_Summary)],
    "zeot_optimise_composition": [_i32, _i32p, _dp, _vp, ctypes.POINTER(_Conditions), _i32,
                                  ctypes.POINTER(_FreeComponent), ctypes.POINTER(_Options),
                                  _PROGRESS, _vp, _dp, ctypes.POINTER(_OptimiseSummary),
                                  ctypes.POINTER(_StartOutcome),
                                  ctypes.POINTER(_FailedEvaluation), _i32, _i32p],
    "zeot_optimise_composition_cop": [_i32, _i32p, _dp, _vp, ctypes.POINTER(_Spec), _i32,
                                      ctypes.POINTER(_FreeComponent), ctypes.POINTER(_Options),
                                      _PROGRESS, _vp, _dp, ctypes.POINTER(_OptimiseSummary),
                                      ctypes.POINTER(_StartOutcome),
                                      ctypes.POINTER(_FailedEvaluation), _i32, _i32p],
}

def _function(name):
    """The C function of the loaded library with its prototype."""
    return c_function(name, _PROTOTYPES[name])


def _array(values):
    return np.array(values, dtype=float) if np is not None else list(values)


def _mixture_arguments(mixture):
    if not isinstance(mixture, Mixture):
        raise TypeError("expected a zeot.Mixture, got %s" % type(mixture).__name__)
    n = len(mixture)
    ids = (ctypes.c_int32 * max(n, 1))(*mixture.ids)
    z = (ctypes.c_double * max(n, 1))(*mixture.fractions)
    overrides = getattr(mixture, "_pairs", None)
    keep = None
    pairs = None
    if overrides is not None and not overrides.empty():
        keep = overrides.c_pairs()
        pairs = ctypes.cast(ctypes.byref(keep[0]), ctypes.c_void_p)
    return n, ids, z, pairs, keep


def _conditions(P_high, P_low, T_cold, T_warm, temperatures):
    return _Conditions(float(P_high), float(P_low), float(T_cold), float(T_warm),
                       int(temperatures), 0)


class StateFailure:
    """A state of the table whose flash failed: T (K), P (Pa) and the
    library's code."""

    __slots__ = ("T", "P", "code")

    def __init__(self, T, P, code):
        self.T, self.P, self.code = T, P, code

    def __repr__(self):
        return "StateFailure(T=%.6g K, P=%.6g Pa, code=%d)" % (self.T, self.P, self.code)


class Recuperator:
    """The counterflow recuperator: ``status`` ("computed" or why not, see
    RECUPERATOR_STATUS), the load and its per-mass value (J/mol, J/kg), the
    duty, the end temperatures and enthalpies (T_hot_in = T_warm, T_hot_out
    at the valve, T_cold_in = T_cold, T_cold_out at the warm end), the pinch
    (pinch_dT in K, negative where the streams cross; pinch_duty,
    pinch_T_hot, pinch_T_cold), ``feasible``, and the profile along the duty:
    arrays ``duty``, ``T_hot``, ``T_cold``, ``h_hot``, ``h_cold``."""

    def __init__(self, summary, profile, T_cold, T_warm):
        self.status = RECUPERATOR_STATUS[summary.recuperator_status]
        self.computed = self.status == "computed"
        for name in _SUMMARY_DOUBLES:
            setattr(self, name, getattr(summary, name))
        self.T_hot_in = T_warm if self.computed else 0.0
        self.T_cold_in = T_cold if self.computed else 0.0
        self.feasible = bool(summary.feasible)
        for name in ("duty_profile", "T_hot", "T_cold", "h_hot", "h_cold"):
            field = "duty" if name == "duty_profile" else name
            setattr(self, name, _array([getattr(p, field) for p in profile]))

    def __repr__(self):
        if not self.computed:
            return "Recuperator(%s)" % self.status
        return "Recuperator(load=%.6g J/mol, pinch_dT=%.4g K at %.6g K)" % (
            self.load, self.pinch_dT, self.pinch_T_hot)


class JouleThomsonCycle:
    """The cycle: the table (arrays ``T``, ``h_high``, ``h_low``, ``dh``
    (J/mol), ``dh_mass`` (J/kg), ``vapour_fraction_high``,
    ``vapour_fraction_low``, ``ok``), ``failures`` (StateFailure, table
    order), ``minimum_over_all_points``, ``min_dh``, ``min_dh_mass``,
    ``T_at_min``, ``index_of_min``, ``molar_mass`` (kg/mol), ``flash_calls``
    and ``recuperator`` (Recuperator)."""

    def __init__(self, mixture, conditions, points, summary, profile):
        self.mixture = mixture
        self.P_high, self.P_low = conditions.P_high, conditions.P_low
        self.T_cold_end, self.T_warm_end = conditions.T_cold, conditions.T_warm
        for name in ("T", "h_high", "h_low", "dh", "dh_mass", "vapour_fraction_high",
                     "vapour_fraction_low"):
            setattr(self, name, _array([getattr(p, name) for p in points]))
        ok = [p.code_high == 0 and p.code_low == 0 for p in points]
        self.ok = np.array(ok, dtype=bool) if np is not None else ok
        self.failures = []
        for p in points:
            if p.code_high:
                self.failures.append(StateFailure(p.T, conditions.P_high, p.code_high))
            if p.code_low:
                self.failures.append(StateFailure(p.T, conditions.P_low, p.code_low))
        self.molar_mass = summary.molar_mass
        self.min_dh = summary.min_dh
        self.min_dh_mass = summary.min_dh_mass
        self.T_at_min = summary.T_at_min
        self.index_of_min = summary.index_of_min
        self.minimum_over_all_points = bool(summary.minimum_over_all_points)
        self.flash_calls = summary.flash_calls
        self.recuperator = Recuperator(summary, profile, conditions.T_cold, conditions.T_warm)

    def __repr__(self):
        return "JouleThomsonCycle(min_dh=%.6g J/mol at %.6g K, %d points, %d failures)" % (
            self.min_dh, self.T_at_min, len(self.T), len(self.failures))


def mixed_refrigerant_jt(mixture, P_high, P_low, T_cold, T_warm, temperatures=100, load=None,
                         profile_points=0, solve_profile=False, threads=1):
    """The mixed-refrigerant Joule-Thomson cycle of ``mixture`` between the
    pressures P_high and P_low (Pa) and the temperatures T_cold and T_warm
    (K): the table of dh_T(T) = h(T, P_low) - h(T, P_high) at
    ``temperatures`` equally spaced temperatures, its minimum (the ideal
    refrigeration capacity) and the recuperator with the load ``load``
    (J/mol; None takes min dh_T). ``solve_profile`` solves the profile's
    temperatures on the flash instead of reading them off the table.

    Raises zeot.InputError for refused arguments (P_low >= P_high, T_cold
    >= T_warm, ...), zeot.SolverError when every state fails; a state that
    fails while others succeed is listed in ``failures``."""
    n, ids, z, pairs, keep = _mixture_arguments(mixture)
    conditions = _conditions(P_high, P_low, T_cold, T_warm, temperatures)
    count = max(int(temperatures), 1)
    points = (_Point * count)()
    summary = _Summary()
    capacity = int(profile_points) if int(profile_points) > 0 else count
    profile = (_ProfilePoint * max(capacity, 1))()
    got = ctypes.c_int32(0)
    status = _function("zeot_mixed_refrigerant_jt")(
        n, ids, z, pairs, ctypes.byref(conditions), 0.0 if load is None else float(load),
        int(profile_points), 1 if solve_profile else 0, int(threads), points, profile, capacity,
        ctypes.byref(got), ctypes.byref(summary))
    del keep
    if status != 0:
        raise Error(status)
    return JouleThomsonCycle(mixture, conditions, points, summary, profile[:got.value])


class FailedEvaluation:
    """A composition whose evaluation failed: ``fractions`` (mixture order),
    the failed state's T (K) and P (Pa), and the library's code."""

    __slots__ = ("fractions", "T", "P", "code")

    def __init__(self, fractions, T, P, code):
        self.fractions, self.T, self.P, self.code = fractions, T, P, code

    def __repr__(self):
        return "FailedEvaluation(code=%d at T=%.6g K, P=%.6g Pa)" % (self.code, self.T, self.P)


class StartOutcome:
    """One start of the optimiser: ``initial_fractions``, ``best_fractions``
    (None when none of its evaluations succeeded), ``best_objective``,
    ``evaluations``, ``restarts``, ``converged``."""

    def __init__(self, record, n):
        self.initial_fractions = list(record.initial_fractions[:n])
        self.best_fractions = list(record.best_fractions[:n]) if record.has_best else None
        self.best_objective = record.best_objective if record.has_best else None
        self.evaluations = record.evaluations
        self.restarts = record.restarts
        self.converged = bool(record.converged)

    def __repr__(self):
        return "StartOutcome(best_objective=%r, evaluations=%d)" % (self.best_objective,
                                                                    self.evaluations)


class OptimiseResult:
    """The optimiser's answer: ``mixture`` (the start mixture with the best
    fractions, its overrides kept), ``objective`` (its value, in the
    objective's unit), ``cycle`` (its JouleThomsonCycle, or with the COP
    objective its VapourCompressionCycle), ``starts``
    (StartOutcome), ``evaluations``, ``infeasible``, ``failures``
    (FailedEvaluation) and ``converged``."""

    def __init__(self, mixture, objective, cycle, starts, summary, failures):
        self.mixture = mixture
        self.objective = objective
        self.cycle = cycle
        self.starts = starts
        self.evaluations = summary.evaluations
        self.infeasible = summary.infeasible
        self.failures = failures
        self.converged = bool(summary.converged)

    def __repr__(self):
        return "OptimiseResult(objective=%.6g, %d evaluations, %d failed)" % (
            self.objective, self.evaluations, len(self.failures))


def optimise_composition(mixture, free, P_high=None, P_low=None, T_cold=None, T_warm=None,
                         temperatures=100, objective="jt_capacity_molar", starts=6, seed=1,
                         max_evaluations=4000, tolerance=1e-4, objective_tolerance=1e-7,
                         threads=0, progress=None, cycle=None):
    """The mole fractions of the ``free`` components of ``mixture`` that
    maximise ``objective`` ("jt_capacity_molar": min dh_T in J/mol, or
    "jt_capacity_mass": in J/kg) of the Joule-Thomson cycle at the given
    pressures and temperatures, or ("cop", also "cop_cooling") the cooling
    COP of the vapour-compression cycle ``cycle``: a dict of the keyword
    arguments of zeot.vapour_compression (``evaporator`` and ``condenser``
    at least; the pressures and temperatures of the Joule-Thomson cycle are
    then not given). A composition with no cycle (e.g. its condenser above
    the critical region) is a failed evaluation with the cycle's code
    (T and P 0). ``free`` maps component names to their
    bounds (lower, upper), in order: the last one closes the sum, every
    component not named keeps its fraction. Nelder-Mead from ``starts``
    starts (the mixture's own composition, then seeded random ones), the
    evaluations on ``threads`` worker threads; the same seed gives the same
    answer. ``progress(round, evaluations, failed, active_starts,
    best_objective)`` is called after every round (best_objective None
    before the first success)."""
    n, ids, z, pairs, keep = _mixture_arguments(mixture)
    objective = _OBJECTIVE_ALIASES.get(objective, objective)
    if objective not in OBJECTIVES:
        raise ValueError("objective must be one of cop, %s, not %r" % (", ".join(OBJECTIVES),
                                                                      objective))
    cop = objective == "cop_cooling"
    if cop:
        if cycle is None:
            raise ValueError("the COP objective needs cycle=dict(evaporator=..., "
                             "condenser=..., ...)")
        if any(v is not None for v in (P_high, P_low, T_cold, T_warm)):
            raise ValueError("the COP objective takes its cycle from cycle=, not P_high, "
                             "P_low, T_cold, T_warm")
        spec = cycle_spec(**cycle)
    else:
        if cycle is not None:
            raise ValueError("cycle= is the COP objective's; the Joule-Thomson objectives "
                             "take P_high, P_low, T_cold, T_warm")
        if any(v is None for v in (P_high, P_low, T_cold, T_warm)):
            raise ValueError("the Joule-Thomson objectives need P_high, P_low, T_cold and "
                             "T_warm")
    items = list(free.items())
    free_array = (_FreeComponent * max(len(items), 1))()
    for k, (name, bounds) in enumerate(items):
        lower, upper = bounds
        free_array[k] = _FreeComponent(component_id(name), 0, float(lower), float(upper))
    if not cop:
        conditions = _conditions(P_high, P_low, T_cold, T_warm, temperatures)
    options = _Options(OBJECTIVES.index(objective), int(starts), int(max_evaluations),
                       int(threads), int(seed), float(tolerance), float(objective_tolerance))
    raised = []

    def report(context, round_, evaluations, failed, active, has_best, best):
        if raised:
            return
        try:
            progress(round_, evaluations, failed, active, best if has_best else None)
        except BaseException as e:  # kept, raised after the call
            raised.append(e)

    callback = _PROGRESS(report) if progress is not None else _PROGRESS()
    best = (ctypes.c_double * max(n, 1))()
    summary = _OptimiseSummary()
    outcomes = (_StartOutcome * max(int(starts), 1))()
    capacity = 64
    while True:
        failures = (_FailedEvaluation * capacity)()
        count = ctypes.c_int32(0)
        if cop:
            status = _function("zeot_optimise_composition_cop")(
                n, ids, z, pairs, ctypes.byref(spec), len(items), free_array,
                ctypes.byref(options), callback, None, best, ctypes.byref(summary), outcomes,
                failures, capacity, ctypes.byref(count))
        else:
            status = _function("zeot_optimise_composition")(
                n, ids, z, pairs, ctypes.byref(conditions), len(items), free_array,
                ctypes.byref(options), callback, None, best, ctypes.byref(summary), outcomes,
                failures, capacity, ctypes.byref(count))
        if status == _TRUNCATED and count.value > capacity:
            capacity = count.value
            continue
        break
    if raised:
        raise raised[0]
    if status != 0:
        raise Error(status)
    best_mixture = Mixture.from_ids(mixture.ids, list(best[:n]))
    overrides = getattr(mixture, "_pairs", None)
    if overrides is not None:
        best_mixture._pairs = overrides.copy()
    del keep
    if cop:
        best_cycle = vapour_compression(best_mixture, **cycle)
    else:
        best_cycle = mixed_refrigerant_jt(best_mixture, P_high, P_low, T_cold, T_warm,
                                          temperatures)
    return OptimiseResult(
        best_mixture, summary.best_objective, best_cycle,
        [StartOutcome(outcomes[k], n) for k in range(summary.starts)], summary,
        [FailedEvaluation(list(f.fractions[:n]), f.T, f.P, f.code)
         for f in failures[:count.value]])
