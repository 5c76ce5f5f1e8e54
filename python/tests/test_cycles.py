"""zeot.mixed_refrigerant_jt and zeot.optimise_composition: the table against
the package's own flashes, the recuperator's balances, failed states reported
with their codes, the optimiser's determinism and progress, the refusals."""

import unittest

import support  # noqa: F401  (puts this tree's package first)
import zeot

MR = {"nitrogen": 0.2, "methane": 0.3, "ethane": 0.25, "propane": 0.25}
CONDITIONS = dict(P_high=2.0e6, P_low=0.2e6, T_cold=100.0, T_warm=300.0)


def failing_mixture():
    # A methane-ethane pair factor of -5 leaves some flashes without a volume root.
    m = zeot.Mixture(MR)
    m.set_pair_factor("methane", "ethane", -5.0)
    return m


class CycleTest(unittest.TestCase):
    def test_table_is_the_difference_of_the_flashes(self):
        mix = zeot.Mixture(MR)
        c = zeot.mixed_refrigerant_jt(mix, temperatures=25, **CONDITIONS)
        self.assertEqual(len(c.T), 25)
        self.assertEqual(c.failures, [])
        self.assertTrue(c.minimum_over_all_points)
        for i, T in enumerate(c.T):
            h_high = zeot.flash_tp(mix, float(T), CONDITIONS["P_high"]).enthalpy
            h_low = zeot.flash_tp(mix, float(T), CONDITIONS["P_low"]).enthalpy
            self.assertEqual(c.h_high[i], h_high)
            self.assertEqual(c.h_low[i], h_low)
            self.assertEqual(c.dh[i], h_low - h_high)
        self.assertEqual(c.min_dh, min(c.dh))
        self.assertEqual(c.T_at_min, c.T[c.index_of_min])
        self.assertAlmostEqual(c.min_dh_mass, c.min_dh / c.molar_mass, delta=1e-9)

    def test_recuperator_balances(self):
        mix = zeot.Mixture({"nitrogen": 0.5, "propane": 0.5})
        for load_share in (1.0, 0.7):
            ideal = zeot.mixed_refrigerant_jt(mix, temperatures=40, **CONDITIONS)
            load = None if load_share == 1.0 else load_share * ideal.min_dh
            c = zeot.mixed_refrigerant_jt(mix, temperatures=40, load=load, **CONDITIONS)
            r = c.recuperator
            self.assertEqual(r.status, "computed")
            q = r.load
            self.assertAlmostEqual(r.h_cold_out - r.h_hot_in, q, delta=1e-9 * q)
            self.assertAlmostEqual(r.h_cold_in - r.h_hot_out, q, delta=1e-9 * q)
            for duty, h_hot, h_cold in zip(r.duty_profile, r.h_hot, r.h_cold):
                self.assertAlmostEqual(r.h_hot_in - h_hot, duty, delta=1e-9 * r.duty)
                self.assertAlmostEqual(r.h_cold_out - h_cold, duty, delta=1e-9 * r.duty)
            h = zeot.flash_tp(mix, r.T_hot_out, CONDITIONS["P_high"]).enthalpy
            self.assertAlmostEqual(h, r.h_hot_out, delta=1e-9 * r.duty)
            if load is None:
                self.assertAlmostEqual(r.pinch_dT, 0.0, delta=1e-9)
            else:
                self.assertGreater(r.pinch_dT, 0.0)
            self.assertTrue(r.feasible)

    def test_failed_states_are_listed(self):
        mix = failing_mixture()
        c = zeot.mixed_refrigerant_jt(mix, temperatures=41, **CONDITIONS)
        self.assertTrue(c.failures)
        self.assertFalse(c.minimum_over_all_points)
        self.assertEqual(c.recuperator.status, "table_failed")
        for f in c.failures:
            with self.assertRaises(zeot.Error) as caught:
                zeot.flash_tp(mix, f.T, f.P)
            self.assertEqual(caught.exception.code, f.code)
        ok_dh = [d for d, ok in zip(c.dh, c.ok) if ok]
        self.assertEqual(c.min_dh, min(ok_dh))

    def test_refusals(self):
        mix = zeot.Mixture(MR)
        with self.assertRaises(zeot.InputError):
            zeot.mixed_refrigerant_jt(mix, 0.2e6, 2.0e6, 100.0, 300.0)
        with self.assertRaises(zeot.InputError):
            zeot.mixed_refrigerant_jt(mix, 2.0e6, 0.2e6, 300.0, 100.0)
        with self.assertRaises(zeot.InputError):
            zeot.mixed_refrigerant_jt(mix, temperatures=1, **CONDITIONS)
        with self.assertRaises(zeot.InputError):
            zeot.optimise_composition(mix, {"methane": (0.0, 1.0)}, **CONDITIONS)


