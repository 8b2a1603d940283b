# shellcheck shell=bash
# The common start of the script tests. CMake runs each as `bash tests/<folder>/<name>_test.sh BUILD SOURCE`,
# and each begins with
#     . "$2/tests/support/preamble.sh" "$@"
# which gives it:
#     build, src      the build and source folders
#     cli             "$build/nephow-cli" (need_built checks it is there)
#     work            a fresh temporary folder, removed when the script ends
#     fail            0 until `failed` sets it; end the script with `exit $fail`
#     failed MSG      reports a failed check and goes on
#     die MSG         reports a failure and ends the script with status 1
#     need_built P... programs of the build that must be there
#     need_tools T... outside programs that must be on PATH
#     need_python M...  modules that Debian's /usr/bin/python3 must import
# ./test.sh installs every outside program and module the tests use (scripts/common.sh
# NEPHOW_TEST_PACKAGES), so a missing one is a failure: nothing here skips.

if [ $# -lt 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
    echo "FAIL: usage: bash $0 BUILD_DIR SOURCE_DIR" >&2
    exit 1
fi
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
cli=$build/nephow-cli
fail=0

failed() {
    echo "FAIL: $*"
    fail=1
}
die() {
    echo "FAIL: $*"
    exit 1
}
need_built() {
    local p
    for p in "$@"; do
        [ -x "$build/$p" ] || die "$build/$p is not built"
    done
}
need_tools() {
    local t
    for t in "$@"; do
        command -v "$t" >/dev/null || die "outside program $t is missing (./test.sh installs it)"
    done
}
need_python() {
    local m
    [ -x /usr/bin/python3 ] || die "/usr/bin/python3 is missing (./test.sh installs it)"
    for m in "$@"; do
        /usr/bin/python3 -c "import $m" 2>/dev/null ||
            die "/usr/bin/python3 cannot import $m (./test.sh installs its Debian package)"
    done
}

work=$(mktemp -d) || die "cannot make a temporary folder"
[ -n "$work" ] && [ -d "$work" ] || die "cannot make a temporary folder"
trap 'rm -rf "$work"' EXIT
