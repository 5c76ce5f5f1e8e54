"""Rendering check of the plots of `zeot envelope`, `zeot pxy` and `zeot chart`.

Usage: svg_render_check.py ZEOT_BINARY RSVG_CONVERT WORK_DIR

The tool writes the SVG (and the JSON of the same calculation); rsvg-convert
(librsvg) renders it to PNG, which is decoded here with zlib alone. The check
passes when the renderer reports no error and the picture holds what the plot
promises: both branches of the envelope in their colours inside the plot
frame, the axis titles and tick labels outside it, the title inside the
picture (a six-component gas, whose title is long, included), a legend box
that no plotted polyline crosses, and the special points drawn where the JSON
puts them. A natural gas whose branches end at the limit of the two-phase
region has that limit drawn dash-dotted in its own colour, through the points
the JSON calls region_limit, joined to both branches, with its legend entry
and a subtitle that says the curve has no critical point. The P-h and T-s
charts render with the dome's branches in their colours, closed at the
critical point marker (propane + n-butane) or along the limit (methane +
ethane), a legend that no line crosses, labels on the lines that stay in
the frame, meet no other label and sit on their line, and a cycle read from
a CSV drawn on top where its values put it.
"""

import json
import os
import re
import struct
import subprocess
import sys
import zlib

ZEOT, RSVG, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
BUBBLE = (0x1F, 0x5F, 0xBF)
DEW = (0xD0, 0x43, 0x2B)
LIMIT = (0x5C, 0x3A, 0x1E)
MIX = "ethane=0.5,n-pentane=0.5"  # a wide envelope, closed through its critical point
GAS = "methane=0.83,ethane=0.07,propane=0.04,n-butane=0.02,nitrogen=0.03,carbon dioxide=0.01"
# Closed along the limit of the two-phase region, no critical point on the curve.
NATURAL_GAS = "nitrogen=0.02,methane=0.85,ethane=0.07,propane=0.04,n-butane=0.02"
THROUGH = "dew and bubble curves traced through the critical point"
ALONG = "dew and bubble curves joined along the limit of the two-phase region"
LIMIT_LABEL = "limit of the two-phase region"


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


def run(*args):
    proc = subprocess.run([ZEOT, *args], capture_output=True, text=True, timeout=120)
    if proc.returncode != 0:
        fail(f"zeot {' '.join(args)}: exit {proc.returncode}: {proc.stderr}")
    return proc


def render(svg, png):
    r = subprocess.run([RSVG, "--format=png", "--output", png, svg], capture_output=True, text=True,
                       timeout=120)
    if r.returncode != 0 or r.stderr.strip():
        fail(f"rsvg-convert {svg}: exit {r.returncode}, stderr: {r.stderr.strip()}")
    with open(png, "rb") as f:
        return decode_png(f.read())


