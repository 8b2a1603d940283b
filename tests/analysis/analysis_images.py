"""Image data files for the measurement command tests, written from the file layout with struct (nothing
shared with the reader): a coordinate-transformed image of `w` pixels by len(lines) lines, `bpp` bytes per
pixel, calibrated through `table` (float per count), corners `cut` (the header's eight cut-out values)."""
import struct


def image(ident, bpp, w, table, lines, cut=(40, 100, 40, 160, 20, 100, 20, 160)):
    h = len(lines)
    b = bytearray(256)
    struct.pack_into('<i', b, 0, 256)
    b[4:12] = ident.ljust(8, b'\0')
    b[12:20] = b'KESTR1\0\0'
    struct.pack_into('<7i', b, 24, 20, 26, 12, 12, 3, 0, 0)
    struct.pack_into('<7i', b, 56, 20, 26, 12, 12, 3, 10, 0)
    struct.pack_into('<i', b, 88, 1)
    struct.pack_into('<iiii', b, 108, w, h, 1 + (4 + w * bpp) // 256, bpp)
    struct.pack_into('<8f', b, 124, *cut)
    struct.pack_into('<iiii', b, 156, len(table), 0, len(table) - 1, 0)
    b[248:252] = b'1.1\0'
    lc = (len(table) * 4 + 263) & ~255
    cal = bytearray(lc)
    struct.pack_into('<i', cal, 0, lc)
    struct.pack_into('<%df' % len(table), cal, 4, *table)
    rec = 256 * (1 + (4 + w * bpp) // 256)
    rows = bytearray()
    for line in lines:
        r = bytearray(rec)
        struct.pack_into('<i', r, 0, rec)
        struct.pack_into('<%d%s' % (w, 'B' if bpp == 1 else 'H'), r, 4, *line)
        rows += r
    return bytes(b) + bytes(cal) + bytes(rows)
