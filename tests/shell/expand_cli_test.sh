#!/bin/bash
# nephow-cli expand against the outside tools: same bytes as the original and as msexpand, clear errors.
build=$1
cli="$build/nephow-cli"
[ -x "$cli" ] || { echo "nephow-cli not built"; exit 77; }
[ -x /usr/bin/mscompress ] && [ -x /usr/bin/msexpand ] || { echo "mscompress/msexpand missing"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A smooth field with noise, about 300 kB.
awk 'BEGIN { srand(5); v = 128; for (i = 0; i < 300000; i++) { v += int(rand() * 5) - 2;
      if (v < 0) v = 0; if (v > 255) v = 255; printf "%c", v } }' LC_ALL=C > "$tmp/FIELD.DAT" </dev/null
[ "$(stat -c %s "$tmp/FIELD.DAT")" -eq 300000 ] || fail "fixture size"
cp "$tmp/FIELD.DAT" "$tmp/orig"
/usr/bin/mscompress "$tmp/FIELD.DAT" >/dev/null || fail "mscompress"
"$cli" expand "$tmp/FIELD.DAT_" "$tmp/ours" || fail "expand exit status"
cmp "$tmp/ours" "$tmp/orig" || fail "expanded bytes differ from the original"
/usr/bin/msexpand < "$tmp/FIELD.DAT_" > "$tmp/theirs" || fail "msexpand"
cmp "$tmp/ours" "$tmp/theirs" || fail "differs from msexpand"

# A plain file is copied as it is.
"$cli" expand "$tmp/orig" "$tmp/copy" || fail "plain exit status"
cmp "$tmp/copy" "$tmp/orig" || fail "plain copy differs"

# A missing input: code -2 on stderr, non-zero exit, no output file.
if "$cli" expand "$tmp/none" "$tmp/out2" 2>"$tmp/err"; then fail "missing input accepted"; fi
grep -q "(-2)" "$tmp/err" || fail "missing input: no error code: $(cat "$tmp/err")"
[ ! -e "$tmp/out2" ] || fail "output written for a missing input"

# A truncated stream (long enough for its stated length to be possible): an error, no output.
size=$(stat -c %s "$tmp/FIELD.DAT_")
head -c $((size * 9 / 10)) "$tmp/FIELD.DAT_" > "$tmp/CUT_"
if "$cli" expand "$tmp/CUT_" "$tmp/out3" 2>"$tmp/err"; then fail "truncated stream accepted"; fi
grep -q "(-23)" "$tmp/err" || fail "truncated: no error code: $(cat "$tmp/err")"
[ ! -e "$tmp/out3" ] || fail "output written for a truncated stream"

# Wrong arguments: usage and status 2.
"$cli" expand only-one 2>/dev/null
[ $? -eq 2 ] || fail "usage status"
echo "ok"
