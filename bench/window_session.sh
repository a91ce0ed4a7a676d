# Sourced by the benchmark scripts: the menu in a window on a private Xvfb
# server, with its trace, in a scratch directory; all of it removed on exit.
#   start_menu BINARY   starts Xvfb and the menu; sets MENU_PID, SCRATCH
#   cpu_ticks PID       the process's user + system time in clock ticks

SCRATCH=$(mktemp -d)
XVFB_PID=""
MENU_PID=""

cleanup() {
    status=$?
    set +e
    for pid in $MENU_PID $XVFB_PID; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$SCRATCH"
    exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_menu() {
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed (Debian package xvfb)" >&2; exit 1; }
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$SCRATCH/display" >"$SCRATCH/xvfb.log" 2>&1 &
    XVFB_PID=$!
    i=0
    while [ ! -s "$SCRATCH/display" ]; do
        i=$((i + 1))
        [ $i -gt 100 ] && { echo "Xvfb did not start" >&2; cat "$SCRATCH/xvfb.log" >&2; exit 1; }
        sleep 0.1
    done
    DISPLAY=":$(cat "$SCRATCH/display")" MENU="$SCRATCH/" MENU_DISPLAY=window MENU_TRACE="$SCRATCH/trace" \
        "$1" </dev/null >"$SCRATCH/out" 2>&1 &
    MENU_PID=$!
}

cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}
