#!/bin/bash
# nephow-cli contour --grid against two independent contour tracers on the same ESRI ASCII grids, written
# here with numpy: gdal_contour (GDAL) and contourpy. Grids: a random field (many saddles), Gaussian blobs,
# blobs with a block of missing points (contourpy only: it masks every cell with a missing corner, as the
# engine does), and one long wavy line across 1000 x 1000 points. For every level the set of edge crossings
# must be the same (within 1e-6 of a cell against contourpy, within 1e-3 against GDAL's coarser
# interpolation); with the short-trace filter on, every point drawn must still be one of the oracle's. The
# long line must come out as one polyline of more than 2048 points.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools gdal_contour
need_python numpy contourpy scipy

/usr/bin/python3 - "$work" <<'PY' || die "cannot write the grids"
import numpy as np, sys
d = sys.argv[1]
rng = np.random.default_rng(20261213)
# Values on a 1/1024 raster: exact in single precision, so every tool reads the same numbers. Levels sit
# 1/2048 off that raster, so no value ever equals a level.
def q(z):
    return np.round(z * 1024) / 1024
def write(name, z, nodata=None):
    rows, cols = z.shape
    with open(f"{d}/{name}.asc", "w") as f:
        f.write(f"ncols {cols}\nnrows {rows}\nxllcorner 0\nyllcorner 0\ncellsize 1\n")
        if nodata is not None:
            f.write(f"NODATA_value {nodata}\n")
        for r in range(rows):
            f.write(" ".join(repr(float(v)) for v in z[r]) + "\n")
write("random", q(rng.uniform(0, 100, (60, 80))))
r, c = np.mgrid[0:120, 0:100]
blobs = 10 + 40 * np.exp(-((r - 40) ** 2 + (c - 30) ** 2) / 300) - 25 * np.exp(-((r - 80) ** 2 + (c - 70) ** 2) / 200) \
    + 15 * np.exp(-((r - 20) ** 2 + (c - 85) ** 2) / 60)
write("blobs", q(blobs))
holed = q(blobs)
holed[30:55, 20:45] = -9999
holed[100, 10] = -9999
write("holed", holed, -9999)
r, c = np.mgrid[0:1000, 0:1000]
write("long", q(c * 0.1 + 8 * np.sin(r / 9.0) + 3 * np.sin(c / 31.0)))
PY

