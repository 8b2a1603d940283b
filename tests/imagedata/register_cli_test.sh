#!/bin/bash
# nephow-cli register over a volume made by make_period_volume.py: the period gives exactly the expected
# files; the same files as a folder and a list; an empty period and a damaged file in ignore mode.
set -u
build=$1
src=$2
cli=$build/nephow-cli
[ -x "$cli" ] || { echo "nephow-cli missing"; exit 77; }
[ -x /usr/bin/python3 ] && [ -x /usr/bin/mscompress ] || exit 77
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
/usr/bin/python3 "$src/tests/imagedata/make_period_volume.py" "$dir/vol" || exit 1

fail=0
check() { # label, python expression over doc (the output) and exp (expected.json)
    if ! /usr/bin/python3 - "$dir/out.json" "$dir/vol/expected.json" "$2" <<'PY'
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
    --path "$dir/vol/VOL1;$dir/vol/VOL2" --json >"$dir/out.json" 2>"$dir/err.txt"
[ $? -eq 0 ] || { echo "FAIL: period exit status"; fail=1; }
check "period list" '[r["path"][len(sys.argv[2]) - len("expected.json"):] for r in doc["registered"]] == [p for p in exp["list"] if p not in exp["gpv"]]'
check "period counts" 'doc["counts"] == {"IR": 5, "WV": 2, "VS": 4, "I4": 1} and doc["images"] == 12'
check "memory total" 'doc["memoryTotal"] == sum(r["blockSize"] for r in doc["registered"])'
check "model file skipped" '[s["reason"] for s in doc["skipped"]] == ["gpvFile"] and doc["failed"] == []'
check "nominal times" '[r["nominal"] for r in doc["registered"]][-1] == "2026-12-13T00:30" and doc["outcome"] == "データ登録を完了しました."'
grep -q "データ登録を完了しました." "$dir/err.txt" || { echo "FAIL: outcome line on stderr"; fail=1; }

# Text form: one line per image with its file name and block size.
"$cli" register --period 2026-12-12T22:00 2026-12-12T22:00 --interval 1:00 --types IR \
    --path "$dir/vol/VOL1" >"$dir/out.txt" 2>/dev/null
grep -Eq '^IR +2026-12-12T22:00  2026-12-12T21:32:09  IR20261212.z2200  [0-9]+  plain$' "$dir/out.txt" ||
    { echo "FAIL: text line"; cat "$dir/out.txt"; fail=1; }
grep -q '^count IR 1$' "$dir/out.txt" || { echo "FAIL: text count"; fail=1; }

# An empty period: code -14 and its text.
"$cli" register --period 2026-12-20T00:00 2026-12-20T06:00 --interval 1:00 --types IR \
    --path "$dir/vol/VOL1" --json >"$dir/out.json" 2>/dev/null
[ $? -eq 2 ] || { echo "FAIL: empty period exit status"; fail=1; }
check "empty period" 'doc == {"error": -14, "message": "該当の画像データがありません"}'
# An interval of nothing is refused.
"$cli" register --period 2026-12-12T22:00 2026-12-13T01:00 --interval 0:00:00 --types IR \
    --path "$dir/vol/VOL1" --json >"$dir/out.json" 2>/dev/null
check "zero interval" 'doc["error"] == -11'

# A folder and a list of files, with a damaged file: ignore mode from the settings file skips it.
mkdir "$dir/files"
cp "$dir/vol/VOL1/jp12/IR20261212.z2200" "$dir/files/B.DAT"
cp "$dir/vol/VOL2/JP13/IR20261213.z0000" "$dir/files/A.DAT"
head -c 300 "$dir/vol/VOL1/jp12/IR20261212.z2330" >"$dir/files/C.DAT"
printf '[ENT_SETUP]\r\nIgnr=ON\r\n' >"$dir/NEPHOW.INI"
"$cli" register --ini "$dir/NEPHOW.INI" "$dir/files" --json >"$dir/out.json" 2>/dev/null
check "folder in ignore mode" '[r["file"] for r in doc["registered"]] == ["A.DAT", "B.DAT"] and [(f["file"].split("/")[-1], f["code"]) for f in doc["failed"]] == [("C.DAT", -4)]'
# Without ignore mode the question's default (abort) stops at the damaged file.
"$cli" register "$dir/files/C.DAT" "$dir/files/A.DAT" --json >"$dir/out.json" 2>/dev/null
[ $? -eq 1 ] || { echo "FAIL: abort exit status"; fail=1; }
check "abort" 'doc["registered"] == [] and doc["stopped"] and doc["outcome"] == "データ登録を中断しました."'

# The demo volume (when made): every file's name is the nominal time of its image.
demo=${NEPHOW_DEMO_DIR:-$src/data/demo}
if [ -d "$demo/jp12" ]; then
    "$cli" register --period 2026-12-12T03:00 2026-12-12T05:00 --interval 0:30 --types IR,WV,VS,I2,I4 \
        --path "$demo" --json >"$dir/out.json" 2>/dev/null
    check "demo names are nominal times" 'len(doc["registered"]) == 25 and all(r["file"] == r["type"] + r["nominal"].replace("-", "").replace("T", ".z").replace(":", "") for r in doc["registered"])'
fi

# Usage errors.
"$cli" register --period 2026-12-12T22:00 2026-12-13T01:00 --types IR 2>/dev/null
[ $? -eq 2 ] || { echo "FAIL: missing interval accepted"; fail=1; }
"$cli" register --period 2026-12-12T22:00 2026-12-13T01:00 --interval 1:00 --types XX 2>/dev/null
[ $? -eq 2 ] || { echo "FAIL: unknown type accepted"; fail=1; }
exit $fail
