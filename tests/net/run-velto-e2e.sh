#!/usr/bin/env bash
# End to end: the real velto on host 1 of a private two-host network, watched
# and answered by the independent peer (peer.py) on host 2.
#
#  1. join and leave: a fresh start announces itself to the group with the
#     30-byte join carrying the login name; SIGTERM ends it with the 30-byte
#     leave; a run with default settings writes no settings file.
#  2. hand-over: a second start on the same port with an address argument
#     ends at once without mapping a window, and the running instance sends
#     its roster reply to that address at the send port.
#  3. figures: exec-to-join latency over fresh starts (printed, not judged).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$BUILD_DIR/velto
PEER=$ROOT/tests/net/peer.py
PY=/usr/bin/python3
PORT=30001
HOST_A=10.77.0.1
HOST_B=10.77.0.2
GIVE_UP=10 # seconds; only a broken program ever waits this long
LATENCY_RUNS=${VELTO_E2E_STARTS:-10}

if [ ! -x "$VELTO" ]; then
    echo "run-velto-e2e: $VELTO is not built" >&2
    exit 1
fi

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-e2e.XXXXXX)
PEER_LOG=$WORK/peer.jsonl
CURSOR=0 # lines of the peer log already looked at
E2E_NAME="run-velto-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"

# launch NAME [PLATFORM] -- ARGS...: starts velto on host 1 with a fresh home;
# sets VELTO_PID and RUN_DIR. The launcher notes the time just before exec.
launch() {
    local name=$1 platform=offscreen display=
    shift
    if [ "$1" != -- ]; then
        platform=$1
        display=$2
        shift 2
    fi
    shift
    RUN_DIR=$WORK/$name
    fresh_home "$RUN_DIR"
    netns_spawn 1 "${HOME_ENV[@]}" QT_QPA_PLATFORM="$platform" ${display:+DISPLAY=$display} \
        "$PY" -c 'import os, sys, time
open(sys.argv[1], "w").write(repr(time.time()))
os.execv(sys.argv[2], sys.argv[2:])' "$RUN_DIR/exec-time" "$VELTO" "$@" \
        >"$RUN_DIR/output.log" 2>&1
    VELTO_PID=$NETNS_PID
    STARTED+=("$VELTO_PID")
}

# field JSON KEY: one value of a datagram record.
field() { "$PY" -c 'import json, sys; print(json.loads(sys.argv[1]).get(sys.argv[2]))' "$1" "$2"; }

