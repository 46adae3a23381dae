#!/usr/bin/env python3
"""Draws the pictures of the two built-in layout themes (flip clock and
ring) into their res/ folders: soft backgrounds, a glow and a leaf. Plain
python3; the PNGs are written by hand (zlib), so nothing else is needed.
Run it again after changing a picture here; the output is deterministic."""
import math
import os
import random
import struct
import zlib

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "theme")
FLIP = os.path.join(root, "7b1639ec-c792-466a-ab07-ade761d84584", "res")
RING = os.path.join(root, "a0b66d35-8048-46c8-8627-ac8d89a80ce9", "res")


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), 0..255 each."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            r, g, b, a = pixel(x, y)
            rows += bytes((clamp(r), clamp(g), clamp(b), clamp(a)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else int(v + 0.5)


def smoothstep(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def vignette():
    """Black edges fading to clear in the middle, for the flip clock."""
    w, h = 360, 640

    def px(x, y):
        dx = (x + 0.5) / w * 2 - 1
        dy = (y + 0.5) / h * 2 - 1
        d = math.sqrt(dx * dx * 0.9 + dy * dy * 0.7)
        return 0, 0, 0, 200 * smoothstep(0.35, 1.25, d)

    write_png(os.path.join(FLIP, "vignette.png"), w, h, px)


def glow():
    """A warm round light behind the flip cards."""
    s = 256

    def px(x, y):
        dx = (x + 0.5) / s * 2 - 1
        dy = (y + 0.5) / s * 2 - 1
        d = math.sqrt(dx * dx + dy * dy)
        a = math.exp(-d * d * 3.2) * (1 - smoothstep(0.85, 1.0, d))
        return 255, 152, 64, 255 * a

    write_png(os.path.join(FLIP, "glow.png"), s, s, px)


def aurora():
    """Soft colour clouds on a warm paper white, for the ring theme."""
    w, h = 270, 480
    rnd = random.Random(7)
    blobs = [
        (0.18, 0.20, 0.42, (77, 182, 172)),   # teal
        (0.86, 0.28, 0.38, (149, 117, 205)),  # violet
        (0.30, 0.78, 0.46, (255, 171, 145)),  # peach
        (0.92, 0.86, 0.36, (129, 212, 250)),  # sky
        (0.55, 0.50, 0.30, (255, 224, 130)),  # light amber
    ]
    base = (243, 241, 236)

    def px(x, y):
        u = (x + 0.5) / w
        v = (y + 0.5) / h * (h / w)
        r, g, b = base
        for bx, by, radius, (cr, cg, cb) in blobs:
            dx = u - bx
            dy = v - by * (h / w)
            k = math.exp(-(dx * dx + dy * dy) / (2 * radius * radius * 0.35)) * 0.85
            r = r * (1 - k) + cr * k
            g = g * (1 - k) + cg * k
            b = b * (1 - k) + cb * k
        n = (rnd.random() - 0.5) * 3
        return r + n, g + n, b + n, 255

    write_png(os.path.join(RING, "aurora.png"), w, h, px)


def leaf():
    """A white leaf with its middle vein, to be tinted by the theme."""
    s = 128
    sub = 3

    def inside(u, v):
        # The leaf: the overlap of two discs, turned 45 degrees.
        c, sn = math.cos(math.pi / 4), math.sin(math.pi / 4)
        x = (u - 0.5) * c - (v - 0.5) * sn
        y = (u - 0.5) * sn + (v - 0.5) * c
        r = 0.42
        body = (x - 0.17) ** 2 + y ** 2 < r * r and (x + 0.17) ** 2 + y ** 2 < r * r
        vein = abs(x) < 0.012 and abs(y) < 0.36
        stem = abs(x) < 0.02 and 0.3 < y < 0.46
        return (body and not vein) or stem

    def px(x, y):
        hits = 0
        for i in range(sub):
            for j in range(sub):
                if inside((x + (i + 0.5) / sub) / s, (y + (j + 0.5) / sub) / s):
                    hits += 1
        return 255, 255, 255, 255 * hits / (sub * sub)

    write_png(os.path.join(RING, "leaf.png"), s, s, px)


if __name__ == "__main__":
    vignette()
    glow()
    aurora()
    leaf()
