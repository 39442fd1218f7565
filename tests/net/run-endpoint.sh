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
OWN_ADDRESS=10.77.9.1

if [ "${1-}" != --inside ]; then
    if [ ! -x "$TESTS" ]; then
        echo "run-endpoint: $TESTS not built" >&2
        exit 1
    fi
    exec unshare --net -- "$0" --inside "$@"
fi
shift

ip link set lo up
ip link set lo multicast on
ip addr add "$OWN_ADDRESS/32" dev lo
ip route add 224.0.0.0/4 dev lo src "$OWN_ADDRESS"

# Refuse to go on unless this really is the fresh namespace.
if [ "$(ip -o link show | awk -F': ' '{print $2}')" != lo ]; then
    echo "run-endpoint: not inside a private namespace; refusing to run" >&2
    exit 1
fi

VELTO_NETNS=1 "$TESTS" "$@"