class Picture:
    """An SVG of the tool with its rendered PNG and the geometry it states."""

    def __init__(self, name, args):
        self.svg = os.path.join(WORK, name + ".svg")
        png = os.path.join(WORK, name + ".png")
        for f in (self.svg, png):
            if os.path.exists(f):
                os.remove(f)
        self.data = json.loads(run(*args, "--svg", self.svg, "--json").stdout)
        with open(self.svg, encoding="utf-8") as f:
            self.text = f.read()
        self.width, self.height, self.rows = render(self.svg, png)
        vb = re.search(r'viewBox="0 0 ([\d.]+) ([\d.]+)"', self.text)
        self.sx = self.width / float(vb.group(1))
        self.sy = self.height / float(vb.group(2))
        m = re.search(r'<rect x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" height="([\d.]+)" '
                      r'fill="none" stroke="black" stroke-width="[\d.]+" '
                      r'data-x="([^"]+)" data-y="([^"]+)" data-y-scale="(\w+)"', self.text)
        if not m:
            fail(f"{name}: no plot frame with its data ranges in the SVG")
        self.frame = tuple(float(v) for v in m.groups()[:4])
        self.xrange = tuple(float(v) for v in m.group(5).split())
        self.yrange = tuple(float(v) for v in m.group(6).split())
        self.ylog = m.group(7) == "log"
        self.name = name

    def to_user(self, x, y):
        """Data (x, y) to user units of the SVG."""
        import math
        fx, fy, fw, fh = self.frame
        tx = (x - self.xrange[0]) / (self.xrange[1] - self.xrange[0])
        if self.ylog:
            ty = (math.log10(y) - math.log10(self.yrange[0])) / (
                math.log10(self.yrange[1]) - math.log10(self.yrange[0]))
        else:
            ty = (y - self.yrange[0]) / (self.yrange[1] - self.yrange[0])
        return fx + tx * fw, fy + fh - ty * fh

    def polylines(self):
        lines = []
        for pts in re.findall(r'<polyline [^>]*points="([^"]+)"', self.text):
            lines.append([tuple(float(v) for v in p.split(",")) for p in pts.split()])
        return lines

    def legend(self):
        m = re.search(r'<g id="legend">\s*<rect x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" '
                      r'height="([\d.]+)"', self.text)
        if not m:
            fail(f"{self.name}: no legend box")
        x, y, w, h = (float(v) for v in m.groups())
        return x, y, x + w, y + h


def segment_meets(box, a, b):
    """The segment a-b meets the box (x0, y0, x1, y1) (Liang-Barsky)."""
    x0, y0, x1, y1 = box
    t0, t1 = 0.0, 1.0
    dx, dy = b[0] - a[0], b[1] - a[1]
    for p, q in ((-dx, a[0] - x0), (dx, x1 - a[0]), (-dy, a[1] - y0), (dy, y1 - a[1])):
        if p == 0:
            if q < 0:
                return False
            continue
        t = q / p
        if p < 0:
            t0 = max(t0, t)
        else:
            t1 = min(t1, t)
        if t0 > t1:
            return False
    return True


def check_title_and_legend(pic):
    white = (255, 255, 255)
    fx, fy, fw, fh = pic.frame
    # The title band: ink, none of it at the picture's left or right edge.
    band = pic.rows[:int((fy - 4) * pic.sy)]
    ink = [x for row in band for x, p in enumerate(row) if not near(p, white, 60)]
    if not ink:
        fail(f"{pic.name}: no title ink above the plot")
    margin = 4 * pic.sx
    if min(ink) < margin or max(ink) > pic.width - 1 - margin:
        fail(f"{pic.name}: the title reaches the edge of the picture (ink from x = {min(ink)} "
             f"to {max(ink)} of {pic.width})")
    box = pic.legend()
    for line in pic.polylines():
        for a, b in zip(line, line[1:]):
            if segment_meets(box, a, b):
                fail(f"{pic.name}: the legend box {box} meets the polyline segment {a}-{b}")
    print(f"{pic.name}: title ink x {min(ink)}..{max(ink)} of {pic.width}, legend {box}")


def series_points(pic, series_id):
    """The points of a series' polyline, or None where it has none."""
    m = re.search(r'id="%s">\s*<polyline [^>]*points="([^"]+)"' % re.escape(series_id),
                  pic.text)
    return m.group(1).split() if m else None


def check_subtitle(pic, expected, unexpected):
    subtitle = " ".join(re.findall(r'<text [^>]*fill="#444"[^>]*>([^<]*)</text>',
                                   pic.text.split('<g id="x-axis">')[0]))
    if expected not in subtitle or any(u in subtitle for u in unexpected):
        fail(f"{pic.name}: subtitle {subtitle!r}, expected {expected!r}")


