"""P-h and T-s charts of a mixture, and a matplotlib picture of them.

zeot.chart calls the native library's zeot_chart (zeot.h), the chart of
zeot::chart::make: the saturation dome from the phase envelope (bubble and
dew branches, closed at the critical point or along the limit of the
two-phase region), isotherms, isobars, isentropes or isenthalps, and lines of
constant vapour fraction, each point a state of the library's flashes (its
``source`` names the calculation, ``input`` its input besides P). Units are
SI: T in K, P in Pa, h in J/mol and h_mass in J/kg, s in J/(mol K) and
s_mass in J/(kg K); isentropes and isenthalps are given per mass.

    import zeot
    mix = zeot.Mixture({"propane": 0.5, "n-butane": 0.5})
    c = zeot.chart(mix, "ph")
    c.dome.bubble.h_mass, c.dome.dew.P      # NumPy arrays
    [l.value for l in c.lines if l.family == "isotherm"]
    ax = zeot.plot_chart(c)                 # matplotlib, without a display

A state at which a flash fails is a gap of its line (``line.gaps``: where,
how many states, the code), never joined over; ``line.segments()`` gives
the parts between the gaps.
"""

import ctypes
import os

from ._errors import Error
from ._library import c_function
from ._mixture import Mixture

try:
    import numpy as np
except ImportError:  # lists instead of arrays
    np = None

# zeot.h: the charts, the line families, how the dome closes.
CHART_PH = 0
CHART_TS = 1
_FAMILIES = ("isotherm", "isobar", "isentrope", "isenthalp", "vapour_fraction", "bubble",
             "dew", "region_limit")
_CLOSURES = ("critical_point", "region_limit", "open")
# zeot.h ZEOT_CALC_*: the calculation of each point.
_SOURCES = {1: "flash_tp", 2: "flash_ph", 3: "flash_ps", 8: "saturation_pressure"}
_TRUNCATED = 521
_REFUSED_STATE_VALUE = 505


class _Request(ctypes.Structure):
    """struct zeot_chart_request."""

    _fields_ = [
        ("kind", ctypes.c_int32),
        ("points_per_line", ctypes.c_int32),
        ("threads", ctypes.c_int32),
        ("reserved", ctypes.c_int32),
        ("T_min", ctypes.c_double),
        ("T_max", ctypes.c_double),
        ("P_min", ctypes.c_double),
        ("P_max", ctypes.c_double),
        ("max_step", ctypes.c_double),
        ("count", ctypes.c_int32 * 5),
        ("reserved2", ctypes.c_int32),
        ("values", ctypes.POINTER(ctypes.c_double) * 5),
    ]


class _Line(ctypes.Structure):
    """struct zeot_chart_line."""

    _fields_ = [
        ("family", ctypes.c_int32),
        ("first", ctypes.c_int32),
        ("count", ctypes.c_int32),
        ("gap_first", ctypes.c_int32),
        ("gap_count", ctypes.c_int32),
        ("reserved", ctypes.c_int32),
        ("value", ctypes.c_double),
        ("value_molar", ctypes.c_double),
    ]


class _Point(ctypes.Structure):
    """struct zeot_chart_point."""

    _fields_ = [
        ("T", ctypes.c_double),
        ("P", ctypes.c_double),
        ("h", ctypes.c_double),
        ("h_mass", ctypes.c_double),
        ("s", ctypes.c_double),
        ("s_mass", ctypes.c_double),
        ("vapour_fraction", ctypes.c_double),
        ("input", ctypes.c_double),
        ("source", ctypes.c_int32),
        ("reserved", ctypes.c_int32),
    ]


class _Gap(ctypes.Structure):
    """struct zeot_chart_gap."""

    _fields_ = [
        ("index", ctypes.c_int32),
        ("failed", ctypes.c_int32),
        ("code", ctypes.c_int32),
        ("kind", ctypes.c_int32),
        ("T", ctypes.c_double),
        ("P", ctypes.c_double),
    ]


class _Summary(ctypes.Structure):
    """struct zeot_chart_summary."""

    _fields_ = [
        ("closure", ctypes.c_int32),
        ("has_top", ctypes.c_int32),
        ("calculations", ctypes.c_int32),
        ("failures", ctypes.c_int32),
        ("T_min", ctypes.c_double),
        ("T_max", ctypes.c_double),
        ("P_min", ctypes.c_double),
        ("P_max", ctypes.c_double),
        ("molar_mass", ctypes.c_double),
        ("top", _Point),
    ]


