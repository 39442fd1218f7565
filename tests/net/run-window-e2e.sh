#!/usr/bin/env bash
# End to end: the main window of a real velto under Xvfb with openbox, which
# frames it (a title bar and borders), inside a private two-host network;
# host 2 sends the messages.
#
#  1. Placement (WINSAVE 1): the stored corner 0,0 puts the frame's corner,
#     title bar and all, at 0,0 of the screen, and what the exit stores gives
#     the same frame and inside at the next start, run after run; so does a
#     corner elsewhere. A corner far off the screen, or a size larger than
#     it, gives a frame wholly on the screen.
#  2. A message (FUKUGEN 1) that arrives while the user types in another
#     client's window (xmessage) brings velto back from minimized, from the
#     tray (trayer) and from behind that window: velto is shown on top, the
#     keyboard focus stays in the other window, and velto asks for attention
#     (_NET_WM_STATE_DEMANDS_ATTENTION, the urgency hint Qt sets). A click on
#     velto still gives it the focus; a second start on the host (the
#     hand-over) brings it back with the focus.
# Screenshots go to /tmp/velto-shots/window-*.png.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$BUILD_DIR/velto
PY=/usr/bin/python3
PEER=$ROOT/tests/net/peer.py
PORT=30031
GIVE_UP=10 # seconds; only a broken program ever waits this long
SHOTS=${VELTO_SHOTS:-/tmp/velto-shots}
CMD_MESSAGE=64
SCREEN_W=800 # Xvfb's screen (e2e.sh), all of it free: openbox has no panel
SCREEN_H=600

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-window.XXXXXX)
E2E_NAME="run-window-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"
e2e_require "$VELTO" Xvfb openbox trayer xmessage xdotool xwininfo xprop import

