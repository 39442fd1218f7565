#!/usr/bin/env bash
# Presence across segments end to end: real velto instances on several
# private segments behind a router, multicast kept inside each segment, the
# segments linked by the sync with one instance (segments.py says what is
# judged). By default 4 segments of 10 with short periods of the quiet
# re-sync and the silent-member check; the arguments go to segments.py:
#
#   tests/net/run-segments-e2e.sh [--segments 10 --hosts 20 --silent 15 ...]
#
# Skips, with a message, where the memory for the instances is not free.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${VELTO_BUILD_DIR:-$ROOT/build}
VELTO=$(cd "$BUILD_DIR" && pwd)/velto
PY=/usr/bin/python3

if [ ! -x "$VELTO" ]; then
    echo "run-segments-e2e: $VELTO is not built" >&2
    exit 1
fi
# The defaults first: later options of the same name win.
args=(--segments 4 --hosts 10 --resync 20 --silent 10 "$@")
plan=$("$PY" "$ROOT/tests/net/segments.py" --plan "${args[@]}")
if [[ $plan == SKIPPED* ]]; then
    echo "$plan"
    exit 0
fi
read -r -a size <<<"$plan" # segments, hosts

# shellcheck source-path=SCRIPTDIR source=netns.sh
source "$ROOT/tests/net/netns.sh"
# shellcheck source-path=SCRIPTDIR source=segments.sh
source "$ROOT/tests/net/segments.sh"
WORK=$(mktemp -d /tmp/velto-segments.XXXXXX)
E2E_NAME="run-segments-e2e"
# shellcheck source-path=SCRIPTDIR source=e2e.sh
source "$ROOT/tests/net/e2e.sh"

segments_create "${size[@]}"
ip netns exec "$SEGMENTS_DRIVER" "$PY" -u "$ROOT/tests/net/segments.py" --velto "$VELTO" \
    --work "$WORK" --prefix "$NETNS_PREFIX" --router "$SEGMENTS_ROUTER" "${args[@]}"