def check_limit(pic):
    """The limit of the two-phase region: its own dash-dotted polyline
    through the JSON's region_limit points, joined to the last dew point and
    the first bubble point, drawn in its colour and in the legend."""
    points = pic.data["envelope"]["points"]
    limit = [p for p in points if p["kind"] == "region_limit"]
    if not limit:
        fail(f"{pic.name}: no region_limit point in the JSON")
    m = re.search(r'id="region-limit">\s*<polyline fill="none" stroke="#5c3a1e" '
                  r'stroke-width="[\d.]+" stroke-dasharray="([\d. ]+)"', pic.text)
    if m is None or len(m.group(1).split()) != 4:
        fail(f"{pic.name}: the limit is no dash-dotted polyline of its own colour")
    drawn = series_points(pic, "region-limit")
    dew, bubble = series_points(pic, "dew"), series_points(pic, "bubble")
    if dew[-1] != drawn[0] or drawn[-1] != bubble[0]:
        fail(f"{pic.name}: the limit ({drawn[0]} .. {drawn[-1]}) does not join the dew end "
             f"{dew[-1]} and the bubble start {bubble[0]}")
    inner = [tuple(float(v) for v in q.split(",")) for q in drawn[1:-1]]
    if len(inner) != len(limit):
        fail(f"{pic.name}: {len(inner)} limit points drawn, {len(limit)} in the JSON")
    for (sx, sy), p in zip(inner, limit):
        px, py = pic.to_user(p["T"], p["P"] * 1e-6)
        if abs(px - sx) > 0.01 or abs(py - sy) > 0.01:
            fail(f"{pic.name}: limit point drawn at ({sx}, {sy}), the JSON gives ({px:.2f}, "
                 f"{py:.2f})")
    # Its ink in the render, inside the limit's extent.
    xs = [q[0] for q in inner]
    ys = [q[1] for q in inner]
    ink = count(pic.rows, min(xs) * pic.sx, min(ys) * pic.sy, max(xs) * pic.sx + 1,
                max(ys) * pic.sy + 1, lambda q: near(q, LIMIT, 30))
    if ink < 40:
        fail(f"{pic.name}: {ink} pixels of the limit's colour along it")
    if f">{LIMIT_LABEL}<" not in pic.text.split('<g id="legend">')[1]:
        fail(f"{pic.name}: no legend entry for the limit")
    print(f"{pic.name}: limit of {len(limit)} points, {ink} pixels of its colour")


def check_markers(pic):
    """The special points are drawn where the JSON puts them: the marker's
    stated centre is the data mapped through the frame, and the rendered
    picture has the marker's ink there."""
    count = 0
    for key, marker_id in (("critical", "critical"), ("eos_critical", "eos-critical"),
                           ("cricondenbar", "cricondenbar"),
                           ("cricondentherm", "cricondentherm")):
        point = pic.data[key]
        m = re.search(r'<g class="marker" id="%s" data-px="([\d.]+)" data-py="([\d.]+)">' %
                      marker_id, pic.text)
        if not point["found"]:
            if m is not None:
                fail(f"{pic.name}: a {marker_id} marker without the point in the JSON")
            continue
        if m is None:
            if key == "eos_critical":
                continue  # drawn as one with the envelope's when they coincide
            fail(f"{pic.name}: no {marker_id} marker")
        px, py = pic.to_user(point["T"], point["P"] * 1e-6)
        sx, sy = float(m.group(1)), float(m.group(2))
        if abs(px - sx) > 0.02 or abs(py - sy) > 0.02:
            fail(f"{pic.name}: {marker_id} drawn at ({sx}, {sy}), the JSON gives ({px:.2f}, "
                 f"{py:.2f})")
        if key != "eos_critical":
            # A filled marker: its centre pixel is not white in the render.
            cx, cy = int(round(sx * pic.sx)), int(round(sy * pic.sy))
            if near(pic.rows[cy][cx], (255, 255, 255), 60):
                fail(f"{pic.name}: nothing drawn at the {marker_id} marker ({cx}, {cy})")
        count += 1
    return count


