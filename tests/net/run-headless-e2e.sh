#!/usr/bin/env bash
# End to end: velto without a window, and scripts talking to it over a
# private session bus (a dbus-daemon of this run), inside a private two-host
# network: velto --headless on host 1, the independent peer (peer.py) on
# host 2. Nothing of a display is there: no QT_QPA_PLATFORM, no DISPLAY, no
# WAYLAND_DISPLAY.
#
#  1. the headless run joins, maps neither Qt's GUI library nor an X or
#     Wayland client library, offers org.nubelic.Velto (introspectable),
#     answers the peer's information query and logs the peer's line byte
#     for byte; the "line displayed" signal carries that line and the
#     "member joined" signal the peer.
#  2. velto --send from a second process: the line reaches the peer as
#     CMD_MESSAGE to the group, and with --to as the personal CMD_MESSAGE to
#     the peer's address, each echoed into the log; --members lists the peer.
#  3. what --send refuses ends with status 1 and a message, and sends
#     nothing: a character cp932 cannot hold, a line over 1,024 bytes, a
#     nickname nobody has.
#  4. SIGTERM ends the run with the leave; then --send finds no instance,
#     and without a bus it says so too.
#  5. the windowed velto (offscreen) offers the same service: --send
#     through it reaches the peer.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$BUILD_DIR/velto
PEER=$ROOT/tests/net/peer.py
PY=/usr/bin/python3
PORT=30041
HOST_A=10.77.0.1
HOST_B=10.77.0.2
GIVE_UP=10 # seconds; only a broken program ever waits this long
CMD_JOIN=16
CMD_LEAVE=32
CMD_MESSAGE=64
CMD_INFO_QUERY=80
CMD_INFO_REPLY=81
NICK=ビルド機
PEER_NICK=peer
# Double-byte characters whose codes only cp932 has (NEC and IBM rows), a
# second byte that is a backslash, and the code the wave dash shares.
PEER_TEXT='夜間ビルド失敗①髙～ソ表 make: *** [all] Error 2'
SENT_TEXT='nightly: 失敗しました～ソ①'
PERSONAL_TEXT='ログを見てください'

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-headless.XXXXXX)
PEER_LOG=$WORK/peer.jsonl
CURSOR=0
E2E_NAME="run-headless-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"
e2e_require "$VELTO" dbus-daemon gdbus

RUN=$WORK/velto
LOG=$RUN/chat.log
BUS_SOCKET=$WORK/bus.sock
BUS="unix:path=$BUS_SOCKET"
fresh_home "$RUN"
printf '[Velto_Conf]\nNAMEFLAG=1\nNAMESTR=%s\nLOGFLAG=1\nLOGNAME=%s\nTIMEVIEW=0\n' \
    "$NICK" "$LOG" >"$RUN/config/Nubelic SOFT/velto.conf"
# on_bus COMMAND...: a program on host 1 with the environment of the
# headless run and its bus.
on_bus() { netns_exec 1 "${HOME_ENV[@]}" DBUS_SESSION_BUS_ADDRESS="$BUS" "$@"; }

# velto_request NAME ARGS...: velto ARGS as a second process on host 1;
# leaves the status in STATUS and what it printed in WORK/NAME.out and .err.
velto_request() {
    local name=$1
    shift
    STATUS=0
    on_bus "$VELTO" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" || STATUS=$?
}

