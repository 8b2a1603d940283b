#!/bin/bash
# The explanation of a time printed as the "画像解説" window prints it (nephow-cli case --text --pdf):
# pdftotext of the pages gives the block's visible text, which Python knows from how it wrote the markup;
# nephow-cli case --text --stripped gives the same text; a long block runs over several pages; a time
# without a block is refused with the pane's message.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools pdftotext pdfinfo
export ASAN_OPTIONS=detect_leaks=0
cd "$work" || die "no work folder"

/usr/bin/python3 - <<'PY' || die "cannot write the fixture"
# Each shown line as (markup, visible text); "ソ" and "表" end in the byte '\', "ボ" and "マ" in '{' and '}'.
lines = [
    ("台風{-CRED ソ表ボマ}号は{-DBU 北上}しています。", "台風ソ表ボマ号は北上しています。"),
    ("詳しくは{-G\"REPORT.PDF\" 解析資料 report of today}を参照。", "詳しくは解析資料 report of todayを参照。"),
    ("用語{-H 前線}と図{-F\"2\" Fig.2}、\\{括弧\\}。", "用語前線と図Fig.2、{括弧}。"),
    ("tab\tstop\tline (a+b) $100!", "tab\tstop\tline (a+b) $100!"),
]
for i in range(140):
    lines.append((f"行{i:03d} " + "雲域が東に進む。" * 3 + f" line {i} of the long block", f"行{i:03d} " + "雲域が東に進む。" * 3 + f" line {i} of the long block"))
text = "[TITLE]\n試験事例\n[IMAGE]\n1 IR\n2026.12.12.06.00Z IR00.IR\n[TEXT]\n概要の行\n"
text += "<<2026.12.12.06.00Z>>\n\n//MARK TY 20 130\n"
for n, (markup, _) in enumerate(lines):
    text += markup + "\n"
    if n == 1:
        text += "//LINE 30 120 31 121\n"
text += "<<TEXT_END>>\n"
open("CASE.ATC", "wb").write(text.replace("\n", "\r\n").encode("cp932"))
open("expected.txt", "w", encoding="utf-8").write("\n".join(v for _, v in lines) + "\n")
PY

squash() { tr -d ' \t\r\n\f'; }

"$cli" case CASE.ATC --text 2026.12.12.06.00Z --pdf block.pdf || failed "printing the block failed"
pages=$(pdfinfo block.pdf | awk '/^Pages:/ {print $2}')
[ "${pages:-0}" -ge 2 ] || failed "a block of 144 lines printed on ${pages:-0} pages"
pdftotext -enc UTF-8 block.pdf printed.txt || failed "pdftotext cannot read the printout"
[ "$(squash < printed.txt)" = "$(squash < expected.txt)" ] ||
    failed "the printout's text differs from the block's: $(diff <(squash < printed.txt | fold -w 80) <(squash < expected.txt | fold -w 80) | head -5)"

"$cli" case CASE.ATC --text 2026.12.12.06.00Z --stripped > stripped.txt || failed "--stripped failed"
cmp -s stripped.txt expected.txt || failed "--stripped differs: $(diff stripped.txt expected.txt | head -5)"
[ "$(squash < stripped.txt)" = "$(squash < printed.txt)" ] || failed "--stripped and the printout differ"

# Marked-up lines as written, command lines left out.
"$cli" case CASE.ATC --text 2026.12.12.06.00Z > marked.txt || failed "--text failed"
head -n 2 marked.txt | tail -n 1 | grep -qF '{-G"REPORT.PDF" 解析資料 report of today}' || failed "the marked-up link line is missing"
grep -q '^//' marked.txt && failed "a command line is printed"

# While animating (--summary) the summary; a time without a block: the pane's message, status 1.
[ "$("$cli" case CASE.ATC --text 2026.12.12.06.00Z --summary --stripped)" = "概要の行" ] || failed "the summary differs"
out=$("$cli" case CASE.ATC --text 2026.12.12.07.00Z 2>&1)
[ $? -eq 1 ] || failed "a time without a block is not refused"
case "$out" in *該当の解説文がありません*) ;; *) failed "no message for a time without a block: $out" ;; esac
exit $fail
