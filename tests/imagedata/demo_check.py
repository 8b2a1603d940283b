"""Checks a demo volume written for the half hours given: layout, headers, calibration, and, for 0600 and
0630, the weather.

Reads the files with its own code, straight from the image data file layout: the SZDD expansion and the
header decoding here share nothing with the generator or with NEPHOW's reader.
"""
import re
import struct
import sys
from array import array
from collections import Counter
from pathlib import Path

CHANNELS = {  # short name: (aliases the identification may use, bytes per pixel, temperature-valued)
    "IR": (("I1", "IR1", "IR"), 1, True),
    "WV": (("I3", "IR3", "WV"), 1, True),
    "VS": (("V1", "VS1", "VIS", "VS"), 1, False),
    "I2": (("I2", "IR2"), 1, True),
    "I4": (("I4", "IR4"), 2, True),
}
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
    return cond


def expand_szdd(data):
    """SZDD: 14-byte head, then LZSS with a 4096-byte ring of blanks starting at 4096 - 16."""
    assert data[:8] == b"SZDD\x88\xf0\x27\x33" and data[8:9] == b"A"
    size = struct.unpack_from("<I", data, 10)[0]
    ring = bytearray(b" " * 4096)
    pos = 4096 - 16
    out = bytearray()
    i = 14
    while i < len(data) and len(out) < size:
        flags = data[i]
        i += 1
        for bit in range(8):
            if i >= len(data):
                break
            if flags >> bit & 1:
                ch = data[i]
                i += 1
                out.append(ch)
                ring[pos] = ch
                pos = (pos + 1) & 4095
            else:
                lo, hi = data[i], data[i + 1]
                i += 2
                src = lo | (hi & 0xF0) << 4
                for k in range((hi & 15) + 3):
                    ch = ring[(src + k) & 4095]
                    out.append(ch)
                    ring[pos] = ch
                    pos = (pos + 1) & 4095
    return bytes(out), size


def pixel_values(a, b, box):
    """The values of the pixels of two images of one grid in a box, in pairs; no-data pixels left out."""
    rows, x0, x1 = box
    va, vb = a.values(), b.values()
    for r in rows:
        for ca, cb in zip(a.row(r)[x0:x1], b.row(r)[x0:x1]):
            if ca in va and cb in vb:
                yield va[ca], vb[cb]


def nominal(day, hour, minute):
    """Day and time of the nominal time of an image start (defaults: 50 minutes ahead, half hours on)."""
    half = minute > 45 or minute < 10
    total = (day * 24 + hour) * 60 + minute + 50
    return total // 1440, "%02d%02d" % (total // 60 % 24, 30 if half else 0)


class Image:
    def __init__(self, data):
        self.data = data
        i32 = lambda o: struct.unpack_from("<i", data, o)[0]
        f32 = lambda o: struct.unpack_from("<f", data, o)[0]
        self.head_len = i32(0)
        self.ident = data[4:12].split(b"\0")[0].decode("ascii")
        self.satellite = data[12:20].split(b"\0")[0].decode("ascii")
        self.start = [i32(24 + 4 * k) for k in range(8)]
        self.end = [i32(56 + 4 * k) for k in range(7)]
        self.transformed = i32(88)
        self.pix_res, self.line_res = f32(100), f32(104)
        self.width, self.height = i32(108), i32(112)
        self.records, self.bpp = i32(116), i32(120)
        self.cut = [f32(124 + 4 * k) for k in range(8)]
        self.cal_count, self.level1, self.level2 = i32(156), i32(160), i32(164)
        self.sub_lat, self.sub_lon, self.distance = f32(204), f32(208), f32(212)
        self.version = data[248:256].split(b"\0")[0].decode("ascii")
        self.lc = (self.cal_count * 4 + 263) & ~255
        self.rec_len = self.records * 256

    def calibration(self):
        n = self.level2 - self.level1 + 1
        return list(struct.unpack_from("<%df" % n, self.data, 256 + 4))

    def row(self, r):
        """Counts of line r (0 = north) as a sequence of integers."""
        at = 256 + self.lc + r * self.rec_len + 4
        raw = self.data[at:at + self.width * self.bpp]
        if self.bpp == 1:
            return raw
        a = array("H")
        a.frombytes(raw)
        if sys.byteorder == "big":
            a.byteswap()
        return a

    def geo_box(self, lat_n, lat_s, lon_w, lon_e):
        lat0, lon0 = self.cut[0], self.cut[1]
        r0, r1 = round((lat0 - lat_n) / self.line_res), round((lat0 - lat_s) / self.line_res)
        x0, x1 = round((lon_w - lon0) / self.pix_res), round((lon_e - lon0) / self.pix_res)
        return range(max(0, r0), min(self.height, r1)), max(0, x0), min(self.width, x1)

    def histogram(self, box):
        rows, x0, x1 = box
        h = Counter()
        for r in rows:
            h.update(self.row(r)[x0:x1])
        return h

    def values(self):
        cal = self.calibration()
        return {c: cal[c - self.level1] for c in range(self.level1, self.level2 + 1)}

    def mean(self, box):
        h, v = self.histogram(box), self.values()
        n = sum(k for c, k in h.items() if c in v)
        return sum(v[c] * k for c, k in h.items() if c in v) / n

    def coldest(self, box):
        h, v = self.histogram(box), self.values()
        return min(v[c] for c in h if c in v)


