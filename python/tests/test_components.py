"""The package's data-bank table and names against the library's sources, and
the lookup of names, aliases and identifier forms."""

import re
import unittest

import support  # noqa: F401  (puts the package of this tree on the path)
import zeot
from zeot import _components


def bank_rows_of_source():
    """id -> (name, 11 constants) as src/databank/components.cpp holds them."""
    text = support.source_text("src/databank/components.cpp")
    rows = {}
    for name, numbers, id_ in re.findall(r'\{"([^"]*)",\s*([^}]*)\},\s*//\s*(\d+)', text):
        rows[int(id_)] = (name, tuple(float(v) for v in numbers.split(",")))
    return rows


def alias_rows_of_source():
    """id -> aliases as the library (src/interface/component_names.cpp) lists them."""
    text = support.source_text("src/interface/component_names.cpp")
    rows = {}
    for id_, names in re.findall(r"const char\* const k(\d+)\[\] = \{([^}]*)\};", text):
        rows[int(id_)] = tuple(re.findall(r'"([^"]*)"', names))
    return rows


class TableMatchesTheLibrarySources(unittest.TestCase):
    def test_every_bank_row_equals_the_library_row(self):
        source = bank_rows_of_source()
        self.assertEqual(sorted(source), list(range(1, 49)))
        package = {row[0]: (row[1], tuple(row[2:])) for row in _components._BANK}
        self.assertEqual(sorted(package), list(range(1, 49)))
        for id_ in range(1, 49):
            with self.subTest(id=id_):
                self.assertEqual(package[id_], source[id_])

    def test_aliases_equal_those_of_the_cpp_interface(self):
        self.assertEqual(dict(_components._ALIASES), alias_rows_of_source())

    def test_no_name_or_alias_stands_for_two_components(self):
        owner = {}
        for c in zeot.components():
            for name in ((c.name,) if c.name else ()) + c.aliases:
                key = _components.name_key(name)
                self.assertEqual(owner.setdefault(key, c.id), c.id, "%r of id %d" % (name, c.id))


class ComponentInfoInSI(unittest.TestCase):
    # id, field, value in SI, relative tolerance: the stored value through
    # its conversion (atm -> Pa, g/mol -> kg/mol, cal/mol -> J/mol).
    CASES = [
        (7, "critical_temperature", 190.7, 0.0),
        (7, "critical_pressure", 45.8 * 101325.0, 0.0),    # 4640685 Pa
        (3, "critical_pressure", 3414652.5, 1e-15),        # 33.7 atm
        (7, "molar_mass", 0.016042, 1e-15),
        (45, "vaporisation_enthalpy", 41424.2, 1e-6),      # 9894.0 cal/mol, printed digits
        (45, "riedel_factor", 7.404, 0.0),
        (45, "boiling_temperature", 373.2, 0.0),
        (7, "parachor", 73.03, 0.0),
        (40, "vaporisation_enthalpy", 0.0, 0.0),
    ]

    def test_constants(self):
        for id_, field, value, tolerance in self.CASES:
            with self.subTest(id=id_, field=field):
                got = getattr(zeot.component(id_), field)
                self.assertAlmostEqual(got, value, delta=abs(value) * tolerance)

    def test_listing_is_in_identifier_order_with_names(self):
        listing = zeot.components()
        self.assertEqual(len(listing), zeot.DATA_BANK_SIZE)
        self.assertEqual([c.id for c in listing], list(range(1, 49)))
        self.assertEqual(listing[6].name, "methane")
        self.assertEqual(listing[6].aliases, ("CH4", "C1", "R50"))
        self.assertEqual(listing[39].name, "")

    def test_identifier_outside_the_bank_is_refused(self):
        for id_ in (0, 49, -7):
            with self.subTest(id=id_):
                with self.assertRaises(zeot.Error) as e:
                    zeot.component(id_)
                self.assertEqual(e.exception.code, 501)


class NameLookup(unittest.TestCase):
    FOUND = [
        ("methane", 7),
        ("Methane", 7),
        ("  METHANE\t", 7),
        ("CH4", 7),
        ("c1", 7),
        ("n-butane", 13),
        ("nbutane", 13),
        ("N_Butane", 13),
        ("nC4", 13),
        ("iC4", 14),
        ("isobutane", 14),
        ("CO2", 22),
        ("carbon dioxide", 22),
        ("carbondioxide", 22),
        ("H2S", 23),
        ("hydrogen sulfide", 23),
        ("hydrogen sulphide", 23),
        ("H2O", 45),
        ("water", 45),
        ("MeOH", 47),
        ("1,3-butadiene", 43),
        ("hydrogen", 2),
        ("normal hydrogen", 2),
        ("p-H2", 29),
        ("orthohydrogen", 28),
        ("13", 13),
        ("#40", 40),
        ("id41", 41),
        ("ID 7", 7),
        ("0013", 13),
    ]
    UNKNOWN = ["", "   ", "methan", "C19", "#", "id", "unobtainium", "7.0", "+7"]
    OUT_OF_RANGE = ["0", "49", "#0", "id49", "12345", "#00000"]

    def test_names_aliases_and_identifier_forms(self):
        for text, id_ in self.FOUND:
            with self.subTest(text=text):
                self.assertEqual(zeot.component_id(text), id_)

    def test_unknown_names_raise_with_the_name_in_the_message(self):
        for text in self.UNKNOWN:
            with self.subTest(text=text):
                with self.assertRaises(zeot.Error) as e:
                    zeot.component_id(text)
                self.assertEqual(e.exception.code, zeot.ERROR_UNKNOWN_COMPONENT)
                self.assertEqual(
                    str(e.exception),
                    "Unknown component '%s': not a data-bank name, an alias or an "
                    "identifier 1 to 48." % text,
                )

    def test_identifier_forms_outside_the_bank_are_refused(self):
        for text in self.OUT_OF_RANGE:
            with self.subTest(text=text):
                with self.assertRaises(zeot.Error) as e:
                    zeot.component_id(text)
                self.assertEqual(e.exception.code, 501)

    def test_every_name_and_alias_leads_back_to_its_entry(self):
        for c in zeot.components():
            for name in ((c.name,) if c.name else ()) + c.aliases:
                with self.subTest(name=name):
                    self.assertEqual(zeot.component_id(name), c.id)
            self.assertEqual(zeot.component_id(zeot.component_name(c.id)), c.id)

    def test_unnamed_entries_are_named_by_identifier(self):
        self.assertEqual(zeot.component_name(40), "#40")
        self.assertEqual(zeot.component_name(41), "#41")
        self.assertEqual(zeot.component_name(45), "water")


if __name__ == "__main__":
    unittest.main()
