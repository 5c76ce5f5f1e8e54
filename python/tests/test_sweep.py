"""Sweeps: the same numbers as single calls, failures as NaN with their code;
NumPy arrays when NumPy is installed, lists without it."""

import math
import os
import subprocess
import sys
import textwrap
import unittest

import support
import zeot

try:
    import numpy
except ImportError:
    numpy = None

MIX = zeot.Mixture({"methane": 0.5, "ethane": 0.5})


@unittest.skipUnless(numpy is not None, "NumPy is not installed")
class WithNumPy(unittest.TestCase):
    def test_arguments_broadcast_and_points_equal_single_calls(self):
        T = numpy.array([[150.0], [200.0], [300.0]])
        P = numpy.array([1.0e5, 1.0e6, 2.0e6, 4.0e6])
        s = zeot.sweep_tp(MIX, T, P)
        self.assertEqual(s.shape, (3, 4))
        self.assertEqual(s.vapour_fraction.shape, (3, 4))
        self.assertEqual(s.liquid.composition.shape, (3, 4, 2))
        self.assertEqual(s.error_code.dtype.kind, "i")
        for i in range(3):
            for j in range(4):
                single = zeot.flash_tp(MIX, float(T[i, 0]), float(P[j]))
                with self.subTest(T=T[i, 0], P=P[j]):
                    self.assertEqual(s.T[i, j], single.T)
                    self.assertEqual(s.vapour_fraction[i, j], single.vapour_fraction)
                    self.assertEqual(s.enthalpy[i, j], single.enthalpy)
                    self.assertEqual(s.vapour.density[i, j], single.vapour.density)
                    self.assertEqual(s.liquid.present[i, j], single.liquid.present)
                    self.assertEqual(tuple(s.vapour.composition[i, j]), single.vapour.composition)
                    # The liquid has no cv; the vapour's is NaN where it is absent.
                    self.assertTrue(math.isnan(s.liquid.cv[i, j]))
                    if single.vapour.present:
                        self.assertEqual(s.vapour.cv[i, j], single.vapour.cv)
                    else:
                        self.assertTrue(math.isnan(s.vapour.cv[i, j]))

    def test_failed_points_are_nan_with_their_code(self):
        s = zeot.sweep_ph(MIX, 2.0e6, numpy.array([5110.0, 1.0e7, 2000.0]))
        self.assertEqual(s.error_code.tolist(), [0, 60, 0])
        self.assertEqual(s.ok.tolist(), [True, False, True])
        self.assertTrue(math.isnan(s.T[1]))
        self.assertTrue(numpy.isnan(s.liquid.composition[1]).all())
        self.assertIsNone(s.states[1])
        self.assertEqual(s.T[0], zeot.flash_ph(MIX, 2.0e6, 5110.0).T)

    def test_saturation_sweeps(self):
        T = numpy.linspace(160.0, 200.0, 5)
        bubble = zeot.sweep_bubble_pressure(MIX, T)
        dew = zeot.sweep_dew_pressure(MIX, T)
        self.assertTrue(bubble.ok.all() and dew.ok.all())
        self.assertTrue((bubble.P > dew.P).all())
        self.assertTrue((numpy.diff(bubble.P) > 0).all())
        P = numpy.array([1.0e6, 2.0e6])
        bt = zeot.sweep_bubble_temperature(MIX, P)
        self.assertEqual(bt.bubble_quality.tolist(),
                         [float(zeot.bubble_temperature(MIX, p).bubble_quality) for p in P])
        dt = zeot.sweep_dew_temperature(MIX, P)
        self.assertTrue((dt.T > bt.T).all())
        self.assertTrue(numpy.isnan(dt.bubble_quality).all())

    def test_threads_give_the_numbers_of_single_calls(self):
        # The batch on 1 and on several threads against the sweep made point by
        # point in Python (a callable that is not one of the calculations),
        # field by field, refusals and solver failures included.
        T = numpy.linspace(100.0, 350.0, 12)[:, None]
        P = numpy.array([1.0e5, 1.0e6, 3.0e6, -1.0, numpy.nan])
        cases = [
            (zeot.flash_tp, (T, P)),
            (zeot.flash_ph, (2.0e6, numpy.array([5110.0, 1.0e7, 2000.0]))),
            (zeot.flash_ps, (2.0e6, numpy.array([-43.7, -80.0]))),
            (zeot.bubble_temperature, (numpy.array([1.0e6, 2.0e6]),)),
            (zeot.bubble_temperature, (numpy.array([2.0e6]), 190.0, 10.0)),
            (zeot.dew_temperature, (numpy.array([1.0e6, 2.0e6]),)),
            (zeot.bubble_pressure, (numpy.array([150.0, 400.0, 0.5]),)),
            (zeot.saturation_temperature, (2.0e6, numpy.array([0.0, 1.0]))),
            (zeot.saturation_pressure, (170.0, numpy.array([0.0, 0.5, 2.0]))),
        ]

        def same(a, b):
            a, b = numpy.asarray(a), numpy.asarray(b)
            return (a.shape == b.shape and a.dtype == b.dtype
                    and numpy.array_equal(a, b, equal_nan=True))

        for function, args in cases:
            reference = zeot.sweep(lambda m, *a: function(m, *a), MIX, *args)
            for threads in (1, 4):
                s = zeot.sweep(function, MIX, *args, threads=threads)
                with self.subTest(calculation=function.__name__, threads=threads):
                    names = list(zeot._sweep.STATE_FIELDS) + ["bubble_quality", "error_code",
                                                              "ok"]
                    for name in names:
                        self.assertTrue(same(getattr(s, name), getattr(reference, name)), name)
                    for phase in ("liquid", "vapour"):
                        for name in list(zeot._sweep.PHASE_FIELDS) + ["present", "composition"]:
                            self.assertTrue(same(getattr(getattr(s, phase), name),
                                                 getattr(getattr(reference, phase), name)),
                                            phase + "." + name)
                    self.assertEqual(list(s.states), list(reference.states))
                    self.assertEqual(repr(s), repr(reference))
        self.assertEqual(zeot.sweep_tp(MIX, T, P).error_code[0].tolist(), [0, 0, 0, 504, 504])

    def test_a_negative_thread_count_is_refused(self):
        with self.assertRaises(ValueError):
            zeot.sweep_tp(MIX, 200.0, 2.0e6, threads=-1)

    def test_scalar_arguments_give_zero_dimensional_arrays(self):
        s = zeot.sweep_tp(MIX, 200.0, 2.0e6)
        self.assertEqual(s.shape, ())
        self.assertEqual(float(s.T), 200.0)
        self.assertEqual(s.vapour.composition.shape, (2,))

    def test_arguments_that_do_not_broadcast_are_rejected(self):
        with self.assertRaises(ValueError):
            zeot.sweep_tp(MIX, [150.0, 200.0], [1e5, 1e6, 2e6])