# launch NAME SETTINGS: velto on host 1 with the home of that name (made on
# first use) and these lines as its settings file; sets VELTO_PID.
launch() {
    local dir=$WORK/$1
    [ -d "$dir" ] || fresh_home "$dir"
    [ -z "$2" ] || printf '%b' "$2" >"$dir/config/Nubelic SOFT/velto.conf"
    netns_spawn 1 "${HOME_ENV[@]}" QT_QPA_PLATFORM=xcb DISPLAY="${DISPLAY_OF[1]}" \
        "$VELTO" "-p$PORT" >>"$dir/output.log" 2>&1
    VELTO_PID=$NETNS_PID
    STARTED+=("$VELTO_PID")
}
# The stored placement: "WIN_X WIN_Y WIN_W WIN_H".
stored() {
    local conf="$WORK/$1/config/Nubelic SOFT/velto.conf" key out=()
    for key in WIN_X WIN_Y WIN_W WIN_H; do
        out+=("$(sed -n "s/^$key=//p" "$conf")")
    done
    echo "${out[*]}"
}
main_window() {
    on_display 1 xdotool search --name '^(\(未読\) )?ポルカミン - ' 2>/dev/null | head -n 1
}
has_main_window() { [ -n "$(main_window)" ]; }
window_named() { on_display 1 xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
shot() { on_display 1 import -window root "$SHOTS/window-$1.png" || fail "no screenshot $1"; }

# frame WINDOW: "X Y W H", the corner of the frame openbox put around the
# window and the size of the window inside it; nothing before it is framed.
frame() {
    local extents left top
    extents=$(on_display 1 xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
        sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p' | tr -d ' ')
    [ -n "$extents" ] || return 0
    IFS=, read -r left _ top _ <<<"$extents"
    on_display 1 xwininfo -id "$1" | awk -v l="$left" -v t="$top" '
        /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 }
        END { print x - l, y - t, w, h }'
}
# outer WINDOW: "X Y W H" of the whole frame, borders included.
outer() {
    local extents left right top bottom
    extents=$(on_display 1 xprop -id "$1" _NET_FRAME_EXTENTS |
        sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"$extents"
    read -r x y w h <<<"$(frame "$1")"
    echo "$x $y $((w + left + right)) $((h + top + bottom))"
}
frame_is() { [ "$(frame "$1")" = "$2" ]; }
framed() { [ -n "$(frame "$1")" ]; }
# The height of the frame's title bar, top border included.
title_bar() {
    on_display 1 xprop -id "$1" _NET_FRAME_EXTENTS | awk -F', ' '{ print $3 }'
}

netns_create 2
netns_wait_link 1
netns_wait_link 2
mkdir -p "$SHOTS"
start_x 1
# The window manager, once the server takes clients; every check of a frame
# needs it to manage the windows.
until_true on_display 1 xprop -root >/dev/null 2>&1 || { fail "the X server takes no clients"; exit 1; }
netns_spawn 1 env DISPLAY="${DISPLAY_OF[1]}" openbox >"$WORK/openbox.log" 2>&1
STARTED+=("$NETNS_PID")
wm_running() { on_display 1 xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
until_true wm_running || { fail "openbox did not start: $(cat "$WORK/openbox.log")"; exit 1; }

# ---- 1. placement -------------------------------------------------------------
echo "== placement"
PLACE='[Velto_Conf]\nWINSAVE=1\nENDCONFIRM=0\nNAMEFLAG=1\nNAMESTR=place\n'
# round_trip NAME "X Y W H": stored before the first start, the frame's
# corner and the inside there, stored so by the exit, and so on for three
# starts.
round_trip() {
    local name=$1 want=$2 run w x y wd ht
    read -r x y wd ht <<<"$want"
    launch "$name" "${PLACE}[Velto_Win]\nWIN_X=$x\nWIN_Y=$y\nWIN_W=$wd\nWIN_H=$ht\n"
    for run in 1 2 3; do
        [ "$run" = 1 ] || launch "$name" ""
        until_true has_main_window || { fail "$name: no main window"; return; }
        w=$(main_window)
        if until_true frame_is "$w" "$want"; then
            pass "$name, start $run: the frame's corner and the inside are $want"
        else
            fail "$name, start $run: frame and inside '$(frame "$w")', not $want"
        fi
        if [ "$run" = 1 ]; then
            shot "$name"
            [ "$(title_bar "$w")" -gt 0 ] || fail "$name: openbox drew no title bar"
        fi
        stop "$VELTO_PID"
        if [ "$(stored "$name")" = "$want" ]; then
            pass "$name, start $run: the exit stored $want again"
        else
            fail "$name, start $run: the exit stored '$(stored "$name")', not $want"
        fi
    done
}
round_trip corner "0 0 400 300"
round_trip elsewhere "120 90 360 280"
# Started minimized and ended so: the placement stays as it was stored.
launch minimized "${PLACE}OPENMODE=1\n[Velto_Win]\nWIN_X=0\nWIN_Y=0\nWIN_W=400\nWIN_H=300\n"
until_true has_main_window || fail "minimized: no main window"
until_true framed "$(main_window)" || fail "minimized: openbox did not frame the window"
sleep 0.3 # openbox has placed the client inside its frame
stop "$VELTO_PID"
if [ "$(stored minimized)" = "0 0 400 300" ]; then
    pass "minimized: the exit stored 0 0 400 300 again"
else
    fail "minimized: the exit stored '$(stored minimized)', not 0 0 400 300"
fi

# within_screen WINDOW: the whole frame is on the screen.
within_screen() {
    local ox oy ow oh
    read -r ox oy ow oh <<<"$(outer "$1")"
    [ -n "$oh" ] && [ "$ox" -ge 0 ] && [ "$oy" -ge 0 ] && [ $((ox + ow)) -le $SCREEN_W ] &&
        [ $((oy + oh)) -le $SCREEN_H ]
}
# on_screen NAME "X Y W H" far|near|both: a stored placement that would
# leave the frame off the screen or larger than it gives one wholly on the
# screen, moved in as far as needed and no farther: touching the screen's
# far corner, its near one, or both.
on_screen() {
    local name=$1 w ox oy ow oh x y wd ht
    read -r x y wd ht <<<"$2"
    launch "$name" "${PLACE}[Velto_Win]\nWIN_X=$x\nWIN_Y=$y\nWIN_W=$wd\nWIN_H=$ht\n"
    until_true has_main_window || { fail "$name: no main window"; return; }
    w=$(main_window)
    until_true framed "$w"
    until_true within_screen "$w" || true
    read -r ox oy ow oh <<<"$(outer "$w")"
    if ! within_screen "$w"; then
        fail "$name: the frame is at $ox,$oy ${ow}x$oh, not within ${SCREEN_W}x$SCREEN_H"
    elif [ "$3" != near ] && [ "$((ox + ow)),$((oy + oh))" != "$SCREEN_W,$SCREEN_H" ]; then
        fail "$name: the frame at $ox,$oy ${ow}x$oh does not reach the screen's far corner"
    elif [ "$3" != far ] && [ "$ox,$oy" != 0,0 ]; then
        fail "$name: the frame at $ox,$oy ${ow}x$oh is not in the screen's corner"
    else
        pass "$name: the whole frame is on the screen ($ox,$oy ${ow}x$oh)"
    fi
    shot "$name"
    stop "$VELTO_PID"
}
on_screen far-off "5000 5000 400 300" far
on_screen before "-5000 -5000 400 300" near
on_screen too-large "0 0 3000 3000" both

# ---- 2. a message brings velto back, the keyboard stays -------------------------
echo "== a message while the user types elsewhere"
netns_spawn 1 env DISPLAY="${DISPLAY_OF[1]}" trayer --edge bottom --align right \
    --widthtype request --height 24 >"$WORK/trayer.log" 2>&1
STARTED+=("$NETNS_PID")
# The application the user types in, over part of velto's window.
netns_spawn 1 env DISPLAY="${DISPLAY_OF[1]}" xmessage -name typing -geometry 320x120+200+150 \
    "typing here" >"$WORK/xmessage.log" 2>&1
STARTED+=("$NETNS_PID")
has_window_named() { [ -n "$(window_named "$1")" ]; }
until_true has_window_named '^typing$' || { fail "no window to type in"; exit 1; }
other=$(window_named '^typing$')
launch restore "${PLACE}OPENMODE=1\nFUKUGEN=1\nEXFUKUGEN=0\nESCMODE=1\n[Velto_Win]\nWIN_X=40\nWIN_Y=30\nWIN_W=420\nWIN_H=320\n"
until_true has_main_window || { fail "no main window"; exit 1; }
main=$(main_window)
first=$VELTO_PID
sleep 0.5 # joined, online

focused() { on_display 1 xdotool getwindowfocus 2>/dev/null; }
focus_is() { [ "$(focused)" = "$1" ]; }
wm_state_is() { on_display 1 xprop -id "$main" WM_STATE | grep -q "window state: $1"; }
mapped() { on_display 1 xwininfo -id "$main" | grep -q 'Map State: IsViewable'; }
unmapped() { ! mapped; }
# above A B: window A is stacked above window B.
above() {
    local id i=0 a=0 b=0
    for id in $(on_display 1 xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr ',' ' '); do
        i=$((i + 1))
        [ $((id)) = "$1" ] && a=$i
        [ $((id)) = "$2" ] && b=$i
    done
    [ "$a" -gt "$b" ]
}
attention() { on_display 1 xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION; }
calm() { ! attention; }
send() {
    netns_exec 2 "$PY" "$PEER" send --to group --port "$PORT" --command "$CMD_MESSAGE" \
        --name hanako --text "$1" >/dev/null
}
type_in_other() {
    on_display 1 timeout "$GIVE_UP" xdotool windowactivate --sync "$other" >/dev/null 2>&1 || true
    until_true focus_is "$other" || fail "$1: the other window did not get the focus"
}
# comes_back CASE: after a message, velto is shown on top and asks for
# attention, and the focus is where the user typed.
comes_back() {
    if until_true wm_state_is Normal && until_true attention; then
        pass "$1: the message brought velto back and it asks for attention"
    else
        fail "$1: state '$(on_display 1 xprop -id "$main" WM_STATE _NET_WM_STATE | tr '\n' ' ')'"
    fi
    sleep 0.5 # whatever the window manager does with the focus, it has done
    if focus_is "$other"; then
        pass "$1: the keyboard stayed with the window the user types in"
    else
        fail "$1: the focus went to $(focused) (velto is $main, the other window $other)"
    fi
    if above "$main" "$other"; then
        pass "$1: velto is in front"
    else
        fail "$1: velto is still behind the other window"
    fi
    shot "$2"
}

# user_comes WHAT: the user clicks into velto, which takes the keyboard as
# ever (a window brought back by a message must not refuse it) and no
# longer asks for attention.
user_comes() {
    on_display 1 xdotool mousemove --window "$main" 30 80 click 1
    if until_true focus_is "$main" && until_true calm; then
        pass "$1: a click on velto gives it the focus"
    else
        fail "$1: a click on velto left the focus with $(focused)"
    fi
}
# message CASE SHOT TEXT: the user types in the other window; a message
# comes.
message() {
    type_in_other "$1"
    send "$3"
    comes_back "$1" "$2"
}

# From minimized: velto started so.
wm_state_is Iconic || fail "velto did not start minimized"
message "minimized" restored-minimized "最小化から"
user_comes "after the restore from minimized"

# From the tray: Esc hides it there (ESCMODE 1).
on_display 1 xdotool key Escape
until_true unmapped || fail "Esc did not hide velto into the tray"
message "hidden in the tray" restored-hidden "トレイから"
user_comes "after the restore from the tray"

# From behind the other window, which the user brings in front.
type_in_other behind
# Qt keeps velto active for a moment (100 ms in Qt 6.4) after the focus left it, in case the
# focus comes to another of its windows; a message in that moment finds the
# user still typing in velto, which stays where it is.
sleep 0.5
if above "$other" "$main"; then
    message "behind another window" restored-behind "後ろから"
else
    fail "velto is not behind the other window"
fi

# The user's own way back: a second start hands over and brings velto back
# with the keyboard.
on_display 1 xdotool windowminimize --sync "$main" >/dev/null 2>&1 || true
type_in_other "second start"
launch second ""
second=$VELTO_PID
if until_true focus_is "$main"; then
    pass "a second start brings velto back with the focus"
else
    fail "after a second start the focus is with $(focused), not velto ($main)"
fi
until_true bash -c "! kill -0 $second 2>/dev/null" || fail "the second start did not end"
stop "$first"

echo "screenshots: $SHOTS/window-*.png"
if [ "$FAILURES" -ne 0 ]; then
    echo "$E2E_NAME: $FAILURES failure(s)"
    exit 1
fi
echo "$E2E_NAME: all checks passed"
