# Sourced by the benchmark scripts: a private Xvfb server on a free display
# and a scratch directory, both removed again on exit.
#   start_xvfb          sets DISPLAY, SCRATCH
#   cleanup             stops what was started (run by the exit trap)

SCRATCH=$(mktemp -d)
XVFB_PID=""
MENU_PID=""

cleanup() {
    [ -n "$MENU_PID" ] && kill "$MENU_PID" 2>/dev/null && wait "$MENU_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$SCRATCH"
}
trap cleanup EXIT INT TERM

start_xvfb() {
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed (Debian package xvfb)" >&2; exit 1; }
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$SCRATCH/display" 2>"$SCRATCH/xvfb.log" &
    XVFB_PID=$!
    i=0
    while [ ! -s "$SCRATCH/display" ]; do
        i=$((i + 1))
        [ $i -gt 100 ] && { echo "Xvfb did not start" >&2; cat "$SCRATCH/xvfb.log" >&2; exit 1; }
        sleep 0.1
    done
    DISPLAY=":$(cat "$SCRATCH/display")"
    export DISPLAY
}

# Processor time (user + system) of a process, in clock ticks.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}
