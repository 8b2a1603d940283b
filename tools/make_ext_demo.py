#!/usr/bin/python3
"""make_ext_demo.py: the demo day's external grids, a sea-level pressure analysis for the GPV display's
external slot ("E&XT").

    make_ext_demo.py OUTPUT_DIR

Writes, for every hour of 12 December 2026 (UTC), OUTPUT_DIR/EX2026121200.csv .. EX2026121223.csv and
OUTPUT_DIR/EX2026121200.bin .. EX2026121223.bin: one grid of 0.5 degrees from 60 N, 100 E to 0 N, 180 E
(161 columns, 121 rows, rows from the north) holding a sea-level pressure in hPa with the demo's weather:
the mid-latitude low moving north-east and the tropical cyclone moving west-north-west (the tracks of
tools/make_gpv_demo.py), over a pressure rising towards the continental high in the north-west.

The ".csv" files carry their own layout on a first line "CIRRAN-GPV,CSV,nx,ny,west,north,lon step,lat
step,missing,offset,scale". The ".bin" files have no layout of their own: a 64-byte block of zeros, then
unsigned 16-bit little-endian values in sixteenths of a hPa (missing 65535), row by row; the demo settings
(data/demo-sources/NEPHOW.INI) give the external panel this layout. Pressures are held to 1/16 hPa (exact in
four decimals and in binary), so that both files hold exactly the same values. The output is the same on every run.
"""
import math
import os
import struct
import sys

NORTH, WEST, STEP = 60.0, 100.0, 0.5
NX, NY = 161, 121
MISSING_CSV = -9999
MISSING_BIN = 65535
SKIP = 64


def pressure(lat, lon, hours):
    low_lat, low_lon = 40.0 + 0.12 * hours, 131.0 + 0.75 * hours
    tc_lat, tc_lon = 14.0 + 0.15 * hours, 134.0 - 0.30 * hours
    coslat = math.cos(math.radians(lat))
    # The continental high in the north-west, the subtropical ridge in the south-east.
    p = 1013.3 + 18.0 * math.exp(-(((lat - 50.0) / 14.0) ** 2 + ((lon - 110.0) / 18.0) ** 2))
    p += 6.0 * math.exp(-(((lat - 28.0) / 10.0) ** 2 + ((lon - 165.0) / 20.0) ** 2))
    for clat, clon, radius, depth in ((low_lat, low_lon, 5.0, 26.0), (tc_lat, tc_lon, 1.6, 48.0)):
        r = math.hypot((lon - clon) * coslat, lat - clat)
        p -= depth * math.exp(-(r / radius) ** 2)
    return p


def grid(hours):
    return [[math.floor(pressure(NORTH - j * STEP, WEST + i * STEP, hours) * 16 + 0.5) / 16 for i in range(NX)]
            for j in range(NY)]


def write_csv(path, rows):
    head = "CIRRAN-GPV,CSV,%d,%d,%.1f,%.1f,%.1f,%.1f,%d,0,1\n" % (NX, NY, WEST, NORTH, STEP, STEP, MISSING_CSV)
    with open(path, "w", newline="\n") as fh:
        fh.write(head)
        for row in rows:
            fh.write(",".join("%.4f" % v for v in row) + "\n")


def write_bin(path, rows):
    values = []
    for row in rows:
        for v in row:
            t = int(v * 16)
            values.append(t if 0 <= t < MISSING_BIN else MISSING_BIN)
    with open(path, "wb") as fh:
        fh.write(bytes(SKIP) + struct.pack("<%dH" % len(values), *values))


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for hour in range(24):
        rows = grid(hour)
        stem = os.path.join(out, "EX20261212%02d" % hour)
        write_csv(stem + ".csv", rows)
        write_bin(stem + ".bin", rows)


if __name__ == "__main__":
    main()
