#!/usr/bin/env bash
# End to end: desktop notifications and the find bar of a real velto under
# Xvfb, inside a private two-host network, with a private session bus
# (a dbus-daemon of this run) carrying the fake notification service.
#
#  1. velto starts minimized (openbox manages the windows); three messages
#     from host 2 in a burst become one bubble: the first call names the sender, the later ones replace it
#     with "3件の新着メッセージ". A sender whose nickname holds a CR LF is
#     named on one line all the same. A click on the bubble restores the window.
#  2. Ctrl+F opens the find bar, Enter selects a match; Esc closes the bar
#     and leaves the window as it was.
#  3. The Sound page shows the notification check box.
# Screenshots go to /tmp/velto-shots/notify-*.png, the service's log to
# notify-calls.txt beside them.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$BUILD_DIR/velto
SERVICE=$BUILD_DIR/tests/velto_fake_notifications
PY=/usr/bin/python3
PEER=$ROOT/tests/net/peer.py
PORT=30021
GIVE_UP=10 # seconds; only a broken program ever waits this long
SHOTS=${VELTO_SHOTS:-/tmp/velto-shots}
CMD_MESSAGE=64

for program in "$VELTO" "$SERVICE"; do
    if [ ! -x "$program" ]; then
        echo "run-notify-e2e: $program is not built" >&2
        exit 1
    fi
done
for tool in Xvfb openbox xdotool xwininfo xprop import dbus-daemon; do
    if ! command -v "$tool" >/dev/null; then
        echo "run-notify-e2e: $tool is missing" >&2
        exit 1
    fi
done

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-notify.XXXXXX)
E2E_NAME="run-notify-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"
CONF="$WORK/config/Nubelic SOFT/velto.conf"

find_window() {
    on_display 1 timeout "$GIVE_UP" xdotool search --sync --onlyvisible --name "$1" | head -n 1
}
shot() { on_display 1 import -window root "$SHOTS/notify-$1.png" || fail "no screenshot $1"; }
calls() { cat "$WORK/service.log"; }
# The window manager's word on the window: iconified or shown.
iconic() { on_display 1 xprop -id "$1" WM_STATE | grep -q 'Iconic'; }
normal() { on_display 1 xprop -id "$1" WM_STATE | grep -q 'Normal'; }

netns_create 2
netns_wait_link 1
netns_wait_link 2
mkdir -p "$SHOTS"
fresh_home "$WORK"
start_x 1
# A window manager, so that minimized and restored are states one can see.
netns_spawn 1 env DISPLAY="${DISPLAY_OF[1]}" openbox >"$WORK/openbox.log" 2>&1
STARTED+=("$NETNS_PID")

# The private bus and the service on it; the service reads clicks from a fifo.
start_notification_bus 1 "$WORK/bus" "$SERVICE"

printf '[Velto_Conf]\nNAMEFLAG=1\nNAMESTR=notify\nOPENMODE=1\nFUKUGEN=0\nESCMODE=0\nENDCONFIRM=0\n' >"$CONF"
netns_spawn 1 "${HOME_ENV[@]}" QT_QPA_PLATFORM=xcb DISPLAY="${DISPLAY_OF[1]}" \
    DBUS_SESSION_BUS_ADDRESS="$BUS" "$VELTO" "-p$PORT" >"$WORK/output.log" 2>&1
STARTED+=("$NETNS_PID")

# ---- 1. the burst while minimized -------------------------------------------
# Minimized, it is not "visible" to xdotool: searched for by name alone.
main_window() { on_display 1 xdotool search --name "^ポルカミン - notify - " 2>/dev/null | head -n 1; }
has_main_window() { [ -n "$(main_window)" ]; }
until_true has_main_window || { fail "no main window"; exit 1; }
main=$(main_window)
until_true iconic "$main" || fail "the window did not start minimized"
sleep 0.5 # joined, online, the service found
for text in "おはよう hello" "二通目" "三通目です"; do
    netns_exec 2 "$PY" "$PEER" send --to group --port "$PORT" --command "$CMD_MESSAGE" \
        --name hanako --text "$text" >/dev/null
done
if until_true grep -q 'summary=3件の新着メッセージ body=hanako: 三通目です' "$WORK/service.log"; then
    pass "the burst became one summed-up bubble"
else
    fail "no summed-up bubble: $(calls)"
fi
first=$(grep -m1 '^notify' "$WORK/service.log" || true)
if [ "$first" = "notify replaces=0 summary=hanako body=おはよう hello" ]; then
    pass "the first bubble names the sender and the text"
else
    fail "first call: $first"
fi
if grep '^notify' "$WORK/service.log" | tail -n +2 | grep -qv 'replaces=41'; then
    fail "a later bubble did not replace the first: $(calls)"
else
    pass "every later bubble replaced the first"
fi
# A nickname with a line break before words of the program's: the service is
# given them on the sender's one line, the break a blank.
netns_exec 2 "$PY" "$PEER" send --to group --port "$PORT" --command "$CMD_MESSAGE" \
    --name $'x\r\n支配人 y' --text "四通目" >/dev/null
if until_true grep -q 'x  支配人 y' "$WORK/service.log"; then
    pass "a nickname's line break reached the bubble as a blank"
else
    fail "no bubble named the nickname on one line: $(calls)"
fi
if grep -q '^支配人' "$WORK/service.log"; then
    fail "a nickname's line break started a line of its own: $(calls)"
fi
cp "$WORK/service.log" "$SHOTS/notify-calls.txt"
echo "click 41" >"$WORK/clicks"
if until_true normal "$main"; then
    pass "a click on the bubble restored the window"
else
    fail "the click did not restore the window"
fi

# ---- 2. the find bar --------------------------------------------------------
on_display 1 timeout "$GIVE_UP" xdotool windowactivate --sync "$main" 2>/dev/null ||
    on_display 1 timeout "$GIVE_UP" xdotool windowfocus --sync "$main"
sleep 0.3
on_display 1 xdotool key ctrl+f
sleep 0.3
on_display 1 xdotool type --delay 40 "HANAKO"
on_display 1 xdotool key Return Return
sleep 0.4
shot find
on_display 1 xdotool key Escape
sleep 0.4
if normal "$main"; then
    pass "Esc closed the find bar and left the window"
else
    fail "Esc with the find bar open minimized the window"
fi
shot find-closed

# ---- 3. the Sound page ------------------------------------------------------
on_display 1 xdotool key alt+p
sleep 0.3
on_display 1 xdotool key p
sheet=$(find_window "^ポルカミンの設定$") || { fail "the settings sheet did not open"; exit 1; }
on_display 1 timeout "$GIVE_UP" xdotool windowfocus --sync "$sheet"
for _ in 1 2 3; do
    sleep 0.3
    on_display 1 xdotool key ctrl+Tab
done
sleep 0.4
shot sound-page
on_display 1 xdotool key Escape
echo "$E2E_NAME: screenshots in $SHOTS"
if [ "$FAILURES" -ne 0 ]; then
    echo "$E2E_NAME: $FAILURES failure(s)"
    exit 1
fi
echo "$E2E_NAME: all checks passed"
