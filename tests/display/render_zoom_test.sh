#!/bin/bash
# nephow-cli render --zoom: a demo frame zoomed to 35N..30N, 130E..140E puts its grid lines on the picture's
# edges (within a pixel) and 135E down its middle; the pixels of the grid colour, read back with python,
# are the judge. An area below the minimum is refused.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools convert
need_python numpy

frame=$src/data/demo/jp12/IR20261212.z0300
[ -f "$frame" ] || die "no demo frame $frame (./test.sh writes the demo volume)"

# "Intv" 2: a grid line every 5 degrees, in "GrdCol" (0,0,192); no map, so only the grid has that colour.
printf '[ORB_SETUP]\r\nGrid=ON\r\nMap=OFF\r\nIntv=2\r\nDtm=-1\r\n' >"$work/z.ini"
# The frame's own size (1/16 degree a pixel from 100E, 60N): the area's corners fall on whole pixels of the
# full view, so the rectangle is exactly the area and its edges are the grid lines.
W=1276
H=960
# The grid leaves out a line on the last row and on the first column, so each area is checked for its
# top and right edges; the second area has the first one's south and west edges as its north and east.
check() { # AREA WHAT-ON-TOP WHAT-ON-RIGHT WHAT-IN-THE-MIDDLE
    "$cli" render "$frame" --ini "$work/z.ini" --grid --size ${W}x${H} --zoom "$1" --out "$work/z.png" \
        >/dev/null 2>"$work/err" || { failed "render --zoom $1 failed: $(cat "$work/err")"; return; }
    convert "$work/z.png" -depth 8 "rgb:$work/z.rgb" || { failed "cannot read the picture back"; return; }
    /usr/bin/python3 - "$work/z.rgb" "$W" "$H" "$1" "$2" "$3" "$4" <<'PY' || fail=1
import sys
import numpy as np
path, w, h, area, top, right, middle = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), *sys.argv[4:]
px = np.fromfile(path, dtype=np.uint8).reshape(h, w, 3)
grid = (px[:, :, 0] == 0) & (px[:, :, 1] == 0) & (px[:, :, 2] == 192)
rows = [y for y in range(h) if grid[y].sum() > 0.8 * w]
cols = [x for x in range(w) if grid[:, x].sum() > 0.8 * h]
ok = True
def near(lines, at, what):
    global ok
    if not any(abs(l - at) <= 1 for l in lines):
        print("FAIL: --zoom %s: no %s grid line within a pixel of %d (lines at %s)" % (area, what, at, lines))
        ok = False
near(rows, 0, top)
near(cols, w - 1, right)
near(cols, (w - 1) / 2, middle)
# Five degrees across and down: nothing else spans the picture.
if len(rows) != 1 or len(cols) != 2:
    print("FAIL: --zoom %s: grid lines at rows %s, columns %s" % (area, rows, cols))
    ok = False
sys.exit(0 if ok else 1)
PY
}
check 35,130,30,140 35N 140E 135E
check 30,120,25,130 30N 130E 125E

# An area smaller than two character cells is refused; a malformed area is a usage error.
"$cli" render "$frame" --size ${W}x${H} --zoom 35,130,34.99,130.01 --out "$work/s.png" >/dev/null 2>"$work/err"
rc=$?
{ [ $rc -ne 0 ] && grep -q '(-11)' "$work/err" && [ ! -e "$work/s.png" ]; } ||
    failed "a tiny area gave exit $rc: $(cat "$work/err")"
"$cli" render "$frame" --zoom 35,130,30 --out "$work/m.png" >/dev/null 2>&1
[ $? -eq 2 ] || failed "--zoom with three values was not a usage error"
exit $fail
