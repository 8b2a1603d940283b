#!/bin/bash
# nephow-cli adjust on an image file made here with Python: the frame shift read back by nephow-cli info
# (corners moved, resolutions kept, no-data pixels still no data), the SZDD form against msexpand, and the
# resampling mode against GDAL's nearest-neighbour warp of the same image placed at the shifted corners.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools gdal_translate gdalwarp msexpand cmp
need_python numpy

# A 1-byte version "1.1" image of 120 x 90 pixels, 0.05 degrees a step, 40 N .. 35.55 N, 130 E .. 135.95 E,
# with a band of no-data pixels (255) and the other counts 0 .. 250 of a descending table (levels 0 .. 254),
# so that the counts are held inverted (254 - count) and the table ascending from reading on.
/usr/bin/python3 - "$work" <<'PY'
import struct, sys
import numpy as np
d = sys.argv[1]
w, h = 120, 90
rng = np.random.default_rng(7)
counts = rng.integers(0, 251, size=(h, w), dtype=np.uint8)
counts[40:43, 10:50] = 255
b = bytearray(256)
struct.pack_into('<i', b, 0, 256)
b[4:12] = b'MTS-IR1\0'
b[12:20] = b'TESTSAT\0'
struct.pack_into('<7i', b, 24, 20, 26, 7, 1, 6, 0, 0)
struct.pack_into('<7i', b, 56, 20, 26, 7, 1, 6, 20, 0)
struct.pack_into('<iii', b, 88, 1, 9999, 9999)
struct.pack_into('<ff', b, 100, 0.05, 0.05)
struct.pack_into('<iiii', b, 108, w, h, 1, 1)
struct.pack_into('<8f', b, 124, 40.0, 130.0, 40.0, 135.95, 35.55, 130.0, 35.55, 135.95)
struct.pack_into('<iii', b, 156, 255, 0, 254)
b[248:252] = b'1.1\0'
cal = bytearray(1280)
struct.pack_into('<i', cal, 0, 1280)
struct.pack_into('<255f', cal, 4, *[330.0 - 0.5 * k for k in range(255)])
rows = bytearray()
for line in counts:
    r = bytearray(256)
    struct.pack_into('<i', r, 0, 256)
    r[4:4 + w] = line.tobytes()
    rows += r
open(d + '/IR20260701.z0600', 'wb').write(bytes(b) + bytes(cal) + bytes(rows))
PY
in=$work/IR20260701.z0600

# Frame shift: 0.1 north on both edges, read back through the reader.
"$cli" adjust "$in" --shift 0.1,0.1,0,0 --out "$work/shifted.dat" || failed "adjust --shift 0.1,0.1,0,0"
"$cli" info --json "$in" >"$work/orig.json" || failed "info of the original"
"$cli" info --json "$work/shifted.dat" >"$work/shifted.json" || failed "info of the saved file"
/usr/bin/python3 - "$work/orig.json" "$work/shifted.json" <<'PY' || failed "the saved frame or its no-data pixels"
import json, sys
a = json.load(open(sys.argv[1])); b = json.load(open(sys.argv[2]))
ha, hb = a['header'], b['header']
bad = []
for k in range(0, 8, 2):
    if abs(hb['cutOut'][k] - ha['cutOut'][k] - 0.1) > 1e-5: bad.append(('latitude', k))
    if hb['cutOut'][k + 1] != ha['cutOut'][k + 1]: bad.append(('longitude', k))
for key in ('pixelResolution', 'lineResolution'):
    if abs(hb[key] - ha[key]) > 1e-6: bad.append(key)
if hb['recordsPerLine'] != 1: bad.append('recordsPerLine %d' % hb['recordsPerLine'])  # 120 + 8 fit one
if b['pixels']['missing'] != a['pixels']['missing'] or a['pixels']['missing'] != 120: bad.append('missing')
if b['pixels']['crc32'] != a['pixels']['crc32']: bad.append('counts')
ca, cb = a['calibration'], b['calibration']  # the table is written as held: ascending
if not ca['descending'] or cb['descending'] or (cb['level1Value'], cb['level2Value']) != (ca['level1Value'], ca['level2Value']):
    bad.append('calibration')
if bad: print(bad, a['pixels'], b['pixels']); sys.exit(1)
PY

# The same with Ctrl ("--szdd"): the SZDD file expands to the plain file.
"$cli" adjust "$in" --shift 0.1,0.1,0,0 --szdd --out "$work/shifted.z" || failed "adjust --szdd"
[ "$(head -c 4 "$work/shifted.z")" = SZDD ] || failed "the --szdd file has no SZDD header"
msexpand <"$work/shifted.z" | cmp - "$work/shifted.dat" || failed "msexpand of the SZDD file differs"

# Shifts that invert the frame are refused.
if "$cli" adjust "$in" --shift -5,0,0,0 --out "$work/bad.dat" 2>"$work/bad.err"; then
    failed "a north edge below the south edge was accepted"
fi
grep -q -- "(-11)" "$work/bad.err" || failed "the refusal is not code -11: $(cat "$work/bad.err")"
[ ! -e "$work/bad.dat" ] || failed "a refused adjustment wrote a file"

