"""zeot.vapour_compression: the energy balance from the points it reports,
a pure refrigerant against the same cycle worked from the calculations, the
glide of a blend against its bubble and dew temperatures, the refusals with
their codes, the interaction parameters of the mixture, parity with the
command-line tool (the C++ interface), and the example of docs/examples."""

import importlib.util
import json
import os
import re
import subprocess
import unittest

import support
import zeot

CLI = os.environ.get("ZEOT_CLI")
BLEND = {"propane": 0.5, "isobutane": 0.5}


def rel(a, b):
    return abs(a - b) / max(abs(a), abs(b))


class CycleTest(unittest.TestCase):
    def test_energy_balance_from_the_points(self):
        cases = (
            dict(),
            dict(evaporator_meaning="mean", condenser_meaning="mean"),
            dict(ihx_effectiveness=0.6, suction_pressure_drop=3000.0),
            dict(ihx_superheat=10.0, discharge_pressure_drop=25000.0),
        )
        for extra in cases:
            with self.subTest(**extra):
                c = zeot.vapour_compression(zeot.Mixture(BLEND), 263.15, 313.15, superheat=5.0,
                                            subcooling=2.0, efficiency=0.7, **extra)
                h = {p.name: p.h for p in c.points}
                q_e = h["evaporator_outlet"] - h["valve_outlet"]
                w = h["compressor_discharge"] - h["compressor_suction"]
                q_c = h["condenser_inlet"] - h["condenser_outlet"]
                self.assertLess(abs(q_e + w - q_c), 1e-9 * q_c)
                self.assertEqual(c.q_evaporator, q_e)
                self.assertAlmostEqual(c.cop_cooling, q_e / w, delta=1e-12)
                ihx = "ihx_effectiveness" in extra or "ihx_superheat" in extra
                self.assertEqual("ihx_vapour_outlet" in h, ihx)
                self.assertEqual(len(c.evaporator), len(c.evaporator.T))
                self.assertEqual(c.evaporator.h[0], h["valve_outlet"])
                self.assertEqual(c.condenser.h[-1], h["condenser_outlet"])

    def test_pure_refrigerant_against_the_cycle_by_hand(self):
        for name, Te, Tc in (("propane", 263.15, 313.15), ("CO2", 248.15, 293.15)):
            with self.subTest(name):
                mix = zeot.Mixture({name: 1.0})
                c = zeot.vapour_compression(mix, Te, Tc, superheat=4.0, efficiency=0.75)
                e = zeot.dew_pressure(mix, Te)
                b = zeot.bubble_pressure(mix, Tc)
                s1 = zeot.flash_tp(mix, Te + 4.0, e.P)
                h2s = zeot.flash_ps(mix, b.P, s1.entropy).enthalpy
                h2 = s1.enthalpy + (h2s - s1.enthalpy) / 0.75
                cop = (s1.enthalpy - b.enthalpy) / (h2 - s1.enthalpy)
                self.assertLess(rel(c.cop_cooling, cop), 1e-9)
                self.assertLess(rel(c.discharge_temperature, zeot.flash_ph(mix, b.P, h2).T),
                                1e-9)
                self.assertEqual(c.condenser_glide, 0.0)
                self.assertEqual(c.evaporator_glide, 0.0)

    def test_blend_glide_is_dew_minus_bubble(self):
        mix = zeot.Mixture(BLEND)
        c = zeot.vapour_compression(mix, 263.15, 313.15)
        Pc = c.condenser_pressure
        glide = (zeot.saturation_temperature(mix, Pc, 0.0).T -
                 zeot.saturation_temperature(mix, Pc, 1.0).T)
        self.assertAlmostEqual(c.condenser_glide, glide, delta=1e-4)
        self.assertGreater(c.condenser_glide, 5.0)

    def test_refusals_and_failures_name_their_cause(self):
        mix = zeot.Mixture(BLEND)
        cases = (
            (dict(evaporator=320.0, condenser=300.0), zeot.InputError, 503, "no cycle"),
            (dict(evaporator=263.15, condenser=313.15, efficiency=1.5), zeot.InputError, 505,
             "isentropic efficiency"),
            (dict(evaporator=263.15, condenser=313.15, evaporator_meaning="bubble"),
             zeot.InputError, 505, "evaporator_meaning"),
            (dict(evaporator=263.15, condenser=313.15, ihx_effectiveness=0.5, ihx_superheat=3),
             zeot.InputError, 505, "not both"),
            (dict(evaporator=263.15, condenser=450.0), zeot.SolverError, 71,
             "above the two-phase region"),
        )
        for kwargs, kind, code, words in cases:
            with self.subTest(words):
                with self.assertRaises(kind) as raised:
                    zeot.vapour_compression(mix, **kwargs)
                self.assertEqual(raised.exception.code, code)
                self.assertIn(words, str(raised.exception))
        c = zeot.vapour_compression(mix, 263.15, 313.15)
        with self.assertRaises(zeot.InputError):
            c.point("ihx_liquid_outlet")

    def test_overlay_for_the_chart(self):
        c = zeot.vapour_compression(zeot.Mixture(BLEND), 263.15, 313.15, superheat=5.0)
        o = c.overlay()
        self.assertEqual(len(o["h"]), len(c.points))
        self.assertEqual(o["point_labels"][0], "1")
        self.assertEqual(o["h"][1], c.point("compressor_discharge").h_mass)
        self.assertTrue(o["closed"])

    def test_interaction_parameters_of_the_mixture_apply(self):
        plain = zeot.vapour_compression(zeot.Mixture(BLEND), 263.15, 313.15)
        mix = zeot.Mixture(BLEND)
        mix.set_pair_factor(zeot.component_id("propane"), zeot.component_id("isobutane"), 1.05)
        changed = zeot.vapour_compression(mix, 263.15, 313.15)
        self.assertNotEqual(plain.condenser_pressure, changed.condenser_pressure)
        # The same as the saturation calculation with those parameters.
        self.assertEqual(changed.condenser_pressure, zeot.bubble_pressure(mix, 313.15).P)

    @unittest.skipUnless(CLI, "ZEOT_CLI names the command-line tool")
    def test_parity_with_the_command_line_tool(self):
        out = subprocess.run([CLI, "cycle", "vc", "propane=0.5,isobutane=0.5",
                              "--evaporator", "263.15", "--condenser", "313.15",
                              "--superheat", "5", "--subcooling", "2", "--efficiency", "0.7",
                              "--ihx", "0.5", "--json"], check=True, capture_output=True,
                             text=True).stdout
        doc = json.loads(out)
        c = zeot.vapour_compression(zeot.Mixture(BLEND), 263.15, 313.15, superheat=5.0,
                                    subcooling=2.0, efficiency=0.7, ihx_effectiveness=0.5)
        self.assertEqual(doc["cop_cooling"], c.cop_cooling)
        self.assertEqual([p["name"] for p in doc["points"]], [p.name for p in c.points])
        for p, q in zip(doc["points"], c.points):
            self.assertEqual(p["T"], q.T)
            self.assertEqual(p["h"], q.h)
        self.assertEqual(doc["condenser_profile"]["T"], list(c.condenser.T))


