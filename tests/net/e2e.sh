# Shared by the end-to-end scripts; source it after netns.sh, with WORK set
# to the script's scratch folder and E2E_NAME to the script's name.
#
# Processes the script starts go into STARTED; at exit they get SIGTERM and
# are waited for before the namespaces go, and WORK is removed unless
# VELTO_E2E_KEEP is set. fail and pass print one verdict line each; the
# script ends with a non-zero status when FAILURES is not 0.

STARTED=()
FAILURES=0

netns_before_cleanup() {
    local pid
    for pid in "${STARTED[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${STARTED[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    if [ -n "${VELTO_E2E_KEEP-}" ]; then
        echo "$E2E_NAME: files kept in $WORK"
    else
        rm -rf "$WORK"
    fi
}

fail() {
    echo "FAIL: $*"
    FAILURES=$((FAILURES + 1))
}
pass() { echo "ok:   $*"; }

# until_true COMMAND...: runs it until it succeeds, for GIVE_UP seconds (set
# by the script).
until_true() {
    local end=$((SECONDS + GIVE_UP))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.05
    done
}

# await_log_line LOG LINE: waits up to GIVE_UP seconds until the
# conversation log (cp932, CR LF) holds the line.
await_log_line() {
    "$PY" - "$1" "$2" "$GIVE_UP" <<'EOF'
import sys, time
path, line, limit = sys.argv[1], sys.argv[2].encode("cp932") + b"\r\n", float(sys.argv[3])
deadline = time.monotonic() + limit
while time.monotonic() < deadline:
    try:
        if line in open(path, "rb").read():
            sys.exit(0)
    except FileNotFoundError:
        pass
    time.sleep(0.02)
sys.exit(1)
EOF
}

# await_datagram COMMAND SOURCE: the next datagram of that command from that
# address in the peer's log PEER_LOG (peer.py listen) after the first CURSOR
# lines; leaves its JSON in FOUND and moves CURSOR behind it. Fails after
# GIVE_UP seconds.
await_datagram() {
    local found
    found=$("$PY" - "$PEER_LOG" "$CURSOR" "$1" "$2" "$GIVE_UP" <<'EOF'
import json, sys, time
path, cursor, command, source, limit = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], float(sys.argv[5])
deadline = time.monotonic() + limit
while True:
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    for i in range(cursor, len(lines)):
        if not lines[i].endswith("\n"):
            break
        r = json.loads(lines[i])
        if r.get("event") == "datagram" and r.get("command") == command and r.get("from") == source:
            print(i + 1, lines[i].strip())
            sys.exit(0)
    if time.monotonic() > deadline:
        sys.exit(1)
    time.sleep(0.005)
EOF
    ) || return 1
    CURSOR=${found%% *}
    # shellcheck disable=SC2034 # read by the scripts that source this file
    FOUND=${found#* }
}

# The X servers of the hosts, one each, and their clients.
declare -A DISPLAY_OF

# on_display HOST COMMAND...: an X client of that host's own server.
on_display() {
    local host=$1
    shift
    netns_exec "$host" env LANG=C.UTF-8 DISPLAY="${DISPLAY_OF[$host]}" "$@"
}

# start_x HOST: an X server inside the host's namespace. It listens on the
# abstract socket only, which belongs to the namespace: no socket file in
# /tmp/.X11-unix, so servers of other runs or of the machine are never met.
start_x() {
    local host=$1 dir=$WORK/x$1
    mkdir -p "$dir"
    netns_spawn "$host" Xvfb -displayfd 3 -noreset -nolisten tcp -nolisten unix -screen 0 800x600x24 \
        3>"$dir/display" >"$dir/xvfb.log" 2>&1
    STARTED+=("$NETNS_PID")
    for _ in $(seq 500); do
        [ -s "$dir/display" ] && break
        sleep 0.01
    done
    if [ ! -s "$dir/display" ]; then
        echo "$E2E_NAME: Xvfb did not start on host $host:" >&2
        cat "$dir/xvfb.log" >&2
        exit 1
    fi
    DISPLAY_OF[$host]=:$(cat "$dir/display")
}

