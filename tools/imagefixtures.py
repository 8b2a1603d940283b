#!/usr/bin/python3
"""Writes satellite image data files for reader tests, and beside each one what a correct reader reports.

Usage: tools/imagefixtures.py OUTDIR [--no-szdd]

Every fixture FILE gets FILE.expected.json: the document `nephow-cli info --json` must print (only the keys
listed are compared), or {"error": code, "message": text} for a file the reader must refuse. OUTDIR/
fixtures.json lists them all with the extra arguments to pass. A value written as {"$oneOf": [a, b, ...]}
accepts any of the alternatives: it marks a point where more than one reading is defensible.

The files are built here byte by byte from the file layout (standard library only, nothing shared with the
C++ reader), so that a misreading of the layout cannot pass in both. SZDD copies are made with Debian's
/usr/bin/mscompress when it is installed.
"""
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import zlib

MESSAGES = {
    -2: "ファイルが見つかりません",
    -3: "コントロール部が異常です",
    -4: "キャリブレーション部が異常です",
    -5: "画像データ部が異常です",
}

# Slot of every alias, in the order the channel names are matched.
ALIASES = [("I1", 0), ("IR1", 0), ("I3", 1), ("IR3", 1), ("S1", 2), ("SP1", 2), ("V1", 3), ("VS1", 3),
           ("VIS", 3), ("S2", 4), ("SP2", 4), ("I4", 5), ("IR4", 5), ("I2", 6), ("IR2", 6), ("V2", 7),
           ("VS2", 7), ("EX1", 8), ("EX2", 9), ("EX3", 10), ("EX4", 11), ("IR", 0), ("WV", 1), ("SP", 2),
           ("VS", 3)]
# Short names; the extra slots are named by their settings ("EX1name" ... defaults W2, V3, X3, X4), which
# the slot table itself calls EXT1 to EXT4: either is accepted.
TYPE_NAMES = {0: "IR", 1: "WV", 2: "SP", 3: "VS", 4: "S2", 5: "I4", 6: "I2", 7: "V2",
              8: {"$oneOf": ["W2", "EXT1"]}, 9: {"$oneOf": ["V3", "EXT2"]},
              10: {"$oneOf": ["X3", "EXT3"]}, 11: {"$oneOf": ["X4", "EXT4"]}}


def f32(v):
    """The value a 32-bit float field holds."""
    return struct.unpack("<f", struct.pack("<f", v))[0]


def text_field(raw):
    """A fixed-width text as written, up to its first NUL."""
    return raw.split(b"\0", 1)[0].decode("ascii")


def pad(raw, width):
    assert len(raw) <= width
    return raw + b"\0" * (width - len(raw))