# check_control JSON COMMAND: the datagram is a 30-byte control datagram of
# that command from room 0 that carries the login name.
check_control() {
    "$PY" - "$1" "$2" "$LOGIN" <<'EOF'
import json, sys
r, command, login = json.loads(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
name = login.encode("cp932")[:15].ljust(16, b"\0").hex()
want = {"length": 30, "magic": 12058, "version": 12889, "command": command, "room": 0,
        "arg": 0, "reserved": 0, "name_hex": name}
bad = [f"{k}={r.get(k)!r} (want {v!r})" for k, v in want.items() if r.get(k) != v]
if not r["hex"].endswith("0000"):
    bad.append("no two zero bytes after the header")
print("; ".join(bad))
sys.exit(1 if bad else 0)
EOF
}

settings_untouched() {
    local conf="$1/config/Nubelic SOFT/velto.conf"
    [ ! -s "$conf" ]
}

# stop PID: SIGTERM and wait; leaves the exit status in STATUS.
stop() {
    kill -TERM "$1" 2>/dev/null || true
    STATUS=0
    wait "$1" 2>/dev/null || STATUS=$?
}

# wait_exit PID SECONDS: 0 once the process has ended, 1 if it outlives the limit.
wait_exit() {
    local end=$((SECONDS + $2))
    while kill -0 "$1" 2>/dev/null; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.01
    done
}

show_output() {
    echo "---- velto output ($1)"
    tail -n 20 "$WORK/$1/output.log" 2>/dev/null || true
    echo "----"
}

LOGIN=$(id -un | cut -c1-15)
netns_create 2
netns_wait_link 1
netns_wait_link 2

netns_spawn 2 "$PY" -u "$PEER" listen --port "$PORT" >"$PEER_LOG" 2>"$WORK/peer.err"
STARTED+=("$NETNS_PID")
for _ in $(seq 200); do
    grep -q '"ready"' "$PEER_LOG" 2>/dev/null && break
    sleep 0.01
done
grep -q '"ready"' "$PEER_LOG" || {
    echo "peer did not start:"
    cat "$WORK/peer.err"
    exit 1
}
CURSOR=1

echo "== join and leave (velto -p$PORT on $HOST_A, peer on $HOST_B)"
launch first -- "-p$PORT"
if await_datagram 16 "$HOST_A"; then
    join=$FOUND
    if why=$(check_control "$join" 16); then
        pass "CMD_JOIN, 30 bytes, name \"$(field "$join" name)\", from port $(field "$join" port)"
    else
        fail "CMD_JOIN malformed: $why"
    fi
    if [ "$(field "$join" port)" != "$PORT" ]; then
        fail "CMD_JOIN came from port $(field "$join" port), not $PORT"
    fi
else
    fail "no CMD_JOIN from $HOST_A within ${GIVE_UP}s"
    show_output first
fi
stop "$VELTO_PID"
status=$STATUS
if await_datagram 32 "$HOST_A"; then
    leave=$FOUND
    if why=$(check_control "$leave" 32); then
        pass "CMD_LEAVE after SIGTERM, 30 bytes (exit status $status)"
    else
        fail "CMD_LEAVE malformed: $why"
    fi
else
    fail "no CMD_LEAVE after SIGTERM (exit status $status)"
    show_output first
fi
if settings_untouched "$WORK/first"; then
    pass "no settings written"
else
    fail "settings file written: $(cat "$WORK/first/config/Nubelic SOFT/velto.conf")"
fi

echo "== hand-over (second velto -p$PORT $HOST_B on the same host)"
launch running -- "-p$PORT"
RUNNING_PID=$VELTO_PID
if ! await_datagram 16 "$HOST_A"; then
    fail "the running instance did not come online"
    show_output running
fi

# The second instance draws on a private X server, whose root window reports
# every window mapped; offscreen it could not be seen whether it shows one.
XLOG=
if command -v Xvfb >/dev/null && command -v xev >/dev/null && command -v xprop >/dev/null; then
    XLOG=$WORK/xevents.log
    netns_spawn 1 Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$WORK/display" \
        >"$WORK/xvfb.log" 2>&1
    STARTED+=("$NETNS_PID")
    for _ in $(seq 500); do
        [ -s "$WORK/display" ] && break
        sleep 0.01
    done
    DISPLAY_NAME=:$(cat "$WORK/display")
    netns_spawn 1 env DISPLAY="$DISPLAY_NAME" xev -root -event substructure -event property \
        >"$XLOG" 2>&1
    STARTED+=("$NETNS_PID")
    # A property change on the root shows when the watcher is listening.
    for _ in $(seq 500); do
        netns_exec 1 env DISPLAY="$DISPLAY_NAME" xprop -root -f _VELTO_WATCH 8s \
            -set _VELTO_WATCH 1 2>/dev/null || true
        grep -q PropertyNotify "$XLOG" && break
        sleep 0.01
    done
    grep -q PropertyNotify "$XLOG" || fail "the X event watcher did not start"
    SECOND_PLATFORM=(xcb "$DISPLAY_NAME")
else
    echo "note: Xvfb, xev or xprop (x11-utils) missing: the window check is skipped"
    SECOND_PLATFORM=(offscreen "")
fi

handover_cursor=$CURSOR
launch second "${SECOND_PLATFORM[@]}" -- "-p$PORT" "$HOST_B"
SECOND_PID=$VELTO_PID
if wait_exit "$SECOND_PID" "$GIVE_UP"; then
    wait "$SECOND_PID" 2>/dev/null && status=0 || status=$?
    started=$(cat "$WORK/second/exec-time")
    ended=$("$PY" -c 'import time; print(time.time())')
    pass "second instance ended (status $status) after at most $("$PY" -c "print(f'{($ended - $started) * 1000:.0f}')") ms"
else
    fail "second instance still runs after ${GIVE_UP}s"
    show_output second
    kill -TERM "$SECOND_PID" 2>/dev/null || true
fi
if [ -z "$XLOG" ]; then
    :
elif grep -q MapNotify "$XLOG"; then
    fail "second instance mapped a window"
else
    pass "second instance mapped no window"
fi
if await_datagram 257 "$HOST_A"; then
    reply=$FOUND
    if "$PY" - "$reply" "$HOST_A" "$PORT" <<'EOF'; then
import json, sys
r, own, port = json.loads(sys.argv[1]), sys.argv[2], int(sys.argv[3])
ok = (r["length"] == 4 * r["count"] + 34 and r["count"] >= 1 and r["addresses"][0] == own
      and r["port"] == port and r["magic"] == 12058 and r["version"] == 12889)
sys.exit(0 if ok else 1)
EOF
        pass "CMD_ROSTER_REPLY to $HOST_B:$PORT: $(field "$reply" addresses), $(field "$reply" length) bytes"
    else
        fail "CMD_ROSTER_REPLY malformed: $reply"
    fi
else
    fail "no CMD_ROSTER_REPLY from $HOST_A after the hand-over"
    show_output running
fi
# The second instance must not have gone online: no join of its own.
if "$PY" - "$PEER_LOG" "$handover_cursor" <<'EOF'; then
import json, sys
lines = open(sys.argv[1], encoding="utf-8").readlines()[int(sys.argv[2]):]
sys.exit(1 if any(json.loads(l).get("command") == 16 for l in lines if l.endswith("\n")) else 0)
EOF
    pass "no CMD_JOIN from the second instance"
else
    fail "a CMD_JOIN was sent during the hand-over"
fi
stop "$RUNNING_PID"
await_datagram 32 "$HOST_A" || fail "the running instance sent no CMD_LEAVE"
for run in running second; do
    settings_untouched "$WORK/$run" || fail "settings file written by the $run instance"
done

echo "== exec-to-join latency, $LATENCY_RUNS fresh starts"
latencies=()
for i in $(seq "$LATENCY_RUNS"); do
    launch "latency$i" -- "-p$PORT"
    if await_datagram 16 "$HOST_A"; then
        join=$FOUND
        latencies+=("$("$PY" -c 'import sys; print((float(sys.argv[1]) - float(open(sys.argv[2]).read())) * 1000)' \
            "$(field "$join" t)" "$RUN_DIR/exec-time")")
    else
        fail "start $i: no CMD_JOIN"
    fi
    stop "$VELTO_PID"
    await_datagram 32 "$HOST_A" || fail "start $i: no CMD_LEAVE"
    settings_untouched "$RUN_DIR" || fail "start $i wrote settings"
done
if [ "${#latencies[@]}" -gt 0 ]; then
    "$PY" -c 'import statistics, sys
v = sorted(float(x) for x in sys.argv[1:])
print(f"exec-to-join: median {statistics.median(v):.1f} ms, min {v[0]:.1f} ms, max {v[-1]:.1f} ms over {len(v)} starts")' \
        "${latencies[@]}"
fi

if [ "$FAILURES" -ne 0 ]; then
    echo "run-velto-e2e: $FAILURES failure(s)"
    exit 1
fi
echo "run-velto-e2e: all checks passed"
