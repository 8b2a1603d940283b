#!/bin/bash
# nephow-cli histogram on image files written here with Python (nothing shared with the reader): kind 1
# against Python's statistics module on the same member pixels, a uniform area (deviation exactly 0), an
# area of missing counts (-11), membership of a polygon and of a circle against gdal_rasterize within the
# perimeter in pixels, the level table of an 8-bit image (256 rows), value classes, and the regression of
# a second image carried through latitude/longitude whose values are 0.5 x + 3.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools gdal_rasterize gdal_translate
need_python numpy

PYTHONPATH="$src/tests/analysis" /usr/bin/python3 - "$work" <<'PY' || die "cannot write the images"
import json, random, struct, sys
from analysis_images import image
d = sys.argv[1]
rnd = random.Random(1213)
# 201 x 101 pixels over 100..160 E, 40..20 N: longitude 100 + 0.3 x, latitude 40 - 0.2 line.
albedo = [0.001 * k for k in range(1024)]
counts = [[rnd.randrange(0, 1000) for x in range(201)] for l in range(101)]
for l, x in [(20, 30), (40, 60), (12, 21), (60, 80)]:
    counts[l][x] = 65535
open(d + '/vs', 'wb').write(image(b'MTS-VIS', 2, 201, albedo, counts))
json.dump(counts, open(d + '/vs.json', 'w'))
open(d + '/uniform', 'wb').write(image(b'MTS-VIS', 2, 201, albedo, [[300] * 201 for l in range(101)]))
open(d + '/void', 'wb').write(image(b'MTS-VIS', 2, 201, albedo, [[65535] * 201 for l in range(101)]))
# The second channel on a grid twice as fine over the same area: the pixel (2x, 2l) carries the first
# image's count of (x, l) through the table 3 + 0.0005 k; every other pixel holds noise.
line = [0.0005 * k + 3 for k in range(1024)]
fine = [[rnd.randrange(0, 1000) for x in range(401)] for l in range(201)]
for l in range(101):
    for x in range(201):
        fine[2 * l][2 * x] = counts[l][x] if counts[l][x] != 65535 else 0
open(d + '/second', 'wb').write(image(b'MTS-VIS', 2, 401, line, fine))
# An 8-bit image with levels 0..255.
bytes8 = [[(x + 3 * l) % 200 for x in range(201)] for l in range(101)]
open(d + '/byte', 'wb').write(image(b'MTS-VIS', 1, 201, [0.004 * k for k in range(256)], bytes8))
PY

# The rectangle between pixel borders 20.5..80.5 and lines 10.5..60.5: pixels 21..80, lines 11..60.
rect="37.9,106.15;37.9,124.15;27.9,124.15;27.9,106.15"
"$cli" histogram "$work/vs" --polygon "$rect" --json >"$work/k1.json" || failed "kind 1"
/usr/bin/python3 - "$work" <<'PY' || fail=1
import json, statistics, struct, sys
d = sys.argv[1]
f32 = lambda v: struct.unpack('<f', struct.pack('<f', v))[0]
counts = json.load(open(d + '/vs.json'))
j = json.load(open(d + '/k1.json'))
members = [(x, l) for l in range(11, 61) for x in range(21, 81) if counts[l][x] != 65535]
values = [f32(0.001 * counts[l][x]) for x, l in members]
bad = []
if j['count'] != len(values): bad.append(f"count {j['count']} != {len(values)}")
if abs(j['mean'] - statistics.fmean(values)) > 1e-7: bad.append(f"mean {j['mean']} != {statistics.fmean(values)}")
if abs(j['stdev'] - statistics.pstdev(values)) > 1e-7: bad.append(f"stdev {j['stdev']} != {statistics.pstdev(values)}")
lo = min(members, key=lambda p: (counts[p[1]][p[0]], p[1], p[0]))
hi = min(members, key=lambda p: (-counts[p[1]][p[0]], p[1], p[0]))
for name, (x, l) in (('min', lo), ('max', hi)):
    e = j[name]
    if (e['pixel'], e['line'], e['count']) != (x, l, counts[l][x]): bad.append(f"{name} {e} != {(x, l)}")
    if abs(e['latitude'] - (40 - 0.2 * l)) > 1e-6 or abs(e['longitude'] - (100 + 0.3 * x)) > 1e-6:
        bad.append(f"{name} position {e}")
