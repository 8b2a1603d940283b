#!/bin/bash
# nephow-cli render: pictures compared with an outside computation, a period over a data volume, usage errors.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools convert
need_python

/usr/bin/python3 "$src/tests/display/render_reference.py" "$cli" "$work" "$src" || fail=1

# A period over a data volume: the one image of the period is registered and shown.
mkdir -p "$work/vol/jp12"
cp "$work/IR20261212.z0300" "$work/vol/jp12/"
out=$("$cli" render --period 2026-12-12T02:00 2026-12-12T04:00 --interval 01:00 --types IR --path "$work/vol" \
      --time 2026-12-12T03:00 --size 30x20 --out "$work/p.png" 2>"$work/err")
rc=$?
if [ $rc -ne 0 ] || [ "$out" != "IR20261212.z0300 2026-12-12T03:00 30x20" ] || [ ! -s "$work/p.png" ]; then
    echo "--period: exit $rc, out '$out', $(cat "$work/err")"; fail=1
fi
"$cli" render --period 2026-12-12T02:00 2026-12-12T04:00 --interval 01:00 --types IR --path "$work/vol" \
    --time 2026-12-12T05:00 --out "$work/q.png" 2>/dev/null
rc=$?
{ [ $rc -ne 0 ] && [ ! -e "$work/q.png" ]; } || { echo "a time without an image gave exit $rc"; fail=1; }
"$cli" render --period 2026-12-12T02:00 2026-12-12T04:00 --types IR --out "$work/r.png" 2>/dev/null
[ $? -eq 2 ] || { echo "--period without --interval was not a usage error"; fail=1; }
"$cli" render "$work/IR20261212.z0300" 2>/dev/null
[ $? -eq 2 ] || { echo "missing --out was not a usage error"; fail=1; }
"$cli" render "$work/IR20261212.z0300" --out "$work/m.png" --mode sepia 2>/dev/null
[ $? -eq 2 ] || { echo "unknown mode was not a usage error"; fail=1; }
"$cli" render "$work/nothing-here" --out "$work/n.png" 2>/dev/null
rc=$?
{ [ $rc -ne 0 ] && [ ! -e "$work/n.png" ]; } || { echo "a missing file gave exit $rc"; fail=1; }
exit $fail
