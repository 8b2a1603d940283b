#!/usr/bin/python3
"""Checks `nephow-cli thermo` against references written here, independently of the workbench's code:

  * the workbench's own formulas (its constants, its Newton iterations) written again in Python: 1e-6;
  * Bolton (1980) saturation vapour pressure (eq. 10) and equivalent potential temperature (eq. 43 with the
    LCL temperature of eq. 15): 0.3 % and 0.2 K;
  * IAPWS-IF97 saturation pressure of water (python3-iapws): 0.3 % from 0 to 40 °C;
  * a pseudo-adiabat integrated with scipy's RK45 (Bolton es, L = 2.501e6 - 2370 T): 0.2 K to 300 hPa,
    0.3 K to 200 hPa;
  * the U.S. Standard Atmosphere 1976 heights: 10 m up to 500 hPa, 40 m above.

Usage: thermo_reference.py NEPHOW_CLI.  Prints one line per failed check; exit status 1 when any failed.
"""
import json
import math
import subprocess
import sys

from iapws.iapws97 import _PSat_T
from scipy.integrate import solve_ivp

CLI = sys.argv[1]
failures = []


def cli(function, **args):
    cmd = [CLI, "thermo", function]
    for k, v in args.items():
        cmd += ["--" + k, repr(float(v))]
    cmd.append("--json")
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
    if out.returncode not in (0, 1):
        failures.append("%s %s: exit %d %s" % (function, args, out.returncode, out.stderr.strip()))
        return {}
    return json.loads(out.stdout)


def check(what, got, expected, tol, relative=False):
    if got is None or expected is None:
        if got is not expected:
            failures.append("%s: got %r expected %r" % (what, got, expected))
        return
    limit = tol * abs(expected) if relative else tol
    if not abs(got - expected) <= limit:
        failures.append("%s: got %.9g expected %.9g (tolerance %g)" % (what, got, expected, limit))


# --- The workbench's formulas, written again -------------------------------------------------------------
A, B, E0 = 17.71657, 244.06125, 6.1012471
CP_RD, KAPPA, RD, CP, EPS = 3.5012541806020065, 0.2856119402985075, 287.04, 1005.0, 0.62198


def es(t):
    return E0 * math.exp(A * t / (t + B))


def latent(t):
    return 2577902.8 - 1459.6959 * t + 9.92134 * t * t


def lcl(p, t, td):
    k = CP_RD * math.log(t + 273.15) - A * td / (td + B)
    x = td
    for _ in range(50):
        f = CP_RD * math.log(x + 273.15) - A * x / (x + B) - k
        df = CP_RD / (x + 273.15) - A * B / (x + B) ** 2
        step = f / df
        x -= step
        if abs(step) < 0.001:
            return p * es(x) / es(td), x
    return None


def thetae(p, t, td):
    td = min(td, t)
    pl, tl = lcl(p, t, td)
    el = es(tl)
    w = EPS * el / (pl - el)
    tlk = tl + 273.15
    return tlk * (1000 / (pl - el)) ** KAPPA * math.exp(latent(tl) * w / (CP * tlk))


def moist(p1, t1, p2):
    e1 = es(t1)
    w1 = EPS * e1 / (p1 - e1)
    s1 = CP * math.log(t1 + 273.15) - RD * math.log(p1 - e1) + latent(t1) * w1 / (t1 + 273.15)
    x = t1 + 0.054 * (p2 - p1)
    for _ in range(20):
        e = es(x)
        w = EPS * e / (p2 - e)
        f = CP * math.log(x + 273.15) - RD * math.log(p2 - e) + latent(x) * w / (x + 273.15) - s1
        df = CP / (x + 273.15) + latent(x) * w * A * B / ((x + B) ** 2 * (x + 273.15))
        step = f / df
        x -= step
        if abs(step) < 0.001:
            return x
    return None


TABLE_P = [1013.25, 898.76, 795.01, 701.21, 616.60, 540.48, 472.17, 411.05, 356.51, 308.00, 264.99, 121.11, 55.293]
TABLE_T = [288.15, 281.651, 275.154, 268.659, 262.166, 255.676, 249.187, 242.700, 236.215, 229.733, 223.252, 216.65,
           216.65]
TABLE_Z = [0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 15000, 20000]


def height(p):
    if p >= TABLE_P[0]:
        return 0.0
    if p < TABLE_P[-1]:
        return 20000.0
    for i in range(1, 13):
        if TABLE_P[i] <= p < TABLE_P[i - 1]:
            t = TABLE_T[i] + (TABLE_T[i - 1] - TABLE_T[i]) * math.log(p / TABLE_P[i]) / math.log(
                TABLE_P[i - 1] / TABLE_P[i])
            return TABLE_Z[i - 1] + RD * t * math.log(TABLE_P[i - 1] / p) / 9.80665


for t in (-40, -20, -5, 0, 10, 20, 30, 40):
    check("es(%g)" % t, cli("es", t=t).get("value"), es(t), 1e-6, True)
for p, t, td in ((1000, 15, 4), (943, 33, 28), (1000, 30, 20), (850, 10, -10), (700, -5, -25), (500, -20, -20)):
    got = cli("lcl", p=p, t=t, td=td)
    pl, tl = lcl(p, t, td)
    check("lcl p(%g,%g,%g)" % (p, t, td), got.get("pressure"), pl, 1e-6, True)
    check("lcl T(%g,%g,%g)" % (p, t, td), got.get("temperature"), tl, 1e-6)