def main():
    os.makedirs(WORK, exist_ok=True)
    pic = Picture("envelope", ["envelope", "--mix", MIX, "--quality", "0.25,0.5"])
    for label in ("Temperature T / K", "Pressure P / MPa", "bubble curve", "dew curve",
                  "Phase envelope: ethane 0.5 + n-pentane 0.5", "critical point", "cricondenbar",
                  "cricondentherm", "quality 0.5", "quality 0.25 / 0.75"):
        if f">{label}" not in pic.text:
            fail(f"label {label!r} not in the SVG")
    rows, width, height = pic.rows, pic.width, pic.height
    fx, fy, fw, fh = pic.frame
    sx, sy = pic.sx, pic.sy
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
    # The branches lie in different places: the bubble curve (blue) at lower
    # temperatures than the dew curve (red), on average over their pixels.
    def mean_x(colour):
        xs = [x for y in range(int(y0), int(y1)) for x in range(int(x0), int(x1))
              if near(rows[y][x], colour)]
        return sum(xs) / len(xs)
    if not mean_x(BUBBLE) < mean_x(DEW):
        fail(f"bubble curve (mean x {mean_x(BUBBLE):.0f}) not on the low-temperature side of "
             f"the dew curve (mean x {mean_x(DEW):.0f})")
    # One closed curve: the dew polyline ends where the bubble polyline starts.
    dew = re.search(r'id="dew">\s*<polyline [^>]*points="([^"]+)"', pic.text).group(1).split()
    bubble = re.search(r'id="bubble">\s*<polyline [^>]*points="([^"]+)"', pic.text).group(1).split()
    if dew[-1] != bubble[0]:
        fail(f"the dew branch ends at {dew[-1]}, the bubble branch starts at {bubble[0]}")
    check_title_and_legend(pic)
    if check_markers(pic) < 3:
        fail("the closed envelope lacks one of its critical point, cricondenbar, cricondentherm")
    check_subtitle(pic, THROUGH, (ALONG, "stopped"))
    if series_points(pic, "region-limit") is not None or f">{LIMIT_LABEL}<" in pic.text:
        fail("a region limit drawn on an envelope closed through its critical point")

    # A natural gas closed along the limit of the two-phase region: no
    # critical point, the EOS's drawn apart, the limit in its own style.
    ng = Picture("natural-gas", ["envelope", "--mix", NATURAL_GAS])
    if pic.data["junction"] != "critical_point" or ng.data["junction"] != "region_limit":
        fail(f"junctions {pic.data['junction']}, {ng.data['junction']}")
    if not ng.data["envelope"]["complete"] or ng.data["critical"]["found"]:
        fail("the natural gas is not closed along the limit")
    check_subtitle(ng, ALONG, (THROUGH, "stopped"))
    check_title_and_legend(ng)
    check_limit(ng)
    if check_markers(ng) != 3 or 'id="eos-critical"' not in ng.text:
        fail("the natural gas lacks one of its EOS critical point, cricondenbar, cricondentherm")

    # A six-component gas: its long title wraps inside the picture; the
    # legend stays off the curves.
    gas = Picture("gas", ["envelope", "--mix", GAS, "--quality", "0.1,0.5,0.9"])
    if len(re.findall(r"<text [^>]*font-weight=\"bold\"", gas.text)) < 2:
        fail("the title of the six-component gas is not wrapped")
    check_title_and_legend(gas)
    check_markers(gas)
    if gas.data["junction"] == "region_limit":
        check_limit(gas)

    # The binary diagram through the same plotting code.
    pxy = Picture("pxy", ["pxy", "--mix", "methane,n-butane", "--T", "250"])
    for label in ("Mole fraction of methane x, y / (mol/mol)", "Pressure P / MPa",
                  "bubble curve (x)", "dew curve (y)", "critical end"):
        if f">{label}<" not in pxy.text:
            fail(f"label {label!r} not in the pxy SVG")
    check_title_and_legend(pxy)
    # The critical end of the branch is marked where the JSON ends it.
    branch = pxy.data["branches"][0]
    if not branch["critical_end"]:
        fail("methane + n-butane at 250 K: no critical end")
    end = branch["points"][-1]
    m = re.search(r'<g class="marker" id="critical-end-0" data-px="([\d.]+)" '
                  r'data-py="([\d.]+)">', pxy.text)
    px, py = pxy.to_user(0.5 * (end["x1"] + end["y1"]), end["P"] * 1e-6)
    if m is None or abs(float(m.group(1)) - px) > 0.02 or abs(float(m.group(2)) - py) > 0.02:
        fail(f"critical end marker {m and m.groups()} not at ({px:.2f}, {py:.2f})")
    check_charts()
    print("ok svg render")


