#!/usr/bin/env bash
# The demo day's model runs as scripts/common.sh writes them beside the image volume: both runs of the "GL"
# slot in a folder of their own, each read by nephow-cli info as the run it is named after, the same bytes
# from a second run of the generator, and the folder run.sh registers giving the day's images and the runs
# with nothing skipped or refused.
set -euo pipefail
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli make_demo
need_tools grib_get_data
need_python json
export ASAN_OPTIONS=detect_leaks=0

NEPHOW_ROOT=$src
. "$src/scripts/common.sh"
"$build/make_demo" --from 0600 --to 0630 "$work/demo"
nephow_make_gpv_demo "$work/demo" >/dev/null || die "the model runs could not be written"

for hour in 00 12; do
  run="$work/demo/gpv/jp12/GL20261212.z${hour}00"
  [ -f "$run" ] || { failed "missing $run"; continue; }
  "$cli" info "$run" --json >"$work/info.json" || { failed "info refuses $run"; continue; }
  /usr/bin/python3 - "$work/info.json" "$hour" <<'PY' || failed "header of GL20261212.z${hour}00"
import json, sys
d = json.load(open(sys.argv[1]))
hour = int(sys.argv[2])
assert d["slotTag"] == "GL", d["slotTag"]
assert d["initialTime"] == {"year": 2026, "month": 12, "day": 12, "hour": hour}, d["initialTime"]
assert d["forecastTimes"] == list(range(0, 25, 3)), d["forecastTimes"]
PY
done

# The image volume itself stays free of model runs: the folder registered whole gives images only.
if ls "$work/demo"/jp12 | grep -qi '^GL'; then failed "a model run lies among the day's images"; fi

# Deterministic: a second run of the generator writes the same bytes.
/usr/bin/python3 "$src/tools/make_gpv_demo.py" "$work/again" >/dev/null || die "second generation failed"
for f in GL20261212.z0000 GL20261212.z1200; do
  cmp -s "$work/demo/gpv/jp12/$f" "$work/again/jp12/$f" || failed "$f differs between two runs"
done

# The external slot's grids of the day beside the runs: every hour as CSV and as headerless binary holding
# the same values, and the same bytes from a second run of their generator.
for h in $(seq -w 0 23); do
  for x in csv bin; do
    [ -f "$work/demo/gpv/ext/EX20261212$h.$x" ] || failed "missing gpv/ext/EX20261212$h.$x"
  done
done
/usr/bin/python3 "$src/tools/make_ext_demo.py" "$work/ext2" || die "second generation of the external grids failed"
for f in EX2026121200.csv EX2026121217.bin; do
  cmp -s "$work/demo/gpv/ext/$f" "$work/ext2/$f" || failed "$f differs between two runs"
done
/usr/bin/python3 - "$work/demo/gpv/ext/EX2026121206.csv" "$work/demo/gpv/ext/EX2026121206.bin" <<'PY' || failed "CSV and binary external grids differ"
import struct, sys
lines = open(sys.argv[1]).read().split("\n")
head = lines[0].split(",")
assert head[:2] == ["CIRRAN-GPV", "CSV"] and head[2:4] == ["161", "121"], head
csv = [float(v) for l in lines[1:] if l for v in l.split(",")]
raw = open(sys.argv[2], "rb").read()
assert len(raw) == 64 + 2 * 161 * 121, len(raw)
binary = [v * 0.0625 for v in struct.unpack("<%dH" % (161 * 121), raw[64:])]
assert csv == binary
assert 950 < min(csv) < 1000 < max(csv) < 1040, (min(csv), max(csv))
PY

# The run.sh folder: the same images as the volume, and both runs taken by the model-grid store.
"$cli" register "$work/demo" --json >"$work/volume.json" || failed "the volume does not register"
"$cli" register "$work/demo/day12" --json >"$work/day.json" || failed "the day folder does not register"
/usr/bin/python3 - "$work/volume.json" "$work/day.json" <<'PY' || failed "registration of the day folder"
import json, sys
volume, day = (json.load(open(p)) for p in sys.argv[1:3])
assert volume["images"] > 0 and day["counts"] == volume["counts"], (volume["counts"], day["counts"])
assert day["failed"] == [] and day["skipped"] == [] and not day["stopped"], day
assert day["total"] == volume["total"] + 2, (volume["total"], day["total"])
PY
exit $fail
