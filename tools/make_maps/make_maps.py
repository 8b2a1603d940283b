#!/usr/bin/python3
"""Builds the program folder's map files and place-name file from public data.

    /usr/bin/python3 tools/make_maps/make_maps.py CITIES1000_TXT OUT_DIR

Map levels (all 16-bit element-coded, little-endian):
  qzMap30.dat  GSHHG crude, whole world
  qzMap9.dat   GSHHG low, whole world, plus Natural Earth division lines in the East Asia box
  qzMap2.dat   GSHHG high in the East Asia / West Pacific box, plus division lines
Kinds: 1 coastline, 2 shore of an island in a lake, 3 lake shore, 4 river, 5 national border,
6 division line (prefectures, provinces, states).

STRING.DAT (12-byte records, little-endian): capitals (kind 1 label and kind 10 symbol), large cities
(kind 2 label and kind 11 or 12 symbol). Japanese names from the ja catalogue of GeoNames ids where CP932
holds them, otherwise the GeoNames name transliterated to ASCII.
"""
import gettext
import os
import struct
import subprocess
import sys
import tempfile
import unicodedata

EAST_ASIA = (100.0, 190.0, -12.0, 62.0)  # west, east (may pass 180), south, north
ADMIN1 = "/usr/share/magics/10m/ne_10m_admin_1_states_provinces_lines.shp"
JA_MO = "/usr/share/locale/ja/LC_MESSAGES/geonames.mo"
MAX_POINTS = 16000  # per record, to keep records modest


def wrap180(lon):
    while lon > 180.0:
        lon -= 360.0
    while lon < -180.0:
        lon += 360.0
    return lon


def gmt_segments(args):
    """Runs `gmt coast -M ...` and yields (header, [(lon, lat), ...])."""
    # GMT leaves a gmt.history in its working folder: a temporary one.
    with tempfile.TemporaryDirectory() as work:
        out = subprocess.run(["gmt", "coast", "-M"] + args, check=True, capture_output=True, text=True,
                             cwd=work).stdout
    header, pts = None, []
    for line in out.splitlines():
        if line.startswith(">"):
            if pts:
                yield header, pts
            header, pts = line, []
        elif line.strip():
            lon, lat = line.split()[:2]
            pts.append((float(lon), float(lat)))
    if pts:
        yield header, pts


def shore_kind(header):
    level = int(header.rsplit("Level", 1)[1].split()[0]) if "Level" in header else 1
    return {1: 1, 2: 3, 3: 2, 4: 3}.get(level, 1)


def region_args(box):
    if box is None:
        return ["-Rd"]
    w, e, s, n = box
    return ["-R%g/%g/%g/%g" % (w, e, s, n)]


def gshhg(res, box, min_area, rivers):
    """Segments as (kind, points) from GSHHG at resolution letter `res`: shores of features of at least
    `min_area` km2, the river classes `rivers` (a -I argument) and the national borders."""
    r = region_args(box)
    for h, p in gmt_segments(["-D" + res, "-W1", "-A%g/1/4" % min_area] + r):
        yield shore_kind(h), p
    for h, p in gmt_segments(["-D" + res, "-I" + rivers] + r):
        yield 4, p
    for h, p in gmt_segments(["-D" + res, "-N1"] + r):
        yield 5, p


def admin1(box):
    w, e, s, n = box
    csv = subprocess.run(
        ["ogr2ogr", "-f", "CSV", "/vsistdout/", ADMIN1, "-lco", "GEOMETRY=AS_WKT", "-select", "name",
         "-spat", str(w), str(s), str(min(e, 180.0)), str(n)],
        check=True, capture_output=True, text=True).stdout
    for line in csv.splitlines()[1:]:
        wkt = line.split('"')[1] if line.startswith('"') else line.split(",")[0]
        body = wkt[wkt.index("("):]
        for part in body.replace("((", "(").replace("))", ")").split("),"):
            pts = []
            for pair in part.strip(" ()").split(","):
                lon, lat = pair.split()[:2]
                pts.append((float(lon), float(lat)))
            if len(pts) >= 2:
                yield 6, pts


