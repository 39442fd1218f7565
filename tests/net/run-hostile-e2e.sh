#!/usr/bin/env bash
# Strangers claiming to be members, end to end: the real velto on host 1 of a
# private two-host network, shown on Xvfb with the xcb platform, driven by
# hostile.py on host 2 (50,000 joins from one host's ports, then 25,000 joins
# and leaves from forged addresses). The times and frames are printed; a
# verdict fails only when a query waits for seconds or the window stops
# being drawn.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$(cd "$BUILD_DIR" && pwd)/velto
PY=/usr/bin/python3

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-hostile.XXXXXX)
E2E_NAME="run-hostile-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"
e2e_require "$VELTO" Xvfb xdotool

netns_create 2
netns_wait_link 1
netns_wait_link 2
# The forged addresses lie behind host 2 as host 1 sees them: its answers to
# them go to host 2, which forwards nothing, and arrivals from them pass the
# reverse-path check.
FORGED_NET=10.78
netns_exec 1 ip route add "$FORGED_NET.0.0/16" via "$(netns_addr 2)" dev vlt0
netns_exec 1 sysctl -qw net.ipv4.conf.all.rp_filter=0 net.ipv4.conf.vlt0.rp_filter=0
netns_exec 2 "$PY" -u "$ROOT/tests/net/hostile.py" --velto "$VELTO" \
    --velto-netns "$(netns_name 1)" --velto-address "$(netns_addr 1)" --work "$WORK" \
    --forged-net "$FORGED_NET" "$@"
