#!/bin/bash
# nephow-cli info on image data files written by an independent fixture writer (plain, damaged and SZDD
# copies): every field it prints must match what the writer put in, every damaged file gets its error code.
build=$1
source=$2
cli="$build/nephow-cli"
[ -x "$cli" ] || { echo "nephow-cli not built"; exit 77; }
# Without an "info" subcommand the program lists the ones it has.
if ! "$cli" no-such-subcommand 2>&1 | grep -qw info; then
    echo "nephow-cli has no info subcommand yet"
    exit 77
fi
[ -x /usr/bin/mscompress ] || echo "note: /usr/bin/mscompress missing, no SZDD copies"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A fresh settings folder: the defaults (no in-memory compression, no corrections) hold.
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config"
mkdir -p "$HOME"

/usr/bin/python3 "$source/tools/imagefixtures.py" "$tmp/fixtures" || { echo "FAIL: fixture writer"; exit 1; }
/usr/bin/python3 "$source/tests/imagedata/image_fixtures_compare.py" "$cli" "$tmp/fixtures"
