#!/usr/bin/env bash
# End to end: velto in a notification area of the StatusNotifier kind (the
# panels of KDE, Xfce and the GNOME extension), under Xvfb on a private
# session bus of this run with a stand-in panel (sni_host.py), inside a
# private network.
#
#  1. The item is listed by the program's title (the Title a panel shows
#     among hidden items), draws the installed icon by its name, and its tip
#     is the title too.
#  2. The English title follows TITLEMODE.
#  3. The windows keep the class the desktop entry matches them by, though
#     the title now names the application: the main window, and a window
#     made after the item was named (the About box).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$BUILD_DIR/velto
PY=/usr/bin/python3
HOST=$ROOT/tests/net/sni_host.py
PORT=30027
GIVE_UP=10 # seconds; only a broken program ever waits this long

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-sni.XXXXXX)
E2E_NAME="run-sni-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"
e2e_require "$VELTO" Xvfb xdotool xprop dbus-daemon
if ! "$PY" -c 'from gi.repository import Gio' 2>/dev/null; then
    echo "$E2E_NAME: python3-gi is missing (scripts/setup.sh installs it)" >&2
    rm -rf "$WORK"
    exit 1
fi
CONF="$WORK/config/Nubelic SOFT/velto.conf"
# The icons as the package installs them, so that the item can name its icon.
mkdir -p "$WORK/share/icons"
cp -r "$BUILD_DIR/icons/hicolor" "$WORK/share/icons/"

netns_create 1
netns_wait_link 1
fresh_home "$WORK"
start_x 1

start_private_bus 1 "$WORK/bus"
SESSION=("${HOME_ENV[@]}" DBUS_SESSION_BUS_ADDRESS="$BUS" DISPLAY="${DISPLAY_OF[1]}")
netns_spawn 1 "${SESSION[@]}" "$PY" "$HOST" "$WORK/items.json" >"$WORK/host.log" 2>&1
STARTED+=("$NETNS_PID")
until_true grep -q '"ready"' "$WORK/items.json" || { fail "the panel did not start: $(cat "$WORK/host.log")"; exit 1; }

# run SETTINGS: velto with these lines of its settings file, until the panel
# described its item; sets VELTO_PID.
run() {
        printf '[Velto_Conf]\nENDCONFIRM=0\n%b' "$1" >"$CONF"
    netns_spawn 1 "${SESSION[@]}" QT_QPA_PLATFORM=xcb XDG_DATA_DIRS="$WORK/share:/usr/share" \
        "$VELTO" "-p$PORT" >"$WORK/output.log" 2>&1
    VELTO_PID=$NETNS_PID
    STARTED+=("$VELTO_PID")
}
item_line() { grep '"title"' "$WORK/items.json" | tail -1; }

# ---- 1. the item's name, icon and tip --------------------------------------
run ""
until_true grep -q '"title"' "$WORK/items.json" || { fail "no item registered: $(cat "$WORK/output.log")"; exit 1; }
line=$(item_line)
if grep -q '"title": "ポルカミン"' <<<"$line" && grep -q '"tip": "ポルカミン"' <<<"$line"; then
    pass "the item is listed by the program's title, and its tip is the title"
else
    fail "the item shows: $line"
fi
if grep -q '"icon": "velto"' <<<"$line"; then
    pass "the item draws the installed icon by its name"
else
    fail "the item's icon name: $line"
fi

# ---- 3. the windows' class -------------------------------------------------
main=""
until_true test -n "$(on_display 1 xdotool search --pid "$VELTO_PID" --onlyvisible --name 'ポルカミン' 2>/dev/null | head -1)"
main=$(on_display 1 xdotool search --pid "$VELTO_PID" --onlyvisible --name 'ポルカミン' | head -1)
class_of() { on_display 1 xprop -id "$1" WM_CLASS; }
if [ -n "$main" ] && class_of "$main" | grep -q '= "velto", "velto"'; then
    pass "the main window keeps the class velto"
else
    fail "the main window's class: $( [ -n "$main" ] && class_of "$main")"
fi
on_display 1 xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
on_display 1 xdotool key --window "$main" alt+h >/dev/null
sleep 0.3
on_display 1 xdotool key a >/dev/null
about=""
find_about() {
    about=$(on_display 1 xdotool search --pid "$VELTO_PID" --onlyvisible --name 'バージョン' 2>/dev/null | head -1)
    [ -n "$about" ]
}
if until_true find_about && class_of "$about" | grep -q '= "velto", "velto"'; then
    pass "a window made after the item was named has the class velto too"
else
    fail "the About box: ${about:-not found}${about:+, $(class_of "$about")}"
fi
stop "$VELTO_PID"

# ---- 2. the English title ---------------------------------------------------
run "TITLEMODE=1\n"
if until_true grep -q '"title": "Velto for Win32"' "$WORK/items.json"; then
    pass "the English title names the item"
else
    fail "with TITLEMODE=1 the item shows: $(item_line)"
fi
stop "$VELTO_PID"

if [ "$FAILURES" -ne 0 ]; then
    echo "$E2E_NAME: $FAILURES failure(s)"
    exit 1
fi
echo "$E2E_NAME: all checks passed"
