#!/usr/bin/env bash
# Runs `make test` as a new user would: on a fresh Debian 12 root
# (debootstrap --variant=minbase, with git and make added) in a temporary
# folder, in a clone of the committed HEAD of this tree. The root gets /proc,
# /sys, /dev and a /run of its own (network namespaces live under /run/netns).
# Everything runs in a private mount and PID namespace: the mounts are never
# seen outside it, and when it ends every process started in it ends too.
# Then the folder is removed, after a failure or an interrupt as well; it is
# left in place only if something is still mounted under it. Needs root
# (else sudo) and a Debian mirror; installs debootstrap when missing.
#
#   scripts/fresh-check.sh          (make fresh-check)
#   FRESH_MIRROR=URL                another mirror than the one apt uses here
#   FRESH_KEEP=1                    keep the root afterwards (for a look inside)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SUITE=bookworm

# The URI that the machine's apt fetches SUITE from, or nothing.
apt_uri() {
    local suite=$1
    shopt -s nullglob
    # One-line entries: deb [options] URI SUITE COMPONENT...
    sed -E -n "s/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+${suite}[[:space:]].*/\2/p" \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null
    # deb822 stanzas with URIs: and Suites: fields.
    awk -v suite="$suite" 'BEGIN { RS = ""; FS = "\n" }
        { uri = ""; found = 0
          for (i = 1; i <= NF; i++) {
              if ($i ~ /^URIs:/) { split($i, w, /[ \t]+/); uri = w[2] }
              if ($i ~ /^Suites:/) { n = split($i, w, /[ \t]+/); for (j = 2; j <= n; j++) if (w[j] == suite) found = 1 }
          }
          if (found && uri != "") print uri }' /etc/apt/sources.list.d/*.sources 2>/dev/null
}

# ---- inside the private namespaces ------------------------------------------
if [ "${1-}" = --inside ]; then
    FRESH=$2 MIRROR=$3 SECURITY=$4
    TARGET=$FRESH/root
    debootstrap --variant=minbase --include=git,make "$SUITE" "$TARGET" "$MIRROR"
    cat >"$TARGET/etc/apt/sources.list" <<EOF
deb $MIRROR $SUITE main
deb $MIRROR $SUITE-updates main
deb $SECURITY $SUITE-security main
EOF
    cp -L /etc/resolv.conf "$TARGET/etc/resolv.conf"
    # The installer writes /etc/hosts on every Debian machine; debootstrap does not.
    printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n::1\tlocalhost ip6-localhost ip6-loopback\n' \
        "$(uname -n)" >"$TARGET/etc/hosts"
    cp "$FRESH/velto.bundle" "$TARGET/root/velto.bundle"
    # A mount point of its own: ip netns exec makes the root a slave mount.
    mount --bind "$TARGET" "$TARGET"
    mount -t proc proc "$TARGET/proc"
    mount -t sysfs sysfs "$TARGET/sys"
    mount --rbind /dev "$TARGET/dev"
    mount -t tmpfs -o mode=755 tmpfs "$TARGET/run"
    # shellcheck disable=SC2016 # expanded inside the root
    chroot "$TARGET" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
        bash -c 'set -e; git -c advice.detachedHead=false clone -q /root/velto.bundle /root/velto && rm /root/velto.bundle
                 cd /root/velto && echo "fresh-check: make test in $(git log -1 --format="%h %s")"
                 make test'
    exit
fi

# ---- outside ----------------------------------------------------------------
if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$@"
fi
MIRROR=${FRESH_MIRROR:-$(apt_uri "$SUITE" | head -n 1)}
MIRROR=${MIRROR:-http://deb.debian.org/debian}
SECURITY=$(apt_uri "$SUITE-security" | head -n 1)
SECURITY=${SECURITY:-http://deb.debian.org/debian-security}
if ! command -v debootstrap >/dev/null; then
    echo "fresh-check: installing debootstrap"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap
fi

FRESH=$(mktemp -d "${TMPDIR:-/var/tmp}/velto-fresh.XXXXXX")
inner=
# The mount points under FRESH as this namespace sees them, deepest first.
# shellcheck disable=SC2317 # called from the EXIT trap
mounted() {
    awk -v root="$FRESH" '$5 == root || index($5, root "/") == 1 { print $5 }' \
        /proc/self/mountinfo | sort -r
}
# shellcheck disable=SC2317
cleanup() {
    local status=$? m
    trap - EXIT INT TERM
    if [ -n "$inner" ] && kill -0 "$inner" 2>/dev/null; then
        # unshare blocks SIGTERM and SIGINT while it waits; once it is killed,
        # --kill-child takes the whole namespace down with it.
        kill -KILL "$inner" 2>/dev/null || true
        wait "$inner" 2>/dev/null || true
    fi
    # The mounts lived in the namespace that just ended; should any show here,
    # they go before a single file does.
    for m in $(mounted); do
        umount "$m" 2>/dev/null || umount --lazy "$m" || true
    done
    if [ -n "$(mounted)" ]; then
        echo "fresh-check: still mounted under $FRESH, so it stays:" >&2
        mounted >&2
        exit 1
    fi
    if [ -n "${FRESH_KEEP-}" ]; then
        echo "fresh-check: the root stays in $FRESH/root"
    else
        rm -rf --one-file-system "$FRESH"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

echo "fresh-check: a fresh Debian 12 root in $FRESH from $MIRROR"
git -C "$ROOT" bundle create "$FRESH/velto.bundle" HEAD 2>/dev/null
unshare --mount --propagation private --pid --kill-child --mount-proc \
    "$0" --inside "$FRESH" "$MIRROR" "$SECURITY" &
inner=$!
status=0
wait "$inner" || status=$?
inner=
if [ "$status" -eq 0 ]; then
    echo "fresh-check: make test passed on a fresh Debian 12 root"
else
    echo "fresh-check: make test FAILED on a fresh Debian 12 root (status $status)"
fi
exit "$status"
