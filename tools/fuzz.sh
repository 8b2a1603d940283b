#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz (those named, or all) with clang-14 (libFuzzer, AddressSanitizer,
# UBSan; the core only, no Qt) in build/fuzz and runs each for SECONDS (default 120), one after the other.
#
#   tools/fuzz.sh [--jobs J] [SECONDS] [TARGET...]                 e.g. tools/fuzz.sh 600 gpv_file
#   tools/fuzz.sh [--jobs J] --runs N [--max-time SECONDS] [TARGET...]
#
# With --runs each target runs until it has executed N inputs, SECONDS (default 86400) staying as a cap;
# the report then tells whether it got there (its executions column below N means the cap ended it).
# With --jobs J a target is fuzzed by J processes at once (one a core), sharing one corpus folder: each
# takes up the others' new inputs as they are written, and N is shared out among them. The report gives
# their executions added up.
#
# Per target: the seeds (tests/fuzz/seeds/T) and the kept corpus (tests/fuzz/corpus/T) are fuzzed with the
# target's dictionary (tests/fuzz/dict/T.dict when there is one); new crashes, hangs and out-of-memory
# inputs are written to tests/fuzz/crashes/T/ (commit them with the fix: ./test.sh runs them); the corpus
# is then minimised back into tests/fuzz/corpus/T. A summary (executions, edges covered, seconds, what was
# found) goes to build/fuzz/report.txt (or NEPHOW_FUZZ_REPORT). Exit status 1 when anything was found.
# Interrupting the fuzzers (SIGINT to the *_fuzz processes) ends the run early with the corpus merged.
set -uo pipefail
NEPHOW_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$NEPHOW_ROOT/scripts/common.sh"

seconds=120
runs=""
jobs=1
if [ "${1:-}" = "--jobs" ]; then
  jobs=${2:?--jobs needs a number of processes}
  shift 2
  [[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "--jobs needs a number of processes" >&2; exit 2; }
fi
case "${1:-}" in
  --runs)
    runs=${2:?--runs needs a number of executions}
    shift 2
    seconds=86400
    if [ "${1:-}" = "--max-time" ]; then
      seconds=${2:?--max-time needs a number of seconds}
      shift 2
    fi
    ;;
  [0-9]*)
    seconds=$1
    shift
    ;;
esac
run_limit=()
[ -n "$runs" ] && run_limit=(-runs="$(( (runs + jobs - 1) / jobs ))")
nephow_install_missing "${NEPHOW_PACKAGES[@]}" clang-14 libclang-rt-14-dev || exit 1

