"""Inputs of the package: amounts normalised to mole fractions, mass
fractions, arguments outside their ranges, the exception hierarchy, the
suggestions for unknown names and the per-mass values of a state."""

import math
import pickle
import unittest

import support  # noqa: F401
import zeot

ME = {"methane": 0.5, "ethane": 0.5}


def same_state(test, a, b):
    for field in ("T", "P", "vapour_fraction", "enthalpy", "entropy", "density"):
        test.assertEqual(getattr(a, field), getattr(b, field), field)
    test.assertEqual(a.vapour.composition, b.vapour.composition)
    test.assertEqual(a.liquid.composition, b.liquid.composition)


class Normalisation(unittest.TestCase):
    def test_amounts_on_any_scale_give_the_same_state(self):
        ref = zeot.flash_tp(zeot.Mixture(ME), 200.0, 2.0e6)
        self.assertTrue(0.0 < ref.vapour_fraction < 1.0)
        for mixture in (zeot.Mixture({"methane": 50, "ethane": 50}),
                        zeot.Mixture.parse("methane=50,ethane=50"),
                        zeot.Mixture.from_ids([7, 9], [3e-3, 3e-3]),
                        zeot.Mixture([("methane", 1e6), ("ethane", 1e6)])):
            with self.subTest(mixture=repr(mixture)):
                self.assertEqual(mixture.fractions, (0.5, 0.5))
                same_state(self, zeot.flash_tp(mixture, 200.0, 2.0e6), ref)

    def test_amounts_are_divided_by_their_sum(self):
        cases = [
            ({"methane": 0.5, "ethane": 0.7}, (0.5 / 1.2, 0.7 / 1.2)),
            ({"methane": 30, "ethane": 70}, (0.3, 0.7)),
            ({"methane": 1, "ethane": 1, "propane": 2}, (0.25, 0.25, 0.5)),
            ({"methane": 42}, (1.0,)),
            ({"methane": 0, "ethane": 5}, (0.0, 1.0)),
        ]
        for parts, fractions in cases:
            with self.subTest(parts=parts):
                m = zeot.Mixture(parts)
                for got, want in zip(m.fractions, fractions):
                    self.assertAlmostEqual(got, want, places=15)
                self.assertAlmostEqual(sum(m.fractions), 1.0, places=15)
        # The vapour of methane=0.5,ethane=0.7 is a set of mole fractions.
        s = zeot.flash_tp(zeot.Mixture.parse("methane=0.5,ethane=0.7"), 200.0, 2.0e6)
        self.assertTrue(all(0.0 <= y <= 1.0 for y in s.vapour.composition))
        self.assertAlmostEqual(sum(s.vapour.composition), 1.0, places=6)

    def test_bad_compositions_are_refused_naming_the_problem(self):
        cases = [
            (lambda: zeot.Mixture({"methane": 1.5, "ethane": -0.5}), 506,
             "component 'ethane' is -0.5"),
            (lambda: zeot.Mixture({"methane": math.nan}), 506, "component 'methane' is nan"),
            (lambda: zeot.Mixture.from_ids([7, 9], [math.inf, 1.0]), 506,
             "component 'methane' is inf"),
            (lambda: zeot.Mixture.parse("methane=0,ethane=0"), 507, "sum to 0"),
            (lambda: zeot.Mixture.from_ids([7, 9], [1e308, 1e308]), 507, "sum to inf"),
            (lambda: zeot.Mixture.from_mass_fractions({"methane": -1.0}), 506,
             "mass amount of component 'methane' is -1"),
            (lambda: zeot.Mixture.from_mass_fractions("methane=0,ethane=0"), 507,
             "mass amounts of the mixture sum to 0"),
        ]
        for make, code, piece in cases:
            with self.subTest(piece=piece):
                with self.assertRaises(ValueError) as e:
                    make()
                self.assertIsInstance(e.exception, zeot.InputError)
                self.assertEqual(e.exception.code, code)
                self.assertIn(piece, e.exception.message)


