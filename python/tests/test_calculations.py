"""Parity of the Python States with the C result vector, for every calculation:
each State field is its slot, or its slot through the one documented unit
factor (molar volume L/mol / 1000, molar density mol/L * 1000). The exports
are called through the tests' own ctypes binding, not the package's."""

import concurrent.futures
import math
import unittest

import support
import zeot

METHANE_ETHANE = zeot.Mixture({"methane": 0.5, "ethane": 0.5})
METHANE = zeot.Mixture({"methane": 1.0})
LIGHT_GAS = zeot.Mixture({"methane": 0.6, "ethane": 0.3, "propane": 0.1})

# The documented meaning of the slots: State field -> slot.
STATE_SLOTS = {
    "P": 1,
    "T": 2,
    "liquid_fraction": 3,
    "vapour_fraction": 4,
    "enthalpy": 25,
    "entropy": 26,
    "density": 27,
    "viscosity": 28,
    "molar_mass": 29,
    "surface_tension": 30,
    "liquid_volume_fraction": 33,
}
# PhaseState field -> (liquid slot, vapour slot, SI value from the slot value).
PHASE_SLOTS = {
    "enthalpy": (5, 6, lambda v: v),
    "entropy": (7, 8, lambda v: v),
    "density": (9, 10, lambda v: v),
    "molar_volume": (11, 12, lambda v: v / 1000.0),   # L/mol -> m3/mol
    "molar_density": (13, 14, lambda v: v * 1000.0),  # mol/L -> mol/m3
    "cp": (17, 18, lambda v: v),
    "Z": (19, 20, lambda v: v),
    "viscosity": (21, 22, lambda v: v),
    "thermal_conductivity": (23, 24, lambda v: v),
    "molar_mass": (31, 32, lambda v: v),
}
SLOT_CV_VAPOUR = 16
X_FIRST, Y_FIRST = 40, 60

# name, package call, export with its state values, phases reported (liquid, vapour).
CASES = [
    ("flash_tp two-phase", lambda: zeot.flash_tp(METHANE_ETHANE, 200.0, 2.0e6),
     METHANE_ETHANE, ("HTZEOT", 2.0e6, 200.0), (True, True)),
    ("flash_tp vapour", lambda: zeot.flash_tp(METHANE_ETHANE, 300.0, 1.0e5),
     METHANE_ETHANE, ("HTZEOT", 1.0e5, 300.0), (False, True)),
    ("flash_tp liquid", lambda: zeot.flash_tp(METHANE_ETHANE, 150.0, 2.0e6),
     METHANE_ETHANE, ("HTZEOT", 2.0e6, 150.0), (True, False)),
    ("flash_tp three components", lambda: zeot.flash_tp(LIGHT_GAS, 220.0, 3.0e6),
     LIGHT_GAS, ("HTZEOT", 3.0e6, 220.0), (True, True)),
    ("flash_ph two-phase", lambda: zeot.flash_ph(METHANE_ETHANE, 2.0e6, 5110.0),
     METHANE_ETHANE, ("THZEOT", 2.0e6, 5110.0), (True, True)),
    ("flash_ph vapour", lambda: zeot.flash_ph(METHANE, 1.0e5, 9000.0),
     METHANE, ("THZEOT", 1.0e5, 9000.0), (False, True)),
    ("flash_ps two-phase", lambda: zeot.flash_ps(METHANE_ETHANE, 2.0e6, -43.7),
     METHANE_ETHANE, ("TSZEOT", 2.0e6, -43.7), (True, True)),
    ("bubble_temperature", lambda: zeot.bubble_temperature(METHANE_ETHANE, 2.0e6),
     METHANE_ETHANE, ("BUBZEOT", 2.0e6), (True, True)),
    ("bubble_temperature near", lambda: zeot.bubble_temperature(METHANE_ETHANE, 2.0e6, 190.0, 10.0),
     METHANE_ETHANE, ("BUBTZEOT", 2.0e6, 190.0, 10.0), (True, True)),
    ("dew_temperature", lambda: zeot.dew_temperature(LIGHT_GAS, 2.0e6),
     LIGHT_GAS, ("DEWZEOT", 2.0e6), (True, True)),
    ("saturation_temperature dew", lambda: zeot.saturation_temperature(METHANE_ETHANE, 2.0e6, 0.0),
     METHANE_ETHANE, ("TLZEOT", 2.0e6, 0.0), (True, True)),
    ("saturation_temperature bubble", lambda: zeot.saturation_temperature(METHANE_ETHANE, 2.0e6, 0.3),
     METHANE_ETHANE, ("TLZEOT", 2.0e6, 0.3), (True, True)),
    ("saturation_pressure half", lambda: zeot.saturation_pressure(METHANE_ETHANE, 200.0, 0.5),
     METHANE_ETHANE, ("PLZEOT", 200.0, 0.5), (True, True)),
    ("bubble_pressure", lambda: zeot.bubble_pressure(LIGHT_GAS, 200.0),
     LIGHT_GAS, ("PLZEOT", 200.0, 1.0), (True, True)),
    ("dew_pressure", lambda: zeot.dew_pressure(LIGHT_GAS, 200.0),
     LIGHT_GAS, ("PLZEOT", 200.0, 0.0), (True, True)),
]