class ChartPicture(Picture):
    """An SVG of zeot chart (which writes no JSON) and its render."""

    def __init__(self, name, args):  # pylint: disable=super-init-not-called
        self.svg = os.path.join(WORK, name + ".svg")
        png = os.path.join(WORK, name + ".png")
        for f in (self.svg, png):
            if os.path.exists(f):
                os.remove(f)
        proc = run(*args, "--svg", self.svg)
        self.stderr = proc.stderr
        with open(self.svg, encoding="utf-8") as f:
            self.text = f.read()
        self.width, self.height, self.rows = render(self.svg, png)
        self.sx = self.sy = 1.0
        vb = re.search(r'viewBox="0 0 ([\d.]+) ([\d.]+)"', self.text)
        self.sx = self.width / float(vb.group(1))
        self.sy = self.height / float(vb.group(2))
        m = re.search(r'<rect x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" height="([\d.]+)" '
                      r'fill="none" stroke="black" stroke-width="[\d.]+" '
                      r'data-x="([^"]+)" data-y="([^"]+)" data-y-scale="(\w+)"', self.text)
        if not m:
            fail(f"{name}: no plot frame with its data ranges in the SVG")
        self.frame = tuple(float(v) for v in m.groups()[:4])
        self.xrange = tuple(float(v) for v in m.group(5).split())
        self.yrange = tuple(float(v) for v in m.group(6).split())
        self.ylog = m.group(7) == "log"
        self.name = name


def check_chart_labels(pic):
    """Labels on the lines: inside the frame, apart from each other, each
    centred on a vertex of its own line."""
    fx, fy, fw, fh = pic.frame
    boxes = []
    for series, x, y, text in re.findall(
            r'<g class="series-label" data-series="([^"]+)">\s*<text x="([\d.]+)" '
            r'y="([\d.]+)"[^>]*>([^<]*)</text>', pic.text):
        x, y = float(x), float(y)
        w = 0.62 * 11 * len(text)
        box = (x - w / 2, y - 9, x + w / 2, y + 2)
        if box[1] < fy or box[3] > fy + fh:
            fail(f"{pic.name}: the label {text!r} leaves the frame")
        vertices = [tuple(float(v) for v in q.split(","))
                    for q in (series_points(pic, series) or [])]
        if not any(abs(vx - x) < 0.02 and abs(vy - (y - 0.36 * 11)) < 0.02
                   for vx, vy in vertices):
            fail(f"{pic.name}: the label {text!r} is not on its line {series}")
        boxes.append((box, text))
    for i, (a, ta) in enumerate(boxes):
        for b, tb in boxes[i + 1:]:
            # The estimated widths are generous: overlaps of a few units pass.
            if a[0] + 3 < b[2] and b[0] + 3 < a[2] and a[1] + 2 < b[3] and b[1] + 2 < a[3]:
                fail(f"{pic.name}: the labels {ta!r} and {tb!r} overlap")
    if len(boxes) < 8:
        fail(f"{pic.name}: only {len(boxes)} labels on the lines")
    return len(boxes)


