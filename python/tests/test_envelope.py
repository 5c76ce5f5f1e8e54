"""zeot.envelope, zeot.critical_point, zeot.pxy and zeot.txy: the arrays they
return against the saturation calculations and against each other, the
refusals, the C functions' array convention (capacity, count, truncation,
nothing written on failure), calls from several threads, bit-for-bit parity
with the command-line tool (the C++ interface), and the example script of
docs/examples."""

import ctypes
import importlib.util
import json
import math
import os
import subprocess
import tempfile
import threading
import unittest

import support
import zeot
from zeot import _envelope

CLI = os.environ.get("ZEOT_CLI")
# A mixture whose envelope closes through its critical point.
MIX = {"propane": 0.5, "n-butane": 0.5}
MIX_TEXT = "propane=0.5,n-butane=0.5"
# Methane-rich mixtures with K-value correction pairs: the limit of the
# two-phase region joins branches that end before a critical point.
LIMIT_MIXES = ({"methane": 0.5, "ethane": 0.5},
               {"nitrogen": 0.02, "methane": 0.85, "ethane": 0.07, "propane": 0.04,
                "n-butane": 0.02})

try:
    import numpy as np
except ImportError:
    np = None

try:
    import matplotlib  # noqa: F401
    HAVE_MATPLOTLIB = True
except ImportError:
    HAVE_MATPLOTLIB = False


def rel(a, b):
    return abs(a - b) / max(abs(a), abs(b))


