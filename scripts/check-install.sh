#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what lands there: the
# program, a desktop entry that desktop-file-validate accepts and whose Exec
# names the installed program, the AppStream description of the same id that
# appstreamcli accepts, the manual pages, and both icons in the hicolor theme
# at every size. Then builds the Debian package (BUILD_DIR/velto_*.deb),
# checks that its dependencies were derived from the libraries it links, and
# has lintian find neither an error nor a warning in it.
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
APP_ID=jp.nubelic.velto
ENTRY=$PREFIX/share/applications/$APP_ID.desktop
METAINFO=$PREFIX/share/metainfo/$APP_ID.metainfo.xml

[ -x "$PREFIX/bin/velto" ] && pass "program in bin" || fail "no $PREFIX/bin/velto"
# velto execs the program of the uses without a window at this place,
# relative to itself.
[ -x "$PREFIX/libexec/velto/velto-headless" ] && pass "velto-headless in libexec/velto" ||
    fail "no $PREFIX/libexec/velto/velto-headless"
unit=$PREFIX/lib/systemd/user/velto-headless.service
grep -qx 'ExecStart=velto --headless' "$unit" 2>/dev/null && pass "user unit velto-headless.service" ||
    fail "no user unit $unit running velto --headless"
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
# Without the network: the screenshot's address is checked for its form only.
if [ -f "$METAINFO" ] && appstreamcli validate --no-net --pedantic "$METAINFO" >"$WORK/as.log"; then
    pass "metainfo validates"
else
    cat "$WORK/as.log" 2>/dev/null
    fail "metainfo $METAINFO missing or invalid"
fi
grep -q "<id>$APP_ID</id>" "$METAINFO" 2>/dev/null &&
    grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$METAINFO" &&
    pass "metainfo id is the desktop entry's" || fail "metainfo id or launchable is not $APP_ID"
man_page=$PREFIX/share/man/man1/velto.1.gz
if [ -f "$man_page" ] && MANWIDTH=80 man --warnings -l "$man_page" 2>"$WORK/man.log" |
    grep -q -- '--diagnose' && [ ! -s "$WORK/man.log" ]; then
    pass "manual page"
else
    cat "$WORK/man.log" 2>/dev/null
    fail "manual page $man_page missing or with warnings"
fi
# groff cannot break or stretch Japanese lines and says so; anything else it
# says is a fault.
ja_page=$PREFIX/share/man/ja/man1/velto.1.gz
if [ -f "$ja_page" ] && MANWIDTH=80 man --warnings -E UTF-8 -l "$ja_page" 2>"$WORK/man.log" |
    grep -q '終了ステータス' && ! grep -v -e "can't break line" -e 'cannot adjust line' \
    -e "can't set the locale" "$WORK/man.log"; then
    pass "Japanese manual page"
else
    fail "Japanese manual page $ja_page missing or with warnings"
fi
for size in 16 22 24 32 48 64 128 256; do
    for name in velto velto-unread; do
        png=$PREFIX/share/icons/hicolor/${size}x${size}/apps/$name.png
        # The PNG header holds width and height as 32-bit big-endian numbers.
        got=$(python3 -c 'import struct,sys
d=open(sys.argv[1],"rb").read(24)
print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "none")' \
            "$png" 2>/dev/null || echo none)
        [ "$got" = "${size}x${size}" ] || fail "icon $png is $got"
    done
done
[ $failures -eq 0 ] && pass "icons at 16 to 256 pixels"

rm -f "$BUILD_DIR"/velto_*.deb
(cd "$BUILD_DIR" && cpack --config CPackConfig.cmake >"$WORK/cpack.log" 2>&1) ||
    { cat "$WORK/cpack.log"; fail "cpack"; }
deb=$(ls "$BUILD_DIR"/velto_*.deb 2>/dev/null | head -1)
if [ -n "$deb" ]; then
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "      Depends: $depends"
    for lib in libqt6widgets6 libqt6multimedia6 libqt6dbus6 libfreetype6 libc6 libstdc++6 qt6-translations-l10n; do
        [[ $depends == *"$lib "* || $depends == *"$lib,"* || $depends == *"$lib" ]] ||
            fail "Depends lacks $lib"
    done
    dpkg-deb -x "$deb" "$WORK/root"
    [ -x "$WORK/root/usr/bin/velto" ] && desktop-file-validate \
        "$WORK/root/usr/share/applications/$APP_ID.desktop" &&
        [ -f "$WORK/root/usr/share/doc/velto/copyright" ] &&
        [ -f "$WORK/root/usr/share/doc/velto/changelog.Debian.gz" ] &&
        [ -x "$WORK/root/usr/libexec/velto/velto-headless" ] &&
        [ -f "$WORK/root/usr/lib/systemd/user/velto-headless.service" ] &&
        pass "package $(basename "$deb")" || fail "package contents"
    # Every tag at warning level or above fails; what lintian may not know
    # about this package goes to an override with its reason beside it.
    if lintian --fail-on error,warning\
        "$deb" >"$WORK/lintian.log" 2>&1; then
        pass "lintian: no error or warning"
    else
        cat "$WORK/lintian.log"
        fail "lintian"
    fi
fi
[ $failures -eq 0 ]
