#!/bin/bash
# nephow-cli optimal on image headers written here with Python: the natural size of raw scans and of
# latitude/longitude images (a degree the same length both ways), the work-area fit of --fit, and the
# refusals (a short header, a missing file, a malformed --fit).
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_python

/usr/bin/python3 - "$work" <<'PY'
import struct, sys
d = sys.argv[1]
def image(name, transformed, raw, grid, res):
    w, h = grid if transformed else (abs(raw[0]), abs(raw[1]))
    b = bytearray(256)
    struct.pack_into('<i', b, 0, 256)
    b[4:12] = b'MTS-IR1\0'
    b[12:20] = b'KESTR1\0\0'
    struct.pack_into('<7i', b, 24, 20, 26, 12, 12, 3, 0, 0)
    struct.pack_into('<7i', b, 56, 20, 26, 12, 12, 3, 10, 0)
    struct.pack_into('<iii', b, 88, transformed, raw[0], raw[1])
    struct.pack_into('<ff', b, 100, *res)
    records = (w + 4 + 255) // 256
    struct.pack_into('<iiii', b, 108, grid[0], grid[1], records, 1)
    struct.pack_into('<iii', b, 156, 4, 0, 3)
    b[248:252] = b'1.1\0'
    cal = bytearray(256)
    struct.pack_into('<i', cal, 0, 256)
    struct.pack_into('<4f', cal, 4, 1, 2, 3, 4)
    rows = bytes(records * 256 * h)
    open(d + '/' + name, 'wb').write(bytes(b) + bytes(cal) + rows)
image('latlon', 1, (2750, 2750), (1000, 500), (0.05, 0.1))
image('wide', 1, (2750, 2750), (400, 300), (0.1, 0.04))
image('raw', 0, (320, -200), (0, 0), (0, 0))
open(d + '/short', 'wb').write(b'\0' * 100)
PY

check() { # label, wanted output, command...
    local label=$1 want=$2
    shift 2
    local out
    out=$("$@" 2>&1)
    [ "$out" = "$want" ] || failed "$label: got '$out', wanted '$want'"
}
check "1000x500 at 0.05/0.1" '{"width":1000,"height":999,"transformed":true}' "$cli" optimal "$work/latlon" --json
check "400x300 at 0.1/0.04" '{"width":998,"height":300,"transformed":true}' "$cli" optimal "$work/wide" --json
check "raw scan, reversed lines" "$(printf 'width: 320\nheight: 200')" "$cli" optimal "$work/raw"
# A 1200 x 800 work area for a window adding 200 x 100: at most 1000 x 700 of view, the proportion kept.
check "--fit" '{"width":701,"height":700,"transformed":true}' "$cli" optimal "$work/latlon" --json --fit 1200,800,200,100

"$cli" optimal "$work/short" --json >"$work/out" 2>&1
status=$?
[ "$status" = 2 ] && grep -q '"error":-3' "$work/out" || failed "short header: exit $status, $(cat "$work/out")"
"$cli" optimal "$work/missing" --json >"$work/out" 2>&1
status=$?
[ "$status" = 2 ] && grep -q '"error":-2' "$work/out" || failed "missing file: exit $status, $(cat "$work/out")"
for bad in "1200,800,200" "0,800,200,100" "1200,800,200,100,5" "a,b,c,d"; do
    "$cli" optimal "$work/latlon" --fit "$bad" >/dev/null 2>&1
    status=$?
    [ "$status" = 2 ] || failed "--fit $bad: exit $status, wanted the usage (2)"
done
exit $fail
