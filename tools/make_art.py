#!/usr/bin/env python3
"""Draws the tool's pictures and its alarm sound into a run folder.

Everything here is our own artwork, drawn from code: the scale of the level
gauge, the sound button's glyphs, the header and step button pictures, the
logo, and a short two-tone siren. Only the Python standard library is used
(PNG through zlib, BMP and WAV written by hand), so the build needs nothing
else.

    python3 tools/make_art.py OUT_DIR

writes OUT_DIR/image/*.png, OUT_DIR/image/*.bmp and OUT_DIR/Alarm1.wav.
"""

import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- canvas


class Canvas:
    """An RGBA canvas drawn at `scale` sub-pixels per pixel and averaged down,
    which gives smooth edges without any imaging library."""

    def __init__(self, width, height, scale=4, background=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.scale = scale
        self.w = width * scale
        self.h = height * scale
        self.px = [list(background) for _ in range(self.w * self.h)]

    def _blend(self, i, color):
        r, g, b, a = color
        if a >= 255:
            self.px[i] = [r, g, b, 255]
            return
        dst = self.px[i]
        fa = a / 255.0
        da = dst[3] / 255.0
        oa = fa + da * (1 - fa)
        if oa <= 0:
            self.px[i] = [0, 0, 0, 0]
            return
        self.px[i] = [
            round((r * fa + dst[0] * da * (1 - fa)) / oa),
            round((g * fa + dst[1] * da * (1 - fa)) / oa),
            round((b * fa + dst[2] * da * (1 - fa)) / oa),
            round(oa * 255),
        ]

    def fill(self, inside, color, box=None):
        """Paints every sub-pixel whose centre satisfies inside(x, y), with x
        and y in pixel units."""
        s = self.scale
        x0, y0, x1, y1 = box if box else (0, 0, self.width, self.height)
        sx0 = max(0, int(math.floor(x0 * s)))
        sy0 = max(0, int(math.floor(y0 * s)))
        sx1 = min(self.w, int(math.ceil(x1 * s)))
        sy1 = min(self.h, int(math.ceil(y1 * s)))
        for sy in range(sy0, sy1):
            y = (sy + 0.5) / s
            row = sy * self.w
            for sx in range(sx0, sx1):
                if inside((sx + 0.5) / s, y):
                    self._blend(row + sx, color)

    def rect(self, x0, y0, x1, y1, color):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, color, (x0, y0, x1, y1))

    def rounded_rect(self, x0, y0, x1, y1, radius, color):
        def inside(x, y):
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            if not (x0 <= x < x1 and y0 <= y < y1):
                return False
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius

        self.fill(inside, color, (x0, y0, x1, y1))

    def ellipse(self, cx, cy, rx, ry, color, angle=0.0):
        ca, sa = math.cos(angle), math.sin(angle)

        def inside(x, y):
            dx, dy = x - cx, y - cy
            u = dx * ca + dy * sa
            v = -dx * sa + dy * ca
            return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0

        r = max(rx, ry)
        self.fill(inside, color, (cx - r, cy - r, cx + r, cy + r))

    def ring(self, cx, cy, r_out, r_in, color, start=0.0, end=2 * math.pi):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if not (r_in <= d <= r_out):
                return False
            a = math.atan2(y - cy, x - cx) % (2 * math.pi)
            s0, e0 = start % (2 * math.pi), end % (2 * math.pi)
            return s0 <= a <= e0 if s0 <= e0 else (a >= s0 or a <= e0)

        self.fill(inside, color, (cx - r_out, cy - r_out, cx + r_out, cy + r_out))

    def line(self, x0, y0, x1, y1, width, color):
        """A straight stroke with round ends."""
        half = width / 2.0
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            px, py = x0 + t * dx, y0 + t * dy
            return (x - px) ** 2 + (y - py) ** 2 <= half * half

        self.fill(inside, color, (min(x0, x1) - half, min(y0, y1) - half,
                                  max(x0, x1) + half, max(y0, y1) + half))

    def polygon(self, points, color):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        n = len(points)

        def inside(x, y):
            hit = False
            j = n - 1
            for i in range(n):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit

        self.fill(inside, color, (min(xs), min(ys), max(xs), max(ys)))

    def pixels(self):
        """The picture at its real size: rows of (r, g, b, a)."""
        s = self.scale
        n = s * s
        rows = []
        for y in range(self.height):
            row = []
            for x in range(self.width):
                ar = ag = ab = aa = 0
                for sy in range(y * s, y * s + s):
                    base = sy * self.w
                    for sx in range(x * s, x * s + s):
                        r, g, b, a = self.px[base + sx]
                        ar += r * a
                        ag += g * a
                        ab += b * a
                        aa += a
                if aa == 0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append((round(ar / aa), round(ag / aa), round(ab / aa), round(aa / n)))
            rows.append(row)
        return rows


