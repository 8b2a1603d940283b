#!/bin/bash
# nephow-cli sun and satview from the command line. $1 build dir, $2 source dir.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_python ephem
ref="$src/tests/geo/viewgeo_reference.py"
check() { # name expected actual
    if [ "$2" != "$3" ]; then echo "FAIL $1: expected [$2] got [$3]"; fail=1; fi
}
# within NAME A B TOL: |A - B| <= TOL
within() {
    awk -v a="$2" -v b="$3" -v t="$4" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }' ||
        { echo "FAIL $1: $2 vs $3 (tolerance $4)"; fail=1; }
}

# The sun against ephem at a few places and times (the millisecond field included).
for case in "2026-12-12T03:00:00Z 35 139 2026 12 12 3 0 0 0" \
            "1990-06-21T12:30:15.250Z -33.9 18.4 1990 6 21 12 30 15 250" \
            "2040-02-29T23:59:59Z 64.1 -21.9 2040 2 29 23 59 59 0"; do
    set -- $case
    out=$("$cli" sun --time "$1" --lat "$2" --lon "$3")
    want=$(echo "sun $4 $5 $6 $7 $8 $9 ${10} $2 $3" | /usr/bin/python3 "$ref") ||
        { echo "FAIL: python3-ephem missing"; exit 1; }
    within "sun zenith $1" "$(echo $out | cut -d' ' -f1)" "$(echo $want | cut -d' ' -f1)" 0.01
    within "sun azimuth $1" "$(echo $out | cut -d' ' -f2)" "$(echo $want | cut -d' ' -f2)" 0.02
    within "sun distance $1" "$(echo $out | cut -d' ' -f3)" "$(echo $want | cut -d' ' -f3)" 0.0003
done
check sun-json-keys 1 "$("$cli" sun --time 2026-12-12T03:00:00Z --lat 35 --lon 139 --json |
    grep -c '^{"sun_zenith_deg": 58\.[0-9]*, "sun_azimuth_deg": 18[0-9.]*, "earth_sun_distance_au": 0\.98[0-9]*, "earth_sun_distance_km": 14[0-9.]*}$')"

# The satellite: its sub-point, a point due north of it, and the glint only with a time.
check satview-subpoint "0.000000 0.000000 35793.000000" "$("$cli" satview --lat 0 --lon 140)"
check satview-moved "0.000000 0.000000 36000.000000" \
    "$("$cli" satview --lat 10 --lon -75 --satlat 10 --satlon -75 --satalt 36000)"
check satview-north "180.000" "$("$cli" satview --lat 30 --lon 140 | awk '{ printf "%.3f", $2 }')"
check satview-fields 3 "$("$cli" satview --lat 30 --lon 150 | wc -w | tr -d ' ')"
check satview-glint 4 "$("$cli" satview --lat 30 --lon 150 --time 2026-12-12T03:00:00Z | wc -w | tr -d ' ')"
check satview-json 1 "$("$cli" satview --lat 35 --lon 139 --time 2026-12-12T03:00:00Z --json |
    grep -c '^{"satellite_zenith_deg": 40\.6[0-9]*, "satellite_azimuth_deg": 178\.[0-9]*, "satellite_distance_km": 37120\.[0-9]*, "glint_deg": [0-9.]*}$')"
check satview-json-noglint 0 "$("$cli" satview --lat 35 --lon 139 --json | grep -c glint)"

# Refusals: missing operands, bad times and numbers, out-of-range latitudes.
for args in "sun --lat 35 --lon 139" "sun --time 2026-13-01T00:00:00Z --lat 0 --lon 0" \
            "sun --time 2026-02-30T00:00:00Z --lat 0 --lon 0" "sun --time 2026-12-12 --lat 0 --lon 0" \
            "sun --time 2026-12-12T03:00:00Zx --lat 0 --lon 0" "sun --time 2026-12-12T03:00:00Z --lat 91 --lon 0" \
            "satview --lat 35" "satview --lat x --lon 1" "satview --lat 1 --lon 2 --satalt -1" \
            "satview --lat 1 --lon 2 --bogus 3" "sun --time 2026-12-12T03:00:00Z --lat 1 --lon 2 --satlat 3"; do
    "$cli" $args >/dev/null 2>&1 && { echo "FAIL: accepted: $args"; fail=1; }
done
exit $fail
