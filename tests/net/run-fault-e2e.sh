#!/usr/bin/env bash
# Floods and faults end to end: the real velto on host 1 of a private
# two-host network, driven by fault.py on host 2 (hostile datagrams from a
# second address of its own and 1,000 joins, then hostile settings files
# under Xvfb). The figures are printed; a verdict fails only on a lost
# answer, line or leave, memory beyond what the roster explains, or an
# unclean end.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$(cd "$BUILD_DIR" && pwd)/velto
PY=/usr/bin/python3

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: run-fault-e2e needs $tool"
        exit 0
    fi
done
if [ ! -x "$VELTO" ]; then
    echo "run-fault-e2e: $VELTO is not built" >&2
    exit 1
fi

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-fault.XXXXXX)
E2E_NAME="run-fault-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"

netns_create 2
# The hostile datagrams come from a second address of host 2, so that the
# queries checking on velto are another host's.
FLOOD_ADDRESS=$(netns_addr 102)
ip -n "$(netns_name 2)" addr add "$FLOOD_ADDRESS/24" dev vlt0
netns_wait_link 1
netns_wait_link 2
netns_exec 2 "$PY" -u "$ROOT/tests/net/fault.py" --velto "$VELTO" \
    --velto-netns "$(netns_name 1)" --velto-address "$(netns_addr 1)" --work "$WORK" \
    --flood-address "$FLOOD_ADDRESS" "$@"