for p, t, td in ((1000, 30, 25), (1000, 20, 15), (850, 15, 10), (500, -10, -20), (1000, 0, -5), (925, 35, 5)):
    check("thetae(%g,%g,%g)" % (p, t, td), cli("thetae", p=p, t=t, td=td).get("value"), thetae(p, t, td), 1e-6,
          True)
    check("thetae dep(%g,%g,%g)" % (p, t, td), cli("thetae", p=p, t=t, dep=t - td).get("value"), thetae(p, t, td),
          1e-6, True)
for p1, t1, p2 in ((1000, 20, 500), (850, 15, 500), (1000, 25, 300), (1000, 20, 200), (700, 0, 500),
                   (900, 10, 950)):
    check("moist(%g,%g,%g)" % (p1, t1, p2), cli("moist", p=p1, t=t1, to=p2).get("value"), moist(p1, t1, p2), 1e-6)
for t850, td850, t500 in ((20, 15, -10), (15, 5, -15), (10, 9, -20)):
    pl, tl = lcl(850, t850, td850)
    check("ssi(%g,%g,%g)" % (t850, td850, t500), cli("ssi", t850=t850, td850=td850, t500=t500).get("value"),
          t500 - moist(pl, tl, 500), 1e-6)
for p in (1050, 1013.25, 1000, 925, 850, 700, 500, 400, 300, 250, 200, 150, 100, 70, 55.293, 50):
    check("height(%g)" % p, cli("height", p=p).get("value"), height(p), 1e-6)

# Outside the guard or not finite: no value.
for function, args in (("thetae", dict(p=1000, t=-160, td=-170)), ("thetae", dict(p=5, t=20, td=10)),
                       ("lcl", dict(p=float("nan"), t=20, td=10)), ("moist", dict(p=1000, t=float("inf"), to=500)),
                       ("height", dict(p=1200)), ("es", dict(t=60))):
    got = cli(function, **args)
    key = "pressure" if function == "lcl" else "value"
    if got.get(key, 0) is not None:
        failures.append("%s %s: a value outside the guard: %r" % (function, args, got))

# --- Bolton (1980) ---------------------------------------------------------------------------------------


def es_bolton(t):
    return 6.112 * math.exp(17.67 * t / (t + 243.5))


def thetae_bolton(p, t, td):
    tk, tdk = t + 273.15, td + 273.15
    e = es_bolton(td)
    r = 0.622 * e / (p - e)
    tl = 1 / (1 / (tdk - 56) + math.log(tk / tdk) / 800) + 56
    return tk * (1000 / p) ** (0.2854 * (1 - 0.28 * r)) * math.exp((3.376 / tl - 0.00254) * 1000 * r * (1 + 0.81 * r))


for t in range(-40, 41, 10):
    check("es(%d) vs Bolton" % t, cli("es", t=t).get("value"), es_bolton(t), 0.003, True)
for t in range(0, 41, 10):
    check("es(%d) vs IAPWS-IF97" % t, cli("es", t=t).get("value"), _PSat_T(t + 273.15) * 1e4, 0.003, True)
for p, t, td in ((1000, 30, 25), (1000, 20, 15), (850, 15, 10), (500, -10, -20), (1000, 0, -5), (700, 5, 0)):
    check("thetae(%g,%g,%g) vs Bolton" % (p, t, td), cli("thetae", p=p, t=t, td=td).get("value"),
          thetae_bolton(p, t, td), 0.2)

# --- Pseudo-adiabat by RK45 ------------------------------------------------------------------------------


def lapse(p, y):
    """dT/dp (K/hPa) of a saturated parcel, pseudo-adiabatic (AMS Glossary form)."""
    t = y[0]
    tk = t + 273.15
    e = es_bolton(t)
    rs = 0.622 * e / (p - e)
    lv = 2.501e6 - 2370 * t
    num = (287.04 * tk + lv * rs) / p
    den = 1005.7 + lv * lv * rs * 0.622 / (287.04 * tk * tk)
    return [num / den]


for p1, t1, p2, tol in ((1000, 20, 500, 0.2), (850, 15, 500, 0.2), (1000, 25, 300, 0.2), (1000, 20, 200, 0.3),
                        (700, 0, 500, 0.2)):
    ref = solve_ivp(lapse, (p1, p2), [t1], method="RK45", rtol=1e-10, atol=1e-10).y[0][-1]
    check("moist(%g,%g,%g) vs RK45" % (p1, t1, p2), cli("moist", p=p1, t=t1, to=p2).get("value"), ref, tol)

# --- U.S. Standard Atmosphere 1976 -----------------------------------------------------------------------


def usa76(p):
    g0, r, p0, t0, lapse_rate = 9.80665, 287.053, 1013.25, 288.15, 0.0065
    p11 = p0 * (1 - lapse_rate * 11000 / t0) ** (g0 / (r * lapse_rate))
    if p >= p11:
        return t0 / lapse_rate * (1 - (p / p0) ** (r * lapse_rate / g0))
    return 11000 + r * 216.65 / g0 * math.log(p11 / p)


for p in (1000, 925, 850, 700, 500, 400, 300, 250, 200, 150, 100):
    check("height(%g) vs 1976" % p, cli("height", p=p).get("value"), usa76(p), 10 if p >= 500 else 40)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
