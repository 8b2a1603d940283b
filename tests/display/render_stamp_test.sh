#!/bin/bash
# nephow-cli render draws the date/time stamp ("Dtm" with the look of "CST_SETUP") in the corner the
# settings choose, in the stamp's colour, and nowhere else; without "Dtm" there is none.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools convert

DEMO=$src/data/demo/jp12
[ -d "$DEMO" ] || die "no demo volume in $src/data/demo (./test.sh writes it)"
frame=$DEMO/IR20261212.z0300
[ -f "$frame" ] || die "no demo frame $frame"

W=800
H=300
# Pixels of exactly the stamp colour (magenta: never in a grey infrared picture) in a corner box 360 x 50.
count_in() { # PNG X Y
    convert "$1" -crop "360x50+$2+$3" +repage txt:- | grep -ci '#FF00FF'
}
corners=("0 0" "0 $((H - 50))" "$((W - 360)) 0" "$((W - 360)) $((H - 50))") # 左上 左下 右上 右下

for dtm in -1 0 1 2 3; do
    printf '[ORB_SETUP]\r\nDtm=%s\r\n[CST_SETUP]\r\nDtmSiz=20\r\nDtmCol=255,0,255\r\nDtmSat=ON\r\n' "$dtm" \
        >"$work/stamp$dtm.ini"
    out=$work/stamp$dtm.png
    "$cli" render "$frame" --ini "$work/stamp$dtm.ini" --size ${W}x${H} --out "$out" >/dev/null 2>"$work/err" ||
        { failed "Dtm=$dtm: render failed: $(cat "$work/err")"; continue; }
    total=$(convert "$out" txt:- | grep -ci '#FF00FF')
    for c in 0 1 2 3; do
        # shellcheck disable=SC2086
        n=$(count_in "$out" ${corners[$c]})
        if [ "$c" = "$dtm" ]; then
            # A stamp of some 20 characters, 20 pixels high: well over a hundred solid pixels, all of them
            # in its corner.
            [ "$n" -ge 100 ] || failed "Dtm=$dtm: only $n stamp pixels in its corner"
            [ "$n" -eq "$total" ] || failed "Dtm=$dtm: $((total - n)) stamp pixels outside its corner"
        else
            [ "$n" -eq 0 ] || failed "Dtm=$dtm: $n stamp pixels in corner $c"
        fi
    done
    [ "$dtm" != -1 ] || [ "$total" -eq 0 ] || failed "Dtm=-1: $total stamp pixels"
done

# The stamp is the last thing drawn: the rest of the picture is the picture without it.
convert "$work/stamp-1.png" -crop "$((W - 360))x$((H - 50))+0+50" +repage "$work/a.png"
convert "$work/stamp2.png" -crop "$((W - 360))x$((H - 50))+0+50" +repage "$work/b.png"
cmp -s <(convert "$work/a.png" rgb:-) <(convert "$work/b.png" rgb:-) ||
    failed "Dtm=2 changed the picture away from its corner"
exit $fail