def quantise(points):
    """Points as int16 hundredths, longitudes in -180..180, repeated points dropped. A polyline that
    crosses 180 degrees is cut there (each piece stays on one side)."""
    pieces, cur, last = [], [], None
    for lon, lat in points:
        q = (int(round(wrap180(lon) * 100)), int(round(lat * 100)))
        if q[0] == -18000 and cur and cur[-1][0] > 0:
            q = (18000, q[1])
        if q == last:
            continue
        if cur and abs(q[0] - cur[-1][0]) > 18000:
            pieces.append(cur)
            cur = []
        cur.append(q)
        last = q
    if cur:
        pieces.append(cur)
    out = []
    for p in pieces:
        for i in range(0, len(p), MAX_POINTS):
            chunk = p[max(0, i - 1):i + MAX_POINTS] if i else p[:MAX_POINTS]
            if len(chunk) >= 2:
                out.append(chunk)
    return out


def write_map(path, segments):
    body = bytearray()
    rid = 0
    count = 0
    for kind, pts in segments:
        for q in quantise(pts):
            rid = rid % 32767 + 1
            xs = [p[0] for p in q]
            ys = [p[1] for p in q]
            body += struct.pack("<hhhhhhH", rid, kind, min(xs), max(xs), min(ys), max(ys), len(q))
            body += b"".join(struct.pack("<hh", x, y) for x, y in q)
            count += 1
    head = b"KARTO_MAP\0" + b"\0" * 4 + bytes([0, 0])
    with open(path, "wb") as f:
        f.write(head + bytes(body) + b"\0\0")
    print("%s: %d records, %d bytes" % (path, count, len(head) + len(body) + 2))


def to_cp932(text, fallback):
    try:
        return text.encode("cp932")
    except UnicodeEncodeError:
        ascii_ = unicodedata.normalize("NFKD", fallback).encode("ascii", "ignore").decode("ascii")
        return ascii_.encode("cp932")


def write_places(cities_txt, path):
    ja = gettext.GNUTranslations(open(JA_MO, "rb"))._catalog if os.path.exists(JA_MO) else {}
    w, e, s, n = EAST_ASIA
    chosen = []
    with open(cities_txt, encoding="utf-8") as f:
        for line in f:
            c = line.rstrip("\n").split("\t")
            gid, name, ascii_name = c[0], c[1], c[2]
            lat, lon, code = float(c[4]), float(c[5]), c[7]
            pop = int(c[14] or 0)
            east = wrap180(lon) if wrap180(lon) >= 0 else wrap180(lon) + 360
            inside = w <= east <= e and s <= lat <= n
            if code == "PPLC":
                label, symbol = 1, 10
            elif pop >= 1000000 or (inside and pop >= 150000):
                label, symbol = 2, (11 if pop >= 1000000 else 12)
            else:
                continue
            text = to_cp932(ja.get(gid, name), ascii_name or name)
            if text:
                chosen.append((-pop, label, symbol, lat, wrap180(lon), text))
    chosen.sort()
    chosen = chosen[:16000]
    records, texts = [], bytearray()
    base = 16 + 12 * 2 * len(chosen)
    rid = 0
    for _, label, symbol, lat, lon, text in chosen:
        off = base + len(texts)
        texts += text + b"\0"
        for kind in (label, symbol):
            rid += 1
            records.append(struct.pack("<hhhhi", rid, kind, int(round(lat * 100)), int(round(lon * 100)), off))
    head = b"MAP_STRING\0" + b"\0" + bytes([0, 0]) + struct.pack("<h", len(records))
    with open(path, "wb") as f:
        f.write(head + b"".join(records) + bytes(texts))
    print("%s: %d records, %d bytes" % (path, len(records), base + len(texts)))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_maps.py CITIES1000_TXT OUT_DIR")
    cities, out = sys.argv[1], sys.argv[2]
    write_map(os.path.join(out, "qzMap30.dat"), list(gshhg("c", None, 2000, "1")))
    write_map(os.path.join(out, "qzMap9.dat"), list(gshhg("l", None, 200, "r")) + list(admin1(EAST_ASIA)))
    write_map(os.path.join(out, "qzMap2.dat"), list(gshhg("h", EAST_ASIA, 5, "r")) + list(admin1(EAST_ASIA)))
    write_places(cities, os.path.join(out, "STRING.DAT"))


if __name__ == "__main__":
    main()
