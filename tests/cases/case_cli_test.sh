#!/bin/bash
# nephow-cli case on case files and indexes written by Python's cp932 codec (not by our writer): the
# JSON of a case with awkward double-byte names, its "W" labels, start state and text blocks; an image
# list announced longer than it is; a bad index.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_python json
export ASAN_OPTIONS=detect_leaks=0
/usr/bin/python3 - "$cli" "$work" <<'PY' || failed "case files read differently"
import json, subprocess, sys
cli, work = sys.argv[1], sys.argv[2]

def write(name, text):
    path = f"{work}/{name}"
    with open(path, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("cp932"))
    return path

def run(path):
    r = subprocess.run([cli, "case", path, "--json"], capture_output=True)
    return r.returncode, json.loads(r.stdout.decode("utf-8"))

case = write("ソ表.ATC", """[TITLE]
台風ソ表ボマ号の発達
[EXEC]
NEPHOW
[NOTE]
用語.DAT
[SUBDIR]
IMAGE=画像;more
DATA=資料
[IMAGE]
2 IR WV
2026.12.12.01W "IR ソ.IR" WV0030.WV
2026.12.12.01.00Z IR0100.IR
[INIT]
IMAGE=IR
TIME=2026.12.12.01W
TEXT=ON
FONT=14
ZOOM=20,125,35,140
[TEXT]
概要：台風と前線
//MARK 25.0 130.0
<<2026.12.12.01W>>
目の周りに{-CRED 発達した}対流雲
//#3
//CIRCLE 25 130 26 131
<<TEXT_END>>
""")
code, j = run(case)
assert code == 0, code
assert j["title"] == "台風ソ表ボマ号の発達", j["title"]
assert j["exec"] == "NEPHOW" and j["note"] == "用語.DAT"
assert j["subdirs"] == {"image": ["画像", "more"], "data": ["資料"]}, j["subdirs"]
im = j["images"]
assert im["valid"] and im["count"] == 2 and im["types"] == ["IR", "WV"], im
assert [t["time"] for t in im["times"]] == ["2026.12.12.00.30Z", "2026.12.12.01.00Z"], im["times"]
assert im["times"][0]["files"] == ["IR ソ.IR", "WV0030.WV"], im["times"][0]
ini = j["init"]
assert ini["image"] == "IR" and ini["time"] == "2026.12.12.00.30Z" and ini["text"] is True, ini
assert ini["anim"] is None and ini["font"] == 14 and ini["zoom"] == [20, 125, 35, 140], ini
tx = j["text"]
assert tx["ended"] and tx["summary"]["text"] == "概要：台風と前線\r\n", tx["summary"]
assert tx["summary"]["commands"][0]["keyword"] == "MARK", tx["summary"]
b = tx["blocks"][0]
assert b["time"] == "2026.12.12.00.30Z" and b["text"] == "目の周りに発達した対流雲\r\n", b
assert [(c["keyword"], c["group"]) for c in b["commands"]] == [(None, 3), ("CIRCLE", 3)], b["commands"]
assert j["rejected"] == [], j["rejected"]

short = write("short.ATC", "[IMAGE]\n3 IR\n2026.12.12.00Z a.IR\n[TEXT]\n<<TEXT_END>>\n")
code, j = run(short)
assert code == 1 and not j["images"]["valid"] and j["images"]["message"] == "解説データが異常です", j["images"]

index = write("ORB.IDX", '; demo\nNUMBER=2\n[ARTICLS]\n"ソ表.ATC"  台風の発達\n"front.ATC"  前線\n')
code, j = run(index)
assert code == 0 and j["entries"] == [{"file": "ソ表.ATC", "title": "台風の発達"},
                                      {"file": "front.ATC", "title": "前線"}], j
bad = write("BAD.IDX", 'NUMBER=3\n[ARTICLS]\n"a.ATC"  one\n')
code, j = run(bad)
assert code == 1 and j["message"] == "事例データが異常です", j
PY

# A new case from the demo day: every half-hour time with its five images, the model runs where they change.
"$cli" case --write-new "$work/new.ATC" "$src/data/demo/day12" >/dev/null 2>&1 || failed "write-new failed"
/usr/bin/python3 - "$cli" "$work/new.ATC" <<'PY' || failed "the new case reads back differently"
import json, subprocess, sys
raw = open(sys.argv[2], "rb").read()
assert b"\r\n" in raw and b"\n" not in raw.replace(b"\r\n", b""), "CR LF line ends"
text = raw.decode("cp932")
assert text.startswith("[TITLE]\r\n事例タイトル\r\n"), text[:40]
j = json.loads(subprocess.run([sys.argv[1], "case", sys.argv[2], "--json"], capture_output=True).stdout)
im = j["images"]
assert im["valid"] and im["count"] == len(im["times"]) == 48, (im["count"], len(im["times"]))
times = [t["time"] for t in im["times"]]
assert times[0] == "2026.12.12.00.00Z" and times[-1] == "2026.12.12.23.30Z", times
gl = [f for t in im["times"] for f in t["files"] if f.startswith("GL")]
assert gl == sorted(set(gl)) and len(gl) >= 1, gl
assert all(len([f for f in t["files"] if not f.startswith("GL")]) == 5 for t in im["times"]), im["times"][0]
assert [b["time"] for b in j["text"]["blocks"]] == times
assert j["rejected"] == []
PY
exit $fail
