#!/usr/bin/env bash
# nephow-cli render --gpv: the demo day's global-model 500 hPa heights and winds drawn over the picture in
# the element colours of the settings file; a style key of the file changes the picture, a list naming no
# element is refused, and a frame without a run holding its time gets nothing; "--gpv EXT" draws the
# external grid of the settings' pattern and layout.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_python PIL

demo=$src/data/demo/day12
[ -d "$demo" ] || die "no demo day at $demo (./test.sh writes the demo volume)"

# Pixels of exactly one colour, counted by PIL.
count() {
    /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
from PIL import Image
want = tuple(int(v) for v in sys.argv[2].split(","))
im = Image.open(sys.argv[1]).convert("RGB")
print(sum(1 for p in im.getdata() if p == want))
PY
}

render() {
    local out=$1
    shift
    "$cli" render "$demo" --type IR --time 2026-12-12T12:00 --out "$out" "$@" >"$work/log" 2>&1 ||
        failed "render $*: $(cat "$work/log")"
}

render "$work/plain.png"
render "$work/gpv.png" --gpv GL:500:Height,GL:500:Wind
plainYellow=$(count "$work/plain.png" 255,255,0)
gpvYellow=$(count "$work/gpv.png" 255,255,0)
gpvCyan=$(count "$work/gpv.png" 0,255,255)
[ "$plainYellow" -eq 0 ] || failed "yellow pixels without the overlay: $plainYellow"
[ "$gpvYellow" -gt 2000 ] || failed "500 hPa height isolines (yellow) missing: $gpvYellow pixels"
[ "$gpvCyan" -gt 2000 ] || failed "500 hPa wind barbs (cyan) missing: $gpvCyan pixels"

# The colour of the element on its row comes from "GLM_SETUP".
printf '[GLM_SETUP]\r\nAlt500Col=255,0,255\r\n' >"$work/styles.ini"
render "$work/styled.png" --ini "$work/styles.ini" --gpv GL:500:Height
styledMagenta=$(count "$work/styled.png" 255,0,255)
styledYellow=$(count "$work/styled.png" 255,255,0)
[ "$styledMagenta" -gt 2000 ] || failed "Alt500Col did not colour the isolines: $styledMagenta magenta pixels"
[ "$styledYellow" -eq 0 ] || failed "yellow isolines with Alt500Col set: $styledYellow"
# Without the wind the cyan is gone.
[ "$(count "$work/styled.png" 0,255,255)" -eq 0 ] || failed "wind drawn though not asked for"

# The settings file alone can turn the overlay on, as the view would show it.
printf '[GPV_SETUP]\r\nGpvDsp=ON\r\nGpvSel=2\r\n[GLM_SETUP]\r\n500hPa=ON\r\nAlt500=ON\r\n' >"$work/on.ini"
render "$work/fromini.png" --ini "$work/on.ini"
render "$work/heights.png" --gpv GL:500:Height
cmp -s "$work/fromini.png" "$work/heights.png" || failed "the settings-file overlay differs from --gpv GL:500:Height"
[ "$(count "$work/fromini.png" 255,255,0)" -gt 2000 ] || failed "GpvDsp/Alt500 in the settings file drew nothing"

# Malformed lists are refused with the usage status.
for bad in XX:500:Height GL:550:Height GL:500:Nothing GL:500 "GL:500:Height,MD:500:Wind"; do
    "$cli" render "$demo" --type IR --time 2026-12-12T12:00 --out "$work/bad.png" --gpv "$bad" >/dev/null 2>&1
    rc=$?
    [ "$rc" -eq 2 ] || failed "--gpv $bad: status $rc, not 2"
done

# --gpv EXT: the external grid of the settings file, here the demo's sea-level pressure written afresh by
# its generator. The grid with its own CSV layout line and the headerless binary read in the "Gex" layout
# hold the same tenths of a hPa, so the two pictures are the same; a time without a file draws nothing.
/usr/bin/python3 "$src/tools/make_ext_demo.py" "$work/ext" || failed "make_ext_demo.py"
ext_ini() {
    printf '[GPV_SETUP]\r\nGpvExt=12,64,%s\r\nGexItv=4\r\nGexFst=900\r\nGexEnd=1100\r\nGexCol=255,128,0\r\n' "$1"
    printf 'GexLat=60\r\nGexLon=100\r\nGexDlat=0.5\r\nGexDlon=0.5\r\nGexNx=161\r\nGexNy=121\r\n'
    printf 'GexMis=65535\r\nGexBas=0\r\nGexScl=0.0625\r\n'
}
ext_ini "$work/ext/EX%4d%02d%02d%02d.csv" >"$work/extcsv.ini"
ext_ini "$work/ext/EX%4d%02d%02d%02d.bin" >"$work/extbin.ini"
ext_ini "$work/ext/none%4d.csv" >"$work/extnone.ini"
render "$work/extcsv.png" --ini "$work/extcsv.ini" --gpv EXT
render "$work/extbin.png" --ini "$work/extbin.ini" --gpv ext
render "$work/extnone.png" --ini "$work/extnone.ini" --gpv EXT
orange=$(count "$work/extcsv.png" 255,128,0)
[ "$orange" -gt 1500 ] || failed "external isobars (orange) missing: $orange pixels"
[ "$(count "$work/plain.png" 255,128,0)" -eq 0 ] || failed "orange pixels without the overlay"
cmp -s "$work/extcsv.png" "$work/extbin.png" || failed "the headerless grid in the Gex layout differs from the CSV one"
[ "$(count "$work/extnone.png" 255,128,0)" -eq 0 ] || failed "a pattern naming no file drew isobars"
# The isobars change with the time: the lows move.
"$cli" render "$demo" --type IR --time 2026-12-12T06:00 --out "$work/ext06.png" --ini "$work/extcsv.ini" \
    --gpv EXT >"$work/log" 2>&1 || failed "render 06 UTC: $(cat "$work/log")"
cmp -s "$work/extcsv.png" "$work/ext06.png" && failed "06 UTC drew the 12 UTC grid"
# EXT takes no level or element.
"$cli" render "$demo" --type IR --time 2026-12-12T12:00 --out "$work/bad.png" --gpv EXT:Srf:Prs >/dev/null 2>&1
[ $? -eq 2 ] || failed "--gpv EXT:Srf:Prs accepted"

exit $fail
