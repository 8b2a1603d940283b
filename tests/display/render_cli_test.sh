#!/bin/bash
# nephow-cli render: pictures compared with an outside computation, a period over a data volume, usage errors.
BUILD=$1
SRC=$2
CLI=$BUILD/nephow-cli
[ -x "$CLI" ] || { echo "no nephow-cli in $BUILD"; exit 77; }
command -v convert >/dev/null || { echo "ImageMagick convert missing"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail=0

/usr/bin/python3 "$SRC/tests/display/render_reference.py" "$CLI" "$WORK" "$SRC" || fail=1

# A period over a data volume: the one image of the period is registered and shown.
mkdir -p "$WORK/vol/jp12"
cp "$WORK/IR20261212.z0300" "$WORK/vol/jp12/"
out=$("$CLI" render --period 2026-12-12T02:00 2026-12-12T04:00 --interval 01:00 --types IR --path "$WORK/vol" \
      --time 2026-12-12T03:00 --size 30x20 --out "$WORK/p.png" 2>"$WORK/err")
rc=$?
if [ $rc -ne 0 ] || [ "$out" != "IR20261212.z0300 2026-12-12T03:00 30x20" ] || [ ! -s "$WORK/p.png" ]; then
    echo "--period: exit $rc, out '$out', $(cat "$WORK/err")"; fail=1
fi
"$CLI" render --period 2026-12-12T02:00 2026-12-12T04:00 --interval 01:00 --types IR --path "$WORK/vol" \
    --time 2026-12-12T05:00 --out "$WORK/q.png" 2>/dev/null
rc=$?
{ [ $rc -ne 0 ] && [ ! -e "$WORK/q.png" ]; } || { echo "a time without an image gave exit $rc"; fail=1; }
"$CLI" render --period 2026-12-12T02:00 2026-12-12T04:00 --types IR --out "$WORK/r.png" 2>/dev/null
[ $? -eq 2 ] || { echo "--period without --interval was not a usage error"; fail=1; }
"$CLI" render "$WORK/IR20261212.z0300" 2>/dev/null
[ $? -eq 2 ] || { echo "missing --out was not a usage error"; fail=1; }
"$CLI" render "$WORK/IR20261212.z0300" --out "$WORK/m.png" --mode sepia 2>/dev/null
[ $? -eq 2 ] || { echo "unknown mode was not a usage error"; fail=1; }
"$CLI" render "$WORK/nothing-here" --out "$WORK/n.png" 2>/dev/null
rc=$?
{ [ $rc -ne 0 ] && [ ! -e "$WORK/n.png" ]; } || { echo "a missing file gave exit $rc"; fail=1; }
exit $fail
