#!/bin/bash
# nephow-cli derive: every count of the difference image of two fixtures equals the one computed in
# Python from the fixtures' own arrays and tables, for the default definition and for one with other
# coefficients, range and bit depth; the same file whichever file comes first and for any "Cpu"; no image
# across an 11-minute gap. nephow-cli register lists the difference image with its kind.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_python
ref=$src/tests/imagedata/difference_reference.py
/usr/bin/python3 "$ref" make "$work" || die "fixtures"

"$cli" derive "$work/IR.DAT" "$work/I2.DAT" --out "$work/SP.DAT" >"$work/out.txt" 2>"$work/err.txt" ||
    failed "derive exit status: $(cat "$work/err.txt")"
/usr/bin/python3 "$ref" check "$work/SP.DAT" -12.8 12.7 1 1 8 || failed "default definition"
grep -q '^SP 2026-12-13T03:02:00 1-byte 254 levels ' "$work/out.txt" || failed "summary: $(cat "$work/out.txt")"

# The other order: the same pixels (the header takes the time of the source read last).
"$cli" derive "$work/I2.DAT" "$work/IR.DAT" --out "$work/SP2.DAT" >/dev/null 2>&1 || failed "reversed exit"
/usr/bin/python3 "$ref" check "$work/SP2.DAT" -12.8 12.7 1 1 8 || failed "reversed order"

# Other coefficients, range and 10 bits (2-byte pixels), with 1 and with 5 workers.
for cpu in 1 5; do
    mkdir -p "$work/cpu$cpu"
    printf '[ENT_SETUP]\r\nSPCef=1.5,0.5\r\nSPmin=-40\r\nSPmax=160\r\nSbit=10\r\n[ORB_SETUP]\r\nCpu=%d\r\n' \
        "$cpu" >"$work/cpu$cpu/NEPHOW.INI"
    "$cli" derive "$work/IR.DAT" "$work/I2.DAT" --ini "$work/cpu$cpu/NEPHOW.INI" --out "$work/cpu$cpu/SP.DAT" \
        >/dev/null 2>"$work/err.txt" || failed "derive with settings, Cpu $cpu: $(cat "$work/err.txt")"
done
/usr/bin/python3 "$ref" check "$work/cpu1/SP.DAT" -40 160 1.5 0.5 10 || failed "coefficients, 10 bits"
cmp -s "$work/cpu1/SP.DAT" "$work/cpu5/SP.DAT" || failed "Cpu 1 and 5 differ"

# Images larger than the number of pairs of source counts (250 x 1000): the same reference.
mkdir "$work/big"
/usr/bin/python3 "$ref" make "$work/big" 520 490 || die "large fixtures"
"$cli" derive "$work/big/I2.DAT" "$work/big/IR.DAT" --out "$work/big/SP.DAT" >/dev/null 2>&1 || failed "large derive"
/usr/bin/python3 "$ref" check "$work/big/SP.DAT" -12.8 12.7 1 1 8 520 490 || failed "large images"

# 11 minutes apart: no difference image, the "no such image" error.
"$cli" derive "$work/IR.DAT" "$work/I2LATE.DAT" --out "$work/LATE.DAT" --json >"$work/late.json" 2>/dev/null
[ $? -eq 2 ] || failed "late source exit status"
[ ! -e "$work/LATE.DAT" ] || failed "a file was written for sources 11 minutes apart"
/usr/bin/python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); sys.exit(d["error"] != -14)' \
    "$work/late.json" || failed "late source: $(cat "$work/late.json")"

# Registration with "Dif" lists the difference image between the two sources, with its kind.
printf '[ORB_SETUP]\r\nDif=ON\r\n' >"$work/DIF.INI"
"$cli" register --ini "$work/DIF.INI" "$work/IR.DAT" "$work/I2.DAT" --json >"$work/reg.json" 2>/dev/null ||
    failed "register exit status"
/usr/bin/python3 - "$work/reg.json" <<'PY' || failed "register listing: $(cat "$work/reg.json")"
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
kinds = [(r["type"], r["kind"]) for r in d["registered"]]
sys.exit(not (kinds == [("IR", "read"), ("SP", "difference"), ("I2", "read")]
              and d["counts"] == {"IR": 1, "SP": 1, "I2": 1}
              and d["registered"][1]["file"] == ""))
PY
# The written difference image reads back as the difference slot.
"$cli" register "$work/SP.DAT" --json >"$work/back.json" 2>/dev/null || failed "register the written file"
/usr/bin/python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); sys.exit(d["counts"] != {"SP": 1})' \
    "$work/back.json" || failed "read back: $(cat "$work/back.json")"
exit $fail
