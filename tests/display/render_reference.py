#!/usr/bin/python3
"""nephow-cli render checked from outside: writes an infrared image file with the test fixture writer,
computes the expected view picture here (grey scale of a temperature-valued slot, nearest-neighbour
stretch with the pixel centres at both ends on the first and last columns), and compares it with the PNG
as ImageMagick decodes it.

Usage: render_reference.py CLI WORKDIR SOURCEDIR
"""
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(sys.argv[3], "tools"))
from imagefixtures import Image, f32  # noqa: E402

CLI, WORK = sys.argv[1], sys.argv[2]
NP, NL = 60, 40
L1, L2 = 0, 254
TABLE = [f32(180.0 + 150.0 * k / L2) for k in range(L1, L2 + 1)]  # kelvin, ascending


def value(k):
    return TABLE[min(max(k, L1), L2) - L1] - 273.15


def value_to_count(v):
    x = v + 273.15
    for i, t in enumerate(TABLE):
        if t > x:
            if i == 0:
                return L1
            return L1 + (i if t - x < x - TABLE[i - 1] else i - 1)
    return L2


def palette(m0, m1, step):
    m0, m1 = f32(m0), f32(m1)
    low, high = max(value_to_count(m0), L1), min(value_to_count(m1), L2)
    out = []
    for k in range(256):
        if k < low:
            g = 255
        elif k < high:
            level = 0 if m1 - m0 < 0.001 else int(min(255.0, max(0.0, 255.0 * (value(k) - m0) / (m1 - m0))) + 0.5)
            g = 255 - step * (level // step)
        else:
            g = 0
        out.append((g, g, g))
    return out


def expected(rows, pal, w, h):
    pix = bytearray()
    for y in range(h):
        j = (2 * y * (NL - 1) + (h - 1)) // (2 * (h - 1))
        for x in range(w):
            i = (2 * x * (NP - 1) + (w - 1)) // (2 * (w - 1))
            pix += bytes(pal[rows[j][i]])
    return bytes(pix)


def render(args, out):
    r = subprocess.run([CLI, "render"] + args + ["--out", out], capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("render failed: %s %s" % (args, r.stderr))
    return subprocess.run(["convert", out, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout


def main():
    rows = [[(x * 5 + y * 11 + (x * y) % 7) % 255 for x in range(NP)] for y in range(NL)]
    # Scanned from 02:32, so its nominal time is 03:00 (as the file name says).
    im = Image(ident=b"KS9-IR1", start=[20, 26, 12, 12, 2, 32, 10, 0], end=[20, 26, 12, 12, 2, 41, 50, 0], transformed=1, pixelsRaw=NP, linesRaw=NL, pixelsGrid=NP, linesGrid=NL,
               pixelResolution=0.5, lineResolution=0.5, cutOut=[40.0, 120.0, 40.0, 149.5, 20.5, 120.0, 20.5, 149.5],
               calibrationCount=L2 - L1 + 1, level1=L1, level2=L2, calibration=TABLE, rows=rows)
    src = os.path.join(WORK, "IR20261212.z0300")
    with open(src, "wb") as f:
        f.write(im.file_bytes())
    ini = os.path.join(WORK, "NEPHOW.INI")
    with open(ini, "wb") as f:
        f.write(b"[EMP_SETUP]\r\nIRmax=20.00\r\nIRmin=-60.00\r\nIRcol=1\r\n")

    failures = 0
    cases = [
        (["--ini", ini, "--size", "150x100"], palette(-60, 20, 16), 150, 100),    # settings: 4bit
        (["--ini", ini, "--mode", "grey", "--range", "-50", "10", "--size", "34x26"],
         palette(-50, 10, 1), 34, 26),                                           # options override
        (["--range", "-90", "45"], palette(-90, 45, 1), NP, NL),                 # natural size
    ]
    for n, (args, pal, w, h) in enumerate(cases):
        got = render([src] + args, os.path.join(WORK, "out%d.png" % n))
        want = expected(rows, pal, w, h)
        if got != want:
            bad = next(i for i in range(min(len(got), len(want))) if got[i] != want[i]) if len(got) == len(want) else -1
            print("case %d %s: picture differs (length %d vs %d, first byte %d)" % (n, args, len(got), len(want), bad))
            failures += 1
    sys.exit(1 if failures else 0)


main()
