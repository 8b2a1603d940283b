#!/usr/bin/python3
"""Writes the polylines of a map file that a view shows as GeoJSON, for an outside rasteriser.

    map_segments.py MAP WEST EAST NORTH SOUTH WIDTH HEIGHT KINDS OUT.geojson

EAST is read eastward from WEST (may exceed 180). KINDS: comma-separated map kinds to keep (kinds 0 and
below are always kept). Longitudes are moved to the copy nearest the view's middle; a line is broken where
it jumps by more than a quarter of the view's width and after every 1024 points, as the view breaks it.
"""
import json
import struct
import sys


def records(data):
    if data[:10] != b"KARTO_MAP\0":
        sys.exit("not an element-coded map")
    wide, big = data[14] != 0, data[15] != 0
    e = ">" if big else "<"
    at = 16
    while True:
        if struct.unpack_from(e + "h", data, at)[0] == 0:
            return
        kind = struct.unpack_from(e + "h", data, at + 2)[0]
        if wide:
            n = struct.unpack_from(e + "i", data, at + 20)[0]
            pts = struct.unpack_from(e + "%df" % (2 * n), data, at + 24)
            at += 24 + 8 * n
            yield kind, [(pts[2 * i], pts[2 * i + 1]) for i in range(n)]
        else:
            n = struct.unpack_from(e + "H", data, at + 12)[0]
            pts = struct.unpack_from(e + "%dh" % (2 * n), data, at + 14)
            at += 14 + 4 * n
            yield kind, [(pts[2 * i] / 100.0, pts[2 * i + 1] / 100.0) for i in range(n)]


def main():
    path, west, east, north, south, width, height, kinds, out = sys.argv[1:10]
    west, east, north, south = float(west), float(east), float(north), float(south)
    width, height = int(width), int(height)
    keep = {int(k) for k in kinds.split(",")}
    middle = (west + east) / 2
    jump = (width - 1) // 4
    lines = []
    for kind, pts in records(open(path, "rb").read()):
        if kind > 0 and kind not in keep:
            continue
        piece, last_x = [], None
        for lon, lat in pts:
            if lon < 0 and abs(middle - lon) > abs(lon + 360 - middle):
                lon += 360
            elif lon >= 0 and abs(lon - middle) > abs(middle - lon + 360):
                lon -= 360
            x = int((lon - west) * (width - 1) / (east - west) + 0.5 + 1e6) - 1000000
            if piece and abs(x - last_x) > jump:
                lines.append(piece)
                piece = []
            piece.append((lon, lat))
            last_x = x
            if len(piece) == 1024:
                lines.append(piece)
                piece = []
        lines.append(piece)
    features = [{"type": "Feature", "properties": {}, "geometry": {"type": "LineString", "coordinates": p}}
                for p in lines if len(p) >= 2]
    json.dump({"type": "FeatureCollection", "features": features}, open(out, "w"))


main()
