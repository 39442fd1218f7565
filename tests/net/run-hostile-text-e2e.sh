#!/usr/bin/env bash
# Remote text and hostile files end to end: the real velto on host 1 of a
# private two-host network, driven by hostile_text.py on host 2 (a forged
# notice and terminal escapes in what peers send, a FIFO as the wave file,
# a settings file of 2 MB). A verdict fails on a log line the peer's text
# began as a notice, a control byte in the log, a leave or an end that does
# not come within 5 s of SIGTERM, or a settings file read or written.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$(cd "$BUILD_DIR" && pwd)/velto
PY=/usr/bin/python3

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-hostile-text.XXXXXX)
E2E_NAME="run-hostile-text-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"
e2e_require "$VELTO"

netns_create 2
netns_wait_link 1
netns_wait_link 2
netns_exec 2 "$PY" -u "$ROOT/tests/net/hostile_text.py" --velto "$VELTO" \
    --velto-netns "$(netns_name 1)" --velto-address "$(netns_addr 1)" --work "$WORK" "$@"
