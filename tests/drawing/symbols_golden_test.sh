#!/bin/bash
# nephow-cli symbols draws the reviewed test sheet (tests/drawing/golden/symbol-sheet.png) pixel for pixel:
# barbs of every size in both hemispheres, compass names, crosses, station circles, tendencies, both weather
# symbol sheets and every front, line and arrow at widths 1 to 3 and both signs. A change to any of these
# shapes shows here first; when it is meant, look at the new sheet and replace the golden picture with it.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools compare identify

golden=$src/tests/drawing/golden/symbol-sheet.png
sheet=$work/sheet.png
"$cli" symbols --out "$sheet" >"$work/out" 2>"$work/err" || die "nephow-cli symbols failed: $(cat "$work/err")"
[ "$(identify -format '%wx%h' "$sheet")" = "$(identify -format '%wx%h' "$golden")" ] ||
    failed "sheet size $(identify -format '%wx%h' "$sheet"), golden $(identify -format '%wx%h' "$golden")"
differing=$(compare -metric AE "$sheet" "$golden" "$build/symbol-sheet-diff.png" 2>&1 >/dev/null)
[ "$differing" = "0" ] ||
    failed "$differing pixels differ from the golden sheet (the sheet drawn: $build/symbol-sheet.png, the difference: $build/symbol-sheet-diff.png)"
[ "$fail" = 0 ] || cp "$sheet" "$build/symbol-sheet.png"
exit $fail
