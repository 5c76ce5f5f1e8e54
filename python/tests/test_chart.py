"""zeot.chart and zeot.plot_chart: the chart's arrays against the single
states of the package (each point the state its calculation gives), the
dome's closure, the families asked for, the refusals, a mixture's
interaction-parameter overrides reaching the chart, and the matplotlib
picture drawn without a display (with an overlay)."""

import os
import tempfile
import unittest

import support  # noqa: F401 (the package of this source tree)
import zeot

MIX = {"propane": 0.5, "n-butane": 0.5}

try:
    import numpy as np
except ImportError:
    np = None

try:
    import matplotlib  # noqa: F401
    HAVE_MATPLOTLIB = True
except ImportError:
    HAVE_MATPLOTLIB = False


def close(a, b, rel):
    return abs(a - b) <= rel * max(abs(a), abs(b), 1.0)


class ChartData(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.mix = zeot.Mixture(MIX)
        cls.ph = zeot.chart(cls.mix, "ph")
        cls.ts = zeot.chart(cls.mix, "ts", isobars=(2e5, 1e6), isenthalps=(3e5,),
                            vapour_fractions=(0.5,))

    def test_points_are_the_states_of_their_calculations(self):
        for c in (self.ph, self.ts):
            for line in c.lines + [c.dome.bubble, c.dome.dew]:
                for i in range(0, len(line), 9):
                    P, given = float(line.P[i]), float(line.input[i])
                    source = line.source[i]
                    if source == "flash_tp":
                        s = zeot.flash_tp(self.mix, given, P)
                    elif source == "flash_ph":
                        s = zeot.flash_ph(self.mix, P, given)
                    elif source == "flash_ps":
                        s = zeot.flash_ps(self.mix, P, given)
                    elif source == "saturation_pressure":
                        s = zeot.saturation_pressure(self.mix, given,
                                                     0.0 if line.family == "dew" else 1.0)
                    else:
                        self.fail("unexpected source " + source)
                    with self.subTest(line=repr(line), i=i):
                        self.assertTrue(close(s.T, line.T[i], 1e-9))
                        self.assertTrue(close(s.enthalpy, line.h[i], 1e-9))
                        self.assertTrue(close(s.s_mass, line.s_mass[i], 1e-9))

    def test_the_dome_closes_at_the_critical_point(self):
        d = self.ph.dome
        self.assertEqual(d.closure, "critical_point")
        env = zeot.envelope(self.mix)
        self.assertAlmostEqual(d.top["T"], env.critical.T, places=9)
        self.assertEqual(d.bubble.T[-1], d.top["T"])
        self.assertEqual(d.dew.h[-1], d.top["h"])
        self.assertEqual(len(d.limit), 0)

    def test_families_as_asked(self):
        families = sorted({l.family for l in self.ph.lines})
        self.assertEqual(families, ["isentrope", "isotherm", "vapour_fraction"])
        self.assertEqual([(l.family, l.value) for l in self.ts.lines],
                         [("isobar", 2e5), ("isobar", 1e6), ("isenthalp", 3e5),
                          ("vapour_fraction", 0.5)])
        for line in self.ts.lines[:2]:
            self.assertTrue(all(close(p, line.value, 1e-12) for p in line.P))
        if np is not None:
            self.assertIsInstance(self.ts.lines[0].h_mass, np.ndarray)

    def test_the_region_limit_closes_a_dome_with_correction_pairs(self):
        c = zeot.chart(zeot.Mixture({"methane": 0.5, "ethane": 0.5}), "ph", isotherms=(200,),
                       isentropes=None, vapour_fractions=None)
        self.assertEqual(c.dome.closure, "region_limit")
        self.assertEqual(c.dome.limit.T[0], c.dome.dew.T[-1])
        self.assertEqual(c.dome.limit.P[-1], c.dome.bubble.P[-1])
        self.assertEqual([l.family for l in c.lines], ["isotherm"])

    def test_overrides_of_the_mixture_reach_the_chart(self):
        base = zeot.Mixture(MIX)
        changed = zeot.Mixture(MIX)
        ids = changed.ids
        changed.set_pair_factor(ids[0], ids[1], 1.2)
        a = zeot.chart(base, "ph", isotherms=(300,), isentropes=None, vapour_fractions=None)
        b = zeot.chart(changed, "ph", isotherms=(300,), isentropes=None, vapour_fractions=None)
        self.assertNotEqual(a.dome.top["P"], b.dome.top["P"])
        s = zeot.flash_tp(changed, 300.0, float(b.lines[0].P[5]))
        self.assertTrue(close(s.enthalpy, b.lines[0].h[5], 1e-9))

    def test_a_jump_of_the_calculation_is_a_gap(self):
        # Carbon dioxide at 375 K: the isothermal flash's h jumps at 17.3 MPa.
        c = zeot.chart(zeot.Mixture({"carbon dioxide": 1}), "ph", isotherms=(375,),
                       isentropes=None, vapour_fractions=None)
        line = c.lines[0]
        jumps = [g for g in line.gaps if g.kind == "discontinuity"]
        self.assertEqual(len(jumps), 1)
        i = jumps[0].index
        self.assertLess(abs(line.P[i] - line.P[i - 1]), 1e-8 * line.P[i])
        self.assertGreater(abs(line.h_mass[i] - line.h_mass[i - 1]), 2e4)
        self.assertEqual(len(line.segments()), 2)
        self.assertTrue(all(t == 375.0 for t in line.T))

    def test_refusals(self):
        cases = [
            (dict(kind="hs"), zeot.InputError),
            (dict(T_range=(400, 300)), zeot.InputError),
            (dict(vapour_fractions=(0.2, 1.5)), zeot.InputError),
            (dict(isotherms="many"), zeot.InputError),
        ]
        for kwargs, error in cases:
            with self.subTest(**{k: str(v) for k, v in kwargs.items()}):
                with self.assertRaises(error):
                    zeot.chart(self.mix, **kwargs)
        with self.assertRaises(TypeError):
            zeot.chart(MIX)


class RecordingAxes:
    """The calls plot_chart makes on matplotlib axes, recorded."""

    def __init__(self):
        self.plots, self.notes, self.settings = [], [], {}

    def plot(self, x, y, style, **kw):
        self.plots.append((list(x), list(y), style, kw))

    def annotate(self, text, xy, **kw):
        self.notes.append((text, xy))

    def __getattr__(self, name):
        if not name.startswith("set_") and name != "legend":
            raise AttributeError(name)

        def record(*args, **kw):
            self.settings[name] = args
        return record


class ChartPictureCalls(unittest.TestCase):
    def test_what_is_drawn_on_given_axes(self):
        mix = zeot.Mixture(MIX)
        c = zeot.chart(mix, "ph", isotherms=(300,), isentropes=None, vapour_fractions=(0.5,))
        overlay = {"T": [270.0, 320.0, 320.0], "P": [3e5, 1.4e6, 1.4e6],
                   "h": [5.0e5, 5.5e5, 2.5e5], "s": [0, 0, 0], "label": "cycle",
                   "point_labels": ["1", "2", "3"]}
        ax = RecordingAxes()
        self.assertIs(zeot.plot_chart(c, ax=ax, overlay=overlay), ax)
        self.assertEqual(ax.settings["set_yscale"], ("log",))
        self.assertEqual(ax.settings["set_ylim"], (c.P_min * 1e-6, c.P_max * 1e-6))
        labels = [kw.get("label") for *_, kw in ax.plots]
        for expected in ("isotherms (K)", "vapour fraction", "bubble curve", "dew curve",
                         "critical point", "cycle"):
            self.assertIn(expected, labels)
        # The isotherm in kJ/kg and MPa, one polyline per part between gaps.
        line = c.lines[0]
        drawn = [p for p in ax.plots if p[3].get("label") == "isotherms (K)"][0]
        self.assertEqual(drawn[0][0], line.h_mass[0] * 1e-3)
        self.assertEqual(drawn[1][-1], line.P[line.segments()[0][1] - 1] * 1e-6)
        # The overlay closed back to its first state, its points labelled.
        cycle = [p for p in ax.plots if p[3].get("label") == "cycle"][0]
        self.assertEqual(len(cycle[0]), 4)
        self.assertEqual(cycle[0][0], cycle[0][-1])
        self.assertIn("300 K", [t for t, _ in ax.notes])
        self.assertIn("2", [t for t, _ in ax.notes])


@unittest.skipUnless(HAVE_MATPLOTLIB, "matplotlib is not installed")
class ChartPicture(unittest.TestCase):
    def test_plot_without_a_display_with_an_overlay(self):
        os.environ.pop("DISPLAY", None)
        mix = zeot.Mixture(MIX)
        c = zeot.chart(mix, "ph")
        states = [zeot.dew_pressure(mix, 270.0), zeot.bubble_pressure(mix, 320.0)]
        overlay = {"T": [s.T for s in states], "P": [s.P for s in states],
                   "h": [s.h_mass for s in states], "s": [s.s_mass for s in states],
                   "label": "two states", "closed": False, "point_labels": ["1", "2"]}
        ax = zeot.plot_chart(c, overlay=overlay)
        self.assertEqual(ax.get_yscale(), "log")
        labels = [t.get_text() for t in ax.get_legend().get_texts()]
        self.assertIn("two states", labels)
        self.assertIn("bubble curve", labels)
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "chart.png")
            ax.figure.savefig(path, dpi=60)
            self.assertGreater(os.path.getsize(path), 10000)


if __name__ == "__main__":
    unittest.main()
