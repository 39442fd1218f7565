# shellcheck shell=bash
# Several private segments behind a router; source it after netns.sh.
#
#   segments_create 4 10    # segments 1..4 of hosts 1..10, and the driver
#   segments_name 2 7       # the namespace of host 7 of segment 2
#
# Host i of segment s is 10.78.s.i/24 in a namespace of its own (loopback
# and one veth end named vlt0, as netns.sh makes them), its default route
# through 10.78.s.254. Each segment's hosts hang on a bridge that lives in a
# namespace of its own; one router namespace has a leg on every bridge and
# forwards unicast between them. It runs no multicast routing, so group
# datagrams stay inside their segment: what links the segments is unicast
# alone. The driver of a test is one more host of segment 1, 10.78.1.250,
# which joins no group. Every namespace goes in NETNS_HOSTS, so netns.sh's
# clean-up at exit removes them all.

SEGMENTS_SUBNET="10.78"
SEGMENTS_ROUTER="$NETNS_PREFIX-rt"
SEGMENTS_DRIVER="$NETNS_PREFIX-drv"
SEGMENTS_DRIVER_ADDRESS="$SEGMENTS_SUBNET.1.250"

segments_name() { echo "$NETNS_PREFIX-s$1h$2"; }

# segments_host NAMESPACE BRIDGE_NAMESPACE PORT ADDRESS GATEWAY
segments_host() {
    local ns=$1 bridge=$2 port=$3 address=$4 gateway=$5
    ip netns add "$ns"
    NETNS_HOSTS+=("$ns")
    ip netns exec "$ns" sysctl -qw net.ipv6.conf.all.disable_ipv6=1 \
        net.ipv6.conf.default.disable_ipv6=1
    ip -n "$bridge" link add "$port" type veth peer name vlt0 netns "$ns"
    ip -n "$bridge" link set "$port" master vltbr0 up
    ip -n "$ns" link set lo up
    ip -n "$ns" addr add "$address/24" dev vlt0
    ip -n "$ns" link set vlt0 multicast on up
    ip -n "$ns" route add default via "$gateway"
    ip -n "$ns" route add 224.0.0.0/4 dev vlt0
}

# segments_create SEGMENTS HOSTS: at most 200 segments of at most 200 hosts.
segments_create() {
    local segments=$1 hosts=$2 s i bridge links infrastructure=()
    trap netns_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    ip netns add "$SEGMENTS_ROUTER"
    infrastructure+=("$SEGMENTS_ROUTER")
    ip -n "$SEGMENTS_ROUTER" link set lo up
    ip netns exec "$SEGMENTS_ROUTER" sysctl -qw net.ipv4.ip_forward=1 \
        net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1
    for ((s = 1; s <= segments; s++)); do
        bridge="$NETNS_PREFIX-b$s"
        ip netns add "$bridge"
        infrastructure+=("$bridge")
        ip -n "$bridge" link set lo up
        # No snooping: the bridge floods group traffic to every port, so the
        # hosts see each other's multicast without an IGMP querier.
        ip -n "$bridge" link add vltbr0 type bridge mcast_snooping 0
        ip -n "$bridge" link set vltbr0 up
        ip -n "$bridge" link add vltrt type veth peer name "seg$s" netns "$SEGMENTS_ROUTER"
        ip -n "$bridge" link set vltrt master vltbr0 up
        ip -n "$SEGMENTS_ROUTER" addr add "$SEGMENTS_SUBNET.$s.254/24" dev "seg$s"
        ip -n "$SEGMENTS_ROUTER" link set "seg$s" up
        for ((i = 1; i <= hosts; i++)); do
            segments_host "$(segments_name "$s" "$i")" "$bridge" "vltp$i" \
                "$SEGMENTS_SUBNET.$s.$i" "$SEGMENTS_SUBNET.$s.254"
        done
    done
    segments_host "$SEGMENTS_DRIVER" "$NETNS_PREFIX-b1" vltdrv "$SEGMENTS_DRIVER_ADDRESS" \
        "$SEGMENTS_SUBNET.1.254"
    netns_check_private
    links=$(ip -n "$SEGMENTS_ROUTER" -o link show | awk -F': ' '{sub(/@.*/, "", $2); print $2}' |
        grep -v -x -e lo -e 'seg[0-9]*' || true)
    if [ -n "$links" ]; then
        echo "segments: the router holds unexpected interfaces: $links" >&2
        exit 1
    fi
    # After the check, which is for hosts: the clean-up removes these too.
    NETNS_HOSTS+=("${infrastructure[@]}")
}
