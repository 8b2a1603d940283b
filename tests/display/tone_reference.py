#!/usr/bin/python3
"""Tone curves computed independently with numpy's interp.

Input (argv[1]): blocks of
    case TEMPERATURE V1 V2
    channel N v1 n1 v2 n2 ...      (three lines: red, green, blue)
    values K x0 x1 ... x(K-1)
Output: for each case, K lines "r g b" of the interpolated levels (unrounded, repr), the end points
being (V1, 255) and (V2, 0) for temperatures, (V1, 0) and (V2, 255) otherwise.
"""
import sys

import numpy as np


def main():
    words = open(sys.argv[1]).read().split()
    pos = 0
    out = []
    while pos < len(words):
        assert words[pos] == "case"
        temperature = words[pos + 1] == "1"
        v1, v2 = float(words[pos + 2]), float(words[pos + 3])
        pos += 4
        channels = []
        for _ in range(3):
            assert words[pos] == "channel"
            n = int(words[pos + 1])
            pos += 2
            pts = [(float(words[pos + 2 * i]), float(words[pos + 2 * i + 1])) for i in range(n)]
            pos += 2 * n
            lo, hi = (255.0, 0.0) if temperature else (0.0, 255.0)
            xp = np.array([v1] + [p[0] for p in pts] + [v2])
            fp = np.array([lo] + [p[1] for p in pts] + [hi])
            channels.append((xp, fp))
        assert words[pos] == "values"
        k = int(words[pos + 1])
        xs = np.array([float(w) for w in words[pos + 2:pos + 2 + k]])
        pos += 2 + k
        levels = [np.interp(xs, xp, fp) for xp, fp in channels]
        for i in range(k):
            out.append(" ".join(repr(float(levels[c][i])) for c in range(3)))
    sys.stdout.write("\n".join(out) + "\n")


main()
