#!/bin/bash
# nephow-cli register over a volume made by make_period_volume.py: the period gives exactly the expected
# files; the same files as a folder and a list; an empty period and a damaged file in ignore mode.
set -u
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools mscompress
need_python
/usr/bin/python3 "$src/tests/imagedata/make_period_volume.py" "$work/vol" || exit 1

check() { # label, python expression over doc (the output) and exp (expected.json)
    if ! /usr/bin/python3 - "$work/out.json" "$work/vol/expected.json" "$2" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
exp = json.load(open(sys.argv[2], encoding="utf-8"))
ok = eval(sys.argv[3])
if not ok:
    print(json.dumps(doc, ensure_ascii=False, indent=1))
sys.exit(0 if ok else 1)
PY
    then
        echo "FAIL: $1"
        fail=1
    fi
}

# The period over both folders.
"$cli" register --period 2026-12-12T22:00 2026-12-13T01:00 --interval 00:30 --types IR,WV,VS,I4,GLM \
    --path "$work/vol/VOL1;$work/vol/VOL2" --json >"$work/out.json" 2>"$work/err.txt"
[ $? -eq 0 ] || { echo "FAIL: period exit status"; fail=1; }
check "period list" '[r["path"][len(sys.argv[2]) - len("expected.json"):] for r in doc["registered"]] == [p for p in exp["list"] if p not in exp["gpv"]]'
check "period counts" 'doc["counts"] == {"IR": 5, "WV": 2, "VS": 4, "I4": 1} and doc["images"] == 12'
check "memory total" 'doc["memoryTotal"] == sum(r["blockSize"] for r in doc["registered"])'
# The model-grid file of the list is read into the model-grid store: neither skipped nor failed.
check "model file read" 'doc["skipped"] == [] and doc["failed"] == [] and doc["total"] == 13'
check "nominal times" '[r["nominal"] for r in doc["registered"]][-1] == "2026-12-13T00:30" and doc["outcome"] == "データ登録を完了しました."'
grep -q "データ登録を完了しました." "$work/err.txt" || { echo "FAIL: outcome line on stderr"; fail=1; }

# Text form: one line per image with its file name and block size.
"$cli" register --period 2026-12-12T22:00 2026-12-12T22:00 --interval 1:00 --types IR \
    --path "$work/vol/VOL1" >"$work/out.txt" 2>/dev/null
grep -Eq '^IR +2026-12-12T22:00  2026-12-12T21:32:09  IR20261212.z2200  [0-9]+  plain$' "$work/out.txt" ||
    { echo "FAIL: text line"; cat "$work/out.txt"; fail=1; }
grep -q '^count IR 1$' "$work/out.txt" || { echo "FAIL: text count"; fail=1; }

# An empty period: code -14 and its text.
"$cli" register --period 2026-12-20T00:00 2026-12-20T06:00 --interval 1:00 --types IR \
    --path "$work/vol/VOL1" --json >"$work/out.json" 2>/dev/null
[ $? -eq 2 ] || { echo "FAIL: empty period exit status"; fail=1; }
check "empty period" 'doc == {"error": -14, "message": "該当の画像データがありません"}'
# An interval of nothing is refused.
"$cli" register --period 2026-12-12T22:00 2026-12-13T01:00 --interval 0:00:00 --types IR \
    --path "$work/vol/VOL1" --json >"$work/out.json" 2>/dev/null
check "zero interval" 'doc["error"] == -11'

# A folder and a list of files, with a damaged file: ignore mode from the settings file skips it.
mkdir "$work/files"
cp "$work/vol/VOL1/jp12/IR20261212.z2200" "$work/files/B.DAT"
cp "$work/vol/VOL2/JP13/IR20261213.z0000" "$work/files/A.DAT"
head -c 300 "$work/vol/VOL1/jp12/IR20261212.z2330" >"$work/files/C.DAT"
printf '[ENT_SETUP]\r\nIgnr=ON\r\n' >"$work/NEPHOW.INI"
"$cli" register --ini "$work/NEPHOW.INI" "$work/files" --json >"$work/out.json" 2>/dev/null
check "folder in ignore mode" '[r["file"] for r in doc["registered"]] == ["A.DAT", "B.DAT"] and [(f["file"].split("/")[-1], f["code"]) for f in doc["failed"]] == [("C.DAT", -4)]'
# Without ignore mode the question's default (abort) stops at the damaged file.
"$cli" register "$work/files/C.DAT" "$work/files/A.DAT" --json >"$work/out.json" 2>/dev/null
[ $? -eq 1 ] || { echo "FAIL: abort exit status"; fail=1; }
check "abort" 'doc["registered"] == [] and doc["stopped"] and doc["outcome"] == "データ登録を中断しました."'

# The demo volume (when made): every file's name is the nominal time of its image.
demo=${NEPHOW_DEMO_DIR:-$src/data/demo}
if [ -d "$demo/jp12" ]; then
    "$cli" register --period 2026-12-12T03:00 2026-12-12T05:00 --interval 0:30 --types IR,WV,VS,I2,I4 \
        --path "$demo" --json >"$work/out.json" 2>/dev/null
    check "demo names are nominal times" 'len(doc["registered"]) == 25 and all(r["file"] == r["type"] + r["nominal"].replace("-", "").replace("T", ".z").replace(":", "") for r in doc["registered"])'
fi

# Usage errors.
"$cli" register --period 2026-12-12T22:00 2026-12-13T01:00 --types IR 2>/dev/null
[ $? -eq 2 ] || { echo "FAIL: missing interval accepted"; fail=1; }
"$cli" register --period 2026-12-12T22:00 2026-12-13T01:00 --interval 1:00 --types XX 2>/dev/null
[ $? -eq 2 ] || { echo "FAIL: unknown type accepted"; fail=1; }
exit $fail
