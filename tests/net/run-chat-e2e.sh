#!/usr/bin/env bash
# End to end: two real velto windows chatting across a private two-host
# network. Each host runs its own X server (Xvfb, inside the host's
# namespace) and a velto with a nickname and a conversation log. Japanese
# text is typed into the input line with xdotool, as a user would type it,
# first on host 1, then on host 2; afterwards each log must hold exactly the
# expected lines, byte for byte in cp932 with CR LF: the welcome line, the
# join notice where one is due, the own echo and the partner's line.
# Both title modes are run, since the title and the welcome line depend on it.
# Screenshots of both displays go to /tmp/velto-shots/chat-*.png.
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
WORK=$(mktemp -d /tmp/velto-chat.XXXXXX)
E2E_NAME="run-chat-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"
e2e_require "$VELTO" Xvfb xdotool import
# launch HOST MODE: velto with a fresh home and the settings of this run;
# sets VELTO_PID.
launch() {
    local host=$1 mode=$2 dir=$WORK/mode$2-h$1
    fresh_home "$dir"
    printf '[Velto_Conf]\nNAMEFLAG=1\nNAMESTR=%s\nLOGFLAG=1\nLOGNAME=%s\nTITLEMODE=%s\nTIMEVIEW=0\n' \
        "${NICK[$host]}" "$dir/chat.log" "$mode" >"$dir/config/Nubelic SOFT/velto.conf"
    netns_spawn "$host" "${HOME_ENV[@]}" QT_QPA_PLATFORM=xcb DISPLAY="${DISPLAY_OF[$host]}" \
        "$VELTO" "-p$PORT" >"$dir/output.log" 2>&1
    VELTO_PID=$NETNS_PID
    STARTED+=("$VELTO_PID")
}

# expect_log FILE LINE...: writes the cp932 bytes the log must hold. The
# wave dash that Linux input methods produce shares its code with the
# full-width tilde, which is what Python's codec knows.
expect_log() {
    "$PY" - "$@" <<'EOF'
import sys
path, lines = sys.argv[1], sys.argv[2:]
with open(path, "wb") as f:
    for line in lines:
        f.write(line.replace("\u301c", "\uff5e").encode("cp932") + b"\r\n")
EOF
}

# await_log LOG EXPECTED: waits until the log is at least as long as what is
# expected (or GIVE_UP passes), then compares the two byte for byte.
await_log() {
    local log=$1 expected=$2 want
    want=$(stat -c %s "$expected")
    local end=$((SECONDS + GIVE_UP))
    while [ "$(stat -c %s "$log" 2>/dev/null || echo 0)" -lt "$want" ] && [ "$SECONDS" -lt "$end" ]; do
        sleep 0.02
    done
    cmp -s "$log" "$expected"
}

show_log() {
    echo "---- $1 (decoded; expected below)"
    "$PY" -c 'import sys; print(repr(open(sys.argv[1], "rb").read().decode("cp932", "replace")))' "$1" 2>/dev/null || echo "(no log)"
    "$PY" -c 'import sys; print(repr(open(sys.argv[1], "rb").read().decode("cp932", "replace")))' "$2"
    echo "----"
}

# type_line HOST TITLE_REGEX TEXT: focuses that host's velto window and types
# the text and Return into its input line.
type_line() {
    local host=$1 title=$2 text=$3 window
    if ! window=$(on_display "$host" timeout "$GIVE_UP" xdotool search --sync --onlyvisible --name "$title" | head -n 1) ||
        [ -z "$window" ]; then
        fail "host $host: no window titled /$title/ (titles: $(on_display "$host" xdotool search --name . getwindowname %@ 2>/dev/null | tr '\n' '|'))"
        return 1
    fi
    on_display "$host" timeout "$GIVE_UP" xdotool windowfocus --sync "$window"
    bind_keys "$host" "$text"
    on_display "$host" xdotool type --delay 10 "$text"
    on_display "$host" xdotool key Return
}

netns_create 2
netns_wait_link 1
netns_wait_link 2
start_x 1
start_x 2
mkdir -p "$SHOTS"

