#!/usr/bin/env bash
# Writes the fuzz targets' seed inputs (tests/fuzz/seeds/<target>) from the test fixtures, the data files
# and the demo volume; the committed seeds were made by this script. Needs a test build with nephow-cli
# (for the model-grid fixtures of tests/gpv/gpv_files.py and the default settings file) and data/demo.
#   tests/fuzz/make_seeds.sh [BUILD_DIR]      (default build/test)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/test}
cli="$build/nephow-cli"
seeds="$root/tests/fuzz/seeds"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$seeds"
small() { find "$@" -type f -size -64k 2>/dev/null; }

# LZSS streams (the target takes a 6-byte head: output size, resume input and output position) and
# whole SZDD, gzip and plain files for the open-file table.
mkdir -p "$seeds/lzss" "$seeds/file_table"
i=0
for f in "$root/tests/drawing/fixtures/every-keyword.txt" "$root/data/STRING.DAT" "$root/tests/cases/golden/new_case.ATC"; do
  i=$((i + 1))
  head -c 20000 "$f" > "$work/plain$i"
  mscompress < "$work/plain$i" > "$work/szdd$i" 2>/dev/null || mscompress -c "$work/plain$i" > "$work/szdd$i"
  size=$(stat -c %s "$work/plain$i")
  python3 - "$work/szdd$i" "$seeds/lzss/stream$i" "$size" <<'PY'
import struct, sys
raw = open(sys.argv[1], "rb").read()
n = min(int(sys.argv[3]), 65535)
open(sys.argv[2], "wb").write(struct.pack("<HHH", n, 0xFFFF, 0) + raw[14:])
PY
  cp "$work/szdd$i" "$seeds/file_table/szdd$i"
  cp "$work/plain$i" "$seeds/file_table/plain$i"
  gzip -9 -c "$work/plain$i" > "$seeds/file_table/gzip$i"
done
head -c 600 "$work/szdd1" > "$seeds/file_table/szdd-truncated"
python3 - "$work/szdd2" "$seeds/file_table/szdd-lying-length" <<'PY'
import struct, sys
raw = bytearray(open(sys.argv[1], "rb").read())
raw[10:14] = struct.pack("<I", 9 * len(raw))
open(sys.argv[2], "wb").write(raw)
PY

# Image data files: the reader fixtures of tools/imagefixtures.py that fit in 64 KB.
mkdir -p "$seeds/image_file"
python3 "$root/tools/imagefixtures.py" "$work/images" >/dev/null
for f in $(small "$work/images" | grep -v '\.json$' | sort | head -40); do cp "$f" "$seeds/image_file/$(basename "$f")"; done

# Rows for the codecs: the head byte picks 1/2 bytes, method and repeat.
mkdir -p "$seeds/row_codecs"
python3 - "$seeds/row_codecs" <<'PY'
import os, sys
d = sys.argv[1]
rows = bytes((x * 7 + y * 13) % 251 for y in range(40) for x in range(100))
flat = bytes([0] * 3000 + [255] * 1000)
for mode in (0x00, 0x01, 0x02, 0x03, 0x1E, 0xFF):
    open(os.path.join(d, "rows-%02x" % mode), "wb").write(bytes([mode]) + rows)
    open(os.path.join(d, "flat-%02x" % mode), "wb").write(bytes([mode]) + flat)
open(os.path.join(d, "rle-stream"), "wb").write(b"\x00RLE\x00" + bytes([5, 5, 200, 7, 8, 8, 0]))
open(os.path.join(d, "rle2-stream"), "wb").write(b"\x01RLE2\x00" + bytes([5, 0, 5, 0, 200, 7, 0]))
PY

# Map and place-name files: the shipped ones cut to 64 KB, and their first 4 KB.
mkdir -p "$seeds/map_files"
for f in "$root"/data/qzMap*.dat "$root/data/STRING.DAT"; do
  head -c 65536 "$f" > "$seeds/map_files/$(basename "$f")"
  head -c 4096 "$f" > "$seeds/map_files/$(basename "$f").head"
done

# Drawing files.
mkdir -p "$seeds/drawing_language"
cp "$root/tests/drawing/fixtures/every-keyword.txt" "$seeds/drawing_language/"