def _zeot_chart():
    i32, i32p = ctypes.c_int32, ctypes.POINTER(ctypes.c_int32)
    return c_function("zeot_chart",
                      [i32, i32p, ctypes.POINTER(ctypes.c_double), ctypes.c_void_p,
                       ctypes.POINTER(_Request), ctypes.POINTER(_Line), i32, i32p,
                       ctypes.POINTER(_Point), i32, i32p, ctypes.POINTER(_Gap), i32, i32p,
                       ctypes.POINTER(_Summary)])


def _array(values):
    return np.array(values, dtype=float) if np is not None else list(values)


_GAP_KINDS = ("failed", "outside_chart", "discontinuity")


class Gap:
    """A break of a line between points index - 1 and index: ``kind``
    "failed" (``failed`` states failed there, the first with ``code``, the
    library's code, at its given T (K) and P (Pa), 0 where not given),
    "outside_chart" (the line leaves the chart's temperature range) or
    "discontinuity" (the calculation's states jump there)."""

    __slots__ = ("index", "failed", "code", "kind", "T", "P")

    def __init__(self, g):
        self.index, self.failed, self.code = int(g.index), int(g.failed), int(g.code)
        self.kind = _GAP_KINDS[g.kind]
        self.T, self.P = float(g.T), float(g.P)

    def __repr__(self):
        return "Gap(index=%d, %s, failed=%d, code=%d)" % (self.index, self.kind, self.failed,
                                                          self.code)


class ChartLine:
    """One line of a chart, or one branch of its dome: ``family`` (isotherm,
    isobar, isentrope, isenthalp, vapour_fraction; bubble, dew, region_limit
    for the dome), ``value`` in the family's unit (K, Pa, J/(kg K), J/kg,
    mol/mol), and per point the arrays T, P, h, h_mass, s, s_mass, beta (the
    vapour fraction), input, with ``source`` the calculation of each point."""

    FIELDS = ("T", "P", "h", "h_mass", "s", "s_mass", "beta", "input")

    def __init__(self, family, value, value_molar, points, gaps):
        self.family = family
        self.value = value
        self.value_molar = value_molar
        columns = {name: [] for name in self.FIELDS}
        self.source = []
        for p in points:
            for name in self.FIELDS:
                columns[name].append(getattr(p, "vapour_fraction" if name == "beta" else name))
            self.source.append(_SOURCES.get(p.source, "unknown"))
        for name in self.FIELDS:
            setattr(self, name, _array(columns[name]))
        self.gaps = [Gap(g) for g in gaps]

    def __len__(self):
        return len(self.source)

    def segments(self):
        """(start, stop) index ranges of the parts of the line between its
        gaps."""
        out, start = [], 0
        for g in self.gaps:
            if g.index > start:
                out.append((start, g.index))
            start = max(start, g.index)
        if len(self) > start:
            out.append((start, len(self)))
        return out

    def __repr__(self):
        return "ChartLine(%s %g, %d points, %d gaps)" % (self.family, self.value, len(self),
                                                          len(self.gaps))


class Dome:
    """The saturation dome: ``bubble``, ``dew`` and ``limit`` (ChartLine,
    the limit empty unless the dome closes along it), ``closure``
    ("critical_point", "region_limit" or "open") and ``top`` (a dict of T,
    P, h, h_mass, s, s_mass of the critical point or the limit's highest
    point, or None)."""

    __slots__ = ("bubble", "dew", "limit", "closure", "top")


class Chart:
    """A P-h or T-s chart: ``kind`` ("ph" or "ts"), the ranges used
    (T_min, T_max in K, P_min, P_max in Pa), ``molar_mass`` (kg/mol),
    ``dome`` and ``lines``, and the states calculated and failed."""

    def __repr__(self):
        return "Chart(%s, %d lines, dome closed at %s)" % (self.kind, len(self.lines),
                                                          self.dome.closure)


def _values(name, given):
    """(count, array) of a family: "auto" -1, None or () 0, else the values."""
    if isinstance(given, str):
        if given != "auto":
            raise Error(_REFUSED_STATE_VALUE,
                        "Refused: %s of chart is %r, neither 'auto' nor values." % (name, given))
        return -1, None
    if given is None:
        return 0, None
    values = [float(v) for v in given]
    if not values:
        return 0, None
    return len(values), (ctypes.c_double * len(values))(*values)


