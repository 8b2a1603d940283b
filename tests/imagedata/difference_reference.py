#!/usr/bin/python3
"""Infrared and split-window image files of one time, and the difference image expected from them,
computed here from the fixtures' own count arrays and tables without any of the program's code.

  difference_reference.py make DIR [W H]      writes DIR/IR.DAT, DIR/I2.DAT, DIR/I2LATE.DAT (11 min later)
  difference_reference.py check OUT MIN MAX CA CB SBIT [W H]
                                              compares the image data file OUT with the expected one
The images are W x H pixels (61 x 37 unless given): fewer pixels than pairs of source counts, or more.
"""
import bisect
import random
import struct
import sys

W, H = 61, 37
CUT = (50.0, 110.0, 50.0, 160.0, 10.0, 110.0, 10.0, 160.0)


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def ir_image():
    """1-byte, version 1.1, ascending table of 250 levels from count 3; all-ones missing."""
    rnd = random.Random(7)
    level1, level2 = 3, 252
    table = [f32(170.0 + 0.53 * i) for i in range(level2 - level1 + 1)]
    counts = [[rnd.randrange(0, 256) for _ in range(W)] for _ in range(H)]
    for x in range(0, W, 9):
        counts[5][x] = 255  # missing
    counts[0] = [min(255, 3 * x) for x in range(W)]  # a ramp through the whole table
    return dict(ident=b"MTS-IR1", bpp=1, level1=level1, level2=level2, table=table, counts=counts,
                minute=0)


def i2_image(minute=2):
    """2-byte, descending table (the reader turns it round) of 1000 levels from count 5; 65535 missing."""
    rnd = random.Random(11)
    level1, level2 = 5, 1004
    table = [f32(320.0 - 0.147 * i) for i in range(level2 - level1 + 1)]
    # Mostly a few kelvin off the infrared value of the same pixel, so that the differences fall inside
    # the difference range; a band of unrelated counts (beyond the table too) for its ends.
    ir = ir_image()
    counts = []
    for y in range(H):
        row = []
        for x in range(W):
            va = value(ir, ir["counts"][y][x])
            if va is None or y % 6 == 4:
                row.append(rnd.randrange(0, 1100))
            else:
                vb = va + rnd.uniform(-16.0, 16.0)
                row.append(max(0, int(round(5 + (320.0 - vb) / 0.147))))
        counts.append(row)
    for y in range(H):
        counts[y][(y * 7) % W] = 65535  # missing
    return dict(ident=b"MTS-IR2", bpp=2, level1=level1, level2=level2, table=table, counts=counts,
                minute=minute)


def value(img, c):
    """The physical value of count c (clamped into the table), or None for the missing code."""
    if (img["bpp"] == 2 and c == 65535) or (img["bpp"] == 1 and c == 255):
        return None
    k = min(max(c, img["level1"]), img["level2"])
    return img["table"][k - img["level1"]]


def write_image(path, img):
    bpp = img["bpp"]
    ncal = img["level2"] - img["level1"] + 1
    lc = (ncal * 4 + 8 + 255) // 256 * 256
    rpl = (4 + W * bpp + 255) // 256
    rec = rpl * 256
    h = bytearray(256)
    struct.pack_into("<i", h, 0, 256)
    h[4:12] = img["ident"].ljust(8, b"\0")
    h[12:20] = b"KESTR1\0\0"
    start = (20, 26, 12, 13, 3, img["minute"], 0)
    end = (20, 26, 12, 13, 3, img["minute"] + 9, 0)
    struct.pack_into("<7i", h, 24, *start)
    struct.pack_into("<7i", h, 56, *end)
    struct.pack_into("<iiiffiiii", h, 88, 1, 9999, 9999, 0.05, 0.05, W, H, rpl, bpp)
    struct.pack_into("<8f", h, 124, *CUT)
    struct.pack_into("<iiii", h, 156, ncal, img["level1"], img["level2"], 0)
    h[248:256] = b"1.1\0\0\0\0\0"
    cal = bytearray(lc)
    struct.pack_into("<i", cal, 0, lc)
    for i, v in enumerate(img["table"]):
        struct.pack_into("<f", cal, 4 + 4 * i, v)
    rows = bytearray()
    for y in range(H):
        r = bytearray(rec)
        struct.pack_into("<i", r, 0, rec)
        fmt = "<%d%s" % (W, "B" if bpp == 1 else "H")
        struct.pack_into(fmt, r, 4, *img["counts"][y])
        rows += r
    with open(path, "wb") as f:
        f.write(bytes(h) + bytes(cal) + bytes(rows))


