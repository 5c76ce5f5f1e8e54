"""Interaction parameters of a zeot.Mixture: the bank's values, overrides
that every calculation applies (single states, the NumPy sweeps on threads,
the derived properties, the envelope, critical point and binary diagrams),
the same numbers as the C++ interface for the same overrides (through the
command-line tool, which prints every State field with 17 significant
digits), the JSON file shared with the C++ interface, and the refusals."""

import copy
import json
import os
import pickle
import subprocess
import tempfile
import unittest

import support
import zeot

CLI = os.environ.get("ZEOT_CLI")
SHARED_FILE = os.path.join(support.SOURCE_DIR, "tests", "data", "pairs.json")


def ternary():
    return zeot.Mixture({"CO2": 0.3, "methanol": 0.2, "propane": 0.5})


def shared_overrides(m):
    """The overrides of tests/data/pairs.json (the C++ test writes the same)."""
    m.set_pair_factor(22, 11, 0.9)
    p = m.special_pair(22, 47)
    p.alpha = 0.0
    p.alpha_T = 0.0
    m.set_special_pair(p)
    m.set_k_correction(zeot.KCorrection(11, 22, True, 0.95, 0.01, 280.0, 0.03))
    m.set_k_correction(zeot.KCorrection(47, 11, False))
    return m


# One override per row: what it does to a mixture of ternary().
def _alpha_zero(m):
    p = m.special_pair("methanol", "CO2")
    p.alpha, p.alpha_T = 0.0, 0.0
    m.set_special_pair(p)


OVERRIDES = [
    ("pair factor", lambda m: m.set_pair_factor("CO2", "propane", 0.9)),
    ("special pair with alpha 0", _alpha_zero),
    ("special pair removed", lambda m: m.set_special_pair(zeot.SpecialPair(47, 22, present=False))),
    ("special pair of the factor form added",
     lambda m: m.set_special_pair(zeot.SpecialPair(11, 47, form=zeot.SpecialPairForm.pair_factor,
                                                   alpha=0.3, factor=0.8, factor_T=1e-4))),
    ("K-value correction added",
     lambda m: m.set_k_correction(zeot.KCorrection(11, 22, True, 0.95, 0.01, 280.0, 0.03))),
]


def state_numbers(s):
    return (s.T, s.P, s.vapour_fraction, s.enthalpy, s.entropy, s.density,
            s.liquid.composition, s.vapour.composition)


class ReadAndSet(unittest.TestCase):
    def test_the_banks_values_and_the_overrides_in_use(self):
        m = ternary()
        self.assertEqual(m.pair_factor(22, 11), 0.87)
        self.assertEqual(m.pair_factor("propane", "CO2"), 0.87)
        bank = m.special_pair(22, 47)
        seen_from_methanol = m.special_pair(47, 22)
        self.assertEqual((bank.energy_12, bank.energy_21),
                         (seen_from_methanol.energy_21, seen_from_methanol.energy_12))
        self.assertIsNone(m.k_correction(11, 22))
        self.assertFalse(m.has_overrides())

        m.set_pair_factor(11, 22, 0.9)
        m.set_pair_factor(22, 11, 0.95)  # the same pair: replaces
        self.assertEqual(m.pair_factor(11, 22), 0.95)
        self.assertEqual(len(m.pair_factor_overrides()), 1)
        _alpha_zero(m)
        self.assertEqual(m.special_pair(22, 47).alpha, 0.0)  # alpha 0: still special
        m.set_special_pair(zeot.SpecialPair(22, 47, present=False))
        self.assertIsNone(m.special_pair(47, 22))
        m.set_k_correction(zeot.KCorrection(11, 22, p1=0.9))
        self.assertEqual(m.k_correction(11, 22).p1, 0.9)
        self.assertIsNone(m.k_correction(22, 11))  # an ordered pair
        self.assertEqual(len(m.special_pair_overrides()), 1)
        m.clear_overrides()
        self.assertFalse(m.has_overrides())
        self.assertEqual(m, ternary())

    def test_an_override_belongs_to_its_mixture_and_its_copies(self):
        m = ternary()
        m.set_pair_factor(22, 11, 0.9)
        other = ternary()
        self.assertEqual(other.pair_factor(22, 11), 0.87)
        self.assertNotEqual(m, other)
        for c in (copy.copy(m), copy.deepcopy(m), pickle.loads(pickle.dumps(m))):
            self.assertEqual(c, m)
            self.assertEqual(c.pair_factor(22, 11), 0.9)
            c.set_pair_factor(22, 11, 0.8)
            self.assertEqual(m.pair_factor(22, 11), 0.9)


