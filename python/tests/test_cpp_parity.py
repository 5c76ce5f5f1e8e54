"""The Python package against the C++ interface: the names of the State fields
and of the calculations as the header declares them; and, through the
command-line tool built on the interface (`zeot ... --json` prints every
State field with 17 significant digits, so doubles compare exactly), the data
bank with its names, aliases and SI constants, the States of each
calculation, and the messages of mixtures that do not parse (when CTest names
the tool in ZEOT_CLI)."""

import dataclasses
import inspect
import json
import os
import re
import subprocess
import unittest

import support  # noqa: F401
import zeot

CLI = os.environ.get("ZEOT_CLI")


def cli(*args):
    out = subprocess.run([CLI, *args], capture_output=True, text=True)
    return out.returncode, out.stdout, out.stderr


def cli_json(*args):
    code, stdout, stderr = cli(*args, "--json")
    return code, json.loads(stdout) if stdout.strip() else None, stderr


# CLI arguments, then the same calculation in Python.
CALLS = [
    (["flash", "--mix", "methane=0.5,ethane=0.5", "--T", "200", "--P", "2e6"],
     lambda m: zeot.flash_tp(m, 200.0, 2e6)),
    (["flash", "--mix", "methane=0.5,ethane=0.5", "--T", "300", "--P", "1e5"],
     lambda m: zeot.flash_tp(m, 300.0, 1e5)),
    (["flash", "--mix", "methane=0.5,ethane=0.5", "--P", "2e6", "--H", "5110"],
     lambda m: zeot.flash_ph(m, 2e6, 5110.0)),
    (["flash", "--mix", "methane=0.5,ethane=0.5", "--P", "2e6", "--S", "-43.7"],
     lambda m: zeot.flash_ps(m, 2e6, -43.7)),
    (["bubble", "--mix", "methane=0.5,ethane=0.5", "--P", "2e6"],
     lambda m: zeot.bubble_temperature(m, 2e6)),
    (["bubble", "--mix", "methane=0.5,ethane=0.5", "--P", "2e6", "--T0", "190", "--dT", "10"],
     lambda m: zeot.bubble_temperature(m, 2e6, 190.0, 10.0)),
    (["bubble", "--mix", "methane=0.5,ethane=0.5", "--T", "200"],
     lambda m: zeot.bubble_pressure(m, 200.0)),
    (["dew", "--mix", "methane=0.6,ethane=0.3,propane=0.1", "--P", "2e6"],
     lambda m: zeot.dew_temperature(m, 2e6)),
    (["dew", "--mix", "methane=0.6,ethane=0.3,propane=0.1", "--T", "200"],
     lambda m: zeot.dew_pressure(m, 200.0)),
]

STATE_NUMBERS = ["T", "P", "vapour_fraction", "liquid_fraction", "enthalpy", "entropy",
                 "density", "viscosity", "molar_mass", "surface_tension",
                 "liquid_volume_fraction"]
PHASE_NUMBERS = ["molar_volume", "density", "molar_density", "molar_mass", "enthalpy",
                 "entropy", "cp", "cv", "Z", "viscosity", "thermal_conductivity"]


def struct_fields(header, name):
    """Field names of a struct of the C++ header, in declaration order."""
    body = re.search(r"struct %s \{(.*?)\n\};" % name, header, re.S).group(1)
    fields = []
    for line in body.splitlines():
        line = line.split("//")[0].strip()
        found = re.match(r"[\w:<>, ]+?\s+(\w+)(\s*=.*)?;$", line)
        if found and "(" not in line:
            fields.append(found.group(1))
    return fields


