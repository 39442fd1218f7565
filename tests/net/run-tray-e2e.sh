#!/usr/bin/env bash
# End to end: the notification-area icon and the see-through hole of a real
# velto under Xvfb, with Debian's trayer as the notification area, inside a
# private two-host network; host 2 runs the watching peer.
#
#  1. Started hidden into the tray: the icon is there and no window shows; a
#     double click on the icon brings the window; the icon's right-click
#     menu opens the About box, opens again while that box is up, and its
#     exit item, confirmed, ends the program with the leave datagram sent.
#  2. No notification area: start mode 2 leaves the window minimized, a
#     message shows "(未読) " in the title; a tray that appears takes the
#     icon and the mark, one that goes gives the mark back.
#  3. See-through: a window behind velto (xev) shows through the hole and
#     gets a click inside it; a click on the display outside it does not.
# Screenshots go to /tmp/velto-shots/tray-*.png.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$BUILD_DIR/velto
PY=/usr/bin/python3
PEER=$ROOT/tests/net/peer.py
PORT=30011
GIVE_UP=10 # seconds; only a broken program ever waits this long
SHOTS=${VELTO_SHOTS:-/tmp/velto-shots}
CMD_LEAVE=32
CMD_MESSAGE=64

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-tray.XXXXXX)
E2E_NAME="run-tray-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"
e2e_require "$VELTO" Xvfb xdotool xwininfo xprop xev trayer import

# launch NAME SETTINGS: velto on host 1 with a fresh home and these lines of
# its settings file; sets VELTO_PID.
launch() {
    local dir=$WORK/$1
    fresh_home "$dir"
    printf '%b' "$2" >"$dir/config/Nubelic SOFT/velto.conf"
    netns_spawn 1 "${HOME_ENV[@]}" QT_QPA_PLATFORM=xcb DISPLAY="${DISPLAY_OF[1]}" \
        "$VELTO" "-p$PORT" >"$dir/output.log" 2>&1
    VELTO_PID=$NETNS_PID
    STARTED+=("$VELTO_PID")
}

# start_trayer: the notification area; TRAYER_PID is trayer's own PID, so
# that stopping it takes the area away.
start_trayer() {
    netns_spawn 1 env DISPLAY="${DISPLAY_OF[1]}" trayer --edge top --align right \
        --widthtype request --height 24 >>"$WORK/trayer.log" 2>&1
    TRAYER_PID=$NETNS_PID
    STARTED+=("$TRAYER_PID")
}

# The icon: velto's window embedded in the notification area, the only
# window of velto's class named by the program's title alone (the main
# window's title goes on) that has a size.
icon_window() {
    on_display 1 xwininfo -root -tree |
        awk '/"ポルカミン": \("velto" "velto"\)/ && $0 !~ / 1x1\+/ { print $1; exit }'
}
has_icon() { [ -n "$(icon_window)" ]; }
no_icon() { [ -z "$(icon_window)" ]; }

main_window() {
    on_display 1 xdotool search --onlyvisible --name '^(\(未読\) )?ポルカミン' 2>/dev/null | head -n 1
}
window_shown() { [ -n "$(main_window)" ]; }
# title_is WINDOW PATTERN: the title matches the glob pattern.
# shellcheck disable=SC2053 # the pattern is a glob on purpose
title_is() { [[ "$(on_display 1 xdotool getwindowname "$1" 2>/dev/null)" == $2 ]]; }

