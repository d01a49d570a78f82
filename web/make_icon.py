#!/usr/bin/env python3
"""Draws the page's icons (a gold coin on the game's sky) as PNGs: make_icon.py OUTDIR."""
import math
import os
import struct
import sys
import zlib

SKY_TOP, SKY_BOTTOM = (148, 199, 237), (92, 156, 214)
GOLD, GOLD_DARK, GOLD_LIGHT = (245, 197, 66), (201, 142, 28), (255, 232, 150)


def colour_at(u, v):
    """The icon at (u, v) in 0..1, top-left origin: full-bleed sky (masks crop it), a coin."""
    sky = tuple(a + (b - a) * v for a, b in zip(SKY_TOP, SKY_BOTTOM))
    dx, dy = u - 0.5, v - 0.52
    r = math.hypot(dx, dy)
    if r > 0.30:
        # The coin's shadow on the sky.
        if math.hypot(dx - 0.015, dy - 0.03) < 0.30:
            return tuple(c * 0.8 for c in sky)
        return sky
    if r > 0.27:
        return GOLD_DARK
    if 0.19 < r < 0.21:
        return GOLD_DARK
    # A highlight on the upper left, and a bold mark in the middle: a keyhole.
    if math.hypot(dx, dy + 0.035) < 0.055 or (abs(dx) < 0.028 + 0.25 * max(0.0, dy) and -0.02 < dy < 0.09):
        return GOLD_DARK
    light = max(0.0, 1.0 - math.hypot(dx + 0.1, dy + 0.1) / 0.25)
    return tuple(g + (l - g) * light * 0.6 for g, l in zip(GOLD, GOLD_LIGHT))


def png(size):
    rows = []
    n = 3  # samples per axis, for smooth edges
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            acc = [0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    c = colour_at((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size)
                    for i in range(3):
                        acc[i] += c[i]
            row += bytes(int(round(a / (n * n))) for a in acc)
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", raw) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for size in (192, 512):
        path = os.path.join(out, f"icon-{size}.png")
        with open(path + ".tmp", "wb") as f:
            f.write(png(size))
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
