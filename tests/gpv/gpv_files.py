#!/usr/bin/python3
"""Model-grid files written with Python's struct, straight from the file layouts, and checks of what
nephow-cli reads from them (info --json, gpv --at --json); then a damaged corpus that must be refused with
an error message, never a crash.

Usage: gpv_files.py NEPHOW_CLI WORK_FOLDER.  Prints one line per failed check; exit status 1 when any failed.
"""
import json
import os
import struct
import subprocess
import sys

CLI, WORK = sys.argv[1], sys.argv[2]
failures = []

NX, NY = 8, 4
LAT0, LON0, DLAT, DLON = 40.0, 125.0, 1.25, 0.75
ELEMENTS = [(500, 2, 5000, 1), (500, 4, 0, 10), (500, 23, 0, 10), (500, 24, 0, 10)]
STEPS, FIRST, INTERVAL = 3, 6, 6


def value(serial, ft, j, i):
    """The raw value of a record's point: differs per element, time, row and column."""
    return (serial * 1000 + ft * 7 - j * 31 + i * 13 - 250) % 3000 - 1500


def records(order):
    out = b""
    for k in range(STEPS):
        ft = FIRST + k * INTERVAL
        for serial in range(1, len(ELEMENTS) + 1):
            out += struct.pack(order + "HH", ft, serial)
            out += struct.pack(order + "%dh" % (NX * NY),
                               *[value(serial, ft, j, i) for j in range(NY) for i in range(NX)])
    return out


def version10(order, **change):
    f = dict(header=128, table=8 * len(ELEMENTS), reclen=4 + 2 * NX * NY, count=STEPS * len(ELEMENTS),
             year=2026, month=7, day=14, hour=12, nx=NX, ny=NY, elements=len(ELEMENTS), cls=0)
    f.update(change)
    head = b"CIRRAN-GPV" + b" 1.0\0" + bytes([0 if order == ">" else 1])
    head += struct.pack(order + "4i", f["header"], f["table"], f["reclen"], f["count"])
    head += struct.pack(order + "8h", f["year"], f["month"], f["day"], f["hour"], STEPS, FIRST, INTERVAL, 3)
    head += struct.pack(order + "2i4f", f["nx"], f["ny"], LAT0, LON0, DLAT, DLON)
    head += struct.pack(order + "2h", f["elements"], f["cls"])
    head += bytes(52)
    table = b"".join(struct.pack(order + "4h", *e) for e in ELEMENTS)
    return head + table + records(order)


def run(*args):
    out = subprocess.run([CLI] + list(args), capture_output=True, text=True, timeout=120)
    return out.returncode, out.stdout, out.stderr


def write(name, data):
    path = os.path.join(WORK, name)
    with open(path, "wb") as fh:
        fh.write(data)
    return path


def check_info(path, byte_order, layout):
    rc, out, err = run("info", path, "--json")
    if rc != 0:
        failures.append("info %s: exit %d %s" % (path, rc, err))
        return
    d = json.loads(out)
    expected = {"kind": "gpv", "slot": 0, "slotTag": "UP", "byteOrder": byte_order, "layout": layout,
                "steps": STEPS, "firstForecast": FIRST, "interval": INTERVAL, "forecastTimes": [6, 12, 18],
                "dataClass": "upper", "recordCount": STEPS * len(ELEMENTS)}
    for k, v in expected.items():
        if d.get(k) != v:
            failures.append("info %s: %s is %r, expected %r" % (path, k, d.get(k), v))
    if d.get("initialTime") != {"year": 2026, "month": 7, "day": 14, "hour": 12}:
        failures.append("info %s: initial time %r" % (path, d.get("initialTime")))
    g = d.get("grid", {})
    for k, v in (("nx", NX), ("ny", NY), ("north", LAT0), ("west", LON0), ("latStep", DLAT), ("lonStep", DLON),
                 ("system", 3)):
        if g.get(k) != v:
            failures.append("info %s: grid %s is %r, expected %r" % (path, k, g.get(k), v))
    els = [(e["level"], e["kind"], e["base"], e["scale"]) for e in d.get("elements", [])]
    if els != ELEMENTS:
        failures.append("info %s: elements %r" % (path, els))


