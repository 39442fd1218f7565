# Shared by the end-to-end scripts; source it after netns.sh, with WORK set
# to the script's scratch folder and E2E_NAME to the script's name.
#
# Processes the script starts go into STARTED; at exit they get SIGTERM and
# are waited for before the namespaces go, and WORK is removed unless
# VELTO_E2E_KEEP is set. fail and pass print one verdict line each; the
# script ends with a non-zero status when FAILURES is not 0.

STARTED=()
FAILURES=0

netns_before_cleanup() {
    local pid
    for pid in "${STARTED[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${STARTED[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    if [ -n "${VELTO_E2E_KEEP-}" ]; then
        echo "$E2E_NAME: files kept in $WORK"
    else
        rm -rf "$WORK"
    fi
}

fail() {
    echo "FAIL: $*"
    FAILURES=$((FAILURES + 1))
}
pass() { echo "ok:   $*"; }