# Model-grid runs and external grids: the fixtures tests/gpv/gpv_files.py writes (it checks nephow-cli too).
mkdir -p "$seeds/gpv_file" "$seeds/external_grid"
mkdir -p "$work/gpv"
python3 "$root/tests/gpv/gpv_files.py" "$cli" "$work/gpv" >/dev/null 2>&1 || true
for f in $(small "$work/gpv" | sort); do
  case "$(head -c 14 "$f" | tr -d '\0')" in
    CIRRAN-GPV?BIN|CIRRAN-GPV?CSV|CIRRAN-GPV?SSV) cp "$f" "$seeds/external_grid/$(basename "$f")" ;;
    *) cp "$f" "$seeds/gpv_file/$(basename "$f")" ;;
  esac
done
python3 - "$seeds/external_grid" <<'PY'
import os, struct, sys
d = sys.argv[1]
def binfile(big, typ, nx, ny, values):
    o = ">" if big else "<"
    h = b"CIRRAN-GPV" + b"_BIN" + bytes([0, 0 if big else 1]) + struct.pack(o + "hhii", 56, typ, nx, ny)
    h += struct.pack(o + "7f", 120.0, 50.0, 0.5, 0.25, -999.0, 273.15, 0.01)
    fmt = {0: "f", 1: "d", 2: "H", 3: "i"}[typ]
    return h + b"".join(struct.pack(o + fmt, v) for v in values)
for big in (True, False):
    for typ in range(4):
        open(os.path.join(d, "bin-%d-%s" % (typ, "big" if big else "little")), "wb").write(
            binfile(big, typ, 3, 2, [100, 200, 999, 300, 61000, 0]))
open(os.path.join(d, "grid.csv"), "wb").write(b"CIRRAN-GPV CSV,3,3,130,45,1,1,-99,10,2\r\n1,2,3,4\r\n\r\n5,-99\r\n")
open(os.path.join(d, "grid.ssv"), "wb").write(b"CIRRAN-GPV SSV 2 2 130 45 1 1 -99 0 1\n  1.5   2.5   9 9\n3.5\tx\n7 7\n")
# Headerless, for the layout taken from the first bytes: float32 big-endian 4 x 3, then text 3 x 2.
open(os.path.join(d, "layout-float"), "wb").write(bytes([0x08, 4, 3, 0, 0x9D]) + struct.pack(">12f", *range(12)))
open(os.path.join(d, "layout-text"), "wb").write(bytes([0x18, 3, 2, 1, 0x9D]) + b"skip\n1,2,3\n4,5,6\n")
PY

# Case files, indexes and terms files: the golden new case and the demo's cases.
mkdir -p "$seeds/case_file" "$seeds/case_index" "$seeds/terms"
cp "$root/tests/cases/golden/new_case.ATC" "$seeds/case_file/"
for f in "$root"/data/demo/cases/*; do
  n=$(basename "$f")
  case "$n" in
    *.ATC|*.atc) cp "$f" "$seeds/case_file/$n" ;;
    *.IDX|*.idx) cp "$f" "$seeds/case_index/$n" ;;
    *.DAT|*.dat) cp "$f" "$seeds/terms/$n" ;;
  esac
done

# The settings file nephow-cli writes from the defaults when there is none.
mkdir -p "$seeds/settings"
XDG_CONFIG_HOME="$work/config" "$cli" settings >/dev/null
cp "$work/config/nephow/NEPHOW.INI" "$seeds/settings/defaults.ini"
printf '[ORB_SETUP]\r\nSave=1\r\n; a comment\r\n[ENT_SETUP]\r\nPath="@:\\IMAGEJP"\r\n\r\n[EMP_SETUP]\nIRmax=300\n' > "$seeds/settings/small.ini"

# Hand-over frames: raise, initiate, poke of a file name, terminate, and a frame cut short.
mkdir -p "$seeds/handover"
python3 - "$seeds/handover" <<'PY'
import os, struct, sys
d = sys.argv[1]
def frame(t, payload=b""):
    return t + struct.pack("<I", len(payload)) + payload
conversation = (frame(b"I", b"NEPHOW\0NEPHOW\0") + frame(b"P", struct.pack("<H", 1) + b"FileName\0" +
                b"/data/IR20261212.z0300\0\0") + frame(b"T"))
open(os.path.join(d, "raise"), "wb").write(frame(b"R", b"\1"))
open(os.path.join(d, "conversation"), "wb").write(conversation)
open(os.path.join(d, "list"), "wb").write(frame(b"I", b"NEPHOW\0NEPHOW\0") + frame(b"P", struct.pack("<H", 1) +
         b"FileName\0/data\0IR20261212.z0300\0VS20261212.z0300\0\0"))
open(os.path.join(d, "cut"), "wb").write(conversation[:-3])
PY
echo "seeds written to $seeds"
