#!/usr/bin/python3
"""Model-grid runs for the wind-speed frequency, written with Python's struct straight from the file layout
(nothing shared with the program's reader).

Usage: gpv_wind_grid.py FOLDER.  Writes FOLDER/GL2026121200 (upper air: winds, temperatures and heights at
850 and 500 hPa, temperatures and heights at 200 hPa) and FOLDER/SF2026121200 (surface: winds), both big-endian version 1.0 runs from
12 December 2026 00 UTC with forecast times 0, 3 and 6 h on a 0.5 degree grid from 40N 125E to 30N 145E.

Raw values (tenths for winds and temperatures, metres for heights) at row j, column i, forecast time ft:
  upper u = 10 (i - 20) + 7 ft        upper v = 5 (j - 10) - 3 ft
  surface u = 4 (i - 20) - ft          surface v = 3 (j - 10) + 2 ft
  T(850) = 100, T(500) = -200, T(200) = -800 (tenths: 10, -20 and -80 degrees C)
  Z(850) = 1500, Z(500) = 5600, Z(200) = 11800
"""
import os
import struct
import sys

NX, NY = 41, 21
LAT0, LON0, DLAT, DLON = 40.0, 125.0, 0.5, 0.5
TIMES = [0, 3, 6]


def run(path, elements, value, surface):
    head = b"CIRRAN-GPV" + b" 1.0\0" + b"\0"
    head += struct.pack(">4i", 128, 8 * len(elements), 4 + 2 * NX * NY, len(TIMES) * len(elements))
    head += struct.pack(">8h", 2026, 12, 12, 0, len(TIMES), TIMES[0], TIMES[1] - TIMES[0], 3)
    head += struct.pack(">2i4f", NX, NY, LAT0, LON0, DLAT, DLON)
    head += struct.pack(">2h", len(elements), 1 if surface else 0)
    head += bytes(128 - len(head))
    table = b"".join(struct.pack(">4h", *e) for e in elements)
    records = b""
    for ft in TIMES:
        for serial, (first, second, _, _) in enumerate(elements, start=1):
            records += struct.pack(">HH", ft, serial)
            records += struct.pack(">%dh" % (NX * NY),
                                   *[value(first, second, ft, j, i) for j in range(NY) for i in range(NX)])
    with open(path, "wb") as f:
        f.write(head + table + records)


def upper(level, kind, ft, j, i):
    if kind == 23:
        return 10 * (i - 20) + 7 * ft
    if kind == 24:
        return 5 * (j - 10) - 3 * ft
    if kind == 4:
        return {850: 100, 500: -200, 200: -800}[level]
    return {850: 1500, 500: 5600, 200: 11800}[level]


def surface(kind, position, ft, j, i):
    return 4 * (i - 20) - ft if kind == 23 else 3 * (j - 10) + 2 * ft


folder = sys.argv[1]
run(os.path.join(folder, "GL2026121200"),
    [(l, k, 0, 1 if k == 2 else 10) for l in (850, 500) for k in (23, 24, 4, 2)] +
    [(200, 4, 0, 10), (200, 2, 0, 1)], upper, False)
# A surface run's element table gives the kind first, then its position.
run(os.path.join(folder, "SF2026121200"), [(23, 0, 0, 10), (24, 0, 0, 10)], surface, True)