class SameNamesAsTheCppHeader(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.header = support.source_text("include/zeot/zeot.hpp")

    def test_state_fields(self):
        for name, cls in (("State", zeot.State), ("PhaseState", zeot.PhaseState)):
            with self.subTest(struct=name):
                self.assertEqual([f.name for f in dataclasses.fields(cls)],
                                 struct_fields(self.header, name))

    def test_calculations_and_their_arguments(self):
        declared = re.findall(r"^State (\w+)\(const Mixture& mixture((?:, double \w+)*)\);",
                              self.header, re.M)
        self.assertGreaterEqual(len(declared), 9)
        for function, arguments in declared:
            with self.subTest(function=function):
                names = re.findall(r"double (\w+)", arguments)
                parameters = list(inspect.signature(getattr(zeot, function)).parameters)
                self.assertEqual(parameters[1 : 1 + len(names)], names)
        self.assertEqual([c.name for c in zeot.Calculation],
                         re.findall(r"^    (\w+),\s+//", re.search(
                             r"enum class Calculation \{(.*?)\};", self.header, re.S).group(1),
                             re.M))


@unittest.skipUnless(CLI, "ZEOT_CLI does not name the command-line tool")
class SameAsTheCppInterface(unittest.TestCase):
    def test_data_bank(self):
        code, listing, stderr = cli_json("components")
        self.assertEqual(code, 0, stderr)
        rows = listing["components"]
        self.assertEqual(len(rows), zeot.DATA_BANK_SIZE)
        fields = {"Tc": "critical_temperature", "Pc": "critical_pressure", "M": "molar_mass",
                  "Tb": "boiling_temperature", "dHv": "vaporisation_enthalpy",
                  "riedel_factor": "riedel_factor", "parachor": "parachor"}
        for row in rows:
            c = zeot.component(row["id"])
            with self.subTest(id=c.id):
                self.assertEqual(row["name"], zeot.component_name(c.id))
                self.assertEqual(tuple(row["aliases"]), c.aliases)
                for key, field in fields.items():
                    self.assertEqual(row[key], getattr(c, field), field)

    def test_states_of_every_calculation(self):
        for args, call in CALLS:
            with self.subTest(args=" ".join(args)):
                code, out, stderr = cli_json(*args)
                self.assertEqual(code, 0, stderr)
                state = call(zeot.Mixture.parse(args[2]))
                self.assertEqual(out["calculation"], state.calculation.value)
                for field in STATE_NUMBERS:
                    self.assertEqual(out[field], getattr(state, field), field)
                self.assertEqual(out.get("bubble_quality"), state.bubble_quality)
                for phase in ("liquid", "vapour"):
                    record = getattr(state, phase)
                    self.assertEqual(out[phase]["present"], record.present, phase)
                    for field in PHASE_NUMBERS:
                        self.assertEqual(out[phase][field], getattr(record, field),
                                         phase + "." + field)
                    self.assertEqual(tuple(out[phase]["composition"].values()), record.composition)

    def test_failures_carry_the_same_code_and_message(self):
        code, out, _ = cli_json("flash", "--mix", "methane=0.5,ethane=0.5", "--P", "2e6",
                                "--H", "1e7")
        self.assertNotEqual(code, 0)
        with self.assertRaises(zeot.Error) as e:
            zeot.flash_ph(zeot.Mixture.parse("methane=0.5,ethane=0.5"), 2e6, 1e7)
        self.assertEqual((out["error"]["code"], out["error"]["message"]),
                         (e.exception.code, e.exception.message))

    def test_mixture_texts_are_read_alike(self):
        texts = ["methane=0.5,,ethane=0.5", "methane", "=0.5", "methane=half", "methane=1e999",
                 "methane=1,", "xyz=1", "methane=0.5,CH4=0.5", "methane=-1", "nC4=1,iC4=0x1p-1",
                 " Methane : 0.5 ; n-Butane = .5", "methane=0.5,1,3-butadiene=0.5", "#40=1"]
        for text in texts:
            with self.subTest(text=text):
                code, stdout, stderr = cli("flash", "--mix", text, "--T", "300", "--P", "1e5",
                                           "--json")
                try:
                    m = zeot.Mixture.parse(text)
                except zeot.Error as e:
                    self.assertNotEqual(code, 0)
                    found = re.search(r"--mix: (.*) \(code (\d+)[;)]", stderr.strip())
                    self.assertIsNotNone(found, stderr)
                    self.assertEqual((found.group(1), int(found.group(2))), (e.message, e.code))
                else:
                    out = json.loads(stdout)
                    self.assertEqual([(c["id"], c["fraction"]) for c in out["mixture"]],
                                     list(zip(m.ids, m.fractions)), stderr)


if __name__ == "__main__":
    unittest.main()
