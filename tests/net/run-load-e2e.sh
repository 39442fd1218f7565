#!/usr/bin/env bash
# Load and signals end to end: the real velto on host 1 of a private
# two-host network, driven by load.py on host 2 (thousands of joins, a flood
# with SIGTERM in the middle, SIGTERM the moment the join is on the wire).
# The times are printed; a verdict fails only when an answer or a leave
# never comes within generous limits.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$(cd "$BUILD_DIR" && pwd)/velto
PY=/usr/bin/python3

if [ ! -x "$VELTO" ]; then
    echo "run-load-e2e: $VELTO is not built" >&2
    exit 1
fi

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-load.XXXXXX)
E2E_NAME="run-load-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"

netns_create 2
netns_wait_link 1
netns_wait_link 2
netns_exec 2 "$PY" -u "$ROOT/tests/net/load.py" --velto "$VELTO" \
    --velto-netns "$(netns_name 1)" --velto-address "$(netns_addr 1)" --work "$WORK" "$@"
