#!/usr/bin/env bash
# End to end: a start that cannot go online shows its window offline, says
# why, and joins by itself once the cause is gone; a second start beside a
# running velto still hands over. velto runs on host 1 under Xvfb with a
# conversation log; the peer on host 2 listens to the group. Host 3 runs a
# velto of the same user on the same port all along: instances in other
# namespaces never count as running here.
#
#  1. host 1 without an address (nor a route for the group): the window is
#     mapped, titled offline, and the log names the cause; an address added
#     gives the line of the missing route; the route added: a CMD_JOIN.
#  2. the port held by another program (a plain UDP socket bound to it):
#     the window with that line; once the socket is closed, a CMD_JOIN.
#  3. a second velto on host 1 beside the running one, with an address: it
#     ends without mapping a window, and the running one sends its roster
#     reply to that address.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$BUILD_DIR/velto
PEER=$ROOT/tests/net/peer.py
PY=/usr/bin/python3
PORT=30005
HOST_A=10.77.0.1
HOST_B=10.77.0.2
GIVE_UP=10 # seconds; only a broken program ever waits this long
TITLE="^ポルカミン - "

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-offline.XXXXXX)
PEER_LOG=$WORK/peer.jsonl
CURSOR=1 # lines of the peer log already looked at (the ready line)
E2E_NAME="run-offline-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"
e2e_require "$VELTO" Xvfb xdotool xev xprop

# launch HOST NAME PLATFORM ARGS...: velto with a fresh home and a
# conversation log in WORK/NAME; VELTO_PID is its PID.
launch() {
    local host=$1 platform=$3 dir=$WORK/$2
    shift 3
    fresh_home "$dir"
    printf '[Velto_Conf]\nLOGFLAG=1\nLOGNAME=%s\nTIMEVIEW=0\n' "$dir/chat.log" \
        >"$dir/config/Nubelic SOFT/velto.conf"
    local display=()
    [ "$platform" = xcb ] && display=(DISPLAY="${DISPLAY_OF[$host]}")
    netns_spawn "$host" "${HOME_ENV[@]}" QT_QPA_PLATFORM="$platform" "${display[@]}" \
        "$VELTO" "-p$PORT" "$@" >"$dir/output.log" 2>&1
    VELTO_PID=$NETNS_PID
    STARTED+=("$VELTO_PID")
}

show_output() {
    echo "---- velto output ($1)"
    tail -n 20 "$WORK/$1/output.log" 2>/dev/null || true
    echo "----"
}

# await_line NAME TEXT: the conversation log of that run gets the line.
await_line() { await_log_line "$WORK/$1/chat.log" "$2"; }

# A main window of velto that is mapped on host 1; its id in WINDOW.
window_mapped() {
    WINDOW=$(on_display 1 xdotool search --onlyvisible --name "$TITLE" 2>/dev/null | head -n 1)
    [ -n "$WINDOW" ]
}
# await_window PID: the window is mapped while velto still runs. Fails as
# soon as velto ends, or after GIVE_UP seconds.
await_window() {
    local end=$((SECONDS + GIVE_UP))
    until window_mapped; do
        kill -0 "$1" 2>/dev/null || return 1
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.05
    done
    kill -0 "$1" 2>/dev/null
}

# check_offline_start NAME WHAT: the run's window is shown and titled
# offline, and the log holds the welcome line.
check_offline_start() {
    if await_window "$VELTO_PID"; then
        local title
        title=$(on_display 1 xdotool getwindowname "$WINDOW")
        if [ "$title" = "ポルカミン - [ｵﾌﾗｲﾝ]" ]; then
            pass "$2: the window is shown, titled \"$title\""
        else
            fail "$2: the window is titled \"$title\""
        fi
    else
        wait "$VELTO_PID" 2>/dev/null && status=0 || status=$?
        fail "$2: no window; velto ended with status $status"
        show_output "$1"
        return 1
    fi
    await_line "$1" "<支配人> ようこそ！！　「ポルカミン」 ワールドへ" ||
        fail "$2: no welcome line"
}

# expect_line NAME TEXT: the log gets that line.
expect_line() {
    if await_line "$1" "$2"; then
        pass "line: $2"
    else
        fail "no line \"$2\" within ${GIVE_UP}s"
        show_output "$1"
    fi
}

expect_join() {
    if await_datagram 16 "$HOST_A"; then
        pass "$1: CMD_JOIN from $HOST_A"
    else
        fail "$1: no CMD_JOIN from $HOST_A within ${GIVE_UP}s"
    fi
}

netns_create 3
for host in 1 2 3; do netns_wait_link "$host"; done
NS1=$(netns_name 1)
start_x 1
# The root window reports every window mapped from now on. The watcher also
# keeps a client on the server all along: Xvfb resets when its last client
# leaves, and a velto connecting during a reset between two window searches
# would lose its connection.
XLOG=$WORK/xevents.log
netns_spawn 1 env DISPLAY="${DISPLAY_OF[1]}" xev -root -event substructure -event property \
    >"$XLOG" 2>&1
