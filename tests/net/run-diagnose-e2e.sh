#!/usr/bin/env bash
# End to end: the diagnostics on a private two-host network.
#
#  1. --diagnose on host 1 prints the report and ends with status 0, without
#     a display: the own address and its interface, the group not joined,
#     the ports, loopback and TTL; not one packet leaves the host while it
#     runs, and a socket already holding the port is reported.
#  2. the window: velto under Xvfb on host 1 sees a second velto join from
#     host 2; the help menu opens the diagnostics window beside the main
#     window. Its picture goes to /tmp/velto-shots/diagnostics.png.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$BUILD_DIR/velto
PY=/usr/bin/python3
PORT=30001
GIVE_UP=10 # seconds; only a broken program ever waits this long
SHOTS=${VELTO_SHOTS:-/tmp/velto-shots}
NICK=("" "たろう" "はなこ")

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-diagnose.XXXXXX)
E2E_NAME="run-diagnose-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"
e2e_require "$VELTO" Xvfb xdotool import

# environment HOST: a fresh home for a run on that host.
environment() {
    fresh_home "$WORK/h$1"
    ENVIRONMENT=("${HOME_ENV[@]}")
}

# Packets that left host 1 by any interface, loopback included.
sent_packets() {
    netns_exec 1 cat /sys/class/net/lo/statistics/tx_packets /sys/class/net/vlt0/statistics/tx_packets |
        paste -sd+ | bc
}

# has LINE FILE: the report holds that exact line.
has() { grep -qxF -- "$1" "$2"; }

netns_create 2
netns_wait_link 1
netns_wait_link 2

# ---- 1. --diagnose ------------------------------------------------------
environment 1
before=$(sent_packets)
status=0
netns_exec 1 "${ENVIRONMENT[@]}" "$VELTO" --diagnose "-p$PORT" >"$WORK/report.txt" 2>"$WORK/report.err" ||
    status=$?
after=$(sent_packets)
if [ "$status" -eq 0 ]; then pass "--diagnose ended with status 0"; else fail "--diagnose ended with $status: $(cat "$WORK/report.err")"; fi
if [ "$before" = "$after" ]; then pass "nothing left host 1 during --diagnose"; else fail "$((after - before)) packet(s) left host 1 during --diagnose"; fi
for line in "状態: オフライン" \
    "自分のアドレス: 10.77.0.1 (vlt0, グループへの経路から)" \
    "グループ: 224.0.0.199 (未参加)" \
    "ポート: 受信 $PORT, 送信 $PORT (受信ポートは空き)" \
    "マルチキャストループバック: 有効, TTL: 7" \
    "メンバー: 0人"; do
    if has "$line" "$WORK/report.txt"; then pass "report: $line"; else fail "report lacks: $line"; fi
done

# A socket already on the port: the report says so.
netns_spawn 1 "$PY" -c 'import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("0.0.0.0", int(sys.argv[1])))
open(sys.argv[2], "w").write("bound")
time.sleep(60)' "$PORT" "$WORK/bound"
holder=$NETNS_PID
STARTED+=("$holder")
for _ in $(seq 500); do
    [ -s "$WORK/bound" ] && break
    sleep 0.01
done
netns_exec 1 "${ENVIRONMENT[@]}" "$VELTO" --diagnose "-p$PORT" >"$WORK/held.txt" 2>&1 || true
stop "$holder"
line="ポート: 受信 $PORT, 送信 $PORT (受信ポートは他のソケットが使用中)"
if has "$line" "$WORK/held.txt"; then pass "report: $line"; else fail "report with the port held lacks: $line"; fi

# ---- 2. the window --------------------------------------------------------
start_x 1
mkdir -p "$SHOTS"
for host in 1 2; do
    environment "$host"
    dir=$WORK/h$host
    printf '[Velto_Conf]\nNAMEFLAG=1\nNAMESTR=%s\nLOGFLAG=1\nLOGNAME=%s\nTIMEVIEW=0\n' \
        "${NICK[$host]}" "$dir/chat.log" >"$dir/config/Nubelic SOFT/velto.conf"
    platform=(QT_QPA_PLATFORM=offscreen)
    [ "$host" = 1 ] && platform=(QT_QPA_PLATFORM=xcb DISPLAY="${DISPLAY_OF[1]}")
    netns_spawn "$host" "${ENVIRONMENT[@]}" "${platform[@]}" "$VELTO" "-p$PORT" \
        >"$dir/output.log" 2>&1
    STARTED+=("$NETNS_PID")
    "$PY" - "$WORK/h1/chat.log" "$GIVE_UP" "$host" "${NICK[2]}" <<'PYEOF' || fail "host $host did not start"
import sys, time
path, give_up, host, nick = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
want = ("<支配人> ようこそ" if host == "1" else f"<支配人> {nick}さんが参加登録しました").encode("cp932")
end = time.time() + give_up
while time.time() < end:
    try:
        if want in open(path, "rb").read():
            sys.exit(0)
    except FileNotFoundError:
        pass
    time.sleep(0.02)
sys.exit(1)
PYEOF
done

if main=$(on_display 1 timeout "$GIVE_UP" xdotool search --sync --onlyvisible --name "^ポルカミン - " | head -n 1) &&
    [ -n "$main" ]; then
    on_display 1 timeout "$GIVE_UP" xdotool windowfocus --sync "$main"
    on_display 1 xdotool key --delay 100 alt+h d
    if window=$(on_display 1 timeout "$GIVE_UP" xdotool search --sync --onlyvisible --name "^通信状態\$" | head -n 1) &&
        [ -n "$window" ]; then
        pass "the help menu opened the diagnostics window"
        on_display 1 xdotool windowmove "$window" 40 40
        sleep 0.6 # a refresh or two before the picture; nothing is asserted on time
        on_display 1 import -window root "$SHOTS/diagnostics.png" || fail "no picture of the window"
        if on_display 1 xdotool search --onlyvisible --name "^ポルカミン - " >/dev/null; then
            pass "the main window stays open beside it"
        else
            fail "the main window went away"
        fi
    else
        fail "no window titled 通信状態 after alt+h d"
    fi
else
    fail "no main window on host 1"
fi

echo "screenshot: $SHOTS/diagnostics.png"
if [ "$FAILURES" -ne 0 ]; then
    echo "run-diagnose-e2e: $FAILURES failure(s)"
    exit 1
fi
echo "run-diagnose-e2e: all checks passed"
