#!/usr/bin/env python3
"""Writes the tables of docs/components.md from the data bank (through the
Python package, which reads it from the native library's C functions: set
ZEOT_LIBRARY to the libzeot.so to use, or keep it in build/) and from the
accuracy report docs/accuracy.md.

    python3 tools/docs_components.py          rewrite the tables in place
    python3 tools/docs_components.py --check  exit 1 when they differ

The tables sit between the marker comments of docs/components.md; the text
around them is written by hand.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "python"))

import zeot  # noqa: E402
from zeot import _components  # noqa: E402

DOCUMENT = os.path.join(ROOT, "docs", "components.md")
ACCURACY = os.path.join(ROOT, "docs", "accuracy.md")


def number(v):
    """Up to 12 significant digits: every digit of the bank's values."""
    text = "%.12g" % v
    return "0" if text == "-0" else text


def constants_table():
    rows = [
        "| id | name | aliases | Tc (K) | Pc (MPa) | M (kg/mol) | Tb (K) | ΔHv at Tb (J/mol) "
        "| Riedel αc | parachor |",
        "|---|---|---|---|---|---|---|---|---|---|",
    ]
    for c in zeot.components():
        rows.append(
            "| %d | %s | %s | %s | %s | %s | %s | %s | %s | %s |"
            % (
                c.id,
                zeot.component_name(c.id),
                ", ".join(c.aliases) if c.aliases else "–",
                number(c.critical_temperature),
                number(c.critical_pressure / 1.0e6),
                number(c.molar_mass),
                number(c.boiling_temperature),
                number(c.vaporisation_enthalpy),
                number(c.riedel_factor),
                number(c.parachor),
            )
        )
    return "\n".join(rows)


def heat_capacity_table():
    rows = [
        "| id | name | A (J/(mol·K)) | B (J/(mol·K²)) | C (J/(mol·K³)) | D (J·K/mol) |",
        "|---|---|---|---|---|---|",
    ]
    for id_ in range(1, zeot.DATA_BANK_SIZE + 1):
        a, b, c, d = _components.heat_capacity(id_)  # J units: the stored values * 4.1868
        rows.append(
            "| %d | %s | %s | %s | %s | %s |"
            % (id_, zeot.component_name(id_), number(a), number(b), number(c), number(d))
        )
    return "\n".join(rows)


def accuracy_rows():
    """id -> cells of the two band tables of the accuracy report."""
    with open(ACCURACY, encoding="utf-8") as f:
        text = f.read()
    low = text[text.index("## Tr ≤ 0.95") :]
    low = low[: low.index("\n## ")]
    high = text[text.index("## 0.95 < Tr < 1") :]
    high = high[: high.index("\n## ")]

    def table(section):
        out = {}
        for line in section.splitlines():
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if cells and cells[0].isdigit():
                out[int(cells[0])] = cells
        return out

    return table(low), table(high)


def accuracy_table():
    low, high = accuracy_rows()
    rows = [
        "| id | name | Ω row | Tr of the data | Psat avg, Tr ≤ 0.95 | Psat max, Tr ≤ 0.95 "
        "| ρL avg, Tr ≤ 0.95 | ρL max, Tr ≤ 0.95 | Psat max, 0.95 < Tr < 0.99 "
        "| ρL max, 0.95 < Tr < 0.99 |",
        "|---|---|---|---|---|---|---|---|---|---|",
    ]
    for id_ in range(1, zeot.DATA_BANK_SIZE + 1):
        a = low[id_]
        b = high[id_]
        # Low band: id, component, row, points, Tr range, Psat avg, Psat max,
        # rhoL avg, rhoL max, ...; high band: ..., Psat max < 0.99, rhoL max < 0.99, ...
        rows.append(
            "| %d | %s | %s | %s | %s | %s | %s | %s | %s | %s |"
            % (id_, zeot.component_name(id_), a[2], a[4], a[5], a[6], a[7], a[8], b[7], b[8])
        )
    return "\n".join(rows)


TABLES = {
    "constants": constants_table,
    "heat capacity": heat_capacity_table,
    "accuracy": accuracy_table,
}


def render(document):
    for name, make in TABLES.items():
        begin = "<!-- begin table: %s (tools/docs_components.py) -->" % name
        end = "<!-- end table: %s -->" % name
        pattern = re.compile(re.escape(begin) + r".*?" + re.escape(end), re.S)
        if not pattern.search(document):
            raise SystemExit("%s lacks the markers of the %s table" % (DOCUMENT, name))
        document = pattern.sub(lambda _: begin + "\n" + make() + "\n" + end, document)
    return document


def main(argv):
    with open(DOCUMENT, encoding="utf-8") as f:
        current = f.read()
    wanted = render(current)
    if "--check" in argv:
        if wanted != current:
            print("docs/components.md is not what tools/docs_components.py writes; run it")
            return 1
        print("docs/components.md is up to date")
        return 0
    with open(DOCUMENT, "w", encoding="utf-8") as f:
        f.write(wanted)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
