#!/bin/bash
# nephow-cli geo: distance, destination and label from the command line. $1 build dir, $2 source dir.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
check() { # name expected actual
    if [ "$2" != "$3" ]; then echo "FAIL $1: expected [$2] got [$3]"; fail=1; fi
}
check label "35.000N 160.000W" "$("$cli" geo label 35 200)"
check label-json '{"latitude": "xx.xxxS", "longitude": "139.750E"}' "$("$cli" geo label -95 139.75 --json)"
check distance "1109.453 90.000" "$("$cli" geo distance 0 0 0 10 | awk '{printf "%.3f %.3f", $1, $2}')"
check identical '{"distance_km": 0.000000, "azimuth_deg": 0.000000, "computed": false}' \
    "$("$cli" geo distance 35 140 35 140 --json)"
# A 10 km step measured back on the sphere: the ellipsoid's radius there differs by about 0.2 %.
dest=$("$cli" geo destination 35 140 45 10)
back=$("$cli" geo distance 35 140 $dest | awk '{ print ($1 > 9.95 && $1 < 10.05 && $2 > 44.7 && $2 < 45.3) ? "ok" : $0 }')
check round-trip "ok" "$back"
check destination-json 1 "$("$cli" geo destination 35 140 45 10 --json | grep -c '"latitude": 35.06')"
"$cli" geo distance 1 2 3 >/dev/null 2>&1 && { echo "FAIL: three numbers accepted"; fail=1; }
"$cli" geo distance 1 2 3 x >/dev/null 2>&1 && { echo "FAIL: a word accepted"; fail=1; }
"$cli" geo nowhere >/dev/null 2>&1 && { echo "FAIL: unknown verb accepted"; fail=1; }
exit $fail