def check_points(path):
    # Every grid point of two elements at two times, addressed by latitude and longitude.
    for serial in (1, 2):
        level, kind, base, scale = ELEMENTS[serial - 1]
        for ft in (6, 18):
            for j in range(NY):
                for i in range(NX):
                    lat, lon = LAT0 - j * DLAT, LON0 + i * DLON
                    rc, out, err = run("gpv", path, "--element", str(kind), "--level", str(level), "--time",
                                       str(ft), "--at", "%r,%r" % (lat, lon), "--json")
                    got = json.loads(out).get("value") if rc == 0 else None
                    expected = value(serial, ft, j, i) / scale + base
                    if got is None or abs(got - expected) > 1e-6:
                        failures.append("gpv %s kind %d ft %d (%g,%g): %r, expected %r" %
                                        (path, kind, ft, lat, lon, got, expected))


big = write("UP2026071412", version10(">"))
little = write("UP2026071412.le", version10("<"))
check_info(big, "Big", "1.0")
check_info(little, "Little", "1.0")
check_points(big)
check_points(little)

# The same run SZDD-compressed (Debian's mscompress writes NAME_), read through the expansion.
packed = write("UP2026071412.sz", version10(">"))
subprocess.run(["/usr/bin/mscompress", packed], check=True, stdout=subprocess.DEVNULL)
os.replace(packed + "_", packed)
with open(packed, "rb") as fh:
    if fh.read(4) != b"SZDD":
        failures.append("mscompress did not write an SZDD file")
check_info(packed, "Big", "1.0")
check_points(packed)

# The whole field, and a field derived from the winds (vorticity) that the file does not store.
rc, out, err = run("gpv", big, "--element", "4", "--level", "500", "--time", "12", "--json")
field = json.loads(out) if rc == 0 else {}
expected = [value(2, 12, j, i) / 10 for j in range(NY) for i in range(NX)]
if field.get("values") != expected:
    failures.append("gpv whole field: %r" % field.get("values"))
rc, out, err = run("gpv", big, "--element", "30", "--level", "500", "--time", "12", "--json")
derived = json.loads(out) if rc == 0 else {}
if derived.get("scale") != 10 or len(derived.get("values", [])) != NX * NY:
    failures.append("gpv derived vorticity: %r" % derived)

# The older layout: a record long enough to hold the header and its table.
reclen = 4 + 2 * NX * NY
for order, name in ((">", "UP2026071412.old"), ("<", "UP2026071412.oldle")):
    head = struct.pack(order + "17h", reclen, STEPS * len(ELEMENTS) + 1, 2026, 7, 14, 12, STEPS, FIRST, INTERVAL,
                       NX, NY, 3, round(LAT0 * 100), round(LON0 * 100), round(DLAT * 100), round(DLON * 100),
                       len(ELEMENTS))
    head += b"".join(struct.pack(order + "4h", *e) for e in ELEMENTS)
    assert len(head) <= reclen
    old = write(name, head + bytes(reclen - len(head)) + records(order))
    check_info(old, "Big" if order == ">" else "Little", "headerless")
    check_points(old)

# The damaged corpus: refused with the error table's message, exit status 2, no crash.
good = version10(">")
corpus = {
    "truncated": good[:-7],
    "header only": good[:128],
    "element count 300": version10(">", elements=300),
    "serial 0": good[:162] + struct.pack(">H", 0) + good[164:],
    "record length 10": version10(">", reclen=10, count=(STEPS * len(ELEMENTS) * (4 + 2 * NX * NY)) // 10),
    "huge nx": version10(">", nx=0x7FFFFFFF),
    "negative ny": version10(">", ny=-4),
    "month 13": version10(">", month=13),
    "month 0": version10(">", month=0),
    "byte order flipped": good[:15] + b"\1" + good[16:],
    "swapped header fields": good[:16] + good[20:24] + good[16:20] + good[24:],
}
for what, data in corpus.items():
    path = write("UPbad", data)
    rc, out, err = run("info", path, "--json")
    try:
        msg = json.loads(out)
    except ValueError:
        msg = {}
    if rc != 2 or msg.get("error") not in (-3, -23) or not msg.get("message"):
        failures.append("damaged (%s): exit %d, %r %s" % (what, rc, out.strip(), err.strip()[-300:]))

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
