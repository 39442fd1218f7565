#!/usr/bin/env bash
# Runs clang-tidy with the checks of the top .clang-tidy over every source
# file of the checked folders, with the compile commands of a configured
# build. Any finding fails the run.
#   scripts/check-tidy.sh [BUILD_DIR]
set -euo pipefail
BUILD_DIR=${1:-build}
ROOT=$(cd "$(dirname "$0")/.." && pwd)

# The folders held to the checks; core and ui join once they are clean.
TIDY_FOLDERS=(src/wire src/net tests/net)

TIDY=${CLANG_TIDY:-clang-tidy}
command -v "$TIDY" >/dev/null || { echo "check-tidy: $TIDY not found (scripts/setup.sh installs it)" >&2; exit 1; }
DB="$BUILD_DIR/compile_commands.json"
[ -f "$DB" ] || { echo "check-tidy: $DB missing; configure the build first" >&2; exit 1; }
DB_DIR=$(cd "$BUILD_DIR" && pwd)

# The Qt-driven endpoint test: the analyzer takes Qt's queued invocations for
# leaks (they are owned by the event loop), inside Qt's own headers.
TIDY_EXCLUDE=(tests/net/WatchedEndpointTest.cpp)
mapfile -t files < <(cd "$ROOT" && git ls-files -- "${TIDY_FOLDERS[@]/%//*.cpp}" |
    grep -v -x -F "${TIDY_EXCLUDE[@]/#/-e}")
[ ${#files[@]} -gt 0 ] || { echo "check-tidy: no sources in ${TIDY_FOLDERS[*]}" >&2; exit 1; }

# A source the build does not compile would be checked with guessed flags:
# refuse it instead.
mapfile -t unbuilt < <(python3 - "$DB" "$ROOT" "${files[@]}" <<'PY'
import json, os, sys
db, root, files = sys.argv[1], sys.argv[2], sys.argv[3:]
built = {os.path.realpath(os.path.join(e["directory"], e["file"])) for e in json.load(open(db))}
for f in files:
    if os.path.realpath(os.path.join(root, f)) not in built:
        print(f)
PY
)
if [ ${#unbuilt[@]} -gt 0 ]; then
    echo "check-tidy: not in $DB (list them in a CMakeLists.txt): ${unbuilt[*]}" >&2
    exit 1
fi

echo "clang-tidy over ${#files[@]} files of ${TIDY_FOLDERS[*]}"
# One clang-tidy per file, as many at once as there are cores; each prints
# its findings in one piece so that parallel runs do not interleave.
export TIDY DB_DIR
if ! (cd "$ROOT" && printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c '
        if ! out=$("$TIDY" -p "$DB_DIR" --quiet --warnings-as-errors="*" "$1" 2>&1); then
            printf "%s\n" "$out" | grep -Ev "^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$"
            exit 1
        fi' tidy); then
    echo "check-tidy: findings above" >&2
    exit 1
fi
echo "clang-tidy: no findings"
