#!/bin/bash
# nephow-cli render --case: the demo case's start state (infrared at 06 UTC, zoomed on the typhoon) with
# its marks, against the same image rendered without the case over the same area: the red typhoon mark is
# there only with the case, at the centre the demo generator gave the typhoon. --frame N renders another
# frame of the case's animation list; a case that cannot be opened fails.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools convert
export ASAN_OPTIONS=detect_leaks=0
demo=$src/data/demo
[ -f "$demo/cases/AUTOORB.ATC" ] || die "the demo volume is written by ./test.sh"

out=$("$cli" render --case "$demo/cases/AUTOORB.ATC" --size 640x640 --out "$work/case.png") ||
    die "render --case failed: $out"
echo "$out" | grep -q "IR20261212.z0600 2026-12-12T06:00 640x640" || failed "not the start frame: $out"
"$cli" render "$demo/jp12/IR20261212.z0600" --zoom 24,124,8,140 --size 640x640 --out "$work/plain.png" \
    >/dev/null || die "the plain render failed"

# Strongly red pixels in a square of 25 pixels around (x, y).
red() {
    convert "$1" -crop 25x25+$(($2 - 12))+$(($3 - 12)) +repage -fuzz 25% -fill black +opaque '#ff0000' \
        -fill white -opaque '#ff0000' -format '%[fx:round(mean*w*h)]' info:
}
# The typhoon at 06 UTC lies at 14.9 N, 132.2 E; the area 24..8 N, 124..140 E fills the 640 x 640 picture.
x=$(( (1322 - 1240) * 639 / 160 ))
y=$(( (240 - 149) * 639 / 160 ))
with=$(red "$work/case.png" $x $y)
without=$(red "$work/plain.png" $x $y)
[ "$with" -ge 8 ] || failed "no typhoon mark at $x,$y with the case ($with red pixels)"
[ "$without" -lt 3 ] || failed "red at $x,$y without the case ($without pixels)"
# Away from the marks the two pictures are the same.
far=$(compare -metric AE -extract 60x60+10+10 "$work/case.png" "$work/plain.png" null: 2>&1)
[ "$far" = 0 ] || failed "the pictures differ away from the marks ($far pixels)"

out=$("$cli" render --case "$demo/cases/AUTOORB.ATC" --frame 1 --size 320x320 --out "$work/f1.png") ||
    failed "render --case --frame 1 failed"
echo "$out" | grep -q "2026-12-12T00:00 320x320" || failed "frame 1 is not 00 UTC: $out"

printf '[IMAGE]\r\n1 IR\r\n2026.12.12.00Z NONE.IR\r\n' > "$work/BAD.ATC"
"$cli" render --case "$work/BAD.ATC" --out "$work/bad.png" 2>/dev/null && failed "a case without images rendered"
"$cli" render --case "$demo/cases/AUTOORB.ATC" "$demo/jp12/IR20261212.z0600" --out "$work/x.png" 2>/dev/null &&
    failed "files with --case accepted"
exit $fail