# stop PID: ends a started program and waits for it.
stop() {
    kill -TERM "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# bind_keys HOST TEXT (needs on_display HOST COMMAND... and the folder
# WORK/xHOST of the caller): puts every character of the text that the keyboard
# map lacks onto spare key codes, before any key is pressed. Left to
# itself, xdotool binds a scratch key code for each such character and
# unbinds it right after the key press; the program reads the new map only
# when it gets to the change notice, by which time the map may already name
# the next character, so characters get lost or swapped. A map that stays
# put while the line is typed cannot be read wrong. The spare codes are those
# without any symbol in the server's initial map; each takes two characters,
# the second on the Shift level.
bind_keys() {
    on_display "$1" "$PY" - "$2" "$WORK/x$1/spare-keys" <<'EOF'
import ctypes, os, sys

text, spare_file = sys.argv[1], sys.argv[2]
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("bind_keys: cannot open the display")
low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
count = high.value - low.value + 1
table = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
rows = {low.value + i: [table[i * per.value + j] for j in range(per.value)] for i in range(count)}
x11.XFree(table)
if os.path.exists(spare_file):
    spare = [int(code) for code in open(spare_file).read().split()]
else:
    spare = [code for code, syms in rows.items() if not any(syms)]
    with open(spare_file, "w") as f:
        f.write(" ".join(map(str, spare)))
known = {sym for code, syms in rows.items() if code not in spare for sym in syms}


def keysym(ch):
    latin = 0x20 <= ord(ch) <= 0x7E or 0xA0 <= ord(ch) <= 0xFF
    return ord(ch) if latin else 0x1000000 + ord(ch)


wanted = []
for ch in text:
    if keysym(ch) not in known and keysym(ch) not in wanted:
        wanted.append(keysym(ch))
if len(wanted) > 2 * len(spare):
    sys.exit(f"bind_keys: {len(wanted)} characters to bind, room for {2 * len(spare)}")
for i, code in enumerate(spare):
    pair = wanted[2 * i:2 * i + 2]
    pair = (pair * 2)[:2] if pair else [0, 0]
    x11.XChangeKeyboardMapping(display, code, 2, (ctypes.c_ulong * 2)(*pair), 1)
x11.XSync(display, 0)
x11.XCloseDisplay(display)
EOF
}

# fresh_home DIR: an empty home, settings folder and runtime folder under
# DIR, and in HOME_ENV the start of a command line that runs a program there
# with nothing of the caller's environment and no session bus (a later
# DBUS_SESSION_BUS_ADDRESS= on the same line names one).
fresh_home() {
    local dir=$1
    mkdir -p "$dir/home" "$dir/config/Nubelic SOFT" "$dir/runtime"
    chmod 700 "$dir/runtime"
    # shellcheck disable=SC2034 # read by the scripts that source this file
    HOME_ENV=(env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$dir/home"
        XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime"
        DBUS_SESSION_BUS_ADDRESS=disabled:)
}

# start_private_bus HOST SOCKET: a session bus of this run on the host,
# listening at that socket path; BUS is its address. Ends the script when it
# does not start.
start_private_bus() {
    local host=$1 socket=$2
    BUS="unix:path=$socket"
    netns_spawn "$host" dbus-daemon --session --nofork --nopidfile --address="$BUS" \
        >"$WORK/bus.log" 2>&1
    STARTED+=("$NETNS_PID")
    until_true test -S "$socket" || { fail "no private bus: $(cat "$WORK/bus.log")"; exit 1; }
}

# start_notification_bus HOST SOCKET SERVICE: a session bus of this run on
# the host, listening at that socket path, with the fake notification service
# (the program SERVICE) on it. The service reads clicks from WORK/clicks and
# logs its calls to WORK/service.log; BUS is the bus's address. Ends the
# script when either does not start.
start_notification_bus() {
    local host=$1 socket=$2 service=$3
    start_private_bus "$host" "$socket"
    mkfifo "$WORK/clicks"
    netns_spawn "$host" env DBUS_SESSION_BUS_ADDRESS="$BUS" QT_QPA_PLATFORM=offscreen "$service" \
        "$WORK/clicks" >"$WORK/service.log" 2>&1
    STARTED+=("$NETNS_PID")
    until_true grep -q ready "$WORK/service.log" || { fail "the service did not start"; exit 1; }
}

# e2e_require PROGRAM TOOL...: ends the script unless the program is built
# and every tool is installed.
e2e_require() {
    local program=$1 tool
    shift
    if [ ! -x "$program" ]; then
        echo "$E2E_NAME: $program is not built" >&2
        rm -rf "$WORK"
        exit 1
    fi
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "$E2E_NAME: $tool is missing (scripts/setup.sh installs it)" >&2
            rm -rf "$WORK"
            exit 1
        fi
    done
}
