# shellcheck shell=bash
# Private multi-host network for end-to-end tests; source it from bash.
#
#   source tests/net/netns.sh
#   netns_create 2             # hosts 1..2: 10.77.0.1/24, 10.77.0.2/24
#   netns_exec 1 some-command  # runs inside host 1
#   netns_spawn 2 daemon >log  # in the background; its PID in NETNS_PID
#
# Every host is its own network namespace with loopback and one veth end
# named vlt0; the other ends hang on a bridge that lives in a namespace of
# its own, so nothing is ever added to the machine's namespace, which has a
# route to the outside. Names carry the shell's PID, so concurrent runs do not
# meet. An EXIT trap stops what still runs inside the namespaces (only this
# harness's processes can be there) and deletes them all; a script that
# needs its own clean-up defines netns_before_cleanup, which runs first.

NETNS_PREFIX="velto$$"
NETNS_BRIDGE_NS="$NETNS_PREFIX-br"
NETNS_SUBNET="10.77.0"
NETNS_HOSTS=()

netns_name() { echo "$NETNS_PREFIX-h$1"; }
netns_addr() { echo "$NETNS_SUBNET.$1"; }
netns_exec() {
    local host=$1
    shift
    ip netns exec "$(netns_name "$host")" "$@"
}
# netns_spawn HOST COMMAND...: starts it in the background; NETNS_PID is the
# command's own PID (ip execs it), so signals reach the command itself. The
# caller redirects output around the call.
netns_spawn() {
    local host=$1
    shift
    ip netns exec "$(netns_name "$host")" "$@" &
    # shellcheck disable=SC2034 # read by the caller
    NETNS_PID=$!
}

netns_cleanup() {
    local ns pid
    if declare -F netns_before_cleanup >/dev/null; then
        netns_before_cleanup || true
    fi
    for ns in "${NETNS_HOSTS[@]}" "$NETNS_BRIDGE_NS"; do
        [ -e "/run/netns/$ns" ] || continue
        for pid in $(ip netns pids "$ns" 2>/dev/null); do
            kill -TERM "$pid" 2>/dev/null || true
        done
        ip netns del "$ns" 2>/dev/null || true
    done
    NETNS_HOSTS=()
}

# netns_create COUNT: hosts 1..COUNT on one private segment.
netns_create() {
    local count=$1 i ns
    trap netns_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    ip netns add "$NETNS_BRIDGE_NS"
    ip -n "$NETNS_BRIDGE_NS" link set lo up
    # Without snooping the bridge floods group traffic to every port: the
    # hosts see each other's multicast without an IGMP querier.
    ip -n "$NETNS_BRIDGE_NS" link add vltbr0 type bridge mcast_snooping 0
    ip -n "$NETNS_BRIDGE_NS" link set vltbr0 up
    for ((i = 1; i <= count; i++)); do
        ns=$(netns_name "$i")
        ip netns add "$ns"
        NETNS_HOSTS+=("$ns")
        # IPv4 only: no router solicitations or listener reports of IPv6
        # going out on their own, so what a host sends is what a test did.
        ip netns exec "$ns" sysctl -qw net.ipv6.conf.all.disable_ipv6=1 \
            net.ipv6.conf.default.disable_ipv6=1
        ip -n "$NETNS_BRIDGE_NS" link add "vltp$i" type veth peer name "vlth$i"
        ip -n "$NETNS_BRIDGE_NS" link set "vltp$i" master vltbr0 up
        ip -n "$NETNS_BRIDGE_NS" link set "vlth$i" netns "$ns"
        ip -n "$ns" link set "vlth$i" name vlt0
        ip -n "$ns" link set lo up
        ip -n "$ns" addr add "$(netns_addr "$i")/24" dev vlt0
        ip -n "$ns" link set vlt0 multicast on up
        ip -n "$ns" route add 224.0.0.0/4 dev vlt0
    done
    netns_check_private
}

# Refuses (exit 1) unless every host holds only the interfaces made here.
netns_check_private() {
    local ns links
    for ns in "${NETNS_HOSTS[@]}"; do
        links=$(ip -n "$ns" -o link show | awk -F': ' '{sub(/@.*/, "", $2); print $2}' | sort | tr '\n' ' ')
        if [ "$links" != "lo vlt0 " ]; then
            echo "netns: $ns holds unexpected interfaces: $links" >&2
            exit 1
        fi
    done
}

# netns_wait_link HOST: waits until the host's veth end carries traffic.
netns_wait_link() {
    local ns
    ns=$(netns_name "$1")
    for _ in $(seq 100); do
        if ip -n "$ns" -o link show vlt0 | grep -q 'state UP' &&
            ! ip -n "$ns" -o addr show dev vlt0 | grep -q tentative; then
            return 0
        fi
        sleep 0.05
    done
    echo "netns: link of host $1 did not come up" >&2
    return 1
}
