#!/usr/bin/env bash
# Wayland end to end: the real velto on host 1 of a private two-host network
# as a native Wayland client (Qt's wayland platform) of a headless Weston in
# host 1's namespace, driven by wayland.py on host 2.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$(cd "$BUILD_DIR" && pwd)/velto
PY=/usr/bin/python3

for tool in weston; do
    if ! command -v "$tool" >/dev/null ||
        [ ! -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ]; then
        echo "SKIPPED: run-wayland-e2e needs $tool and qt6-wayland"
        exit 0
    fi
done
if [ ! -x "$VELTO" ]; then
    echo "run-wayland-e2e: $VELTO is not built" >&2
    exit 1
fi

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-wayland.XXXXXX)
E2E_NAME="run-wayland-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"

netns_create 2
netns_wait_link 1
netns_wait_link 2
netns_exec 2 "$PY" -u "$ROOT/tests/net/wayland.py" --velto "$VELTO" \
    --velto-netns "$(netns_name 1)" --velto-address "$(netns_addr 1)" --work "$WORK" "$@"
