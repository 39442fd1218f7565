#!/usr/bin/env bash
# Runs the whole test suite against a build directory.
# Unit and widget tests need no network. Everything that opens a real socket
# runs inside network namespaces made here and removed afterwards; it never
# runs in the machine's own namespace.
#
# Stages: the programs the suite runs against what scripts/setup.sh installs,
# format and clang-tidy checks, unit and widget tests, the same tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer (a second build
# in BUILD_DIR-asan), installation and the Debian package, the fuzz targets
# for a bounded time (a clang build in BUILD_DIR-fuzz), and the network tests. Every stage runs even when an
# earlier one failed; the summary gives each stage's result and time.
set -euo pipefail
BUILD_DIR=${1:-build}
BUILD_DIR=${BUILD_DIR%/}
ASAN_DIR=$BUILD_DIR-asan
ROOT=$(cd "$(dirname "$0")/.." && pwd)
export VELTO_BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
export DBUS_SESSION_BUS_ADDRESS=disabled:

# The folders held to .clang-format: all of them.
FORMAT_FOLDERS=(src tests bench)

tools_check() {
    "$ROOT/scripts/check-tools.sh"
}

format_check() {
    "$ROOT/scripts/check-format.sh" "${FORMAT_FOLDERS[@]}"
}

tidy_check() {
    "$ROOT/scripts/check-tidy.sh" "$BUILD_DIR"
}

unit_tests() {
    ctest --test-dir "$BUILD_DIR" --output-on-failure
}

sanitizer_tests() {
    cmake -S "$ROOT" -B "$ASAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DVELTO_SANITIZE=ON -DVELTO_BENCH=OFF >/dev/null
    cmake --build "$ASAN_DIR"
    local lsan=
    # Leaks inside system libraries that are not ours to fix, by library.
    if [ -f "$ROOT/tests/lsan.supp" ]; then
        lsan="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
    fi
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=$lsan \
        ctest --test-dir "$ASAN_DIR" --output-on-failure
}

install_check() {
    # cmake --install into a scratch prefix, desktop-file-validate, the .deb.
    "$ROOT/scripts/check-install.sh" "$BUILD_DIR"
}

fuzz_tests() {
    # About 20 seconds for each libFuzzer target, in a clang build of its own.
    "$ROOT/scripts/run-fuzz.sh" "$BUILD_DIR-fuzz" "${VELTO_FUZZ_SECONDS:-20}"
}

network_tests() {
    # Namespaces need root; elsewhere sudo is asked, and where neither can make
    # one the real-socket tests are skipped, never run in the machine's network.
    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        as_root=(sudo -E)
    fi
    local probe="velto-probe-$$"
    if "${as_root[@]}" ip netns add "$probe" 2>/dev/null; then
        "${as_root[@]}" ip netns del "$probe"
        # Every script runs, so that one failure does not hide the next.
        local t failed_scripts=()
        for t in "$ROOT"/tests/net/run-*.sh; do
            [ -e "$t" ] || continue
            echo "-- $(basename "$t")"
            "${as_root[@]}" env VELTO_BUILD_DIR="$VELTO_BUILD_DIR" "$t" ||
                failed_scripts+=("$(basename "$t")")
        done
        if [ "${#failed_scripts[@]}" -gt 0 ]; then
            echo "network scripts that failed: ${failed_scripts[*]}"
            return 1
        fi
    else
        echo "SKIPPED: private network namespaces cannot be made here (root or sudo needed);"
        echo "         the tests that open real sockets did not run."
    fi
}

summary=()
failed=0
# Runs one stage in a subshell of its own, where -e holds, and records how
# it ended and how long it took.
stage() {
    local title=$1 fn=$2 start rc
    echo "== $title"
    start=$(date +%s%N)
    set +e
    (set -e; "$fn")
    rc=$?
    set -e
    local ms=$((($(date +%s%N) - start) / 1000000))
    local took
    took=$(printf '%d.%d s' $((ms / 1000)) $((ms % 1000 / 100)))
    if [ $rc -eq 0 ]; then
        summary+=("$(printf '  %-40s %9s  ok' "$title" "$took")")
    else
        summary+=("$(printf '  %-40s %9s  FAILED' "$title" "$took")")
        failed=1
    fi
    echo "-- $title: $took"
}

stage "programs from setup.sh's packages" tools_check
stage "format check (${FORMAT_FOLDERS[*]})" format_check
stage "clang-tidy" tidy_check
stage "unit and widget tests" unit_tests
stage "unit and widget tests, ASan+UBSan" sanitizer_tests
stage "install and package" install_check
stage "fuzzing, ASan+UBSan (libFuzzer)" fuzz_tests
stage "network tests (private namespaces)" network_tests

echo "== summary"
printf '%s\n' "${summary[@]}"
if [ $failed -ne 0 ]; then
    echo "== some stages FAILED"
    exit 1
fi
echo "== all tests passed"