hist = {h['level']: h['count'] for h in j['histogram']}
want = {}
for x, l in members:
    want[counts[l][x]] = want.get(counts[l][x], 0) + 1
if hist != want: bad.append("histogram differs")
table = j['table'].split('\r\n')
# Levels 0 to the calibration count (1024), a line each, then the final line end.
if table[0] != 'Value (VS)\tCount' or len(table) != 1 + 1025 + 1 or table[-1] != '':
    bad.append(f"table head {table[:2]} lines {len(table)}")
else:
    rows = {k: int(r.split('\t')[1]) for k, r in enumerate(table[1:-1])}
    if any(rows[k] != want.get(k, 0) for k in rows): bad.append("table counts differ")
for b in bad: print("FAIL kind 1:", b)
sys.exit(1 if bad else 0)
PY

out=$("$cli" histogram "$work/uniform" --polygon "$rect" --json)
printf '%s' "$out" | /usr/bin/python3 -c "
import json, sys
j = json.load(sys.stdin)
sys.exit(0 if j['stdev'] == 0 and j['count'] == 3000 and abs(j['mean'] - 0.3) < 1e-7 else 1)" ||
    failed "uniform area: $out"
out=$("$cli" histogram "$work/void" --polygon "$rect" --json)
status=$?
[ "$status" = 2 ] && printf '%s' "$out" | grep -q '"error":-11' || failed "area of missing counts: exit $status $out"
out=$("$cli" histogram "$work/vs" --polygon "37.9,106.15;37.9,124.15" --json)
[ $? = 2 ] && printf '%s' "$out" | grep -q '"error":-11' || failed "two vertices: $out"

# Membership against gdal_rasterize on the same raster (pixel centres at the grid points).
poly="38.7,104.5;36.1,131.2;24.3,139.9;21.7,118.4;30.2,111.1"
circle="30.5,128.2,4.5"
/usr/bin/python3 - "$work" "$poly" <<'PY' || die "cannot write the polygon"
import json, sys
pts = [tuple(map(float, p.split(','))) for p in sys.argv[2].split(';')]
ring = [[lon, lat] for lat, lon in pts] + [[pts[0][1], pts[0][0]]]
json.dump({"type": "FeatureCollection", "features": [{"type": "Feature", "properties": {},
           "geometry": {"type": "Polygon", "coordinates": [ring]}}]}, open(sys.argv[1] + '/poly.geojson', 'w'))
PY
gdal_rasterize -q -burn 1 -ot Byte -te 99.85 19.9 160.15 40.1 -ts 201 101 "$work/poly.geojson" "$work/poly.tif" ||
    failed "gdal_rasterize"
gdal_translate -q -of AAIGrid -co FORCE_CELLSIZE=TRUE "$work/poly.tif" "$work/poly.asc" || failed "gdal_translate"
"$cli" histogram "$work/uniform" --polygon "$poly" --json >"$work/poly.json" || failed "polygon area"
"$cli" histogram "$work/uniform" --circle "$circle" --json >"$work/circle.json" || failed "circle area"
/usr/bin/python3 - "$work" "$poly" "$circle" <<'PY' || fail=1
import json, math, sys
d = sys.argv[1]
lines = open(d + '/poly.asc').read().split('\n')
cells = [int(v) for l in lines if l.strip() and not l[0].isalpha() for v in l.split()]
burned = sum(1 for v in cells if v == 1)
pts = [tuple(map(float, p.split(','))) for p in sys.argv[2].split(';')]
px = [((lon - 100) / 0.3, (40 - lat) / 0.2) for lat, lon in pts]
perimeter = sum(math.dist(px[k], px[(k + 1) % len(px)]) for k in range(len(px)))
n = json.load(open(d + '/poly.json'))['count']
bad = 0
if burned < 1000 or abs(n - burned) > perimeter:
    print(f"FAIL polygon: {n} members, gdal_rasterize {burned}, perimeter {perimeter:.1f}"); bad = 1
