#!/usr/bin/python3
"""The relative vorticity (element 30) nephow-cli derives from a run's winds, against CDO's uv2vr_cfd on the
same winds.

The winds are read from the run file here with struct (not through nephow-cli), written for CDO as plain
numbers over a grid description that runs south to north (the run's rows run north to south, so a row or
sign turned round shows), and turned into NetCDF by `cdo input`.  CDO's centred differences carry the
convergence of the meridians, + u tan(lat) / a with a = 6 371 220 m, which the workbench's vorticity leaves
out by definition; that term is taken off CDO's value before the comparison, and CDO's 1/s become the
workbench's 1e-6/s.  Interior points (CDO leaves the border missing) up to 80 degrees from the equator must
agree within 1 % of the value plus the 0.05 of one stored unit; the edges are not compared.

Usage: cdo_vorticity.py NEPHOW_CLI RUN LEVEL FORECAST_HOURS WORK_DIR.  Exit status 1 on a failed check.
"""
import json
import math
import os
import struct
import subprocess
import sys

CLI, RUN, LEVEL, FT, WORK = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
CDO_RADIUS = 6371220.0


def read_winds(path, level, ft):
    """u and v (m/s) of `level` at forecast hour `ft`, rows from the north, and the grid."""
    data = open(path, "rb").read()
    if data[:10] != b"CIRRAN-GPV":
        sys.exit("FAIL: %s is not a version 1.0 run" % path)
    e = ">" if data[15] == 0 else "<"
    header_len, table_len, record_len, records = struct.unpack(e + "4i", data[16:32])
    nx, ny = struct.unpack(e + "2i", data[48:56])
    lat0, lon0, dlat, dlon = struct.unpack(e + "4f", data[56:72])
    count = struct.unpack(e + "h", data[72:74])[0]
    table = [struct.unpack(e + "4h", data[header_len + 8 * i:header_len + 8 * i + 8]) for i in range(count)]
    wanted = {}
    for serial, (lev, kind, base, scale) in enumerate(table, 1):
        if lev == level and kind in (23, 24):
            wanted[serial] = (kind, base, scale)
    fields = {}
    at = header_len + table_len
    for _ in range(records):
        rec_ft, serial = struct.unpack(e + "2H", data[at:at + 4])
        if rec_ft == ft and serial in wanted:
            kind, base, scale = wanted[serial]
            raw = struct.unpack(e + "%dh" % (nx * ny), data[at + 4:at + record_len])
            fields[kind] = [v / scale + base for v in raw]
        at += record_len
    if set(fields) != {23, 24}:
        sys.exit("FAIL: the run has no winds at %d hPa, %d h" % (level, ft))
    return fields[23], fields[24], nx, ny, lat0, lon0, dlat, dlon


def cdo(*args, stdin=None):
    return subprocess.run(["cdo", "-s", "-O"] + list(args), input=stdin, capture_output=True, text=True,
                          check=True).stdout


u, v, nx, ny, lat0, lon0, dlat, dlon = read_winds(RUN, LEVEL, FT)
south = lat0 - (ny - 1) * dlat
grid = os.path.join(WORK, "grid.txt")
with open(grid, "w") as g:
    g.write("gridtype = lonlat\nxsize = %d\nysize = %d\nxfirst = %r\nxinc = %r\nyfirst = %r\nyinc = %r\n" %
            (nx, ny, lon0, dlon, south, dlat))
for name, values in (("u", u), ("v", v)):
    # CDO's grid starts in the south-west: the run's rows go in from the last one.
    text = "\n".join("%.4f" % values[j * nx + i] for j in reversed(range(ny)) for i in range(nx)) + "\n"
    cdo("-f", "nc", "-setname," + name, "-input," + grid, os.path.join(WORK, name + ".nc"), stdin=text)
cdo("merge", os.path.join(WORK, "u.nc"), os.path.join(WORK, "v.nc"), os.path.join(WORK, "uv.nc"))
cdo("uv2vr_cfd", os.path.join(WORK, "uv.nc"), os.path.join(WORK, "vr.nc"))
reference = {}
for line in cdo("outputtab,lat,lon,value", os.path.join(WORK, "vr.nc")).splitlines():
    parts = line.split()
    if not parts or parts[0].startswith("#"):
        continue
    lat, lon, value = map(float, parts)
    if abs(value) < 1e30:
        reference[(round(lat, 3), round(lon, 3))] = value

ours = json.loads(subprocess.run([CLI, "gpv", RUN, "--element", "30", "--level", str(LEVEL), "--time", str(FT),
                                  "--json"], capture_output=True, text=True, check=True).stdout)
if (ours["nx"], ours["ny"]) != (nx, ny):
    sys.exit("FAIL: nephow-cli gives a %dx%d grid for %dx%d" % (ours["nx"], ours["ny"], nx, ny))

failures, compared, worst, largest = [], 0, 0.0, 0.0
for j in range(1, ny - 1):
    for i in range(1, nx - 1):
        lat, lon = lat0 - j * dlat, lon0 + i * dlon
        if abs(lat) > 80:
            continue
        key = (round(lat, 3), round(lon, 3))
        if key not in reference:
            failures.append("CDO gives no value at %s" % (key,))
            continue
        k = j * nx + i
        expected = (reference[key] - u[k] * math.tan(math.radians(lat)) / CDO_RADIUS) * 1e6
        got = ours["values"][k]
        if got is None:
            failures.append("no vorticity at %.2f, %.2f (CDO %.2f)" % (lat, lon, expected))
            continue
        compared += 1
        largest = max(largest, abs(expected))
        worst = max(worst, abs(got - expected) / max(abs(expected), 1.0))
        if abs(got - expected) > 0.01 * abs(expected) + 0.05:
            failures.append("at %.2f, %.2f: %.3f, CDO %.3f (1e-6/s)" % (lat, lon, got, expected))
# The comparison means something only over a real field: many points and vorticity well above the unit.
if compared < (nx - 2) * (ny - 2) // 2 or largest < 20:
    failures.append("only %d points compared, largest |vorticity| %.1f" % (compared, largest))
for f in failures[:20]:
    print("FAIL: " + f)
print("%d points compared, largest |vorticity| %.1f e-6/s, worst relative difference %.4f" %
      (compared, largest, worst))
sys.exit(1 if failures else 0)
