"""Rendering check of the phase-envelope plot of `zeot envelope`.

Usage: svg_render_check.py ZEOT_BINARY RSVG_CONVERT WORK_DIR

The tool writes the SVG; rsvg-convert (librsvg) renders it to PNG, which is
decoded here with zlib alone. The check passes when the renderer reports no
error and the picture holds what the plot promises: both curves in their
colours inside the plot frame, ink of the axis titles and tick labels outside
it, and the label texts in the SVG source.
"""

import os
import re
import struct
import subprocess
import sys
import zlib

ZEOT, RSVG, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
BUBBLE = (0x1F, 0x5F, 0xBF)
DEW = (0xD0, 0x43, 0x2B)


def fail(message):
    print(f"FAILED: {message}", file=sys.stderr)
    sys.exit(1)


def decode_png(data):
    """Width, height and rows of (r, g, b) tuples of an 8-bit RGB or RGBA PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]:
            fail(f"bad CRC in PNG chunk {kind!r}")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        fail(f"PNG layout depth={depth} colour={colour} interlace={interlace} not handled")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
            elif kind != 0:
                fail(f"unknown PNG filter {kind}")
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def near(px, colour, tol=40):
    return all(abs(p - c) <= tol for p, c in zip(px, colour))


def count(rows, x0, y0, x1, y1, test):
    return sum(1 for y in range(int(y0), int(y1)) for x in range(int(x0), int(x1)) if test(rows[y][x]))


def main():
    os.makedirs(WORK, exist_ok=True)
    svg = os.path.join(WORK, "render.svg")
    png = os.path.join(WORK, "render.png")
    for f in (svg, png):
        if os.path.exists(f):
            os.remove(f)
    proc = subprocess.run([ZEOT, "envelope", "--mix", "methane=0.5,ethane=0.5", "--svg", svg],
                          capture_output=True, text=True, timeout=120)
    if proc.returncode != 0:
        fail(f"zeot envelope exit {proc.returncode}: {proc.stderr}")
    with open(svg, encoding="utf-8") as f:
        text = f.read()
    for label in ("Temperature T / K", "Pressure P / MPa", "bubble curve", "dew curve",
                  "Phase envelope: methane 0.5 + ethane 0.5"):
        if f">{label}<" not in text:
            fail(f"label {label!r} not in the SVG")

    r = subprocess.run([RSVG, "--format=png", "--output", png, svg], capture_output=True, text=True,
                       timeout=120)
    if r.returncode != 0 or r.stderr.strip():
        fail(f"rsvg-convert exit {r.returncode}, stderr: {r.stderr.strip()}")
    with open(png, "rb") as f:
        width, height, rows = decode_png(f.read())

    # The frame of the plot area, as the SVG states it.
    m = re.search(r'<rect x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" height="([\d.]+)" '
                  r'fill="none" stroke="black"', text)
    if not m:
        fail("no plot frame in the SVG")
    fx, fy, fw, fh = (float(v) for v in m.groups())
    vb = re.search(r'viewBox="0 0 ([\d.]+) ([\d.]+)"', text)
    sx, sy = width / float(vb.group(1)), height / float(vb.group(2))
    x0, y0, x1, y1 = (fx + 3) * sx, (fy + 3) * sy, (fx + fw - 3) * sx, (fy + fh - 3) * sy

    white = (255, 255, 255)
    corner = rows[2][2]
    if not near(corner, white, 2):
        fail(f"background {corner} is not white")
    ink = count(rows, x0, y0, x1, y1, lambda p: not near(p, white, 8))
    blue = count(rows, x0, y0, x1, y1, lambda p: near(p, BUBBLE))
    red = count(rows, x0, y0, x1, y1, lambda p: near(p, DEW))
    dark = lambda p: sum(p) < 450  # text is black, its anti-aliased edges grey
    y_title = count(rows, 0, y0, fx * sx * 0.4, y1, dark)          # rotated y-axis title
    y_ticks = count(rows, fx * sx * 0.4, y0, fx * sx - 2, y1, dark)  # tick labels
    x_ticks = count(rows, x0, (fy + fh + 8) * sy, x1, (fy + fh + 28) * sy, dark)
    x_title = count(rows, x0, (fy + fh + 30) * sy, x1, height, dark)
    print(f"{width}x{height}: plot ink {ink}, bubble {blue}, dew {red}, y title {y_title}, "
          f"y ticks {y_ticks}, x ticks {x_ticks}, x title {x_title}")
    checks = [(blue > 300, "bubble curve pixels"), (red > 300, "dew curve pixels"),
              (ink > blue + red, "other ink in the plot (grid, legend)"),
              (y_title > 80, "y-axis title"), (y_ticks > 40, "y tick labels"),
              (x_ticks > 80, "x tick labels"), (x_title > 80, "x-axis title")]
    for ok, what in checks:
        if not ok:
            fail(f"{what} missing from the rendered PNG")
    # The curves lie in different places: more blue on the left half of the
    # plot (the bubble curve at lower temperatures), more red on the right.
    mid = (x0 + x1) / 2
    if not (count(rows, x0, y0, mid, y1, lambda p: near(p, BUBBLE)) >
            count(rows, mid, y0, x1, y1, lambda p: near(p, BUBBLE))):
        fail("bubble curve not on the low-temperature side")
    if not (count(rows, mid, y0, x1, y1, lambda p: near(p, DEW)) >
            count(rows, x0, y0, mid, y1, lambda p: near(p, DEW))):
        fail("dew curve not on the high-temperature side")
    print("ok svg render")


main()
