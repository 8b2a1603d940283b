#!/bin/bash
# nephow-cli info on image data files written by an independent fixture writer (plain, damaged and SZDD
# copies): every field it prints must match what the writer put in, every damaged file gets its error code.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools mscompress
need_python
# Without an "info" subcommand the program lists the ones it has.
"$cli" no-such-subcommand 2>&1 | grep -qw info || die "nephow-cli has no info subcommand"
# A fresh settings folder: the defaults (no in-memory compression, no corrections) hold.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME"

/usr/bin/python3 "$src/tools/imagefixtures.py" "$work/fixtures" || { echo "FAIL: fixture writer"; exit 1; }
/usr/bin/python3 "$src/tests/imagedata/image_fixtures_compare.py" "$cli" "$work/fixtures" || fail=1
exit $fail
