#!/usr/bin/env python3
"""Speed of the Python package against the C++ batch on the same threads.

Not a test: it prints figures (and, with --check, says whether the targets are
met). Two measurements, each for every thread count of --threads:

1. sweep: zeot.sweep_tp over the 100 000-point grid of
   bench/calculate_bench.cpp (methane-ethane 50/50, 400 temperatures from
   150 K to 300 K by 250 pressures from 0.5 MPa to 5 MPa), against
   BM_TPSweep100k_CppBatch/<threads> of zeot_bench: the target is a time
   within 1.3 times the C++ batch's.
2. threads: the mixed workload of bench/batch_bench.cpp (1 400 flashes,
   bubble, dew and saturation points) shared out to Python threads that each
   call single states (zeot.evaluate of one Input); the speed-up over one
   thread against that of BM_BatchEvaluate/<threads>: the target is at least
   0.8 of the C++ batch's speed-up. The same for the bubble and dew
   temperatures of that workload alone (400 states of 100 to 400 us), against
   BM_BatchEvaluateBubbleDew/<threads>. Next to them the same loops around
   nothing but the ctypes calls, with their arguments built beforehand and no
   State ("bare ctypes calls"): the part of the interpreter the package
   cannot remove.

Usage (from the source tree, after building build/):
    ZEOT_LIBRARY=build/libzeot.so python3 bench/python_bench.py \\
        --zeot-bench build/bench/zeot_bench --threads 1,4,8
Without --zeot-bench only the Python figures are printed. Each figure is the
best of --repetitions runs (the other load of a shared machine only ever
slows a run down).
"""

import argparse
import itertools
import json
import os
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "python"))

import numpy as np  # noqa: E402

import zeot  # noqa: E402


def sweep_grid():
    T = 150.0 + 150.0 * np.arange(400) / 399
    P = 0.5e6 + 4.5e6 * np.arange(250) / 249
    return T[None, :], P[:, None]


def mixed_inputs():
    """The inputs of bench/batch_bench.cpp's workload(), in its order."""
    binary = zeot.Mixture.parse("CO2=0.3,nC4=0.7")
    gas = zeot.Mixture.parse("N2=0.02,C1=0.85,C2=0.07,C3=0.04,nC4=0.02")
    I = zeot.Input  # noqa: E741
    inputs = []
    for k in range(200):
        t = k / 199.0
        inputs += [
            I.flash_tp(binary, 220.0 + 130.0 * t, 1.0e6),
            I.flash_tp(gas, 150.0 + 100.0 * t, 3.0e6),
            I.bubble_temperature(binary, 2.0e5 + 2.8e6 * t),
            I.dew_temperature(binary, 2.0e5 + 2.8e6 * t),
            I.bubble_pressure(binary, 230.0 + 100.0 * t),
            I.saturation_temperature(gas, 1.0e6 + 2.0e6 * t, 0.0),
            I.flash_ph(binary, 1.0e6, -20000.0 + 25000.0 * t),
        ]
    return inputs


def bubble_dew_inputs():
    """The bubble and dew temperatures of the mixed workload, in the order of
    BM_BatchEvaluateBubbleDew."""
    binary = zeot.Mixture.parse("CO2=0.3,nC4=0.7")
    inputs = []
    for k in range(200):
        t = k / 199.0
        inputs += [zeot.Input.bubble_temperature(binary, 2.0e5 + 2.8e6 * t),
                   zeot.Input.dew_temperature(binary, 2.0e5 + 2.8e6 * t)]
    return inputs


def time_sweep(threads, repetitions):
    mix = zeot.Mixture.from_ids([7, 9], [0.5, 0.5])
    T, P = sweep_grid()
    best = float("inf")
    for _ in range(repetitions):
        start = time.perf_counter()
        s = zeot.sweep_tp(mix, T, P, threads=threads)
        best = min(best, time.perf_counter() - start)
    assert s.shape == (250, 400)
    return best


def run_threads(inputs, threads):
    """Seconds for Python threads sharing inputs out (one at a time)."""
    counter = itertools.count()
    n = len(inputs)
    failures = []

    def work():
        local = 0
        while True:
            k = next(counter)  # atomic under the interpreter lock
            if k >= n:
                break
            try:
                zeot.evaluate(inputs[k])
            except zeot.Error:
                local += 1
        failures.append(local)

    workers = [threading.Thread(target=work) for _ in range(threads)]
    start = time.perf_counter()
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    return time.perf_counter() - start


def time_threads(inputs, threads, repetitions):
    return min(run_threads(inputs, threads) for _ in range(repetitions))


def bare_calls(inputs):
    """The arguments of zeot_calculate for each input, built beforehand (the
    package's own conversions: mixture arrays, packed point), with a result
    vector and quality of each input's own."""
    from zeot import _calculations as calc

    calls = []
    for i in inputs:
        _, n, ids, z, _ = calc._mixture_entry(i.mixture)
        point = calc._pack_point(i.T, i.P, i.H, i.S, i.liquid_fraction, i.T0, i.dT)
        calls.append((calc.CALCULATION_CODES[i.calculation], n, ids, z, point,
                      calc._ResultArray(), calc._QualityArray()))
    return calls


