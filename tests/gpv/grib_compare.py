#!/usr/bin/python3
"""Every point of the plain demo run (tools/make_gpv_demo.py --plain) as nephow-cli reads it, against
ecCodes' grib_get_data on the GRIB2 forecast it came from: within 1/scale of the element.  The grid
position of each GRIB point is found from the run's own header (info --json), so a row or column
order, a corner or a spacing read wrong shows.

Usage: grib_compare.py NEPHOW_CLI RUN GRIB.  One line per failed check; exit status 1 when any failed.
"""
import json
import subprocess
import sys

CLI, RUN, GRIB = sys.argv[1:4]
failures = []
FIELDS = [("gh", "isobaricInhPa", 2, 1.0, 0.0), ("t", "isobaricInhPa", 4, 1.0, -273.15),
          ("r", "isobaricInhPa", 13, 1.0, 0.0), ("u", "isobaricInhPa", 23, 1.0, 0.0),
          ("v", "isobaricInhPa", 24, 1.0, 0.0), ("sp", "surface", 1, 0.01, 0.0), ("t", "surface", 4, 1.0, -273.15)]

info = json.loads(subprocess.run([CLI, "info", RUN, "--json"], capture_output=True, text=True, check=True).stdout)
grid = info["grid"]
nx, ny = grid["nx"], grid["ny"]
checked = 0
for element in info["elements"]:
    level, kind, scale = element["level"], element["kind"], element["scale"]
    name, type_of_level, factor, offset = next((n, t, f, o) for (n, t, k, f, o) in FIELDS
                                               if k == kind and (t == "surface") == (level == 0))
    field = json.loads(subprocess.run([CLI, "gpv", RUN, "--element", str(kind), "--level", str(level), "--time",
                                       "0", "--json"], capture_output=True, text=True, check=True).stdout)
    values = field["values"]
    reference = subprocess.run(["grib_get_data", "-F", "%.6f", "-w",
                                "shortName=%s,typeOfLevel=%s,level=%d" % (name, type_of_level, level), GRIB],
                               capture_output=True, text=True, check=True).stdout
    seen = 0
    for line in reference.splitlines()[1:]:
        parts = line.split()
        if len(parts) != 3:
            continue
        lat, lon, v = map(float, parts)
        row = (grid["north"] - lat) / grid["latStep"]
        col = (lon - grid["west"]) / grid["lonStep"]
        if abs(row - round(row)) > 1e-6 or abs(col - round(col)) > 1e-6:
            continue
        j, i = round(row), round(col)
        if not (0 <= j < ny and 0 <= i < nx):
            continue
        seen += 1
        got = values[j * nx + i]
        expected = v * factor + offset
        if got is None or abs(got - expected) > 1.0 / scale + 1e-9:
            failures.append("%s %s %d at %g,%g: %r, grib_get_data %r" % (name, type_of_level, level, lat, lon, got,
                                                                         expected))
    if seen != nx * ny:
        failures.append("%s %s %d: %d GRIB points on the grid, expected %d" % (name, type_of_level, level, seen,
                                                                               nx * ny))
    checked += seen
if checked < 60 * nx * ny:
    failures.append("only %d points compared" % checked)
for f in failures[:50]:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