class MassFractions(unittest.TestCase):
    def test_mass_fractions_convert_with_the_bank_molar_masses(self):
        M1 = zeot.component(7).molar_mass
        M2 = zeot.component(9).molar_mass
        for w1, w2 in ((0.5, 0.5), (0.2, 0.8), (30.0, 70.0), (1.0, 0.0)):
            with self.subTest(w=(w1, w2)):
                n1, n2 = w1 / M1, w2 / M2
                forms = [
                    zeot.Mixture.from_mass_fractions({"methane": w1, "ethane": w2}),
                    zeot.Mixture.from_mass_fractions([("C1", w1), ("C2", w2)]),
                    zeot.Mixture.from_mass_fractions(ids=[7, 9], fractions=[w1, w2]),
                    zeot.Mixture.from_mass_fractions("methane=%r,ethane=%r" % (w1, w2)),
                ]
                for m in forms:
                    self.assertEqual(m.ids, (7, 9))
                    self.assertAlmostEqual(m.fractions[0], n1 / (n1 + n2), places=15)
                    self.assertAlmostEqual(m.fractions[1], n2 / (n1 + n2), places=15)
        m = zeot.Mixture.from_mass_fractions({"methane": 0.3, "ethane": 0.7})
        s = zeot.flash_tp(m, 300.0, 1.0e5)
        self.assertAlmostEqual(m.fractions[0] * M1 / s.molar_mass, 0.3, places=6)

    def test_mass_fractions_take_parts_or_ids(self):
        with self.assertRaises(TypeError):
            zeot.Mixture.from_mass_fractions()
        with self.assertRaises(TypeError):
            zeot.Mixture.from_mass_fractions({"methane": 1}, ids=[7], fractions=[1])
        with self.assertRaises(zeot.Error) as e:
            zeot.Mixture.from_mass_fractions(ids=[7, 9], fractions=[1.0])
        self.assertEqual(e.exception.code, 500)


class ArgumentRanges(unittest.TestCase):
    M = zeot.Mixture(ME)
    CASES = [
        ("T and P swapped", lambda m: zeot.flash_tp(m, 2e6, 200.0), 503,
         "Refused: the temperature argument T of flash_tp is 2e+06 K, outside the range "
         "1 K to 5000 K."),
        ("T below 1 K", lambda m: zeot.flash_tp(m, 0.5, 2e6), 503,
         "Refused: the temperature argument T of flash_tp is 0.5 K, outside the range "
         "1 K to 5000 K."),
        ("P above 1 GPa", lambda m: zeot.flash_tp(m, 200.0, 2e9), 504,
         "Refused: the pressure argument P of flash_tp is 2e+09 Pa, outside the range "
         "1 Pa to 1e+09 Pa."),
        ("P below 1 Pa", lambda m: zeot.flash_ph(m, 0.2, 0.0), 504,
         "Refused: the pressure argument P of flash_ph is 0.2 Pa, outside the range "
         "1 Pa to 1e+09 Pa."),
        ("P infinite", lambda m: zeot.flash_ps(m, math.inf, 0.0), 504,
         "Refused: the pressure argument P of flash_ps is inf Pa, outside the range "
         "1 Pa to 1e+09 Pa."),
        ("bubble P", lambda m: zeot.bubble_temperature(m, 5e9), 504,
         "argument P of bubble_temperature is 5e+09 Pa"),
        ("bubble near T0", lambda m: zeot.bubble_temperature(m, 2e6, 6000.0, 10.0), 503,
         "argument T0 of bubble_temperature_near is 6000 K"),
        ("bubble near P", lambda m: zeot.bubble_temperature(m, 0.0, 200.0, 10.0), 504,
         "argument P of bubble_temperature_near is 0 Pa"),
        ("dew P", lambda m: zeot.dew_temperature(m, -1.0), 504,
         "argument P of dew_temperature is -1 Pa"),
        ("saturation temperature P", lambda m: zeot.saturation_temperature(m, 1e10, 1.0), 504,
         "argument P of saturation_temperature is 1e+10 Pa"),
        ("bubble pressure T", lambda m: zeot.bubble_pressure(m, 1e5), 503,
         "argument T of saturation_pressure is 100000 K"),
        ("dew pressure T NaN", lambda m: zeot.dew_pressure(m, math.nan), 503,
         "argument T of saturation_pressure is nan K"),
    ]

    def test_arguments_outside_their_ranges_are_refused_naming_them(self):
        for label, call, code, piece in self.CASES:
            with self.subTest(case=label):
                with self.assertRaises(ValueError) as e:
                    call(self.M)
                self.assertEqual(e.exception.code, code)
                self.assertIn(piece, e.exception.message)

    def test_batches_and_sweeps_report_the_same_refusal(self):
        r = zeot.evaluate([zeot.Input.flash_tp(self.M, 2e6, 200.0)])
        self.assertFalse(r[0].ok())
        self.assertEqual(r[0].error_code, 503)
        self.assertIn("argument T of flash_tp is 2e+06 K", r[0].error_message)
        sw = zeot.sweep_tp(self.M, [200.0, 2e6], 2e6)
        codes = list(sw.error_code)
        self.assertEqual(codes[0], 0)
        self.assertEqual(codes[1], 503)

    def test_the_edges_of_the_ranges_are_accepted(self):
        n2 = zeot.Mixture({"nitrogen": 1})
        for T, P in ((1.0, 1e5), (5000.0, 1e5), (300.0, 1.0), (300.0, 1e9)):
            with self.subTest(T=T, P=P):
                try:
                    zeot.flash_tp(n2, T, P)
                except zeot.Error as e:
                    self.assertNotIn(e.code, (503, 504), e.message)

    def test_the_same_sentences_as_the_cpp_interface(self):
        # The sentences are built alike; the C++ side is tested with the same
        # table in tests/cpp_api_inputs_test.cpp.
        with self.assertRaises(zeot.Error) as e:
            zeot.flash_tp(self.M, 2e6, 200.0)
        self.assertEqual(
            str(e.exception),
            "Refused: the temperature argument T of flash_tp is 2e+06 K, outside the range "
            "1 K to 5000 K.")


