"""zeot.properties: the derived properties of a state through the library's
zeot_properties, against the C++ interface (the command-line tool's JSON,
17 significant digits, when CTest names the tool in ZEOT_CLI), against the
calculations themselves (the equilibrium Joule-Thomson coefficient from the
enthalpy flash), and the fields the C++ header declares."""

import dataclasses
import json
import math
import os
import re
import subprocess
import unittest

import support
import zeot

CLI = os.environ.get("ZEOT_CLI")
ALKANES = {"propane": 0.3, "n-butane": 0.4, "n-pentane": 0.3}


class Properties(unittest.TestCase):
    def test_split(self):
        mix = zeot.Mixture(ALKANES)
        s = zeot.flash_tp(mix, 340.0, 7e5)
        d = zeot.properties(mix, s)
        self.assertTrue(d.liquid.present and d.vapour.present)
        self.assertEqual(len(d.K), 3)
        self.assertEqual(len(d.vapour.dln_phi_dn), 3)
        # Gibbs-Duhem and symmetry of the composition derivatives.
        for j in range(3):
            gd = sum(s.vapour.composition[i] * d.vapour.dln_phi_dn[i][j] for i in range(3))
            self.assertAlmostEqual(gd, 0.0, places=12)
            for i in range(3):
                self.assertAlmostEqual(d.vapour.dln_phi_dn[i][j], d.vapour.dln_phi_dn[j][i],
                                       places=14)
        # Outside the window 0.95 < T/Tc < 1 the heat capacities are the state's.
        self.assertAlmostEqual(d.liquid.cp / s.liquid.cp, 1.0, places=6)
        self.assertAlmostEqual(d.vapour.cv / s.vapour.cv, 1.0, places=6)
        # (dT/dP)_H of the split from the enthalpy flash at P +- 1 kPa.
        up = zeot.flash_ph(mix, 7e5 + 1e3, s.enthalpy).T
        down = zeot.flash_ph(mix, 7e5 - 1e3, s.enthalpy).T
        self.assertLess(abs(d.joule_thomson / ((up - down) / 2e3) - 1.0), 1e-4)
        self.assertLess(d.speed_of_sound, min(d.liquid.speed_of_sound, d.vapour.speed_of_sound))
        self.assertIsNone(d.saturation_slope)

    def test_single_phase_and_saturation(self):
        mix = zeot.Mixture(ALKANES)
        d = zeot.properties(mix, zeot.flash_tp(mix, 300.0, 2e6))
        self.assertTrue(d.liquid.present)
        self.assertFalse(d.vapour.present)
        self.assertEqual(d.vapour.ln_phi, ())
        self.assertIsNone(d.speed_of_sound)
        self.assertEqual(d.K, ())
        b = zeot.bubble_pressure(mix, 330.0)
        slope = zeot.properties(mix, b).saturation_slope
        fd = (zeot.bubble_pressure(mix, 330.01).P - zeot.bubble_pressure(mix, 329.99).P) / 0.02
        self.assertLess(abs(slope / fd - 1.0), 1e-5)

    def test_refuses_a_state_of_another_mixture(self):
        a = zeot.Mixture({"propane": 0.5, "n-butane": 0.5})
        b = zeot.Mixture({"n-butane": 0.5, "propane": 0.5})
        with self.assertRaises(zeot.Error) as e:
            zeot.properties(b, zeot.flash_tp(a, 300.0, 1e5))
        self.assertEqual(e.exception.code, 500)

    def test_fields_are_the_headers(self):
        header = support.source_text("include/zeot/zeot.hpp")
        body = re.search(r"struct DerivedPhaseProperties \{(.*?)\n\};", header, re.S).group(1)
        names = re.findall(r"^\s+(?:bool|double|std::vector<double>)\s+(\w+)\s*[=;]", body, re.M)
        self.assertEqual([f.name for f in dataclasses.fields(zeot.DerivedPhaseProperties)],
                         names)

    @unittest.skipUnless(CLI, "ZEOT_CLI names the command-line tool")
    def test_same_numbers_as_the_cpp_interface(self):
        mix = zeot.Mixture(ALKANES)
        text = ",".join("%s=%s" % kv for kv in ALKANES.items())
        out = subprocess.run([CLI, "flash", "--mix", text, "--T", "340", "--P", "7e5",
                              "--properties", "--json"], capture_output=True, text=True)
        self.assertEqual(out.returncode, 0, out.stderr)
        cpp = json.loads(out.stdout)["properties"]
        d = zeot.properties(mix, zeot.flash_tp(mix, 340.0, 7e5))
        for phase in ("liquid", "vapour"):
            mine = getattr(d, phase)
            for key in ("cv", "cp", "speed_of_sound", "joule_thomson", "dH_dP_T",
                        "residual_gibbs_energy"):
                self.assertEqual(getattr(mine, key), cpp[phase][key], (phase, key))
            self.assertEqual(list(mine.ln_phi), list(cpp[phase]["ln_phi"].values()))
        self.assertEqual(d.joule_thomson, cpp["joule_thomson"])
        self.assertTrue(all(math.isfinite(k) for k in d.K))


if __name__ == "__main__":
    unittest.main()
