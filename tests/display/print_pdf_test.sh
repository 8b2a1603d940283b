#!/bin/bash
# nephow-cli print onto a PDF printer, checked with poppler and ImageMagick: the picture layout at 80 ppi,
# the page size, the picture's corner at the margins with the view's own colours, the fitted layout, a
# picture too big for 80 ppi, margins from the settings file, the text layout, and the refusals (-11, -12).
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools pdfimages pdfinfo pdftoppm pdftotext convert
need_python

export ASAN_OPTIONS=detect_leaks=0
cd "$work" || die "no work folder"

# A 60 x 40 infrared image: a 10 x 10 block of the hottest count at the top-left (black in the grey scale
# below), the rest one mid-range grey (never white, so the picture's edges show against the paper).
/usr/bin/python3 - "$src/tools" <<'EOF' || die "cannot write the fixture"
import sys
sys.path.insert(0, sys.argv[1])
from imagefixtures import Image, f32
NP, NL = 60, 40
table = [f32(180.0 + 150.0 * k / 254) for k in range(255)]
rows = [[250 if (x < 10 and y < 10) else 130 for x in range(NP)] for y in range(NL)]
im = Image(start=[20, 26, 12, 12, 2, 32, 10, 0], end=[20, 26, 12, 12, 2, 41, 50, 0], transformed=1,
           pixelsRaw=NP, linesRaw=NL, pixelsGrid=NP, linesGrid=NL, pixelResolution=0.5, lineResolution=0.5,
           cutOut=[40.0, 120.0, 40.0, 149.5, 20.5, 120.0, 20.5, 149.5], calibrationCount=255, level1=0,
           level2=254, calibration=table, rows=rows)
open("IR20261212.z0300", "wb").write(im.file_bytes())
open("NEPHOW.INI", "wb").write(b"[EMP_SETUP]\r\nIRmax=20.00\r\nIRmin=-60.00\r\nIRcol=0\r\n")
open("MARGINS.INI", "wb").write(b"[EMP_SETUP]\r\nIRmax=20.00\r\nIRmin=-60.00\r\nIRcol=0\r\n"
                                b"[PRN_SETUP]\r\nTop=2540\r\nLeft=5080\r\nRight=40000\r\nBottom=-5\r\n")
EOF
img=IR20261212.z0300

