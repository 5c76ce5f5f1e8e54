"""Checks of the zeot command-line tool, one group per CTest test.

Usage: cli_checks.py ZEOT_BINARY WORK_DIR GROUP

Each group runs the tool as a user would and checks its exit status, its
standard output (tables, JSON, CSV) and its standard error. Physical checks
are consistency checks between commands (mass balance of a flash, a flash at
the enthalpy of another flash coming back to its temperature, bubble below
dew), not values copied from earlier runs.
"""

import csv
import io
import json
import math
import os
import re
import subprocess
import sys

ZEOT = sys.argv[1]
WORK = sys.argv[2]
MIX = "methane=0.5,ethane=0.5"
# A mixture whose envelope closes through its critical point, without a K-value
# correction pair (the two critical points are then one), and one with a pair.
ENV_MIX = "propane=0.5,n-butane=0.5"
PAIR_MIX = "nitrogen=0.5,methane=0.5"
# Methane-rich mixtures with K-value correction pairs: their dew and bubble
# branches end before a critical point and the limit of the two-phase region
# joins them.
LIMIT_MIXES = ("methane=0.5,ethane=0.5",
               "nitrogen=0.02,methane=0.85,ethane=0.07,propane=0.04,n-butane=0.02")


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def run(*args, expect=0):
    proc = subprocess.run([ZEOT, *args], capture_output=True, text=True, timeout=120)
    check(proc.returncode == expect,
          f"zeot {' '.join(args)}: exit status {proc.returncode}, expected {expect}\n"
          f"stdout: {proc.stdout[:2000]}\nstderr: {proc.stderr[:2000]}")
    return proc


def run_json(*args, expect=0):
    proc = run(*args, "--json", expect=expect)
    try:
        return json.loads(proc.stdout), proc
    except json.JSONDecodeError as e:
        raise CheckFailed(f"zeot {' '.join(args)} --json: not JSON ({e}):\n{proc.stdout[:2000]}")


def close(a, b, rel, what):
    check(abs(a - b) <= rel * max(abs(a), abs(b)), f"{what}: {a} and {b} differ by more than {rel}")


def one_line_error(proc, *words):
    """A failure is told as exactly one line on standard error."""
    lines = proc.stderr.strip().splitlines()
    check(len(lines) == 1, f"expected one line on stderr, got {len(lines)}: {proc.stderr!r}")
    check(lines[0].startswith("zeot"), f"error line does not name the tool: {lines[0]!r}")
    for w in words:
        check(w in lines[0], f"error line {lines[0]!r} does not mention {w!r}")
    return lines[0]


PHASE_FIELDS = ["present", "composition", "molar_volume", "density", "molar_density",
                "molar_mass", "enthalpy", "entropy", "cp", "cv", "Z", "viscosity",
                "thermal_conductivity"]
STATE_FIELDS = ["calculation", "T", "P", "vapour_fraction", "liquid_fraction", "enthalpy",
                "entropy", "density", "viscosity", "molar_mass", "surface_tension",
                "liquid_volume_fraction", "liquid", "vapour", "mixture", "units"]


def check_state_fields(d, what):
    for f in STATE_FIELDS:
        check(f in d, f"{what}: field {f!r} missing")
    for phase in ("liquid", "vapour"):
        for f in PHASE_FIELDS:
            check(f in d[phase], f"{what}: field {phase}.{f} missing")
        if d[phase]["present"]:
            comp = d[phase]["composition"]
            check(set(comp) == {"methane", "ethane"}, f"{what}: {phase} composition keys {comp}")
            close(sum(comp.values()), 1.0, 1e-6, f"{what}: {phase} mole fractions sum")


# ---------------------------------------------------------------------------


def group_help():
    top = run("--help")
    for cmd in ("flash", "bubble", "dew", "table", "envelope", "critical", "pxy", "txy",
                "components"):
        check(cmd in top.stdout, f"zeot --help does not list {cmd}")
        h = run(cmd, "--help")
        check(h.stdout.startswith(f"usage: zeot {cmd}"), f"zeot {cmd} --help: {h.stdout[:200]}")
        check("--json" in h.stdout and "--help" in h.stdout, f"zeot {cmd} --help lacks options")
        check(h.stderr == "", f"zeot {cmd} --help wrote to stderr")
    none = run(expect=2)
    check("usage: zeot" in none.stderr and none.stdout == "", "zeot without a command")
    version = run("--version")
    check(re.fullmatch(r"zeot \d+\.\d+\.\d+\n", version.stdout) is not None,
          f"zeot --version: {version.stdout!r}")
    one_line_error(run("frobnicate", expect=2), "frobnicate")


def group_flash():
    table = run("flash", "--mix", MIX, "--T", "200", "--P", "2e6").stdout
    for text in ("temperature T", "pressure P", "two phases", "mole fraction methane",
                 "mole fraction ethane", "kg/m3", "J/(mol K)", "liquid", "vapour", "mixture"):
        check(text in table, f"flash table lacks {text!r}:\n{table}")

    d, _ = run_json("flash", "--mix", MIX, "--T", "200", "--P", "2e6")
    check_state_fields(d, "flash --json")
    check(d["ok"] is True and d["command"] == "flash" and d["calculation"] == "flash_tp", "header")
    close(d["T"], 200.0, 1e-12, "T")
    close(d["P"], 2e6, 1e-12, "P")
    V, L = d["vapour_fraction"], d["liquid_fraction"]
    check(0.0 < V < 1.0, f"vapour fraction {V} of a two-phase state")
    close(V + L, 1.0, 1e-12, "phase fractions")
    # Mass balance: z = L x + V y for each component.
    for name, z in (("methane", 0.5), ("ethane", 0.5)):
        x = d["liquid"]["composition"][name]
        y = d["vapour"]["composition"][name]
        close(L * x + V * y, z, 1e-6, f"mass balance of {name}")
    check(d["liquid"]["density"] > d["vapour"]["density"] > 0, "liquid denser than vapour")
    check(d["vapour"]["cv"] is not None and d["liquid"]["cv"] is None, "cv of the vapour only")
    check([m["name"] for m in d["mixture"]] == ["methane", "ethane"], "mixture names")

    # Aliases and case: the same state.
    d2, _ = run_json("flash", "--mix", "CH4=0.5, C2H6=0.5", "--T", "200", "--P", "2e6")
    check(d2["vapour_fraction"] == V, "aliases give another state")

    # The flashes at the enthalpy and at the entropy of this state come back
    # to its temperature.
    for opt, key in (("--H", "enthalpy"), ("--S", "entropy")):
        value = repr(d[key])
        back, _ = run_json("flash", "--mix", MIX, "--P", "2e6", opt, value)
        check_state_fields(back, f"flash {opt}")
        check(back["calculation"] == ("flash_ph" if opt == "--H" else "flash_ps"), "calculation")
        close(back["T"], 200.0, 1e-5, f"temperature of the flash at given {key}")
        close(back["vapour_fraction"], V, 1e-3, f"vapour fraction of the flash at given {key}")


def group_saturation():
    b, _ = run_json("bubble", "--mix", MIX, "--P", "2e6")
    dw, _ = run_json("dew", "--mix", MIX, "--P", "2e6")
    for d, name in ((b, "bubble"), (dw, "dew")):
        check_state_fields(d, name)
        check(d["liquid"]["present"] and d["vapour"]["present"], f"{name}: both phases reported")
        check("warning" not in d, f"{name}: unexpected warning {d.get('warning')}")
    check(b["calculation"] == "bubble_temperature" and b["liquid_fraction"] == 1.0, "bubble state")
    check(dw["calculation"] == "dew_temperature" and dw["liquid_fraction"] == 0.0, "dew state")
    check("bubble_quality" in b, "bubble quality")
    check(b["T"] < dw["T"], f"bubble {b['T']} K not below dew {dw['T']} K")
    # Incipient phases: richer in methane (vapour) and in ethane (liquid).
    check(b["vapour"]["composition"]["methane"] > 0.5, "incipient vapour of the bubble point")
    check(dw["liquid"]["composition"]["ethane"] > 0.5, "incipient liquid of the dew point")

    # The pressure at the temperature found is the pressure given, by other
    # solvers (saturation pressure at given temperature).
    for name, d in (("bubble", b), ("dew", dw)):
        back, _ = run_json(name, "--mix", MIX, "--T", repr(d["T"]))
        check(back["calculation"] == "saturation_pressure", f"{name} --T calculation")
        close(back["P"], 2e6, 1e-3, f"{name} pressure at the {name} temperature")
        scan, _ = run_json(name, "--mix", MIX, "--P", "2e6", "--method", "scan")
        check(scan["calculation"] == "saturation_temperature", f"{name} --method scan")
        close(scan["T"], d["T"], 1e-3, f"{name} temperature by the scan")

    near, _ = run_json("bubble", "--mix", MIX, "--P", "2e6", "--T0", repr(b["T"] + 3), "--dT", "10")
    check(near["calculation"] == "bubble_temperature_near", "bubble --T0 --dT")
    close(near["T"], b["T"], 1e-4, "bubble temperature searched near an estimate")

    # Past the critical region the search settles on the trivial solution,
    # which the library reports as coinciding roots (code 90): a failed call.
    trivial = run("bubble", "--mix", MIX, "--P", "1.2e7", expect=1)
    check("code 90" in trivial.stderr and trivial.stdout == "", trivial.stderr)

    table = run("dew", "--mix", MIX, "--P", "2e6").stdout
    check("dew point" in table and "mole fraction ethane" in table, "dew table")