fuzz="$NEPHOW_ROOT/tests/fuzz"
build="$NEPHOW_ROOT/build/fuzz"
CC=clang-14 CXX=clang++-14 cmake -S "$fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$fuzz"/*_fuzz.cpp; do t=$(basename "$f" _fuzz.cpp); targets+=("$t"); done
fi
# Only the targets to run are built (a run of one target does not wait for the others' builds).
cmake --build "$build" -j "${NEPHOW_FUZZ_JOBS:-$(nproc)}" $(printf -- '--target %s_fuzz ' "${targets[@]}") || exit 1

# The targets that read files write each input to a scratch file: in memory where there is a tmpfs, in a
# folder of each run that is removed after it.
scratch_base=${TMPDIR:-/tmp}
[ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && scratch_base=/dev/shm

# The inputs in a crashes folder that are findings: a slow input left by an earlier run is none, so it cannot
# hide a new crash from the count before and after a run.
findings() { find "$1" -type f ! -name .gitkeep ! -name 'slow-unit-*' | wc -l; }

report=${NEPHOW_FUZZ_REPORT:-$build/report.txt}
printf "%-18s %12s %8s %8s %5s  %s\n" target executions edges seconds jobs found > "$report"
found_any=0
for t in "${targets[@]}"; do
  exe="$build/${t}_fuzz"
  [ -x "$exe" ] || { echo "no fuzz target $t" >&2; found_any=1; continue; }
  seeds="$fuzz/seeds/$t" corpus="$fuzz/corpus/$t" crashes="$fuzz/crashes/$t" work="$build/work/$t"
  mkdir -p "$corpus" "$crashes" "$work"
  dict=()
  [ -f "$fuzz/dict/$t.dict" ] && dict=(-dict="$fuzz/dict/$t.dict")
  log="$build/$t.log"
  before=$(findings "$crashes")
  start=$(date +%s)
  # Each process (libFuzzer's own, no forked jobs) on one core; inputs up to 64 KB (an image file with its
  # calibration and a few rows); 30 s for one input is a hang, 2 GB of memory a leak of unbounded memory.
  # The first corpus folder (work) is where every process writes its new inputs and reads the others'.
  scratch=$(mktemp -d "$scratch_base/nephow-fuzz-run.XXXXXX")
  logs=() pids=()
  for k in $(seq 1 "$jobs"); do
    klog=$log
    [ "$k" -gt 1 ] && klog="$build/$t.$k.log"
    logs+=("$klog")
    TMPDIR=$scratch ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$exe" -max_total_time="$seconds" "${run_limit[@]}" -max_len=65536 -timeout=30 -rss_limit_mb=2048 \
        -malloc_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$crashes/" "${dict[@]}" \
        "$work" "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ) > "$klog" 2>&1 &
    pids+=($!)
  done
  # A process that stops on a finding (or is interrupted) stops the others: the run ends there.
  status=0
  while [ ${#pids[@]} -gt 0 ]; do
    wait -n -p ended "${pids[@]}"
    rc=$?
    left=()
    for pid in "${pids[@]}"; do [ "$pid" != "$ended" ] && left+=("$pid"); done
    pids=("${left[@]}")
    if [ "$rc" -ne 0 ] && [ "$status" -eq 0 ]; then
      status=$rc
      [ ${#pids[@]} -gt 0 ] && kill -INT "${pids[@]}" 2>/dev/null
    fi
  done
  elapsed=$(( $(date +%s) - start ))
  execs="" edges=""
  for klog in "${logs[@]}"; do
    e=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$klog" | tail -1 | grep -o '[0-9]*$')
    [ -n "$e" ] && execs=$(( ${execs:-0} + e ))
    c=$(grep -oE '(DONE|INITED|NEW|REDUCE|pulse) +cov: [0-9]+' "$klog" | tail -1 | grep -oE '[0-9]+$')
    [ -n "$c" ] && { [ -z "$edges" ] || [ "$c" -gt "$edges" ]; } && edges=$c
  done
  # An input that took over 10 s without reaching the 30 s of a hang is written as "slow-unit-*": not a
  # finding (a stall of the whole machine writes one in every process at once), so it goes to build/fuzz/slow/T
  # to be timed again on its own, and the report names it.
  slow=$(find "$crashes" -type f -name 'slow-unit-*' | wc -l)
  if [ "$slow" -gt 0 ]; then
    mkdir -p "$build/slow/$t"
    find "$crashes" -type f -name 'slow-unit-*' -exec mv -t "$build/slow/$t/" {} +
  fi
  after=$(findings "$crashes")
  found="none"
  # 72 is libFuzzer's exit status when interrupted.
  if [ "$status" -eq 72 ] && [ "$after" -eq "$before" ]; then
    found="none (interrupted)"
  elif [ "$status" -ne 0 ] || [ "$after" -gt "$before" ]; then
    found="FOUND (exit $status, $((after - before)) new input(s) in tests/fuzz/crashes/$t; see $log)"
    found_any=1
  fi
  # The corpus is minimised: the kept corpus and this run's finds, merged into the fewest inputs that
  # reach the same coverage.
  rm -rf "$corpus.new" && mkdir -p "$corpus.new"
  if TMPDIR=$scratch "$exe" -merge=1 -max_len=65536 -timeout=30 -rss_limit_mb=2048 "$corpus.new" "$corpus" "$work" \
      > "$build/$t.merge.log" 2>&1; then
    rm -rf "$corpus" && mv "$corpus.new" "$corpus"
  else
    rm -rf "$corpus.new"
  fi
  rm -rf "$scratch"
  [ "$slow" -gt 0 ] && found="$found; $slow slow input(s) over 10 s in build/fuzz/slow/$t"
  printf "%-18s %12s %8s %8s %5s  %s\n" "$t" "${execs:-?}" "${edges:-?}" "$elapsed" "$jobs" "$found" | tee -a "$report"
done
echo "summary: $report"
exit $found_any