def check_charts():
    cycle = os.path.join(WORK, "cycle.csv")
    points = [(270.0, 3e5, 5.05e5, -100.0), (345.0, 1.4e6, 5.6e5, -60.0),
              (320.0, 1.4e6, 2.6e5, -1000.0), (270.0, 3e5, 2.6e5, -980.0)]
    with open(cycle, "w") as f:
        f.write("T,P,h,s,label\n")
        for k, p in enumerate(points):
            f.write("%g,%g,%g,%g,%d\n" % (*p, k + 1))
    ph = ChartPicture("chart-ph", ["chart", "ph", "--mix", "propane=0.5,n-butane=0.5",
                                   "--overlay", cycle])
    ts = ChartPicture("chart-ts", ["chart", "ts", "--mix", "methane=0.5,ethane=0.5"])
    for pic, labels in ((ph, ("Specific enthalpy h / (kJ/kg)", "Pressure P / MPa",
                              "critical point", "cycle", "isotherms (K)",
                              "isentropes, s in kJ/(kg K)")),
                        (ts, ("Specific entropy s / (kJ/(kg K))", "Temperature T / K",
                              LIMIT_LABEL, "isobars (MPa)", "isenthalps, h in kJ/kg"))):
        for label in labels:
            if f">{label}<" not in pic.text:
                fail(f"{pic.name}: label {label!r} not in the SVG")
        check_title_and_legend(pic)
        fx, fy, fw, fh = pic.frame
        box = ((fx + 3) * pic.sx, (fy + 3) * pic.sy, (fx + fw - 3) * pic.sx,
               (fy + fh - 3) * pic.sy)
        blue = count(pic.rows, *box, lambda q: near(q, BUBBLE, 30))
        red = count(pic.rows, *box, lambda q: near(q, DEW, 30))
        if blue < 300 or red < 300:
            fail(f"{pic.name}: the dome's branches ({blue} blue, {red} red pixels)")
        n = check_chart_labels(pic)
        print(f"{pic.name}: dome {blue} + {red} pixels, {n} line labels")
    if not ph.ylog or ts.ylog:
        fail("P-h has a logarithmic P axis, T-s a linear T axis")
    # The dome of propane + n-butane closes at the critical point: both
    # branches end at the marker.
    m = re.search(r'<g class="marker" id="critical" data-px="([\d.]+)" data-py="([\d.]+)">',
                  ph.text)
    if m is None:
        fail("chart-ph: no critical point marker")
    top = (float(m.group(1)), float(m.group(2)))
    for branch in ("bubble", "dew"):
        end = tuple(float(v) for v in series_points(ph, branch)[-1].split(","))
        if abs(end[0] - top[0]) > 0.02 or abs(end[1] - top[1]) > 0.02:
            fail(f"chart-ph: the {branch} branch ends at {end}, not at the critical point {top}")
    cx, cy = int(round(top[0] * ph.sx)), int(round(top[1] * ph.sy))
    if near(ph.rows[cy][cx], (255, 255, 255), 60):
        fail("chart-ph: nothing drawn at the critical point")
    # Methane + ethane closes along the limit, joined to both branches' ends.
    limit = series_points(ts, "region-limit")
    if limit is None or limit[0] != series_points(ts, "dew")[-1] or \
            limit[-1] != series_points(ts, "bubble")[-1]:
        fail("chart-ts: the limit does not join the ends of the dew and bubble branches")
    if 'id="critical"' in ts.text:
        fail("chart-ts: a critical point marker on a dome closed along the limit")
    # The cycle: its vertices where the CSV's h and P put them, closed, with
    # its ink at every state.
    drawn = [tuple(float(v) for v in q.split(",")) for q in series_points(ph, "overlay-1")]
    if len(drawn) != len(points) + 1 or drawn[0] != drawn[-1]:
        fail(f"chart-ph: the cycle has {len(drawn)} vertices, not closed")
    for (x, y), p in zip(drawn, points):
        ex, ey = ph.to_user(p[2] * 1e-3, p[1] * 1e-6)
        if abs(x - ex) > 0.02 or abs(y - ey) > 0.02:
            fail(f"chart-ph: cycle state drawn at ({x}, {y}), its values give ({ex:.2f}, {ey:.2f})")
        if near(ph.rows[int(round(y * ph.sy))][int(round(x * ph.sx))], (255, 255, 255), 60):
            fail(f"chart-ph: no ink at the cycle state ({x}, {y})")
    print("charts: dome closed at the critical point and along the limit, cycle drawn")


main()