# name lower upper interval
cases=(
    "random 0.50048828125 99.50048828125 7"
    "blobs -14.99951171875 49.00048828125 4"
    "holed -14.99951171875 49.00048828125 4"
    "long 30.00048828125 70.00048828125 2"
)
for c in "${cases[@]}"; do
    read -r name lower upper step <<<"$c"
    "$cli" contour --grid "$work/$name.asc" --levels "$lower:$upper:$step" --all --geojson "$work/$name.all.json" ||
        failed "$name: nephow-cli contour --all"
    "$cli" contour --grid "$work/$name.asc" --levels "$lower:$upper:$step" --geojson "$work/$name.json" ||
        failed "$name: nephow-cli contour"
    if [ "$name" != holed ]; then
        levels=$(/usr/bin/python3 -c "
l, u, s = $lower, $upper, $step
print(' '.join(repr(l + k * s) for k in range(int((u - l) / s + 1e-9) + 1)))")
        # shellcheck disable=SC2086
        gdal_contour -q -a level -f GeoJSON -fl $levels "$work/$name.asc" "$work/$name.gdal.json" ||
            failed "$name: gdal_contour"
    fi
done

/usr/bin/python3 - "$work" <<'PY' || fail=1
import json, sys
import numpy as np
import contourpy
from scipy.spatial import cKDTree
d = sys.argv[1]
bad = 0
def fail(msg):
    global bad
    bad = 1
    print("FAIL:", msg)

def read_grid(name):
    head = {}
    with open(f"{d}/{name}.asc") as f:
        lines = f.read().split("\n")
    k = 0
    while lines[k].split()[0].lower() in ("ncols", "nrows", "xllcorner", "yllcorner", "cellsize", "nodata_value"):
        key, val = lines[k].split()
        head[key.lower()] = float(val)
        k += 1
    z = np.array([[float(v) for v in l.split()] for l in lines[k:] if l.strip()])
    return z, head.get("nodata_value")

def features(path):
    out = {}
    for f in json.load(open(path))["features"]:
        g = f["geometry"]
        parts = [g["coordinates"]] if g["type"] == "LineString" else g["coordinates"]
        for p in parts:
            out.setdefault(round(float(f["properties"]["level"]), 6), []).append(np.array(p, dtype=float))
    return out

def exact_levels(path):
    return {round(float(f["properties"]["level"]), 6): float(f["properties"]["level"])
            for f in json.load(open(path))["features"]}

def crossing_set(lines, inside=None):
    pts = [l for l in lines if len(l)]
    if inside is not None:
        # gdal_contour carries lines on to the raster's outer edge, half a cell beyond the outer centres;
        # only the crossings between grid points are compared.
        cols, rows = inside
        pts = [l[(l[:, 0] >= 0.5 - 1e-9) & (l[:, 0] <= cols - 0.5 + 1e-9) & (l[:, 1] >= 0.5 - 1e-9)
                 & (l[:, 1] <= rows - 0.5 + 1e-9)] for l in pts]
        pts = [l for l in pts if len(l)]
    if not pts:
        return np.zeros((0, 2))
    a = np.concatenate(pts)
    # Closed lines repeat their first point; the same crossing is one element of the set.
    return np.unique(np.round(a, 9), axis=0)

def same_set(name, level, ours, theirs, who, subset=False, tol=1e-6):
    if len(theirs) == 0 or len(ours) == 0:
        if len(ours) and not subset or (len(theirs) and not subset):
            fail(f"{name} level {level}: {len(ours)} crossings here, {len(theirs)} from {who}")
        return
    t_ours, t_theirs = cKDTree(ours), cKDTree(theirs)
    d1, _ = t_theirs.query(ours)
    if (d1 > tol).any():
        fail(f"{name} level {level}: {int((d1 > tol).sum())} of {len(ours)} crossings not found by {who}, "
             f"e.g. {ours[np.argmax(d1)]}")
    if not subset:
        d2, _ = t_ours.query(theirs)
        if (d2 > tol).any():
            fail(f"{name} level {level}: {int((d2 > tol).sum())} of {len(theirs)} crossings of {who} missing, "
                 f"e.g. {theirs[np.argmax(d2)]}")

for name in ("random", "blobs", "holed", "long"):
    z, nodata = read_grid(name)
    rows, cols = z.shape
    x = np.arange(cols) + 0.5
    y = (rows - 0.5) - np.arange(rows)
    zm = np.ma.masked_equal(z, nodata) if nodata is not None else z
    gen = contourpy.contour_generator(x, y, zm, name="serial", corner_mask=False,
                                      line_type=contourpy.LineType.Separate)
    ours_all = features(f"{d}/{name}.all.json")
    ours = features(f"{d}/{name}.json")
    gdal = features(f"{d}/{name}.gdal.json") if name != "holed" else None
    exact = exact_levels(f"{d}/{name}.all.json")
    levels = sorted(ours_all)
    if len(levels) < 5:
        fail(f"{name}: only {len(levels)} levels have lines")
    total = 0
    for lv in levels:
        cp = crossing_set(gen.lines(exact[lv]))
        mine = crossing_set(ours_all[lv])
        total += len(mine)
        same_set(name, lv, mine, cp, "contourpy")
        same_set(name, lv, crossing_set(ours.get(lv, [])), cp, "contourpy", subset=True)
        if gdal is not None:
            # GDAL's interpolation strays from exact linear interpolation by up to about 1e-4 of a cell
            # where neighbouring values differ little (a level rounded to single precision); contourpy
            # holds the 1e-6 check, GDAL confirms the same crossings one to one.
            g = crossing_set(gdal.get(lv, []), (cols, rows))
            same_set(name, lv, mine, g, "gdal_contour", tol=1e-3)
            if len(g) != len(mine):
                fail(f"{name} level {lv}: {len(mine)} crossings here, {len(g)} from gdal_contour")
    if total < 100:
        fail(f"{name}: only {total} crossings compared")
    print(f"{name}: {len(levels)} levels, {total} crossings compared")

# The long lines: each level of the wavy field is one line from the top to the bottom of the grid.
long_lines = json.load(open(f"{d}/long.json"))["features"]
per_level = {}
for f in long_lines:
    per_level.setdefault(f["properties"]["level"], []).append(f["geometry"]["coordinates"])
for lv, ls in per_level.items():
    if len(ls) != 1:
        fail(f"long level {lv}: {len(ls)} polylines, not one")
        continue
    pts = np.array(ls[0])
    if len(pts) <= 2048:
        fail(f"long level {lv}: only {len(pts)} points")
    if abs(pts[:, 1].max() - 999.5) > 1e-9 or abs(pts[:, 1].min() - 0.5) > 1e-9:
        fail(f"long level {lv}: does not run from the top row to the bottom row")
if len(per_level) < 15:
    fail(f"long: {len(per_level)} levels drawn")
sys.exit(bad)
PY

exit $fail