def group_components():
    table = run("components").stdout.splitlines()
    rows = [l for l in table if l[:3].strip().isdigit()]
    check(len(rows) == 48, f"{len(rows)} rows in zeot components")
    check("Tc" in table[0] and "Pc" in table[0] and "alpha_c" in table[0], "header")
    check("Pa" in table[1] and "kg/mol" in table[1], "units line")
    d, _ = run_json("components")
    comps = d["components"]
    check([c["id"] for c in comps] == list(range(1, 49)), "ids 1..48 in order")
    by_name = {c["name"]: c for c in comps}
    m = by_name["methane"]
    close(m["Tc"], 190.7, 1e-12, "Tc of methane")
    close(m["Pc"], 45.8 * 101325.0, 1e-9, "Pc of methane in Pa")
    close(m["M"], 0.016042, 1e-12, "M of methane in kg/mol")
    close(m["Tb"], 111.7, 1e-12, "Tb of methane")
    close(m["riedel_factor"], 5.86, 1e-12, "Riedel factor of methane")
    check("CO2" in by_name["carbon dioxide"]["aliases"], "alias CO2")
    check(d["units"]["Pc"] == "Pa" and d["units"]["M"] == "kg/mol", "units")
    # Every listed name and alias is accepted by --mix.
    for c in comps[:12]:
        for name in [c["name"], *c["aliases"]][:2]:
            if not name or name.startswith("#"):
                continue
            run("flash", "--mix", f"{name}=1", "--T", "300", "--P", "1e5", "--json")


def group_errors():
    cases = [
        # (arguments, exit status, words the one-line message must hold)
        (["flash", "--mix", "methane=0.5,unobtainium=0.5", "--T", "200", "--P", "2e6"], 2,
         ["unobtainium", "600"]),
        (["flash", "--mix", "methane=0.5;ethane", "--T", "200", "--P", "2e6"], 2, ["--mix", "601"]),
        (["flash", "--mix", "methane=0.5,methane=0.5", "--T", "200", "--P", "2e6"], 2, ["502"]),
        (["flash", "--mix", MIX, "--T", "2OO", "--P", "2e6"], 2, ["--T", "2OO", "not a number"]),
        (["flash", "--mix", MIX, "--T", "200", "--P", "inf"], 2, ["--P", "not a number"]),
        (["flash", "--mix", MIX, "--T", "200"], 2, ["--P"]),
        (["flash", "--mix", MIX, "--T", "200", "--H", "1", "--P", "2e6"], 2, ["exactly one"]),
        (["flash", "--mix", MIX, "--T", "200", "--P", "2e6", "--bogus"], 2, ["--bogus"]),
        (["flash", "--mix", MIX, "--T", "200", "--P"], 2, ["--P", "needs a value"]),
        (["bubble", "--mix", MIX, "--P", "2e6", "--T", "200"], 2, ["--P", "--T"]),
        (["table", "--mix", MIX, "--T", "150:300:-10", "--P", "2e6"], 2, ["--T", "step"]),
        (["table", "--mix", MIX, "--T", "150:300:10", "--P", "1e6:2e6:1e5"], 2, ["one quantity"]),
        (["envelope", "--mix", MIX, "--quality", "0.5,1.5"], 2, ["--quality", "1.5"]),
        (["envelope", "--mix", MIX, "--quality", "half"], 2, ["--quality", "half"]),
        # The options of the former grid of saturation calls are refused.
        (["envelope", "--mix", MIX, "--points", "40"], 2, ["--points"]),
        (["envelope", "--mix", MIX, "--max-points", "3"], 2, ["--max-points"]),
        (["pxy", "--mix", "methane", "--T", "250"], 2, ["--mix", "two components"]),
        (["pxy", "--mix", "methane,ethane,propane", "--T", "250"], 2, ["two components"]),
        (["pxy", "--mix", "methane,methane", "--T", "250"], 2, ["502"]),
        (["txy", "--mix", "methane,unobtainium", "--P", "1bar"], 2, ["unobtainium", "600"]),
        (["pxy", "--mix", "methane,ethane"], 2, ["--T"]),
        (["txy", "--mix", "methane,ethane", "--T", "250"], 2, ["--T"]),
        # Failed calculations: the library's code and message.
        (["flash", "--mix", MIX, "--P", "2e6", "--H", "1e7"], 1, ["code 60", "enthalpy"]),
        (["flash", "--mix", MIX, "--T", "-5", "--P", "2e6"], 1, ["code 503", "temperature"]),
    ]
    for args, status, words in cases:
        proc = run(*args, expect=status)
        check(proc.stdout == "", f"zeot {' '.join(args)}: output on stdout: {proc.stdout[:300]}")
        one_line_error(proc, *words)

    # With --json a failed calculation is also told on stdout, as JSON.
    d, proc = run_json("flash", "--mix", MIX, "--P", "2e6", "--H", "1e7", expect=1)
    check(d["ok"] is False and d["error"]["code"] == 60 and d["error"]["message"], f"{d}")
    one_line_error(proc, "code 60")


def read_csv(text):
    rows = list(csv.reader(io.StringIO(text)))
    check(len(rows) >= 2, f"CSV with {len(rows)} lines")
    width = len(rows[0])
    for i, r in enumerate(rows):
        check(len(r) == width, f"CSV line {i} has {len(r)} cells, the header {width}")
    return rows[0], rows[1:]


def group_table():
    proc = run("table", "--mix", MIX, "--T", "150:300:10", "--P", "2e6", "--progress")
    header, rows = read_csv(proc.stdout)
    check(len(rows) == 16, f"{len(rows)} rows for 150:300:10")
    for col in ("point", "T_K", "P_Pa", "vapour_fraction", "liquid_density_kg_m3", "x_methane",
                "y_ethane", "error_code", "error_message", "warning"):
        check(col in header, f"CSV header lacks {col}")
    T = [float(r[header.index("T_K")]) for r in rows]
    check(T == [150.0 + 10 * k for k in range(16)], f"temperatures {T}")
    check([int(r[0]) for r in rows] == list(range(16)), "point numbers")
    V = [float(r[header.index("vapour_fraction")]) for r in rows]
    check(V[0] == 0.0 and V[-1] == 1.0 and 0 < V[5] < 1, f"vapour fractions {V}")
    check(all(b >= a for a, b in zip(V, V[1:])), "vapour fraction grows with T at fixed P")
    # A liquid row leaves the vapour columns empty.
    check(rows[0][header.index("y_methane")] == "", "vapour composition of a liquid")

    # The same sweep into a file, and as JSON.
    out = os.path.join(WORK, "table.csv")
    proc = run("table", "--mix", MIX, "--T", "150:300:10", "--P", "2e6", "--out", out)
    check(proc.stdout == "", "--out leaves stdout empty")
    with open(out, newline="") as f:
        check(f.read() == run("table", "--mix", MIX, "--T", "150:300:10", "--P", "2e6").stdout,
              "file and stdout differ")
    d, _ = run_json("table", "--mix", MIX, "--T", "150:300:10", "--P", "2e6", "--threads", "3")
    check(d["points"] == 16 and len(d["rows"]) == 16 and d["failed"] == 0, "JSON table")
    check(d["rows"][5]["given"] == {"T": 200.0, "P": 2e6}, f"given {d['rows'][5]['given']}")
    flash, _ = run_json("flash", "--mix", MIX, "--T", "200", "--P", "2e6")
    check(d["rows"][5]["vapour_fraction"] == flash["vapour_fraction"], "table row = flash")

    # Failed points keep their rows, with the library's code.
    proc = run("table", "--mix", MIX, "--P", "2e6", "--H", "5000:1e7:9995000")
    header, rows = read_csv(proc.stdout)
    check(len(rows) == 2, "two rows")
    check(rows[0][header.index("error_code")] == "", "first row solved")
    check(rows[1][header.index("error_code")] == "60", f"second row code: {rows[1]}")
    check(rows[1][header.index("H_J_mol")] == "10000000", "given H kept in a failed row")
    check("1 of 2 points failed" in proc.stderr, proc.stderr)

    # Bubble temperatures over a pressure sweep; points past the critical
    # region are failed rows with the code of coinciding roots.
    proc = run("table", "--mix", MIX, "--calc", "bubble", "--P", "1e6:1.2e7:1e6")
    header, rows = read_csv(proc.stdout)
    check(len(rows) == 12, "bubble sweep rows")
    T = [float(r[header.index("T_K")]) for r in rows if r[header.index("T_K")]]
    check(all(b > a for a, b in zip(T, T[1:])), f"bubble temperatures rise with P: {T}")
    check(rows[0][header.index("warning")] == "", "a bubble point at 1 MPa")
    check(rows[0][header.index("error_code")] == "", "a bubble point at 1 MPa")
    check(rows[-1][header.index("error_code")] == "90", "the bubble point at 12 MPa")