class Refusals(unittest.TestCase):
    def test_bad_pair_data_is_refused_with_a_message_naming_the_pair(self):
        nan = float("nan")
        cases = [
            (lambda m: m.set_pair_factor(22, 7, 0.9), 501, "identifier 7"),
            (lambda m: m.set_pair_factor(22, 22, 0.9), 602, "carbon dioxide-carbon dioxide"),
            (lambda m: m.set_pair_factor(22, 11, 0.0), 602, "carbon dioxide-propane"),
            (lambda m: m.set_pair_factor(11, 22, nan), 602, "propane-carbon dioxide"),
            (lambda m: m.set_special_pair(zeot.SpecialPair(22, 47, form="other")), 602,
             "carbon dioxide-methanol"),
            (lambda m: m.set_special_pair(zeot.SpecialPair(22, 47, energy_12=float("inf"))), 602,
             "carbon dioxide-methanol"),
            (lambda m: m.set_k_correction(zeot.KCorrection(47, 11, p2=nan)), 602,
             "methanol-propane"),
            (lambda m: m.set_overrides_json('{"pair_factors": [{"id1": 22, "id2": 11, '
                                            '"value": 0}]}'), 602, "carbon dioxide-propane"),
            (lambda m: m.set_overrides_json('{"pair_factor": []}'), 602, "pair_factor"),
            (lambda m: m.set_overrides_json('{"pair_factors": [{"id1": 22}'), 602, "JSON"),
            (lambda m: m.load_overrides("/nonexistent/pairs.json"), 602, "/nonexistent"),
        ]
        for make, code, named in cases:
            m = ternary()
            m.set_pair_factor(47, 11, 1.1)
            before = m.overrides_json()
            with self.subTest(named=named, code=code):
                with self.assertRaises(zeot.InputError) as e:
                    make(m)
                self.assertEqual(e.exception.code, code)
                self.assertIn(named, e.exception.message)
                self.assertEqual(m.overrides_json(), before)  # left as it was

    def test_more_than_twenty_corrected_pairs(self):
        m = zeot.Mixture.from_ids([1, 2, 3, 4, 5, 6], [1] * 6)
        pairs = [(a, b) for a in m.ids for b in m.ids if a != b]
        for a, b in pairs[:20]:
            m.set_k_correction(zeot.KCorrection(a, b))
        with self.assertRaises(zeot.InputError) as e:
            m.set_k_correction(zeot.KCorrection(*pairs[20]))
        self.assertEqual(e.exception.code, zeot.ERROR_PAIR_DATA)
        self.assertIn("20 K-value correction pairs", e.exception.message)


class TheJsonFile(unittest.TestCase):
    def test_python_writes_the_file_of_the_cpp_interface_and_reads_it(self):
        with open(SHARED_FILE, encoding="utf-8") as f:
            written_by_cpp = f.read()
        self.assertEqual(shared_overrides(ternary()).overrides_json(), written_by_cpp)
        m = ternary()
        m.load_overrides(SHARED_FILE)
        self.assertEqual(m, shared_overrides(ternary()))
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "pairs.json")
            m.save_overrides(path)
            back = ternary()
            back.load_overrides(path)
            self.assertEqual(back, m)

    def test_names_and_missing_values_read_as_in_cpp(self):
        m = ternary()
        m.set_overrides_json('{"special_pairs": [{"id1": "propane", "id2": "MeOH", "alpha": 0.3,'
                             ' "form": "pair_factor", "factor": 0.8}], "k_corrections": '
                             '[{"id1": 11, "id2": 22.0}]}')
        p = m.special_pair(11, 47)
        self.assertEqual((p.present, p.form, p.alpha, p.factor, p.factor_T),
                         (True, zeot.SpecialPairForm.pair_factor, 0.3, 0.8, 0.0))
        self.assertEqual(m.k_correction(11, 22), zeot.KCorrection(11, 22, True, 1.0, 0, 0, 0))


@unittest.skipUnless(CLI, "the command-line tool is not named (ZEOT_CLI)")
class SameNumbersAsTheCppInterface(unittest.TestCase):
    def test_the_states_of_each_override(self):
        calls = [
            (["flash", "--T", "300", "--P", "1.5e6"], lambda m: zeot.flash_tp(m, 300.0, 1.5e6)),
            (["bubble", "--P", "1.5e6"], lambda m: zeot.bubble_temperature(m, 1.5e6)),
            (["dew", "--T", "320"], lambda m: zeot.dew_pressure(m, 320.0)),
        ]
        bank = ternary()
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "pairs.json")
            for what, override in OVERRIDES:
                m = ternary()
                override(m)
                m.save_overrides(path)
                for args, run in calls:
                    with self.subTest(what=what, call=args[0]):
                        out = subprocess.run([CLI, *args, "--mix", m.to_string(), "--pairs",
                                              path, "--json"], capture_output=True, text=True)
                        self.assertEqual(out.returncode, 0, out.stderr)
                        cpp = json.loads(out.stdout)
                        s = run(m)
                        for field in ("T", "P", "vapour_fraction", "enthalpy", "entropy",
                                      "density"):
                            self.assertEqual(cpp[field], getattr(s, field), field)
                        if args[0] == "flash":
                            self.assertNotEqual(state_numbers(s), state_numbers(run(bank)))


