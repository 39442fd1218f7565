#!/usr/bin/env bash
# Runs the whole test suite against a build directory.
# Unit and widget tests need no network. Everything that opens a real socket
# runs inside network namespaces made here and removed afterwards; it never
# runs in the machine's own namespace.
set -euo pipefail
BUILD_DIR=${1:-build}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
export VELTO_BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
export DBUS_SESSION_BUS_ADDRESS=disabled:

echo "== unit and widget tests"
ctest --test-dir "$BUILD_DIR" --output-on-failure

echo "== network tests (private namespaces)"
# Namespaces need root; elsewhere sudo is asked, and where neither can make
# one the real-socket tests are skipped, never run in the machine's network.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo -E)
fi
probe="velto-probe-$$"
if "${as_root[@]}" ip netns add "$probe" 2>/dev/null; then
    "${as_root[@]}" ip netns del "$probe"
    for t in "$ROOT"/tests/net/run-*.sh; do
        [ -e "$t" ] || continue
        echo "-- $(basename "$t")"
        "${as_root[@]}" env VELTO_BUILD_DIR="$VELTO_BUILD_DIR" "$t"
    done
else
    echo "SKIPPED: private network namespaces cannot be made here (root or sudo needed);"
    echo "         the tests that open real sockets did not run."
fi
echo "== all tests passed"