# Runs in an interpreter in which `import numpy` fails.
WITHOUT_NUMPY = textwrap.dedent(
    """
    import math, sys
    class NoNumPy:
        def find_spec(self, name, path=None, target=None):
            if name == "numpy" or name.startswith("numpy."):
                raise ImportError("numpy blocked")
    sys.meta_path.insert(0, NoNumPy())
    sys.path.insert(0, sys.argv[1])
    import zeot
    assert not zeot.has_numpy()
    mix = zeot.Mixture({"methane": 0.5, "ethane": 0.5})
    s = zeot.sweep_tp(mix, [150.0, 200.0, 300.0], 2.0e6)
    assert s.shape == (3,), s.shape
    assert isinstance(s.T, list) and isinstance(s.liquid.composition, list)
    for k, T in enumerate([150.0, 200.0, 300.0]):
        single = zeot.flash_tp(mix, T, 2.0e6)
        assert s.vapour_fraction[k] == single.vapour_fraction
        assert s.liquid.density[k] == single.liquid.density
        assert tuple(s.liquid.composition[k]) == single.liquid.composition
    f = zeot.sweep_ph(mix, [2.0e6, 2.0e6], [5110.0, 1.0e7])
    assert f.error_code == [0, 60] and f.ok == [True, False], f.error_code
    assert math.isnan(f.T[1])
    one = zeot.sweep_tp(mix, 200.0, 2.0e6)
    assert one.shape == () and one.T == 200.0
    try:
        zeot.sweep_tp(mix, [150.0, 200.0], [1e5, 1e6, 2e6])
    except ValueError:
        pass
    else:
        raise AssertionError("lengths 2 and 3 accepted")
    print("ok")
    """
)


class WithoutNumPy(unittest.TestCase):
    def test_sweeps_return_lists(self):
        env = dict(os.environ)
        out = subprocess.run(
            [sys.executable, "-c", WITHOUT_NUMPY, support.PYTHON_DIR],
            env=env,
            capture_output=True,
            text=True,
        )
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(out.stdout.strip(), "ok")


if __name__ == "__main__":
    unittest.main()
