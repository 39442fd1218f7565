#!/usr/bin/env bash
# End to end: the love-call and room dialogs between two real velto windows
# on a private two-host network, driven with xdotool under Xvfb (one X server
# inside each host's namespace). Host 1 sets a love call on host 2 through
# its dialog; host 2 sees the line, then moves to another room through its
# dialog, and host 1 loses the love call with the warning box. The sync and
# version dialogs are opened on the way. All of it runs after host 1 has
# given back the pages of the code it runs no more once its start is over
# (checked first), so those dialogs run from pages read in again. Screenshots
# of every dialog go to /tmp/velto-shots/dialog-*.png.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$BUILD_DIR/velto
PY=/usr/bin/python3
PORT=30001
GIVE_UP=10 # seconds; only a broken program ever waits this long
SHOTS=${VELTO_SHOTS:-/tmp/velto-shots}
NICK=("" "たろう" "はなこ")
VELTO_PID=()

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-dialogs.XXXXXX)
E2E_NAME="run-dialogs-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"
e2e_require "$VELTO" Xvfb xdotool import

# launch HOST: velto with a fresh home, a nickname and a conversation log.
launch() {
    local host=$1 dir=$WORK/h$1
    fresh_home "$dir"
    printf '[Velto_Conf]\nNAMEFLAG=1\nNAMESTR=%s\nLOGFLAG=1\nLOGNAME=%s\nTIMEVIEW=0\n' \
        "${NICK[$host]}" "$dir/chat.log" >"$dir/config/Nubelic SOFT/velto.conf"
    netns_spawn "$host" "${HOME_ENV[@]}" QT_QPA_PLATFORM=xcb DISPLAY="${DISPLAY_OF[$host]}" \
        "$VELTO" "-p$PORT" >"$dir/output.log" 2>&1
    STARTED+=("$NETNS_PID")
    VELTO_PID[host]=$NETNS_PID
}

# await_line HOST LINE: waits until that host's log holds the line.
await_line() { await_log_line "$WORK/h$1/chat.log" "$2"; }

# find_window HOST TITLE_REGEX: prints the id of the visible window.
find_window() {
    on_display "$1" timeout "$GIVE_UP" xdotool search --sync --onlyvisible --name "$2" | head -n 1
}

# open_dialog HOST KEYS CAPTION SHOT: focuses the main window, opens the
# dialog with the menu keys, waits for it, focuses it and takes its picture.
open_dialog() {
    local host=$1 keys=$2 caption=$3 shot=$4 main dialog
    main=$(find_window "$host" "^ポルカミン - ") || { fail "host $host: no main window"; return 1; }
    on_display "$host" timeout "$GIVE_UP" xdotool windowfocus --sync "$main"
    # shellcheck disable=SC2086
    on_display "$host" xdotool key --delay 100 $keys
    if ! dialog=$(find_window "$host" "^$caption\$") || [ -z "$dialog" ]; then
        fail "host $host: the dialog $caption did not open"
        return 1
    fi
    on_display "$host" timeout "$GIVE_UP" xdotool windowfocus --sync "$dialog"
    sleep 0.3 # let it paint before the picture; nothing is asserted on time
    on_display "$host" import -window root "$SHOTS/dialog-$shot.png" || fail "no picture of $caption"
    DIALOG=$dialog
}

netns_create 2
netns_wait_link 1
netns_wait_link 2
start_x 1
start_x 2
mkdir -p "$SHOTS"

launch 1
await_line 1 "<支配人> ようこそ！！　「ポルカミン」 ワールドへ" || fail "host 1 did not start"
start_code() { "$PY" "$ROOT/tests/net/start_code.py" "${VELTO_PID[1]}"; }
# The list of the functions a start runs is made from an optimised build;
# another build runs other functions (and inlines fewer), so its start maps
# pages all over the rest of the code.
if ! grep -Eq '^CMAKE_BUILD_TYPE:STRING=(RelWithDebInfo|Release)$' "$BUILD_DIR/CMakeCache.txt"; then
    echo "skip: the start's code is checked in an optimised build only"
elif until_true start_code >/dev/null; then
    pass "host 1 gave back its start's code once the start was over"
else
    # Code that runs after the start and is missing from the link's list
    # lies among the code given back, and maps it in again.
    fail "host 1 kept its start's code: $(start_code) (a function new since the list was made runs after the start? make it again: tests/perf/start-functions.sh)"
fi
launch 2
await_line 1 "<支配人> ${NICK[2]}さんが参加登録しました" || fail "host 1 did not see ${NICK[2]} join"

# The version box and the sync dialog open and close with Esc.
if open_dialog 1 "alt+h a" "バージョン情報" about; then
    on_display 1 xdotool key Escape
    pass "version box opened from the help menu"
fi
if open_dialog 1 "alt+p g" "ｼﾝｸﾛ設定" sync; then
    on_display 1 xdotool key Escape
    pass "sync dialog opened from the settings menu"
fi

# Host 1 clicks the first member of its room (the only one) and confirms
# with Enter; the first line of the list lies 40 by 46 pixels into the
# dialog.
if open_dialog 1 "alt+p m" "ラブコール設定" lovecall; then
    on_display 1 xdotool mousemove --window "$DIALOG" 40 46 click 1
    on_display 1 xdotool key Return
    if await_line 1 "<支配人> ${NICK[2]}さんに対して、ラブコール状態になりました" &&
        await_line 2 "<支配人> ${NICK[1]}さんが、あなたに対してラブコール状態になりました"; then
        pass "love call set through the dialog; the partner sees the line"
    else
        fail "love call lines missing"
    fi
fi

# Host 2 moves one room down through its dialog.
if open_dialog 2 "alt+p j" "お部屋の移動" room; then
    on_display 2 xdotool key Down Return
    await_line 1 "<支配人> ${NICK[2]}さんが出会いの広場から退室しました" ||
        fail "host 1 did not see ${NICK[2]} leave the room"
    if box=$(find_window 1 "^ポルカミン\$") && [ -n "$box" ]; then
        sleep 0.3
        on_display 1 import -window root "$SHOTS/dialog-warning.png" || true
        pass "the love call ended on host 1 with the warning box"
    else
        fail "host 1 showed no warning box after the partner moved"
    fi
fi

echo "screenshots: $SHOTS/dialog-{about,sync,lovecall,room,warning}.png"
if [ "$FAILURES" -ne 0 ]; then
    echo "run-dialogs-e2e: $FAILURES failure(s)"
    exit 1
fi
echo "run-dialogs-e2e: all checks passed"
