#!/usr/bin/env bash
# Performance figures of a built velto (not part of the test suite): velto
# runs on host 1 of a private two-host network, offscreen and under Xvfb
# with the xcb platform (without and with a window manager), the measuring
# peer (measure.py) on host 2. Prints a table of figures, the median of
# several runs with their spread; judges nothing. Needs root for the
# namespaces.
#
# Then presence across segments at scale (tests/net/run-segments-e2e.sh,
# each run its own network): 10 segments of 20 and of 25 instances with the
# periods of the re-sync and the silent-member check at a minute (a killed
# member and a moved address judged two minutes after, the steady state over
# five minutes: the checks of silent members come in rounds a period apart,
# so a short window says more of its phase than of the cost), and the steady
# state with the default periods at 250 instances over eleven minutes. A
# run skips, saying so, where the memory for its instances is not free.
#
#   tests/perf/run-perf.sh [BUILD_DIR [measure.py options]]      (make perf)
#   make perf PERF_ARGS="--runs 1 --configs xcb"
#   VELTO_PERF_SEGMENTS="10x20" VELTO_PERF_COST_SIZE="" make perf   (sizes; empty: none)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${1:-${VELTO_BUILD_DIR:-$ROOT/build}}
[ $# -gt 0 ] && shift # the rest goes to measure.py (--configs, --runs, --seconds, ...)
VELTO=$(cd "$BUILD_DIR" && pwd)/velto
PY=/usr/bin/python3

if [ ! -x "$VELTO" ]; then
    echo "run-perf: $VELTO is not built" >&2
    exit 1
fi
if grep -q 'CMAKE_BUILD_TYPE:STRING=Debug' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null; then
    echo "note: $BUILD_DIR is a debug build; its figures say little"
fi

# shellcheck source-path=SCRIPTDIR source=../net/netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-perf.XXXXXX)
netns_before_cleanup() {
    if [ -n "${VELTO_PERF_KEEP-}" ]; then
        echo "run-perf: files kept in $WORK"
    else
        rm -rf "$WORK"
    fi
}

netns_create 2
netns_wait_link 1
netns_wait_link 2
echo "velto: $VELTO ($(nproc) CPUs, $(uname -r))"
netns_exec 2 "$PY" -u "$ROOT/tests/perf/measure.py" --velto "$VELTO" \
    --velto-netns "$(netns_name 1)" --velto-address "$(netns_addr 1)" --work "$WORK" "$@"

read -r -a sizes <<<"${VELTO_PERF_SEGMENTS-10x20 10x25}"
for size in "${sizes[@]}"; do
    echo "== presence across segments, $size, periods of a minute"
    "$ROOT/tests/net/run-segments-e2e.sh" --segments "${size%x*}" --hosts "${size#*x}" \
        --resync 60 --silent 60 --steady 300 --later 120 || true
done
read -r -a sizes <<<"${VELTO_PERF_COST_SIZE-10x25}"
for size in "${sizes[@]}"; do
    echo "== presence across segments, $size, the default periods"
    # One whole silent period and then some: every member is asked once.
    "$ROOT/tests/net/run-segments-e2e.sh" --segments "${size%x*}" --hosts "${size#*x}" \
        --default-periods --cost-only --converge 360 --steady 660 || true
done
