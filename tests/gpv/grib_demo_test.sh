#!/bin/bash
# The demo model run converted from the GFS GRIB2 sample of python-grib-doc: every point of the plain
# conversion equals ecCodes' grib_get_data within 1/scale, and the blended demo run registers.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools grib_get_data
need_python struct json
grib=/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2
[ -f "$grib" ] || die "$grib is missing (./test.sh installs python-grib-doc)"
export ASAN_OPTIONS=detect_leaks=0
/usr/bin/python3 "$src/tools/make_gpv_demo.py" --plain --grib "$grib" "$work" || die "conversion failed"
/usr/bin/python3 "$src/tests/gpv/grib_compare.py" "$cli" "$work/GL20261212.z0000" "$grib" ||
    failed "the converted run differs from grib_get_data"

/usr/bin/python3 "$src/tools/make_gpv_demo.py" --grib "$grib" "$work/demo" || die "demo conversion failed"
info=$("$cli" info "$work/demo/jp12/GL20261212.z0000" --json) || failed "info refuses the demo run"
echo "$info" | /usr/bin/python3 -c '
import json, sys
d = json.load(sys.stdin)
assert d["slotTag"] == "GL" and d["forecastTimes"] == [0, 3, 6, 9, 12, 15, 18, 21, 24], d
assert d["initialTime"] == {"year": 2026, "month": 12, "day": 12, "hour": 0}, d
' || failed "the demo run's header"
# The blended tropical cyclone: strong cyclonic vorticity at 850 hPa near its centre at 12 UTC.
vort=$("$cli" gpv "$work/demo/jp12/GL20261212.z0000" --element 30 --level 850 --time 12 --at 15.8,130.4 --json)
echo "$vort" | /usr/bin/python3 -c '
import json, sys
assert json.load(sys.stdin)["value"] > 50' || failed "no cyclone in the demo run: $vort"
exit $fail