@unittest.skipIf(np is None, "the envelope's arrays are checked with NumPy")
class EnvelopeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.mix = zeot.Mixture(MIX)
        cls.env = zeot.envelope(cls.mix, quality_lines=(0.5, 0.25))

    def test_arrays_of_one_length(self):
        env = self.env
        n = len(env.T)
        self.assertGreater(n, 20)
        for name in ("P", "beta", "branch", "kind", "liquid_density", "vapour_density",
                     "liquid_molar_volume", "vapour_molar_volume"):
            self.assertIsInstance(getattr(env, name), np.ndarray, name)
            self.assertEqual(len(getattr(env, name)), n, name)
        for name in ("K", "x", "y"):
            self.assertEqual(getattr(env, name).shape, (n, 2), name)
        self.assertTrue(env.complete)
        self.assertIs(env.curve.T, env.T)

    def test_one_closed_curve_dew_then_bubble(self):
        branch = list(self.env.branch)
        switch = branch.index(zeot.BRANCH_BUBBLE)
        self.assertGreater(switch, 2)
        self.assertEqual(set(branch[:switch]), {zeot.BRANCH_DEW})
        self.assertEqual(set(branch[switch:]), {zeot.BRANCH_BUBBLE})
        np.testing.assert_array_equal(self.env.beta, np.where(self.env.branch == 0, 1.0, 0.0))
        # Closed through its critical point: saturation points only.
        self.assertEqual(set(self.env.kind), {zeot.POINT_SATURATION})

    def test_compositions_and_k_values(self):
        env = self.env
        np.testing.assert_allclose(env.x.sum(axis=1), 1.0, rtol=1e-9)
        np.testing.assert_allclose(env.y.sum(axis=1), 1.0, rtol=1e-9)
        np.testing.assert_allclose(env.K, env.y / env.x, rtol=1e-9)
        # The feed is the phase of the curve: the vapour on the dew branch,
        # the liquid on the bubble branch.
        feed = np.array(self.mix.fractions)
        dew = env.branch == zeot.BRANCH_DEW
        np.testing.assert_allclose(env.y[dew], np.broadcast_to(feed, env.y[dew].shape),
                                   rtol=1e-9)
        np.testing.assert_allclose(env.x[~dew], np.broadcast_to(feed, env.x[~dew].shape),
                                   rtol=1e-9)
        self.assertTrue(np.all(env.liquid_density > env.vapour_density))
        # rho = M / V per phase, with the phase's molar mass.
        M = np.array([zeot.component(i).molar_mass for i in self.mix.ids])
        np.testing.assert_allclose(env.liquid_density * env.liquid_molar_volume, env.x @ M,
                                   rtol=1e-6)

    def test_points_are_the_saturation_points(self):
        # At the temperature of a low point of each branch, the saturation
        # pressure of the exports.
        env = self.env
        for i, calc in ((2, zeot.dew_pressure), (len(env.T) - 3, zeot.bubble_pressure)):
            s = calc(self.mix, float(env.T[i]))
            self.assertLess(rel(s.P, float(env.P[i])), 1e-3, (calc.__name__, env.T[i]))

    def test_special_points(self):
        env = self.env
        for name in ("critical", "eos_critical", "cricondenbar", "cricondentherm"):
            self.assertTrue(getattr(env, name).found, name)
        self.assertGreaterEqual(env.cricondenbar.P, env.P.max() * (1 - 1e-9))
        self.assertGreaterEqual(env.cricondentherm.T, env.T.max() * (1 - 1e-9))
        self.assertLessEqual(env.critical.P, env.cricondenbar.P)
        # The critical point of the equation of state is critical_point's.
        c = zeot.critical_point(self.mix)
        self.assertEqual((env.eos_critical.T, env.eos_critical.P), (c.T, c.P))
        # At the junction of the branches: within twice the spacing of the
        # last dew point and the first bubble point.
        switch = list(env.branch).index(zeot.BRANCH_BUBBLE)
        a, b = env.T[switch - 1], env.T[switch]
        self.assertLessEqual(abs(env.critical.T - a), 2 * abs(b - a) + 1e-6)

    def test_quality_lines(self):
        lines = self.env.quality_lines
        self.assertEqual([q.vapour_fraction for q in lines], [0.5, 0.25])
        for q in lines:
            self.assertGreater(len(q), 10)
            self.assertTrue(set(np.round(q.beta, 12)) <= {q.vapour_fraction,
                                                          1 - q.vapour_fraction})
            self.assertTrue(np.all(q.P < self.env.cricondenbar.P))
            np.testing.assert_allclose(q.K, q.y / q.x, rtol=1e-9)
            # Mass balance of the split: z = (1 - beta) x + beta y.
            z = (1 - q.beta)[:, None] * q.x + q.beta[:, None] * q.y
            np.testing.assert_allclose(z, np.broadcast_to(self.mix.fractions, z.shape),
                                       rtol=1e-8)

    def test_threads_give_the_serial_answer(self):
        serial = zeot.envelope(self.mix).T
        results = [None] * 4

        def work(k):
            results[k] = zeot.envelope(self.mix).T

        threads = [threading.Thread(target=work, args=(k,)) for k in range(4)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        for r in results:
            np.testing.assert_array_equal(r, serial)

    @unittest.skipUnless(CLI, "ZEOT_CLI names the command-line tool")
    def test_bit_for_bit_the_cli(self):
        out = subprocess.run([CLI, "envelope", "--mix", MIX_TEXT, "--quality", "0.5,0.25",
                              "--json"], capture_output=True, text=True, check=True)
        d = json.loads(out.stdout)
        curves = [(self.env.curve, d["envelope"])] + list(zip(self.env.quality_lines,
                                                               d["quality_lines"]))
        for curve, js in curves:
            self.assertEqual(curve.vapour_fraction, js["vapour_fraction"])
            self.assertEqual(curve.complete, js["complete"])
            self.assertEqual(len(curve), len(js["points"]))
            for i, p in enumerate(js["points"]):
                self.assertEqual((curve.T[i], curve.P[i], curve.liquid_density[i]),
                                 (p["T"], p["P"], p["liquid_density"]))
                self.assertEqual(list(curve.K[i]), [p["K"]["propane"], p["K"]["n-butane"]])
                self.assertEqual(list(curve.y[i]), [p["y"]["propane"], p["y"]["n-butane"]])
                self.assertEqual(int(curve.branch[i]), 0 if p["branch"] == "dew" else 1)
                self.assertEqual(int(curve.kind[i]), 0 if p["kind"] == "saturation" else 1)
        for name in ("critical", "eos_critical", "cricondenbar", "cricondentherm"):
            point = getattr(self.env, name)
            self.assertEqual(point.found, d[name]["found"], name)
            if point.found:
                self.assertEqual((point.T, point.P), (d[name]["T"], d[name]["P"]), name)


class TwoCriticalPointsTest(unittest.TestCase):
    def test_one_without_a_correction_pair_two_with_one(self):
        # Ethane and propane have no K-value correction pair: the envelope's
        # critical point is the equation of state's.
        env = zeot.envelope(zeot.Mixture({"ethane": 0.5, "propane": 0.5}))
        self.assertTrue(env.critical.found and env.eos_critical.found)
        self.assertLess(rel(env.critical.T, env.eos_critical.T), 1e-6)
        self.assertLess(rel(env.critical.P, env.eos_critical.P), 1e-6)
        # Nitrogen and methane have one: it moves the envelope's.
        env = zeot.envelope(zeot.Mixture({"nitrogen": 0.5, "methane": 0.5}))
        self.assertTrue(env.critical.found and env.eos_critical.found)
        self.assertGreater(abs(env.critical.T - env.eos_critical.T), 1e-3)

    def test_a_trace_cut_short_keeps_its_points(self):
        env = zeot.envelope(zeot.Mixture(MIX), max_points=10)
        self.assertFalse(env.complete)
        self.assertTrue(2 <= len(env.T) <= 10)


class RegionLimitTest(unittest.TestCase):
    """Envelopes joined along the limit of the two-phase region (lists or
    arrays alike)."""

    def test_the_limit_joins_the_branches(self):
        self.assertEqual((zeot.POINT_SATURATION, zeot.POINT_REGION_LIMIT), (0, 1))
        for feed in LIMIT_MIXES:
            with self.subTest(feed=feed):
                env = zeot.envelope(zeot.Mixture(feed))
                self.assertTrue(env.complete)
                self.assertFalse(env.critical.found)
                self.assertTrue(env.eos_critical.found and env.cricondenbar.found and
                                env.cricondentherm.found)
                kind = [int(k) for k in env.kind]
                branch = [int(b) for b in env.branch]
                self.assertEqual(len(kind), len(env.T))
                limit = [i for i, k in enumerate(kind) if k == zeot.POINT_REGION_LIMIT]
                self.assertGreater(len(limit), 2)
                first, last = limit[0], limit[-1]
                # One stretch, on the dew branch, with the bubble branch after it.
                self.assertEqual(limit, list(range(first, last + 1)))
                self.assertEqual(set(branch[:last + 1]), {zeot.BRANCH_DEW})
                self.assertEqual(set(branch[last + 1:]), {zeot.BRANCH_BUBBLE})
                # The vapour fraction falls from the dew end to the bubble end.
                beta = [float(env.beta[i]) for i in limit]
                self.assertTrue(all(1 > a > b > 0 for a, b in zip(beta, beta[1:])), beta)
                # Saturation points elsewhere: beta 1 on the dew branch, 0 on
                # the bubble branch.
                for i, k in enumerate(kind):
                    if k == zeot.POINT_SATURATION:
                        self.assertEqual(float(env.beta[i]), 1.0 if branch[i] == 0 else 0.0)

    @unittest.skipUnless(CLI, "ZEOT_CLI names the command-line tool")
    def test_the_kinds_of_the_cli(self):
        feed = LIMIT_MIXES[1]
        env = zeot.envelope(zeot.Mixture(feed))
        text = ",".join("%s=%r" % kv for kv in feed.items())
        out = subprocess.run([CLI, "envelope", "--mix", text, "--json"], capture_output=True,
                             text=True, check=True)
        d = json.loads(out.stdout)
        self.assertEqual(d["junction"], "region_limit")
        self.assertEqual([int(k) for k in env.kind],
                         [0 if p["kind"] == "saturation" else 1 for p in d["envelope"]["points"]])


class RefusalTest(unittest.TestCase):
    def test_refused_arguments(self):
        mix = zeot.Mixture(MIX)
        three = zeot.Mixture({"methane": 1, "ethane": 1, "propane": 1})
        cases = [
            # (call, code)
            (lambda: zeot.envelope(mix, quality_lines=(0.0,)), 505),
            (lambda: zeot.envelope(mix, quality_lines=(0.5, 1.0)), 505),
            (lambda: zeot.envelope(mix, quality_lines=(float("nan"),)), 505),
            (lambda: zeot.envelope(mix, max_points=1), 505),
            (lambda: zeot.envelope(mix, start_pressure=-5.0), 504),
            (lambda: zeot.envelope(zeot.Mixture(), ()), 500),
            (lambda: zeot.critical_point(zeot.Mixture()), 500),
            (lambda: zeot.pxy(three, 250.0), 500),
            (lambda: zeot.pxy(mix, 2e6), 503),      # a pressure where T belongs
            (lambda: zeot.txy(mix, float("inf")), 504),
            (lambda: zeot.txy(mix, 1e5, points=1), 505),
        ]
        for call, code in cases:
            with self.assertRaises(zeot.InputError) as caught:
                call()
            self.assertEqual(caught.exception.code, code, caught.exception.message)
        with self.assertRaises(TypeError):
            zeot.envelope({"methane": 1.0})


class CFunctionTest(unittest.TestCase):
    """The array convention of zeot.h, called directly."""

    def setUp(self):
        self.f = _envelope._function("zeot_envelope")
        self.ids = (ctypes.c_int32 * 2)(11, 13)  # propane, n-butane
        self.z = (ctypes.c_double * 2)(0.5, 0.5)

    def call(self, capacity, quality=(), K=True):
        curves = (_envelope._Curve * (len(quality) + 1))()
        for c in curves:
            c.count = -7
        points = (_envelope._Point * max(capacity, 1))()
        Ks = (ctypes.c_double * max(2 * capacity, 1))() if K else None
        count = ctypes.c_int32(-7)
        special = _envelope._Specials()
        special.critical.found = -7
        q = (ctypes.c_double * max(len(quality), 1))(*quality)
        status = self.f(2, self.ids, self.z, q, len(quality), 0.0, 2000, curves, points, Ks,
                        None, None, capacity, ctypes.byref(count), ctypes.byref(special))
        return status, count.value, curves, points, Ks, special

    def test_capacity_count_and_truncation(self):
        # struct zeot_envelope_point: seven doubles and four int32.
        self.assertEqual(ctypes.sizeof(_envelope._Point), 72)
        self.assertEqual(_envelope._Point.kind.offset, 64)
        status, total, curves, points, K, special = self.call(4000)
        self.assertEqual(status, 0)
        self.assertEqual(curves[0].first, 0)
        self.assertEqual(curves[0].count, total)
        self.assertEqual(special.critical.found, 1)
        self.assertEqual({(p.kind, p.reserved) for p in points[:total]},
                         {(_envelope.POINT_SATURATION, 0)})
        # capacity 0: only the count, at the price of the calculation.
        status0, total0, _, _, _, _ = self.call(0)
        self.assertEqual((status0, total0), (521, total))
        # A smaller array: the first points, the same as in the full call.
        status5, total5, _, points5, K5, _ = self.call(5)
        self.assertEqual((status5, total5), (521, total))
        for i in range(5):
            self.assertEqual((points5[i].T, points5[i].P, points5[i].branch),
                             (points[i].T, points[i].P, points[i].branch))
            self.assertEqual((K5[2 * i], K5[2 * i + 1]), (K[2 * i], K[2 * i + 1]))

    def test_a_failed_call_writes_nothing(self):
        for quality in ((1.5,), (0.0,)):
            status, count, curves, _, _, special = self.call(100, quality=quality)
            self.assertEqual(status, 505)
            self.assertEqual((count, curves[0].count, special.critical.found), (-7, -7, -7))
        count = ctypes.c_int32(-7)
        special = _envelope._Specials()
        bad = (ctypes.c_int32 * 2)(11, 99)
        curves = (_envelope._Curve * 1)()
        status = self.f(2, bad, self.z, None, 0, 0.0, 2000, curves, None, None, None, None, 0,
                        ctypes.byref(count), ctypes.byref(special))
        self.assertEqual((status, count.value), (501, -7))

    def test_null_pointers(self):
        count = ctypes.c_int32(-7)
        special = _envelope._Specials()
        curves = (_envelope._Curve * 1)()
        # points NULL with room claimed, curves NULL, quality lines NULL with a count.
        self.assertEqual(self.f(2, self.ids, self.z, None, 0, 0.0, 2000, curves, None, None,
                                None, None, 10, ctypes.byref(count), ctypes.byref(special)), 520)
        self.assertEqual(self.f(2, self.ids, self.z, None, 0, 0.0, 2000, None, None, None, None,
                                None, 0, ctypes.byref(count), ctypes.byref(special)), 520)
        self.assertEqual(self.f(2, self.ids, self.z, None, 1, 0.0, 2000, curves, None, None,
                                None, None, 0, ctypes.byref(count), ctypes.byref(special)), 520)
        self.assertEqual(count.value, -7)
        crit = _envelope._function("zeot_critical_point")
        self.assertEqual(crit(2, self.ids, self.z, None), 520)
        pxy = _envelope._function("zeot_pxy")
        self.assertEqual(pxy(11, 13, 250.0, 11, None, 5, ctypes.byref(count)), 520)
        self.assertEqual(pxy(7, 7, 250.0, 11, None, 0, ctypes.byref(count)), 502)
        self.assertEqual(count.value, -7)


class CriticalPointTest(unittest.TestCase):
    def test_between_the_pure_critical_points(self):
        mix = zeot.Mixture(MIX)
        c = zeot.critical_point(mix)
        tc = [zeot.component(i).critical_temperature for i in mix.ids]
        self.assertTrue(min(tc) < c.T < max(tc), c)
        M = sum(z * zeot.component(i).molar_mass for i, z in zip(mix.ids, mix.fractions))
        self.assertLess(rel(c.density, M / c.molar_volume), 1e-9)
        self.assertGreater(c.P, 1e6)


class BinaryDiagramTest(unittest.TestCase):
    def test_txy_runs_between_the_boiling_points(self):
        mix = zeot.Mixture({"methane": 0.5, "ethane": 0.5})
        d = zeot.txy(mix, 1e5, points=21)
        self.assertEqual((d.kind, d.ids, d.P, d.T), ("txy", tuple(mix.ids), 1e5, None))
        pts = [(T, x, y) for b in d.branches for T, x, y in zip(b.T, b.x1, b.y1)]
        self.assertGreaterEqual(len(pts), 21)
        for name, x in (("ethane", 0.0), ("methane", 1.0)):
            T, x1, y1 = min(pts, key=lambda p: abs(p[1] - x))
            self.assertLess(abs(x1 - x) + abs(y1 - x), 1e-9)
            pure = zeot.bubble_temperature(zeot.Mixture({name: 1.0}), 1e5)
            self.assertLess(rel(T, pure.T), 1e-3, name)
        # The vapour is richer in methane, the lighter component.
        for T, x1, y1 in pts:
            self.assertGreaterEqual(y1, x1 - 1e-9)

    def test_pxy_ends_at_a_critical_point_above_methanes_critical_temperature(self):
        d = zeot.pxy(zeot.Mixture({"methane": 1, "n-butane": 1}), 250.0)
        self.assertEqual(d.T, 250.0)
        self.assertTrue(d.branches and d.branches[0].critical_end)
        b = d.branches[0]
        self.assertGreaterEqual(len(b), 20)
        self.assertEqual(b.x1[0], 0.0)
        pure = zeot.bubble_pressure(zeot.Mixture({"n-butane": 1.0}), 250.0)
        self.assertLess(rel(b.P[0], pure.P), 1e-3)
        # The critical end: liquid and vapour become one.
        self.assertLess(abs(b.x1[-1] - b.y1[-1]), 1e-6)


def load_example():
    path = os.path.join(support.SOURCE_DIR, "docs", "examples", "envelope_plot.py")
    spec = importlib.util.spec_from_file_location("envelope_plot", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class ExampleTest(unittest.TestCase):
    """docs/examples/envelope_plot.py: its calculation always, its plot where
    matplotlib is installed."""

    def test_trace_and_summary(self):
        example = load_example()
        env = example.trace()
        self.assertEqual(len(env.quality_lines), len(example.QUALITY_LINES))
        text = example.summary(env)
        for name in ("critical", "cricondenbar", "cricondentherm"):
            self.assertIn(name, text)
        self.assertNotIn("not found", text.split("eos_critical")[0])

    @unittest.skipUnless(HAVE_MATPLOTLIB, "matplotlib is not installed (python3-matplotlib)")
    def test_plot(self):
        example = load_example()
        with tempfile.TemporaryDirectory() as tmp:
            png = os.path.join(tmp, "envelope.png")
            self.assertEqual(example.main(["envelope_plot.py", png]), 0)
            with open(png, "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")


if __name__ == "__main__":
    unittest.main()
