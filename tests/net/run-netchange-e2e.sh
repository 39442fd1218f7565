#!/usr/bin/env bash
# End to end: the interface for the group, and a new join after the network
# under velto changed. Host 1 has two interfaces to host 2: vlt0 on
# 10.77.0.0/24 (where the group's route points) and vlt1 on 10.78.0.0/24.
# A listener on host 2 joins the group on both and notes by which interface
# each datagram arrived.
#
#  1. velto -Ivlt1: its join arrives by vlt1 from 10.78.0.1, none by vlt0.
#  2. an address added on the other interface changes nothing: no join.
#  3. its address moved away (10.78.0.1 -> 10.78.0.5): a new join from the
#     new address, by vlt1; moved back: a join from 10.78.0.1 again.
#  4. a start while vlt1 has no address waits instead of failing, and joins
#     from vlt1 once its address is there.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$BUILD_DIR/velto
PY=/usr/bin/python3
PORT=30003
GIVE_UP=10 # seconds; only a broken program ever waits this long
SETTLE=3   # seconds after an event that must change nothing

if [ ! -x "$VELTO" ]; then
    echo "run-netchange-e2e: $VELTO is not built" >&2
    exit 1
fi

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-netchange.XXXXXX)
LOG=$WORK/listener.jsonl
CURSOR=1 # lines of the listener log already looked at (the ready line)
E2E_NAME="run-netchange-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"

netns_create 2
netns_wait_link 1
netns_wait_link 2
# The second segment: one veth pair straight between the two hosts.
NS1=$(netns_name 1)
NS2=$(netns_name 2)
ip -n "$NS1" link add vlt1 type veth peer name vlt1 netns "$NS2"
ip -n "$NS1" addr add 10.78.0.1/24 dev vlt1
ip -n "$NS2" addr add 10.78.0.2/24 dev vlt1
ip -n "$NS1" link set vlt1 multicast on up
ip -n "$NS2" link set vlt1 multicast on up
for _ in $(seq 100); do
    ip -n "$NS1" -o addr show dev vlt1 | grep -q tentative || break
    sleep 0.05
done

# A background command reads no here-document: the listener goes to a file.
cat >"$WORK/listener.py" <<'EOF'
import json, socket, struct, sys, time
sys.path.insert(0, sys.argv[1])
import peer
IP_PKTINFO = getattr(socket, "IP_PKTINFO", 8)
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("", int(sys.argv[2])))
for local in ("10.77.0.2", "10.78.0.2"):
    s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                 socket.inet_aton(peer.GROUP) + socket.inet_aton(local))
s.setsockopt(socket.IPPROTO_IP, IP_PKTINFO, 1)
print(json.dumps({"event": "ready"}), flush=True)
while True:
    data, ancillary, _, source = s.recvmsg(65535, 256)
    via = None
    for level, kind, value in ancillary:
        if level == socket.IPPROTO_IP and kind == IP_PKTINFO:
            via = socket.if_indextoname(struct.unpack_from("i", value)[0])
    record = {"event": "datagram", "t": time.time(), "from": source[0], "port": source[1],
              "via": via}
    record.update(peer.parse(data))
    print(json.dumps(record, ensure_ascii=False), flush=True)
EOF
netns_spawn 2 "$PY" -u "$WORK/listener.py" "$ROOT/tests/net" "$PORT" >"$LOG" 2>"$WORK/listener.err"
STARTED+=("$NETNS_PID")
for _ in $(seq 200); do
    grep -q '"ready"' "$LOG" 2>/dev/null && break
    sleep 0.01
done
grep -q '"ready"' "$LOG" || {
    echo "listener did not start:"
    cat "$WORK/listener.err"
    exit 1
}

# next_datagram SECONDS: the next datagram in the log after the cursor, as
# "FROM VIA COMMAND"; moves the cursor behind it. Fails when none comes.
next_datagram() {
    local found
    found=$("$PY" - "$LOG" "$CURSOR" "$1" <<'EOF'
import json, sys, time
path, cursor, limit = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
deadline = time.monotonic() + limit
while True:
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    for i in range(cursor, len(lines)):
        if not lines[i].endswith("\n"):
            break
        r = json.loads(lines[i])
        if r.get("event") == "datagram":
            print(i + 1, r["from"], r["via"], r.get("command"))
            sys.exit(0)
    if time.monotonic() > deadline:
        sys.exit(1)
    time.sleep(0.01)
EOF
    ) || return 1
    CURSOR=${found%% *}
    FOUND=${found#* }
}

# expect_join FROM WHAT: the next datagram is a join from FROM by vlt1.
expect_join() {
    if ! next_datagram "$GIVE_UP"; then
        fail "$2: no datagram within ${GIVE_UP}s"
        show_output
        return
    fi
    if [ "$FOUND" = "$1 vlt1 16" ]; then
        pass "$2: CMD_JOIN from $1 by vlt1"
    else
        fail "$2: got \"$FOUND\" (from, interface, command), want \"$1 vlt1 16\""
    fi
}

show_output() {
    echo "---- velto output"
    tail -n 20 "$WORK/output.log" 2>/dev/null || true
    echo "----"
}

fresh_home "$WORK"
start_velto() {
    netns_spawn 1 "${HOME_ENV[@]}" QT_QPA_PLATFORM=offscreen "$VELTO" "-p$PORT" -Ivlt1 \
        >>"$WORK/output.log" 2>&1
    VELTO_PID=$NETNS_PID
    STARTED+=("$VELTO_PID")
}
start_velto

echo "== velto -Ivlt1 (the group's route is by vlt0)"
expect_join 10.78.0.1 "start"

echo "== an address added on vlt0 changes nothing for vlt1"
ip -n "$NS1" addr add 10.77.0.9/24 dev vlt0
if next_datagram "$SETTLE"; then
    fail "a datagram after an irrelevant change: \"$FOUND\""
else
    pass "nothing sent within ${SETTLE}s"
fi

echo "== vlt1's address moved away and back"
ip -n "$NS1" addr del 10.78.0.1/24 dev vlt1
ip -n "$NS1" addr add 10.78.0.5/24 dev vlt1
expect_join 10.78.0.5 "moved to 10.78.0.5"
ip -n "$NS1" addr del 10.78.0.5/24 dev vlt1
sleep 2 # the interface stays without an address past the settling
ip -n "$NS1" addr add 10.78.0.1/24 dev vlt1
expect_join 10.78.0.1 "moved back to 10.78.0.1"

if ! kill -0 "$VELTO_PID" 2>/dev/null; then
    fail "velto ended during the changes"
    show_output
fi

echo "== a start while vlt1 has no address"
kill -TERM "$VELTO_PID"
wait "$VELTO_PID" 2>/dev/null || true
ip -n "$NS1" addr del 10.78.0.1/24 dev vlt1
next_datagram "$GIVE_UP" || true # the leave of the first run
start_velto
if next_datagram "$SETTLE"; then
    fail "a datagram while vlt1 has no address: \"$FOUND\""
else
    pass "nothing sent within ${SETTLE}s"
fi
if kill -0 "$VELTO_PID" 2>/dev/null; then
    pass "velto waits for the interface"
else
    fail "velto ended at the start"
    show_output
fi
ip -n "$NS1" addr add 10.78.0.1/24 dev vlt1
expect_join 10.78.0.1 "vlt1 got its address"

if [ "$FAILURES" -ne 0 ]; then
    echo "run-netchange-e2e: $FAILURES failure(s)"
    exit 1
fi
echo "run-netchange-e2e: all passed"
