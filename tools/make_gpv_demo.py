#!/usr/bin/python3
"""make_gpv_demo.py: the demo volume's model-grid run, from a real global forecast.

    make_gpv_demo.py [--plain] [--grib FILE] OUTPUT_DIR

Reads the GFS 2.5 degree GRIB2 sample that Debian's python-grib-doc installs through ecCodes'
grib_get_data, cuts out 60 N .. 0 N, 100 E .. 180 E and writes a big-endian CIRRAN-GPV 1.0 run for the
"GL" slot: heights (kind 2, m), temperatures (4, °C), relative humidity (13, %), winds (23, 24, m/s) on
the display's twelve levels, and the surface pressure (1, hPa) and temperature at the surface level.

The demo runs, OUTPUT_DIR/jp12/GL20261212.z0000 and GL20261212.z1200, start 12 December 2026 at 00 and
12 UTC with nine forecast times every 3 hours each, and carry the weather of tools/make_demo: the
mid-latitude low moving north-east with its cold front trailing south-west, and the tropical cyclone moving
west-north-west, blended into the real fields as smooth vortices and a frontal temperature step. Two runs of
one slot give the program's run list something to choose from and to delete.

With --plain the file OUTPUT_DIR/GL20261212.z0000 holds one forecast time with the forecast's values
unchanged (the check of the conversion compares it with grib_get_data point by point).
"""
import math
import os
import struct
import subprocess
import sys

GRIB = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2"
LEVELS = [1000, 925, 850, 700, 600, 500, 400, 300, 250, 200, 150, 100]
NORTH, SOUTH, WEST, EAST, STEP = 60.0, 0.0, 100.0, 180.0, 2.5
NX = int((EAST - WEST) / STEP) + 1
NY = int((NORTH - SOUTH) / STEP) + 1
# (GRIB short name, kind, base, scale, value = GRIB value x factor + offset)
UPPER = [("gh", 2, 0, 1, 1.0, 0.0), ("t", 4, 0, 10, 1.0, -273.15), ("r", 13, 0, 10, 1.0, 0.0),
         ("u", 23, 0, 10, 1.0, 0.0), ("v", 24, 0, 10, 1.0, 0.0)]
SURFACE = [("sp", 1, 0, 10, 0.01, 0.0), ("t", 4, 0, 10, 1.0, -273.15)]


def grib_field(grib, short_name, type_of_level, level):
    """The field cut to the demo region as a list of rows from the north, west to east."""
    out = subprocess.run(["grib_get_data", "-F", "%.6f", "-w",
                          "shortName=%s,typeOfLevel=%s,level=%d" % (short_name, type_of_level, level), grib],
                         capture_output=True, text=True, check=True).stdout
    grid = {}
    for line in out.splitlines()[1:]:
        parts = line.split()
        if len(parts) != 3:
            continue
        lat, lon, value = float(parts[0]), float(parts[1]), float(parts[2])
        if SOUTH - 1e-6 <= lat <= NORTH + 1e-6 and WEST - 1e-6 <= lon <= EAST + 1e-6:
            grid[(round((NORTH - lat) / STEP), round((lon - WEST) / STEP))] = value
    if len(grid) != NX * NY:
        raise SystemExit("%s at %s %d: %d points in the region, expected %d" %
                         (short_name, type_of_level, level, len(grid), NX * NY))
    return [[grid[(j, i)] for i in range(NX)] for j in range(NY)]