def special(d, name):
    p = d[name]
    check(p["found"] is True, f"{name} not found: {p}")
    return p["T"], p["P"]


def group_envelope():
    svg = os.path.join(WORK, "envelope.svg")
    d, proc = run_json("envelope", "--mix", ENV_MIX, "--quality", "0.5,0.25,0.75", "--svg", svg)
    check(d["ok"] is True and d["svg"] == svg, "envelope header")
    check(proc.stderr == "", f"warnings of a complete envelope: {proc.stderr}")
    env = d["envelope"]
    pts = env["points"]
    check(env["complete"] is True and env["vapour_fraction"] == 1 and len(pts) > 20,
          f"envelope: complete {env['complete']}, {len(pts)} points")
    # One closed curve: the dew branch first, then the bubble branch.
    branches = [p["branch"] for p in pts]
    switch = branches.index("bubble")
    check(set(branches[:switch]) == {"dew"} and set(branches[switch:]) == {"bubble"},
          f"branch order {branches}")
    check(d["junction"] == "critical_point", f"junction {d['junction']}")
    for p in pts:
        check(p["vapour_fraction"] == (1 if p["branch"] == "dew" else 0), f"point {p}")
        check(p["kind"] == "saturation", f"point kind {p}")
        x, y, K = p["x"], p["y"], p["K"]
        check(set(x) == set(y) == set(K) == {"propane", "n-butane"}, f"point keys {p}")
        close(sum(x.values()), 1.0, 1e-9, "liquid mole fractions")
        close(sum(y.values()), 1.0, 1e-9, "vapour mole fractions")
        for n in K:
            close(K[n], y[n] / x[n], 1e-9, f"K of {n}")
        check(p["liquid_density"] > p["vapour_density"] > 0, f"densities {p}")
    # The special points: the critical point between the branches, the
    # cricondenbar and cricondentherm at the extremes of the curve.
    Tc, Pc = special(d, "critical")
    Tb, Pb = special(d, "cricondenbar")
    Tt, Pt = special(d, "cricondentherm")
    check(Pb >= max(p["P"] for p in pts) * (1 - 1e-9), "cricondenbar below a point")
    check(Tt >= max(p["T"] for p in pts) * (1 - 1e-9), "cricondentherm below a point")
    check(Pc <= Pb and Tc <= Tt, "critical point beyond the cricondenbar or cricondentherm")
    # The critical point lies at the junction of the branches: within twice
    # the spacing of the last dew point and the first bubble point.
    a, b = pts[switch - 1]["T"], pts[switch]["T"]
    check(abs(Tc - a) <= 2 * abs(b - a) + 1e-6, f"critical T {Tc} away from the junction {a}, {b}")
    # Each point is the saturation point of the exports: the dew pressure at
    # the T of a low dew point, the bubble pressure at the T of a low bubble point.
    for p, command in ((pts[2], "dew"), (pts[-3], "bubble")):
        s, _ = run_json(command, "--mix", ENV_MIX, "--T", repr(p["T"]))
        close(s["P"], p["P"], 1e-3, f"{command} pressure at T = {p['T']} K")
    # Quality lines: 0.25 and 0.75 are one closed curve, traced once; they
    # lie inside the envelope.
    lines = d["quality_lines"]
    check([q["vapour_fraction"] for q in lines] == [0.5, 0.25], f"quality lines {lines}")
    for q in lines:
        check(q["complete"] and len(q["points"]) > 10, f"quality line {q['vapour_fraction']}")
        for p in q["points"]:
            check(p["vapour_fraction"] in (q["vapour_fraction"], 1 - q["vapour_fraction"]),
                  f"vapour fraction {p['vapour_fraction']} on line {q['vapour_fraction']}")
            check(p["P"] < Pb and p["T"] < Tt, f"quality point {p['T']} K, {p['P']} Pa outside")
    with open(svg) as f:
        text = f.read()
    check(text.startswith("<?xml") and text.rstrip().endswith("</svg>"), "SVG document")
    for marker in ("critical", "cricondenbar", "cricondentherm"):
        check(f'id="{marker}"' in text, f"no {marker} marker in the SVG")

    # CSV, the default: one row per point, then the special points.
    out = os.path.join(WORK, "envelope.csv")
    run("envelope", "--mix", ENV_MIX, "--quality", "0.5", "--out", out)
    with open(out) as f:
        rows = list(csv.DictReader(f))
    csv_text = run("envelope", "--mix", ENV_MIX, "--quality", "0.5").stdout
    check(list(csv.DictReader(io.StringIO(csv_text))) == rows, "--out differs from stdout")
    for col in ("curve", "curve_vapour_fraction", "branch", "kind", "vapour_fraction", "T_K",
                "P_Pa",
                "liquid_density_kg_m3", "vapour_density_kg_m3", "K_propane", "x_n-butane",
                "y_propane"):
        check(col in rows[0], f"CSV column {col} missing: {list(rows[0])}")
    curves = [r["curve"] for r in rows]
    check(curves.count("envelope") == len(pts), "CSV envelope rows")
    check(curves.count("quality") == len(lines[0]["points"]), "CSV quality rows")
    tail = curves[-4:]
    check(tail == ["critical", "eos_critical", "cricondenbar", "cricondentherm"], f"{tail}")
    close(float(rows[-4]["T_K"]), Tc, 1e-9, "CSV critical T")
    check({r["kind"] for r in rows[:-4]} == {"saturation"} and
          {r["kind"] for r in rows[-4:]} == {""}, "CSV kinds of a closed envelope")
    first = rows[0]
    close(float(first["T_K"]), pts[0]["T"], 1e-9, "CSV and JSON T")
    close(float(first["P_Pa"]), pts[0]["P"], 1e-9, "CSV and JSON P")

    # A trace cut short (--max-points) keeps its points, says so on standard
    # error and still succeeds.
    short, proc = run_json("envelope", "--mix", ENV_MIX, "--max-points", "10")
    check(short["envelope"]["complete"] is False and len(short["envelope"]["points"]) <= 10,
          f"a trace of at most 10 points: {len(short['envelope']['points'])}")
    check("not traced to its end" in proc.stderr, f"no warning: {proc.stderr!r}")


def limit_stretch(points):
    """The indices of the region-limit points, checked to be one stretch
    between the dew and the bubble saturation points."""
    kinds = [p["kind"] for p in points]
    check(set(kinds) == {"saturation", "region_limit"}, f"kinds {set(kinds)}")
    first = kinds.index("region_limit")
    last = len(kinds) - 1 - kinds[::-1].index("region_limit")
    check(set(kinds[first:last + 1]) == {"region_limit"}, "the limit points are not one stretch")
    check({p["branch"] for p in points[:last + 1]} == {"dew"} and
          {p["branch"] for p in points[last + 1:]} == {"bubble"},
          "the limit does not lie between the dew and the bubble branch")
    return first, last