class OptimiserTest(unittest.TestCase):
    FREE = {"methane": (0.0, 0.8), "propane": (0.0, 1.0)}
    SETTINGS = dict(P_high=2.0e6, P_low=0.2e6, T_cold=110.0, T_warm=300.0, temperatures=40,
                    starts=3, seed=5, tolerance=1e-6, objective_tolerance=1e-10)

    def test_same_seed_same_answer_and_progress(self):
        start = zeot.Mixture({"nitrogen": 0.2, "methane": 0.5, "propane": 0.3})
        rounds = []
        a = zeot.optimise_composition(start, self.FREE, threads=1, **self.SETTINGS)
        b = zeot.optimise_composition(start, self.FREE, threads=4,
                                      progress=lambda *p: rounds.append(p), **self.SETTINGS)
        self.assertEqual(a.mixture.fractions, b.mixture.fractions)
        self.assertEqual(a.objective, b.objective)
        self.assertEqual(a.evaluations, b.evaluations)
        self.assertEqual([r[0] for r in rounds], list(range(1, len(rounds) + 1)))
        self.assertEqual(rounds[-1][4], b.objective)
        self.assertTrue(a.converged)
        self.assertEqual(len(a.starts), 3)
        self.assertAlmostEqual(a.mixture.fractions[0], 0.2, delta=1e-15)
        # The answer is the best of a scan around it.
        x = a.mixture.fractions[1]
        for dx in (-2e-3, -5e-4, 5e-4, 2e-3):
            m = zeot.Mixture.from_ids(start.ids, [0.2, x + dx, 0.8 - x - dx])
            c = zeot.mixed_refrigerant_jt(m, 2.0e6, 0.2e6, 110.0, 300.0, 40)
            self.assertLessEqual(c.min_dh, a.objective * (1 + 1e-12))
        self.assertAlmostEqual(a.cycle.min_dh, a.objective, delta=1e-9 * a.objective)

    def test_an_exception_in_progress_is_raised(self):
        start = zeot.Mixture({"nitrogen": 0.2, "methane": 0.5, "propane": 0.3})

        def stop(*_):
            raise KeyboardInterrupt

        with self.assertRaises(KeyboardInterrupt):
            zeot.optimise_composition(start, self.FREE, max_evaluations=20, progress=stop,
                                      **self.SETTINGS)

    def test_failures_are_reported(self):
        r = zeot.optimise_composition(
            failing_mixture(), {"methane": (0.05, 0.6), "ethane": (0.05, 0.6),
                                "propane": (0.05, 0.6)},
            P_high=2.0e6, P_low=0.2e6, T_cold=100.0, T_warm=300.0, temperatures=21, starts=2,
            max_evaluations=150)
        self.assertTrue(r.failures)
        for f in r.failures[:5]:
            self.assertGreater(f.code, 0)
            self.assertIn(f.P, (2.0e6, 0.2e6))
        self.assertEqual(r.cycle.failures, [])


class CopOptimiserTest(unittest.TestCase):
    # Propane-isobutane at mean evaporator and condenser temperatures: an
    # interior maximum of the COP over the propane fraction.
    CYCLE = dict(evaporator=263.15, condenser=313.15, evaporator_meaning="mean",
                 condenser_meaning="mean", superheat=5.0, subcooling=2.0, efficiency=0.7)
    FREE = {"propane": (0.15, 0.7), "isobutane": (0.0, 1.0)}

    def test_optimum_against_a_scan_and_the_c_forms_agree(self):
        start = zeot.Mixture({"propane": 0.6, "isobutane": 0.4})
        a = zeot.optimise_composition(start, self.FREE, objective="cop", cycle=self.CYCLE,
                                      starts=3, seed=2, tolerance=1e-6,
                                      objective_tolerance=1e-10, threads=1)
        b = zeot.optimise_composition(start, self.FREE, objective="cop_cooling",
                                      cycle=self.CYCLE, starts=3, seed=2, tolerance=1e-6,
                                      objective_tolerance=1e-10, threads=3)
        self.assertEqual(a.mixture.fractions, b.mixture.fractions)
        self.assertEqual(a.objective, b.objective)
        self.assertEqual(a.failures, [])
        self.assertIsInstance(a.cycle, zeot.VapourCompressionCycle)
        self.assertEqual(a.cycle.cop_cooling, a.objective)
        x = a.mixture.fractions[0]
        for dx in (-0.02, -0.005, 0.005, 0.02):
            c = zeot.vapour_compression(
                zeot.Mixture({"propane": x + dx, "isobutane": 1.0 - x - dx}), **self.CYCLE)
            self.assertLess(c.cop_cooling, a.objective)

    def test_no_cycle_is_a_failed_evaluation(self):
        start = zeot.Mixture({"CO2": 0.9, "propane": 0.1})
        r = zeot.optimise_composition(start, {"CO2": (0.0, 1.0), "propane": (0.0, 1.0)},
                                      objective="cop", starts=2, max_evaluations=80,
                                      cycle=dict(evaporator=263.15, condenser=313.15,
                                                 superheat=5.0))
        self.assertTrue(r.failures)
        self.assertIn(71, [f.code for f in r.failures])
        self.assertLess(r.mixture.fractions[0], 0.9)

    def test_refusals(self):
        start = zeot.Mixture({"propane": 0.6, "isobutane": 0.4})
        with self.assertRaises(ValueError):
            zeot.optimise_composition(start, self.FREE, objective="cop")
        with self.assertRaises(ValueError):
            zeot.optimise_composition(start, self.FREE, objective="cop", cycle=self.CYCLE,
                                      **CONDITIONS)
        with self.assertRaises(ValueError):
            zeot.optimise_composition(start, self.FREE, cycle=self.CYCLE)
        with self.assertRaises(zeot.Error) as e:
            zeot.optimise_composition(start, self.FREE, objective="cop",
                                      cycle=dict(self.CYCLE, efficiency=1.5))
        self.assertEqual(e.exception.code, 505)


if __name__ == "__main__":
    unittest.main()
