#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and UBSan on) and runs the whole suite
# in parallel, GUI tests under Xvfb. Ends with "N passed, N failed".
set -uo pipefail
NEPHOW_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$NEPHOW_ROOT/scripts/common.sh"

nephow_install_missing "${NEPHOW_PACKAGES[@]}" "${NEPHOW_TEST_PACKAGES[@]}" || { echo "0 passed, 1 failed"; exit 1; }
build="$NEPHOW_ROOT/build/test"
if ! nephow_build "$build" RelWithDebInfo -DNEPHOW_SANITIZE=ON -DNEPHOW_BENCH=ON; then
  echo "build failed"
  echo "0 passed, 1 failed"
  exit 1
fi
# The demo volume is for run.sh and manual checks; demo_test covers the generator itself.
nephow_make_demo "$build" || echo "warning: the demo data volume data/demo could not be written" >&2

# One X server for every GUI test of the run.
xvfb_pid=""
if command -v Xvfb >/dev/null; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    break
  done
fi
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null' EXIT
unset WAYLAND_DISPLAY

# New memory is filled with a non-zero byte, so that a byte a reader forgets to write shows in the results.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0:max_malloc_fill_size=268435456}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
log="$build/ctest.log"
(cd "$build" && ctest -j "$(nproc)" --output-on-failure --timeout 600 "$@") 2>&1 | tee "$log"
status=${PIPESTATUS[0]}

passed=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed' "$log")
skipped=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*Skipped' "$log")
failed=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(\*\*\*Failed|\*\*\*Exception|\*\*\*Timeout|Not Run)' "$log")
if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; fi
line="$passed passed, $failed failed"
[ "$skipped" -gt 0 ] && line="$line, $skipped skipped"
echo "$line"
[ "$status" -eq 0 ] && [ "$failed" -eq 0 ]
