#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz harnesses, fuzz/corpus/<EXPORT>/seed-*.

Each seed is one call in the byte encoding of fuzz_call.hpp: ordinary calls on
the mixtures the library is compared on (two-phase, one-phase and saturation
states, water with methanol, a five-component natural gas), a few calls that
are refused, and one with a null argument. The fuzzer mutates from there.

    python3 fuzz/make_corpus.py
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# Plausible ranges of fuzz_call.hpp: (lo, hi, logarithmic).
TEMPERATURE = (1.0, 1000.0, False)
PRESSURE = (1.0, 1.0e8, True)
ENTHALPY = (-1.0e5, 1.0e5, False)
ENTROPY = (-400.0, 400.0, False)
FRACTION = (0.0, 1.0, False)
HALF_WIDTH = (0.0, 300.0, False)

NAN = "nan"  # the first special value


def count(n):
    assert 1 <= n <= 24
    return bytes([n - 1])


def identifier(i):
    assert 1 <= i <= 48
    return bytes([i - 1])


def value(v, rng):
    """A plausible value (the nearest the 16-bit grid holds) or NaN."""
    if v == NAN:
        return bytes([200])
    lo, hi, log = rng
    u = math.log(v / lo) / math.log(hi / lo) if log else (v - lo) / (hi - lo)
    t = max(0, min(65535, round(u * 65535)))
    return bytes([0]) + struct.pack("<H", t)


def mixture(ids, z):
    out = count(len(ids))
    out += b"".join(identifier(i) for i in ids)
    out += b"".join(value(x, FRACTION) for x in z)
    return out


METHANE_ETHANE = ([7, 9], [0.5, 0.5])
METHANE_CF4 = ([7, 30], [0.5, 0.5])
METHANE_WATER = ([7, 45], [0.3, 0.7])
PROPANE_BUTANE = ([11, 13], [0.5, 0.5])
NATURAL_GAS = ([3, 7, 9, 11, 13], [0.02, 0.85, 0.07, 0.04, 0.02])
WATER_METHANOL = ([45, 47], [0.5, 0.5])
METHANE = ([7], [1.0])


