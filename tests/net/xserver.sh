# shellcheck shell=bash
# An X server per host for the end-to-end scripts; source it after netns.sh
# and e2e.sh, with WORK set and E2E_NAME naming the script.
#
#   x_start HOST            # Xvfb inside the host's namespace
#   on_display HOST CMD...  # an X client of that host's own server

declare -A DISPLAY_OF

on_display() {
    local host=$1
    shift
    netns_exec "$host" env LANG=C.UTF-8 DISPLAY="${DISPLAY_OF[$host]}" "$@"
}

# The server listens on the abstract socket only, which belongs to the
# namespace: no socket file in /tmp/.X11-unix, so servers of other runs or
# of the machine are never met.
x_start() {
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