def smoothstep(a, b, x):
    t = min(1.0, max(0.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


def blend(kind, level, lat, lon, hours, value):
    """The demo weather at `hours` after 12 Dec 2026 00 UTC added to a real value."""
    low_lat, low_lon = 40.0 + 0.12 * hours, 131.0 + 0.75 * hours
    tc_lat, tc_lon = 14.0 + 0.15 * hours, 134.0 - 0.30 * hours
    p = level if level else 1000
    coslat = math.cos(math.radians(lat))
    out = value
    for (clat, clon, radius, vmax, depth, warm) in ((low_lat, low_lon, 4.0, 18.0, 90.0, 0.0),
                                                     (tc_lat, tc_lon, 1.2, 40.0, 60.0, 6.0)):
        dx, dy = (lon - clon) * coslat, lat - clat
        r = math.hypot(dx, dy)
        # Strongest near the ground for the cyclone, through the troposphere for the low.
        weight = smoothstep(150, 900, p) if warm else 0.5 + 0.5 * smoothstep(200, 600, p)
        if kind == 2:
            out -= depth * weight * math.exp(-(r / (3 * radius)) ** 2)
        elif kind in (23, 24) and r > 1e-6:
            vt = vmax * weight * (r / radius if r < radius else (radius / r) ** 0.6)
            # Anticlockwise round the centre in the northern hemisphere.
            out += -vt * dy / r if kind == 23 else vt * dx / r
        elif kind == 4 and warm:
            out += warm * math.exp(-(r / 2.0) ** 2) * math.exp(-((p - 300) / 250.0) ** 2)
        elif kind == 13:
            out = min(100.0, out + 35 * math.exp(-(r / (2 * radius)) ** 2))
    # The cold front trailing south-west from the low: colder behind (north-west of) the front line.
    back = low_lon + 3.0 - lon
    if kind == 4 and 0 <= back <= 30 and p >= 500:
        front_lat = low_lat - 3.0 - 0.55 * back - 0.006 * back * back
        out -= 5 * smoothstep(-1.0, 2.0, lat - front_lat) * (1 - smoothstep(20, 30, back))
    return out


def write_run(path, fields, steps, interval, hour=0):
    """fields: per forecast time, a list of (level, kind, base, scale, rows)."""
    elements = [(level, kind, base, scale) for (level, kind, base, scale, _) in fields[0]]
    record_length = 4 + 2 * NX * NY
    head = b"CIRRAN-GPV" + b" 1.0\0" + b"\0"
    head += struct.pack(">4i", 128, 8 * len(elements), record_length, steps * len(elements))
    head += struct.pack(">8h", 2026, 12, 12, hour, steps, 0, interval, 0)
    head += struct.pack(">2i4f", NX, NY, NORTH, WEST, STEP, STEP)
    head += struct.pack(">2h", len(elements), 0) + bytes(52)
    body = b"".join(struct.pack(">4h", *e) for e in elements)
    for k, step_fields in enumerate(fields):
        for serial, (level, kind, base, scale, rows) in enumerate(step_fields, 1):
            raw = []
            for row in rows:
                for v in row:
                    r = math.floor((v - base) * scale + 0.5)
                    raw.append(max(-32768, min(32767, r)))
            body += struct.pack(">HH", k * interval, serial) + struct.pack(">%dh" % len(raw), *raw)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as fh:
        fh.write(head + body)


def main():
    args = sys.argv[1:]
    plain = "--plain" in args
    if plain:
        args.remove("--plain")
    grib = GRIB
    if "--grib" in args:
        i = args.index("--grib")
        grib = args[i + 1]
        del args[i:i + 2]
    if len(args) != 1:
        raise SystemExit(__doc__)
    out_dir = args[0]

    real = []
    for level in LEVELS:
        for (name, kind, base, scale, factor, offset) in UPPER:
            rows = grib_field(grib, name, "isobaricInhPa", level)
            real.append((level, kind, base, scale, [[v * factor + offset for v in row] for row in rows]))
    for (name, kind, base, scale, factor, offset) in SURFACE:
        rows = grib_field(grib, name, "surface", 0)
        real.append((0, kind, base, scale, [[v * factor + offset for v in row] for row in rows]))

    if plain:
        write_run(os.path.join(out_dir, "GL20261212.z0000"), [real], 1, 3)
        return
    steps, interval = 9, 3
    for initial in (0, 12):
        fields = []
        for k in range(steps):
            hours = initial + k * interval
            step_fields = []
            for (level, kind, base, scale, rows) in real:
                blended = [[blend(kind, level, NORTH - j * STEP, WEST + i * STEP, hours, rows[j][i])
                            for i in range(NX)] for j in range(NY)]
                step_fields.append((level, kind, base, scale, blended))
            fields.append(step_fields)
        write_run(os.path.join(out_dir, "jp12", "GL20261212.z%02d00" % initial), fields, steps, interval, initial)

if __name__ == "__main__":
    main()