# The picture's bounding box on a page rasterised at 72 dpi: "W H X Y".
box() {
    pdftoppm -r 72 -png -singlefile "$1" page || return 1
    convert page.png -fuzz 3% -trim -format '%w %h %X %Y' info: | tr -d '+'
}
# Colour of pixel X,Y of a picture as "r,g,b".
colour() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
# |a - b| <= tolerance
near() { local d=$(($1 - $2)); [ ${d#-} -le "$3" ]; }

# The view's own picture of the frame, to compare colours with.
"$cli" render "$img" --ini NEPHOW.INI --out view.png >/dev/null 2>&1 || die "render failed"
first=$(colour view.png 0 0)
inner=$(colour view.png 30 20)
[ "$first" != "$inner" ] || die "fixture: the corner block and the rest paint alike ($first)"

# 80 ppi: the image embedded whole at 80 x 80 ppi, on A4, its corner at 12 mm (34 px at 72 dpi).
"$cli" print "$img" --ini NEPHOW.INI --pdf dpi.pdf >out.txt 2>err.txt || failed "80dpi: exit $?: $(cat err.txt)"
pdfinfo dpi.pdf | grep -q '^Page size: *595 x 842 pts' || failed "page size: $(pdfinfo dpi.pdf | grep 'Page size')"
read -r w h xppi yppi < <(pdfimages -list dpi.pdf | awk 'NR > 2 { print $4, $5, $13, $14 }')
[ "$w $h $xppi $yppi" = "60 40 80 80" ] || failed "pdfimages: ${w}x$h at $xppi x $yppi ppi"
read -r bw bh bx by < <(box dpi.pdf)
# 60 x 40 pixels at 1/80 inch: 54 x 36 points.
{ near "$bw" 54 1 && near "$bh" 36 1 && near "$bx" 34 1 && near "$by" 34 1; } ||
    failed "80dpi: picture at ${bw}x$bh+$bx+$by on the page, expected 54x36+34+34"
[ "$(colour page.png 36 36)" = "$first" ] || failed "80dpi: first pixel $(colour page.png 36 36), view $first"
[ "$(colour page.png 61 52)" = "$inner" ] || failed "80dpi: inner pixel $(colour page.png 61 52), view $inner"

# Fitted: the printable width of 186 mm (527 px) decides, 124 mm (351.5 px) high.
"$cli" print "$img" --ini NEPHOW.INI --layout fit --pdf fit.pdf >/dev/null 2>err.txt || failed "fit: $(cat err.txt)"
read -r bw bh bx by < <(box fit.pdf)
{ near "$bw" 527 2 && near "$bh" 351 2 && near "$bx" 34 1 && near "$by" 34 1; } ||
    failed "fit: picture at ${bw}x$bh+$bx+$by, expected 527x351+34+34"
[ "$(colour page.png 40 40)" = "$first" ] || failed "fit: first pixel $(colour page.png 40 40), view $first"

# Too big for 80 ppi (10 x 15 inches): fitted instead, here by the height of 273 mm (774 px).
"$cli" print "$img" --ini NEPHOW.INI --size 800x1200 --pdf big.pdf >/dev/null 2>err.txt ||
    failed "big: $(cat err.txt)"
read -r bw bh bx by < <(box big.pdf)
{ near "$bw" 516 2 && near "$bh" 774 2 && near "$bx" 34 1 && near "$by" 34 1; } ||
    failed "big: picture at ${bw}x$bh+$bx+$by, expected 516x774+34+34"

# Margins given in millimetres (top, left, right, bottom): 20 mm = 56.7 px, 30 mm = 85.0 px.
"$cli" print "$img" --ini NEPHOW.INI --margins 20,30,10,5 --pdf m.pdf >/dev/null 2>err.txt ||
    failed "margins: $(cat err.txt)"
read -r bw bh bx by < <(box m.pdf)
{ near "$bx" 85 1 && near "$by" 57 1; } || failed "margins 20,30: picture at +$bx+$by, expected +85+57"

# Margins from "PRN_SETUP": top one inch, left two (72 and 144 px); the right and bottom values read
# outside 0 .. 30000 become 12 mm, so the fitted picture is 210 - 50.8 - 12 mm = 147.2 mm (417 px) wide.
"$cli" print "$img" --ini MARGINS.INI --layout fit --pdf ini.pdf >/dev/null 2>err.txt ||
    failed "PRN_SETUP: $(cat err.txt)"
read -r bw bh bx by < <(box ini.pdf)
{ near "$bx" 144 1 && near "$by" 72 1 && near "$bw" 417 2; } ||
    failed "PRN_SETUP: picture at ${bw}x$bh+$bx+$by, expected 417 wide at +144+72"

# The text layout: the header lines as text of the document.
"$cli" print "$img" --layout text --pdf text.pdf >/dev/null 2>err.txt || failed "text: $(cat err.txt)"
pdftotext text.pdf text.txt || failed "pdftotext cannot read the text layout"
grep -q "=== $img ===" text.txt || failed "text: no title line in: $(head -3 text.txt)"
grep -q "2026-12-12 02:32:10" text.txt || failed "text: no start time"
pdfimages -list text.pdf | awk 'NR > 2' | grep -q . && failed "text: the listing holds a picture"
# The listing starts at the margins: the first line's top and the second line's first word at 12 mm
# (34.0 points) from the paper's top and left edges.
pdftotext -bbox text.pdf words.html || failed "pdftotext -bbox cannot read the text layout"
top=$(grep -m1 '<word' words.html | sed 's/.*yMin="\([0-9.]*\)".*/\1/')
left=$(grep -m1 '>File</word>' words.html | sed 's/.*xMin="\([0-9.]*\)".*/\1/')
{ [ -n "$top" ] && [ -n "$left" ] && near "${top%.*}" 34 1 && near "${left%.*}" 34 1; } ||
    failed "text: listing at left $left, top $top points, expected 34"

# A margin beyond 300 mm is refused as the page setup refuses it: -11, no document.
"$cli" print "$img" --margins 400,12,12,12 --pdf bad.pdf >/dev/null 2>err.txt
rc=$?
[ $rc -ne 0 ] || failed "a 400 mm margin was accepted"
grep -q "不適当な指定のため、実行できません" err.txt || failed "400 mm: $(cat err.txt)"
[ ! -e bad.pdf ] || failed "400 mm: a document was written"

# Margins that leave no paper: -12, no document.
"$cli" print "$img" --margins 12,150,150,12 --pdf none.pdf >/dev/null 2>err.txt
rc=$?
[ $rc -ne 0 ] || failed "margins wider than the paper were accepted"
grep -q "用紙サイズが不適当です" err.txt || failed "no paper left: $(cat err.txt)"
[ ! -e none.pdf ] || failed "no paper left: a document was written"

# Usage errors.
"$cli" print "$img" 2>/dev/null
[ $? -eq 2 ] || failed "missing --pdf was not a usage error"
"$cli" print "$img" --pdf x.pdf --layout poster 2>/dev/null
[ $? -eq 2 ] || failed "an unknown layout was not a usage error"
"$cli" print "$img" --pdf x.pdf --margins 1,2,3 2>/dev/null
[ $? -eq 2 ] || failed "three margins were not a usage error"
exit $fail
