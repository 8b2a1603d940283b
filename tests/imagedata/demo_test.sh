#!/usr/bin/env bash
# The demo volume generator: a short period is written twice; names, sizes, headers, calibration tables and
# the weather in the pixels are checked by an independent reader, and the two runs must be identical.
set -euo pipefail
. "$2/tests/support/preamble.sh" "$@"
need_built nephow-cli make_demo
need_tools msexpand
need_python

# The generator is built with the program (in a sanitizer build under the same sanitizers).
ln -s "$build/make_demo" "$work/make_demo"
"$work/make_demo" --from 0600 --to 0630 "$work/a"
"$work/make_demo" --from 0600 --to 0630 "$work/b"
diff -r "$work/a" "$work/b" >/dev/null || { echo "two runs of the generator differ"; exit 1; }

# Bad arguments are refused, and nothing is written.
for bad in "--from 0615" "--from 0700 --to 0600" "--to 2400" "--bogus"; do
  # shellcheck disable=SC2086
  if "$work/make_demo" $bad "$work/c" 2>/dev/null; then echo "accepted: $bad"; exit 1; fi
  [ ! -e "$work/c" ] || { echo "wrote a volume for: $bad"; exit 1; }
done

/usr/bin/python3 "$src/tests/imagedata/demo_check.py" "$work/a" 0600 0630
# The first images of the day were scanned the evening before.
"$work/make_demo" --from 0000 --to 0030 "$work/midnight"
/usr/bin/python3 "$src/tests/imagedata/demo_check.py" "$work/midnight" 0000 0030
# At night fog shows at 3.7 micrometres and thin cirrus in the split window.
"$work/make_demo" --from 2100 --to 2130 "$work/night"
/usr/bin/python3 "$src/tests/imagedata/demo_check.py" "$work/night" 2100 2130

# The compressed files expand, with Debian's msexpand and with NEPHOW's file layer, to what the generator
# writes uncompressed.
"$work/make_demo" --no-szdd --from 0600 --to 0630 "$work/plain"
compressed=0
for f in "$work"/a/jp12/*; do
  name=$(basename "$f")
  if [ "$(head -c 4 "$f" | tr -d '\0')" = SZDD ]; then
    compressed=$((compressed + 1))
    msexpand <"$f" | cmp -s - "$work/plain/jp12/$name" || { echo "$name does not expand to the plain file"; exit 1; }
    "$build/nephow-cli" expand "$f" "$work/expanded" && cmp -s "$work/expanded" "$work/plain/jp12/$name" ||
      { echo "nephow-cli expand does not give the plain $name"; exit 1; }
  else
    cmp -s "$f" "$work/plain/jp12/$name" || { echo "$name differs from the plain run"; exit 1; }
  fi
done
[ "$compressed" -eq 4 ] || { echo "expected 4 compressed files, found $compressed"; exit 1; }
