#!/bin/bash
# nephow-cli contour on an image file written here with Python: the isolines of a latitude/longitude area
# (the contour grid taken every sx pixels and sy lines between the area's corners, at most 101 points a
# side) against contourpy on the same points, in degrees; an area reaching beyond the image (the points
# outside are missing); an area 8 pixels wide (-11); the text list.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_python numpy contourpy scipy

PYTHONPATH="$src/tests/analysis" /usr/bin/python3 - "$work" <<'PY' || die "cannot write the image"
import math, struct, sys
from analysis_images import image
d = sys.argv[1]
# 201 x 101 pixels over 100..160 E, 40..20 N: longitude 100 + 0.3 x, latitude 40 - 0.2 line. Albedo
# 0.001 x count: two bright cells and a dark one, and a patch of missing counts.
def count(x, l):
    v = 500 + 350 * math.exp(-((x - 70) ** 2 / 600 + (l - 45) ** 2 / 300)) \
        + 250 * math.exp(-((x - 140) ** 2 / 300 + (l - 60) ** 2 / 500)) \
        - 300 * math.exp(-((x - 110) ** 2 / 400 + (l - 20) ** 2 / 150))
    return int(round(v))
counts = [[count(x, l) for x in range(201)] for l in range(101)]
for l in range(50, 58):
    for x in range(100, 112):
        counts[l][x] = 65535
open(d + '/vs', 'wb').write(image(b'MTS-VIS', 2, 201, [0.001 * k for k in range(1024)], counts))
import json
json.dump(counts, open(d + '/counts.json', 'w'))
PY

levels=0.2000005:0.8:0.05
# N,W,S,E; pixels 20..170 every 2 (76 columns), lines 10..90 (81 rows). The second reaches 10 degrees
# west of the image: pixel -33 to 100 every 2 (67 columns), lines 5..95 (91 rows).
areas=("38,106,22,151 20 10 2 1 76 81" "39,90,21,130 -33 5 2 1 67 91")
k=0
for a in "${areas[@]}"; do
    read -r area x0 y0 sx sy cols rows <<<"$a"
    "$cli" contour "$work/vs" --area "$area" --levels "$levels" --all --geojson "$work/c$k.json" ||
        failed "contour $area"
    /usr/bin/python3 - "$work" "$k" "$x0" "$y0" "$sx" "$sy" "$cols" "$rows" <<'PY' || fail=1
import json, struct, sys
import numpy as np, contourpy
from scipy.spatial import cKDTree
d, k = sys.argv[1], sys.argv[2]
x0, y0, sx, sy, cols, rows = map(int, sys.argv[3:9])
f32 = lambda v: struct.unpack('<f', struct.pack('<f', v))[0]
counts = json.load(open(d + '/counts.json'))
z = np.full((rows, cols), np.nan)
for r in range(rows):
    for c in range(cols):
        x, l = x0 + c * sx, y0 + r * sy
        if 0 <= x < 201 and 0 <= l < 101 and counts[l][x] != 65535:
            z[r, c] = f32(0.001 * counts[l][x])
lon = 100 + 0.3 * (x0 + sx * np.arange(cols))
lat = 40 - 0.2 * (y0 + sy * np.arange(rows))
gen = contourpy.contour_generator(lon, lat, np.ma.masked_invalid(z), name="serial", corner_mask=False,
                                  line_type=contourpy.LineType.Separate)
ours = {}
for f in json.load(open(f"{d}/c{k}.json"))["features"]:
    ours.setdefault(f["properties"]["level"], []).extend(f["geometry"]["coordinates"])
bad = 0
compared = 0
for lv in np.arange(0.2000005, 0.8 + 1e-9, 0.05):
    mine = [p for key, pts in ours.items() if abs(key - lv) < 1e-9 for p in pts]
    theirs = [p for line in gen.lines(lv) for p in line.tolist()]
    mine = np.unique(np.round(np.array(mine, dtype=float).reshape(-1, 2), 10), axis=0)
    theirs = np.unique(np.round(np.array(theirs, dtype=float).reshape(-1, 2), 10), axis=0)
    if len(mine) == 0 and len(theirs) == 0:
        continue
    if len(mine) == 0 or len(theirs) == 0:
        print(f"FAIL area {k} level {lv}: {len(mine)} crossings here, {len(theirs)} from contourpy"); bad = 1; continue
    # 1e-6 of a cell: the cell is 0.2 degrees high and 0.6 wide.
    d1, _ = cKDTree(theirs).query(mine)
    d2, _ = cKDTree(mine).query(theirs)
    if (d1 > 2e-7).any() or (d2 > 2e-7).any():
        print(f"FAIL area {k} level {lv}: {int((d1 > 2e-7).sum())} of ours and {int((d2 > 2e-7).sum())} of "
              f"contourpy's crossings unmatched"); bad = 1
    compared += len(mine)
if compared < 300:
    print(f"FAIL area {k}: only {compared} crossings compared"); bad = 1
sys.exit(bad)
PY
    k=$((k + 1))
done

# 8 pixels wide: too small for a contour grid.
out=$("$cli" contour "$work/vs" --area 38,106,22,108.4 --levels "$levels" 2>&1)
status=$?
[ "$status" = 2 ] && printf '%s' "$out" | grep -q "(-11)" || failed "narrow area: exit $status $out"

# The text list: a header line per polyline with its style, then its points.
"$cli" contour "$work/vs" --area 38,106,22,151 --levels 0.3000005:0.3000005:1 >"$work/list.txt" ||
    failed "text list"
/usr/bin/python3 - "$work/list.txt" <<'PY' || fail=1
import re, sys
lines = open(sys.argv[1]).read().splitlines()
heads = [l for l in lines if l.startswith("level ")]
ok = bool(heads)
for h in heads:
    m = re.match(r"level 0\.3000005 points (\d+) width 2 style solid colour #C00000 bold", h)
    ok = ok and m is not None and int(m.group(1)) > 5
points = [l for l in lines if l.startswith("  ")]
ok = ok and len(points) == sum(int(h.split()[3]) for h in heads)
ok = ok and all(106 <= float(p.split()[0]) <= 151 and 22 <= float(p.split()[1]) <= 38 for p in points)
if not ok:
    print("FAIL text list:", lines[:3])
sys.exit(0 if ok else 1)
PY
exit $fail
