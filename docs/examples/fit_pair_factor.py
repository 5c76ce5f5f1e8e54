"""Fits one interaction parameter of a binary to measured bubble points: the
pair factor of carbon dioxide + propane (the data bank's packed table holds
0.87) to the bubble pressures of co2_propane_bubble_points.csv (T in K, P in
Pa, x1 the liquid mole fraction of carbon dioxide; lines starting with # are
comments).

The deviation of a point is the relative one of the model's bubble pressure
at (T, x1) from the measured P. The fit uses SciPy's least_squares when SciPy
is installed, otherwise a golden-section search of the sum of squares (one
parameter, bracketed). It prints the fitted value and the RMS deviation
before and after; --check also exits with status 1 unless the fit recovers
the factor the synthetic data were made with (0.93) and lowers the RMS.

    python3 docs/examples/fit_pair_factor.py [CSV] [--check]
"""
import csv
import math
import os
import sys

import zeot

HERE = os.path.dirname(os.path.abspath(__file__))
FIRST, SECOND = "CO2", "propane"
BRACKET = (0.7, 1.2)    # where the factor is searched
FAILED_POINT = 1.0      # the deviation given to a point the model finds no bubble point for


def read_points(path):
    """[(T, P, x1)] of the CSV file."""
    with open(path, newline="", encoding="utf-8") as f:
        rows = csv.DictReader(line for line in f if not line.startswith("#"))
        return [(float(r["T_K"]), float(r["P_Pa"]), float(r["x1"])) for r in rows]


def deviations(factor, points):
    """Relative deviations of the model's bubble pressures with the pair
    factor given."""
    out = []
    for T, P, x1 in points:
        mix = zeot.Mixture({FIRST: x1, SECOND: 1.0 - x1})
        mix.set_pair_factor(FIRST, SECOND, factor)
        try:
            out.append(zeot.bubble_pressure(mix, T).P / P - 1.0)
        except zeot.SolverError:
            out.append(FAILED_POINT)  # keeps the search away from such factors
    return out


def rms(values):
    return math.sqrt(sum(v * v for v in values) / len(values))


def golden_section(f, lo, hi, tolerance=1e-9):
    """The minimum of f in [lo, hi] (f unimodal there)."""
    ratio = (math.sqrt(5.0) - 1.0) / 2.0
    a, b = lo, hi
    c, d = b - ratio * (b - a), a + ratio * (b - a)
    fc, fd = f(c), f(d)
    while b - a > tolerance:
        if fc < fd:
            b, d, fd = d, c, fc
            c = b - ratio * (b - a)
            fc = f(c)
        else:
            a, c, fc = c, d, fd
            d = a + ratio * (b - a)
            fd = f(d)
    return (a + b) / 2.0


def fit(points, start):
    """(fitted factor, method)."""
    try:
        from scipy.optimize import least_squares
    except ImportError:
        best = golden_section(lambda k: sum(r * r for r in deviations(k, points)), *BRACKET)
        return best, "golden-section search (SciPy is not installed)"
    result = least_squares(lambda p: deviations(p[0], points), [start], bounds=BRACKET,
                           x_scale=[0.1], xtol=1e-12, ftol=1e-12)
    return float(result.x[0]), "SciPy least_squares"


def main(argv):
    check = "--check" in argv
    paths = [a for a in argv if a != "--check"]
    path = paths[0] if paths else os.path.join(HERE, "co2_propane_bubble_points.csv")
    points = read_points(path)
    bank = zeot.Mixture({FIRST: 0.5, SECOND: 0.5}).pair_factor(FIRST, SECOND)
    before = rms(deviations(bank, points))
    fitted, method = fit(points, bank)
    after = rms(deviations(fitted, points))
    print("pair factor of carbon dioxide-propane, %d bubble points of %s"
          % (len(points), os.path.basename(path)))
    print("  the data bank's %.4f: RMS deviation of the bubble pressures %.2f %%"
          % (bank, 100.0 * before))
    print("  fitted          %.4f: RMS deviation of the bubble pressures %.3f %%"
          % (fitted, 100.0 * after))
    print("  (%s)" % method, file=sys.stderr)
    if check and not (abs(fitted - 0.93) < 1e-3 and after < before):
        print("the fit did not recover the pair factor 0.93", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
