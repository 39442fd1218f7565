#!/usr/bin/env bash
# End to end: a real velto in a session of another language and without a
# session bus, under Xvfb with Debian's trayer as the notification area,
# inside a private two-host network; host 2 sends the messages.
#
#  1. No bus: DBUS_SESSION_BUS_ADDRESS unset, no bus socket in the runtime
#     folder, dbus-launch on the path and a display to start one for. velto
#     runs, its icon shows in the notification area (XEmbed: the tray of
#     StatusNotifier needs a bus), a message arrives while it is hidden there;
#     no dbus-daemon nor dbus-launch starts, during the run or after it.
#  2. The bus of the runtime folder: DBUS_SESSION_BUS_ADDRESS unset again,
#     and a bus (a dbus-daemon of this run) listening at $XDG_RUNTIME_DIR/bus
#     with the fake notification service on it: a message that arrives while
#     velto is hidden shows a notification there.
#  3. Qt's own texts: in the English session (LANG=C.UTF-8) Ctrl+O opens
#     the file chooser under its Japanese title.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$BUILD_DIR/velto
SERVICE=$BUILD_DIR/tests/velto_fake_notifications
PY=/usr/bin/python3
PEER=$ROOT/tests/net/peer.py
PORT=30031
GIVE_UP=10 # seconds; only a broken program ever waits this long
CMD_MESSAGE=64

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-session.XXXXXX)
E2E_NAME="run-session-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"
e2e_require "$VELTO" Xvfb xdotool xwininfo trayer iconv dbus-daemon dbus-launch
e2e_require "$SERVICE"

# launch NAME OPENMODE: velto on host 1 started in that mode (2: hidden in
# the notification area), with a fresh home under WORK/NAME and no bus address
# in its environment; sets VELTO_PID.
launch() {
    local dir=$WORK/$1
    fresh_home "$dir"
    printf '[Velto_Conf]\nNAMEFLAG=1\nNAMESTR=%s\nOPENMODE=%s\nFUKUGEN=0\nENDCONFIRM=0\n%s\n' \
        "$1" "$2" "LOGFLAG=1" >"$dir/config/Nubelic SOFT/velto.conf"
    printf 'LOGNAME=%s\n' "$dir/velto.log" >>"$dir/config/Nubelic SOFT/velto.conf"
    netns_spawn 1 "${HOME_ENV[@]}" QT_QPA_PLATFORM=xcb DISPLAY="${DISPLAY_OF[1]}" \
        env -u DBUS_SESSION_BUS_ADDRESS "$VELTO" "-p$PORT" >"$dir/output.log" 2>&1
    VELTO_PID=$NETNS_PID
    STARTED+=("$VELTO_PID")
}

# Every process of host 1 named like a bus or its launcher, one per line.
bus_processes() {
    local pid
    for pid in $(ip netns pids "$(netns_name 1)"); do
        ps -o pid=,args= -p "$pid" 2>/dev/null || true
    done | grep -E 'dbus-(daemon|launch)' || true
}
icon_window() {
    on_display 1 xwininfo -root -tree |
        awk '/"ポルカミン": \("velto" "velto"\)/ && $0 !~ / 1x1\+/ { print $1; exit }'
}
has_icon() { [ -n "$(icon_window)" ]; }
send_message() {
    netns_exec 2 "$PY" "$PEER" send --to group --port "$PORT" --command "$CMD_MESSAGE" \
        --name hanako --text "$1" >/dev/null
}
# has_line TEXT NAME: the conversation log of that run holds the text (cp932).
has_line() { iconv -f CP932 -t UTF-8 "$WORK/$2/velto.log" 2>/dev/null | grep -q "$1"; }

netns_create 2
netns_wait_link 1
netns_wait_link 2
start_x 1
netns_spawn 1 env DISPLAY="${DISPLAY_OF[1]}" trayer --edge top --align right \
    --widthtype request --height 24 >"$WORK/trayer.log" 2>&1
STARTED+=("$NETNS_PID")

# ---- 1. no bus --------------------------------------------------------------
echo "== no session bus"
launch nobus 2
if until_true has_icon; then
    pass "the icon is in the notification area"
else
    fail "no icon in the notification area"
fi
# Once the message is in the log, the window, the icon and the notice of the
# message have all been through whatever would have asked for a bus.
send_message "バスなし"
until_true has_line "バスなし" nobus || fail "the message did not reach the log"
during=$(bus_processes)
if [ -z "$during" ]; then
    pass "no bus started while velto ran"
else
    fail "a bus started while velto ran: $during"
fi
stop "$VELTO_PID"
after=$(bus_processes)
if [ -z "$after" ]; then
    pass "no bus left after velto ended"
else
    fail "a bus outlived velto: $after"
fi
if grep -qi 'dbus' "$WORK/nobus/output.log"; then
    fail "velto complained about the bus: $(cat "$WORK/nobus/output.log")"
else
    pass "velto ran without a word about the missing bus"
fi

# ---- 2. the bus of the runtime folder ---------------------------------------
echo "== a bus at \$XDG_RUNTIME_DIR/bus"
mkdir -p "$WORK/withbus/runtime"
start_notification_bus 1 "$WORK/withbus/runtime/bus" "$SERVICE"
launch withbus 2
until_true has_icon || { fail "no icon: $(cat "$WORK/withbus/output.log")"; exit 1; }
# The service is found by a question on the bus after the start: a message
# that comes before the answer shows nothing, so one goes every half second
# until a bubble shows it (alone or summed up with the ones before).
shown() {
    send_message "バスあり"
    sleep 0.5
    grep -q '^notify .*バスあり' "$WORK/service.log"
}
if until_true shown; then
    pass "the notification went to the bus of the runtime folder"
else
    fail "no notification on the bus of the runtime folder: $(cat "$WORK/service.log")"
fi
stop "$VELTO_PID"

# ---- 3. Qt's texts ------------------------------------------------------------
echo "== Qt's texts in an English session"
# window_named PATTERN: the first shown window whose title matches.
window_named() { on_display 1 xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window_named() { [ -n "$(window_named "$1")" ]; }
launch english 0
until_true has_window_named "^ポルカミン - english - " || { fail "no main window"; exit 1; }
main=$(window_named "^ポルカミン - english - ")
on_display 1 timeout "$GIVE_UP" xdotool windowfocus --sync "$main"
on_display 1 xdotool key ctrl+o
if until_true has_window_named '^開く$'; then
    pass "the file chooser is titled in Japanese"
else
    fail "no file chooser titled 開く: $(on_display 1 xdotool search --onlyvisible --name . getwindowname %@ 2>&1)"
fi
stop "$VELTO_PID"

if [ "$FAILURES" -ne 0 ]; then
    echo "$E2E_NAME: $FAILURES failure(s)"
    exit 1
fi
echo "$E2E_NAME: all checks passed"
