#!/usr/bin/env bash
# Checks that every tracked .h and .cpp file under the given folders (by
# default src, tests and bench) is formatted as the top .clang-format says.
# Lists the files that are not and fails; nothing is changed.
#   scripts/check-format.sh [FOLDER...]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
FORMAT=${CLANG_FORMAT:-clang-format}
command -v "$FORMAT" >/dev/null || { echo "check-format: $FORMAT not found (scripts/setup.sh installs it)" >&2; exit 1; }

folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(src tests bench)
cd "$ROOT"
for f in "${folders[@]}"; do
    [ -d "$f" ] || { echo "check-format: no folder $f" >&2; exit 1; }
done

patterns=()
for f in "${folders[@]}"; do
    patterns+=("${f%/}/*.h" "${f%/}/*.cpp")
done
mapfile -t files < <(git ls-files -- "${patterns[@]}")

unformatted=()
for f in "${files[@]}"; do
    if ! "$FORMAT" --dry-run --Werror "$f" >/dev/null 2>&1; then
        unformatted+=("$f")
    fi
done

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "check-format: ${#unformatted[@]} of ${#files[@]} files differ from .clang-format:" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    echo "format them with: clang-format -i ${unformatted[*]}" >&2
    exit 1
fi
echo "clang-format: ${#files[@]} files of ${folders[*]} formatted"