STARTED+=("$NETNS_PID")
# A property change on the root shows when the watcher is listening.
watching() {
    on_display 1 xprop -root -f _VELTO_WATCH 8s -set _VELTO_WATCH 1 2>/dev/null
    grep -q PropertyNotify "$XLOG"
}
until_true watching || fail "the X event watcher did not start"

netns_spawn 2 "$PY" -u "$PEER" listen --port "$PORT" >"$PEER_LOG" 2>"$WORK/peer.err"
STARTED+=("$NETNS_PID")
until_true grep -q '"ready"' "$PEER_LOG" || {
    echo "peer did not start:"
    cat "$WORK/peer.err"
    exit 1
}

# The same user and port in another namespace, running all along.
launch 3 elsewhere offscreen
await_line elsewhere "<支配人> ようこそ！！　「ポルカミン」 ワールドへ" ||
    fail "the velto on host 3 did not start"

echo "== 1. a start on host 1 without an address"
ip -n "$NS1" route del 224.0.0.0/4 dev vlt0
ip -n "$NS1" addr del "$HOST_A/24" dev vlt0
launch 1 noaddress xcb
if check_offline_start noaddress "no address"; then
    expect_line noaddress \
        "<支配人> このﾊﾟｿｺﾝにはﾈｯﾄﾜｰｸのｱﾄﾞﾚｽがありません。ｱﾄﾞﾚｽが付きしだい参加します"
    ip -n "$NS1" addr add "$HOST_A/24" dev vlt0
    netns_wait_link 1
    expect_line noaddress \
        "<支配人> ﾏﾙﾁｷｬｽﾄｸﾞﾙｰﾌﾟ224.0.0.199への経路がありません。経路ができしだい参加します"
    ip -n "$NS1" route add 224.0.0.0/4 dev vlt0
    expect_join "the route added"
    expect_line noaddress "<支配人> ネットワークの変化を検出しました。参加します"
fi
stop "$VELTO_PID"
ip -n "$NS1" addr show dev vlt0 | grep -q "$HOST_A/24" || ip -n "$NS1" addr add "$HOST_A/24" dev vlt0
ip -n "$NS1" route show 224.0.0.0/4 | grep -q . || ip -n "$NS1" route add 224.0.0.0/4 dev vlt0

echo "== 2. a start on host 1 while another program holds the port"
cat >"$WORK/holder.py" <<'EOF'
import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("0.0.0.0", int(sys.argv[1])))
open(sys.argv[2], "w").write("bound")
time.sleep(600)
EOF
netns_spawn 1 "$PY" "$WORK/holder.py" "$PORT" "$WORK/bound"
HOLDER=$NETNS_PID
STARTED+=("$HOLDER")
until_true test -s "$WORK/bound" || fail "the holder did not bind the port"
launch 1 portheld xcb
RUNNING_PID=$VELTO_PID
if check_offline_start portheld "port held"; then
    expect_line portheld "<支配人> 受信ﾎﾟｰﾄ${PORT}は他のﾌﾟﾛｸﾞﾗﾑが使用中です。空きしだい参加します"
    stop "$HOLDER"
    expect_join "the port freed"
    expect_line portheld "<支配人> 受信ﾎﾟｰﾄが空きました。参加します"
fi
stop "$HOLDER"

echo "== 3. a second start on host 1 beside the running velto"
if ! kill -0 "$RUNNING_PID" 2>/dev/null; then
    fail "no velto runs on host 1 for the hand-over"
else
    maps=$(grep -c MapNotify "$XLOG" || true)
    launch 1 second xcb "$HOST_B"
    if until_true sh -c "! kill -0 $VELTO_PID 2>/dev/null"; then
        wait "$VELTO_PID" 2>/dev/null && status=0 || status=$?
        pass "the second velto ended (status $status)"
    else
        fail "the second velto still runs after ${GIVE_UP}s"
        show_output second
    fi
    if [ "$(grep -c MapNotify "$XLOG" || true)" != "$maps" ]; then
        fail "the second velto mapped a window"
    else
        pass "the second velto mapped no window"
    fi
    if await_datagram 257 "$HOST_A"; then
        pass "the running velto sent its roster reply to $HOST_B after the hand-over"
    else
        fail "no CMD_ROSTER_REPLY from $HOST_A after the hand-over"
    fi
    if kill -0 "$RUNNING_PID" 2>/dev/null; then
        pass "the running velto goes on"
    else
        fail "the running velto ended"
    fi
fi

if [ "$FAILURES" -ne 0 ]; then
    echo "$E2E_NAME: $FAILURES failure(s)"
    exit 1
fi
echo "$E2E_NAME: all checks passed"
