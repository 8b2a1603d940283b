#!/bin/bash
# The reviewed sheet of the 14 built-in drawing marks (docs/images/drawing-marks.png, each mark at four times
# its size with its name) is what the artwork draws today, pixel for pixel. When a mark is changed on
# purpose, look at the new sheet and replace the picture with it.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built weather_symbol_sheet
need_tools compare identify pngcheck

golden=$src/docs/images/drawing-marks.png
sheet=$work/drawing-marks.png
"$build/weather_symbol_sheet" --marks "$sheet" 2>"$work/err" || die "weather_symbol_sheet --marks failed: $(cat "$work/err")"
pngcheck -q "$sheet" >/dev/null || failed "pngcheck rejects the sheet: $(pngcheck "$sheet")"
[ "$(identify -format '%wx%h' "$sheet")" = "$(identify -format '%wx%h' "$golden")" ] ||
    failed "sheet size $(identify -format '%wx%h' "$sheet"), reviewed $(identify -format '%wx%h' "$golden")"
differing=$(compare -metric AE "$sheet" "$golden" "$build/drawing-marks-diff.png" 2>&1 >/dev/null)
[ "$differing" = "0" ] ||
    failed "$differing pixels differ from the reviewed sheet (the sheet drawn: $build/drawing-marks.png, the difference: $build/drawing-marks-diff.png)"
[ "$fail" = 0 ] || cp "$sheet" "$build/drawing-marks.png"
exit $fail
