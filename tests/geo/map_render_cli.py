#!/usr/bin/python3
"""The map that nephow-cli render draws over an image, checked against GDAL's gdal_rasterize of the same
map file's lines (read here by map_segments.py, not by NEPHOW): every map pixel of the PNG must lie within
one pixel of an outside line pixel and the other way round (ImageMagick's compare after a one-pixel
dilation).

Usage: map_render_cli.py CLI WORKDIR SOURCEDIR
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(sys.argv[3], "tools"))
from imagefixtures import Image, f32  # noqa: E402

CLI, WORK, SRC = sys.argv[1], sys.argv[2], sys.argv[3]
MAP_COLOUR = (0, 192, 0)  # "MapCol" by default
RES = 0.5  # degrees per image pixel of the fixture

# name, west, east (read eastward), north, south, view size, the map file the scale asks for
CASES = [
    ("japan", 128.0, 146.0, 46.0, 30.0, 1300, "qzMap2.dat"),
    ("across180", 100.0, 200.0, 60.0, -20.0, 1300, "qzMap9.dat"),
]


def run(args, **kw):
    r = subprocess.run(args, capture_output=True, **kw)
    if r.returncode != 0:
        sys.exit("%s failed (%d): %s" % (args[0], r.returncode, r.stderr.decode(errors="replace")))
    return r.stdout


def fixture(path, west, east, north, south):
    """A flat infrared image covering the view; its greys never equal the map colour."""
    np_, nl = int(round((east - west) / RES)) + 1, int(round((north - south) / RES)) + 1
    east_signed = east - 360 if east > 180 else east
    table = [f32(180.0 + 150.0 * k / 254) for k in range(255)]
    im = Image(ident=b"KS9-IR1", start=[20, 26, 12, 12, 2, 32, 10, 0], end=[20, 26, 12, 12, 2, 41, 50, 0],
               transformed=1, pixelsRaw=np_, linesRaw=nl, pixelsGrid=np_, linesGrid=nl,
               pixelResolution=RES, lineResolution=RES,
               cutOut=[north, west, north, east_signed, south, west, south, east_signed],
               calibrationCount=255, level1=0, level2=254, calibration=table,
               rows=[[(x * 3 + y * 5) % 200 + 20 for x in range(np_)] for y in range(nl)])
    with open(path, "wb") as f:
        f.write(im.file_bytes())


def ink_count(pgm):
    out = run(["convert", pgm, "-format", "%[fx:mean*w*h]", "info:"])
    return int(round(float(out)))


def outside_only(a, b, work, tag):
    """Pixels of mask a with no pixel of mask b within one pixel (b dilated, a AND b, compare with a)."""
    dil = os.path.join(work, tag + "_dil.pgm")
    both = os.path.join(work, tag + "_both.pgm")
    run(["convert", b, "-morphology", "Dilate", "Square:1", dil])
    run(["convert", a, dil, "-compose", "Darken", "-composite", both])
    r = subprocess.run(["compare", "-metric", "AE", a, both, "null:"], capture_output=True)
    if r.returncode not in (0, 1):
        sys.exit("compare failed: %s" % r.stderr.decode(errors="replace"))
    return int(float(r.stderr.split()[0]))


def main():
    failures = 0
    for name, west, east, north, south, size, mapfile in CASES:
        image = os.path.join(WORK, "IR20261212.z0300")
        fixture(image, west, east, north, south)
        png = os.path.join(WORK, name + ".png")
        # Default settings: "Elem" 5 (coastlines, islands in lakes, lake shores), solid, one pixel wide.
        run([CLI, "render", image, "--size", "%dx%d" % (size, size), "--map", "--elem", "5", "--out", png],
            env=dict(os.environ, XDG_CONFIG_HOME=WORK))
        # The map pixels of the picture as a mask.
        rgb = run(["convert", png, "-depth", "8", "rgb:-"])
        if len(rgb) != size * size * 3:
            sys.exit("%s: picture is not %dx%d" % (name, size, size))
        colour = bytes(MAP_COLOUR)
        mask = bytearray(size * size)
        for i in range(size * size):
            if rgb[3 * i:3 * i + 3] == colour:
                mask[i] = 255
        ours = os.path.join(WORK, name + "_ours.pgm")
        with open(ours, "wb") as f:
            f.write(b"P5\n%d %d\n255\n" % (size, size) + bytes(mask))

        # The same lines rasterised by GDAL on the view's pixel grid (pixel i centred at
        # west + i (east - west) / (size - 1)).
        geojson = os.path.join(WORK, name + ".geojson")
        run(["/usr/bin/python3", os.path.join(SRC, "tests/geo/map_segments.py"), os.path.join(SRC, "data", mapfile),
             repr(west), repr(east), repr(north), repr(south), str(size), str(size), "1,2,3", geojson])
        dx, dy = (east - west) / (size - 1), (north - south) / (size - 1)
        tif = os.path.join(WORK, name + "_gdal.tif")
        run(["gdal_rasterize", "-q", "-burn", "255", "-ot", "Byte", "-of", "GTiff", "-ts", str(size), str(size),
             "-te", repr(west - dx / 2), repr(south - dy / 2), repr(east + dx / 2), repr(north + dy / 2),
             geojson, tif])
        theirs = os.path.join(WORK, name + "_gdal.pgm")
        run(["convert", tif, "-depth", "8", theirs])

        ink_ours, ink_theirs = ink_count(ours), ink_count(theirs)
        ours_only = outside_only(ours, theirs, WORK, name + "_a")
        theirs_only = outside_only(theirs, ours, WORK, name + "_b")
        print("%s: %d map pixels, %d outside; %d of ours and %d of theirs unmatched within one pixel"
              % (name, ink_ours, ink_theirs, ours_only, theirs_only))
        if ink_ours < 10000:
            print("%s: the picture shows no real coastline" % name)
            failures += 1
        if ours_only or theirs_only:
            failures += 1
    sys.exit(1 if failures else 0)


main()