class ExceptionHierarchy(unittest.TestCase):
    def test_the_subclass_follows_the_code(self):
        inputs = [500, 501, 502, 503, 504, 505, 506, 507, 508, 509,
                  zeot.ERROR_UNKNOWN_COMPONENT, zeot.ERROR_MIXTURE_SYNTAX, zeot.ERROR_PAIR_DATA]
        solvers = [3, 4, 57, 58, 60, 70, 90, 220, 300, 510, 520, 521, 522, 603, 700, 9999]
        for code in inputs + solvers:
            with self.subTest(code=code):
                e = zeot.Error(code, "message")
                self.assertIsInstance(e, zeot.Error)
                self.assertIsInstance(e, Exception)
                self.assertEqual((e.code, e.message, str(e)), (code, "message", "message"))
                if code in inputs:
                    self.assertIsInstance(e, zeot.InputError)
                    self.assertIsInstance(e, ValueError)
                    self.assertNotIsInstance(e, RuntimeError)
                else:
                    self.assertIsInstance(e, zeot.SolverError)
                    self.assertIsInstance(e, RuntimeError)
                    self.assertNotIsInstance(e, ValueError)
                # A pickled error comes back with its subclass, code and message.
                back = pickle.loads(pickle.dumps(e))
                self.assertIs(type(back), type(e))
                self.assertEqual((back.code, back.message), (code, "message"))

    def test_raised_errors_are_caught_by_all_their_classes(self):
        raised = [
            (lambda: zeot.component_id("methan"), ValueError),
            (lambda: zeot.Mixture.parse("methane=abc"), ValueError),
            (lambda: zeot.Mixture({"methane": -1}), ValueError),
            (lambda: zeot.flash_tp(zeot.Mixture(ME), 2e6, 200.0), ValueError),
            (lambda: zeot.flash_tp(zeot.Mixture(), 200.0, 2e6), ValueError),
            # A solver failure: an enthalpy no temperature of the range reaches.
            (lambda: zeot.flash_ph(zeot.Mixture(ME), 2e6, 1e12), RuntimeError),
        ]
        for call, kind in raised:
            with self.subTest(kind=kind.__name__):
                for catch in (zeot.Error, kind):
                    with self.assertRaises(catch):
                        call()
        with self.assertRaises(zeot.Error) as e:
            zeot.flash_ph(zeot.Mixture(ME), 2e6, 1e12)
        self.assertEqual(e.exception.message, zeot.error_message(e.exception.code))


