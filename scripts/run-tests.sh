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
for t in "$ROOT"/tests/net/run-*.sh; do
    [ -e "$t" ] || continue
    echo "-- $(basename "$t")"
    "$t"
done
echo "== all tests passed"
