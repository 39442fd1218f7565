#!/usr/bin/env bash
# Runs clang-tidy over every source file of src and tests, with the compile
# commands of a configured build: the checks of the top .clang-tidy, and of
# tests/.clang-tidy for the tests. Any finding in the project's own files
# fails the run.
#   scripts/check-tidy.sh [BUILD_DIR]
set -euo pipefail
BUILD_DIR=${1:-build}
ROOT=$(cd "$(dirname "$0")/.." && pwd)

TIDY_FOLDERS=(src tests)
# The fuzz targets are built only in the fuzz configuration (clang,
# scripts/run-fuzz.sh), so the build's compile commands hold none of them.
TIDY_EXCLUDE=(tests/fuzz/)

TIDY=${CLANG_TIDY:-clang-tidy}
command -v "$TIDY" >/dev/null || { echo "check-tidy: $TIDY not found (scripts/setup.sh installs it)" >&2; exit 1; }
DB="$BUILD_DIR/compile_commands.json"
[ -f "$DB" ] || { echo "check-tidy: $DB missing; configure the build first" >&2; exit 1; }
DB_DIR=$(cd "$BUILD_DIR" && pwd)

# The largest files first: they take longest, and started last they would
# keep the run going on one core.
mapfile -t files < <(cd "$ROOT" && git ls-files -- "${TIDY_FOLDERS[@]/%//*.cpp}" |
    grep -v -F "${TIDY_EXCLUDE[@]/#/-e}" | xargs -r stat -c '%s %n' | sort -rn | cut -d' ' -f2-)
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
# A finding placed inside a system header is left aside: there is nothing of
# ours to mend or mark there. They are the analyzer's leaks inside Qt's
# templates, which lose track of the slot objects that Qt's queued calls and
# timers own; a real leak shows in the sanitizer build's LeakSanitizer run.
# A file that does not compile fails whatever the place.
# The tests are analysed in the analyzer's shallow mode: their bodies are
# long runs of assertions, whose deep analysis took a minute a file and
# found nothing that the shallow one misses.
export TIDY DB_DIR
if ! (cd "$ROOT" && printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c '
        depth=()
        case "$1" in tests/*)
            depth=(--extra-arg=-Xclang --extra-arg=-analyzer-config
                   --extra-arg=-Xclang --extra-arg=mode=shallow) ;;
        esac
        if ! out=$("$TIDY" -p "$DB_DIR" --quiet "${depth[@]}" "$1" 2>&1); then
            printf "%s\n" "$out"
            exit 1
        fi
        ours=$(printf "%s\n" "$out" | awk "
            /^[^ ]+:[0-9]+:[0-9]+: (warning|error): / { keep = (\$0 !~ /^\/usr\//) }
            keep")
        if [ -n "$ours" ]; then
            printf "%s\n" "$ours"
            exit 1
        fi' tidy); then
    echo "check-tidy: findings above" >&2
    exit 1
fi
echo "clang-tidy: no findings"
