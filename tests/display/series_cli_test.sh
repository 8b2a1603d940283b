#!/bin/bash
# nephow-cli render --all --format: the series as the window's bitmap output writes it. The files of the
# frames between the marks carry the kind digit 2, the file name kept in the image and the extension; each
# is a picture of the image's natural size (checked with ImageMagick against `optimal`); a save that fails
# in the middle ends the series there with the interrupted outcome; without --format the frame_NNNN.png
# names stay.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools identify
DEMO=$src/data/demo/jp12
[ -d "$DEMO" ] || die "no demo volume in $src/data/demo (./test.sh writes it)"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
IR=("$DEMO"/IR20261212.z*)

# Frames 3 to 5 of the infrared day (00:00, 00:30, ... by time): 01:00, 01:30 and 02:00.
"$cli" render "${IR[@]}" --all --frames 3:5 --format bmp --out "$work/bmp" >"$work/bmp.out" 2>"$work/bmp.err" ||
    failed "the BMP series ended with status $?: $(cat "$work/bmp.err")"
want="$work/bmp/2IR20261212.z0100.BMP
$work/bmp/2IR20261212.z0130.BMP
$work/bmp/2IR20261212.z0200.BMP
ﾋﾞｯﾄﾏｯﾌﾟ出力を完了しました."
[ "$(cat "$work/bmp.out")" = "$want" ] || { failed "listing differs"; diff <(echo "$want") "$work/bmp.out"; }
[ "$(ls "$work/bmp" | tr '\n' ' ')" = "2IR20261212.z0100.BMP 2IR20261212.z0130.BMP 2IR20261212.z0200.BMP " ] ||
    failed "files written: $(ls "$work/bmp" | tr '\n' ' ')"
natural=$("$cli" optimal "$DEMO/IR20261212.z0130" | awk '/^width:/ {w=$2} /^height:/ {h=$2} END {print w "x" h}')
for f in "$work"/bmp/*; do
    got=$(identify -format '%m %wx%h' "$f" 2>&1) || failed "$f is no picture: $got"
    # ImageMagick names the 40-byte info header's layout "BMP3".
    [[ "$got" == BMP*" $natural" ]] || failed "$(basename "$f"): $got, expected a BMP of $natural"
done

# The interval grid of one hour keeps the full hours only; PNG pictures.
"$cli" render "${IR[@]}" --all --frames 3:7 --every 1 --format PNG --out "$work/png" >"$work/png.out" 2>&1 ||
    failed "the PNG series ended with status $?"
[ "$(ls "$work/png" | tr '\n' ' ')" = "2IR20261212.z0100.PNG 2IR20261212.z0200.PNG 2IR20261212.z0300.PNG " ] ||
    failed "grid series wrote: $(ls "$work/png" | tr '\n' ' ')"
for f in "$work"/png/*; do
    [ "$(identify -format '%m' "$f" 2>&1)" = PNG ] || failed "$(basename "$f") is no PNG file"
done

# The second file cannot be written (a folder stands in its place): the series stops there.
mkdir -p "$work/stop/2IR20261212.z0130.BMP"
if "$cli" render "${IR[@]}" --all --frames 3:5 --format BMP --out "$work/stop" >"$work/stop.out" 2>&1; then
    failed "a failed save ended the series with status 0"
fi
tail -n 1 "$work/stop.out" | grep -qx 'ﾋﾞｯﾄﾏｯﾌﾟ出力を中断しました.' || failed "outcome after a failed save: $(tail -n 1 "$work/stop.out")"
[ -f "$work/stop/2IR20261212.z0100.BMP" ] || failed "the frame before the failed save is missing"
[ -e "$work/stop/2IR20261212.z0200.BMP" ] && failed "a frame after the failed save was written"

# Without --format the frames keep their numbered PNG names; an unknown format is refused.
"$cli" render "${IR[@]}" --all --frames 3:4 --size 40x30 --out "$work/plain" >/dev/null 2>&1 || failed "plain series failed"
[ "$(ls "$work/plain" | tr '\n' ' ')" = "frame_0001.png frame_0002.png " ] || failed "plain series: $(ls "$work/plain" | tr '\n' ' ')"
"$cli" render "${IR[@]}" --all --format XYZ --out "$work/bad" >/dev/null 2>&1
[ $? -eq 2 ] || failed "--format XYZ was not refused with the usage status"
[ -e "$work/bad" ] && failed "--format XYZ wrote a folder"
exit $fail
