"""Mixtures: construction, the checks the exports would refuse, the text form."""

import math
import unittest

import support  # noqa: F401
import zeot


def syntax_message(text, what):
    return "Malformed mixture '%s': %s (expected name=fraction entries separated by commas)." % (
        text,
        what,
    )


class Construction(unittest.TestCase):
    def test_forms_give_the_same_mixture(self):
        expected = ((7, 9), (0.5, 0.5))
        forms = [
            zeot.Mixture([("methane", 0.5), ("ethane", 0.5)]),
            zeot.Mixture({"CH4": 0.5, "C2H6": 0.5}),
            zeot.Mixture([(7, 0.5), ("#9", 0.5)]),
            zeot.Mixture.from_ids([7, 9], [0.5, 0.5]),
            zeot.Mixture.parse("methane=0.5,ethane=0.5"),
        ]
        for m in forms:
            with self.subTest(mixture=repr(m)):
                self.assertEqual((m.ids, m.fractions), expected)
                self.assertEqual(m.names(), ["methane", "ethane"])
                self.assertEqual(len(m), 2)

    def test_amounts_are_normalised(self):
        m = zeot.Mixture({"methane": 2.0, "ethane": 6.0})
        self.assertEqual(m.fractions, (0.25, 0.75))

    # (parts, code): what the exports refuse, refused at construction already.
    REFUSED = [
        ([("methane", 1.0)] * 0, None),  # empty: allowed, refused by a calculation
        ([(i, 0.05) for i in range(1, 22)], 500),
        ([(0, 1.0)], 501),
        ([(49, 1.0)], 501),
        ([("methane", 0.5), ("CH4", 0.5)], 502),
        ([("methane", -0.1), ("ethane", 1.1)], 506),
        ([("methane", math.nan), ("ethane", 1.0)], 506),
        ([("methane", math.inf), ("ethane", 1.0)], 506),
        ([("methane", 0.0), ("ethane", 0.0)], 507),
        ([("methane", 0.5), ("ethane-ish", 0.5)], 600),
    ]

    def test_refused_mixtures_raise_the_exports_codes(self):
        for parts, code in self.REFUSED:
            with self.subTest(parts=parts[:3], code=code):
                if code is None:
                    self.assertEqual(len(zeot.Mixture(parts)), 0)
                    continue
                with self.assertRaises(zeot.Error) as e:
                    zeot.Mixture(parts)
                self.assertEqual(e.exception.code, code)

    def test_refusal_messages_are_the_librarys(self):
        raw = support.RawExports(support.library_path())
        with self.assertRaises(zeot.Error) as e:
            zeot.Mixture([("methane", 0.5), ("methane", 0.5)])
        self.assertEqual(e.exception.message, raw.message(502))
        self.assertEqual(str(e.exception), raw.message(502))

    def test_text_is_not_taken_for_parts_or_numbers(self):
        with self.assertRaises(TypeError):
            zeot.Mixture("methane=1")
        with self.assertRaises(TypeError):
            zeot.Mixture({"methane": "1_0"})
        with self.assertRaises(TypeError):
            zeot.Mixture.from_ids([7], ["1"])

    def test_from_ids_needs_one_fraction_per_identifier(self):
        with self.assertRaises(zeot.Error) as e:
            zeot.Mixture.from_ids([7, 9], [1.0])
        self.assertEqual(e.exception.code, 500)
        with self.assertRaises(zeot.Error) as e:
            zeot.Mixture.from_ids([], [])
        self.assertEqual(e.exception.code, 500)

    def test_a_calculation_on_an_empty_mixture_is_refused(self):
        with self.assertRaises(zeot.Error) as e:
            zeot.flash_tp(zeot.Mixture(), 300.0, 1e5)
        self.assertEqual(e.exception.code, 500)


class Text(unittest.TestCase):
    PARSED = [
        ("methane=0.5,ethane=0.5", (7, 9), (0.5, 0.5)),
        (" methane = 0.5 ; ethane : 0.5 ", (7, 9), (0.5, 0.5)),
        ("nC4=1", (13,), (1.0,)),
        ("methane=0.5,1,3-butadiene=0.5", (7, 43), (0.5, 0.5)),
        ("#40=1e-1,water=.9", (40, 45), (0.1, 0.9)),
        ("CO2=2.5E-1,N2=+7.5e-1", (22, 3), (0.25, 0.75)),
        ("H2O=0x1p-1,MeOH=0.5", (45, 47), (0.5, 0.5)),
    ]
    MALFORMED = [
        ("", "no components"),
        ("  ", "no components"),
        ("methane", "'methane' has no fraction"),
        ("methane=0.5,ethane", "'ethane' has no fraction"),
        ("=0.5", "a fraction without a name"),
        ("methane=", "'' is not a number (component 'methane')"),
        ("methane=half", "'half' is not a number (component 'methane')"),
        ("methane=0.5x", "'0.5x' is not a number (component 'methane')"),
        ("methane=1_0", "'1_0' is not a number (component 'methane')"),
        ("methane=1e999", "'1e999' is not a number (component 'methane')"),
        ("methane=1e-400", "'1e-400' is not a number (component 'methane')"),
        ("methane=0.5,,ethane=0.5", "an empty entry"),
        ("methane=0.5, ", "an empty entry"),
        ("methane=1,", "an empty entry"),
    ]

    def test_parsed_texts(self):
        for text, ids, fractions in self.PARSED:
            with self.subTest(text=text):
                m = zeot.Mixture.parse(text)
                self.assertEqual((m.ids, m.fractions), (ids, fractions))

    def test_malformed_texts_name_the_fault(self):
        for text, what in self.MALFORMED:
            with self.subTest(text=text):
                with self.assertRaises(zeot.Error) as e:
                    zeot.Mixture.parse(text)
                self.assertEqual(e.exception.code, zeot.ERROR_MIXTURE_SYNTAX)
                self.assertEqual(str(e.exception), syntax_message(text, what))

    def test_parsed_values_go_through_the_mixture_checks(self):
        for text, code in [("methane=nan", 506), ("methane=-inf", 506), ("xyz=1", 600),
                           ("methane=0,ethane=0", 507)]:
            with self.subTest(text=text):
                with self.assertRaises(zeot.Error) as e:
                    zeot.Mixture.parse(text)
                self.assertEqual(e.exception.code, code)

    def test_text_form_round_trips_with_the_shortest_digits(self):
        cases = [
            ([0.1, 0.9], "methane=0.1,ethane=0.9"),
            ([1.0 / 3.0, 2.0 / 3.0], "methane=0.3333333333333333,ethane=0.6666666666666666"),
            ([0.3, 0.7000000000000001], "methane=0.3,ethane=0.7000000000000001"),
            ([1e-20, 1.0], "methane=1e-20,ethane=1"),
        ]
        for fractions, text in cases:
            with self.subTest(text=text):
                m = zeot.Mixture.from_ids([7, 9], fractions)
                self.assertEqual(m.to_string(), text)
                self.assertEqual(zeot.Mixture.parse(m.to_string()), m)

    def test_unnamed_entries_print_their_identifier_form(self):
        m = zeot.Mixture.from_ids([41, 21], [0.5, 0.5])
        self.assertEqual(str(m), "#41=0.5,n-decane=0.5")
        self.assertEqual(zeot.Mixture.parse(str(m)), m)


if __name__ == "__main__":
    unittest.main()