# run_mode MODE TITLE WELCOME TEXT_A TEXT_B PREFIX_A: PREFIX_A begins TEXT_A;
# typed on its own afterwards, exactly it must arrive, not the history entry
# it begins.
run_mode() {
    local mode=$1 title=$2 welcome=$3 text_a=$4 text_b=$5 prefix_a=$6
    local a=$WORK/mode$mode-h1 b=$WORK/mode$mode-h2 pid_a pid_b ok=1
    echo "== TITLEMODE=$mode: ${NICK[1]} on host 1, ${NICK[2]} on host 2"

    # Host 2 starts once host 1 is up, so host 1 sees it join.
    launch 1 "$mode"
    pid_a=$VELTO_PID
    expect_log "$WORK/want-welcome" "$welcome"
    if ! await_log "$a/chat.log" "$WORK/want-welcome"; then
        fail "host 1 did not start as expected"
        show_log "$a/chat.log" "$WORK/want-welcome"
        tail -n 20 "$a/output.log"
    fi
    launch 2 "$mode"
    pid_b=$VELTO_PID
    expect_log "$WORK/want-join" "$welcome" "<支配人> ${NICK[2]}さんが参加登録しました"
    if ! await_log "$a/chat.log" "$WORK/want-join"; then
        fail "host 1 did not see ${NICK[2]} join"
        show_log "$a/chat.log" "$WORK/want-join"
    fi

    local title_a title_b
    title_a="^$title - ${NICK[1]} - "
    title_b="^$title - ${NICK[2]} - "
    expect_log "$WORK/want-a1" "$welcome" "<支配人> ${NICK[2]}さんが参加登録しました" "(${NICK[1]}) $text_a"
    expect_log "$WORK/want-b1" "$welcome" "(${NICK[1]}) $text_a"
    if type_line 1 "$title_a" "$text_a"; then
        await_log "$a/chat.log" "$WORK/want-a1" || { ok=0; fail "host 1: own echo"; show_log "$a/chat.log" "$WORK/want-a1"; }
        await_log "$b/chat.log" "$WORK/want-b1" || { ok=0; fail "host 2: line from ${NICK[1]}"; show_log "$b/chat.log" "$WORK/want-b1"; }
    else
        ok=0
    fi

    expect_log "$WORK/want-a2" "$welcome" "<支配人> ${NICK[2]}さんが参加登録しました" "(${NICK[1]}) $text_a" "(${NICK[2]}) $text_b"
    expect_log "$WORK/want-b2" "$welcome" "(${NICK[1]}) $text_a" "(${NICK[2]}) $text_b"
    if type_line 2 "$title_b" "$text_b"; then
        await_log "$b/chat.log" "$WORK/want-b2" || { ok=0; fail "host 2: own echo"; show_log "$b/chat.log" "$WORK/want-b2"; }
        await_log "$a/chat.log" "$WORK/want-a2" || { ok=0; fail "host 1: line from ${NICK[2]}"; show_log "$a/chat.log" "$WORK/want-a2"; }
    else
        ok=0
    fi
    [ "$ok" = 1 ] && pass "typed lines echoed and received; both logs exact in cp932 with CR LF"

    expect_log "$WORK/want-b3" "$welcome" "(${NICK[1]}) $text_a" "(${NICK[2]}) $text_b" "(${NICK[1]}) $prefix_a"
    if type_line 1 "$title_a" "$prefix_a"; then
        if await_log "$b/chat.log" "$WORK/want-b3"; then
            pass "a prefix of an earlier line arrives as typed, not completed from the history"
        else
            fail "host 2: the typed prefix \"$prefix_a\" did not arrive as typed"
            show_log "$b/chat.log" "$WORK/want-b3"
        fi
    fi

    on_display 1 import -window root "$SHOTS/chat-mode$mode-host1.png" || fail "no screenshot of host 1"
    on_display 2 import -window root "$SHOTS/chat-mode$mode-host2.png" || fail "no screenshot of host 2"
    stop "$pid_b"
    stop "$pid_a"
}

run_mode 0 "ポルカミン" "<支配人> ようこそ！！　「ポルカミン」 ワールドへ" \
    "こんにちは、世界！漢字〜テスト①ｶﾅ abc" "はなこです、よろしく～♪" "こんに"
run_mode 1 "Velto for Win32" "<支配人> ようこそ！！　「Velto for Win32」 ワールドへ" \
    "日本語の入力、ＯＫ？ ％ｓ %s" "了解です ｱﾘｶﾞﾄｳ―" "日本"

echo "screenshots: $SHOTS/chat-mode{0,1}-host{1,2}.png"
if [ "$FAILURES" -ne 0 ]; then
    echo "run-chat-e2e: $FAILURES failure(s)"
    exit 1
fi
echo "run-chat-e2e: all checks passed"