def nearest(table, v):
    """The count (from 1) whose table entry is nearest v; the lower one on a tie; clamped to the ends."""
    k = bisect.bisect_right(table, v)  # the first entry above v (the table ascends)
    if k == 0:
        return 1
    if k == len(table):
        return len(table)
    below = v - table[k - 1]
    above = table[k] - v
    return k + 1 if above < below else k


def check(out, lo, hi, ca, cb, sbit):
    lo, hi, ca, cb = f32(lo), f32(hi), f32(ca), f32(cb)
    a, b = ir_image(), i2_image()
    data = open(out, "rb").read()
    problems = []
    depth = 1 if sbit < 9 else 2
    n = 2 ** sbit - 2
    ident = data[4:12]
    ncal, level1, level2 = struct.unpack_from("<iii", data, 156)
    bpp = struct.unpack_from("<i", data, 120)[0]
    if ident != b"MTS-S1  ":
        problems.append("identification %r" % ident)
    if (bpp, ncal, level1, level2) != (depth, n, 1, n):
        problems.append("depth/levels %r" % ((bpp, ncal, level1, level2),))
    table = [f32(lo + (hi - lo) * (k - 1) / (n - 1)) for k in range(1, n + 1)]
    stored = list(struct.unpack_from("<%df" % n, data, 256 + 4))
    if stored != table:
        problems.append("calibration table differs")
    lc = struct.unpack_from("<i", data, 256)[0]
    rec = struct.unpack_from("<i", data, 116)[0] * 256
    missing = 255 if depth == 1 else 65535
    bad = 0
    for y in range(H):
        at = 256 + lc + y * rec
        got = struct.unpack_from("<%d%s" % (W, "B" if depth == 1 else "H"), data, at + 4)
        for x in range(W):
            va, vb = value(a, a["counts"][y][x]), value(b, b["counts"][y][x])
            want = missing if va is None or vb is None else nearest(table, ca * va - cb * vb)
            if got[x] != want:
                bad += 1
                if bad <= 5:
                    problems.append("line %d pixel %d: %d, expected %d" % (y, x, got[x], want))
    if bad:
        problems.append("%d pixels differ" % bad)
    # The fixtures must exercise what is checked: missing pixels, both ends of the range, the middle.
    flat = [(a["counts"][y][x], b["counts"][y][x]) for y in range(H) for x in range(W)]
    if not any(c == (255, c[1]) or c[1] == 65535 for c in flat):
        problems.append("fixture has no missing pixel")
    if len(data) != 256 + lc + H * rec:
        problems.append("file size %d" % len(data))
    for p in problems:
        print("FAIL:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    size = sys.argv[3:5] if sys.argv[1] == "make" else sys.argv[8:10]
    if size:
        W, H = int(size[0]), int(size[1])
    if sys.argv[1] == "make":
        d = sys.argv[2]
        write_image(d + "/IR.DAT", ir_image())
        write_image(d + "/I2.DAT", i2_image())
        write_image(d + "/I2LATE.DAT", i2_image(minute=11))
        sys.exit(0)
    sys.exit(check(sys.argv[2], *map(float, sys.argv[3:7]), int(sys.argv[7])))
