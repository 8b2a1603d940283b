#!/usr/bin/env python3
"""Writes data/NEPHOW.BMP, the start-up picture: a full-disc infrared-like view of the earth with
cloud bands, as an 8-bit grey BMP (the form the start-up picture loader keeps: it begins with "BM").

Usage: tools/make_startup_picture.py [OUT]   (default data/NEPHOW.BMP)
"""
import math
import struct
import sys

W = H = 651
# Convective cloud clusters and a typhoon-like vortex: amplitude, centre x, centre y, size x, size y.
CELLS = [(1.0, 0.35, -0.05, 0.07, 0.07), (0.7, -0.4, 0.15, 0.12, 0.05), (0.6, 0.1, 0.35, 0.2, 0.06),
         (0.8, -0.15, -0.7, 0.25, 0.08), (0.5, 0.55, 0.5, 0.1, 0.15), (0.6, -0.6, -0.3, 0.08, 0.2)]


def value(x, y):
    cx, cy, r = W / 2, H / 2, W * 0.46
    dx, dy = (x - cx) / r, (y - cy) / r
    d2 = dx * dx + dy * dy
    if d2 > 1.0:
        return 0
    # Latitude-like coordinate and a limb darkening of the disc.
    lat = dy
    limb = math.sqrt(1.0 - d2)
    # Cloud bands: the tropical belt, mid-latitude fronts and some cells, all smooth functions.
    itcz = math.exp(-((lat - 0.08) * 9) ** 2) * (0.6 + 0.4 * math.sin(dx * 17 + 1.3))
    front = math.exp(-((lat + 0.45 + 0.15 * math.sin(dx * 5)) * 7) ** 2)
    cells = sum(a * math.exp(-(((dx - bx) / sx) ** 2 + ((dy - by) / sy) ** 2)) for a, bx, by, sx, sy in CELLS)
    cold = min(1.0, 0.75 * itcz + 0.85 * front + 0.9 * cells)
    surface = 0.18 + 0.1 * (1 - abs(lat))
    v = (surface + (1 - surface) * cold) * (0.55 + 0.45 * limb)
    return max(1, min(255, int(v * 255)))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "data/NEPHOW.BMP"
    row = (W + 3) & ~3
    palette = b"".join(struct.pack("<BBBB", i, i, i, 0) for i in range(256))
    offset = 14 + 40 + len(palette)
    size = offset + row * H
    data = bytearray()
    for y in range(H - 1, -1, -1):  # rows bottom-up
        line = bytes(value(x, y) for x in range(W))
        data += line + b"\0" * (row - W)
    with open(out, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", size, 0, 0, offset))
        f.write(struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, row * H, 2835, 2835, 256, 256))
        f.write(palette)
        f.write(data)


if __name__ == "__main__":
    main()