def main(root, times):
    root = Path(root)
    day = root / "jp12"
    expected = {"%s20261212.z%s" % (c, t) for c in CHANNELS for t in times}
    names = {p.name for p in day.iterdir()}
    check(names == expected, "day folder holds %s" % sorted(names))
    index = (root / "jpinf" / "jinf2612").read_bytes().decode("ascii")
    check(sorted(index.split("\r\n")[:-1]) == sorted("jp12\\" + n for n in expected) and index.endswith("\r\n"),
          "index file lists the volume's files")

    images = {}
    for name in sorted(expected & names):
        raw = (day / name).read_bytes()
        short, hhmm = name[:2], name[-4:]
        aliases, bpp, temperature = CHANNELS[short]
        if short in ("WV", "VS"):
            if not check(raw[:4] == b"SZDD", name + " is SZDD-compressed"):
                continue
            raw, declared = expand_szdd(raw)
            check(len(raw) == declared, name + " expands to its declared length")
        else:
            check(raw[:4] == struct.pack("<i", 256), name + " is stored plain")
        im = Image(raw)
        images[name] = im
        channel = im.ident.split("-", 1)[1] if "-" in im.ident else im.ident
        check(im.head_len == 256, name + " headerLength")
        check(channel.upper() in aliases, name + " identification " + im.ident)
        check(im.satellite.startswith("KESTR"), name + " satellite " + im.satellite)
        check(im.version == "1.1", name + " version")
        check(im.start[:3] == [20, 26, 12] and im.end[:3] == [20, 26, 12], name + " year and month")
        check(nominal(*im.start[3:6]) == (12, hhmm), name + " start time gives the nominal time of its name")
        check(0 <= im.start[7] < 1000, name + " start milliseconds")
        seconds = lambda t: ((t[3] * 24 + t[4]) * 60 + t[5]) * 60 + t[6]
        check(0 < seconds(im.end) - seconds(im.start) < 1800, name + " scan lasts under 30 minutes")
        check(im.transformed != 0 and im.bpp == bpp, name + " transformed, bytes per pixel")
        check(abs(im.pix_res - 0.0625) < 1e-6 and abs(im.line_res - 0.0625) < 1e-6, name + " resolution")
        check((im.width, im.height) == (1276, 960), name + " grid size")
        ul_lat, ul_lon, ur_lat, ur_lon, ll_lat, ll_lon, lr_lat, lr_lon = im.cut
        check(ul_lat == ur_lat and ll_lat == lr_lat and ul_lon == ll_lon and ur_lon == lr_lon, name + " cut-out is a rectangle")
        check(abs((ur_lon - ul_lon) / (im.width - 1) - im.pix_res) < 1e-6
              and abs((ul_lat - ll_lat) / (im.height - 1) - im.line_res) < 1e-6, name + " cut-out matches the grid")
        check(0 <= ll_lat < 1 and 59 < ul_lat <= 60 and 99.9 < ul_lon < 101 and 179 < ur_lon <= 180, name + " region")
        check(abs(im.sub_lat) < 1 and 135 < im.sub_lon < 146 and abs(im.distance - 42164e3) < 50e3,
              name + " satellite position")
        check(4 + im.width * im.bpp <= im.rec_len < 4 + im.width * im.bpp + 256, name + " records per line")
        check(len(raw) == 256 + im.lc + im.height * im.rec_len, name + " file size")
        check(struct.unpack_from("<i", raw, 256)[0] == im.lc, name + " calibration size word")
        check(0 <= im.level1 <= im.level2 < (1 << (8 * bpp)) - 1
              and im.level2 - im.level1 + 1 <= im.cal_count, name + " levels")
        bad = [r for r in range(im.height)
               if struct.unpack_from("<i", raw, 256 + im.lc + r * im.rec_len)[0] != im.rec_len]
        check(not bad, name + " line record words")

        cal = im.calibration()
        steps = [b - a for a, b in zip(cal, cal[1:])]
        check(all(s > 0 for s in steps) or all(s < 0 for s in steps), name + " calibration is monotonic")
        lo, hi = min(cal), max(cal)
        if temperature:
            check(179 < lo < 182 and 328 < hi < 331, "%s calibration spans %.1f .. %.1f K" % (name, lo, hi))
        else:
            check(lo == 0 and 0.99 < hi <= 1, "%s albedo spans %.3f .. %.3f" % (name, lo, hi))
        check((cal[0] > cal[-1]) == (short in ("IR", "WV", "I2")), name + " calibration orientation")

        missing = 65535 if bpp == 2 else 255
        h = im.histogram((range(im.height), 0, im.width))
        check(0 < h[missing] < 100, name + " a handful of no-data pixels")
        check(len(h) > (200 if bpp == 2 else 60), name + " uses many counts")

    if not failures and times == ["2100", "2130"]:
        # Night over China and the shelf seas: fog and low stratus are colder at 3.7 than at 10.8
        # micrometres (what "差分2" shows); thin cirrus is warmer at 10.8 than at 12 (what "差分" shows).
        for t in times:
            ir, i2, i4 = (images["%s20261212.z%s" % (c, t)] for c in ("IR", "I2", "I4"))
            fog = ir.geo_box(38, 28, 112, 126)
            fogged = sum(1 for a, b in pixel_values(i4, ir, fog) if a - b < -3)
            check(fogged > 500, t + " no fog colder at 3.7 um than at 10.8 um (%d pixels)" % fogged)
            band = ir.geo_box(46, 30, 100, 180)
            thin = sum(1 for a, b in pixel_values(ir, i2, band) if a - b > 3)
            check(thin > 500, t + " no thin cirrus warmer at 10.8 um than at 12 um (%d pixels)" % thin)
    if failures or times != ["0600", "0630"]:
        return
    for t in times:
        ir, wv, vs, i4 = (images["%s20261212.z%s" % (c, t)] for c in ("IR", "WV", "VS", "I4"))
        i2 = images["I220261212.z" + t]
        everywhere = (range(ir.height), 0, ir.width)
        # A cold central dense overcast somewhere over the tropical western Pacific, warm tropical sea.
        check(ir.coldest(ir.geo_box(30, 5, 115, 145)) < 205, t + " no cold cloud tops in the tropics")
        check(max(ir.values()[c] for c in ir.histogram(everywhere) if c <= ir.level2) > 295, t + " no warm sea")
        # Water vapour: colder and smoother than the window channel.
        check(wv.mean(everywhere) < ir.mean(everywhere) - 15, t + " water vapour not colder than infrared")
        rough = lambda im: sum(abs(a - b) for r in range(100, im.height, 40)
                               for a, b in zip(im.row(r), im.row(r)[1:]))
        check(rough(wv) * 2 < rough(ir), t + " water vapour not smoother than infrared")
        check(abs(i2.mean(everywhere) - ir.mean(everywhere)) < 5, t + " split window far from infrared")
        # 06 UTC is early afternoon at 110 E and after sunset at 175 E: the terminator lies between.
        west, east = (100.5, 120), (172, 179.5)
        check(vs.mean(vs.geo_box(40, 5, *west)) > 0.08, t + " visible dark in the afternoon")
        check(vs.mean(vs.geo_box(60, 20, *east)) < 0.01, t + " visible bright after sunset")
        i4_day = i4.mean(i4.geo_box(40, 5, *west)) - ir.mean(ir.geo_box(40, 5, *west))
        i4_night = i4.mean(i4.geo_box(60, 20, *east)) - ir.mean(ir.geo_box(60, 20, *east))
        check(i4_day > 2 and i4_night < 1, t + " 3.7 um not warmer in daylight (%.1f, %.1f)" % (i4_day, i4_night))
    # The later scan sees the late-afternoon side darker: the terminator moves west.
    before, after = images["VS20261212.z0600"], images["VS20261212.z0630"]
    box = before.geo_box(45, 10, 140, 165)
    check(after.mean(box) < before.mean(box) * 0.9, "the terminator does not move west")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
    for f in failures:
        print("FAIL:", f)
    print("%d failures" % len(failures))
    sys.exit(1 if failures else 0)