class SameNamesAsTheCppHeader(unittest.TestCase):
    def test_result_and_point_fields(self):
        header = support.source_text("include/zeot/cycle.hpp")

        def fields(name):
            body = re.search(r"struct %s \{(.*?)\n\};" % name, header, re.S).group(1)
            found = []
            for line in body.splitlines():
                line = line.split("//")[0].strip()
                m = re.match(r"[\w:<>, ]+?\s+(\w+)(\s*=.*)?;$", line)
                if m and "(" not in line:
                    found.append(m.group(1))
            return found

        c = zeot.vapour_compression(zeot.Mixture(BLEND), 263.15, 313.15)
        for name in fields("VapourCompressionResult"):
            self.assertTrue(hasattr(c, name), name)
        point = c.points[0]
        for name in fields("CyclePoint"):
            if name != "kind":
                self.assertTrue(hasattr(point, name), name)
        enum = re.search(r"enum class StatePoint \{(.*?)\};", header, re.S).group(1)
        self.assertEqual(list(zeot.STATE_POINTS), re.findall(r"^    (\w+),", enum, re.M))


class ExampleTest(unittest.TestCase):
    def test_example_runs(self):
        path = os.path.join(support.SOURCE_DIR, "docs", "examples", "vapour_compression.py")
        spec = importlib.util.spec_from_file_location("vapour_compression", path)
        example = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(example)
        c = example.cycle()
        text = example.table(c)
        for p in c.points:
            self.assertIn(p.name, text)
        self.assertIn("COP", text)


if __name__ == "__main__":
    unittest.main()