def chart(mixture, kind="ph", T_range=None, P_range=None, isotherms="auto", isobars="auto",
          isentropes="auto", isenthalps="auto", vapour_fractions="auto", points_per_line=0,
          max_step=0.0, threads=0):
    """The P-h (``kind="ph"``) or T-s (``"ts"``) chart of ``mixture``.

    T_range (K) and P_range (Pa): (lo, hi), or None for the range from the
    envelope. Each family of lines: "auto" for the chart's own values (P-h:
    isotherms and isentropes; T-s: isobars and isenthalps; vapour fractions
    0.1 ... 0.9 on both), None or () for none, or the values: isotherms in
    K, isobars in Pa, isentropes in J/(kg K), isenthalps in J/kg, vapour
    fractions in mol/mol. points_per_line, max_step and threads: 0 for the
    defaults (41 points, 0.02 of the x range, one thread per processor).

    Raises zeot.InputError for a refused mixture or option, zeot.SolverError
    (code 72) where the envelope finds no saturation point."""
    if not isinstance(mixture, Mixture):
        raise TypeError("expected a zeot.Mixture, got %s" % type(mixture).__name__)
    if kind not in ("ph", "ts"):
        raise Error(_REFUSED_STATE_VALUE, "Refused: the chart %r is neither 'ph' nor 'ts'." % kind)
    r = _Request()
    r.kind = CHART_PH if kind == "ph" else CHART_TS
    r.points_per_line = int(points_per_line)
    r.threads = int(threads)
    r.max_step = float(max_step)
    if T_range is not None:
        r.T_min, r.T_max = (float(v) for v in T_range)
    if P_range is not None:
        r.P_min, r.P_max = (float(v) for v in P_range)
    keep = []
    for f, (name, given) in enumerate((("isotherms", isotherms), ("isobars", isobars),
                                       ("isentropes", isentropes), ("isenthalps", isenthalps),
                                       ("vapour_fractions", vapour_fractions))):
        count, values = _values(name, given)
        r.count[f] = count
        if values is not None:
            keep.append(values)
            r.values[f] = ctypes.cast(values, ctypes.POINTER(ctypes.c_double))
    n = len(mixture)
    ids = (ctypes.c_int32 * max(n, 1))(*mixture.ids)
    z = (ctypes.c_double * max(n, 1))(*mixture.fractions)
    overrides = getattr(mixture, "_pairs", None)
    pairs = None
    if overrides is not None and not overrides.empty():
        c_pairs = overrides.c_pairs()
        keep.append(c_pairs)
        pairs = ctypes.cast(ctypes.byref(c_pairs[0]), ctypes.c_void_p)
    f = _zeot_chart()
    line_cap, point_cap, gap_cap = 64, 16384, 64
    counts = [ctypes.c_int32(0) for _ in range(3)]
    summary = _Summary()
    while True:
        lines = (_Line * line_cap)()
        points = (_Point * point_cap)()
        gaps = (_Gap * gap_cap)()
        status = f(n, ids, z, pairs, ctypes.byref(r), lines, line_cap, ctypes.byref(counts[0]),
                   points, point_cap, ctypes.byref(counts[1]), gaps, gap_cap,
                   ctypes.byref(counts[2]), ctypes.byref(summary))
        if status == _TRUNCATED:
            line_cap = max(line_cap, counts[0].value)
            point_cap = max(point_cap, counts[1].value)
            gap_cap = max(gap_cap, counts[2].value)
            continue
        if status != 0:
            raise Error(status)
        break

    made = Chart()
    made.kind = kind
    made.T_min, made.T_max = summary.T_min, summary.T_max
    made.P_min, made.P_max = summary.P_min, summary.P_max
    made.molar_mass = summary.molar_mass
    made.calculations, made.failures = summary.calculations, summary.failures
    dome = Dome()
    dome.closure = _CLOSURES[summary.closure]
    dome.top = None
    if summary.has_top:
        t = summary.top
        dome.top = {name: getattr(t, name) for name in ("T", "P", "h", "h_mass", "s", "s_mass")}
    dome.limit = ChartLine("region_limit", 0.0, 0.0, [], [])
    made.lines = []
    for k in range(counts[0].value):
        ln = lines[k]
        line = ChartLine(_FAMILIES[ln.family], ln.value, ln.value_molar,
                         points[ln.first:ln.first + ln.count],
                         gaps[ln.gap_first:ln.gap_first + ln.gap_count])
        if ln.family == 5:
            dome.bubble = line
        elif ln.family == 6:
            dome.dew = line
        elif ln.family == 7:
            dome.limit = line
        else:
            made.lines.append(line)
    made.dome = dome
    return made


_COLOURS = {"isotherm": "#d98c1f", "isobar": "#3b8f3b", "isentrope": "#7d4fb3",
            "isenthalp": "#1f8f8f", "vapour_fraction": "#707070"}
_STYLES = {"isotherm": "-", "isobar": "-", "isentrope": "--", "isenthalp": "--",
           "vapour_fraction": ":"}
_LEGEND = {"isotherm": "isotherms (K)", "isobar": "isobars (MPa)",
           "isentrope": "isentropes, s in kJ/(kg K)", "isenthalp": "isenthalps, h in kJ/kg",
           "vapour_fraction": "vapour fraction"}


