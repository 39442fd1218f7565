#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (coverage instrumentation,
# AddressSanitizer and UndefinedBehaviorSanitizer over every layer) and runs
# each for a bounded time from its seed corpus in tests/fuzz/corpus. A crash,
# a sanitizer report, a leak or a broken check fails the run; the input that
# did it is left in FUZZ_DIR/artifacts. Prints the edges each target reached.
#
#   scripts/run-fuzz.sh [FUZZ_DIR] [SECONDS_PER_TARGET]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
FUZZ_DIR=${1:-$ROOT/build-fuzz}
SECONDS_EACH=${2:-20}
TARGETS=(datagram sequence textfile synclists settings)
declare -A MAX_LEN=([datagram]=8195 [sequence]=16384 [textfile]=20000 [synclists]=1300 [settings]=4096)
# A run of datagrams to one instance must never ask for a large block at
# once: the display and the roster stay small whatever the peers send.
declare -A MALLOC_LIMIT_MB=([sequence]=64)

if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ is missing (scripts/setup.sh installs it)" >&2
    exit 1
fi
CXX=clang++ cmake -S "$ROOT" -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELTO_FUZZ=ON -DVELTO_BENCH=OFF >/dev/null
mapfile -t binaries < <(printf 'velto_%s_fuzz\n' "${TARGETS[@]}")
cmake --build "$FUZZ_DIR" --target "${binaries[@]}"

export QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=disabled:
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
results=()
mkdir -p "$FUZZ_DIR/artifacts"
for t in "${TARGETS[@]}"; do
    # The in-tree seeds stay as they are; what the run finds stays in the
    # build tree, so a later run starts from it.
    work="$FUZZ_DIR/corpus/$t"
    mkdir -p "$work"
    log="$FUZZ_DIR/fuzz-$t.log"
    echo "-- $t: ${SECONDS_EACH} s"
    set +e
    "$FUZZ_DIR/tests/fuzz/velto_${t}_fuzz" -max_total_time="$SECONDS_EACH" \
        -max_len="${MAX_LEN[$t]}" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        -malloc_limit_mb="${MALLOC_LIMIT_MB[$t]:-2048}" \
        -artifact_prefix="$FUZZ_DIR/artifacts/$t-" "$work" "$ROOT/tests/fuzz/corpus/$t" \
        >"$log" 2>&1
    rc=$?
    set -e
    edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    rss=$(grep -o 'stat::peak_rss_mb: *[0-9]*' "$log" | grep -o '[0-9]*$')
    if [ $rc -ne 0 ]; then
        failed=1
        grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -20
        results+=("$(printf '  %-10s FAILED (exit %d), log %s' "$t" "$rc" "$log")")
    else
        results+=("$(printf '  %-10s ok  edges %6s  runs %9s  peak rss %5s MB' \
            "$t" "${edges:-?}" "${runs:-?}" "${rss:-?}")")
    fi
done
printf '%s\n' "${results[@]}"
exit $failed