def group_envelope_region_limit():
    for mix in LIMIT_MIXES:
        d, proc = run_json("envelope", "--mix", mix)
        env = d["envelope"]
        pts = env["points"]
        check(env["complete"] is True and proc.stderr == "", f"{mix}: {env['complete']} "
              f"{proc.stderr}")
        check(d["junction"] == "region_limit", f"{mix}: junction {d['junction']}")
        check(d["critical"]["found"] is False and d["eos_critical"]["found"] is True,
              f"{mix}: critical {d['critical']}, eos {d['eos_critical']}")
        first, last = limit_stretch(pts)
        # Along the limit the vapour fraction falls from the dew end (1) to
        # the bubble end (0), strictly inside; the split holds its material
        # balance z = (1 - beta) x + beta y.
        beta = [p["vapour_fraction"] for p in pts[first:last + 1]]
        check(all(1 > a > b > 0 for a, b in zip(beta, beta[1:])), f"{mix}: beta {beta}")
        feed = {c["name"]: c["fraction"] for c in d["mixture"]}
        for p in pts[first:last + 1]:
            b = p["vapour_fraction"]
            for n, zi in feed.items():
                close((1 - b) * p["x"][n] + b * p["y"][n], zi, 1e-8, f"{mix}: balance of {n}")
        # The limit bounds the region of splits: a flash of the feed just
        # below a limit point splits it, just above it gives one phase.
        p = pts[(first + last) // 2]
        inside, _ = run_json("flash", "--mix", mix, "--T", repr(p["T"]), "--P",
                             repr(p["P"] * 0.99))
        outside, _ = run_json("flash", "--mix", mix, "--T", repr(p["T"]), "--P",
                              repr(p["P"] * 1.01))
        check(0 < inside["vapour_fraction"] < 1, f"{mix}: no split below the limit {inside}")
        check(outside["vapour_fraction"] in (0, 1), f"{mix}: a split above the limit {outside}")
        # The CSV names the same kinds in the same rows.
        rows = list(csv.DictReader(io.StringIO(run("envelope", "--mix", mix).stdout)))
        kinds = [r["kind"] for r in rows if r["curve"] == "envelope"]
        check(kinds == [p["kind"] for p in pts], f"{mix}: CSV kinds")
        check("critical" not in [r["curve"] for r in rows], f"{mix}: a critical row in the CSV")


def group_critical():
    d, _ = run_json("critical", "--mix", ENV_MIX)
    e, _ = run_json("envelope", "--mix", ENV_MIX)
    check(d["ok"] is True and d["errors"] == [], f"critical: {d}")
    for name in ("critical", "cricondenbar", "cricondentherm"):
        check(d[name] == e[name], f"{name}: {d[name]} is not the envelope's {e[name]}")
    eos = d["eos_critical"]
    check(eos["found"] is True, f"eos critical {eos}")
    check(eos["T"] == e["eos_critical"]["T"] and eos["P"] == e["eos_critical"]["P"],
          "the EOS critical point of zeot critical and of zeot envelope")
    check(369.0 < eos["T"] < 426.0, f"critical T {eos['T']} outside the pure critical points")
    # Propane and n-butane have no K-value correction pair: the critical point
    # of the equation of state is the envelope's. Nitrogen and methane have
    # one: the correction moves the envelope's critical point off the EOS's.
    close(eos["T"], d["critical"]["T"], 1e-6, "EOS and envelope critical T")
    close(eos["P"], d["critical"]["P"], 1e-6, "EOS and envelope critical P")
    pair, _ = run_json("critical", "--mix", PAIR_MIX)
    check(pair["critical"]["found"] and pair["eos_critical"]["found"], f"{pair}")
    check(abs(pair["critical"]["T"] - pair["eos_critical"]["T"]) > 1e-3,
          f"nitrogen + methane: the critical points {pair['critical']} and "
          f"{pair['eos_critical']} coincide despite the correction pair")
    # rho = M / V with the mixture's molar mass.
    comps = {c["name"]: c for c in run_json("components")[0]["components"]}
    M = 0.5 * comps["propane"]["M"] + 0.5 * comps["n-butane"]["M"]
    close(eos["density"], M / eos["molar_volume"], 1e-6, "critical density")
    table = run("critical", "--mix", ENV_MIX).stdout
    for text in ("envelope critical point", "EOS critical point", "cricondenbar",
                 "cricondentherm", "T / K", "P / Pa"):
        check(text in table, f"critical table lacks {text!r}:\n{table}")
    check(d["junction"] == "critical_point" and "no critical point" not in table,
          f"propane + n-butane: junction {d['junction']}")
    # Branches that end at the region's limit: said plainly, with the EOS
    # critical point, the cricondenbar and the cricondentherm still given.
    gas = LIMIT_MIXES[1]
    g, _ = run_json("critical", "--mix", gas)
    check(g["junction"] == "region_limit" and g["critical"]["found"] is False, f"{g}")
    for name in ("eos_critical", "cricondenbar", "cricondentherm"):
        check(g[name]["found"] is True, f"natural gas: {name} {g[name]}")
    table = run("critical", "--mix", gas).stdout
    check("The envelope has no critical point" in table and "limit of the two-phase" in table,
          f"natural gas: the table does not say why there is no critical point:\n{table}")
    for name in ("EOS critical point", "cricondenbar", "cricondentherm"):
        row = next(l for l in table.splitlines() if l.strip().startswith(name))
        check("not found" not in row, f"natural gas: {row}")


def group_binary():
    # pxy at 250 K: methane is above its critical temperature, so the branch
    # runs from pure n-butane to a critical end.
    svg = os.path.join(WORK, "pxy.svg")
    d, _ = run_json("pxy", "--mix", "methane,nC4", "--T", "250", "--svg", svg)
    check(d["components"] == ["methane", "n-butane"] and d["T"] == 250, f"pxy header {d}")
    check(len(d["branches"]) >= 1, "pxy branches")
    b = d["branches"][0]
    check(b["critical_end"] is True, "pxy at 250 K ends at a critical point")
    pts = b["points"]
    check(len(pts) >= 20, f"pxy points {len(pts)}")
    for p in pts:
        check(p["T"] == 250 and p["y1"] >= p["x1"] - 1e-9, f"pxy point {p}")
    start = min(pts, key=lambda p: p["x1"])
    check(start["x1"] < 1e-9, f"pxy starts at x1 = {start['x1']}")
    end = pts[-1]
    check(abs(end["x1"] - end["y1"]) < 1e-6, f"the critical end {end}: x1 = y1")
    pure, _ = run_json("bubble", "--mix", "n-butane=1", "--T", "250")
    close(start["P"], pure["P"], 1e-3, "pxy at pure n-butane: its vapour pressure")
    check(os.path.getsize(svg) > 1000, "pxy SVG")

    # txy at 1 bar: both ends are pure boiling points.
    csv_text = run("txy", "--mix", "methane,ethane", "--P", "1bar", "--points", "21").stdout
    rows = list(csv.DictReader(io.StringIO(csv_text)))
    check(list(rows[0]) == ["branch", "critical_end", "T_K", "P_Pa", "x_methane", "y_methane"],
          f"txy CSV header {list(rows[0])}")
    t, _ = run_json("txy", "--mix", "methane,ethane", "--P", "1bar", "--points", "21")
    pts = [p for br in t["branches"] for p in br["points"]]
    check(len(rows) == len(pts) and len(pts) >= 21, f"txy rows {len(rows)}, points {len(pts)}")
    check(all(p["P"] == 1e5 for p in pts), "txy pressure")
    for name, x in (("ethane", 0.0), ("methane", 1.0)):
        end = min(pts, key=lambda p: abs(p["x1"] - x))
        check(abs(end["x1"] - x) < 1e-9 and abs(end["y1"] - x) < 1e-9, f"txy end {end}")
        pure, _ = run_json("bubble", "--mix", f"{name}=1", "--P", "1bar")
        close(end["T"], pure["T"], 1e-3, f"txy at pure {name}: its boiling point")


def csv_dicts(text):
    header, rows = read_csv(text)
    return [dict(zip(header, r)) for r in rows]


def group_inputs():
    """Units on T and P, the warning on a bare pressure below 100 Pa, amounts
    normalised, --mass, range refusals, suggestions and --basis mass."""
    ref, _ = run_json("flash", "--mix", MIX, "--T", "200", "--P", "2e6")

    # Values with units: the same state as the SI numbers they stand for.
    cases = [
        (["--T", "200", "--P", "20bar"], 200.0, 2e6),
        (["--T", "200", "--P", "2MPa"], 200.0, 2e6),
        (["--T", "200", "--P", "2000kPa"], 200.0, 2e6),
        (["--T", "200", "--P", "2000 kPa"], 200.0, 2e6),
        (["--T", "200K", "--P", "2e6Pa"], 200.0, 2e6),
        (["--T", "-73.15C", "--P", "2e6"], 200.0, 2e6),
        (["--T", "-99.67F", "--P", "2e6"], 200.0, 2e6),
        (["--T", "300", "--P", "101.325kPa"], 300.0, 101325.0),
        (["--T", "300", "--P", "1atm"], 300.0, 101325.0),
        (["--T", "300", "--P", "14.7psi"], 300.0, 14.7 * 6894.757293168361),
        (["--T", "25C", "--P", "1bar"], 298.15, 1e5),
        (["--T", "77F", "--P", "1bar"], 298.15, 1e5),
    ]
    for args, T, P in cases:
        d, proc = run_json("flash", "--mix", MIX, *args)
        close(d["T"], T, 1e-12, f"T of {args}")
        close(d["P"], P, 1e-12, f"P of {args}")
        check(proc.stderr == "", f"{args}: stderr {proc.stderr!r}")
        if (d["T"], d["P"]) == (200.0, 2e6):
            check(d["vapour_fraction"] == ref["vapour_fraction"], f"{args}: another state")
        elif (T, P) == (200.0, 2e6):  # a conversion rounded in the last bits
            close(d["vapour_fraction"], ref["vapour_fraction"], 1e-9, f"{args}: another state")

    # Units in sweeps and ranges, the step of a temperature sweep a difference.
    t = csv_dicts(run("table", "--mix", MIX, "--T", "0C:20C:10C", "--P", "1bar:1bar:1bar").stdout)
    check([float(r["T_K"]) for r in t] == [273.15, 283.15, 293.15], f"T sweep in C: {t}")
    check({float(r["P_Pa"]) for r in t} == {1e5}, "P in bar of the sweep")
    t = csv_dicts(run("table", "--mix", MIX, "--T", "300", "--P", "1bar:3bar:1bar").stdout)
    check([float(r["P_Pa"]) for r in t] == [1e5, 2e5, 3e5], f"P sweep in bar: {t}")
    run("bubble", "--mix", MIX, "--P", "20bar", "--T0", "-80C", "--dT", "30K")

    # A bare pressure below 100 Pa is read as Pa with a warning on stderr;
    # one at 100 Pa or above, or with a unit, gets none.
    for value, warned in (("20", True), ("99.9", True), ("100", False), ("20Pa", False),
                          ("20bar", False)):
        proc = run("flash", "--mix", MIX, "--T", "300", "--P", value)
        has = "warning" in proc.stderr and "--P" in proc.stderr and "Pa" in proc.stderr
        check(has == warned, f"--P {value}: stderr {proc.stderr!r}")
    d, proc = run_json("flash", "--mix", MIX, "--T", "300", "--P", "20")
    check(d["P"] == 20.0, f"a bare --P 20 is 20 Pa: {d['P']}")
    check("warning" in proc.stderr, "warning with --json")

    # Unknown units and bad values: command-line mistakes.
    for args, words in (
        (["--T", "200", "--P", "20furlong"], ["--P", "20furlong", "bar"]),
        (["--T", "200Q", "--P", "2e6"], ["--T", "200Q", "K, C, F"]),
        (["--T", "200", "--P", "2mpa"], ["--P", "MPa"]),
        (["--T", "200", "--P", "bar"], ["--P", "not a number"]),
    ):
        proc = run("flash", "--mix", MIX, *args, expect=2)
        one_line_error(proc, *words)

    # Values clearly not meant: refused with a message naming the argument.
    for args, words in (
        (["--T", "2e6", "--P", "200"], ["code 503", "argument T of flash_tp", "K"]),
        (["--T", "200", "--P", "2e10"], ["code 504", "argument P of flash_tp", "Pa"]),
        (["--T", "200", "--P", "20000bar"], ["code 504", "argument P", "Pa"]),
        (["--T", "6000K", "--P", "1bar"], ["code 503", "argument T"]),
    ):
        proc = run("flash", "--mix", MIX, *args, expect=1)
        one_line_error(proc, *words)
    proc = run("dew", "--mix", MIX, "--T", "1e5", expect=1)
    one_line_error(proc, "code 503", "argument T of saturation_pressure")

    # Amounts are normalised: 50/50 is 0.5/0.5; 0.5/0.7 is 5/12, 7/12.
    d, _ = run_json("flash", "--mix", "methane=50,ethane=50", "--T", "200", "--P", "2e6")
    check([m["fraction"] for m in d["mixture"]] == [0.5, 0.5], f"{d['mixture']}")
    check(d["vapour_fraction"] == ref["vapour_fraction"], "50/50 gives another state")
    check(d["enthalpy"] == ref["enthalpy"], "50/50 gives another enthalpy")
    d, _ = run_json("flash", "--mix", "methane=0.5,ethane=0.7", "--T", "200", "--P", "2e6")
    close(d["mixture"][0]["fraction"], 0.5 / 1.2, 1e-15, "normalised methane")
    for phase in ("liquid", "vapour"):
        comp = d[phase]["composition"]
        check(all(0.0 <= v <= 1.0 for v in comp.values()), f"{phase} composition {comp}")
    for mix, code in (("methane=0,ethane=0", "507"), ("methane=-1,ethane=2", "506")):
        proc = run("flash", "--mix", mix, "--T", "200", "--P", "2e6", expect=2)
        one_line_error(proc, code, "methane" if code == "506" else "sum")

    # --mass: mass fractions converted with the bank's molar masses.
    bank, _ = run_json("components")
    M = {c["name"]: c["M"] for c in bank["components"]}
    d, _ = run_json("flash", "--mix", "methane=0.3,ethane=0.7", "--mass", "--T", "300",
                    "--P", "1e5")
    n1, n2 = 0.3 / M["methane"], 0.7 / M["ethane"]
    close(d["mixture"][0]["fraction"], n1 / (n1 + n2), 1e-12, "--mass methane")
    close(d["mixture"][1]["fraction"], n2 / (n1 + n2), 1e-12, "--mass ethane")
    close(d["mixture"][0]["fraction"] * M["methane"] / d["molar_mass"], 0.3, 1e-6,
          "mass fraction back from the molar mass")
    d30, _ = run_json("flash", "--mix", "methane=30,ethane=70", "--mass", "--T", "300",
                      "--P", "1e5")
    close(d30["mixture"][0]["fraction"], d["mixture"][0]["fraction"], 1e-15, "mass percent")

    # Suggestions for a typo.
    proc = run("flash", "--mix", "methan=0.5,ethane=0.5", "--T", "200", "--P", "2e6", expect=2)
    one_line_error(proc, "methan", "Did you mean 'methane'?", "600")

    # --basis mass: enthalpy, entropy and heat capacities per kilogram.
    molar = run("flash", "--mix", MIX, "--T", "200", "--P", "2e6").stdout
    mass = run("flash", "--mix", MIX, "--T", "200", "--P", "2e6", "--basis", "mass").stdout
    check(re.search(r"^  enthalpy +J/mol ", molar, re.M) is not None, f"molar table:\n{molar}")
    for row, unit in (("enthalpy", "J/kg"), ("entropy", r"J/\(kg K\)"),
                      ("heat capacity cp", r"J/\(kg K\)"), ("heat capacity cv", r"J/\(kg K\)")):
        check(re.search(r"^  %s +%s " % (row, unit), mass, re.M) is not None,
              f"--basis mass lacks {row} in {unit}:\n{mass}")
    check("J/mol" not in mass and "J/(mol K)" not in mass, f"molar units left:\n{mass}")

    def row_values(text, row):
        line = next(l for l in text.splitlines() if l.startswith("  " + row + " "))
        return [float(v) for v in line.split()[-3:] if v != "-"]

    d = ref
    for row, key in (("enthalpy", "enthalpy"), ("entropy", "entropy")):
        liquid, vapour, mixture = row_values(mass, row)
        close(liquid, d["liquid"][key] / d["liquid"]["molar_mass"], 1e-5, f"liquid {row}")
        close(vapour, d["vapour"][key] / d["vapour"]["molar_mass"], 1e-5, f"vapour {row}")
        close(mixture, d[key] / d["molar_mass"], 1e-5, f"mixture {row}")
    for phase in ("liquid", "vapour"):
        p = d[phase]
        check(p["h_mass"] == p["enthalpy"] / p["molar_mass"], f"json {phase} h_mass")
        check(p["s_mass"] == p["entropy"] / p["molar_mass"], f"json {phase} s_mass")
        check(p["cp_mass"] == p["cp"] / p["molar_mass"], f"json {phase} cp_mass")
    check(d["vapour"]["cv_mass"] == d["vapour"]["cv"] / d["vapour"]["molar_mass"], "cv_mass")
    check(d["liquid"]["cv_mass"] is None, "no cv_mass of the liquid")
    check(d["h_mass"] == d["enthalpy"] / d["molar_mass"], "json h_mass")
    check(d["units"]["h_mass"] == "J/kg" and d["units"]["cp_mass"] == "J/(kg K)", "units")

    t_molar = csv_dicts(run("table", "--mix", MIX, "--T", "200:210:10", "--P", "2e6").stdout)
    t_mass = csv_dicts(run("table", "--mix", MIX, "--T", "200:210:10", "--P", "2e6",
                          "--basis", "mass").stdout)
    for a, b in zip(t_molar, t_mass):
        check("H_J_kg" in b and "H_J_mol" not in b, f"mass columns: {list(b)}")
        M_mix = float(a["molar_mass_kg_mol"])
        close(float(b["H_J_kg"]), float(a["H_J_mol"]) / M_mix, 1e-8, "CSV H per kg")
        close(float(b["S_J_kgK"]), float(a["S_J_molK"]) / M_mix, 1e-8, "CSV S per kg")
        close(float(b["vapour_cp_J_kgK"]),
              float(a["vapour_cp_J_molK"]) / float(a["vapour_molar_mass_kg_mol"]), 1e-8,
              "CSV cp per kg")
    one_line_error(run("flash", "--mix", MIX, "--T", "200", "--P", "2e6", "--basis", "kg",
                       expect=2), "--basis", "kg")

    # The help tells the units, --mass and --basis.
    h = run("flash", "--help").stdout
    for text in ("--mass", "--basis", "20bar", "25C", "100 Pa"):
        check(text in h, f"zeot flash --help lacks {text!r}")


def group_properties():
    alkanes = "propane=0.3,n-butane=0.4,n-pentane=0.3"
    table = run("flash", "--mix", alkanes, "--T", "340", "--P", "7e5", "--properties").stdout
    for text in ("derived properties", "speed of sound", "Joule-Thomson coefficient",
                 "isothermal compressibility", "ln phi propane", "K-value n-pentane"):
        check(text in table, f"flash --properties table lacks {text!r}:\n{table}")
    plain = run("flash", "--mix", alkanes, "--T", "340", "--P", "7e5").stdout
    check("derived properties" not in plain, "flash without --properties prints them")
    d, _ = run_json("flash", "--mix", alkanes, "--T", "340", "--P", "7e5", "--properties")
    props = d["properties"]
    for phase in ("liquid", "vapour"):
        check(props[phase]["present"] is True, f"{phase} of the split not present")
        for key in ("speed_of_sound", "joule_thomson", "isothermal_compressibility",
                    "volume_expansivity", "cv", "cp", "cp_cv_ratio", "isentropic_exponent",
                    "dP_dT_V", "dP_dV_T", "dH_dP_T", "residual_gibbs_energy", "ln_phi",
                    "dln_phi_dT", "dln_phi_dP", "dln_phi_dn"):
            check(key in props[phase], f"properties.{phase}.{key} missing")
        # Outside the window 0.95 < T/Tc < 1 the heat capacities are the state's.
        close(props[phase]["cp"], d[phase]["cp"], 1e-6, f"{phase} cp")
        check(props[phase]["speed_of_sound"] > 0, f"{phase} speed of sound")
    check("speed_of_sound" in d["properties_units"], "units of the properties")
    check(len(props["K"]) == 3, "K-values of the split")
    # The equilibrium Joule-Thomson coefficient is the slope of the flash at
    # the state's enthalpy.
    H = d["enthalpy"]
    T_up, _ = run_json("flash", "--mix", alkanes, "--P", str(7e5 + 1e3), "--H", repr(H))
    T_down, _ = run_json("flash", "--mix", alkanes, "--P", str(7e5 - 1e3), "--H", repr(H))
    close(props["joule_thomson"], (T_up["T"] - T_down["T"]) / 2e3, 1e-4,
          "two-phase Joule-Thomson coefficient and the flash at given enthalpy")
    # The saturation slope of a bubble point, against the bubble pressures
    # at T +- 0.01 K.
    b, _ = run_json("bubble", "--mix", alkanes, "--T", "330", "--properties")
    up, _ = run_json("bubble", "--mix", alkanes, "--T", "330.01")
    down, _ = run_json("bubble", "--mix", alkanes, "--T", "329.99")
    close(b["properties"]["saturation_slope"], (up["P"] - down["P"]) / 0.02, 1e-5,
          "saturation slope of the bubble curve")

    csv_text = run("table", "--mix", alkanes, "--T", "300:360:20", "--P", "7e5",
                   "--properties").stdout
    rows = list(csv.reader(io.StringIO(csv_text)))
    header = rows[0]
    for col in ("liquid_speed_of_sound_m_s", "vapour_joule_thomson_K_Pa",
                "two_phase_speed_of_sound_m_s", "saturation_slope_Pa_K", "K_propane"):
        check(col in header, f"table --properties lacks the column {col}")
    check(all(len(r) == len(header) for r in rows[1:]), "rows of table --properties")
    check(len(rows) == 5, f"table --properties has {len(rows) - 1} rows")
    plain_header = next(csv.reader(io.StringIO(run("table", "--mix", alkanes, "--T", "300",
                                                   "--P", "7e5").stdout)))
    check("liquid_speed_of_sound_m_s" not in plain_header, "table without --properties")

    # --pairs: a file setting the bank's own pair factor changes nothing, a
    # different factor moves the split; a file that does not read is refused.
    os.makedirs(WORK, exist_ok=True)
    same = os.path.join(WORK, "same_pairs.json")
    other = os.path.join(WORK, "other_pairs.json")
    with open(same, "w") as f:
        json.dump({"pair_factors": [{"id1": "propane", "id2": "n-butane", "value": 1.0}]}, f)
    with open(other, "w") as f:
        json.dump({"pair_factors": [{"id1": "propane", "id2": "n-butane", "value": 0.95}]}, f)
    args = ("flash", "--mix", alkanes, "--T", "340", "--P", "7e5")
    base, _ = run_json(*args)
    with_same, _ = run_json(*args, "--pairs", same)
    with_other, _ = run_json(*args, "--pairs", other)
    check(with_same["vapour_fraction"] == base["vapour_fraction"], "--pairs with the bank's value")
    check(with_other["vapour_fraction"] != base["vapour_fraction"], "--pairs with another value")
    one_line_error(run(*args, "--pairs", os.path.join(WORK, "missing.json"), expect=2),
                   "--pairs", "602")


MR_MIX = "nitrogen=0.2,methane=0.3,ethane=0.25,propane=0.25"
MR_CONDITIONS = ("--P-high", "20bar", "--P-low", "2bar", "--T-cold", "100", "--T-warm", "300")


def group_cycles():
    d, _ = run_json("cycle", "mrjt", "--mix", MR_MIX, *MR_CONDITIONS, "--temperatures", "21")
    points = d["points"]
    check(len(points) == 21 and d["failures"] == [] and d["minimum_over_all_points"], f"{d}")
    # dh_T is the difference of the enthalpies `zeot flash` reports.
    for p in (points[0], points[7], points[20]):
        high, _ = run_json("flash", "--mix", MR_MIX, "--T", repr(p["T_K"]), "--P", "2e6")
        low, _ = run_json("flash", "--mix", MR_MIX, "--T", repr(p["T_K"]), "--P", "2e5")
        check(p["h_high_J_mol"] == high["enthalpy"] and p["h_low_J_mol"] == low["enthalpy"],
              f"T = {p['T_K']}: {p} against the flashes")
        check(p["dh_J_mol"] == low["enthalpy"] - high["enthalpy"], f"dh at {p['T_K']}")
    smallest = min(points, key=lambda p: p["dh_J_mol"])
    check(d["min_dh_J_mol"] == smallest["dh_J_mol"] and d["T_at_min_K"] == smallest["T_K"],
          f"minimum {d['min_dh_J_mol']} at {d['T_at_min_K']}")
    r = d["recuperator"]
    check(r["status"] == "computed" and abs(r["pinch_dT_K"]) < 1e-9 and r["feasible"], f"{r}")
    close(r["h_cold_out_J_mol"] - r["h_hot_in_J_mol"], r["load_J_mol"], 1e-9, "warm-end balance")
    close(r["h_cold_in_J_mol"] - r["h_hot_out_J_mol"], r["load_J_mol"], 1e-9, "cold-end balance")
    check(len(r["profile"]) == 21, "profile points")
    table = run("cycle", "mrjt", "--mix", MR_MIX, *MR_CONDITIONS, "--temperatures", "21").stdout
    for text in ("minimum dh_T", "<- minimum", "recuperator: load", "pinch", "T_hot/K"):
        check(text in table, f"cycle mrjt table lacks {text!r}:\n{table}")
    # The pictures: dh_T with its minimum, the streams with the pinch.
    os.makedirs(WORK, exist_ok=True)
    dh_svg = os.path.join(WORK, "dh.svg")
    profile_svg = os.path.join(WORK, "profile.svg")
    run("cycle", "mrjt", "--mix", MR_MIX, *MR_CONDITIONS, "--temperatures", "21", "--svg", dh_svg,
        "--profile-svg", profile_svg)
    for path, ids in ((dh_svg, ("dh", "minimum")), (profile_svg, ("hot", "cold", "pinch"))):
        with open(path) as f:
            text = f.read()
        check(text.startswith("<svg") or text.startswith("<?xml"), f"{path} is no SVG")
        for i in ids:
            check(f'id="{i}"' in text, f"{path} lacks the group {i!r}")
    # A smaller load: a pinch above zero.
    lower, _ = run_json("cycle", "mrjt", "--mix", MR_MIX, *MR_CONDITIONS, "--temperatures", "21",
                        "--load", repr(0.8 * d["min_dh_J_mol"]))
    check(lower["recuperator"]["pinch_dT_K"] > 0.5, f"{lower['recuperator']['pinch_dT_K']}")
    # Refused conditions and command-line mistakes.
    one_line_error(run("cycle", "mrjt", "--mix", MR_MIX, "--P-high", "2bar", "--P-low", "20bar",
                       "--T-cold", "100", "--T-warm", "300", expect=1), "504")
    run("cycle", "mrjt", "--mix", MR_MIX, "--P-high", "20bar", expect=2)
    # Failed states: listed with their codes, told on standard error.
    os.makedirs(WORK, exist_ok=True)
    pairs = os.path.join(WORK, "failing_pairs.json")
    with open(pairs, "w") as f:
        json.dump({"pair_factors": [{"id1": "methane", "id2": "ethane", "value": -5.0}]}, f)
    bad, proc = run_json("cycle", "mrjt", "--mix", MR_MIX, *MR_CONDITIONS, "--temperatures",
                         "41", "--pairs", pairs)
    check(bad["failures"] and not bad["minimum_over_all_points"], f"{bad['failures']}")
    check(bad["recuperator"]["status"] == "table_failed", f"{bad['recuperator']}")
    check(proc.stderr.count("warning: the flash at") == len(bad["failures"]), proc.stderr)

    # The optimiser: the same answer on any thread count, progress on
    # standard error, the best cycle's minimum is the objective.
    args = ("optimise", "--mix", "nitrogen=0.2,methane=0.5,propane=0.3", "--free",
            "methane=0:0.8,propane=0:1", "--P-high", "20bar", "--P-low", "2bar", "--T-cold",
            "110", "--T-warm", "300", "--temperatures", "30", "--starts", "3")
    a, proc = run_json(*args, "--threads", "1", "--progress")
    b, _ = run_json(*args, "--threads", "4", "--no-progress")
    check(a["best"] == b["best"] and a["best_objective"] == b["best_objective"], f"{a} {b}")
    check("optimise: round" in proc.stderr, f"no progress on stderr: {proc.stderr!r}")
    check(a["cycle"]["min_dh_J_mol"] == a["best_objective"], "objective and its cycle")
    check(a["best"]["nitrogen"] == 0.2 or abs(a["best"]["nitrogen"] - 0.2) < 1e-15, f"{a['best']}")
    check(len(a["starts"]) == 3 and a["failures"] == [] and a["converged"], f"{a}")
    one_line_error(run("optimise", "--mix", "nitrogen=0.2,methane=0.5,propane=0.3", "--free",
                       "methane=0:0.8", "--P-high", "20bar", "--P-low", "2bar", "--T-cold", "110",
                       "--T-warm", "300", expect=1), "505")
    # The COP objective: the best cycle's COP is the objective, and it is the
    # same cycle `zeot cycle vc` computes for the best composition.
    vc = ("--evaporator", "-10C", "--condenser", "40C", "--evaporator-meaning", "mean",
          "--condenser-meaning", "mean", "--superheat", "5", "--subcooling", "2")
    c, _ = run_json("optimise", "--objective", "cop", "--mix", "propane=0.6,isobutane=0.4",
                    "--free", "propane=0.15:0.7,isobutane=0:1", "--starts", "2", "--no-progress",
                    *vc)
    check(c["objective"] == "cop_cooling" and c["cycle"]["cop_cooling"] == c["best_objective"],
          f"{c}")
    check(0.33 < c["best"]["propane"] < 0.40, f"{c['best']}")
    best = ",".join(f"{k}={v!r}" for k, v in c["best"].items())
    again, _ = run_json("cycle", "vc", best, *vc)
    check(abs(again["cop_cooling"] - c["best_objective"]) <= 1e-12 * c["best_objective"],
          f"{again.get('cop_cooling')} {c}")
    one_line_error(run("optimise", "--objective", "cop", "--mix", "propane=0.6,isobutane=0.4",
                       "--free", "propane=0.15:0.7,isobutane=0:1", *vc, "--efficiency", "2",
                       expect=1), "505")
def svg_frame(svg):
    """The plot frame of an SVG of the tool: (x, y, width, height) in user
    units, the x and y data ranges and whether y is logarithmic."""
    m = re.search(r'<rect x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" height="([\d.]+)" '
                  r'fill="none" stroke="black" stroke-width="[\d.]+" '
                  r'data-x="([^"]+)" data-y="([^"]+)" data-y-scale="(\w+)"', svg)
    check(m is not None, "no plot frame with its data ranges in the SVG")
    frame = tuple(float(v) for v in m.groups()[:4])
    return (frame, tuple(float(v) for v in m.group(5).split()),
            tuple(float(v) for v in m.group(6).split()), m.group(7) == "log")


def svg_series(svg, series_id):
    """The data (x, y) of the vertices of a series' polyline."""
    (fx, fy, fw, fh), xr, yr, ylog = svg_frame(svg)
    m = re.search(r'id="%s">\s*<polyline [^>]*points="([^"]+)"' % re.escape(series_id), svg)
    check(m is not None, f"no series {series_id} in the SVG")
    out = []
    for pair in m.group(1).split():
        px, py = (float(v) for v in pair.split(","))
        x = xr[0] + (px - fx) / fw * (xr[1] - xr[0])
        t = (fy + fh - py) / fh
        y = 10 ** (math.log10(yr[0]) + t * (math.log10(yr[1]) - math.log10(yr[0]))) if ylog \
            else yr[0] + t * (yr[1] - yr[0])
        out.append((x, y))
    return out


def group_chart():
    """zeot chart ph|ts: the words after the command, the SVG on standard
    output or in a file, the isotherm drawn where the flash puts it, the
    families chosen, the overlay file read (and refused), the usage errors."""
    os.makedirs(WORK, exist_ok=True)
    # The chart and the mixture as words; the SVG on standard output.
    svg = run("chart", "ph", ENV_MIX, "--isotherms", "300,75C", "--isentropes", "none",
              "--vapour-fractions", "0.5").stdout
    check(svg.startswith("<?xml") and svg.rstrip().endswith("</svg>"), "an SVG document")
    for label in ("Specific enthalpy h / (kJ/kg)", "Pressure P / MPa", "bubble curve",
                  "dew curve", "critical point", "isotherms (K)", "300 K", "348.1 K"):
        check(f">{label}<" in svg, f"label {label!r} in the P-h chart")
    check('data-y-scale="log"' in svg, "a logarithmic pressure axis")
    check("isentrope" not in svg, "--isentropes none draws none")
    # The mixture's parts as words of their own give the same picture.
    check(run("chart", "ph", "propane=0.5", "n-butane=0.5", "--isotherms", "300,75C",
              "--isentropes", "none", "--vapour-fractions", "0.5").stdout == svg,
          "the mixture given as words")
    # Vertices of the 300 K isotherm are the flash's states at 300 K (to the
    # resolution of the drawing: 0.01 user units).
    (fx, fy, fw, fh), xr, yr, _ = svg_frame(svg)
    h_res = 0.01 / fw * (xr[1] - xr[0]) * 1e3  # J/kg
    points = svg_series(svg, "isotherm-300")
    check(len(points) > 20, "the isotherm's points")
    for h_kj, P_mpa in points[::max(1, len(points) // 6)]:
        d, _ = run_json("flash", "--mix", ENV_MIX, "--T", "300", "--P", repr(P_mpa * 1e6),
                        "--basis", "mass")
        h = d["h_mass"]
        # The pressure itself is read to 1e-4 relative; h moves with it
        # inside the dome, where the isotherm runs across P.
        tol = 3 * h_res + 2e-3 * abs(h)
        check(abs(h - h_kj * 1e3) <= tol,
              f"isotherm vertex at {P_mpa} MPa: h {h_kj * 1e3:.1f} J/kg drawn, flash {h:.1f}")

    # T-s in degrees Celsius with an overlay read from a CSV with a header.
    overlay = os.path.join(WORK, "cycle.csv")
    with open(overlay, "w") as f:
        f.write("# a made-up cycle\nT_K,P_Pa,h_J_kg,s_J_kgK,label\n"
                "270,3e5,5.0e5,-100,1\n340,1.4e6,5.6e5,-60,2\n320,1.4e6,2.6e5,-1000,3\n"
                "270,3e5,2.6e5,-980,4\n")
    path = os.path.join(WORK, "ts.svg")
    proc = run("chart", "ts", "--mix", ENV_MIX, "--T-unit", "C", "--overlay", overlay,
               "--svg", path)
    check(proc.stdout == "", "nothing on standard output with --svg")
    with open(path, encoding="utf-8") as f:
        ts = f.read()
    for label in ("Specific entropy s / (kJ/(kg K))", "Temperature T / °C", "isobars (MPa)",
                  "isenthalps, h in kJ/kg", "cycle"):
        check(f">{label}<" in ts, f"label {label!r} in the T-s chart")
    drawn = svg_series(ts, "overlay-1")
    expected = [(-0.1, -3.15), (-0.06, 66.85), (-1.0, 46.85), (-0.98, -3.15), (-0.1, -3.15)]
    check(len(drawn) == 5, f"the overlay closed back to its first point: {len(drawn)} vertices")
    (fx, fy, fw, fh), xr, yr, _ = svg_frame(ts)
    for (x, y), (ex, ey) in zip(drawn, expected):
        check(abs(x - ex) < 0.02 / fw * (xr[1] - xr[0]) + 1e-9 and abs(y - ey) < 0.05,
              f"overlay vertex ({x}, {y}), expected ({ex}, {ey})")

    # States that fail are told, and their lines are broken there: with a
    # methane-ethane factor far outside the bank's, flashes of this mixed
    # refrigerant fail across the chart.
    os.makedirs(WORK, exist_ok=True)
    pairs = os.path.join(WORK, "chart_failing_pairs.json")
    with open(pairs, "w") as f:
        json.dump({"pair_factors": [{"id1": "methane", "id2": "ethane", "value": -5.0}]}, f)
    proc = run("chart", "ph", "nitrogen=0.2,methane=0.3,ethane=0.25,propane=0.25", "--pairs",
               pairs, "--T-range", "110:300", "--P-range", "2bar:20bar", "--vapour-fractions",
               "none")
    m = re.search(r"warning: (\d+) states on (\d+) lines failed \(first code (\d+)", proc.stderr)
    check(m is not None, f"a warning of the failed states: {proc.stderr!r}")
    failed, lines = int(m.group(1)), int(m.group(2))
    check(f">{failed} states failed (first code {m.group(3)}): gaps left open<" in proc.stdout,
          "the legend's note of the failed states")
    drawn = re.findall(r'id="(?:isentrope|isotherm)-[^"]*"', proc.stdout)
    check(len(drawn) >= lines, f"{lines} lines with gaps, {len(drawn)} lines drawn")

    # Mistakes in the command line: exit 2 with one line.
    for args, words in ((("chart",), ("ph",)),
                        (("chart", "hs", ENV_MIX), ("neither ph nor ts",)),
                        (("chart", "ph", ENV_MIX, "--overlay", os.path.join(WORK, "none.csv")),
                         ("--overlay",)),
                        (("chart", "ph", ENV_MIX, "--vapour-fractions", "0.5,1.5"),
                         ("vapour fraction", "505")),
                        (("chart", "ph", ENV_MIX, "--T-range", "400:300"), ("--T-range",)),
                        (("chart", "ts", ENV_MIX, "--T-unit", "F"), ("--T-unit",))):
        one_line_error(run(*args, expect=2), *words)


CYCLE_MIX = "propane=0.5,isobutane=0.5"
CYCLE_ARGS = ("--evaporator", "-10C", "--condenser", "40C", "--superheat", "5",
              "--subcooling", "2", "--efficiency", "0.7")


def group_cycle():
    """zeot cycle vc: the energy balance of the points it reports, the same
    cycle with the mixture as a word or as --mix, its discharge against
    `zeot flash` at its pressure and enthalpy, the table, the refusals."""
    h = run("cycle", "vc", "--help")
    check(h.stdout.startswith("usage: zeot cycle vc"), f"zeot cycle vc --help: {h.stdout[:200]}")
    check("cycle vc" in run("--help").stdout, "zeot --help does not list cycle vc")
    one_line_error(run("cycle", expect=2), "cycle vc")
    for extra in ((), ("--ihx", "0.6"), ("--evaporator-meaning", "mean", "--condenser-meaning",
                                         "mean", "--suction-drop", "0.05bar")):
        d, _ = run_json("cycle", "vc", CYCLE_MIX, *CYCLE_ARGS, *extra)
        check(d["ok"] and d["command"] == "cycle vc", f"cycle vc {extra}: {d}")
        hs = {p["name"]: p["h"] for p in d["points"]}
        q_e = hs["evaporator_outlet"] - hs["valve_outlet"]
        w = hs["compressor_discharge"] - hs["compressor_suction"]
        q_c = hs["condenser_inlet"] - hs["condenser_outlet"]
        check(abs(q_e + w - q_c) <= 1e-9 * q_c, f"cycle vc {extra}: energy balance {q_e} {w} {q_c}")
        close(d["cop_cooling"], q_e / w, 1e-12, "COP")
        check(("ihx_liquid_outlet" in hs) == ("--ihx" in extra), f"IHX points {list(hs)}")
        check(d["evaporator_profile"]["h"][0] == hs["valve_outlet"], "evaporator profile inlet")
        check(d["condenser_profile"]["T"][-1] == d["points"][5]["T"], "condenser profile outlet")
    plain, _ = run_json("cycle", "vc", CYCLE_MIX, *CYCLE_ARGS)
    named, _ = run_json("cycle", "vc", "--mix", CYCLE_MIX, "--evaporator", "263.15",
                        "--condenser", "313.15", "--superheat", "5K", "--subcooling", "2",
                        "--efficiency", "0.7")
    check(plain == named, "the mixture as a word and as --mix, C and K give different cycles")
    close(plain["spec"]["evaporator_temperature"], 263.15, 1e-12, "-10C")
    # The discharge is where `zeot flash` puts the pressure and enthalpy.
    dis = plain["points"][1]
    f, _ = run_json("flash", "--mix", CYCLE_MIX, "--P", repr(dis["P"]), "--H", repr(dis["h"]))
    close(f["T"], dis["T"], 1e-9, "discharge temperature against zeot flash --P --H")
    table = run("cycle", "vc", CYCLE_MIX, *CYCLE_ARGS, "--profiles").stdout
    for word in ("compressor_suction", "valve_outlet", "COP cooling", "condenser glide",
                 "Evaporator profile", "J/m3"):
        check(word in table, f"the cycle table lacks {word!r}")
    # --svg: the cycle drawn on the P-h chart, its four corners numbered.
    svg_path = os.path.join(WORK, "cycle.svg")
    run("cycle", "vc", CYCLE_MIX, *CYCLE_ARGS, "--svg", svg_path)
    with open(svg_path, encoding="utf-8") as f:
        svg = f.read()
    check("<svg" in svg and svg.rstrip().endswith("</svg>"), "cycle.svg is no SVG document")
    for word in ("cycle, COP 2.5", "Specific enthalpy", ">1<", ">4<"):
        check(word in svg, f"cycle.svg lacks {word!r}")
    mass = run("cycle", "vc", CYCLE_MIX, *CYCLE_ARGS, "--basis", "mass").stdout
    check("h / (J/kg)" in mass, "--basis mass does not print J/kg")
    # Refusals and failures: one line, the code, and with --json the error.
    one_line_error(run("cycle", "vc", CYCLE_MIX, "--evaporator", "50C", "--condenser", "40C",
                       expect=1), "503", "not below the condenser temperature")
    one_line_error(run("cycle", "vc", "CO2=1", "--evaporator", "-10C", "--condenser", "40C",
                       expect=1), "71", "above the two-phase region")
    e, _ = run_json("cycle", "vc", CYCLE_MIX, "--evaporator", "-10C", "--condenser", "40C",
                    "--efficiency", "1.5", expect=1)
    check(not e["ok"] and e["error"]["code"] == 505, f"efficiency 1.5: {e}")
    one_line_error(run("cycle", "vc", CYCLE_MIX, "--evaporator", "-10C", expect=2), "--condenser")
    one_line_error(run("cycle", "vc", CYCLE_MIX, *CYCLE_ARGS, "--ihx", "0.5", "--ihx-superheat",
                       "3", expect=2), "exclude")
    one_line_error(run("cycle", "vc", CYCLE_MIX, *CYCLE_ARGS, "--evaporator-meaning", "bubble",
                       expect=2), "--evaporator-meaning")


GROUPS = {name[len("group_"):]: fn for name, fn in globals().items() if name.startswith("group_")}

if __name__ == "__main__":
    group = sys.argv[3]
    os.makedirs(WORK, exist_ok=True)
    try:
        GROUPS[group]()
    except CheckFailed as e:
        print(f"FAILED {group}: {e}", file=sys.stderr)
        sys.exit(1)
    print(f"ok {group}")
