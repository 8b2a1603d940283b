#!/bin/bash
# nephow-cli register with "Dmy": the demo day's infrared images to 06:00 and its model runs (every 3 hours,
# from 00:00 and from 12:00, each to 24 hours ahead) give infrared placeholders for the forecast hours after
# 06:00 only, one per hour although the two runs share hours, listed with their kind after the images.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_python
DEMO=$src/data/demo
[ -d "$DEMO/jp12" ] && [ -d "$DEMO/gpv/jp12" ] || die "no demo volume in $DEMO (./test.sh writes it)"
files=()
for hhmm in 0100 0130 0200 0230 0300 0330 0400 0430 0500 0530 0600; do files+=("$DEMO/jp12/IR20261212.z$hhmm"); done

check() { # label, python condition on the registration d
    /usr/bin/python3 - "$work/out.json" "$2" <<'PY' || failed "$1: $(cat "$work/out.json")"
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
kinds = [r["kind"] for r in d["registered"]]
made = [r["nominal"] for r in d["registered"] if r["kind"] == "placeholder"]
sys.exit(0 if eval(sys.argv[2]) else 1)
PY
}

printf '[ORB_SETUP]\r\nDmy=ON\r\n' >"$work/DMY.INI"
"$cli" register --ini "$work/DMY.INI" "${files[@]}" "$DEMO/gpv/jp12/GL20261212.z0000" --json >"$work/out.json" \
    2>/dev/null || failed "register with one run"
check "one run" 'made == ["2026-12-12T%02d:00" % h for h in (9, 12, 15, 18, 21)] + ["2026-12-13T00:00"]'
check "kinds" 'kinds == ["read"] * 11 + ["placeholder"] * 6 and d["counts"] == {"IR": 17}'

"$cli" register --ini "$work/DMY.INI" "${files[@]}" "$DEMO/gpv/jp12/GL20261212.z0000" \
    "$DEMO/gpv/jp12/GL20261212.z1200" --json >"$work/out.json" 2>/dev/null || failed "register with two runs"
check "two runs, one placeholder an hour" \
    'made == ["2026-12-12T%02d:00" % h for h in (9, 12, 15, 18, 21)] + ["2026-12-13T%02d:00" % h for h in (0, 3, 6, 9, 12)]'

# Every 6 hours ("Dmit") from the display zone's hours; without "Dmy" none.
printf '[ORB_SETUP]\r\nDmy=ON\r\nDmit=6\r\n' >"$work/DMIT.INI"
"$cli" register --ini "$work/DMIT.INI" "${files[@]}" "$DEMO/gpv/jp12/GL20261212.z0000" --json >"$work/out.json" \
    2>/dev/null || failed "register every 6 hours"
check "every 6 hours" 'made == ["2026-12-12T12:00", "2026-12-12T18:00", "2026-12-13T00:00"]'
"$cli" register "${files[@]}" "$DEMO/gpv/jp12/GL20261212.z0000" --json >"$work/out.json" 2>/dev/null ||
    failed "register without Dmy"
check "without Dmy" 'made == [] and d["counts"] == {"IR": 11}'
exit $fail
