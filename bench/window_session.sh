# Sourced by the benchmark scripts: a private Xvfb server at 1280 x 1024 and
# the menu in a window on it, with its trace, in a scratch directory; all of
# it ended and removed on exit. Only the processes started here are ended.
# BENCH_DISPLAY names an X display to measure on instead of a private Xvfb
# (its size then sets the menu's scale).
#   start_xvfb          starts Xvfb (or takes BENCH_DISPLAY) and points DISPLAY at it
#   start_menu BINARY   starts Xvfb unless it runs, then the menu; sets MENU_PID
#   stop_menu           ends the menu
#   menu_window         the id of the menu's window (by its process, not its title)
#   cpu_ns PID          the processor time the process has had, in nanoseconds
#   wakeups PID         the times it has been woken (its context switches)
#   spread FILE [FORMAT] min / median / max of the numbers in FILE, one a line
#   median FILE         their median
# SCRATCH is the scratch directory; the menu's data file is $SCRATCH/menu.dat.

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

# Waits up to TENTHS tenths of a second for FILE to hold something; else
# says WHAT, shows LOG and ends the script.
wait_for_file() {  # FILE TENTHS WHAT LOG
    i=0
    while [ ! -s "$1" ]; do
        i=$((i + 1))
        [ $i -gt "$2" ] && { echo "$3" >&2; cat "$4" >&2; exit 1; }
        sleep 0.1
    done
}

# $SCRATCH/menu.dat: the example menu with entry 0 waiting for
# "sh probe.sh" in $SCRATCH, titled "menu": the window carries the menu's
# title, by which x_probe finds it.
write_probe_menu() {
    { echo "7 1 15"; echo "y n Probe,$SCRATCH,sh probe.sh,"; sed -n '3,30p' examples/menu.dat; echo "n n Exit,menu,,"; } |
        sed 's/$/\r/' >"$SCRATCH/menu.dat"
}

start_xvfb() {
    if [ -n "${BENCH_DISPLAY:-}" ]; then
        export DISPLAY="$BENCH_DISPLAY"
        return
    fi
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed (Debian package xvfb)" >&2; exit 1; }
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$SCRATCH/display" >"$SCRATCH/xvfb.log" 2>&1 &
    XVFB_PID=$!
    wait_for_file "$SCRATCH/display" 100 "Xvfb did not start" "$SCRATCH/xvfb.log"
    export DISPLAY=":$(cat "$SCRATCH/display")"
}

start_menu() {
    [ -n "$XVFB_PID" ] || start_xvfb
    MENU="$SCRATCH/" MENU_DISPLAY=window MENU_TRACE="$SCRATCH/trace" "$1" </dev/null >"$SCRATCH/out" 2>&1 &
    MENU_PID=$!
}

menu_window() {
    xdotool search --sync --onlyvisible --pid "$MENU_PID" --name '^menu$' | head -n 1
}

stop_menu() {
    kill "$MENU_PID" 2>/dev/null || true
    wait "$MENU_PID" 2>/dev/null || true
    MENU_PID=""
}

cpu_ns() {
    cut -d' ' -f1 "/proc/$1/schedstat"
}

wakeups() {
    awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n }' "/proc/$1/status"
}

spread() {
    sort -n "$1" | awk -v f="${2:-%.1f}" '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf f " / " f " / " f, v[1], m, v[NR] }'
}
median() { spread "$1" | awk -F' / ' '{ print $2 }'; }
