#!/usr/bin/env python3
"""Draws the program's pictures and writes them as PNG files under src/resources/pictures/,
together with the Qt resource file src/resources/pictures.qrc that compiles them in.

Only Python's standard library is used: shapes are rasterised with 4 x 4 supersampling and the
PNG files are written with zlib. Every picture that is shown scaled on high-density screens
also gets an @2x variant drawn at twice the resolution from the same shapes. The program's icon
is also written as icons/quillfox.svg from the same shapes; the installation puts it and the
icon's PNG sizes into the hicolor icon theme. Run it from anywhere; the output is the same on
every run.

    python3 tools/make-pictures.py
"""

import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "src", "resources", "pictures")

SUB = 4  # supersampling per axis

BLUE = (0, 0, 255)
MAGENTA = (255, 0, 255)
TITLE = (0x63, 0x6D, 0x82)


# --- PNG -------------------------------------------------------------------------------------

def write_png(path, width, height, pixels, alpha):
    """pixels: rows of (r, g, b) or (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for p in row:
            raw.extend(p[:4] if alpha else p[:3])
    color_type = 6 if alpha else 2

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


# --- A tiny rasteriser -----------------------------------------------------------------------

class Canvas:
    """A picture in logical units drawn at `scale` device pixels per unit, RGBA in floats."""

    def __init__(self, width, height, scale=1, fill=(0, 0, 0, 0)):
        self.w, self.h, self.s = width * scale, height * scale, scale
        self.px = [[list(map(float, fill)) for _ in range(self.w)] for _ in range(self.h)]

    def blend(self, x, y, color, coverage):
        if coverage <= 0:
            return
        a = coverage * (color[3] / 255.0 if len(color) > 3 else 1.0)
        d = self.px[y][x]
        da = d[3] / 255.0
        out_a = a + da * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            d[i] = (color[i] * a + d[i] * da * (1 - a)) / out_a
        d[3] = out_a * 255.0

    def shape(self, inside, color, bbox=None):
        """Paints where inside(x, y) holds (x, y in logical units), anti-aliased.
        color may be a function of (x, y) giving a colour."""
        s = self.s
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w / s, self.h / s)
        px0, py0 = max(0, int(math.floor(x0 * s)) - 1), max(0, int(math.floor(y0 * s)) - 1)
        px1, py1 = min(self.w, int(math.ceil(x1 * s)) + 1), min(self.h, int(math.ceil(y1 * s)) + 1)
        step = 1.0 / (s * SUB)
        for py in range(py0, py1):
            for px in range(px0, px1):
                hits = 0
                for j in range(SUB):
                    for i in range(SUB):
                        if inside(px / s + (i + 0.5) * step, py / s + (j + 0.5) * step):
                            hits += 1
                if hits:
                    c = color((px + 0.5) / s, (py + 0.5) / s) if callable(color) else color
                    self.blend(px, py, c, hits / (SUB * SUB))

    def set_pixel(self, x, y, color):
        """Sets one logical pixel exactly (all its device pixels)."""
        for j in range(self.s):
            for i in range(self.s):
                self.px[y * self.s + j][x * self.s + i] = list(map(float, color)) + ([255.0] if len(color) == 3 else [])

    def rows(self):
        return [[tuple(int(round(min(255, max(0, v)))) for v in p) for p in row] for row in self.px]

    def save(self, path, alpha=True):
        write_png(path, self.w, self.h, self.rows(), alpha)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def segment(ax, ay, bx, by, width):
    r = width / 2.0
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        qx, qy = ax + t * dx - x, ay + t * dy - y
        return qx * qx + qy * qy <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                hit = not hit
        return hit
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def vgradient(top, bottom, y0, y1):
    def color(x, y):
        t = min(1.0, max(0.0, (y - y0) / float(y1 - y0)))
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(3)) + (255,)
    return color


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


# --- Region buttons --------------------------------------------------------------------------

# Corners cut off each button (magenta in its mask and clip images).
CLOSE_CUTS = [(0, 0), (40, 0), (40, 16)]
MINIMIZE_CUTS = [(0, 0), (24, 0), (0, 16)]

BUTTON_LOOKS = {
    # kind: (top colour, bottom colour, glyph colour, glyph offset)
    "close": {
        "normal": ((0xD8, 0x6A, 0x5C), (0xA8, 0x34, 0x2A), (255, 255, 255), 0),
        "over": ((0xF0, 0x85, 0x74), (0xC8, 0x42, 0x34), (255, 255, 255), 0),
        "push": ((0x86, 0x26, 0x1E), (0xB4, 0x44, 0x38), (0xF2, 0xDA, 0xD6), 1),
        "disable": ((0xA6, 0xAB, 0xB7), (0x8A, 0x90, 0x9E), (0xCF, 0xD2, 0xD9), 0),
    },
    "minimize": {
        "normal": ((0x9A, 0xA3, 0xB8), (0x6C, 0x76, 0x8E), (255, 255, 255), 0),
        "over": ((0xB6, 0xBF, 0xD6), (0x80, 0x8B, 0xA6), (255, 255, 255), 0),
        "push": ((0x55, 0x5E, 0x74), (0x76, 0x80, 0x98), (0xE4, 0xE7, 0xEE), 1),
    },
}


def button_glyph(name, w, h, offset):
    cx, cy = w / 2.0, h / 2.0 + offset
    if name == "close":
        d = 3.6
        return union(segment(cx - d, cy - d, cx + d, cy + d, 1.9), segment(cx - d, cy + d, cx + d, cy - d, 1.9))
    return rounded_rect(cx - 4.5, cy + 2.0, cx + 4.5, cy + 4.0, 0.6)


def draw_button(name, w, h, cuts, state, scale):
    top, bottom, glyph, offset = BUTTON_LOOKS[name][state]
    c = Canvas(w, h, scale, TITLE + (255,))
    c.shape(rect(0, 0, w, h), vgradient(top, bottom, 0, h))
    # A light line along the top and a darker line along the bottom give the face some depth.
    c.shape(rect(0, 0, w, 1), mix(top, (255, 255, 255), 0.35) + (255,))
    c.shape(rect(0, h - 1, w, h), mix(bottom, (0, 0, 0), 0.25) + (255,))
    if name == "minimize":
        c.shape(rect(w - 1, 0, w, h), mix(bottom, (0, 0, 0), 0.2) + (160,))
    shadow = mix(bottom, (0, 0, 0), 0.45) + (150,)
    g = button_glyph(name, w, h, offset)
    c.shape(lambda x, y: g(x - 0.6, y - 0.7), shadow)
    c.shape(g, glyph + (255,))
    for x, y in cuts:
        c.set_pixel(x, y, TITLE)
    return c


def draw_key_image(w, h, cuts):
    c = Canvas(w, h, 1, BLUE + (255,))
    for x, y in cuts:
        c.set_pixel(x, y, MAGENTA)
    return c


def make_buttons(files):
    for name, (w, h, cuts) in {"close": (41, 17, CLOSE_CUTS), "minimize": (25, 17, MINIMIZE_CUTS)}.items():
        for state in BUTTON_LOOKS[name]:
            for scale in (1, 2):
                suffix = "" if scale == 1 else "@2x"
                path = "buttons/%s_%s%s.png" % (name, state, suffix)
                draw_button(name, w, h, cuts, state, scale).save(os.path.join(OUT, path), alpha=False)
                files.append(path)
        for kind in ("mask", "clip"):
            path = "buttons/%s_%s.png" % (name, kind)
            draw_key_image(w, h, cuts).save(os.path.join(OUT, path), alpha=False)
            files.append(path)


# --- Small icons (16 x 16 logical) -----------------------------------------------------------

def icon_headline(c):
    c.shape(rounded_rect(2.5, 1.5, 13.5, 14.5, 1.2), (0x8A, 0x93, 0xA8, 255))
    c.shape(rounded_rect(3.3, 2.3, 12.7, 13.7, 0.8), (0xFF, 0xFF, 0xFF, 255))
    c.shape(rect(4.5, 3.8, 11.5, 5.8), (0xD0, 0x5A, 0x3C, 255))
    for y in (7.2, 9.2, 11.2):
        c.shape(rect(4.5, y, 11.5, y + 1.0), (0x7C, 0x86, 0x9C, 255))


def icon_prompt(c):
    c.shape(circle(8, 8, 6.6), (0x9A, 0xA3, 0xB8, 255))
    c.shape(circle(8, 8, 5.6), (0xF4, 0xF5, 0xF9, 255))
    c.shape(segment(5.2, 8, 10.8, 8, 1.6), (0x6C, 0x76, 0x8E, 255))


def globe(c, base, line):
    c.shape(circle(8, 8, 6.8), base + (255,))
    c.shape(ring(8, 8, 6.8, 5.9), line + (255,))
    ell = lambda x, y: ((x - 8) / 2.9) ** 2 + ((y - 8) / 6.4) ** 2
    c.shape(lambda x, y: 0.72 <= ell(x, y) <= 1.0, line + (255,))
    c.shape(segment(8, 1.6, 8, 14.4, 0.9), line + (255,))
    c.shape(segment(1.6, 8, 14.4, 8, 0.9), line + (255,))
    c.shape(lambda x, y: circle(8, 8, 6.3)(x, y) and abs(y - 4.6) < 0.4, line + (255,))
    c.shape(lambda x, y: circle(8, 8, 6.3)(x, y) and abs(y - 11.4) < 0.4, line + (255,))


def icon_edition(c):
    c.shape(segment(3.2, 2.2, 3.2, 14.5, 1.3), (0x5A, 0x60, 0x70, 255))
    wave = lambda x, y: 3.8 <= x <= 13.8 and 2.6 + 0.8 * math.sin((x - 3.8) * 0.7) <= y <= 9.4 + 0.8 * math.sin((x - 3.8) * 0.7)
    c.shape(wave, (0x3A, 0x7B, 0xD5, 255))
    band = lambda x, y: wave(x, y) and 5.0 + 0.8 * math.sin((x - 3.8) * 0.7) <= y <= 7.0 + 0.8 * math.sin((x - 3.8) * 0.7)
    c.shape(band, (0xFF, 0xFF, 0xFF, 255))


def icon_world(c):
    globe(c, (0x4F, 0x9B, 0xE6), (0x1F, 0x5C, 0xA8))


def icon_national(c):
    c.shape(rounded_rect(1.5, 3.0, 14.5, 13.0, 1.0), (0x4A, 0x52, 0x66, 255))
    c.shape(rect(2.3, 3.8, 13.7, 7.1), (0xE0, 0x4B, 0x3A, 255))
    c.shape(rect(2.3, 7.1, 13.7, 9.0), (0xFF, 0xFF, 0xFF, 255))
    c.shape(rect(2.3, 9.0, 13.7, 12.2), (0x2E, 0x6B, 0xC6, 255))


def icon_business(c):
    c.shape(rect(1.5, 13.5, 14.5, 14.6), (0x5A, 0x60, 0x70, 255))
    for x, top, col in ((2.5, 9.0, (0x7F, 0xB0, 0x4A)), (6.5, 5.5, (0x3E, 0x95, 0x3E)), (10.5, 2.0, (0x2B, 0x7A, 0x34))):
        c.shape(rect(x, top, x + 3.0, 13.5), col + (255,))


def icon_scitech(c):
    col = (0x7A, 0x4F, 0xC8, 255)
    for angle in (0, 60, 120):
        a = math.radians(angle)
        def orbit(x, y, a=a):
            dx, dy = x - 8, y - 8
            u = dx * math.cos(a) + dy * math.sin(a)
            v = -dx * math.sin(a) + dy * math.cos(a)
            e = (u / 6.8) ** 2 + (v / 2.6) ** 2
            return 0.68 <= e <= 1.0
        c.shape(orbit, col)
    c.shape(circle(8, 8, 1.9), (0xE0, 0x5A, 0x3C, 255))


def icon_sports(c):
    c.shape(circle(8, 8, 6.8), (0x2F, 0x2F, 0x34, 255))
    c.shape(circle(8, 8, 5.9), (0xFF, 0xFF, 0xFF, 255))
    pent = [(8 + 2.6 * math.sin(math.radians(72 * i)), 8 - 2.6 * math.cos(math.radians(72 * i))) for i in range(5)]
    c.shape(polygon(pent), (0x2F, 0x2F, 0x34, 255))
    for i in range(5):
        a = math.radians(72 * i)
        c.shape(segment(8 + 2.6 * math.sin(a), 8 - 2.6 * math.cos(a), 8 + 6.0 * math.sin(a), 8 - 6.0 * math.cos(a), 0.9),
                (0x2F, 0x2F, 0x34, 255))


def star_points(cx, cy, r_out, r_in, n=5):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(180.0 / n * i)
        pts.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    return pts


def icon_entertainment(c):
    c.shape(rounded_rect(1.5, 4.0, 14.5, 13.5, 1.0), (0x3A, 0x3F, 0x4D, 255))
    for x in (2.6, 5.6, 8.6, 11.6):
        c.shape(rect(x, 4.9, x + 1.8, 6.1), (0xFF, 0xFF, 0xFF, 255))
        c.shape(rect(x, 11.4, x + 1.8, 12.6), (0xFF, 0xFF, 0xFF, 255))
    c.shape(polygon([(6.3, 7.0), (6.3, 10.6), (10.2, 8.8)]), (0xF2, 0xB7, 0x2E, 255))
    c.shape(segment(2.5, 3.8, 13.0, 1.6, 1.6), (0x3A, 0x3F, 0x4D, 255))


def icon_health(c):
    c.shape(rounded_rect(1.5, 1.5, 14.5, 14.5, 2.5), (0xE2, 0x4A, 0x4A, 255))
    c.shape(union(rect(6.6, 3.8, 9.4, 12.2), rect(3.8, 6.6, 12.2, 9.4)), (0xFF, 0xFF, 0xFF, 255))


def icon_popular(c):
    c.shape(polygon(star_points(8, 8.6, 7.2, 3.0)), (0xD8, 0x8A, 0x10, 255))
    c.shape(polygon(star_points(8, 8.6, 5.8, 2.3)), (0xF8, 0xC8, 0x3A, 255))


def icon_top(c):
    c.shape(rounded_rect(1.5, 2.5, 12.5, 14.5, 1.0), (0x6C, 0x76, 0x8E, 255))
    c.shape(rounded_rect(3.5, 1.5, 14.5, 13.5, 1.0), (0x8A, 0x93, 0xA8, 255))
    c.shape(rounded_rect(4.3, 2.3, 13.7, 12.7, 0.7), (0xFF, 0xFF, 0xFF, 255))
    c.shape(rect(5.5, 3.6, 12.5, 6.2), (0x2E, 0x6B, 0xC6, 255))
    for y in (7.6, 9.4, 11.0):
        c.shape(rect(5.5, y, 12.5, y + 0.9), (0x7C, 0x86, 0x9C, 255))


IMAGE_LIST = [
    ("headlines", icon_headline), ("prompt", icon_prompt), ("editions", icon_edition),
    ("topic_world", icon_world), ("topic_national", icon_national), ("topic_business", icon_business),
    ("topic_scitech", icon_scitech), ("topic_sports", icon_sports), ("topic_entertainment", icon_entertainment),
    ("topic_health", icon_health), ("topic_popular", icon_popular), ("topic_top", icon_top),
]


# --- Browser tool images (16 x 16 logical) ---------------------------------------------------

TOOL_LOOKS = {
    "normal": {"arrow": (0x2E, 0x6B, 0xC6), "stop": (0xC8, 0x3A, 0x2E), "rim": (0x1E, 0x4A, 0x8C)},
    "hot": {"arrow": (0x3E, 0x8E, 0xF0), "stop": (0xEE, 0x50, 0x40), "rim": (0x24, 0x5C, 0xB0)},
    "disabled": {"arrow": (0xB4, 0xB8, 0xC4), "stop": (0xB8, 0xB8, 0xC0), "rim": (0x9A, 0x9E, 0xAA)},
}


def tool_arrow(c, look, pointing_left):
    pts = [(2.0, 8.0), (8.0, 2.5), (8.0, 5.6), (14.0, 5.6), (14.0, 10.4), (8.0, 10.4), (8.0, 13.5)]
    if not pointing_left:
        pts = [(16.0 - x, y) for x, y in pts]
    c.shape(polygon(pts), look["rim"] + (255,))
    inner = [(x + (0.9 if x < 8 else -0.7 if x > 8 else 0.0) * (1 if pointing_left else -1), y) for x, y in pts]
    shrink = lambda p: (8 + (p[0] - 8) * 0.84, 8 + (p[1] - 8) * 0.8)
    c.shape(polygon([shrink(p) for p in pts]), look["arrow"] + (255,))


def tool_stop(c, look):
    octagon = [(8 + 7.0 * math.cos(math.radians(22.5 + 45 * i)), 8 + 7.0 * math.sin(math.radians(22.5 + 45 * i)))
               for i in range(8)]
    c.shape(polygon(octagon), look["stop"] + (255,))
    c.shape(union(segment(5.2, 5.2, 10.8, 10.8, 1.8), segment(5.2, 10.8, 10.8, 5.2, 1.8)), (255, 255, 255, 255))


TOOLS = [
    ("back", lambda c, look: tool_arrow(c, look, True)),
    ("forward", lambda c, look: tool_arrow(c, look, False)),
    ("stop", tool_stop),
]


# --- Grip and icons --------------------------------------------------------------------------

def draw_grip(c):
    # Six dots along the diagonal, each with a light dot beside it, as on a raised surface.
    for gx, gy in ((9, 9), (5, 9), (9, 5), (1, 9), (5, 5), (9, 1)):
        c.shape(rect(gx + 1, gy + 1, gx + 3, gy + 3), (255, 255, 255, 230))
        c.shape(rect(gx, gy, gx + 2, gy + 2), (0x6C, 0x76, 0x8E, 255))


# The program's icon on a 16-unit grid, as a list of shapes that both the rasteriser and the
# SVG writer draw: (kind, geometry, paint), paint a colour or ("vgradient", top, bottom, y0, y1).
PROGRAM_ICON = [
    ("rounded_rect", (0.5, 0.5, 15.5, 15.5, 3.2), ("vgradient", (0x8A, 0x95, 0xB0), (0x4A, 0x53, 0x68), 0, 16)),
    # An orange "Q": a ring with a tail, reading as a fox's curled tail.
    ("ring", (7.6, 7.4, 5.0, 3.1), ("vgradient", (0xFF, 0xB0, 0x4A), (0xE8, 0x6A, 0x1E), 2, 13)),
    ("segment", (9.6, 9.6, 12.8, 12.8, 2.0), (0xF0, 0x80, 0x28, 255)),
    # A quill across it.
    ("polygon", ((10.8, 2.2), (13.6, 2.6), (7.6, 9.2), (7.0, 8.6)), (0xFF, 0xFF, 0xFF, 235)),
]

# The sizes of the icon: compiled into the program, and installed into the hicolor icon theme.
PROGRAM_ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def draw_program_icon(c, size):
    k = size / 16.0
    for kind, geometry, paint in PROGRAM_ICON:
        if kind == "polygon":
            shape = polygon([(x * k, y * k) for x, y in geometry])
        else:
            shape = {"rounded_rect": rounded_rect, "ring": ring, "segment": segment}[kind](*[v * k for v in geometry])
        if paint[0] == "vgradient":
            _, top, bottom, y0, y1 = paint
            paint = vgradient(top, bottom, y0 * k, y1 * k)
        c.shape(shape, paint)


def svg_number(v):
    return ("%.3f" % v).rstrip("0").rstrip(".")


def program_icon_svg():
    """The same shapes as a scalable picture for the icon theme."""
    definitions, elements = [], []
    for index, (kind, geometry, paint) in enumerate(PROGRAM_ICON):
        if paint[0] == "vgradient":
            _, top, bottom, y0, y1 = paint
            definitions.append(
                '<linearGradient id="g%d" gradientUnits="userSpaceOnUse" x1="0" y1="%s" x2="0" y2="%s">'
                '<stop offset="0" stop-color="#%02X%02X%02X"/><stop offset="1" stop-color="#%02X%02X%02X"/>'
                '</linearGradient>' % ((index, svg_number(y0), svg_number(y1)) + tuple(top) + tuple(bottom)))
            color, opacity = "url(#g%d)" % index, 1.0
        else:
            color, opacity = "#%02X%02X%02X" % tuple(paint[:3]), paint[3] / 255.0
        alpha = "" if opacity >= 1.0 else ' %s-opacity="%s"' % ("stroke" if kind in ("ring", "segment") else "fill", svg_number(opacity))
        n = [svg_number(v) for v in geometry] if kind != "polygon" else None
        if kind == "rounded_rect":
            x0, y0, x1, y1, r = geometry
            elements.append('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"%s/>' % (
                n[0], n[1], svg_number(x1 - x0), svg_number(y1 - y0), n[4], color, alpha))
        elif kind == "ring":
            cx, cy, r_out, r_in = geometry
            elements.append('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s"%s/>' % (
                n[0], n[1], svg_number((r_out + r_in) / 2), color, svg_number(r_out - r_in), alpha))
        elif kind == "segment":
            elements.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" '
                            'stroke-linecap="round"%s/>' % (n[0], n[1], n[2], n[3], color, n[4], alpha))
        else:
            points = " ".join("%s,%s" % (svg_number(x), svg_number(y)) for x, y in geometry)
            elements.append('<polygon points="%s" fill="%s"%s/>' % (points, color, alpha))
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 16 16">',
             '  <defs>'] + ['    ' + d for d in definitions] + ['  </defs>'] + ['  ' + e for e in elements] + ['</svg>', '']
    return "\n".join(lines)


def make_icons(files):
    for index, (name, draw) in enumerate(IMAGE_LIST):
        for scale in (1, 2):
            c = Canvas(16, 16, scale)
            draw(c)
            path = "list/%02d_%s%s.png" % (index, name, "" if scale == 1 else "@2x")
            c.save(os.path.join(OUT, path))
            files.append(path)
    for name, draw in TOOLS:
        for look_name, look in TOOL_LOOKS.items():
            for scale in (1, 2):
                c = Canvas(16, 16, scale)
                draw(c, look)
                path = "browser/%s_%s%s.png" % (name, look_name, "" if scale == 1 else "@2x")
                c.save(os.path.join(OUT, path))
                files.append(path)
    for scale in (1, 2):
        c = Canvas(12, 12, scale)
        draw_grip(c)
        path = "grip/resize_grip%s.png" % ("" if scale == 1 else "@2x")
        c.save(os.path.join(OUT, path))
        files.append(path)
    for size in PROGRAM_ICON_SIZES:
        c = Canvas(size, size, 1)
        draw_program_icon(c, size)
        path = "icons/quillfox_%d.png" % size
        c.save(os.path.join(OUT, path))
        files.append(path)


def write_qrc(files):
    lines = ['<!DOCTYPE RCC>', '<RCC version="1.0">', '  <qresource prefix="/quillfox">']
    lines += ['    <file>pictures/%s</file>' % f for f in sorted(files)]
    lines += ['  </qresource>', '</RCC>', '']
    with open(os.path.join(ROOT, "src", "resources", "pictures.qrc"), "w") as f:
        f.write("\n".join(lines))


def main():
    files = []
    make_buttons(files)
    make_icons(files)
    write_qrc(files)
    # The scalable icon is installed for the icon theme only; the program keeps the PNG sizes.
    with open(os.path.join(OUT, "icons", "quillfox.svg"), "w") as f:
        f.write(program_icon_svg())
    print("wrote %d pictures and the scalable icon to %s" % (len(files), OUT))


if __name__ == "__main__":
    main()