class Image:
    """One image data file: header fields, calibration and line records, with knobs to damage each part."""

    def __init__(self, **kw):
        self.headerLength = 256
        self.ident = b"KS9-IR1"
        self.satellite = b"KESTR-9"
        self.start = [20, 26, 12, 12, 3, 0, 12, 345]  # century, year, month, day, h, m, s, ms
        self.end = [20, 26, 12, 12, 3, 9, 47, 890]
        self.transformed = 0
        self.pixelsRaw = 8
        self.linesRaw = 6
        self.pixelResolution = 0.05
        self.lineResolution = 0.05
        self.pixelsGrid = 0
        self.linesGrid = 0
        self.recordsPerLine = 1
        self.bytesPerPixel = 1
        self.cutOut = [60.0, 100.0, 60.0, 180.0, 0.0, 100.0, 0.0, 180.0]
        self.calibrationCount = 256
        self.level1 = 0
        self.level2 = 254
        self.fileFlags = 0
        self.attitude = [0.25, -0.125, 0.0625]  # roll, pitch, yaw
        self.position = [0.5, 140.75, 42164000.0]  # latitude, longitude, distance
        self.version = b"1.1"
        # Bytes of the fields no reader may use: filled with junk so that reading them shows.
        self.reserved20 = b"\xa5\x5a\xa5\x5a"
        self.reserved172 = bytes(range(0x80, 0x94))
        self.reserved216 = b"reserved-junk-that-is-not-a-name"
        self.calibration = None  # values for counts level1..level2, set by the fixture
        self.calibrationFiller = 1.0e6  # entries past level2 (when calibrationCount is larger)
        self.sizeWord = None  # None: the correct Lc
        self.rows = None  # counts, first record (top line) first
        self.recordWords = {}  # line -> wrong record length word
        self.recordFiller = 0xEE
        self.cutAt = None  # file length after the image is written (None: whole)
        for k, v in kw.items():
            if not hasattr(self, k):
                raise AttributeError(k)
            setattr(self, k, v)

    # The sizes as the layout defines them.
    def width(self):
        return self.pixelsGrid if self.transformed else abs(self.pixelsRaw)

    def height(self):
        return self.linesGrid if self.transformed else abs(self.linesRaw)

    def lc(self):
        return (self.calibrationCount * 4 + 263) & ~255

    def header(self):
        h = bytearray(256)
        struct.pack_into("<i", h, 0, self.headerLength)
        h[4:12] = pad(self.ident, 8)
        h[12:20] = pad(self.satellite, 8)
        h[20:24] = self.reserved20
        struct.pack_into("<8i", h, 24, *self.start)
        struct.pack_into("<8i", h, 56, *self.end)
        struct.pack_into("<3i", h, 88, self.transformed, self.pixelsRaw, self.linesRaw)
        struct.pack_into("<2f", h, 100, self.pixelResolution, self.lineResolution)
        struct.pack_into("<4i", h, 108, self.pixelsGrid, self.linesGrid, self.recordsPerLine,
                         self.bytesPerPixel)
        struct.pack_into("<8f", h, 124, *self.cutOut)
        struct.pack_into("<4i", h, 156, self.calibrationCount, self.level1, self.level2, self.fileFlags)
        h[172:192] = self.reserved172
        struct.pack_into("<6f", h, 192, *self.attitude, *self.position)
        h[216:248] = self.reserved216
        h[248:256] = pad(self.version, 8)
        return bytes(h)

    def calibration_part(self):
        # Damaged headers can state gigabytes: a few kilobytes are enough to show the reader refuses them.
        lc = max(4, min(self.lc(), 1 << 16))
        part = bytearray(lc)
        struct.pack_into("<i", part, 0, lc if self.sizeWord is None else self.sizeWord)
        for i in range(min(self.calibrationCount, lc // 4 - 1)):
            v = self.calibration[i] if i < len(self.calibration) else self.calibrationFiller
            struct.pack_into("<f", part, 4 + 4 * i, v)
        return bytes(part)

    def records(self):
        # Pixels come from the row lists, so that damaged headers still get plausible records to refuse.
        length = self.recordsPerLine * 256
        size = length if 256 <= length <= 1 << 20 else 256
        code = "H" if self.bytesPerPixel == 2 else "B"
        out = bytearray()
        for line, row in enumerate(self.rows):
            rec = bytearray([self.recordFiller]) * size
            struct.pack_into("<I", rec, 0, self.recordWords.get(line, length) & 0xFFFFFFFF)
            pixels = struct.pack("<%d%s" % (len(row), code), *row)[:size - 4]
            rec[4:4 + len(pixels)] = pixels
            out += rec
        return bytes(out)

    def file_bytes(self):
        data = self.header() + self.calibration_part() + self.records()
        return data if self.cutAt is None else data[:self.cutAt]

    # What a correct reader reports.
    def header_json(self):
        names = ["Century", "Year", "Month", "Day", "Hour", "Minute", "Second", "Millisecond"]
        h = {"headerLength": self.headerLength, "fileIdentification": text_field(pad(self.ident, 8)),
             "satelliteName": text_field(pad(self.satellite, 8))}
        for prefix, values in (("start", self.start), ("end", self.end)):
            for n, v in zip(names, values):
                h[prefix + n] = v
        h.update({"transformed": self.transformed, "pixelsRaw": self.pixelsRaw, "linesRaw": self.linesRaw,
                  "pixelResolution": f32(self.pixelResolution), "lineResolution": f32(self.lineResolution),
                  "pixelsGrid": self.pixelsGrid, "linesGrid": self.linesGrid,
                  "recordsPerLine": self.recordsPerLine, "bytesPerPixel": self.bytesPerPixel,
                  "cutOut": [f32(v) for v in self.cutOut], "calibrationCount": self.calibrationCount,
                  "level1": self.level1, "level2": self.level2, "fileFlags": self.fileFlags,
                  "roll": f32(self.attitude[0]), "pitch": f32(self.attitude[1]), "yaw": f32(self.attitude[2]),
                  "subSatelliteLatitude": f32(self.position[0]),
                  "subSatelliteLongitude": f32(self.position[1]),
                  "satelliteDistance": f32(self.position[2]), "version": text_field(pad(self.version, 8))})
        return h

    def expected(self, image_type):
        v11 = text_field(pad(self.version, 8)) == "1.1"
        values = [f32(v) for v in self.calibration]
        descending = values[-1] < values[0]
        if descending:
            values.reverse()
        if image_type == 5 and self.satellite[:5].upper() == b"KESTR" and self.fileFlags:
            values = [f32(kestr_37(v)) for v in values]
        l1, l2 = self.level1, self.level2
        nodata = 65535 if self.bytesPerPixel == 2 else (255 if v11 else None)
        # Rows the file really holds: a short record ends the reading, the rest stays zero.
        body = len(self.file_bytes()) - 256 - self.lc()
        complete = max(0, min(self.height(), body // (self.recordsPerLine * 256)))
        counts, missing, valid = [], 0, []
        for line in range(self.height()):
            row = self.rows[line] if line < complete else [0] * self.width()
            for v in row:
                if v == nodata:
                    missing += 1
                else:
                    v = min(max(v, l1), l2)
                    if descending:
                        v = min(max(l1 + l2 - v, l1), l2)
                    valid.append(v)
                counts.append(v)
        form = "<%d%s" % (len(counts), "B" if self.bytesPerPixel == 1 else "H")
        flags = (1 if descending else 0) | (0x100 if v11 else 0) | (0x10000 if self.fileFlags else 0)
        return {"kind": "image", "imageType": image_type, "typeName": TYPE_NAMES[image_type],
                "header": self.header_json(), "width": self.width(), "height": self.height(), "flags": flags,
                "calibration": {"size": self.lc(), "descending": descending, "level1Value": values[0],
                                "level2Value": values[-1]},
                "pixels": {"min": span(min(valid), min(counts)), "max": span(max(valid), max(counts)),
                           "missing": missing, "crc32": zlib.crc32(struct.pack(form, *counts))}}


def span(data_only, all_counts):
    """min or max of the counts: over the pixels with data, or (also defensible) over all of them."""
    return data_only if data_only == all_counts else {"$oneOf": [data_only, all_counts]}


def error(code):
    return {"error": code, "message": MESSAGES[code]}


# Calibration tables, count -> value, for counts level1..level2 in file order.
def ir_descending(l1, l2):  # count l1 hottest, as many infrared files have it
    return [330.0 - 150.0 * (k - l1) / (l2 - l1) for k in range(l1, l2 + 1)]


def kelvin_ascending(l1, l2):
    return [180.0 + 150.0 * (k - l1) / (l2 - l1) for k in range(l1, l2 + 1)]


def kestr_37(t):
    """The 3.7 micrometre correction of KESTR tables, applied when the file's flags word is set."""
    if t > 253.15:
        return 1.0698 * t - 10.959
    if t < 198.15:
        return 0.8763 * t + 16.331
    d = t - 273.15
    return 273.15 - (0.0004 * d ** 3 + 0.0463 * d ** 2 + 0.1167 * d + 0.3799)


def albedo(l1, l2):
    return [(k - l1) / (l2 - l1) for k in range(l1, l2 + 1)]


def field(rng, width, height, low, high, extra=()):
    """A smooth pattern with noise, plus (line, pixel, count) overrides."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            v = low + (high - low) * ((x * 7 + y * 13) % (width + height)) / (width + height)
            row.append(int(min(high, max(low, v + rng.randint(-3, 3)))))
        rows.append(row)
    for y, x, v in extra:
        rows[y][x] = v
    return rows


def build(rng):
    """(file name, file bytes, expected document, extra arguments) for every fixture."""
    out = []

    def image(name, im, slot, args=()):
        out.append((name, im.file_bytes(), im.expected(slot), list(args)))
        return im

    def broken(name, im, code):
        out.append((name, im.file_bytes(), error(code), []))

    # 1-byte infrared, descending table, version "1.1", raw scan with its lines in the opposite order;
    # 255 is no data, counts past level2 are clamped; the version field carries junk after its NUL.
    ir = image("IR_DESC_V11.DAT", Image(
        pixelsRaw=37, linesRaw=-23, level1=0, level2=250, calibration=ir_descending(0, 250),
        version=b"1.1\0xyz", rows=field(rng, 37, 23, 0, 250, [(0, 0, 255), (5, 36, 255), (22, 1, 253),
                                                              (3, 3, 251), (4, 4, 0)])), 0)

    # The same table read back through --calibration: every value, ascending.
    small = Image(pixelsRaw=5, linesRaw=3, level1=10, level2=20, calibrationCount=11,
                  calibration=ir_descending(10, 20), rows=field(rng, 5, 3, 5, 25))
    doc = small.expected(0)
    doc["calibration"]["values"] = [f32(v) for v in reversed(small.calibration)]
    out.append(("IR_CALIBRATION.DAT", small.file_bytes(), doc, ["--calibration"]))

    # 1-byte visible, ascending, an older version: 255 is a count here (clamped to level2), level1 above 0,
    # more calibration entries than levels; coordinate-transformed with raw sizes that must not be used;
    # lines of two records with filler bytes after the pixels.
    image("VS_ASC_V10.DAT", Image(
        ident=b"KS9-VIS", version=b"1.0", transformed=1, pixelsRaw=1000, linesRaw=800, pixelsGrid=301,
        linesGrid=19, recordsPerLine=2, level1=3, level2=250, calibrationCount=300,
        calibration=albedo(3, 250), cutOut=[45.0, 120.0, 45.0, 135.0, 30.0, 120.0, 30.0, 135.0],
        rows=field(rng, 301, 19, 0, 255, [(0, 0, 255), (1, 1, 0), (18, 300, 255)])), 3)

    # 2-byte infrared 4, 10-bit ascending, version "1.1", transformed, crossing 180 degrees; 65535 is no
    # data, 2000 is clamped.
    i4 = Image(ident=b"KS9-IR4", transformed=1, pixelsRaw=2200, linesRaw=2200, pixelsGrid=45, linesGrid=17,
               pixelResolution=0.5, lineResolution=0.25, bytesPerPixel=2, recordsPerLine=1,
               cutOut=[10.0, 170.0, 10.0, -170.0, 6.0, 170.0, 6.0, -170.0], calibrationCount=1024,
               level1=0, level2=1023, calibration=kelvin_ascending(0, 1023),
               rows=field(rng, 45, 17, 0, 1023, [(0, 0, 65535), (16, 44, 65535), (8, 8, 2000), (9, 9, 1023)]))
    image("I4_2BYTE_180.DAT", i4, 5)
    # A set flags word: the KESTR 3.7 micrometre table is corrected, another satellite's is not.
    for name, satellite in (("I4_KESTR_FLAGGED.DAT", b"kestr-7"), ("I4_OTHER_FLAGGED.DAT", b"KESTE-7")):
        image(name, Image(ident=b"KS7-I4", satellite=satellite, fileFlags=1, pixelsRaw=12, linesRaw=5,
                          bytesPerPixel=2, calibrationCount=1024, level1=0, level2=1023,
                          calibration=kelvin_ascending(0, 1023), rows=field(rng, 12, 5, 0, 1023)), 5)

    # 2-byte water vapour, descending, an empty version: 65535 is still no data; a non-zero flags word;
    # raw sizes negative (their absolute values count), transformed written as -1 in a second copy.
    wv = dict(ident=b"KS9-WV", version=b"", pixelsRaw=-29, linesRaw=-17, bytesPerPixel=2,
              calibrationCount=4096, level1=100, level2=4000, fileFlags=7,
              calibration=[300.0 - 0.03 * (k - 100) for k in range(100, 4001)],
              rows=field(rng, 29, 17, 50, 4095, [(0, 0, 65535), (1, 2, 65535), (2, 3, 4001), (3, 4, 99)]))
    image("WV_2BYTE_DESC.DAT", Image(**wv), 1)
    image("WV_2BYTE_NEGTRANS.DAT", Image(**dict(wv, transformed=-1, pixelsGrid=31, linesGrid=2,
                                                  rows=field(rng, 31, 2, 100, 4000))), 1)

    # A record exactly as long as its pixels need: 4 + 126 x 2 = 256.
    image("I2_EXACT_RECORD.DAT", Image(ident=b"KS9-IR2", pixelsRaw=126, linesRaw=4, bytesPerPixel=2,
                                        calibrationCount=600, level1=0, level2=599,
                                        calibration=kelvin_ascending(0, 599),
                                        rows=field(rng, 126, 4, 0, 599)), 6)

    # A one-line image; a single-level table (every pixel becomes that level).
    image("IR_ONE_LINE.DAT", Image(pixelsRaw=9, linesRaw=1, calibration=ir_descending(0, 254),
                                   rows=field(rng, 9, 1, 0, 254)), 0)
    image("IR_ONE_LEVEL.DAT", Image(pixelsRaw=6, linesRaw=2, calibrationCount=1, level1=77, level2=77,
                                    calibration=[250.0], rows=field(rng, 6, 2, 0, 200)), 0)

    # A file that ends after half its lines (and half a record into the next): the lower half stays zero.
    half = Image(pixelsRaw=33, linesRaw=20, version=b"1.1", calibration=kelvin_ascending(0, 254),
                 rows=field(rng, 33, 20, 1, 255, [(2, 2, 255)]))
    half.cutAt = 256 + half.lc() + 10 * 256 + 128
    image("IR_HALF_LINES.DAT", half, 0)
    none = Image(pixelsRaw=7, linesRaw=5, calibration=kelvin_ascending(0, 254), rows=field(rng, 7, 5, 0, 254))
    none.cutAt = 256 + none.lc()
    image("IR_NO_LINES.DAT", none, 0)

    # A long file name (32 characters and more) must not disturb anything.
    for name in ("IR20261212.z0300.long-name-32-ch", "IR20261212.z0300.a-file-name-well-past-32-characters"):
        assert len(name) >= 32
        image(name, Image(pixelsRaw=11, linesRaw=4, calibration=ir_descending(0, 254),
                          rows=field(rng, 11, 4, 0, 254)), 0)

    # Every channel alias, after a "-", in mixed letter case.
    for i, (alias, slot) in enumerate(ALIASES):
        ident = ("K%d-" % (i % 10) + (alias.lower() if i % 3 == 1 else alias)).encode()
        vis = slot in (3, 7, 9, 11)
        image("ALIAS_%02d_%s.DAT" % (i, alias), Image(
            ident=ident, pixelsRaw=5, linesRaw=3,
            calibration=albedo(0, 254) if vis else kelvin_ascending(0, 254),
            rows=field(rng, 5, 3, 0, 254)), slot)
    # Identifications: the channel is the text after the first "-", or the whole text; prefixes match.
    # Identification and satellite name of IDENT_1 fill their 8 bytes (no NUL, junk right after the name).
    for i, (ident, slot) in enumerate([(b"IR1ABC", 0), (b"KST5-VS1", 3), (b"IR-WV", 1), (b"-IRX", 0),
                                       (b"X-ir4abc", 5), (b"VS2", 7), (b"SP3", 2), (b"K-VIS", 3)]):
        image("IDENT_%d.DAT" % i, Image(ident=ident, satellite=b"KESTR-10" if i == 1 else b"KESTR-9",
                                        pixelsRaw=4, linesRaw=2, calibration=albedo(0, 254),
                                        rows=field(rng, 4, 2, 0, 254)), slot)
    # An unrecognised channel: registration refuses it (-3); a reader may also report the type as 999.
    for i, ident in enumerate([b"A-B-IR", b"K-", b"QQ"]):
        im = Image(ident=ident, pixelsRaw=4, linesRaw=2, calibration=albedo(0, 254),
                   rows=field(rng, 4, 2, 0, 254))
        out.append(("UNKNOWN_%d.DAT" % i, im.file_bytes(),
                    {"$oneOf": [error(-3), {"kind": "image", "imageType": 999}]}, []))

    # Headers that must be refused before anything is allocated.
    def good(**kw):
        base = dict(pixelsRaw=8, linesRaw=6, calibration=kelvin_ascending(0, 254),
                    rows=field(rng, 8, 6, 0, 254))
        base.update(kw)
        return Image(**base)

    out.append(("HDR_EMPTY.DAT", b"", error(-3), []))
    out.append(("HDR_SHORT.DAT", good().file_bytes()[:100], error(-3), []))
    out.append(("HDR_255_BYTES.DAT", good().file_bytes()[:255], error(-3), []))
    broken("HDR_LENGTH_255.DAT", good(headerLength=255), -3)
    broken("HDR_LENGTH_0.DAT", good(headerLength=0), -3)
    for bpp in (0, 3, -1):
        broken("HDR_BPP_%d.DAT" % bpp, good(bytesPerPixel=bpp), -3)
    broken("HDR_WIDTH_0.DAT", good(pixelsRaw=0), -3)
    broken("HDR_HEIGHT_0.DAT", good(linesRaw=0), -3)
    broken("HDR_WIDTH_INTMIN.DAT", good(pixelsRaw=-2 ** 31), -3)
    # Transformed: the grid sizes count, however good the raw ones are.
    broken("HDR_GRID_WIDTH_NEG.DAT", good(transformed=1, pixelsGrid=-8, linesGrid=6), -3)
    broken("HDR_GRID_HEIGHT_0.DAT", good(transformed=1, pixelsGrid=8, linesGrid=0), -3)
    broken("HDR_RECORD_SHORT.DAT", good(pixelsRaw=253, rows=field(rng, 253, 6, 0, 254)), -3)
    broken("HDR_RECORD_SHORT_2B.DAT", good(pixelsRaw=127, bytesPerPixel=2,
                                           rows=field(rng, 127, 6, 0, 254)), -3)
    broken("HDR_RECORDS_0.DAT", good(recordsPerLine=0), -3)
    broken("HDR_RECORDS_NEG.DAT", good(recordsPerLine=-1), -3)
    broken("HDR_LEVEL1_NEG.DAT", good(level1=-1, level2=253, calibration=kelvin_ascending(-1, 253)), -3)
    broken("HDR_LEVELS_CROSSED.DAT", good(level1=200, level2=100, calibration=kelvin_ascending(0, 200)), -3)
    broken("HDR_LEVEL2_256.DAT", good(calibrationCount=300, level2=256,
                                      calibration=kelvin_ascending(0, 256)), -3)
    broken("HDR_LEVEL2_65536.DAT", good(bytesPerPixel=2, calibrationCount=70000, level2=65536,
                                        calibration=kelvin_ascending(0, 100)), -3)
    broken("HDR_LEVELS_OVER_COUNT.DAT", good(calibrationCount=254), -3)
    broken("HDR_COUNT_NEG.DAT", good(calibrationCount=-4, calibration=[]), -3)
    # Sizes far past any image: some of them wrap to small numbers in 32-bit arithmetic.
    broken("HDR_HUGE_CALIBRATION.DAT", good(calibrationCount=0x7FFFFFF0, calibration=[]), -3)
    broken("HDR_HUGE_CALIBRATION_WRAP.DAT", good(calibrationCount=0x40000000, calibration=[]), -3)
    broken("HDR_HUGE_IMAGE.DAT", good(pixelsRaw=65536, linesRaw=65536, bytesPerPixel=2, recordsPerLine=513,
                                      rows=[]), -3)
    broken("HDR_HUGE_IMAGE_2.DAT", good(transformed=1, pixelsGrid=2000000, linesGrid=2000000, bytesPerPixel=2,
                                        recordsPerLine=15626, rows=[]), -3)
    broken("HDR_HUGE_RECORD.DAT", good(recordsPerLine=2 ** 24 + 1, rows=[]), -3)

    # Calibration parts that must be refused.
    broken("CAL_SIZE_WORD.DAT", good(sizeWord=256 + 1280), -4)
    broken("CAL_SIZE_WORD_0.DAT", good(sizeWord=0), -4)
    cut = good()
    cut.cutAt = 256 + cut.lc() - 100
    broken("CAL_SHORT.DAT", cut, -4)

    # Line records whose length word is wrong.
    broken("DATA_FIRST_WORD.DAT", good(recordWords={0: 255}), -5)
    broken("DATA_THIRD_WORD.DAT", good(recordWords={2: 0}), -5)
    broken("DATA_WORD_2REC.DAT", good(recordsPerLine=2, recordWords={4: 256}), -5)
    return out


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    outdir = argv[1]
    szdd = "--no-szdd" not in argv and os.access("/usr/bin/mscompress", os.X_OK)
    os.makedirs(outdir, exist_ok=True)
    rng = random.Random(20261212)
    manifest = []

    def add(name, data, expected, args):
        if data is not None:
            with open(os.path.join(outdir, name), "wb") as f:
                f.write(data)
        with open(os.path.join(outdir, name + ".expected.json"), "w", encoding="utf-8") as f:
            json.dump(expected, f, ensure_ascii=False, indent=1)
        manifest.append({"file": name, "args": args, "expected": name + ".expected.json"})

    fixtures = build(rng)
    for name, data, expected, args in fixtures:
        add(name, data, expected, args)
    add("NO_SUCH_FILE.DAT", None, error(-2), [])

    # SZDD copies read the same as the plain files, damaged ones included.
    if szdd:
        for name, data, expected, args in fixtures:
            if name.startswith(("IR_DESC", "I4_2BYTE", "WV_2BYTE_DESC", "IR_HALF", "VS_ASC", "HDR_LENGTH_255",
                                "HDR_RECORD_SHORT.", "CAL_SIZE_WORD.", "DATA_THIRD")):
                copy = os.path.join(outdir, "SZ_" + name)
                shutil.copyfile(os.path.join(outdir, name), copy)
                subprocess.run(["/usr/bin/mscompress", copy], check=True, stdout=subprocess.DEVNULL)
                os.remove(copy)
                add("SZ_" + name + "_", None, expected, args)
    with open(os.path.join(outdir, "fixtures.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1)
    print("%d fixtures in %s%s" % (len(manifest), outdir, "" if szdd else " (no SZDD copies)"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
