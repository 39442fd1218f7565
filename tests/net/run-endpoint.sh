#!/usr/bin/env bash
# Runs the endpoint's real-socket tests inside a private network namespace
# that holds nothing but loopback; the namespace ends with the process, so
# nothing is left behind and the machine's own network is never touched.
#
# Loopback gets one extra address and carries the multicast group with that
# address as source: the endpoint needs an own address that is not 127.x,
# as a host on a LAN would have.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
TESTS=$BUILD_DIR/tests/velto_net_tests
LOOP_TESTS=$BUILD_DIR/tests/velto_net_loop_tests
OWN_ADDRESS=10.77.9.1
# Another address of this host, as a second interface would give it.
SECOND_ADDRESS=10.77.9.2

if [ "${1-}" != --inside ]; then
    for t in "$TESTS" "$LOOP_TESTS"; do
        if [ ! -x "$t" ]; then
            echo "run-endpoint: $t not built" >&2
            exit 1
        fi
    done
    exec unshare --net -- "$0" --inside "$@"
fi
shift

ip link set lo up
ip link set lo multicast on
ip addr add "$OWN_ADDRESS/32" dev lo
ip addr add "$SECOND_ADDRESS/32" dev lo
ip route add 224.0.0.0/4 dev lo src "$OWN_ADDRESS"

# Refuse to go on unless this really is the fresh namespace.
if [ "$(ip -o link show | awk -F': ' '{print $2}')" != lo ]; then
    echo "run-endpoint: not inside a private namespace; refusing to run" >&2
    exit 1
fi

export VELTO_NETNS=1 VELTO_SECOND_ADDRESS="$SECOND_ADDRESS"
export DBUS_SESSION_BUS_ADDRESS=disabled:
"$TESTS" "$@"
"$LOOP_TESTS" "$@"
