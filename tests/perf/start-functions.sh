#!/usr/bin/env bash
# Makes cmake/StartFunctions.ld again (as root: it makes its own namespaces;
# needs valgrind): the functions that run after the start (a chat, an idle
# minute), which the link puts first in the program's code, and those that
# run only during it, which it puts last. The program it runs is built here
# without that order, since callgrind names no function outside the .text
# section.
#
#   tests/perf/start-functions.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=../net/netns.sh
source "$ROOT/tests/net/netns.sh"
WORK=$(mktemp -d /tmp/velto-start.XXXXXX)
netns_before_cleanup() { rm -rf "$WORK"; }
cmake -S "$ROOT" -B "$WORK/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELTO_START_ORDER=OFF -DVELTO_TESTS=OFF -DVELTO_BENCH=OFF >/dev/null
cmake --build "$WORK/build" --target velto -j"${VELTO_JOBS:-4}" >/dev/null
netns_create 2
netns_wait_link 1
netns_wait_link 2
netns_exec 2 /usr/bin/python3 -u "$ROOT/tests/perf/start-functions.py" \
    --velto "$WORK/build/velto" --velto-netns "$(netns_name 1)" \
    --velto-address "$(netns_addr 1)" --work "$WORK" --out "$ROOT/cmake/StartFunctions.ld"