def seeds_for(name):
    """(label, bytes after the null byte) of the seeds of one export."""
    P = lambda p: value(p, PRESSURE)  # noqa: E731
    T = lambda t: value(t, TEMPERATURE)  # noqa: E731
    L = lambda x: value(x, FRACTION)  # noqa: E731
    s = []
    if name == "HTZEOT":
        s = [("methane-ethane-two-phase", mixture(*METHANE_ETHANE) + P(2e6) + T(200)),
             ("methane-cf4-two-phase", mixture(*METHANE_CF4) + P(2e5) + T(140)),
             ("methane-water", mixture(*METHANE_WATER) + P(1e6) + T(400)),
             ("natural-gas", mixture(*NATURAL_GAS) + P(3e6) + T(200)),
             ("water-methanol-liquid", mixture(*WATER_METHANOL) + P(1e5) + T(300)),
             ("methane-vapour", mixture(*METHANE) + P(101325) + T(300)),
             ("nan-temperature", mixture(*METHANE_ETHANE) + P(2e6) + value(NAN, TEMPERATURE))]
    elif name in ("THZEOT", "TSZEOT"):
        rng = ENTHALPY if name == "THZEOT" else ENTROPY
        # Mixture values of HTZEOT at the states of the HTZEOT seeds.
        h_or_s = {"THZEOT": [5109.71, 11305.7, 14582.2, 8684.94, 10347.7],
                  "TSZEOT": [-43.7388, -54.9516, -27.0086, -19.8246, -76.9739]}[name]
        feeds = [(METHANE_ETHANE, 2e6), (METHANE_WATER, 1e6), (PROPANE_BUTANE, 5e5),
                 (NATURAL_GAS, 3e6), (WATER_METHANOL, 1e5)]
        labels = ["methane-ethane", "methane-water", "propane-butane", "natural-gas",
                  "water-methanol"]
        s = [(lab, mixture(*feed) + P(p) + value(v, rng))
             for lab, (feed, p), v in zip(labels, feeds, h_or_s)]
        s.append(("nan-pressure", mixture(*METHANE_ETHANE) + value(NAN, PRESSURE)
                  + value(h_or_s[0], rng)))
    elif name == "TLZEOT":
        s = [("methane-ethane-bubble", mixture(*METHANE_ETHANE) + P(2e6) + L(1.0)),
             ("methane-ethane-dew", mixture(*METHANE_ETHANE) + P(2e6) + L(0.0)),
             ("methane-cf4-bubble", mixture(*METHANE_CF4) + P(2e5) + L(0.3)),
             ("natural-gas-dew", mixture(*NATURAL_GAS) + P(3e6) + L(0.0)),
             ("water-methanol-bubble", mixture(*WATER_METHANOL) + P(1e5) + L(1.0)),
             ("nan-liquid-fraction", mixture(*METHANE_ETHANE) + P(2e6) + value(NAN, FRACTION))]
    elif name == "PLZEOT":
        s = [("methane-ethane-bubble", mixture(*METHANE_ETHANE) + T(200) + L(1.0)),
             ("methane-ethane-dew", mixture(*METHANE_ETHANE) + T(200) + L(0.0)),
             ("methane-ethane-half", mixture(*METHANE_ETHANE) + T(170) + L(0.5)),
             ("propane-butane-bubble", mixture(*PROPANE_BUTANE) + T(300) + L(1.0)),
             ("water-methanol-bubble", mixture(*WATER_METHANOL) + T(350) + L(1.0)),
             ("methane", mixture(*METHANE) + T(150) + L(1.0)),
             ("nan-liquid-fraction", mixture(*METHANE_ETHANE) + T(200) + value(NAN, FRACTION))]
    elif name in ("BUBZEOT", "DEWZEOT"):
        s = [("methane-ethane", mixture(*METHANE_ETHANE) + P(2e6) + L(0.5)),
             ("methane-cf4", mixture(*METHANE_CF4) + P(2e5) + L(0.5)),
             ("methane-water", mixture(*METHANE_WATER) + P(1e6) + L(0.5)),
             ("natural-gas", mixture(*NATURAL_GAS) + P(3e6) + L(0.5)),
             ("water-methanol", mixture(*WATER_METHANOL) + P(1e5) + L(0.5)),
             ("nan-in-liquid-fraction-is-fine", mixture(*METHANE_ETHANE) + P(2e6)
              + value(NAN, FRACTION))]
    elif name == "BUBTZEOT":
        W = lambda x: value(x, HALF_WIDTH)  # noqa: E731
        s = [("methane-ethane", mixture(*METHANE_ETHANE) + P(2e6) + L(0.5) + T(191) + W(20)),
             ("methane-cf4", mixture(*METHANE_CF4) + P(2e5) + L(0.5) + T(133) + W(20)),
             ("propane-butane", mixture(*PROPANE_BUTANE) + P(5e5) + L(0.5) + T(295) + W(20)),
             ("natural-gas", mixture(*NATURAL_GAS) + P(3e6) + L(0.5) + T(182) + W(20)),
             ("water-methanol", mixture(*WATER_METHANOL) + P(1e5) + L(0.5) + T(350) + W(20)),
             ("zero-half-width", mixture(*METHANE_ETHANE) + P(2e6) + L(0.5) + T(191) + W(0)),
             ("nan-half-width", mixture(*METHANE_ETHANE) + P(2e6) + L(0.5) + T(191)
              + value(NAN, HALF_WIDTH))]
    # Refused by their mixture, and one null argument.
    s += [("zero-components", bytes([232])),
          ("duplicate-identifier", mixture([7, 7], [0.5, 0.5])),
          ("identifier-49", count(2) + identifier(7) + bytes([230]) + L(0.5) + L(0.5))]
    return [(label, b"\x00" + body) for label, body in s] + [("null-argument", b"\xf3")]


def main():
    for name in ["HTZEOT", "THZEOT", "TSZEOT", "TLZEOT", "PLZEOT", "BUBZEOT", "BUBTZEOT",
                 "DEWZEOT"]:
        folder = os.path.join(HERE, "corpus", name)
        os.makedirs(folder, exist_ok=True)
        for old in os.listdir(folder):
            if old.startswith("seed-"):
                os.remove(os.path.join(folder, old))
        for label, data in seeds_for(name):
            with open(os.path.join(folder, "seed-" + label), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