# name, package call, export with its state values: calls that fail.
FAILURES = [
    ("enthalpy out of range", lambda: zeot.flash_ph(METHANE_ETHANE, 2.0e6, 1.0e7),
     METHANE_ETHANE, ("THZEOT", 2.0e6, 1.0e7)),
    ("entropy out of range", lambda: zeot.flash_ps(METHANE_ETHANE, 2.0e6, 1.0e4),
     METHANE_ETHANE, ("TSZEOT", 2.0e6, 1.0e4)),
    ("dew point out of range", lambda: zeot.dew_temperature(METHANE_ETHANE, 1.0e9),
     METHANE_ETHANE, ("DEWZEOT", 1.0e9)),
    ("bubble search open", lambda: zeot.bubble_temperature(METHANE_ETHANE, 1.0e8),
     METHANE_ETHANE, ("BUBZEOT", 1.0e8)),
    ("near-critical bubble pressure", lambda: zeot.bubble_pressure(METHANE, 200.0),
     METHANE, ("PLZEOT", 200.0, 1.0)),
    ("pressure refused", lambda: zeot.flash_tp(METHANE_ETHANE, 200.0, -1.0),
     METHANE_ETHANE, ("HTZEOT", -1.0, 200.0)),
    ("temperature refused", lambda: zeot.bubble_pressure(METHANE_ETHANE, math.nan),
     METHANE_ETHANE, ("PLZEOT", math.nan, 1.0)),
    ("enthalpy refused", lambda: zeot.flash_ph(METHANE_ETHANE, 2.0e6, math.inf),
     METHANE_ETHANE, ("THZEOT", 2.0e6, math.inf)),
]

R_Z = 8.314299583435059  # the gas constant of the compressibility factors