def run_bare_threads(calls, threads):
    """Seconds for Python threads sharing the prebuilt calls out: the same
    loop as run_threads around nothing but the ctypes call (no argument
    checks, no State): what is left of the interpreter's part."""
    function = zeot._library.library().calculate_unchecked
    counter = itertools.count()
    n = len(calls)

    def work():
        while True:
            k = next(counter)
            if k >= n:
                break
            function(*calls[k])

    workers = [threading.Thread(target=work) for _ in range(threads)]
    start = time.perf_counter()
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    return time.perf_counter() - start


def time_bare_threads(inputs, threads, repetitions):
    calls = bare_calls(inputs)
    return min(run_bare_threads(calls, threads) for _ in range(repetitions))


def cpp_figures(zeot_bench, repetitions, threads):
    """Real times (s) of BM_TPSweep100k_CppBatch/<t> and BM_BatchEvaluate/<t>."""
    names = "|".join(("BM_TPSweep100k_CppBatch", "BM_TPSweep100k_CBatch", "BM_BatchEvaluate",
                      "BM_BatchEvaluateBubbleDew"))
    pattern = "^(%s)/(%s)/" % (names, "|".join(str(t) for t in threads))
    out = subprocess.run(
        [zeot_bench, "--benchmark_filter=" + pattern, "--benchmark_format=json",
         "--benchmark_repetitions=%d" % repetitions],
        check=True, capture_output=True, text=True).stdout
    best = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b["run_name"] if "run_name" in b else b["name"]
        base, t = name.split("/")[:2]
        scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
        seconds = b["real_time"] * scale
        key = (base, int(t))
        best[key] = min(best.get(key, float("inf")), seconds)
    return best


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--threads", default="1,4,8")
    ap.add_argument("--repetitions", type=int, default=3)
    ap.add_argument("--zeot-bench", help="build/bench/zeot_bench, for the C++ figures")
    ap.add_argument("--check", action="store_true", help="exit 1 when a target is not met")
    a = ap.parse_args()
    threads = [int(t) for t in a.threads.split(",")]

    print("library: %s; %d processors" % (zeot.library_path(), os.cpu_count()))
    inputs = mixed_inputs()
    zeot.evaluate(inputs[0])  # loads the library
    sweep = {t: time_sweep(t, a.repetitions) for t in threads}
    mixed = {t: time_threads(inputs, t, a.repetitions) for t in threads}
    heavy_inputs = bubble_dew_inputs()
    heavy = {t: time_threads(heavy_inputs, t, a.repetitions) for t in threads}
    mixed_bare = {t: time_bare_threads(inputs, t, a.repetitions) for t in threads}
    heavy_bare = {t: time_bare_threads(heavy_inputs, t, a.repetitions) for t in threads}
    cpp = cpp_figures(a.zeot_bench, a.repetitions, threads) if a.zeot_bench else {}

    met = True
    print("\n100 000-point TP sweep (ms)")
    print("threads | zeot.sweep_tp | C batch | C++ batch | Python / C++")
    for t in threads:
        c = cpp.get(("BM_TPSweep100k_CBatch", t))
        cxx = cpp.get(("BM_TPSweep100k_CppBatch", t))
        ratio = sweep[t] / cxx if cxx else None
        if ratio is not None and ratio > 1.3:
            met = False
        print("%7d | %13.1f | %7s | %9s | %s" % (
            t, sweep[t] * 1e3, "%.1f" % (c * 1e3) if c else "-",
            "%.1f" % (cxx * 1e3) if cxx else "-", "%.2f" % ratio if ratio else "-"))

    for title, times, bare, reference in (
            ("Mixed workload of %d inputs" % len(inputs), mixed, mixed_bare, "BM_BatchEvaluate"),
            ("Bubble and dew temperatures, %d inputs" % len(heavy_inputs), heavy, heavy_bare,
             "BM_BatchEvaluateBubbleDew")):
        print("\n%s, single states from Python threads" % title)
        print("threads | Python (ms) | speed-up | C++ batch (ms) | speed-up | ratio of speed-ups"
              " | bare ctypes calls (ms) | speed-up")
        base = min(threads)
        for t in threads:
            up = times[base] / times[t]
            bare_up = bare[base] / bare[t]
            cxx = cpp.get((reference, t))
            cxx_base = cpp.get((reference, base))
            cxx_up = cxx_base / cxx if cxx and cxx_base else None
            share = up / cxx_up if cxx_up else None
            if share is not None and t > base and share < 0.8:
                met = False
            print("%7d | %11.1f | %8.2f | %14s | %8s | %18s | %22.1f | %8.2f" % (
                t, times[t] * 1e3, up, "%.1f" % (cxx * 1e3) if cxx else "-",
                "%.2f" % cxx_up if cxx_up else "-", "%.2f" % share if share else "-",
                bare[t] * 1e3, bare_up))
    if cpp:
        print("\ntargets (sweep within 1.3x, speed-up at least 0.8 of the C++ batch's): %s"
              % ("met" if met else "NOT met"))
    return 0 if met or not a.check else 1


if __name__ == "__main__":
    sys.exit(main())
