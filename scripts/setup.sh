#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing velto need.
# Only what is missing is installed; apt-get runs as root or through sudo.
#   scripts/setup.sh        what the build and the test suite need
#   scripts/setup.sh perf   also what the performance figures need (make perf)
#   scripts/setup.sh [perf] --list   prints those packages, one a line, and installs nothing
set -euo pipefail

packages=(
  cmake ninja-build g++ binutils pkg-config make
  qt6-base-dev qt6-multimedia-dev libgl-dev libfreetype-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-translations-l10n
  xvfb xauth xdotool x11-utils imagemagick fonts-noto-cjk trayer openbox dbus-daemon dbus-x11 libglib2.0-bin
  at-spi2-core python3-pyatspi python3-gi xclip
  iproute2 util-linux procps bc python3
  clang-format clang-tidy
  clang libclang-rt-dev
  desktop-file-utils dpkg-dev file lintian appstream man-db
  weston qt6-wayland
)
if [ "${1-}" = perf ]; then
  shift
  # The DAMAGE extension's client library to count frames, a C compiler
  # for the floor figures, and valgrind for the list of the functions a
  # start runs (tests/perf/start-functions.sh).
  packages+=(libxdamage1 gcc valgrind)
fi

if [ "${1-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Missing packages (${missing[*]}) and neither root nor sudo is available." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