class ParityWithTheResultVector(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.raw = support.RawExports(support.library_path())

    def raw_call(self, mixture, export_and_values):
        export, *values = export_and_values
        return self.raw.call(export, mixture.ids, mixture.fractions, *values)

    def test_every_field_is_its_slot_through_the_documented_factor(self):
        for name, call, mixture, export, (has_liquid, has_vapour) in CASES:
            with self.subTest(case=name):
                state = call()
                res, quality = self.raw_call(mixture, export)
                slot = lambda k: res[k - 1]  # noqa: E731
                self.assertLessEqual(slot(4), 1.0, "the case must succeed")
                for field, k in STATE_SLOTS.items():
                    self.assertEqual(getattr(state, field), slot(k), field)
                self.assertEqual(state.ids, mixture.ids)
                n = len(mixture)
                for phase, present, o, first in (("liquid", has_liquid, 0, X_FIRST),
                                                 ("vapour", has_vapour, 1, Y_FIRST)):
                    record = getattr(state, phase)
                    self.assertIs(record.present, present, phase)
                    for field, (k_liquid, k_vapour, si) in PHASE_SLOTS.items():
                        k = k_vapour if o else k_liquid
                        self.assertEqual(getattr(record, field), si(slot(k)), phase + "." + field)
                    self.assertEqual(record.composition, tuple(res[first - 1 : first - 1 + n]))
                    expected_cv = slot(SLOT_CV_VAPOUR) if o and present else None
                    self.assertEqual(record.cv, expected_cv, phase + ".cv")
                expected_quality = quality if export[0] == "BUBZEOT" else None
                self.assertEqual(state.bubble_quality, expected_quality)

    def test_phases_not_reported_are_zero(self):
        for name, call, _, _, presence in CASES:
            state = call()
            for record, present in zip((state.liquid, state.vapour), presence):
                if present:
                    continue
                with self.subTest(case=name):
                    numbers = [getattr(record, f) for f in PHASE_SLOTS]
                    self.assertEqual(numbers, [0.0] * len(numbers))
                    self.assertEqual(set(record.composition), {0.0})

    def test_failures_raise_the_code_of_slot_4_with_the_librarys_message(self):
        for name, call, mixture, export in FAILURES:
            with self.subTest(case=name):
                res, _ = self.raw_call(mixture, export)
                code = int(res[3])
                self.assertGreater(code, 1)
                with self.assertRaises(zeot.Error) as e:
                    call()
                self.assertEqual(e.exception.code, code)
                self.assertEqual(zeot.error_message(code), self.raw.message(code))
                if code in (503, 504):
                    # A range refusal of the package names the argument and its unit.
                    self.assertRegex(e.exception.message,
                                     r"^Refused: the (temperature|pressure) argument (T|P) of ")
                    self.assertIn(" K" if code == 503 else " Pa", e.exception.message)
                    self.assertIsInstance(e.exception, ValueError)
                else:
                    self.assertEqual(e.exception.message, self.raw.message(code))
                self.assertEqual(str(e.exception), e.exception.message)


class UnitsOfTheFields(unittest.TestCase):
    """Relations between fields that hold only in the documented units (they
    catch a wrong factor independently of the slot table)."""

    def test_phase_fields_agree_in_si(self):
        for name, call, _, _, _ in CASES:
            state = call()
            for phase in (state.liquid, state.vapour):
                if not phase.present:
                    continue
                with self.subTest(case=name):
                    # m3/mol * mol/m3 = 1, to within 1 % (the bubble- and
                    # dew-temperature solvers report a density that is not
                    # the one of the phase's final molar volume); mol/m3 *
                    # kg/mol = kg/m3.
                    self.assertAlmostEqual(phase.molar_volume * phase.molar_density, 1.0, delta=0.01)
                    self.assertAlmostEqual(
                        phase.molar_density * phase.molar_mass / phase.density, 1.0, delta=1e-12
                    )
                    # Pa * m3/mol / (J/(mol K) * K) is dimensionless.
                    Z = state.P * phase.molar_volume / (R_Z * state.T)
                    self.assertAlmostEqual(phase.Z / Z, 1.0, delta=1e-12)
                    self.assertAlmostEqual(
                        sum(phase.composition), 1.0, delta=1e-6
                    )

    def test_mixture_molar_mass_in_kg_per_mol(self):
        # 0.5 * 16.042 + 0.5 * 30.068 g/mol of the data bank.
        state = zeot.flash_tp(METHANE_ETHANE, 300.0, 1.0e5)
        self.assertAlmostEqual(state.molar_mass, 0.023055, delta=1e-15)

    def test_dilute_vapour_is_nearly_ideal(self):
        state = zeot.flash_tp(METHANE, 300.0, 1.0e5)
        self.assertAlmostEqual(state.vapour.molar_volume, 8.314 * 300.0 / 1.0e5, delta=0.01 * 0.025)
        self.assertAlmostEqual(state.vapour.Z, 1.0, delta=0.01)

    def test_given_pressure_is_reported_as_the_library_used_it(self):
        for P in (2.0e6, 101325.0, 123456.789):
            with self.subTest(P=P):
                self.assertEqual(zeot.flash_tp(METHANE, 300.0, P).P, (P / 1000.0) * 1000.0)


class Calls(unittest.TestCase):
    def test_repeated_calls_with_the_same_values_agree(self):
        # The exports rewrite their pressure argument; each call passes its own.
        P = 2.0e6
        first = zeot.flash_tp(METHANE_ETHANE, 200.0, P)
        self.assertEqual(P, 2.0e6)
        self.assertEqual(zeot.flash_tp(METHANE_ETHANE, 200.0, P), first)
        L = 0.3
        self.assertEqual(zeot.saturation_temperature(METHANE_ETHANE, P, L).liquid_fraction, 1.0)
        self.assertEqual(L, 0.3)

    def test_bubble_temperature_takes_both_bracket_values_or_neither(self):
        with self.assertRaises(TypeError):
            zeot.bubble_temperature(METHANE_ETHANE, 2.0e6, 190.0)

    def test_calls_from_several_threads_give_the_serial_results(self):
        points = [(T, P) for T in (150.0, 180.0, 200.0, 230.0, 300.0) for P in (1e5, 1e6, 3e6)]
        serial = [zeot.flash_tp(METHANE_ETHANE, T, P) for T, P in points]
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            parallel = list(pool.map(lambda p: zeot.flash_tp(METHANE_ETHANE, *p), points * 3))
        self.assertEqual(parallel, serial * 3)

    def test_every_calculation_from_several_threads_gives_the_serial_results(self):
        # The calculations run without a lock, each on a model state of its own.
        gas = zeot.Mixture({"methane": 0.6, "ethane": 0.3, "propane": 0.1})
        calls = [
            lambda: zeot.flash_tp(METHANE_ETHANE, 200.0, 2.0e6),
            lambda: zeot.flash_ph(METHANE_ETHANE, 2.0e6, 5110.0),
            lambda: zeot.flash_ph(METHANE_ETHANE, 2.0e6, 1.0e7),  # fails: 60
            lambda: zeot.flash_ps(METHANE_ETHANE, 2.0e6, -43.7),
            lambda: zeot.bubble_temperature(METHANE_ETHANE, 2.0e6),
            lambda: zeot.bubble_temperature(METHANE_ETHANE, 2.0e6, 190.0, 10.0),
            lambda: zeot.dew_temperature(gas, 2.0e6),
            lambda: zeot.bubble_pressure(gas, 200.0),
            lambda: zeot.dew_pressure(METHANE_ETHANE, 180.0),
            lambda: zeot.saturation_temperature(gas, 1.0e6, 0.0),
            lambda: zeot.saturation_pressure(METHANE_ETHANE, 170.0, 0.5),
        ]

        def outcome(k):
            try:
                return calls[k]()
            except zeot.Error as e:
                return (e.code, e.message)

        serial = [outcome(k) for k in range(len(calls))]
        order = [k for k in range(len(calls)) for _ in range(4)]
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            parallel = list(pool.map(outcome, order))
        self.assertEqual(parallel, [serial[k] for k in order])
        self.assertEqual(serial[2][0], 60)

    def test_states_are_the_dataclasses_constructors_objects(self):
        # The states are assembled without their __init__: every field is set,
        # and the object equals (and hashes as) the one the constructor makes.
        import dataclasses

        s = zeot.bubble_temperature(METHANE_ETHANE, 2.0e6)
        for record, cls in ((s, zeot.State), (s.liquid, zeot.PhaseState),
                            (s.vapour, zeot.PhaseState)):
            names = [f.name for f in dataclasses.fields(cls)]
            self.assertEqual(sorted(vars(record)), sorted(names))
            rebuilt = cls(**{name: getattr(record, name) for name in names})
            self.assertEqual(rebuilt, record)
            self.assertEqual(hash(rebuilt), hash(record))
            self.assertEqual(repr(rebuilt), repr(record))
        with self.assertRaises(dataclasses.FrozenInstanceError):
            s.T = 1.0

    def test_states_read_on_demand_behave_as_constructed_ones(self):
        # A state reads its fields from its own result vector when they are
        # first read: whatever is read first and whenever, later calls do not
        # change it, and copies, pickles, asdict and replace see every field.
        import copy
        import dataclasses
        import pickle

        def constructed(record):
            values = {}
            for f in dataclasses.fields(record):
                v = getattr(record, f.name)
                if isinstance(v, zeot.PhaseState):
                    v = constructed(v)
                values[f.name] = v
            return type(record)(**values)

        cases = [
            lambda: zeot.flash_tp(METHANE_ETHANE, 200.0, 2.0e6),
            lambda: zeot.bubble_temperature(METHANE_ETHANE, 2.0e6),
            lambda: zeot.dew_temperature(LIGHT_GAS, 2.0e6),
            lambda: zeot.flash_tp(METHANE, 300.0, 1.0e6),
        ]
        references = [constructed(make()) for make in cases]
        for k, (make, ref) in enumerate(zip(cases, references)):
            with self.subTest(case=k):
                first, second = make(), make()
                # Other calls in between, then the fields read in another order.
                for other in cases:
                    other()
                self.assertEqual(first.vapour.cv_mass, ref.vapour.cv_mass)
                self.assertEqual(first.bubble_quality, ref.bubble_quality)
                self.assertEqual(first, ref)
                self.assertEqual(repr(second), repr(ref))
                self.assertEqual(hash(make()), hash(ref))
                for back in (pickle.loads(pickle.dumps(make())), copy.copy(make()),
                             copy.deepcopy(make())):
                    self.assertEqual(back, ref)
                    self.assertIs(type(back), zeot.State)
                self.assertEqual(dataclasses.asdict(make()), dataclasses.asdict(ref))
                moved = dataclasses.replace(make(), T=1.0)
                self.assertEqual((moved.T, moved.liquid, moved.P), (1.0, ref.liquid, ref.P))
                self.assertEqual(vars(make().liquid), vars(ref.liquid))
        # Read from the class, the fields are the defaults.
        self.assertEqual((zeot.State.T, zeot.State.bubble_quality, zeot.PhaseState.cv,
                          zeot.PhaseState.composition), (0.0, None, None, ()))

    def test_batch_reports_each_input_in_order(self):
        inputs = [
            zeot.Input.flash_tp(METHANE_ETHANE, 200.0, 2.0e6),
            zeot.Input.flash_ph(METHANE_ETHANE, 2.0e6, 1.0e7),
            zeot.Input.bubble_temperature(METHANE_ETHANE, 2.0e6, 190.0, 10.0),
            zeot.Input.dew_pressure(LIGHT_GAS, 200.0),
            zeot.Input.saturation_temperature(METHANE_ETHANE, 2.0e6, 0.0),
        ]
        seen = []
        results = zeot.evaluate(inputs, progress=lambda done, total: seen.append((done, total)))
        self.assertEqual(seen, [(k, 5) for k in range(1, 6)])
        self.assertEqual([r.ok() for r in results], [True, False, True, True, True])
        self.assertEqual(results[0].value(), zeot.flash_tp(METHANE_ETHANE, 200.0, 2.0e6))
        self.assertEqual(results[2].value(), zeot.bubble_temperature(METHANE_ETHANE, 2.0e6, 190.0, 10.0))
        self.assertEqual(results[3].value(), zeot.dew_pressure(LIGHT_GAS, 200.0))
        self.assertEqual(results[4].value(), zeot.saturation_temperature(METHANE_ETHANE, 2.0e6, 0.0))
        self.assertEqual(results[1].error_code, 60)
        with self.assertRaises(zeot.Error) as e:
            results[1].value()
        self.assertEqual((e.exception.code, e.exception.message), (60, zeot.error_message(60)))
        self.assertEqual(zeot.evaluate(inputs[0]), results[0].state)

    def test_calculation_names(self):
        self.assertEqual(zeot.calculation_name(zeot.Calculation.bubble_temperature_near),
                         "bubble_temperature_near")
        self.assertEqual(zeot.bubble_pressure(LIGHT_GAS, 200.0).calculation,
                         zeot.Calculation.saturation_pressure)


if __name__ == "__main__":
    unittest.main()
