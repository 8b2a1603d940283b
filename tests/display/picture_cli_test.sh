#!/bin/bash
# nephow-cli render --out NAME.EXT: the same view in every picture format, each read back by an outside
# decoder (ImageMagick, PIL, djpeg, giftext, tiffinfo, opj_dump, emf2svg-conv with rsvg-convert); the
# lossless ones equal the PNG pixel for pixel; --black-frame blackens the edge and nothing else.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools identify compare convert pngcheck djpeg giftext tiffinfo opj_dump emf2svg-conv rsvg-convert
need_python PIL
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

# An infrared image written by the fixture writer of the tests.
/usr/bin/python3 - "$src/tools" "$work/IR20261212.z0300" <<'EOF' || die "cannot write the fixture image"
import sys
sys.path.insert(0, sys.argv[1])
from imagefixtures import Image, f32
NP, NL = 60, 40
table = [f32(180.0 + 150.0 * k / 254) for k in range(255)]
rows = [[(x * 5 + y * 11 + (x * y) % 7) % 255 for x in range(NP)] for y in range(NL)]
im = Image(ident=b"KS9-IR1", start=[20, 26, 12, 12, 2, 32, 10, 0], end=[20, 26, 12, 12, 2, 41, 50, 0],
           transformed=1, pixelsRaw=NP, linesRaw=NL, pixelsGrid=NP, linesGrid=NL, pixelResolution=0.5,
           lineResolution=0.5, cutOut=[40.0, 120.0, 40.0, 149.5, 20.5, 120.0, 20.5, 149.5],
           calibrationCount=255, level1=0, level2=254, calibration=table, rows=rows)
with open(sys.argv[2], "wb") as f:
    f.write(im.file_bytes())
EOF

render() { # OUT [ARGS...]
    local out=$1
    shift
    "$cli" render "$work/IR20261212.z0300" --size 150x100 --out "$out" "$@" >"$work/render.out" 2>"$work/render.err"
}

render "$work/ref.png" || die "render to PNG failed: $(cat "$work/render.err")"
pngcheck -q "$work/ref.png" >/dev/null || failed "pngcheck refuses the PNG"

# Lossless formats: the same pixels as the PNG (ImageMagick's count of differing pixels is 0).
for name in x.bmp x.rle y.RLE x.PnG x.tif x.gif x.jp2 x.foo x. noext; do
    render "$work/$name" || { failed "$name: render failed: $(cat "$work/render.err")"; continue; }
    diff=$(compare -metric AE "$work/ref.png" "$work/$name" null: 2>&1)
    [ "$diff" = "0" ] || failed "$name: $diff pixels differ from the PNG"
done

# The BMP layouts of a true-colour view: 24-bit, uncompressed, ".rle" byte for byte the ".bmp".
info=$(identify -format '%m %w %h %C' "$work/x.bmp")
[ "$info" = "BMP3 150 100 None" ] || failed "x.bmp: identify says '$info'"
pil=$(/usr/bin/python3 -c "import sys; from PIL import Image; im = Image.open(sys.argv[1]); print(im.format, im.mode, im.size, im.info['compression'])" "$work/x.bmp")
[ "$pil" = "BMP RGB (150, 100) 0" ] || failed "x.bmp: PIL says '$pil'"
cmp -s "$work/x.bmp" "$work/x.rle" || failed "x.rle differs from x.bmp"
cmp -s "$work/x.bmp" "$work/y.RLE" || failed "y.RLE differs from x.bmp"
cmp -s "$work/x.bmp" "$work/x.foo" || failed "x.foo is not in the BMP layout"
cmp -s "$work/x.bmp" "$work/x." || failed "'x.' is not in the BMP layout"
cmp -s "$work/x.bmp" "$work/noext" || failed "a name without extension is not in the BMP layout"

# Each converter's file passes its own format's tool.
pngcheck -q "$work/x.PnG" >/dev/null || failed "pngcheck refuses x.PnG"
tiffinfo "$work/x.tif" 2>&1 | grep -q "Image Width: 150 Image Length: 100" || failed "tiffinfo: $(tiffinfo "$work/x.tif" 2>&1 | head -3)"
giftext "$work/x.gif" 2>&1 | grep -q "Width = 150, Height = 100" || failed "giftext: $(giftext "$work/x.gif" 2>&1 | head -5)"
opj_dump -i "$work/x.jp2" 2>&1 | grep -q "x1=150, y1=100" || failed "opj_dump: $(opj_dump -i "$work/x.jp2" 2>&1 | head -5)"

# JPEG: decodable, and close to the picture.
render "$work/x.JPG" || failed "x.JPG: render failed"
djpeg -outfile "$work/j.ppm" "$work/x.JPG" || failed "djpeg refuses x.JPG"
rmse=$(compare -metric RMSE "$work/ref.png" "$work/j.ppm" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
/usr/bin/python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 0.03 else 1)" "$rmse" ||
    failed "x.JPG: normalised RMSE $rmse against the PNG"

# EMF: converted to SVG and drawn at the size the SVG gives (its converter takes the inclusive bounds as a
# width, one pixel short), the same picture over that area within a small error.
render "$work/x.emf" || failed "x.emf: render failed"
emf2svg-conv -i "$work/x.emf" -o "$work/x.svg" || failed "emf2svg-conv refuses x.emf"
rsvg-convert -o "$work/emf.png" "$work/x.svg" || failed "rsvg-convert refuses the SVG"
size=$(identify -format '%wx%h' "$work/emf.png")
case $size in 150x100 | 149x99) ;; *) failed "x.emf is drawn at $size, not 150x100" ;; esac
convert "$work/ref.png" -crop "$size+0+0" +repage "$work/ref-crop.png"
rmse=$(compare -metric RMSE -alpha off "$work/ref-crop.png" "$work/emf.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
/usr/bin/python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 0.02 else 1)" "$rmse" ||
    failed "x.emf: normalised RMSE $rmse against the PNG"

# --black-frame: every edge pixel black, the inside as without the frame.
for name in f.bmp f.png; do
    render "$work/$name" --black-frame || { failed "$name --black-frame: render failed"; continue; }
    /usr/bin/python3 - "$work/$name" "$work/ref.png" <<'EOF' || failed "$name: the frame is wrong"
import sys
from PIL import Image
a = Image.open(sys.argv[1]).convert("RGB")
b = Image.open(sys.argv[2]).convert("RGB")
w, h = a.size
bad = []
for y in range(h):
    for x in range(w):
        edge = x in (0, w - 1) or y in (0, h - 1)
        want = (0, 0, 0) if edge else b.getpixel((x, y))
        if a.getpixel((x, y)) != want:
            bad.append((x, y))
if bad:
    print("pixels wrong:", len(bad), bad[:5])
    sys.exit(1)
EOF
done

# A folder that does not exist: a failure, and no file.
render "$work/missing/x.png"
rc=$?
[ $rc -ne 0 ] || failed "writing into a missing folder succeeded"
[ ! -e "$work/missing" ] || failed "something was made for the missing folder"
# Nothing half-written is left beside the pictures.
shopt -s nullglob
leftovers=("$work"/*.part)
[ ${#leftovers[@]} -eq 0 ] || failed "temporary files left: ${leftovers[*]}"
exit $fail
