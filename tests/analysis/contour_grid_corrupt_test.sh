#!/bin/bash
# nephow-cli contour --grid on damaged ESRI ASCII grids (run in the AddressSanitizer build): each is
# refused with exit status 2 and a message, never a crash, a hang or an allocation the size a header
# promises; an intact grid beside them still contours.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_python

/usr/bin/python3 - "$work" <<'PY' || die "cannot write the grids"
import random, sys
d = sys.argv[1]
head = "ncols 4\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n"
body = "1 2 3 4\n5 6 7 8\n9 10 11 12\n"
cases = {
    "good": head + body,
    "truncated": head + body[:15],
    "empty": "",
    "header-only": head,
    "huge-promise": "ncols 100000\nnrows 100000\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3\n",
    "huge-number": "ncols 1e300\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n" + body,
    "negative-size": "ncols -4\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n" + body,
    "fraction-size": "ncols 4.5\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n" + body,
    "zero-cell": head.replace("cellsize 1", "cellsize 0") + body,
    "nan-cell": head.replace("cellsize 1", "cellsize nan") + body,
    "inf-corner": head.replace("xllcorner 0", "xllcorner inf") + body,
    "unknown-key": head + "colour red\n" + body,
    "garbage-value": head + "1 2 x 4\n5 6 7 8\n9 10 11 12\n",
    "one-row": "ncols 4\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3 4\n",
    "binary": "".join(chr(random.Random(7).randrange(1, 256)) for _ in range(2000)),
}
for name, text in cases.items():
    open(f"{d}/{name}.asc", "w", encoding="latin-1").write(text)
# Values beyond single precision become missing points, not a failure.
open(f"{d}/wide.asc", "w").write(head + "1 2 3 4\n5 1e300 7 8\n9 10 -1e300 12\n")
PY

for f in "$work"/*.asc; do
    name=$(basename "$f" .asc)
    out=$(timeout 20 "$cli" contour --grid "$f" --levels 0.5:11.5:1 --all 2>&1)
    status=$?
    case $name in
    good | wide)
        [ "$status" = 0 ] && printf '%s' "$out" | grep -q "^level " || failed "$name: exit $status: $out" ;;
    *)
        [ "$status" = 2 ] && printf '%s' "$out" | grep -q "(-23)" || failed "$name: exit $status: $out" ;;
    esac
done
exit $fail
