#!/bin/bash
# nephow-cli render: pictures compared with an outside computation, the usage and "not available" exits.
BUILD=$1
SRC=$2
CLI=$BUILD/nephow-cli
[ -x "$CLI" ] || { echo "no nephow-cli in $BUILD"; exit 77; }
command -v convert >/dev/null || { echo "ImageMagick convert missing"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail=0

/usr/bin/python3 "$SRC/tests/display/render_reference.py" "$CLI" "$WORK" "$SRC" || fail=1

"$CLI" render --period 202612120000 202612120300 --out "$WORK/p.png" 2>"$WORK/err"
rc=$?
if [ $rc -ne 3 ] || ! grep -q "not available" "$WORK/err"; then
    echo "--period: exit $rc, $(cat "$WORK/err")"; fail=1
fi
"$CLI" render "$WORK/IR20261212.z0300" 2>/dev/null
[ $? -eq 2 ] || { echo "missing --out was not a usage error"; fail=1; }
"$CLI" render "$WORK/IR20261212.z0300" --out "$WORK/m.png" --mode sepia 2>/dev/null
[ $? -eq 2 ] || { echo "unknown mode was not a usage error"; fail=1; }
"$CLI" render "$WORK/nothing-here" --out "$WORK/n.png" 2>/dev/null
rc=$?
{ [ $rc -ne 0 ] && [ ! -e "$WORK/n.png" ]; } || { echo "a missing file gave exit $rc"; fail=1; }
exit $fail
