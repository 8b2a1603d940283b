#!/bin/bash
# nephow-cli nav on headers written here with Python; the expected positions are worked out in Python from
# the corner table (floor(v + 0.5) rounding, truncating integer scaling) on a seeded random sample.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_python

/usr/bin/python3 - "$work" "$cli" <<'PY'
import json, math, random, struct, subprocess, sys
d, cli = sys.argv[1], sys.argv[2]
fails = 0

def header(transformed, np, nl, cut):
    b = bytearray(256)
    struct.pack_into('<i', b, 0, 256)
    b[4:12] = b'MTS-IR\0\0'
    struct.pack_into('<i', b, 88, transformed)
    struct.pack_into('<ii', b, 92, np, -nl)
    struct.pack_into('<ii', b, 108, np, nl)
    struct.pack_into('<8f', b, 124, *cut)
    return bytes(b)

def f32(v):
    return struct.unpack('<f', struct.pack('<f', v))[0]

def run(*args):
    r = subprocess.run([cli, 'nav', *map(str, args), '--json'], capture_output=True, text=True)
    return r.returncode, (json.loads(r.stdout) if r.returncode == 0 else r.stdout)

def check(what, got, want, tol=0):
    global fails
    if abs(got - want) > tol:
        print('FAIL', what, 'got', got, 'want', want)
        fails += 1

rnd = lambda v: math.floor(v + 0.5)
def align(a, b, v):
    m = (a + b) / 2
    if v < 0:
        return v + 360 if abs(m - v) > abs(v + 360 - m) else v
    return v - 360 if abs(v - m) > abs(m - v + 360) else v
east = lambda l, r: r + 360 if (r < 0 and r < l) else r

# 100°E .. 160°W, 50°N .. 10°N, 1001 x 401 pixels.
top, bottom, left, right = 50.0, 10.0, 100.0, -160.0
np_, nl = 1001, 401
open(d + '/t', 'wb').write(header(1, np_, nl, [top, left, top, right, bottom, left, bottom, right]))
R = east(left, right)

code, o = run(d + '/t', '--image', np_ - 1, 0)
check('right edge', o['longitude'], 200.0, 1e-9); check('top', o['latitude'], 50.0, 1e-9)
check('E4', o['longitudeE4'], 2000000)
code, o = run(d + '/t', '--geo', 30, -175, '--display', 201, 81)
check('-175 as 185', o['pixel'], 850.0, 1e-9); check('display x', o['displayX'], 170)

rng = random.Random(4141)
W, H = 801, 321
zoom = (60, 300, 250, 700)  # top row, left column, bottom row, right column
def corners_zoomed():
    lat = lambda y: f32(top - (top - bottom) * y / (H - 1))
    lon = lambda x: f32(align(left, R, left + (R - left) * x / (W - 1)))
    return lat(zoom[0]), lat(zoom[2]), lon(zoom[1]), lon(zoom[3])
for k in range(120):
    i, j = rng.uniform(0, np_ - 1), rng.uniform(0, nl - 1)
    lam = align(left, R, left + (R - left) * i / (np_ - 1))
    phi = top - (top - bottom) * j / (nl - 1)
    zoomed = k % 2 == 1
    args = ['--display', W, H] + (['--zoom', *zoom] if zoomed else [])
    code, o = run(d + '/t', '--image', '%.6f' % i, '%.6f' % j, *args)
    if code != 0:
        print('FAIL exit', code, o); fails += 1; continue
    check('lat', o['latitude'], phi, 2e-6); check('lon', o['longitude'], lam, 2e-6)
    # the display of the rounded image position
    ii, jj = rnd(float('%.6f' % i)), rnd(float('%.6f' % j))
    lam2 = align(left, R, left + (R - left) * ii / (np_ - 1))
    phi2 = top - (top - bottom) * jj / (nl - 1)
    T, B, L, Rz = (corners_zoomed() if zoomed else (f32(top), f32(bottom), f32(left), f32(right)))
    Rz = east(L, Rz)
    check('dx', o['displayX'], rnd((align(L, Rz, lam2) - L) * (W - 1) / (Rz - L)))
    check('dy', o['displayY'], rnd((T - phi2) * (H - 1) / (T - B)))
    # and back from geography (GeoE4 as the text gives it)
    la, lo = o['latitudeE4'] / 10000, o['longitudeE4'] / 10000
    code, g = run(d + '/t', '--geo', la, lo)
    check('round trip pixel', g['pixel'], i, 0.5); check('round trip line', g['line'], j, 0.5)

# A raw scan: geography is the pixel and line, display by integer scaling.
open(d + '/r', 'wb').write(header(0, 100, 60, [0] * 8))
for k in range(60):
    i, j = rng.randrange(100), rng.randrange(60)
    code, o = run(d + '/r', '--image', i, j, '--display', 50, 30, '--zoom', 5, 10, 20, 30)
    x = (i * 49 + 99 // 2) // 99
    y = (j * 29 + 59 // 2) // 59
    tr = lambda a, b: int(a / b)  # truncating division
    check('raw lon', o['longitude'], i); check('raw lat', o['latitude'], j)
    check('raw dx', o['displayX'], tr(49 * (x - 10) + 20 // 2, 20))
    check('raw dy', o['displayY'], tr(29 * (y - 5) + 15 // 2, 15))
    if o['transformed'] is not False:
        print('FAIL transformed flag'); fails += 1

open(d + '/flat', 'wb').write(header(1, 10, 10, [20, 100, 20, 110, 20, 100, 20, 110]))  # no latitude span
for bad in ([d + '/flat', '--image', 1, 1], [d + '/t', '--geo', 1e300, 1], [d + '/missing', '--image', 1, 1], [d + '/t'], [d + '/t', '--image', 1],
            [d + '/t', '--image', 1, 1, '--geo', 1, 1], [d + '/t', '--geo', 1, 1, '--zoom', 1, 2, 3, 4]):
    r = subprocess.run([cli, 'nav', *map(str, bad)], capture_output=True, text=True)
    if r.returncode != 2:
        print('FAIL expected exit 2 for', bad, r.returncode); fails += 1
sys.exit(1 if fails else 0)
PY
