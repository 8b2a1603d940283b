#!/bin/bash
# nephow-cli render series over the demo day: --all in the animation's order (by time, whatever order the
# files were given in), each frame byte for byte what --frame N renders, --frames bounding the loop and the
# interval grid (--every, --ref) keeping the frames the grid selects.
BUILD=$1
SRC=$2
CLI=$BUILD/nephow-cli
DEMO=$SRC/data/demo/jp12
[ -x "$CLI" ] || { echo "no nephow-cli in $BUILD"; exit 77; }
[ -d "$DEMO" ] || { echo "no demo volume in $SRC/data/demo"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data
fail=0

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

series() { # NAME ARGS...: renders a series into $WORK/NAME, listing in $WORK/NAME.out
    local name=$1
    shift
    "$CLI" render "${REVERSED[@]}" --size $SIZE --out "$WORK/$name" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" ||
        { echo "$name: exit $?: $(cat "$WORK/$name.err")"; fail=1; }
}

# The whole day with map and grid, in time order although given latest first.
series all --all --map --grid
expect_frames all "$WORK/all" 1 48 30 0

# Frames of the series are what a single render of that frame draws, byte for byte.
for k in 1 2 27 48; do
    "$CLI" render "${REVERSED[@]}" --size $SIZE --map --grid --frame $k --out "$WORK/one.png" >/dev/null 2>&1 ||
        { echo "--frame $k failed"; fail=1; }
    cmp -s "$WORK/one.png" "$WORK/all/$(printf 'frame_%04d.png' $k)" ||
        { echo "frame $k of the series differs from --frame $k"; fail=1; }
done
# ... and the overlays are really there: without them the picture differs.
"$CLI" render "${REVERSED[@]}" --size $SIZE --frame 27 --out "$WORK/plain.png" >/dev/null 2>&1
cmp -s "$WORK/plain.png" "$WORK/all/frame_0027.png" && { echo "map and grid left no trace"; fail=1; }

# "Elem" in hexadecimal or decimal is the same set; the names bit adds the place names.
for e in 0x3D 61; do
    "$CLI" render "${REVERSED[@]}" --size 640x480 --frame 20 --map --elem $e --out "$WORK/elem_$e.png" >/dev/null 2>&1 ||
        { echo "--elem $e failed"; fail=1; }
done
"$CLI" render "${REVERSED[@]}" --size 640x480 --frame 20 --elem 0x3D --names --out "$WORK/names.png" >/dev/null 2>&1 ||
    { echo "--names failed"; fail=1; }
cmp -s "$WORK/elem_0x3D.png" "$WORK/elem_61.png" || { echo "--elem 0x3D and --elem 61 differ"; fail=1; }
cmp -s "$WORK/elem_0x3D.png" "$WORK/names.png" && { echo "--names added nothing"; fail=1; }

# Marks.
series marks --frames 5:9
expect_frames marks "$WORK/marks" 5 9 30 0

# The interval grid: 3 h from 01:30; 6 h from 00; 2 h from 00 within frames 10..30 (the marks move in to
# the first and last frames on the grid).
series every3 --every 3 --ref 01:30
expect_frames every3 "$WORK/every3" 1 48 180 90
series every6 --all --every 6
expect_frames every6 "$WORK/every6" 1 48 360 0
series every2 --frames 10:30 --every 2
expect_frames every2 "$WORK/every2" 10 30 120 0

# --ref is UTC even when the settings show local time.
printf '[ORB_SETUP]\r\nJst=ON\r\n' >"$WORK/jst.ini"
series jst --every 3 --ref 01:30 --ini "$WORK/jst.ini"
expect_frames jst "$WORK/jst" 1 48 180 90

# Refused: an interval that is not a choice, reversed or missing frames, a series with one frame asked for.
for bad in "--every 5" "--every 0.25" "--frames 9:5" "--frames 0:3" "--all --frame 3" "--ref 24" \
    "--ref 03:15" "--elem zz" "--elem -1"; do
    # shellcheck disable=SC2086
    "$CLI" render "${REVERSED[@]}" --out "$WORK/bad" $bad >/dev/null 2>&1
    rc=$?
    [ $rc -eq 2 ] || { echo "'$bad' gave exit $rc, not a usage error"; fail=1; }
    [ ! -e "$WORK/bad" ] || { echo "'$bad' wrote output"; fail=1; rm -rf "$WORK/bad"; }
done
"$CLI" render "${REVERSED[@]}" --frames 40:60 --out "$WORK/past" >/dev/null 2>&1 &&
    { echo "--frames past the last frame succeeded"; fail=1; }
[ -z "$(ls -A "$WORK/past" 2>/dev/null)" ] || { echo "--frames past the last frame wrote pictures"; fail=1; }
exit $fail
