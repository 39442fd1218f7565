#!/usr/bin/env bash
# The package as a user gets it: unpacked (dpkg-deb -x, no system change)
# from BUILD_DIR/velto_*.deb, or installed with cmake --install where no
# package was built, and started from its desktop entry under Xvfb on host 1
# of a private two-host network; desktop.py on host 2 watches the wire.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=$(cd "${VELTO_BUILD_DIR:-$ROOT/build}" && pwd)
PY=/usr/bin/python3
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: run-install-e2e needs $tool"
        exit 0
    fi
done

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-install-e2e.XXXXXX)
E2E_NAME="run-install-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"

deb=$(ls "$BUILD_DIR"/velto_*.deb 2>/dev/null | head -1 || true)
if [ -n "$deb" ]; then
    echo "-- unpacking $(basename "$deb")"
    dpkg-deb -x "$deb" "$WORK/root"
else
    echo "-- no package built: cmake --install into a scratch prefix"
    cmake --install "$BUILD_DIR" --prefix "$WORK/root/usr" >/dev/null
fi

netns_create 2
netns_wait_link 1
netns_wait_link 2
netns_exec 2 "$PY" -u "$ROOT/tests/net/desktop.py" --root "$WORK/root" \
    --velto-netns "$(netns_name 1)" --velto-address "$(netns_addr 1)" --work "$WORK"
