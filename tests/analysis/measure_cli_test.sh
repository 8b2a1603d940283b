#!/bin/bash
# nephow-cli value --points, motion, series and section on infrared images written here with Python
# (nothing shared with the reader): a 0.05 degree grid from 40N 125E to 30N 145E whose count at cell
# (x, y) of frame f is (x + 3 y + 7 f) mod 250, kelvin 180 + 0.5 count. Values are checked against the
# grid's own arithmetic, distances and directions against PROJ's geod on the system's sphere, and the
# command lines byte for byte against the text built here from their rules.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools geod

/usr/bin/python3 - "$work" <<'PY'
import struct, sys
d = sys.argv[1]
W, H = 401, 201
HOURS = [(12, 21), (12, 22), (12, 23), (13, 0), (13, 1), (13, 2)]
def image(f, missing=None):
    day, hour = HOURS[f]
    b = bytearray(256)
    struct.pack_into('<i', b, 0, 256)
    b[4:12] = b'MTS-IR1'.ljust(8, b'\0')
    b[12:20] = b'KESTR1'.ljust(8, b'\0')
    struct.pack_into('<7i', b, 24, 20, 26, 12, day, hour, 0, 0)
    struct.pack_into('<7i', b, 56, 20, 26, 12, day, hour, 10, 0)
    struct.pack_into('<i', b, 88, 1)
    struct.pack_into('<ff', b, 100, 0.05, 0.05)
    rec = 512
    struct.pack_into('<iiii', b, 108, W, H, rec // 256, 1)
    struct.pack_into('<8f', b, 124, 40, 125, 40, 145, 30, 125, 30, 145)
    struct.pack_into('<iiii', b, 156, 256, 0, 255, 0)
    b[248:252] = b'1.1\0'
    lc = (256 * 4 + 263) & ~255
    cal = bytearray(lc)
    struct.pack_into('<i', cal, 0, lc)
    struct.pack_into('<256f', cal, 4, *[180.0 + 0.5 * k for k in range(256)])
    rows = bytearray()
    for y in range(H):
        r = bytearray(rec)
        struct.pack_into('<i', r, 0, rec)
        for x in range(W):
            r[4 + x] = 255 if missing == (x, y) else (x + 3 * y + 7 * f) % 250
        rows += r
    return bytes(b) + bytes(cal) + bytes(rows)
for f in range(6):
    # Frame 4 has no data at the cell of 36.2N 131.35E (x 127, y 76).
    open('%s/IR%d.DAT' % (d, f), 'wb').write(image(f, (127, 76) if f == 4 else None))
open(d + '/TRACE.INI', 'wb').write(b'[MSR_SETUP]\r\nWndDrw=ON\r\nMsrWnd=OFF\r\n[INF_SETUP]\r\nInfKlv=ON\r\n')
PY

# The expected value of a point on frame f: the nearest cell, by the grid's arithmetic.
py_expect='
import math
def cell(lat, lon):
    return math.floor((lon - 125) / 0.05 + 0.5), math.floor((40 - lat) / 0.05 + 0.5)
def celsius(lat, lon, f):
    x, y = cell(lat, lon)
    if not (0 <= x < 401 and 0 <= y < 201): return None
    return 180 + 0.5 * ((x + 3 * y + 7 * f) % 250) - 273.15
'

# --- value --points ---
out=$("$cli" value "$work/IR0.DAT" --points "35,130;36.2,131.35;37.775,140.374;45,130" --json) ||
    failed "value --points: exit $?: $out"
printf '%s' "$out" | /usr/bin/python3 -c "$py_expect
import json, sys
j = json.load(sys.stdin)
pts = [(35, 130), (36.2, 131.35), (37.775, 140.374), (45, 130)]
assert len(j['points']) == 4, j
assert j['unit'] == '℃', j
for p, q in zip(pts, j['points']):
    want = celsius(p[0], p[1], 0)
    if want is None:
        assert q['value'] is None and q['text'] == '不適当な指定のため、実行できません', q
    else:
        assert abs(q['value'] - want) < 1e-4, (p, q, want)
        assert q['text'] == '%6.1f℃' % want, (q, want)
        assert (q['pixel'], q['line']) == cell(*p), q
" || failed "value --points JSON: $out"
line=$("$cli" value "$work/IR0.DAT" --points "35,130" --ini "$work/TRACE.INI")
want=$(/usr/bin/python3 -c "$py_expect
v = celsius(35, 130, 0) + 273.15
print('35 130 (100, 100): 輝度：%6.1f K %.9g' % (v, v))")
[ "$line" = "$want" ] || failed "value --points in kelvin: '$line', wanted '$want'"

# --- motion ---
geo=$(echo "35 135 35.9 135.6" | geod -I +a=6365174.188 +b=6365174.188 -f %.9f) || failed "geod"
out=$("$cli" motion "$work/IR0.DAT" "$work/IR1.DAT" --from 35,135 --to 35.9,135.6 --json) || failed "motion: exit $?"
printf '%s' "$out" | GEO="$geo" /usr/bin/python3 -c "
import json, math, os, sys
j = json.load(sys.stdin)
az, _, dist = (float(v) for v in os.environ['GEO'].split())
az %= 360
km = dist / 1000
assert abs(j['distance'] - km) <= km * 1e-4, (j, km)
assert j['km'] == math.floor(km + 0.5) and j['nm'] == math.floor(km / 1.852 + 0.5), j
assert j['azimuth'] == math.floor(az + 0.5) and j['compass'] == 'NNE', j
# Line times: 21:00 to 21:10 over 201 lines (35N is line 100), 22:00 to 22:10 (35.9N is line 82).
hours = (3600 + math.floor(82 / 200 * 600 + 0.5) - math.floor(100 / 200 * 600 + 0.5)) / 3600
assert abs(j['hours'] - hours) < 1e-9, (j, hours)
knots = math.floor(km / (hours * 1.852) + 0.5)
assert j['knots'] == knots, (j, knots)
d = math.floor(az + 180 + 0.5)
wind = '//WIND %d %d%7.3f%8.3f\r\n' % (d, knots, 35.9, 135.6)
assert j['commands'] == wind, (j['commands'], wind)
assert any(l.startswith('速度：') and l.endswith('%4dKT' % knots) for l in j['lines']), j['lines']
" || failed "motion JSON: $out"
# With the trace on (WndDrw) the arrow line comes first; the clipboard text exactly, CR LF.
"$cli" motion "$work/IR0.DAT" "$work/IR1.DAT" --from 35,135 --to 35.9,135.6 --ini "$work/TRACE.INI" > "$work/motion.txt" ||
    failed "motion with the trace: exit $?"
GEO="$geo" /usr/bin/python3 - "$work/motion.txt" <<'PY' || failed "motion text: $(od -c "$work/motion.txt" | tail -5)"
import math, os, sys
az, _, dist = (float(v) for v in os.environ['GEO'].split())
az %= 360
data = open(sys.argv[1], 'rb').read()
pt = lambda la, lo: '%7.3f%8.3f' % (la, lo)
hours = (3600 + math.floor(82 / 200 * 600 + 0.5) - math.floor(100 / 200 * 600 + 0.5)) / 3600
cmds = ('//ARROW' + pt(35, 135) + pt(35.9, 135.6) + '\r\n' +
        '//WIND %d %d' % (math.floor(az + 180 + 0.5), math.floor(dist / 1000 / (hours * 1.852) + 0.5)) +
        pt(35.9, 135.6) + '\r\n')
assert data.endswith(cmds.encode()), (data[-120:], cmds)
PY
# Backwards in time: the same speed, the direction from the earlier position.
out=$("$cli" motion "$work/IR1.DAT" "$work/IR0.DAT" --from 35,135 --to 35.9,135.6 --json) || failed "motion back: exit $?"
printf '%s' "$out" | GEO="$geo" /usr/bin/python3 -c "
import json, math, os, sys
j = json.load(sys.stdin)
az, _, dist = (float(v) for v in os.environ['GEO'].split())
az %= 360
# From IR1 (35N at 22:05) back to IR0 (35.9N at 21:04).
hours = (math.floor(82 / 200 * 600 + 0.5) - 3600 - math.floor(100 / 200 * 600 + 0.5)) / 3600
knots = math.floor(dist / 1000 / (-hours * 1.852) + 0.5)
assert j['knots'] == -knots and j['windSpeed'] == knots, j
assert j['windDirection'] == math.floor(az + 0.5), j
assert j['commands'] == '//WIND %d %d%7.3f%8.3f\r\n' % (math.floor(az + 0.5), knots, 35, 135), j
" || failed "motion backwards: $out"

# --- series ---
out=$("$cli" series --point 36.2,131.35 --type IR "$work"/IR?.DAT --json) || failed "series: exit $?: $out"
printf '%s' "$out" | /usr/bin/python3 -c "$py_expect
import json, sys
j = json.load(sys.stdin)
fr = j['frames']
assert len(fr) == 6, j
times = ['2026-12-12T21:00', '2026-12-12T22:00', '2026-12-12T23:00', '2026-12-13T00:00', '2026-12-13T01:00', '2026-12-13T02:00']
for f, q in enumerate(fr):
    assert q['time'] == times[f], q
    if f == 4:
        assert q['value'] is None, q
    else:
        assert abs(q['value'] - celsius(36.2, 131.35, f)) < 1e-4, (f, q)
" || failed "series JSON: $out"
"$cli" series --point 36.2,131.35 "$work"/IR?.DAT > "$work/series.txt" || failed "series table: exit $?"
/usr/bin/python3 - "$work/series.txt" <<PY || failed "series table: $(od -c "$work/series.txt" | head -5)"
$py_expect
import sys
lines = open(sys.argv[1], 'rb').read().decode().split('\r\n')
assert lines[-1] == '' and len(lines) == 8, lines
assert lines[0] == 'Time\tVal (℃)', lines[0]
assert lines[5] == '2026-12-13 01:00\t9999.000000', lines[5]
assert lines[1] == '2026-12-12 21:00\t%f' % celsius(36.2, 131.35, 0), lines[1]
PY
"$cli" series --point 36.2,131.35 "$work/IR0.DAT" > /dev/null 2>&1 && failed "series over one frame succeeded"

# --- section ---
out=$("$cli" section "$work/IR2.DAT" --from 35,130 --to 35,140 --json) || failed "section: exit $?: $out"
printf '%s' "$out" | /usr/bin/python3 -c "$py_expect
import json, sys
j = json.load(sys.stdin)
s = j['samples']
assert j['axis'] == 'pixel' and len(s) == 201, (j['axis'], len(s))
for k, q in enumerate(s):
    lon = 130 + 0.05 * k
    assert abs(q['lon'] - lon) < 1e-4 and abs(q['lat'] - 35) < 1e-4, q
    assert abs(q['value'] - celsius(35, lon, 2)) < 1e-4, (q, celsius(35, lon, 2))
" || failed "section JSON: ${out:0:300}"
"$cli" section "$work/IR2.DAT" --from 35,130 --to 35,140 > "$work/section.txt" || failed "section table: exit $?"
lines=$(tr -cd '\r' < "$work/section.txt" | wc -c)
[ "$lines" = 202 ] || failed "section table: $lines CR LF lines, wanted 202"
head -c 18 "$work/section.txt" | od -c | grep -q 'L   a   t  \\t   L   o   n  \\t   V   a   l       (   I   R   )' ||
    failed "section header: $(head -c 20 "$work/section.txt" | od -c)"
"$cli" section "$work/IR2.DAT" --from 35,130 --to 35.01,130.01 > /dev/null 2>&1 && failed "a one-cell section succeeded"

exit $fail
