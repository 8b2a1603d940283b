#!/usr/bin/env bash
# The chart curves against SciPy: random control polygons (repeated points included) through
# `nephow-cli curve --json`; the B-spline's unrounded samples against scipy.interpolate.BSpline with the
# knot vector built here from the rule, the Bezier's against Bernstein weights from scipy.special.comb.
# The sample parameters, the rounding and the removal of repeats are recomputed here as well.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_python numpy scipy

/usr/bin/python3 - "$cli" <<'PY' || fail=1
import json, math, random, subprocess, sys
import numpy as np
from scipy.interpolate import BSpline
from scipy.special import comb

cli = sys.argv[1]
CAP = 32768
bad = 0

def run(points, bezier):
    text = ";".join(f"{x},{y}" for x, y in points)
    args = [cli, "curve", "--points", text, "--json"] + (["--bezier"] if bezier else [])
    return json.loads(subprocess.run(args, check=True, capture_output=True, text=True).stdout)

def capacity(points):
    a = len(points)
    total = sum(math.dist(points[i - 1], points[i]) for i in range(1, a))
    mean = math.floor(total / (a - 1) + 0.5)
    return min(CAP, max(100, (a - 1) * mean // 2))

def knots_of(points):
    a = len(points)
    t = [0.0, 0.0, 0.0]
    for i in range(3, a + 1):
        t.append(t[-1] + (1.0 if points[i - 2] != points[i - 3] else 0.0))
    return t + [t[-1], t[-1]]

def rounded(xs, ys, last):
    out = []
    for x, y in zip(xs, ys):
        p = [math.floor(x + 0.5), math.floor(y + 0.5)]
        if not out or out[-1] != p:
            out.append(p)
    if last is not None and (not out or out[-1] != list(last)):
        out.append(list(last))
    return out if len(out) >= 2 else []

def fail(msg):
    global bad
    bad += 1
    print("FAIL:", msg)

def compare(name, points, got, ts, xs, ys, last):
    if len(got["t"]) != len(ts) or any(abs(p - q) > 1e-12 for p, q in zip(got["t"], ts)):
        return fail(f"{name} {points}: parameters differ ({len(got['t'])} against {len(ts)})")
    raw = np.array(got["raw"], dtype=float).reshape(-1, 2)
    err = max(np.max(np.abs(raw[:, 0] - xs)), np.max(np.abs(raw[:, 1] - ys))) if len(ts) else 0.0
    if err > 1e-9:
        return fail(f"{name} {points}: samples differ by {err}")
    expect = rounded(raw[:, 0], raw[:, 1], last)
    if got["points"] != expect:
        fail(f"{name} {points}: rounded points differ")

rng = random.Random(19)
polygons = []
for _ in range(30):
    a = rng.randint(3, 12)
    spread = rng.choice([20, 300, 5000])
    pts = [(rng.randint(-spread, spread), rng.randint(-spread, spread)) for _ in range(a)]
    # Repeat some points in place, so that the knot vector stalls.
    for _ in range(rng.randint(0, 3)):
        i = rng.randrange(len(pts))
        pts.insert(i, pts[i])
    polygons.append(pts)
polygons.append([(0, 0), (0, 0), (40, 10), (40, 10), (80, -5)])
polygons.append([(0, 0), (10, 0), (10, 0), (10, 0), (30, 20), (60, 20)])
polygons.append([(3, 4), (3, 4), (3, 4)])   # all equal: no curve
polygons.append([(0, 0), (0, 0), (50, 50)]) # no knot interval: no curve
polygons.append([(-700000, 100), (0, 900000), (800000, -20)])  # far apart: capped sample count

spline_checked = 0
for pts in polygons:
    got = run(pts, False)
    t = knots_of(pts)
    a = len(pts)
    m = t[-1]
    if m == 0:
        if got["points"] or got["raw"]:
            fail(f"spline {pts}: a curve without a knot interval")
        continue
    k = max(1, (capacity(pts) - 1) // int(m))
    ts = []
    for j in range(2, a + 1):
        for n in range(int(t[j + 1] - t[j]) * k):
            ts.append(t[j] + n / k)
    spline = BSpline(np.array(t), np.array(pts, dtype=float), 2)
    vals = spline(np.array(got["t"] if len(got["t"]) == len(ts) else ts)) if ts else np.zeros((0, 2))
    compare("spline", pts, got, ts, vals[:, 0], vals[:, 1], pts[-1])
    spline_checked += 1

for pts in polygons[:20] + [[(0, 0), (100, 0)], [(0, 0), (60, 90), (120, 0), (180, 90), (240, 0)]]:
    got = run(pts, True)
    N = capacity(pts)
    n = len(pts) - 1
    ts = np.arange(N) / (N - 1)
    w = np.array([comb(n, i) * ts**i * (1 - ts) ** (n - i) for i in range(n + 1)])
    P = np.array(pts, dtype=float)
    compare("bezier", pts, got, list(ts), w.T @ P[:, 0], w.T @ P[:, 1], None)

if spline_checked < 30:
    fail(f"only {spline_checked} polygons gave a curve")
sys.exit(1 if bad else 0)
PY

# The plain output is the point list, one "x y" per line; malformed control points are refused.
plain=$("$cli" curve --points "0,0;40,-30;80,0" | tr '\n' ';')
json=$("$cli" curve --points "0,0;40,-30;80,0" --json |
    /usr/bin/python3 -c 'import json,sys; print("".join(f"{x} {y};" for x, y in json.load(sys.stdin)["points"]))')
[ -n "$plain" ] && [ "$plain" = "$json" ] || failed "plain and JSON point lists differ"
case "$plain" in "0 0;"*"80 0;") ;; *) failed "the curve does not run from 0,0 to 80,0: $plain" ;; esac
for bad in "" "1,2;3" "1,2;;3,4" "a,b" "1,2;3,4;" "1.5,2"; do
    "$cli" curve --points "$bad" --json >/dev/null 2>&1
    [ $? -eq 2 ] || failed "--points \"$bad\" was not refused"
done
"$cli" curve --json >/dev/null 2>&1
[ $? -eq 2 ] || failed "a curve without --points was not refused"
exit $fail
