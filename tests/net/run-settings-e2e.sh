#!/usr/bin/env bash
# End to end: the nickname changed in the settings sheet, as a user changes
# it. velto runs on host 1 under its own X server; an independent peer
# listens on host 2. The sheet is opened from the menu with the keyboard,
# each of its five pages is photographed, the nickname field is replaced
# with a new name typed with xdotool, and OK is pressed. The peer must
# receive a profile notice carrying the new name in cp932, and after velto
# has ended its settings file must hold the new name.
# Screenshots go to /tmp/velto-shots/settings-*.png.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$BUILD_DIR/velto
PY=/usr/bin/python3
PORT=30001
GIVE_UP=10 # seconds; only a broken program ever waits this long
SHOTS=${VELTO_SHOTS:-/tmp/velto-shots}
OLD_NICK="たろう"
NEW_NICK="じろう２"

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-settings.XXXXXX)
E2E_NAME="run-settings-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"
e2e_require "$VELTO" Xvfb xdotool import
CONF="$WORK/config/Nubelic SOFT/velto.conf"

# The window whose name matches, waiting for it to appear.
find_window() {
    on_display 1 timeout "$GIVE_UP" xdotool search --sync --onlyvisible --name "$1" | head -n 1
}

shot() { on_display 1 import -window root "$SHOTS/settings-$1.png" || fail "no screenshot $1"; }

netns_create 2
netns_wait_link 1
netns_wait_link 2
mkdir -p "$SHOTS" "$WORK/x1"
fresh_home "$WORK"

start_x 1
X_DISPLAY=${DISPLAY_OF[1]}

# The peer listens before velto starts; it waits for one profile notice.
netns_spawn 2 "$PY" "$ROOT/tests/net/peer.py" listen --port "$PORT" --command 49 --count 1 \
    --timeout 60 >"$WORK/peer.jsonl" 2>&1
PEER_PID=$NETNS_PID
STARTED+=("$PEER_PID")
for _ in $(seq 500); do
    grep -q '"ready"' "$WORK/peer.jsonl" 2>/dev/null && break
    sleep 0.01
done

printf '[Velto_Conf]\nNAMEFLAG=1\nNAMESTR=%s\nENDCONFIRM=0\n' "$OLD_NICK" >"$CONF"
netns_spawn 1 "${HOME_ENV[@]}" QT_QPA_PLATFORM=xcb DISPLAY="$X_DISPLAY" \
    "$VELTO" "-p$PORT" >"$WORK/output.log" 2>&1
VELTO_PID=$NETNS_PID
STARTED+=("$VELTO_PID")

main=$(find_window "^ポルカミン - $OLD_NICK - ") || { fail "no main window"; exit 1; }
on_display 1 timeout "$GIVE_UP" xdotool windowfocus --sync "$main"
# Menu "設定(&P)", item "プロパティ(&P)...".
on_display 1 xdotool key alt+p
sleep 0.3
on_display 1 xdotool key p
sheet=$(find_window "^ポルカミンの設定$") || { fail "the settings sheet did not open"; shot failed; exit 1; }
on_display 1 timeout "$GIVE_UP" xdotool windowfocus --sync "$sheet"
pass "the settings sheet opened from the menu"

pages=(general screen communication sound other)
for i in 0 1 2 3 4; do
    sleep 0.3
    shot "page$i-${pages[$i]}"
    on_display 1 xdotool key ctrl+Tab
done
sleep 0.3 # back on the first page

# The nickname field, found from the sheet's geometry: it is the General
# page's field at dialog units 47,156 (84 x 12) below the tab bar.
eval "$(on_display 1 xdotool getwindowgeometry --shell "$sheet")"
nick_x=${VELTO_NICK_X:-$(((47 + 42) * 7 / 4 + 12))}
nick_y=${VELTO_NICK_Y:-$((156 * 17 / 8 + 6 * 17 / 8 + 40))}
on_display 1 xdotool mousemove --window "$sheet" "$nick_x" "$nick_y" click --repeat 3 --delay 80 1
sleep 0.2
on_display 1 xdotool key ctrl+a BackSpace
bind_keys 1 "$NEW_NICK"
on_display 1 xdotool type --delay 30 "$NEW_NICK"
sleep 0.3
shot "nickname-typed"
on_display 1 xdotool key Return

if wait "$PEER_PID"; then
    got=$("$PY" -c 'import json,sys
for line in open(sys.argv[1]):
    r = json.loads(line)
    if r.get("event") == "datagram":
        print(r.get("name", ""))' "$WORK/peer.jsonl")
    if [ "$got" = "$NEW_NICK" ]; then
        pass "the peer received CMD_PROFILE with the new nickname"
    else
        fail "the profile notice carried \"$got\", not \"$NEW_NICK\""
        cat "$WORK/peer.jsonl"
    fi
else
    fail "no profile notice reached the peer"
    cat "$WORK/peer.jsonl"
fi
shot "after-ok"

stop "$VELTO_PID"
if grep -qx "NAMESTR=$NEW_NICK" "$CONF" && grep -qx "NAMEFLAG=1" "$CONF"; then
    pass "velto.conf holds the new nickname after exit"
else
    fail "velto.conf after exit:"
    cat "$CONF"
fi

echo "screenshots: $SHOTS/settings-*.png"
if [ "$FAILURES" -ne 0 ]; then
    echo "run-settings-e2e: $FAILURES failure(s)"
    exit 1
fi
echo "run-settings-e2e: all checks passed"