# The icon's popup menu: a visible override-redirect window of velto's.
menu_shown() {
    local w
    for w in $(on_display 1 xdotool search --onlyvisible --class velto 2>/dev/null); do
        on_display 1 xwininfo -id "$w" | grep -q 'Override Redirect State: yes' || continue
        [ "$(on_display 1 xwininfo -id "$w" | awk '/Width:/ { print $2 }')" -gt 20 ] && return 0
    done
    return 1
}
window_named() { on_display 1 xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window_named() { [ -n "$(window_named "$1")" ]; }

netns_create 2
netns_wait_link 1
netns_wait_link 2
start_x 1
mkdir -p "$SHOTS"

# ---- 1. with a notification area ------------------------------------------
echo "== with trayer as the notification area"
start_trayer
netns_spawn 2 "$PY" "$PEER" listen --port "$PORT" --command "$CMD_LEAVE" \
    --source "$(netns_addr 1)" --count 1 --timeout 60 >"$WORK/leave.json" 2>&1
PEER_PID=$NETNS_PID
STARTED+=("$PEER_PID")
until_true grep -q ready "$WORK/leave.json" || fail "the peer did not start"
launch tray '[Velto_Conf]\nOPENMODE=2\nENDCONFIRM=1\nNAMEFLAG=1\nNAMESTR=tray\n'
pid=$VELTO_PID
if until_true has_icon; then
    pass "the icon is in the notification area"
else
    fail "no icon in the notification area"
fi
sleep 0.3
if window_shown; then
    fail "start mode 2 showed the window"
else
    pass "start mode 2 leaves only the icon"
fi
on_display 1 import -window root "$SHOTS/tray-hidden.png"

icon=$(icon_window)
on_display 1 xdotool mousemove --window "$icon" 11 11 click --repeat 2 --delay 60 1
if until_true window_shown; then
    pass "a double click on the icon brings the window back"
else
    fail "the double click did not bring the window back"
fi

# The menu, its About item, and the menu again while that box is open.
on_display 1 xdotool mousemove --window "$icon" 11 11 click 3
if until_true menu_shown; then
    pass "a right click opens the icon's menu"
    on_display 1 import -window root "$SHOTS/tray-menu.png"
    sleep 0.3 # the menu takes the keyboard once it is up
    on_display 1 xdotool key a
else
    fail "no menu on a right click"
fi
if until_true has_window_named '^バージョン情報$'; then
    pass "the menu's About item opens the box"
else
    fail "no About box from the menu"
fi
on_display 1 xdotool mousemove --window "$icon" 11 11 click 3
if until_true menu_shown; then
    pass "the menu opens again while the About box is open"
else
    fail "no menu while the About box is open"
fi
on_display 1 import -window root "$SHOTS/tray-menu-over-box.png"
sleep 0.3
on_display 1 xdotool key e
# The question of ENDCONFIRM, answered Yes (its default button).
if until_true has_window_named '^ポルカミン$'; then
    pass "exit from the menu asks first, while the About box is open"
    box=$(window_named '^ポルカミン$')
    on_display 1 xdotool windowfocus --sync "$box" key Return
else
    fail "no exit question after the menu's exit item (windows: $(on_display 1 xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|'))"
    on_display 1 import -window root "$SHOTS/tray-no-question.png"
fi
if until_true grep -q '"command": 32' "$WORK/leave.json"; then
    pass "the leave datagram went out"
else
    fail "no leave datagram seen by the peer"
    cat "$WORK/leave.json"
fi
if until_true bash -c "! kill -0 $pid 2>/dev/null"; then
    if wait "$pid"; then
        pass "the program ended"
    else
        fail "the program ended with status $?"
    fi
else
    fail "the program still runs after the exit"
    stop "$pid"
fi
stop "$TRAYER_PID"
until_true no_icon || true

# ---- 2. without a notification area -----------------------------------------
echo "== without a notification area"
launch notray '[Velto_Conf]\nOPENMODE=2\nEXFUKUGEN=1\nNAMEFLAG=1\nNAMESTR=notray\n'
pid=$VELTO_PID
if until_true window_shown; then
    w=$(main_window)
    if on_display 1 xprop -id "$w" WM_HINTS | grep -q 'Iconic'; then
        pass "start mode 2 minimizes when there is no tray"
    else
        fail "start mode 2 without a tray did not minimize: $(on_display 1 xprop -id "$w" WM_HINTS)"
    fi
    sleep 0.5 # joined, online
    netns_exec 2 "$PY" "$PEER" send --to group --port "$PORT" --command "$CMD_MESSAGE" \
        --name hanako --text "未読のテスト" >/dev/null
    if until_true title_is "$w" '(未読) ポルカミン - notray - *'; then
        pass "a message while minimized marks the title"
    else
        fail "no unread mark in the title: $(on_display 1 xdotool getwindowname "$w")"
    fi
    on_display 1 import -window root "$SHOTS/tray-none-unread.png"
    start_trayer
    if until_true has_icon && until_true title_is "$w" 'ポルカミン - notray - *'; then
        pass "a tray that appears takes the icon and the mark"
    else
        fail "tray appeared: icon '$(icon_window)', title '$(on_display 1 xdotool getwindowname "$w")'"
    fi
    stop "$TRAYER_PID"
    if until_true title_is "$w" '(未読) ポルカミン - notray - *'; then
        pass "a tray that goes away gives the mark back to the title"
    else
        fail "tray gone: title '$(on_display 1 xdotool getwindowname "$w")'"
    fi
else
    fail "without a tray, start mode 2 lost the window"
fi
stop "$pid"

# ---- 3. see-through ----------------------------------------------------------
echo "== see-through"
netns_spawn 1 env DISPLAY="${DISPLAY_OF[1]}" xev -geometry 700x560+0+0 -name behind \
    >"$WORK/xev.log" 2>&1
STARTED+=("$NETNS_PID")
until_true has_window_named '^behind$' || fail "no window behind"
# A black display over xev's white window, at a known place.
launch seethrough '[Velto_Conf]\nLFFORE=15\nLFBACK=0\nNAMEFLAG=1\nNAMESTR=see\nWINSAVE=1\n[Velto_Win]\nWIN_X=40\nWIN_Y=30\nWIN_W=520\nWIN_H=440\n'
pid=$VELTO_PID
presses() { grep -c '^ButtonPress' "$WORK/xev.log" || true; }
if until_true window_shown; then
    w=$(main_window)
    on_display 1 xdotool windowfocus --sync "$w"
    on_display 1 xdotool key alt+p
    sleep 0.2
    on_display 1 xdotool key s
    sleep 0.3
    on_display 1 import -window root "$SHOTS/tray-see-through.png"
    before=$(presses)
    # The middle of the display, inside the ellipse.
    on_display 1 xdotool mousemove 250 300 click 1
    sleep 0.3
    if [ "$(presses)" -gt "$before" ]; then
        pass "a click inside the hole reaches the window below"
    else
        fail "the click inside the hole did not reach the window below"
    fi
    before=$(presses)
    # The display's top left corner, outside the ellipse.
    on_display 1 xdotool mousemove 48 140 click 1
    sleep 0.3
    if [ "$(presses)" -eq "$before" ]; then
        pass "a click on the display outside the hole stays with velto"
    else
        fail "a click outside the hole went through"
    fi
else
    fail "the see-through window did not show"
fi
stop "$pid"

echo "screenshots: $SHOTS/tray-*.png"
if [ "$FAILURES" -ne 0 ]; then
    echo "run-tray-e2e: $FAILURES failure(s)"
    exit 1
fi
echo "run-tray-e2e: all checks passed"
