#!/bin/bash
# nephow-cli geo ps against PROJ's stereographic projection on a seeded random sample.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools proj invproj
need_python
/usr/bin/python3 - "$cli" <<'PY'
import json, math, random, subprocess, sys
cli = sys.argv[1]
rng = random.Random(4141)
fails = 0
def proj(tool, pole, lon0, a, b):
    out = subprocess.run([tool, "+proj=stere", f"+lat_0={pole}", f"+lon_0={lon0}", "+k_0=1", "+R=0.5",
                          "-f", "%.12f"], input=f"{a} {b}\n", capture_output=True, text=True, check=True)
    return [float(v) for v in out.stdout.split()]
for i in range(150):
    south = i % 3 == 2
    pole = -90 if south else 90
    lon0 = round(rng.uniform(-180, 180), 2)
    lat = rng.uniform(-89.9, 50) if south else rng.uniform(-50, 89.9)
    lon = rng.uniform(-180, 180)
    args = [cli, "geo", "ps", repr(lat), repr(lon), "--stdlon", str(lon0), "--json"] + (["--south"] if south else [])
    r = json.loads(subprocess.run(args, capture_output=True, text=True, check=True).stdout)
    px, py = proj("proj", pole, lon0, lon, lat)
    tol = 1e-5 * (1 + r["x"] ** 2 + r["y"] ** 2) / 2
    dlon = (r["lon"] - lon + 180) % 360 - 180
    if abs(r["x"] - px) > tol or abs(r["y"] + py) > tol or abs(r["lat"] - lat) > 1e-3 or abs(dlon) > 1e-3 \
            or not -180 <= r["lon"] <= 180:
        print("forward", lat, lon, lon0, pole, r, px, py); fails += 1
    x, y = rng.uniform(-2, 2), rng.uniform(-2, 2)
    if x * x + y * y < 1e-4:
        continue
    r = json.loads(subprocess.run([cli, "geo", "ps", repr(x), repr(y), "--inverse", "--stdlon", str(lon0), "--json"]
                                  + (["--south"] if south else []), capture_output=True, text=True, check=True).stdout)
    ilon, ilat = proj("invproj", pole, lon0, x, -y)
    # degrees of the five-digit pi against the full one: compare as radians
    dl = (r["lon"] * 3.14159 / 180 - ilon * math.pi / 180 + math.pi) % (2 * math.pi) - math.pi
    if abs(r["lat"] * 3.14159 / 180 - ilat * math.pi / 180) > 1e-5 or abs(dl) > 1e-5 + abs(lon0) * 1e-6:
        print("inverse", x, y, lon0, pole, r, ilat, ilon); fails += 1
print("failures:", fails)
sys.exit(1 if fails else 0)
PY
