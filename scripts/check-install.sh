#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what lands there: the
# program, a desktop entry that desktop-file-validate accepts and whose Exec
# names the installed program, and the icon in the hicolor theme at every
# size drawn. Then builds the Debian package (BUILD_DIR/velto_*.deb) and
# checks that its dependencies were derived from the libraries it links.
#
#   scripts/check-install.sh [BUILD_DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=$(cd "${1:-$ROOT/build}" && pwd)
WORK=$(mktemp -d /tmp/velto-install.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() { echo "ok:   $*"; }

PREFIX=$WORK/prefix
cmake --install "$BUILD_DIR" --prefix "$PREFIX" >"$WORK/install.log"
ENTRY=$PREFIX/share/applications/velto.desktop

[ -x "$PREFIX/bin/velto" ] && pass "program in bin" || fail "no $PREFIX/bin/velto"
if [ -f "$ENTRY" ] && desktop-file-validate "$ENTRY"; then
    pass "desktop entry validates"
else
    fail "desktop entry missing or invalid"
fi
exec_line=$(sed -n 's/^Exec=//p' "$ENTRY" 2>/dev/null | head -1)
[ "${exec_line%% *}" = velto ] && pass "Exec starts velto" || fail "Exec is '$exec_line'"
grep -qx 'Name\[ja\]=ポルカミン' "$ENTRY" && grep -qx 'Name=Velto' "$ENTRY" &&
    pass "Japanese and English names" || fail "names missing"
grep -q '^Categories=Network;Chat;' "$ENTRY" && pass "Network;Chat categories" ||
    fail "categories"
for size in 16 32; do
    png=$PREFIX/share/icons/hicolor/${size}x${size}/apps/velto.png
    # The PNG header holds width and height as 32-bit big-endian numbers.
    got=$(python3 -c 'import struct,sys
d=open(sys.argv[1],"rb").read(24)
print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "none")' \
        "$png" 2>/dev/null || echo none)
    [ "$got" = "${size}x${size}" ] && pass "icon ${size}x${size}" || fail "icon $png is $got"
done

rm -f "$BUILD_DIR"/velto_*.deb
(cd "$BUILD_DIR" && cpack --config CPackConfig.cmake >"$WORK/cpack.log" 2>&1) ||
    { cat "$WORK/cpack.log"; fail "cpack"; }
deb=$(ls "$BUILD_DIR"/velto_*.deb 2>/dev/null | head -1)
if [ -n "$deb" ]; then
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "      Depends: $depends"
    for lib in libqt6widgets6 libqt6multimedia6 libqt6dbus6 libc6 libstdc++6 qt6-translations-l10n; do
        [[ $depends == *"$lib "* || $depends == *"$lib,"* || $depends == *"$lib" ]] ||
            fail "Depends lacks $lib"
    done
    dpkg-deb -x "$deb" "$WORK/root"
    [ -x "$WORK/root/usr/bin/velto" ] && desktop-file-validate \
        "$WORK/root/usr/share/applications/velto.desktop" && pass "package $(basename "$deb")" ||
        fail "package contents"
fi
[ $failures -eq 0 ]