# ---------------------------------------------------------------- writers


def write_png(path, rows):
    """An 8-bit RGBA PNG."""
    height = len(rows)
    width = len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        crc = zlib.crc32(body) & 0xFFFFFFFF
        return struct.pack(">I", len(data)) + body + struct.pack(">I", crc)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_bmp(path, rows, key):
    """A 24-bit BMP over the key colour. The button shows the colour of the
    bottom-left pixel as transparent, so that pixel is always the key."""
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for r, g, b, a in row:
            f = a / 255.0
            line += bytes((
                round(b * f + key[2] * (1 - f)),
                round(g * f + key[1] * (1 - f)),
                round(r * f + key[0] * (1 - f)),
            ))
        line += b"\0" * (stride - len(line))
        data += line
    # The key colour must stay exact where nothing is drawn, and the drawing
    # must never hit it by chance, or a part of it would vanish.
    key_bgr = bytes((key[2], key[1], key[0]))
    data[0:3] = key_bgr
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + bytes(data))


def write_wav(path, samples, rate):
    """16-bit mono PCM."""
    data = b"".join(
        struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    with open(path, "wb") as f:
        f.write(header + fmt + b"data" + struct.pack("<I", len(data)) + data)


# ---------------------------------------------------------------- pictures

INK = (24, 40, 72, 255)        # dark blue-grey of the drawings
ACCENT = (0, 120, 215, 255)    # the tool's blue
RED = (200, 30, 30, 255)
GREEN = (20, 140, 60, 255)
# The glyphs' transparent colour: the button face, so that even the soft
# edges of a drawing blend into the face it is shown on.
KEY = (240, 240, 240)


def scale_picture():
    """47x350: the level scale beside the gauge, 0 V at the bottom, 3 V at
    the top; long ticks at each volt, three short ticks between."""
    c = Canvas(47, 350, scale=1)
    ink = (0, 0, 0, 255)
    c.rect(2, 0, 4, 350, ink)  # spine
    for quarter in range(13):
        volts = quarter / 4.0
        # 116.67 pixels a volt, as the scale clicks count them.
        y = 349 - round(volts * 350 / 3.0)
        y = max(0, min(348, y))
        length = 26 if quarter % 4 == 0 else 13
        c.rect(4, y, 4 + length, y + 2, ink)
    return c.pixels()


def music_note(c, cx, cy, size, color):
    """A pair of quavers joined by a beam, centred near (cx, cy)."""
    s = size
    head_rx, head_ry = 0.16 * s, 0.11 * s
    left = (cx - 0.22 * s, cy + 0.26 * s)
    right = (cx + 0.22 * s, cy + 0.18 * s)
    for hx, hy in (left, right):
        c.ellipse(hx, hy, head_rx, head_ry, color, angle=-0.45)
    stem = 0.055 * s
    top_l = cy - 0.30 * s
    top_r = cy - 0.38 * s
    lx = left[0] + head_rx * 0.85
    rx = right[0] + head_rx * 0.85
    c.rect(lx - stem, top_l, lx, left[1], color)
    c.rect(rx - stem, top_r, rx, right[1], color)
    beam = 0.12 * s
    c.polygon([(lx - stem, top_l), (rx, top_r), (rx, top_r + beam), (lx - stem, top_l + beam)], color)


def sound_glyph(size, on):
    c = Canvas(size, size, scale=4)
    music_note(c, size * 0.42, size * 0.5, size * 0.8, INK)
    if on:
        # Two arcs of sound to the right of the note.
        cx, cy = size * 0.62, size * 0.46
        for r in (0.20, 0.32):
            c.ring(cx, cy, size * r, size * (r - 0.06), GREEN, start=-0.8, end=0.8)
    else:
        # Crossed out.
        c.line(size * 0.12, size * 0.12, size * 0.88, size * 0.88, size * 0.09, RED)
    return c.pixels()


def header_button():
    """32x32: the sensor's pair of posts with the guarded zone between."""
    c = Canvas(32, 32, scale=4)
    c.rounded_rect(3, 8, 9, 28, 1.5, INK)     # transmitter
    c.rounded_rect(23, 8, 29, 28, 1.5, INK)   # receiver
    c.rect(1, 27, 31, 29, INK)                # ground
    for i, y in enumerate((12, 16, 20)):
        c.line(10, y, 22, y, 1.4, ACCENT if i != 1 else GREEN)
    c.ellipse(6, 12, 1.4, 1.4, (255, 255, 255, 255))
    c.ellipse(26, 12, 1.4, 1.4, (255, 255, 255, 255))
    return c.pixels()


def step_button(plus):
    """32x32: one threshold level up (plus) or down (minus). The button is
    24x24, so the sign keeps inside the middle 20x20."""
    c = Canvas(32, 32, scale=4)
    color = GREEN if plus else RED
    c.rounded_rect(7, 14, 25, 18, 1.0, color)
    if plus:
        c.rounded_rect(14, 7, 18, 25, 1.0, color)
    return c.pixels()


def logo():
    """94x72, shown stretched into 47x36: a blue emblem with a white V over
    the zone's wave."""
    c = Canvas(94, 72, scale=3)
    c.rounded_rect(4, 2, 90, 70, 12, ACCENT)
    white = (255, 255, 255, 255)
    c.polygon([(22, 14), (34, 14), (47, 48), (60, 14), (72, 14), (53, 60), (41, 60)], white)
    # The guarded zone, a wave across the foot of the emblem.
    for i in range(60):
        x0 = 12 + i * 70 / 60.0
        x1 = 12 + (i + 1) * 70 / 60.0
        y0 = 63 + 2.5 * math.sin(x0 / 6.0)
        y1 = 63 + 2.5 * math.sin(x1 / 6.0)
        c.line(x0, y0, x1, y1, 2.2, (190, 225, 255, 255))
    return c.pixels()


# ---------------------------------------------------------------- sound


def siren(rate=22050):
    """About 0.9 s: two tones, 960 Hz and 720 Hz, three times each, with
    soft edges so that no tone starts or stops with a click."""
    tone_len = int(0.15 * rate)
    fade = int(0.008 * rate)
    samples = []
    phase = 0.0
    for k in range(6):
        freq = 960.0 if k % 2 == 0 else 720.0
        for i in range(tone_len):
            env = 1.0
            if i < fade:
                env = i / fade
            elif i > tone_len - fade:
                env = (tone_len - i) / fade
            # A touch of the third harmonic makes it sound like a siren, not a test tone.
            v = math.sin(phase) + 0.25 * math.sin(3 * phase)
            samples.append(0.55 * env * v / 1.25)
            phase += 2 * math.pi * freq / rate
    return samples, rate


# ---------------------------------------------------------------- main


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_art.py OUT_DIR\n")
        return 2
    out = argv[1]
    image = os.path.join(out, "image")
    os.makedirs(image, exist_ok=True)
    write_png(os.path.join(image, "2scale.png"), scale_picture())
    write_png(os.path.join(image, "logo.png"), logo())
    write_bmp(os.path.join(image, "28music_off.bmp"), sound_glyph(28, on=False), KEY)
    write_bmp(os.path.join(image, "28music_on.bmp"), sound_glyph(28, on=True), KEY)
    write_bmp(os.path.join(image, "sound_design.bmp"), sound_glyph(55, on=False), KEY)
    write_bmp(os.path.join(image, "header_button.bmp"), header_button(), KEY)
    write_bmp(os.path.join(image, "step_plus.bmp"), step_button(True), KEY)
    write_bmp(os.path.join(image, "step_minus.bmp"), step_button(False), KEY)
    samples, rate = siren()
    write_wav(os.path.join(out, "Alarm1.wav"), samples, rate)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
