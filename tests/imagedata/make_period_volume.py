#!/usr/bin/python3
"""Writes a small data volume in two folders for the period registration tests, and beside it
expected.json: the period asked for and the exact list of files (relative to OUTDIR) it must give.

Usage: make_period_volume.py OUTDIR

The volume mixes both name forms, the alternative prefixes, letter case in names and folders, SZDD files
(Debian's /usr/bin/mscompress; they keep their names), a day folder missing from the first folder, decoys
at times outside the period and a model-grid file. Image files are written by tools/imagefixtures.py.
"""
import json
import struct
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from imagefixtures import Image, albedo, ir_descending  # noqa: E402

IDENT = {"IR": b"KS9-IR1", "WV": b"KS9-WV", "VS": b"KS9-VIS", "I4": b"KS9-IR4"}


def image_bytes(slot, day, hour, minute):
    """An 8 x 6 image whose start time has the nominal time day hour:minute (Amin 50, half hours)."""
    total = (day * 24 + hour) * 60 + minute - (28 if minute == 0 else 40)
    d, rest = divmod(total, 24 * 60)
    h, m = divmod(rest, 60)
    table = albedo(0, 254) if slot == "VS" else ir_descending(0, 254)
    rows = [[(x * 17 + y * 5 + hour) % 250 for x in range(8)] for y in range(6)]
    img = Image(ident=IDENT[slot], start=[20, 26, 12, d, h, m, 9, 250], end=[20, 26, 12, d, h, m + 6, 49, 250],
                calibration=table, rows=rows, reserved216=b"\0" * 32)
    return img.file_bytes()


def write(path, data, szdd=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    if szdd:
        subprocess.run(["/usr/bin/mscompress", path], check=True, stdout=subprocess.DEVNULL)
        os.replace(path + "_", path)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    out = argv[1]
    # (relative path, slot, day, hour, minute, SZDD, expected in the list)
    files = [
        ("VOL1/jp12/IR20261212.z2200", "IR", 12, 22, 0, False, True),
        ("VOL1/jp12/WV20261212.z2200", "WV", 12, 22, 0, True, True),
        ("VOL1/jp12/V120261212.z2200", "VS", 12, 22, 0, False, True),   # alternative prefix, long form
        ("VOL1/jp12/ir261212.w22", "IR", 12, 22, 30, False, True),       # short form, lower case
        ("VOL1/jp12/v1261212.W22", "VS", 12, 22, 30, False, True),       # short form, alternative prefix
        ("VOL1/IR20261212.z2300", "IR", 12, 23, 0, False, True),         # the folder itself, no day folder
        ("VOL1/jp12/VS261212.z23", "VS", 12, 23, 0, False, True),        # short form in the first folder ...
        ("VOL2/jp12/VS20261212.z2300", "VS", 12, 23, 0, False, False),   # ... before the long one in the second
        ("VOL1/jp12/SW20261212.z2300", "I4", 12, 23, 0, True, True),     # "SW" for I4, SZDD
        ("VOL1/jp12/IR20261212.z2330", "IR", 12, 23, 30, False, True),   # the day folder ...
        ("VOL1/IR20261212.z2330", "IR", 12, 23, 30, False, False),       # ... before the folder itself
        ("VOL1/jp12/IR20261212.z2215", "IR", 12, 22, 15, False, False),  # not a time of the period
        ("VOL2/JP13/IR20261213.z0000", "IR", 13, 0, 0, False, True),     # own prefix ...
        ("VOL2/JP13/I120261213.z0000", "IR", 13, 0, 0, False, False),    # ... before the alternative
        ("VOL2/VS20261213.z0000", "VS", 13, 0, 0, False, True),          # no jp13 in VOL1
        ("VOL2/JP13/wv261213.w00", "WV", 13, 0, 30, True, True),         # short form, SZDD
        ("VOL2/JP13/IR20261213.z0200", "IR", 13, 2, 0, False, False),    # after the period
    ]
    expected = []
    for rel, slot, day, hour, minute, szdd, listed in files:
        write(os.path.join(out, rel), image_bytes(slot, day, hour, minute), szdd)
        if listed:
            expected.append(rel)
    # A model-grid file at a 3-hourly time (listed, then read into the model-grid store) and one at another
    # time: a global run of one 2 x 2 temperature field, big-endian, written from the layout.
    grid = b"CIRRAN-GPV 1.0\0" + bytes([0])
    grid += struct.pack(">4i", 128, 8, 4 + 2 * 4, 1)
    grid += struct.pack(">8h", 2026, 12, 13, 0, 1, 0, 6, 3)
    grid += struct.pack(">2i4f", 2, 2, 40.0, 125.0, 1.0, 1.0)
    grid += struct.pack(">2h", 1, 0) + bytes(52)
    grid += struct.pack(">4h", 500, 4, 0, 10)
    grid += struct.pack(">HH4h", 0, 1, -100, -120, -140, -160)
    write(os.path.join(out, "VOL2/JP13/GL20261213.z0000"), grid)
    write(os.path.join(out, "VOL1/jp12/GL20261212.z2230"), grid)
    # The list in period order: per time the slots in slot order, then the models.
    order = ["VOL1/jp12/IR20261212.z2200", "VOL1/jp12/WV20261212.z2200", "VOL1/jp12/V120261212.z2200",
             "VOL1/jp12/ir261212.w22", "VOL1/jp12/v1261212.W22",
             "VOL1/IR20261212.z2300", "VOL1/jp12/VS261212.z23", "VOL1/jp12/SW20261212.z2300",
             "VOL1/jp12/IR20261212.z2330",
             "VOL2/JP13/IR20261213.z0000", "VOL2/VS20261213.z0000", "VOL2/JP13/GL20261213.z0000",
             "VOL2/JP13/wv261213.w00"]
    assert sorted(order) == sorted(expected + ["VOL2/JP13/GL20261213.z0000"])
    doc = {"start": [2026, 12, 12, 22, 0], "end": [2026, 12, 13, 1, 0], "interval": [0, 0, 30],
           "slots": ["IR", "WV", "VS", "I4"], "models": ["GL"], "folders": ["VOL1", "VOL2"], "list": order,
           "gpv": ["VOL2/JP13/GL20261213.z0000"]}
    with open(os.path.join(out, "expected.json"), "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
