#!/bin/sh
# The window's figures against dmenu (Debian package suckless-tools, installed
# here when missing), measured in one run on one Xvfb, trials interleaved:
#   memory (VmRSS), threads and shared libraries of an idle window;
#   start to the first painted menu (dmenu: to its mapped window);
#   processor time of a form-and-repaint cycle (Insert, F10) in a window;
#   release on a cell to the command started.
#   bench/display_figures.sh [trials, default 10]
# Needs build/menu and build/bench/x_probe (libxtst-dev at configure time).
set -eu
cd "$(dirname "$0")/.."
TRIALS=${1:-10}
PROBE=build/bench/x_probe
MENU_BIN=$PWD/build/menu
[ -x "$PROBE" ] || { echo "build/bench/x_probe is missing (install libxtst-dev, configure again)" >&2; exit 1; }
if ! command -v dmenu >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y suckless-tools >/dev/null
fi

SCRATCH=$(mktemp -d)
XVFB_PID=""
cleanup() {
    status=$?
    set +e
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$SCRATCH"
    exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$SCRATCH/display" >/dev/null 2>&1 &
XVFB_PID=$!
while [ ! -s "$SCRATCH/display" ]; do sleep 0.05; done
export DISPLAY=":$(cat "$SCRATCH/display")"
cp examples/menu.dat "$SCRATCH/menu.dat"
# Entry 0 runs "true" and waits: the menu is back at once (standard input is empty).
{ echo "7 1 15"; echo "y n True,/,true,"; sed -n '3,31p' examples/menu.dat; } | sed 's/$/\r/' >"$SCRATCH/launch.dat"
export MENU_DISPLAY=window

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
status_of() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }
libraries_of() { awk '$6 ~ /\.so/ { print $6 }' "/proc/$1/maps" | sort -u | wc -l; }
ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
start_dmenu() { printf 'one\ntwo\nthree\n' | dmenu >/dev/null 2>&1 & }

: >"$SCRATCH/menu_frame"; : >"$SCRATCH/dmenu_map"; : >"$SCRATCH/menu_rss"; : >"$SCRATCH/dmenu_rss"
i=0
while [ $i -lt "$TRIALS" ]; do
    i=$((i + 1))
    MENU="$SCRATCH/" "$PROBE" first-frame AAAAAA "$MENU_BIN" </dev/null | awk '{ print $4 }' >>"$SCRATCH/menu_frame"
    printf 'one\ntwo\n' | "$PROBE" first-frame - dmenu | awk '{ print $2 }' >>"$SCRATCH/dmenu_map"
    MENU="$SCRATCH/" "$MENU_BIN" </dev/null >/dev/null 2>&1 &
    pid=$!
    sleep 2
    status_of $pid VmRSS >>"$SCRATCH/menu_rss"
    menu_threads=$(status_of $pid Threads); menu_libs=$(libraries_of $pid)
    kill $pid; wait $pid 2>/dev/null || true
    start_dmenu
    sleep 2
    pid=$(pgrep -nx dmenu)
    status_of "$pid" VmRSS >>"$SCRATCH/dmenu_rss"
    dmenu_threads=$(status_of "$pid" Threads); dmenu_libs=$(libraries_of "$pid")
    kill "$pid"
done

# Processor time of form-and-repaint cycles: Insert over entry 1, F10 (the
# form drawn, the menu saved and repainted), at scale 2.
MENU="$SCRATCH/" "$MENU_BIN" </dev/null >/dev/null 2>&1 &
pid=$!
sleep 2
window=$(xdotool search --onlyvisible --name '^menu$')
xdotool mousemove --window "$window" 236 294
sleep 0.3
cycles=50
before=$(ticks_of $pid)
n=0
while [ $n -lt $cycles ]; do
    n=$((n + 1))
    xdotool key Insert F10
    sleep 0.05
done
sleep 0.5
after=$(ticks_of $pid)
kill $pid; wait $pid 2>/dev/null || true
cycle_ms=$(awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v n=$cycles 'BEGIN { printf "%.2f", 1000 * t / hz / n }')

# Release on entry 0 to its command started.
cp "$SCRATCH/launch.dat" "$SCRATCH/menu.dat"
MENU="$SCRATCH/" MENU_TRACE="$SCRATCH/trace" "$MENU_BIN" </dev/null >/dev/null 2>&1 &
pid=$!
sleep 2
window=$(xdotool search --onlyvisible --name '^menu$')
eval "$(xdotool getwindowgeometry --shell "$window")"
: >"$SCRATCH/launch"
i=0
while [ $i -lt "$TRIALS" ]; do
    i=$((i + 1))
    "$PROBE" release-to-launch "$SCRATCH/trace" $((X + 236)) $((Y + 294)) >>"$SCRATCH/launch"
    sleep 0.5
done
kill $pid; wait $pid 2>/dev/null || true

frame=$(median <"$SCRATCH/menu_frame"); mapped=$(median <"$SCRATCH/dmenu_map")
rss=$(median <"$SCRATCH/menu_rss"); dmenu_rss=$(median <"$SCRATCH/dmenu_rss")
launch=$(median <"$SCRATCH/launch")
awk -v f="$frame" -v m="$mapped" -v r="$rss" -v dr="$dmenu_rss" -v t="$menu_threads" -v dt="$dmenu_threads" \
    -v l="$menu_libs" -v dl="$dmenu_libs" -v c="$cycle_ms" -v s="$launch" -v n="$TRIALS" 'BEGIN {
    printf "medians of %d interleaved trials on Xvfb 1280x1024 (menu at scale 2)\n", n
    printf "memory      %6.1f MB against dmenu %.1f MB: %.2f x (goal <= 2.5 x)\n", r / 1024, dr / 1024, r / dr
    printf "threads     %d against dmenu %d (goal 1); shared libraries %d against %d\n", t, dt, l, dl
    printf "first frame %6.1f ms against dmenu mapped %.1f ms: %.2f x (goal <= 1.5 x)\n", f, m, f / m
    printf "processor time of a form-and-repaint cycle: %.2f ms (goal for one repaint <= 1 ms)\n", c
    printf "release to command started: %.1f ms (goal <= 20 ms)\n", s
}'