lat, lon, r = map(float, sys.argv[3].split(','))
rx, ry = r / 0.3, r / 0.2
area = math.pi * rx * ry
circumference = math.pi * (3 * (rx + ry) - math.sqrt((3 * rx + ry) * (rx + 3 * ry)))
n = json.load(open(d + '/circle.json'))['count']
if abs(n - area) > circumference:
    print(f"FAIL circle: {n} members, area {area:.1f}, perimeter {circumference:.1f}"); bad = 1
sys.exit(bad)
PY

# The level table of an 8-bit image: every level 0..255, members or not.
"$cli" histogram "$work/byte" --polygon "$rect" --kind 2 --json >"$work/k2.json" || failed "kind 2"
/usr/bin/python3 -c "
import json, sys
j = json.load(open('$work/k2.json'))
rows = j['rows']
want = {}
for l in range(11, 61):
    for x in range(21, 81):
        c = (x + 3 * l) % 200
        want[c] = want.get(c, 0) + 1
ok = len(rows) == 256 and [r['level'] for r in rows] == list(range(256)) and j['count'] == 3000
ok = ok and all(r['count'] == want.get(r['level'], 0) for r in rows)
ok = ok and any(r['count'] == 0 for r in rows) and abs(sum(r['percent'] for r in rows) - 100) < 1e-6
sys.exit(0 if ok else 1)" || failed "level table"

# Value classes of 0.1 from 0 to 0.5: the first class holds everything below, values above 0.5 none.
"$cli" histogram "$work/vs" --polygon "$rect" --kind 3 --classes 0.1:0:0.5 --json >"$work/k3.json" || failed "kind 3"
/usr/bin/python3 - "$work" <<'PY' || fail=1
import json, struct, sys
d = sys.argv[1]
f32 = lambda v: struct.unpack('<f', struct.pack('<f', v))[0]
counts = json.load(open(d + '/vs.json'))
j = json.load(open(d + '/k3.json'))
bounds = [0, 0.1, 0.2, 0.3, 0.4, 0.5]
want = [0] * 6
for l in range(11, 61):
    for x in range(21, 81):
        c = counts[l][x]
        if c == 65535: continue
        v = f32(0.001 * c)
        k = next((i for i, b in enumerate(bounds) if v <= b + 1e-12), None)
        if k is not None: want[k] += 1
got = [r['count'] for r in j['rows']]
if got != want or [round(r['bound'], 9) for r in j['rows']] != bounds:
    print("FAIL value classes:", got, want); sys.exit(1)
PY

# Regression: the second image's value at the same latitude and longitude is 0.5 x + 3.
out=$("$cli" histogram "$work/vs" --polygon "$rect" --kind 4 --second "$work/second" --json)
printf '%s' "$out" | /usr/bin/python3 -c "
import json, sys
j = json.load(sys.stdin)
ok = j['text'] == 'VS = 0.500000 x VS +3.000000' and '%f' % j['r'] == '1.000000' and j['count'] == 2996
ok = ok and '%f' % j['slope'] == '0.500000' and '%f' % j['intercept'] == '3.000000'
ok = ok and j['fixedPoint'] is not None and abs(j['fixedPoint'] - 6) < 1e-3
sys.exit(0 if ok else 1)" || failed "regression: $out"
text=$("$cli" histogram "$work/vs" --polygon "$rect" --kind 4 --second "$work/second")
printf '%s\n' "$text" | grep -qx "相関：1.000000" || failed "regression text: $(printf '%s' "$text" | head -3)"
exit $fail
