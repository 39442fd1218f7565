#!/usr/bin/env bash
# End to end: velto as a screen reader reads it, through AT-SPI. A real velto
# under Xvfb in a private two-host network, on a private session bus of this
# run with at-spi2-core's bus launcher, accessibility switched on as a screen
# reader switches it on; the driver (a11y.py, pyatspi) reads the accessible
# tree.
#
#  1. A line host 2 sends is announced as text inserted into the display,
#     and the display's text read through AT-SPI holds it.
#  2. Every button of the tool bar has a name (its twenty and the one it
#     shows at its end when the window is too narrow).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$BUILD_DIR/velto
PY=/usr/bin/python3
PEER=$ROOT/tests/net/peer.py
A11Y=$ROOT/tests/net/a11y.py
PORT=30023
GIVE_UP=10 # seconds; only a broken program ever waits this long
CMD_MESSAGE=64
# Where Debian keeps the bus launcher.
LIBEXEC=/usr/libexec
PATH=$PATH:$LIBEXEC

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-a11y.XXXXXX)
E2E_NAME="run-a11y-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"
e2e_require "$VELTO" Xvfb dbus-daemon at-spi-bus-launcher
if ! "$PY" -c 'import pyatspi' 2>/dev/null; then
    echo "$E2E_NAME: python3-pyatspi is missing (scripts/setup.sh installs it)" >&2
    rm -rf "$WORK"
    exit 1
fi
CONF="$WORK/config/Nubelic SOFT/velto.conf"

netns_create 2
netns_wait_link 1
netns_wait_link 2
fresh_home "$WORK"
start_x 1

# The session bus of this run, and the accessibility bus its launcher makes.
BUS="unix:path=$WORK/bus"
netns_spawn 1 dbus-daemon --session --nofork --nopidfile --address="$BUS" >"$WORK/bus.log" 2>&1
STARTED+=("$NETNS_PID")
until_true test -S "$WORK/bus" || { fail "no private bus"; exit 1; }
SESSION=("${HOME_ENV[@]}" PATH="$LIBEXEC:/usr/bin:/bin" DBUS_SESSION_BUS_ADDRESS="$BUS"
    DISPLAY="${DISPLAY_OF[1]}")
netns_spawn 1 "${SESSION[@]}" at-spi-bus-launcher --launch-immediately >"$WORK/launcher.log" 2>&1
STARTED+=("$NETNS_PID")
driver() { netns_exec 1 "${SESSION[@]}" "$PY" "$A11Y" "$@"; }
until_true driver enable 2>/dev/null || { fail "accessibility could not be switched on"; exit 1; }

printf '[Velto_Conf]\nNAMEFLAG=1\nNAMESTR=reader\nENDCONFIRM=0\n' >"$CONF"
netns_spawn 1 "${SESSION[@]}" QT_QPA_PLATFORM=xcb "$VELTO" "-p$PORT" >"$WORK/output.log" 2>&1
STARTED+=("$NETNS_PID")

# ---- 1. a received line -----------------------------------------------------
netns_spawn 1 "${SESSION[@]}" "$PY" "$A11Y" listen "$WORK/inserted.json" >"$WORK/listen.log" 2>&1
STARTED+=("$NETNS_PID")
listening() { grep -q listening "$WORK/inserted.json" 2>/dev/null; }
if ! until_true listening; then
    fail "the display never showed on the accessibility bus: $(cat "$WORK/listen.log")"
    exit 1
fi
sleep 0.5 # joined, online
netns_exec 2 "$PY" "$PEER" send --to group --port "$PORT" --command "$CMD_MESSAGE" \
    --name hanako --text "読み上げてね hello" >/dev/null
if until_true grep -q '読み上げてね hello' "$WORK/inserted.json"; then
    pass "the received line was announced as inserted text"
else
    fail "no announcement of the line: $(cat "$WORK/inserted.json")"
fi
shown=$(driver text) || true
if grep -q 'hanako.*読み上げてね hello' <<<"$shown"; then
    pass "the display's text read through AT-SPI holds the line"
else
    fail "the display's text lacks the line: $shown"
fi

# ---- 2. the tool bar's names ------------------------------------------------
buttons=$(driver toolbar) || true
count=$(grep -c . <<<"$buttons" || true)
unnamed=$(awk -F'\t' '$2 == ""' <<<"$buttons")
if [ "$count" -ge 20 ] && [ -z "$unnamed" ]; then
    pass "every one of the tool bar's $count buttons has a name"
else
    fail "tool bar buttons ($count): $buttons"
fi

if [ "$FAILURES" -ne 0 ]; then
    echo "$E2E_NAME: $FAILURES failure(s)"
    exit 1
fi
echo "$E2E_NAME: all checks passed"
