"""The package's data bank against the library's C functions (the one home of
the names, aliases and constants), bound here independently of the package,
and the lookup of names, aliases and identifier forms."""

import ctypes
import struct
import unittest

import support
import zeot
from zeot import _components
from zeot import _library

# struct zeot_component of zeot.h, read as raw bytes: two int32, the name in 32
# bytes, eleven doubles; 128 bytes without padding.
RECORD = struct.Struct("=ii32s11d")
FIELDS = ("critical_temperature", "critical_pressure", "molar_mass", "boiling_temperature",
          "vaporisation_enthalpy", "riedel_factor", "parachor")


class RawDataBank:
    """The zeot_ functions of the data bank, bound with the test's own
    prototypes."""

    def __init__(self, path):
        self.lib = ctypes.CDLL(path)
        i32, i32p, text = ctypes.c_int32, ctypes.POINTER(ctypes.c_int32), ctypes.c_char_p
        prototypes = {
            "zeot_component_count": [i32p],
            "zeot_component_info": [i32, ctypes.c_void_p],
            "zeot_component_id": [text, i32p],
            "zeot_component_name": [i32, ctypes.c_void_p, i32, i32p],
            "zeot_component_alias": [i32, i32, ctypes.c_void_p, i32, i32p],
            "zeot_error_message_copy": [i32, ctypes.c_void_p, i32, i32p],
        }
        for name, argtypes in prototypes.items():
            getattr(self.lib, name).argtypes = argtypes
            getattr(self.lib, name).restype = i32

    def count(self):
        n = ctypes.c_int32(-1)
        self.status = self.lib.zeot_component_count(ctypes.byref(n))
        return n.value

    def info(self, id_):
        """(status, (id, alias_count, name, 11 doubles)) of an identifier."""
        raw = ctypes.create_string_buffer(RECORD.size + 16)
        status = self.lib.zeot_component_info(id_, raw)
        return status, RECORD.unpack(raw.raw[: RECORD.size])

    def text(self, function, *args, size=256):
        length = ctypes.c_int32(-1)
        buffer = ctypes.create_string_buffer(size)
        status = getattr(self.lib, function)(*args, buffer, size, ctypes.byref(length))
        return status, buffer.value.decode(), length.value

    def lookup(self, name):
        id_ = ctypes.c_int32(-1)
        status = self.lib.zeot_component_id(name.encode(), ctypes.byref(id_))
        return status, id_.value


def key(name):
    """The comparison form of the documented rules: ASCII lower case, blanks,
    tabs, hyphens and underscores dropped."""
    return "".join(ch.lower() if "A" <= ch <= "Z" else ch for ch in name if ch not in " \t-_")


class SameAsTheCFunctions(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.raw = RawDataBank(support.library_path())

    def test_the_record_layout_is_the_documented_one(self):
        self.assertEqual(RECORD.size, 128)
        self.assertEqual(ctypes.sizeof(_library.ComponentRecord), RECORD.size)
        self.assertEqual(_library.ComponentRecord.critical_temperature.offset, 40)
        self.assertEqual(_library.ComponentRecord.cp_d.offset, 120)
        # The library writes 128 bytes and no more.
        raw = ctypes.create_string_buffer(b"\xab" * (RECORD.size + 16), RECORD.size + 16)
        self.assertEqual(self.raw.lib.zeot_component_info(7, raw), 0)
        self.assertEqual(raw.raw[RECORD.size:], b"\xab" * 16)

    def test_count(self):
        self.assertEqual(self.raw.count(), zeot.DATA_BANK_SIZE)
        self.assertEqual(zeot.DATA_BANK_SIZE, 48)

    def test_every_entry_equals_the_library_entry(self):
        listing = zeot.components()
        self.assertEqual([c.id for c in listing], list(range(1, 49)))
        for c in listing:
            with self.subTest(id=c.id):
                status, (id_, alias_count, name, *numbers) = self.raw.info(c.id)
                self.assertEqual(status, 0)
                self.assertEqual(c.id, id_)
                self.assertEqual(c.name, name.rstrip(b"\0").decode())
                self.assertEqual(tuple(getattr(c, f) for f in FIELDS), tuple(numbers[:7]))
                self.assertEqual(_components.heat_capacity(c.id), tuple(numbers[7:]))
                aliases = []
                for index in range(alias_count):
                    status, alias, length = self.raw.text("zeot_component_alias", c.id, index)
                    self.assertEqual((status, length), (0, len(alias)))
                    aliases.append(alias)
                self.assertEqual(c.aliases, tuple(aliases))
                status, display, _ = self.raw.text("zeot_component_name", c.id)
                self.assertEqual(status, 0)
                self.assertEqual(zeot.component_name(c.id), display)

    def test_lookup_gives_the_library_answer(self):
        texts = [t for t, _ in NameLookup.FOUND] + NameLookup.UNKNOWN + NameLookup.OUT_OF_RANGE
        for c in zeot.components():
            for name in ((c.name,) if c.name else ()) + c.aliases:
                texts += [name, name.upper(), " " + name.lower() + " ", name + "x", name[:-1]]
        texts += ["-7", "i d 7", "#id7", "##7", "7 7", "id 0049"]
        # (A C string ends at a NUL: the package refuses such a text itself.)
        for text in (t for t in texts if "\0" not in t):
            with self.subTest(text=text):
                status, id_ = self.raw.lookup(text)
                if status == 0:
                    self.assertEqual(zeot.component_id(text), id_)
                else:
                    with self.assertRaises(zeot.Error) as e:
                        zeot.component_id(text)
                    self.assertEqual(e.exception.code, status)

    def test_no_name_or_alias_stands_for_two_components(self):
        owner = {}
        for c in zeot.components():
            for name in ((c.name,) if c.name else ()) + c.aliases:
                self.assertEqual(owner.setdefault(key(name), c.id), c.id,
                                 "%r of id %d" % (name, c.id))

    def test_long_texts_are_read_in_full(self):
        # The package's reader grows its buffer for a text longer than its
        # first one (error sentences are).
        lib = _library.library()
        for code in (0, 43, 90, 501, 521, 600, -1):
            with self.subTest(code=code):
                status, sentence = lib.text(lib.zeot_error_message_copy, code)
                self.assertEqual(status, 0)
                self.assertEqual(sentence, zeot.error_message(code))
                _, raw_sentence, length = self.raw.text("zeot_error_message_copy", code)
                self.assertEqual((sentence, len(sentence)), (raw_sentence, length))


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
    UNKNOWN = ["", "   ", "methan", "C19", "#", "id", "unobtainium", "7.0", "+7", "-7",
               "methane\0", "m\u00e9thane"]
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
                # The sentence, then perhaps the closest names of the bank.
                self.assertTrue(
                    str(e.exception).startswith(
                        "Unknown component '%s': not a data-bank name, an alias or an "
                        "identifier 1 to 48." % text),
                    str(e.exception),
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
