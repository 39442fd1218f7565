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
    netns_spawn "$host" Xvfb -displayfd 3 -nolisten tcp -nolisten unix -screen 0 800x600x24 \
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