class Suggestions(unittest.TestCase):
    CASES = [
        ("methan", "Did you mean 'methane'?"),
        ("Methan", "Did you mean 'methane'?"),
        ("methanee", "Did you mean 'methane'?"),
        ("ehtane", "'ethane'"),
        ("nitrogn", "'nitrogen'"),
        ("propnae", "'propane'"),
        ("C02", "'CO2'"),
        ("buthane", "'butane'"),
        ("kryptonite", "Did you mean 'krypton'?"),
        ("unobtainium", None),
        ("xyzzy", None),
    ]

    def test_unknown_names_get_the_closest_names_of_the_bank(self):
        for typed, suggestion in self.CASES:
            with self.subTest(typed=typed):
                with self.assertRaises(zeot.InputError) as e:
                    zeot.component_id(typed)
                self.assertEqual(e.exception.code, zeot.ERROR_UNKNOWN_COMPONENT)
                self.assertIn("'%s'" % typed, e.exception.message)
                if suggestion is None:
                    self.assertNotIn("Did you mean", e.exception.message)
                else:
                    self.assertIn(suggestion, e.exception.message)
        with self.assertRaises(zeot.Error) as e:
            zeot.Mixture.parse("methan=0.5,ethane=0.5")
        self.assertIn("Did you mean 'methane'?", e.exception.message)


class MassValues(unittest.TestCase):
    def test_mass_values_are_molar_values_over_molar_mass(self):
        m = zeot.Mixture(ME)
        states = [zeot.flash_tp(m, 200.0, 2e6), zeot.flash_tp(m, 300.0, 1e5),
                  zeot.flash_tp(m, 120.0, 2e6), zeot.bubble_temperature(m, 2e6),
                  zeot.dew_pressure(m, 200.0)]
        for s in states:
            with self.subTest(calculation=s.calculation.value, T=s.T):
                self.assertGreater(s.molar_mass, 0.0)
                self.assertEqual(s.h_mass, s.enthalpy / s.molar_mass)
                self.assertEqual(s.s_mass, s.entropy / s.molar_mass)
                for p in (s.liquid, s.vapour):
                    if not p.present:
                        self.assertEqual((p.h_mass, p.s_mass, p.cp_mass), (0.0, 0.0, 0.0))
                        self.assertIsNone(p.cv_mass)
                        continue
                    self.assertEqual(p.h_mass, p.enthalpy / p.molar_mass)
                    self.assertEqual(p.s_mass, p.entropy / p.molar_mass)
                    self.assertEqual(p.cp_mass, p.cp / p.molar_mass)
                    self.assertEqual(p.cv is None, p.cv_mass is None)
                    if p.cv is not None:
                        self.assertEqual(p.cv_mass, p.cv / p.molar_mass)
        sw = zeot.sweep_tp(m, [200.0, 300.0], 2e6)
        for k, s in enumerate(sw.states):
            self.assertEqual(float(sw.h_mass[k]), s.h_mass)
            self.assertEqual(float(sw.s_mass[k]), s.s_mass)
            self.assertEqual(float(sw.vapour.cp_mass[k]), s.vapour.cp_mass)
            self.assertEqual(float(sw.vapour.cv_mass[k]), s.vapour.cv_mass)
            self.assertTrue(math.isnan(float(sw.liquid.cv_mass[k])))
        g = zeot.flash_tp(zeot.Mixture({"methane": 1}), 300.0, 1e5)
        self.assertTrue(1800.0 < g.vapour.cp_mass < 2600.0, g.vapour.cp_mass)


if __name__ == "__main__":
    unittest.main()
