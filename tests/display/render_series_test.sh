#!/bin/bash
# nephow-cli render series over the demo day: --all in the animation's order (by time, whatever order the
# files were given in), each frame byte for byte what --frame N renders, --frames bounding the loop and the
# interval grid (--every, --ref) keeping the frames the grid selects.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
# ./test.sh writes the demo volume (scripts/common.sh nephow_make_demo) before the tests run.
DEMO=$src/data/demo/jp12
[ -d "$DEMO" ] || die "no demo volume in $src/data/demo (./test.sh writes it)"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

# The infrared frames of the day by time, as HHMM, and the files in reverse order of time.
mapfile -t TIMES < <(cd "$DEMO" && ls IR20261212.z* | sed 's/.*\.z//' | sort)
mapfile -t REVERSED < <(ls "$DEMO"/IR20261212.z* | sort -r)
[ ${#TIMES[@]} -eq 48 ] || { echo "expected 48 infrared images in the demo day, found ${#TIMES[@]}"; exit 1; }
SIZE=160x120

# expect_frames NAME OUTDIR FIRST LAST EVERY_MINUTES REF_MINUTES: the listing printed and the files written
# are those frames of FIRST..LAST (1-based, by time) whose minutes from REF are a multiple of EVERY.
expect_frames() {
    local name=$1 dir=$2 first=$3 last=$4 every=$5 ref=$6 want="" n=0 k t m
    for ((k = first; k <= last; k++)); do
        t=${TIMES[$((k - 1))]}
        m=$((10#${t:0:2} * 60 + 10#${t:2:2}))
        (((m - ref + 1440) % every == 0)) || continue
        n=$((n + 1))
        want+=$(printf 'frame_%04d.png %d IR20261212.z%s 2026-12-12T%s:%s %s' "$n" "$k" "$t" "${t:0:2}" "${t:2:2}" "$SIZE")$'\n'
    done
    if [ "$(cat "$dir.out")" != "${want%$'\n'}" ]; then
        echo "$name: listing differs"; diff <(printf '%s' "$want") "$dir.out" | head -20; fail=1
    fi
    local files
    files=$(ls "$dir" | wc -l)
    [ "$files" -eq "$n" ] || { echo "$name: $files files written, $n expected"; fail=1; }
}

series() { # NAME ARGS...: renders a series into $work/NAME, listing in $work/NAME.out
    local name=$1
    shift
    "$cli" render "${REVERSED[@]}" --size $SIZE --out "$work/$name" "$@" >"$work/$name.out" 2>"$work/$name.err" ||
        { echo "$name: exit $?: $(cat "$work/$name.err")"; fail=1; }
}

# The whole day with map and grid, in time order although given latest first.
series all --all --map --grid
expect_frames all "$work/all" 1 48 30 0

# Frames of the series are what a single render of that frame draws, byte for byte.
for k in 1 2 27 48; do
    "$cli" render "${REVERSED[@]}" --size $SIZE --map --grid --frame $k --out "$work/one.png" >/dev/null 2>&1 ||
        { echo "--frame $k failed"; fail=1; }
    cmp -s "$work/one.png" "$work/all/$(printf 'frame_%04d.png' $k)" ||
        { echo "frame $k of the series differs from --frame $k"; fail=1; }
done
# ... and the overlays are really there: without them the picture differs.
"$cli" render "${REVERSED[@]}" --size $SIZE --frame 27 --out "$work/plain.png" >/dev/null 2>&1
cmp -s "$work/plain.png" "$work/all/frame_0027.png" && { echo "map and grid left no trace"; fail=1; }

# "Elem" in hexadecimal or decimal is the same set; the names bit adds the place names.
for e in 0x3D 61; do
    "$cli" render "${REVERSED[@]}" --size 640x480 --frame 20 --map --elem $e --out "$work/elem_$e.png" >/dev/null 2>&1 ||
        { echo "--elem $e failed"; fail=1; }
done
"$cli" render "${REVERSED[@]}" --size 640x480 --frame 20 --elem 0x3D --names --out "$work/names.png" >/dev/null 2>&1 ||
    { echo "--names failed"; fail=1; }
cmp -s "$work/elem_0x3D.png" "$work/elem_61.png" || { echo "--elem 0x3D and --elem 61 differ"; fail=1; }
cmp -s "$work/elem_0x3D.png" "$work/names.png" && { echo "--names added nothing"; fail=1; }

# Marks.
series marks --frames 5:9
expect_frames marks "$work/marks" 5 9 30 0

# The interval grid: 3 h from 01:30; 6 h from 00; 2 h from 00 within frames 10..30 (the marks move in to
# the first and last frames on the grid).
series every3 --every 3 --ref 01:30
expect_frames every3 "$work/every3" 1 48 180 90
series every6 --all --every 6
expect_frames every6 "$work/every6" 1 48 360 0
series every2 --frames 10:30 --every 2
expect_frames every2 "$work/every2" 10 30 120 0

# --ref is UTC even when the settings show local time.
printf '[ORB_SETUP]\r\nJst=ON\r\n' >"$work/jst.ini"
series jst --every 3 --ref 01:30 --ini "$work/jst.ini"
expect_frames jst "$work/jst" 1 48 180 90

# Refused: an interval that is not a choice, reversed or missing frames, a series with one frame asked for.
for bad in "--every 5" "--every 0.25" "--frames 9:5" "--frames 0:3" "--all --frame 3" "--ref 24" \
    "--ref 03:15" "--elem zz" "--elem -1"; do
    # shellcheck disable=SC2086
    "$cli" render "${REVERSED[@]}" --out "$work/bad" $bad >/dev/null 2>&1
    rc=$?
    [ $rc -eq 2 ] || { echo "'$bad' gave exit $rc, not a usage error"; fail=1; }
    [ ! -e "$work/bad" ] || { echo "'$bad' wrote output"; fail=1; rm -rf "$work/bad"; }
done
"$cli" render "${REVERSED[@]}" --frames 40:60 --out "$work/past" >/dev/null 2>&1 &&
    { echo "--frames past the last frame succeeded"; fail=1; }
[ -z "$(ls -A "$work/past" 2>/dev/null)" ] || { echo "--frames past the last frame wrote pictures"; fail=1; }
exit $fail
