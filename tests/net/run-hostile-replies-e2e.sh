#!/usr/bin/env bash
# Hostile roster replies and queries end to end: the real velto on host 1
# of a private three-host network, driven by replies.py on host 2 (a reply
# of 2,040 group addresses, one of addresses that name no member, one of a
# hundred copies of one address, a flood of roster queries and one of
# information queries from one host), with host 3 asking in the middle of
# each flood and once after it. What velto sends is counted on host 2 and
# by the UDP counters of velto's namespace; the figures are printed.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$(cd "$BUILD_DIR" && pwd)/velto
PY=/usr/bin/python3

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-replies.XXXXXX)
E2E_NAME="run-hostile-replies-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"
e2e_require "$VELTO" "$PY"

netns_create 3
for host in 1 2 3; do
    netns_wait_link "$host"
done
netns_exec 2 "$PY" -u "$ROOT/tests/net/replies.py" --velto "$VELTO" \
    --velto-netns "$(netns_name 1)" --velto-address "$(netns_addr 1)" \
    --other-netns "$(netns_name 3)" --work "$WORK" "$@"
