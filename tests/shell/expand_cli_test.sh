#!/bin/bash
# nephow-cli expand against the outside tools: same bytes as the original and as msexpand, clear errors.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools mscompress msexpand

# A smooth field with noise, about 300 kB.
awk 'BEGIN { srand(5); v = 128; for (i = 0; i < 300000; i++) { v += int(rand() * 5) - 2;
      if (v < 0) v = 0; if (v > 255) v = 255; printf "%c", v } }' LC_ALL=C > "$work/FIELD.DAT" </dev/null
[ "$(stat -c %s "$work/FIELD.DAT")" -eq 300000 ] || die "fixture size"
cp "$work/FIELD.DAT" "$work/orig"
/usr/bin/mscompress "$work/FIELD.DAT" >/dev/null || die "mscompress"
"$cli" expand "$work/FIELD.DAT_" "$work/ours" || die "expand exit status"
cmp "$work/ours" "$work/orig" || die "expanded bytes differ from the original"
/usr/bin/msexpand < "$work/FIELD.DAT_" > "$work/theirs" || die "msexpand"
cmp "$work/ours" "$work/theirs" || die "differs from msexpand"

# A plain file is copied as it is.
"$cli" expand "$work/orig" "$work/copy" || die "plain exit status"
cmp "$work/copy" "$work/orig" || die "plain copy differs"

# A missing input: code -2 on stderr, non-zero exit, no output file.
if "$cli" expand "$work/none" "$work/out2" 2>"$work/err"; then die "missing input accepted"; fi
grep -q "(-2)" "$work/err" || die "missing input: no error code: $(cat "$work/err")"
[ ! -e "$work/out2" ] || die "output written for a missing input"

# A truncated stream (long enough for its stated length to be possible): an error, no output.
size=$(stat -c %s "$work/FIELD.DAT_")
head -c $((size * 9 / 10)) "$work/FIELD.DAT_" > "$work/CUT_"
if "$cli" expand "$work/CUT_" "$work/out3" 2>"$work/err"; then die "truncated stream accepted"; fi
grep -q "(-23)" "$work/err" || die "truncated: no error code: $(cat "$work/err")"
[ ! -e "$work/out3" ] || die "output written for a truncated stream"

# Wrong arguments: usage and status 2.
"$cli" expand only-one 2>/dev/null
[ $? -eq 2 ] || die "usage status"
echo "ok"
