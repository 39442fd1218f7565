#!/usr/bin/env bash
# Makes cmake/StartFunctions.ld again from a built velto (as root: it makes
# its own namespaces; needs valgrind): the functions a start and a chat
# run, which the link puts first in the program's code.
#
#   tests/perf/start-functions.sh [BUILD_DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${1:-${VELTO_BUILD_DIR:-$ROOT/build}}
VELTO=$(cd "$BUILD_DIR" && pwd)/velto
# shellcheck source-path=SCRIPTDIR source=../net/netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-start.XXXXXX)
netns_before_cleanup() { rm -rf "$WORK"; }
netns_create 2
netns_wait_link 1
netns_wait_link 2
chmod 755 "$WORK"
netns_exec 2 /usr/bin/python3 -u "$ROOT/tests/perf/start-functions.py" --velto "$VELTO" \
    --velto-netns "$(netns_name 1)" --velto-address "$(netns_addr 1)" --work "$WORK" \
    --out "$ROOT/cmake/StartFunctions.ld"
