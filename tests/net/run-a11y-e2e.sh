#!/usr/bin/env bash
# End to end: velto as a screen reader reads it, through AT-SPI. A real velto
# under Xvfb in a private two-host network, on a private session bus of this
# run with at-spi2-core's bus launcher, accessibility switched on as a screen
# reader switches it on; the driver (a11y.py, pyatspi) reads the accessible
# tree.
#
#  1. A line host 2 sends is announced as text inserted into the display,
#     and the display's text read through AT-SPI holds it.
#  2. Floods past the display's bounds (2,000 lines, 30,000 bytes): a
#     screen reader that keeps the text by the announcements alone (inserted
#     at the end, removed at the top) holds what the tool reads, which is
#     the end of the conversation log and, selected whole by the tool, what
#     the display copies with Ctrl+C.
#  3. Every button of the tool bar has a name (its twenty and the one it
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
e2e_require "$VELTO" Xvfb xdotool xclip dbus-daemon at-spi-bus-launcher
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
start_private_bus 1 "$WORK/bus"
SESSION=("${HOME_ENV[@]}" PATH="$LIBEXEC:/usr/bin:/bin" DBUS_SESSION_BUS_ADDRESS="$BUS"
    DISPLAY="${DISPLAY_OF[1]}")
netns_spawn 1 "${SESSION[@]}" at-spi-bus-launcher --launch-immediately >"$WORK/launcher.log" 2>&1
STARTED+=("$NETNS_PID")
driver() { netns_exec 1 "${SESSION[@]}" "$PY" "$A11Y" "$@"; }
until_true driver enable 2>/dev/null || { fail "accessibility could not be switched on"; exit 1; }

printf '[Velto_Conf]\nNAMEFLAG=1\nNAMESTR=reader\nENDCONFIRM=0\nLOGFLAG=1\nLOGNAME=%s\n' \
    "$WORK/conversation.log" >"$CONF"
netns_spawn 1 "${SESSION[@]}" QT_QPA_PLATFORM=xcb "$VELTO" "-p$PORT" >"$WORK/output.log" 2>&1
STARTED+=("$NETNS_PID")

# ---- 1. a received line -----------------------------------------------------
netns_spawn 1 "${SESSION[@]}" "$PY" "$A11Y" listen "$WORK/changes.json" >"$WORK/listen.log" 2>&1
STARTED+=("$NETNS_PID")
listening() { grep -q '"start"' "$WORK/changes.json" 2>/dev/null; }
if ! until_true listening; then
    fail "the display never showed on the accessibility bus: $(cat "$WORK/listen.log")"
    exit 1
fi
sleep 0.5 # joined, online
netns_exec 2 "$PY" "$PEER" send --to group --port "$PORT" --command "$CMD_MESSAGE" \
    --name hanako --text "読み上げてね hello" >/dev/null
if until_true grep -q '"insert".*読み上げてね hello' "$WORK/changes.json"; then
    pass "the received line was announced as inserted text"
else
    fail "no announcement of the line: $(cat "$WORK/changes.json")"
fi
shown=$(driver text) || true
if grep -q 'hanako.*読み上げてね hello' <<<"$shown"; then
    pass "the display's text read through AT-SPI holds the line"
else
    fail "the display's text lacks the line: $shown"
fi

# ---- 2. past the display's bounds ------------------------------------------
# flood COUNT NAME PAD: COUNT lines "NAME: I PAD" from host 2, a millisecond
# apart.
flood() {
    netns_exec 2 "$PY" - "$ROOT/tests/net" "$PORT" "$CMD_MESSAGE" "$@" <<'EOF'
import sys, time
sys.path.insert(0, sys.argv[1])
import peer
port, command, count, name, pad = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], sys.argv[6]
sender = peer.Peer(0, peer.GROUP)
for i in range(count):
    sender.send(peer.build(command, name=name, text=f"{i} {pad}".strip()), "group", port)
    time.sleep(0.001)
EOF
}
# Short lines reach the bound of 2,000 lines, which takes the first line
# for each new one; long ones reach the 30,000 bytes, which drop the older
# half of the text, cut inside a line.
flood 2100 h ""
flood 1000 hanako "a longer line, so that the bytes run out first"
if until_true grep -q '999 a longer line' "$WORK/changes.json"; then
    pass "the flood's last line was announced"
else
    fail "the flood's last line was not announced"
fi
sleep 0.5 # what velto still sends
shown=$(driver text) || true
kept=$(netns_exec 1 "$PY" "$A11Y" mirror "$WORK/changes.json")
deletes=$(grep -c '"kind": "delete"' "$WORK/changes.json" || true)
if [ "$shown" = "$kept" ] && [ "$deletes" -gt 100 ] && grep -q '999 a longer line' <<<"$shown"; then
    pass "the text kept by the announcements ($deletes removals at the top) is the one read"
else
    fail "the announcements ($deletes removals) lead to another text than the one read"
    diff <(echo "$kept") <(echo "$shown") | head -n 10
fi
# The conversation log holds every line shown: the text read is its end,
# the first line maybe without its start (the halving cuts inside a line).
printf '%s\n' "$shown" >"$WORK/shown.txt"
if "$PY" - "$WORK/conversation.log" "$WORK/shown.txt" <<'EOF'; then
import sys
logged = open(sys.argv[1], "rb").read().decode("cp932").split("\r\n")[:-1]
shown = open(sys.argv[2], encoding="utf-8").read().rstrip("\n").split("\n")
first, rest = shown[0], shown[1:]
sys.exit(0 if logged[len(logged) - len(rest):] == rest
         and logged[len(logged) - len(shown)].endswith(first) else 1)
EOF
    pass "the text read is the end of the conversation log"
else
    fail "the text read is not the end of the conversation log"
fi

# The view's own copy of what the tool selected: the lines as the display
# holds them, by the view's places rather than the tool's offsets.
main=$(on_display 1 timeout "$GIVE_UP" xdotool search --sync --name "^ポルカミン" | head -n 1)
on_display 1 timeout "$GIVE_UP" xdotool windowfocus --sync "$main"
driver select-all || fail "the tool's selection was refused"
sleep 0.3
on_display 1 xdotool key ctrl+c
sleep 0.3
copied=$(on_display 1 timeout "$GIVE_UP" xclip -o -selection clipboard) || true
if [ -n "$copied" ] && [ "$copied" = "$shown" ]; then
    pass "the whole text the tool selected is what the display copies"
else
    fail "the display copied another text than the tool read"
    diff <(echo "$copied") <(echo "$shown") | head -n 6
fi

# ---- 3. the tool bar's names ------------------------------------------------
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