class EveryCalculationAppliesThem(unittest.TestCase):
    def test_no_overrides_and_the_banks_own_values_change_no_bit(self):
        bank = ternary()
        same = ternary()
        same.set_pair_factor(22, 11, same.pair_factor(22, 11))
        same.set_special_pair(same.special_pair(47, 22))
        cleared = shared_overrides(ternary())
        cleared.clear_overrides()
        for m in (same, cleared):
            self.assertEqual(state_numbers(zeot.flash_tp(m, 300.0, 1.5e6)),
                             state_numbers(zeot.flash_tp(bank, 300.0, 1.5e6)))
            self.assertEqual(state_numbers(zeot.bubble_temperature(m, 1.5e6)),
                             state_numbers(zeot.bubble_temperature(bank, 1.5e6)))

    def test_the_properties_of_a_state(self):
        m = ternary()
        m.set_pair_factor(22, 11, 0.9)
        s = zeot.flash_tp(m, 300.0, 1.5e6)
        with_pairs = zeot.properties(m, s)
        plain = zeot.properties(ternary(), s)
        self.assertNotEqual(with_pairs.liquid.ln_phi, plain.liquid.ln_phi)

    @unittest.skipUnless(zeot.has_numpy(), "NumPy is not installed")
    def test_the_sweeps_on_every_thread_count(self):
        m = shared_overrides(ternary())
        temperatures = [250.0 + 10.0 * k for k in range(12)]
        single = [zeot.flash_tp(m, T, 1.5e6).vapour_fraction for T in temperatures]
        bank = zeot.sweep_tp(ternary(), temperatures, 1.5e6).vapour_fraction.tolist()
        for threads in (1, 4):
            with self.subTest(threads=threads):
                swept = zeot.sweep_tp(m, temperatures, 1.5e6, threads=threads)
                self.assertEqual(swept.vapour_fraction.tolist(), single)
                self.assertNotEqual(swept.vapour_fraction.tolist(), bank)

    def test_single_states_from_several_python_threads(self):
        from concurrent.futures import ThreadPoolExecutor
        m = shared_overrides(ternary())
        temperatures = [250.0 + 2.0 * k for k in range(40)]
        serial = [state_numbers(zeot.flash_tp(m, T, 1.5e6)) for T in temperatures]
        with ThreadPoolExecutor(4) as pool:
            threaded = list(pool.map(lambda T: state_numbers(zeot.flash_tp(m, T, 1.5e6)),
                                     temperatures))
        self.assertEqual(threaded, serial)

    def test_the_envelope_with_an_added_k_value_correction(self):
        bank = zeot.Mixture({"CO2": 0.4, "propane": 0.6})
        corrected = zeot.Mixture({"CO2": 0.4, "propane": 0.6})
        corrected.set_k_correction(zeot.KCorrection("propane", "CO2", p1=0.9))
        e0 = zeot.envelope(bank, max_points=400)
        e1 = zeot.envelope(corrected, max_points=400)
        self.assertNotEqual(e0.cricondenbar.P, e1.cricondenbar.P)
        self.assertNotEqual(list(e0.curve.T), list(e1.curve.T))
        # The bank's envelope is the one of a mixture without overrides.
        self.assertEqual(list(zeot.envelope(zeot.Mixture({"CO2": 0.4, "propane": 0.6}),
                                            max_points=400).curve.T), list(e0.curve.T))

    def test_the_critical_point_and_the_binary_diagrams(self):
        bank = zeot.Mixture({"CO2": 0.4, "propane": 0.6})
        m = zeot.Mixture({"CO2": 0.4, "propane": 0.6})
        m.set_pair_factor(22, 11, 0.8)
        self.assertNotEqual(zeot.critical_point(m).P, zeot.critical_point(bank).P)
        d0 = zeot.pxy(bank, 280.0, points=11)
        d1 = zeot.pxy(m, 280.0, points=11)
        self.assertNotEqual(list(d0.branches[0].x1), list(d1.branches[0].x1))
        t0 = zeot.txy(bank, 2e6, points=11)
        t1 = zeot.txy(m, 2e6, points=11)
        self.assertNotEqual(list(t0.branches[0].T), list(t1.branches[0].T))


if __name__ == "__main__":
    unittest.main()
