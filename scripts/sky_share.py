#!/usr/bin/env python3
"""The share of each picture that is the renderer's clear colour (the sky), with the mean and the
worst per window shape. Reads the PNGs that `pocket-heist --screenshot` writes.
    sky_share.py [--sky R,G,B] FILE.png...        files named SHAPE-*.png are grouped by SHAPE
"""
import argparse
import collections
import struct
import sys
import zlib


def read_png(path):
    """(width, height, channels, rows of bytes) of an 8-bit RGB or RGBA PNG without interlace."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlace is read")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b, c = prev[i], prev[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def sky_share(path, sky, tolerance=1):
    width, height, channels, rows = read_png(path)
    hits = 0
    for line in rows:
        for i in range(0, len(line), channels):
            if (abs(line[i] - sky[0]) <= tolerance and abs(line[i + 1] - sky[1]) <= tolerance
                    and abs(line[i + 2] - sky[2]) <= tolerance):
                hits += 1
    return hits / (width * height)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    # The renderer's clear colour (0.58, 0.78, 0.93) as the framebuffer stores it.
    parser.add_argument("--sky", default="148,199,237")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    sky = [int(v) for v in args.sky.split(",")]
    groups = collections.OrderedDict()
    for path in args.files:
        shape = path.rsplit("/", 1)[-1].split("-", 1)[0]
        groups.setdefault(shape, []).append((path, sky_share(path, sky)))
    worst_of_all = 0.0
    for shape, shares in groups.items():
        values = [s for _, s in shares]
        mean, worst = sum(values) / len(values), max(values)
        worst_file = max(shares, key=lambda t: t[1])[0].rsplit("/", 1)[-1]
        print(f"{shape}: {len(values)} frames, sky mean {mean:.1%}, worst {worst:.1%} ({worst_file})")
        worst_of_all = max(worst_of_all, worst)
    return 0


if __name__ == "__main__":
    sys.exit(main())
