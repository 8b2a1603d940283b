#!/usr/bin/env bash
# nephow-cli settings on a fresh home: creates the settings file from the defaults, lists it as text and
# as JSON, and shows a changed value from an existing file (also a CP932 one, converted to UTF-8).
set -euo pipefail
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_python
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME"

"$cli" settings >"$work/out.txt"
ini="$XDG_CONFIG_HOME/nephow/NEPHOW.INI"
[ -f "$ini" ] || { echo "settings file not created at $ini"; exit 1; }
head -c 13 "$ini" | od -c | grep -q '\\r  \\n' || { echo "new file does not use CR LF"; exit 1; }
grep -qx $'Spd=1\r' "$ini" || { echo "default Spd missing"; exit 1; }
grep -qx $'Intra=RCVTOOL\r' "$ini" || { echo "default Intra missing"; exit 1; }
grep -qx '\[PRN_SETUP\]' "$work/out.txt" || { echo "text listing lacks PRN_SETUP"; exit 1; }
[ "$(head -n 2 "$work/out.txt")" = "$(printf '[ORB_SETUP]\nSave=OFF')" ] || { echo "listing order"; exit 1; }

"$cli" settings --json >"$work/out.json"
/usr/bin/python3 - "$work/out.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
# The per-type "max"/"min" entries follow "ORB_SETUP" at once; the owners follow in the section order, and
# after them the voice settings, the figure window's place and the explanation window's.
assert list(d) == ["ORB_SETUP", "EMP_SETUP", "ENT_SETUP", "COL_SETUP", "MSR_SETUP", "DRW_SETUP", "LST_SETUP",
                   "INF_SETUP", "PRN_SETUP", "EDT_SETUP", "CST_SETUP", "GPV_SETUP", "RGU_SETUP", "RGF_SETUP",
                   "GLM_SETUP", "MDM_SETUP", "SPC_SETUP", "FIG_SETUP", "EXP_SETUP"], list(d)
assert d["FIG_SETUP"] == {"Left": "0", "Top": "0", "Width": "0", "Height": "0"}, d["FIG_SETUP"]
assert d["SPC_SETUP"] == {"Voice": "", "Rate": "0", "Pitch": "0", "Volume": "100"}, d["SPC_SETUP"]
assert d["EXP_SETUP"] == {"Left": "0", "Top": "0", "Width": "0", "Height": "0", "Font": "0", "Group": "0",
                          "Talk": "OFF", "NoteW": "80"}, d["EXP_SETUP"]
# The satellite position's entries, then the measurement tools' switches.
assert d["MSR_SETUP"] == {"SatLat": "0.00", "SatLon": "140.00", "SatAlt": "35793.00", "SunGln": "OFF",
                          "MsrWnd": "OFF", "WndDrw": "OFF", "Synch": "OFF", "Scale": "ON"}, d["MSR_SETUP"]
assert d["EMP_SETUP"]["IRmax"] and d["ENT_SETUP"], d["EMP_SETUP"]
assert d["ORB_SETUP"]["Width"] == "651" and len(d["ORB_SETUP"]) == 34
assert d["COL_SETUP"]["GrdCol"] == "0,0,192"
PY

# An existing file with an out-of-range speed and a CP932 "Intra" (受信 = 0x8EF3 0x904D).
own="$work/own.ini"
printf '[ORB_SETUP]\r\nSpd=42\r\nJst=on\r\nIntra=\x8e\xf3\x90\x4d\r\n' >"$own"
before=$(od -An -tx1 "$own")
"$cli" settings --ini "$own" --json >"$work/own.json"
[ "$(od -An -tx1 "$own")" = "$before" ] || { echo "reading changed the file"; exit 1; }
/usr/bin/python3 - "$work/own.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))["ORB_SETUP"]
assert d["Spd"] == "1", d["Spd"]
assert d["Jst"] == "ON"
assert d["Intra"] == "\u53d7\u4fe1", d["Intra"]
PY

if "$cli" settings --bogus 2>/dev/null; then echo "bad option accepted"; exit 1; fi
echo ok