# check_message JSON ARG TEXT: a CMD_MESSAGE of room 0 with that argument,
# the own nickname and exactly the cp932 bytes of the text with its NUL.
check_message() {
    "$PY" - "$1" "$2" "$3" "$NICK" <<'EOF'
import json, sys
r, arg, text, nick = json.loads(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
body = bytes.fromhex(r["hex"])[28:]
bad = [f"{k}={r.get(k)!r} (want {v!r})" for k, v in
       {"command": 64, "room": 0, "arg": arg, "name_hex": nick.encode("cp932").ljust(16, b"\0").hex()}.items()
       if r.get(k) != v]
if body != text.encode("cp932") + b"\0\0":
    bad.append(f"text {body.hex()}")
print("; ".join(bad))
sys.exit(1 if bad else 0)
EOF
}

# log_has LINE: some line of the conversation log is exactly the cp932 bytes
# of LINE (CR LF ends each).
log_has() {
    "$PY" - "$LOG" "$1" <<'EOF'
import sys
try:
    lines = open(sys.argv[1], "rb").read().split(b"\r\n")
except FileNotFoundError:
    sys.exit(1)
sys.exit(0 if sys.argv[2].encode("cp932") in lines else 1)
EOF
}

# no_message_since CURSOR: the peer got no CMD_MESSAGE from host 1 after
# that line of its log. A refused request is checked after a later line
# that did go out, which the peer gets after anything sent before it.
no_message_since() {
    "$PY" - "$PEER_LOG" "$1" "$CURSOR" "$HOST_A" <<'EOF'
import json, sys
lines = open(sys.argv[1], encoding="utf-8").readlines()[int(sys.argv[2]):int(sys.argv[3]) - 1]
sys.exit(1 if any(json.loads(l).get("command") == 64 and json.loads(l).get("from") == sys.argv[4]
                  for l in lines) else 0)
EOF
}

# peer_send ARGS...: the listening peer sends what peer.py send ARGS would
# (without --source-port), from the port it listens on.
peer_send() {
    local IFS=$'\t'
    printf '%s\n' "$*" >&7
}

netns_create 2
netns_wait_link 1
netns_wait_link 2

# The peer sends from its listening socket: velto answers the port a query
# came from, and a second socket on that port (a send of its own) would take
# the answer if it were still open when the answer came.
mkfifo "$WORK/orders"
netns_spawn 2 "$PY" -u "$PEER" listen --port "$PORT" --orders "$WORK/orders" \
    >"$PEER_LOG" 2>"$WORK/peer.err"
STARTED+=("$NETNS_PID")
# Held open (descriptor 7) for reading and writing, so that an order never
# waits for a reader, even one that has gone.
exec 7<>"$WORK/orders"
until_true grep -q '"ready"' "$PEER_LOG" || {
    fail "peer did not start: $(cat "$WORK/peer.err")"
    exit 1
}
CURSOR=1
start_private_bus 1 "$BUS_SOCKET"
on_bus gdbus monitor --session --dest org.nubelic.Velto >"$WORK/monitor.log" 2>&1 &
STARTED+=("$!")

echo "== the headless run (velto --headless -p$PORT on $HOST_A, peer on $HOST_B)"
netns_spawn 1 "${HOME_ENV[@]}" DBUS_SESSION_BUS_ADDRESS="$BUS" "$VELTO" --headless "-p$PORT" \
    >"$RUN/output.log" 2>&1
VELTO_PID=$NETNS_PID
STARTED+=("$VELTO_PID")
if await_datagram "$CMD_JOIN" "$HOST_A"; then
    pass "CMD_JOIN from the headless run"
else
    fail "no CMD_JOIN from $HOST_A within ${GIVE_UP}s: $(cat "$RUN/output.log")"
    exit 1
fi
# What the process maps once it is online: velto has exec'd the program
# that links no GUI, and no display client library came with a plugin.
mapped=$(awk '{print $6}' "/proc/$VELTO_PID/maps" | sort -u)
if grep -E 'libQt6(Gui|Widgets)|libxcb|libX11|libwayland|libEGL|libGL' <<<"$mapped"; then
    fail "the headless run maps a GUI or display library (above)"
elif grep -q libQt6Core <<<"$mapped"; then
    pass "no Qt GUI, X or Wayland library mapped ($(grep -c 'libQt6' <<<"$mapped") Qt libraries: $(grep -o 'libQt6[A-Za-z]*' <<<"$mapped" | tr '\n' ' '))"
else
    fail "the maps of $VELTO_PID do not look like velto's"
fi
# The same file, compared by stat: inside a chroot the link's text names the
# path from outside it.
if [ "/proc/$VELTO_PID/exe" -ef "$BUILD_DIR/velto-headless" ]; then
    pass "velto handed the run to velto-headless"
else
    fail "the headless run is $(readlink "/proc/$VELTO_PID/exe")"
fi
until_true on_bus gdbus introspect --session --dest org.nubelic.Velto \
    --object-path /org/nubelic/Velto >"$WORK/introspect.txt" 2>&1 || true
if grep -q 'interface org.nubelic.Velto ' "$WORK/introspect.txt" &&
    grep -q ' Send(' "$WORK/introspect.txt" && grep -q ' LineDisplayed(' "$WORK/introspect.txt"; then
    pass "org.nubelic.Velto on the bus, introspectable"
else
    fail "no introspectable org.nubelic.Velto: $(cat "$WORK/introspect.txt")"
fi

peer_send --to group --port "$PORT" --command "$CMD_JOIN" --name "$PEER_NICK"
peer_send --to "$HOST_A" --port "$PORT" --command "$CMD_INFO_QUERY" --name "$PEER_NICK"
if await_datagram "$CMD_INFO_REPLY" "$HOST_A"; then
    pass "the information query answered ($("$PY" -c 'import json, sys; print(json.loads(sys.argv[1])["length"])' "$FOUND") bytes)"
else
    fail "no CMD_INFO_REPLY to the query"
fi
peer_send --to group --port "$PORT" --command "$CMD_MESSAGE" --name "$PEER_NICK" --text "$PEER_TEXT"
if until_true log_has "($PEER_NICK) $PEER_TEXT"; then
    pass "the peer's line in the log, byte for byte"
else
    fail "the peer's line is not in the log: $(tail -c 300 "$LOG" 2>/dev/null | cat -v)"
fi
if until_true grep -qF "org.nubelic.Velto.LineDisplayed ('$PEER_NICK', '$PEER_TEXT', 0, int64 " "$WORK/monitor.log"; then
    pass "LineDisplayed carried the peer's line"
else
    fail "no LineDisplayed with the peer's line: $(tail -5 "$WORK/monitor.log")"
fi
if grep -F "org.nubelic.Velto.MemberJoined" "$WORK/monitor.log" | grep -qF "'nickname': <'$PEER_NICK'>"; then
    pass "MemberJoined named the peer"
else
    fail "no MemberJoined for the peer: $(grep -F MemberJoined "$WORK/monitor.log" | head -3)"
fi

echo "== velto --send and --members from a second process"
velto_request send --send "$SENT_TEXT"
if [ "$STATUS" -eq 0 ] && await_datagram "$CMD_MESSAGE" "$HOST_A"; then
    if why=$(check_message "$FOUND" 0 "$SENT_TEXT"); then
        pass "--send: CMD_MESSAGE to the group, the text's cp932 bytes (status 0)"
    else
        fail "--send: CMD_MESSAGE malformed: $why"
    fi
else
    fail "--send: status $STATUS, no CMD_MESSAGE: $(cat "$WORK/send.err")"
fi
if until_true log_has "($NICK) $SENT_TEXT"; then
    pass "--send: the echo line in the log"
else
    fail "--send: no echo line in the log"
fi
velto_request personal --send "$PERSONAL_TEXT" --to "$PEER_NICK"
if [ "$STATUS" -eq 0 ] && await_datagram "$CMD_MESSAGE" "$HOST_A"; then
    if why=$(check_message "$FOUND" 1 "$PERSONAL_TEXT"); then
        pass "--send --to: the personal CMD_MESSAGE (status 0)"
    else
        fail "--send --to: CMD_MESSAGE malformed: $why"
    fi
else
    fail "--send --to: status $STATUS, no CMD_MESSAGE: $(cat "$WORK/personal.err")"
fi
until_true log_has "[$NICK->$PEER_NICK] $PERSONAL_TEXT" || fail "--send --to: no echo line"
velto_request members --members
if [ "$STATUS" -eq 0 ] && grep -qP "^$PEER_NICK\t$HOST_B\t$PORT\t" "$WORK/members.out"; then
    pass "--members: $(tr '\t' ' ' <"$WORK/members.out")"
else
    fail "--members: status $STATUS, $(cat "$WORK/members.out" "$WORK/members.err")"
fi

echo "== what --send refuses"
refused_from=$CURSOR
long=$("$PY" -c 'print("あ" * 512 + "a")') # 1,025 bytes in cp932
for request in "unheld|--send|絵文字😀は送れない" "long|--send|$long" \
    "unknown|--send|to nobody|--to|nobody"; do
    IFS='|' read -r -a words <<<"$request"
    velto_request "${words[@]}"
    if [ "$STATUS" -eq 1 ] && [ -s "$WORK/${words[0]}.err" ]; then
        pass "${words[0]}: status 1, \"$(head -1 "$WORK/${words[0]}.err")\""
    else
        fail "${words[0]}: status $STATUS, message \"$(cat "$WORK/${words[0]}.err")\""
    fi
done
velto_request after --send "after the refusals"
await_datagram "$CMD_MESSAGE" "$HOST_A" || fail "the line after the refusals did not go out"
if no_message_since "$refused_from"; then
    pass "nothing sent for the refused requests"
else
    fail "a refused request sent a CMD_MESSAGE"
fi

echo "== SIGTERM, then no instance"
kill -TERM "$VELTO_PID"
status=0
wait "$VELTO_PID" || status=$?
if await_datagram "$CMD_LEAVE" "$HOST_A"; then
    pass "CMD_LEAVE after SIGTERM (exit status $status)"
else
    fail "no CMD_LEAVE after SIGTERM (exit status $status)"
fi
velto_request gone --send "nobody listens"
if [ "$STATUS" -eq 1 ] && grep -q . "$WORK/gone.err"; then
    pass "no instance: status 1, \"$(cat "$WORK/gone.err")\""
else
    fail "no instance: status $STATUS, \"$(cat "$WORK/gone.err")\""
fi
STATUS=0
netns_exec 1 "${HOME_ENV[@]}" "$VELTO" --send "no bus" >/dev/null 2>"$WORK/nobus.err" || STATUS=$?
if [ "$STATUS" -eq 1 ] && grep -q . "$WORK/nobus.err"; then
    pass "no bus: status 1, \"$(cat "$WORK/nobus.err")\""
else
    fail "no bus: status $STATUS, \"$(cat "$WORK/nobus.err")\""
fi

echo "== the windowed run offers the same (offscreen)"
netns_spawn 1 "${HOME_ENV[@]}" DBUS_SESSION_BUS_ADDRESS="$BUS" QT_QPA_PLATFORM=offscreen \
    "$VELTO" "-p$PORT" >"$RUN/window.log" 2>&1
WINDOW_PID=$NETNS_PID
STARTED+=("$WINDOW_PID")
await_datagram "$CMD_JOIN" "$HOST_A" || fail "the windowed run did not join: $(cat "$RUN/window.log")"
until_true on_bus gdbus introspect --session --dest org.nubelic.Velto \
    --object-path /org/nubelic/Velto >/dev/null 2>&1 || fail "the windowed run is not on the bus"
velto_request windowed --send "$SENT_TEXT"
if [ "$STATUS" -eq 0 ] && await_datagram "$CMD_MESSAGE" "$HOST_A" &&
    why=$(check_message "$FOUND" 0 "$SENT_TEXT"); then
    pass "--send through the windowed run"
else
    fail "--send through the windowed run: status $STATUS, ${why-no CMD_MESSAGE} $(cat "$WORK/windowed.err")"
fi
stop "$WINDOW_PID"
await_datagram "$CMD_LEAVE" "$HOST_A" || fail "the windowed run sent no CMD_LEAVE"

if [ "$FAILURES" -ne 0 ]; then
    echo "$E2E_NAME: $FAILURES failure(s)"
    exit 1
fi
echo "$E2E_NAME: all checks passed"