# Resampling against GDAL. The copy is placed at the shifted corners (pixel centres, so the GDAL
# rectangle is half a step wider on every side), warped by nearest neighbour onto the unchanged frame.
N=0.37 S=0.21 W=-0.13 E=0.29
"$cli" adjust "$in" --shift $N,$S,$W,$E --resample --out "$work/resampled.dat" || failed "adjust --resample"
/usr/bin/python3 - "$work" "$in" $N $S $W $E <<'PY' >"$work/geo.txt" || failed "the GDAL frames"
import struct, sys
import numpy as np
d, path = sys.argv[1], sys.argv[2]
n, s, w, e = (np.float32(v) for v in sys.argv[3:7])
b = open(path, 'rb').read()
c = struct.unpack_from('<8f', b, 124)
f = lambda v, dv: float(np.float32(np.float64(np.float32(v)) + np.float64(dv)))
top, left, bottom, right = f(c[0], n), f(c[1], w), f(c[6], s), f(c[7], e)
width, height = struct.unpack_from('<ii', b, 108)
rx, ry = (right - left) / (width - 1), (top - bottom) / (height - 1)
# The copy as a PGM for gdal_translate.
rows = np.frombuffer(b, np.uint8, count=256 * height, offset=256 + 1280).reshape(height, 256)[:, 4:4 + width]
with open(d + '/copy.pgm', 'wb') as out:
    out.write(b'P5 %d %d 255\n' % (width, height) + rows.tobytes())
ox, oy = float(c[1]), float(c[0])
orx, ory = (float(c[7]) - ox) / (width - 1), (oy - float(c[6])) / (height - 1)
print('%.12f %.12f %.12f %.12f' % (left - rx / 2, top + ry / 2, right + rx / 2, bottom - ry / 2))
print('%.12f %.12f %.12f %.12f' % (ox - orx / 2, float(c[6]) - ory / 2, float(c[7]) + orx / 2, oy + ory / 2))
print(width, height)
PY
read -r ulx uly lrx lry < <(sed -n 1p "$work/geo.txt")
read -r txmin tymin txmax tymax < <(sed -n 2p "$work/geo.txt")
read -r np nl < <(sed -n 3p "$work/geo.txt")
gdal_translate -q -a_srs EPSG:4326 -a_ullr "$ulx" "$uly" "$lrx" "$lry" "$work/copy.pgm" "$work/shifted.tif" ||
    failed "gdal_translate"
gdalwarp -q -r near -dstnodata 255 -te "$txmin" "$tymin" "$txmax" "$tymax" -ts "$np" "$nl" -of ENVI \
    "$work/shifted.tif" "$work/gdal.img" || failed "gdalwarp"
/usr/bin/python3 - "$work" "$in" $N $S $W $E <<'PY' || failed "the resampled image differs from GDAL's"
import struct, sys
import numpy as np
d, path = sys.argv[1], sys.argv[2]
n, s, w, e = (np.float32(v) for v in sys.argv[3:7])
orig = open(path, 'rb').read()
ours = open(d + '/resampled.dat', 'rb').read()
width, height = struct.unpack_from('<ii', ours, 108)
records = struct.unpack_from('<i', ours, 116)[0]
lc = struct.unpack_from('<i', ours, 256)[0]
rec = records * 256
mine = np.frombuffer(ours, np.uint8, count=rec * height, offset=256 + lc).reshape(height, rec)[:, 4:4 + width]
gdal = np.fromfile(d + '/gdal.img', np.uint8).reshape(height, width)
if struct.unpack_from('<8f', ours, 124) != struct.unpack_from('<8f', orig, 124):
    print('the resampled image left its frame'); sys.exit(1)
# Where the source position lies exactly half-way between two pixels the two may choose differently.
c = struct.unpack_from('<8f', orig, 124)
f = lambda v, dv: float(np.float32(np.float64(np.float32(v)) + np.float64(dv)))
top, left, bottom, right = f(c[0], n), f(c[1], w), f(c[6], s), f(c[7], e)
lat = c[0] - (c[0] - c[6]) * np.arange(height) / (height - 1)
lon = c[1] + (c[7] - c[1]) * np.arange(width) / (width - 1)
v = (top - lat) * (height - 1) / (top - bottom)
u = (lon - left) * (width - 1) / (right - left)
tie = lambda t: np.abs(t - np.floor(t) - 0.5) < 1e-4
ties = tie(v)[:, None] | tie(u)[None, :]
# The saved counts are those held in memory: 254 - count for this descending table; 255 stays no data.
expected = np.where(gdal == 255, 255, 254 - gdal.astype(np.int32)).astype(np.uint8)
differ = mine != expected
if (differ & ~ties).any():
    ys, xs = np.nonzero(differ & ~ties)
    print('%d pixels differ, first at line %d pixel %d: %d against %d' %
          (len(ys), ys[0], xs[0], mine[ys[0], xs[0]], expected[ys[0], xs[0]]))
    sys.exit(1)
if (mine == 255).sum() < width: print('no fill where the copy does not reach'); sys.exit(1)
PY
exit $fail
