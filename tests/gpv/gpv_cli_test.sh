#!/bin/bash
# nephow-cli info and gpv on model-grid files written with Python's struct (both byte orders, the older
# layout, SZDD-compressed), and a damaged corpus refused with messages.
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli
need_tools mscompress
need_python struct json
export ASAN_OPTIONS=detect_leaks=0
/usr/bin/python3 "$src/tests/gpv/gpv_files.py" "$cli" "$work" || failed "model-grid files read differently"
exit $fail