def _label(line):
    if line.family == "isotherm":
        return "%g K" % line.value
    if line.family == "isobar":
        return "%g MPa" % (line.value * 1e-6)
    if line.family == "isentrope":
        return "s=%g" % (line.value * 1e-3)
    if line.family == "isenthalp":
        return "h=%g" % (line.value * 1e-3)
    return "%g" % line.value


def _xy(kind, h_mass, s_mass, T, P):
    if kind == "ph":
        return [v * 1e-3 for v in h_mass], [v * 1e-6 for v in P]
    return [v * 1e-3 for v in s_mass], list(T)


def plot_chart(data, ax=None, overlay=None, labels=True):
    """Draws a chart of zeot.chart on the matplotlib axes ``ax`` and returns
    them. With ax None a new figure is made: matplotlib is imported here
    (nowhere else in the package), with the Agg backend where there is no
    display, so that the picture can be saved without one.
    P-h: h in kJ/kg over P in MPa on a logarithmic axis; T-s: s in
    kJ/(kg K) over T in K.

    ``overlay``: a curve drawn on top (a cycle), or a list of them; each a
    dict with the sequences T (K), P (Pa), h (J/kg) and s (J/(kg K)), and
    optionally "label", "closed" (default True) and "point_labels"."""
    if ax is None:
        import matplotlib

        if not os.environ.get("DISPLAY") and not os.environ.get("MPLBACKEND"):
            # No display: the file backend, chosen before pyplot starts one.
            matplotlib.use("Agg")
        import matplotlib.pyplot as plt

        _, ax = plt.subplots(figsize=(8, 5.6))
    kind = data.kind
    seen = set()
    for line in data.lines:
        x, y = _xy(kind, line.h_mass, line.s_mass, line.T, line.P)
        for k, (a, b) in enumerate(line.segments()):
            legend = _LEGEND[line.family] if line.family not in seen else None
            seen.add(line.family)
            ax.plot(x[a:b], y[a:b], _STYLES[line.family], color=_COLOURS[line.family],
                    linewidth=0.9, label=legend)
            if labels and k == 0 and b - a > 0:
                i = a + (b - a) * (2 if line.family in ("isentrope", "isenthalp") else 1) // 3
                ax.annotate(_label(line), (x[i], y[i]), fontsize=7, color=_COLOURS[line.family],
                            ha="center", va="center",
                            bbox=dict(boxstyle="round,pad=0.1", fc="white", ec="none",
                                      alpha=0.8))
    d = data.dome
    for branch, colour, name, style in ((d.bubble, "#1f5fbf", "bubble curve", "-"),
                                        (d.dew, "#d0432b", "dew curve", "-"),
                                        (d.limit, "#5c3a1e", "limit of the two-phase region",
                                         "-.")):
        x, y = _xy(kind, branch.h_mass, branch.s_mass, branch.T, branch.P)
        for k, (a, b) in enumerate(branch.segments()):
            ax.plot(x[a:b], y[a:b], style, color=colour, linewidth=2.2,
                    label=name if k == 0 else None)
    if d.top is not None and d.closure == "critical_point":
        x, y = _xy(kind, [d.top["h_mass"]], [d.top["s_mass"]], [d.top["T"]], [d.top["P"]])
        ax.plot(x, y, "o", color="black", label="critical point")
    curves = overlay if isinstance(overlay, (list, tuple)) else ([overlay] if overlay else [])
    for k, o in enumerate(curves):
        x, y = _xy(kind, o["h"], o["s"], o["T"], o["P"])
        if o.get("closed", True) and len(x) > 2:
            x, y = list(x) + [x[0]], list(y) + [y[0]]
        ax.plot(x, y, "o-", color="black" if k == 0 else None, linewidth=2.0, markersize=4,
                label=o.get("label", "overlay %d" % (k + 1)))
        for j, text in enumerate(o.get("point_labels", ()) or ()):
            if text:
                ax.annotate(str(text), (x[j], y[j]), textcoords="offset points", xytext=(5, 5))
    if kind == "ph":
        ax.set_yscale("log")
        ax.set_xlabel("Specific enthalpy h / (kJ/kg)")
        ax.set_ylabel("Pressure P / MPa")
        ax.set_ylim(data.P_min * 1e-6, data.P_max * 1e-6)
    else:
        ax.set_xlabel("Specific entropy s / (kJ/(kg K))")
        ax.set_ylabel("Temperature T / K")
        ax.set_ylim(data.T_min, data.T_max)
    ax.set_title("%s chart" % ("P-h" if kind == "ph" else "T-s"))
    ax.legend(fontsize=7, loc="best")
    return ax
