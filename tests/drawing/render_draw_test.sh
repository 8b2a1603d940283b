#!/bin/bash
# nephow-cli render --draw: a drawing file with every keyword (tests/drawing/fixtures/every-keyword.txt, CP932)
# over a demo frame is the reviewed picture tests/drawing/golden/drawing-every-keyword.png, pixel for pixel.
# The same file over a zoomed view keeps its objects on their geographic points: the two crosses of the file
# (marks "XM" in colours nothing else near them uses) are centred on the display pixels `nav --geo` gives
# for their latitude and longitude, in the whole view and in the zoomed one. A command line too long for the
# command buffer is named on stderr and the other lines are still drawn; a series draws it on every frame.
# When the drawing changes on purpose, look at the new picture and replace the golden one with it.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools convert compare identify
need_python numpy

frame=$src/data/demo/jp12/IR20261212.z0300
[ -f "$frame" ] || die "no demo frame $frame (./test.sh writes the demo volume)"
fixture=$src/tests/drawing/fixtures/every-keyword.txt
golden=$src/tests/drawing/golden/drawing-every-keyword.png
# No map, grid or stamp: only the image and the drawing.
printf '[ORB_SETUP]\r\nGrid=OFF\r\nMap=OFF\r\nDtm=-1\r\n' >"$work/d.ini"
W=1276
H=960

"$cli" render "$frame" --ini "$work/d.ini" --draw "$fixture" --out "$work/full.png" >/dev/null 2>"$work/err" ||
    die "render --draw failed: $(cat "$work/err")"
[ "$(identify -format '%wx%h' "$work/full.png")" = "${W}x${H}" ] || failed "picture size $(identify -format '%wx%h' "$work/full.png")"
differing=$(compare -metric AE "$work/full.png" "$golden" "$build/drawing-every-keyword-diff.png" 2>&1 >/dev/null)
if [ "$differing" != "0" ]; then
    cp "$work/full.png" "$build/drawing-every-keyword.png"
    failed "$differing pixels differ from the reviewed picture (drawn: $build/drawing-every-keyword.png, difference: $build/drawing-every-keyword-diff.png)"
fi

# The zoomed view: 40N..25N, 125E..145E; at 1/16 degree a pixel from 100E, 60N its corners fall on whole
# pixels of the full view, the rectangle nav is given.
"$cli" render "$frame" --ini "$work/d.ini" --draw "$fixture" --zoom 40,125,25,145 --out "$work/zoom.png" \
    >/dev/null 2>"$work/err" || die "render --draw --zoom failed: $(cat "$work/err")"

# CHECK PICTURE "NAV-OPTIONS" LAT LON R G B: the pixels of colour R,G,B within 20 pixels of nav's display
# pixel are a 16 x 16 cross centred on it (its centre half a pixel up and left of the point).
check() {
    local pic=$1 navopts=$2 lat=$3 lon=$4 rgb=$5
    local xy
    # shellcheck disable=SC2086
    xy=$("$cli" nav "$frame" --geo "$lat" "$lon" --display $W $H $navopts |
        awk '/^displayX:/ {x = $2} /^displayY:/ {y = $2} END {print x, y}')
    [ -n "$xy" ] || { failed "nav gave no display pixel for $lat $lon"; return; }
    convert "$pic" -depth 8 "rgb:$work/p.rgb" || { failed "cannot read $pic back"; return; }
    /usr/bin/python3 - "$work/p.rgb" $W $H $xy "$rgb" "$pic $lat $lon" <<'PY' || fail=1
import sys
import numpy as np
path, w, h, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
r, g, b = (int(v) for v in sys.argv[6].split(","))
what = sys.argv[7]
px = np.fromfile(path, dtype=np.uint8).reshape(h, w, 3).astype(int)
y0, y1, x0, x1 = max(0, y - 20), min(h, y + 21), max(0, x - 20), min(w, x + 21)
win = px[y0:y1, x0:x1]
ys, xs = np.nonzero((win[:, :, 0] == r) & (win[:, :, 1] == g) & (win[:, :, 2] == b))
if len(xs) < 30:
    print("FAIL: %s: only %d pixels of the cross near (%d, %d)" % (what, len(xs), x, y))
    sys.exit(1)
cx, cy = xs.mean() + x0 + 0.5, ys.mean() + y0 + 0.5
width, height = xs.max() - xs.min() + 1, ys.max() - ys.min() + 1
if abs(cx - x) > 0.75 or abs(cy - y) > 0.75 or width > 16 or height > 16:
    print("FAIL: %s: the cross is centred on (%.2f, %.2f), %dx%d; nav says (%d, %d)" % (what, cx, cy, width, height, x, y))
    sys.exit(1)
PY
}
check "$work/full.png" "" 30 135 0,128,0
check "$work/full.png" "" 35 140 0,0,128
check "$work/zoom.png" "--zoom 320 400 560 720" 30 135 0,128,0
check "$work/zoom.png" "--zoom 320 400 560 720" 35 140 0,0,128

# A line longer than the command buffer is passed over and named; the line after it is drawn.
{
    printf '//STRING "'
    head -c 10300 /dev/zero | tr '\0' 'x'
    printf '" 30 135\r\n//MARK -CGREEN- XM 30 135\r\n'
} >"$work/long.txt"
"$cli" render "$frame" --ini "$work/d.ini" --draw "$work/long.txt" --out "$work/long.png" >/dev/null 2>"$work/err" ||
    failed "render --draw of an overlong line failed: $(cat "$work/err")"
grep -q "line 1:" "$work/err" || failed "the overlong line was not named: $(cat "$work/err")"
[ -f "$work/long.png" ] && check "$work/long.png" "" 30 135 0,128,0

# A series draws the drawing over every picture; the bitmap files of --format (the images as they are)
# refuse it.
"$cli" render "$frame" "$src/data/demo/jp12/IR20261212.z0330" --ini "$work/d.ini" --all --draw "$fixture" \
    --out "$work/series" >/dev/null 2>"$work/err" || failed "render --all --draw failed: $(cat "$work/err")"
for f in 1 2; do
    if [ -f "$work/series/frame_000$f.png" ]; then
        check "$work/series/frame_000$f.png" "" 30 135 0,128,0
    else
        failed "the series wrote no frame_000$f.png"
    fi
done
"$cli" render "$frame" --all --format PNG --draw "$fixture" --out "$work/f" >/dev/null 2>&1
[ $? -eq 2 ] || failed "--draw with --format was not a usage error"

# A drawing file that cannot be read is a failure, not an empty drawing.
"$cli" render "$frame" --ini "$work/d.ini" --draw "$work/missing.txt" --out "$work/m.png" >/dev/null 2>&1 &&
    failed "a missing drawing file was not reported"
exit $fail
