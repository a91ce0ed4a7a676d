#!/bin/sh
# The window's figures against dmenu (Debian package suckless-tools, installed
# here when missing), measured in one run on one Xvfb at 1280 x 1024 (the
# menu at scale 2), trials interleaved; each as min / median / max:
#   memory (VmRSS, and PSS: shared pages counted in shares), threads and
#   shared libraries of an idle window;
#   start to the first painted menu (dmenu: to its mapped window);
#   processor time of a form-and-repaint cycle (Insert over an entry, F10:
#   the form drawn and shown, the menu saved, repainted and shown), in batches;
#   processor time of a pointer-only frame (a move over the menu, a refresh
#   apart, so that each is a frame of its own), in batches;
#   release on a cell to the command started, against dmenu's Return to
#   its choice written.
# BENCH_DISPLAY: an X display to measure on instead (window_session.sh).
#   bench/display_figures.sh [trials, default 10] [menu binary, default build/menu]
# Needs build/bench/x_probe (libxtst-dev at configure time).
set -eu
cd "$(dirname "$0")/.."
. bench/window_session.sh
TRIALS=${1:-10}
MENU_BIN=$(realpath "${2:-build/menu}")
PROBE=build/bench/x_probe
[ -x "$PROBE" ] || { echo "build/bench/x_probe is missing (install libxtst-dev, configure again)" >&2; exit 1; }
if ! command -v dmenu >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y suckless-tools >/dev/null
fi

start_xvfb
cp examples/menu.dat "$SCRATCH/menu.dat"
# Entry 0 runs "true" and waits: with MENU_CONSOLE=terminal the menu is back
# at once (standard input is empty).
{ echo "7 1 15"; echo "y n True,/,true,"; sed -n '3,31p' examples/menu.dat; } | sed 's/$/\r/' >"$SCRATCH/launch.dat"

status_of() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }
pss_of() { awk '$1 == "Pss:" { print $2 }' "/proc/$1/smaps_rollup"; }
libraries_of() { awk '$6 ~ /\.so/ { print $6 }' "/proc/$1/maps" | sort -u | wc -l; }

printf 'one\ntwo\nthree\n' >"$SCRATCH/items"
for f in menu_frame dmenu_map menu_rss dmenu_rss menu_pss dmenu_pss menu_threads dmenu_threads menu_libs dmenu_libs cycle pointer launch \
    dmenu_return; do
    : >"$SCRATCH/$f"
done
i=0
while [ $i -lt "$TRIALS" ]; do
    i=$((i + 1))
    MENU="$SCRATCH/" "$PROBE" first-frame AAAAAA "$MENU_BIN" </dev/null | awk '{ print $4 }' >>"$SCRATCH/menu_frame"
    printf 'one\ntwo\n' | "$PROBE" first-frame - dmenu | awk '{ print $2 }' >>"$SCRATCH/dmenu_map"
    start_menu "$MENU_BIN"
    sleep 2
    status_of "$MENU_PID" VmRSS >>"$SCRATCH/menu_rss"
    pss_of "$MENU_PID" >>"$SCRATCH/menu_pss"
    status_of "$MENU_PID" Threads >>"$SCRATCH/menu_threads"
    libraries_of "$MENU_PID" >>"$SCRATCH/menu_libs"
    stop_menu
    dmenu <"$SCRATCH/items" >/dev/null 2>&1 &
    dmenu_pid=$!
    sleep 2
    status_of "$dmenu_pid" VmRSS >>"$SCRATCH/dmenu_rss"
    pss_of "$dmenu_pid" >>"$SCRATCH/dmenu_pss"
    status_of "$dmenu_pid" Threads >>"$SCRATCH/dmenu_threads"
    libraries_of "$dmenu_pid" >>"$SCRATCH/dmenu_libs"
    kill "$dmenu_pid"
    wait "$dmenu_pid" 2>/dev/null || true
    "$PROBE" return-to-output dmenu <"$SCRATCH/items" >>"$SCRATCH/dmenu_return"
done

# Processor time of form-and-repaint cycles, in batches of 20 sent at once:
# the menu takes the keys as fast as it can, so little idle time is counted.
# Its menu.dat is on a tmpfs where there is one, so that the disk's work for
# the save is not counted.
CYCLE_DIR=$SCRATCH
[ -d /dev/shm ] && [ -w /dev/shm ] && CYCLE_DIR=$(mktemp -d -p /dev/shm)
cp examples/menu.dat "$CYCLE_DIR/menu.dat"
MENU="$CYCLE_DIR/" MENU_DISPLAY=window "$MENU_BIN" </dev/null >/dev/null 2>&1 &
MENU_PID=$!
sleep 2
window=$(menu_window)
xdotool mousemove --window "$window" 236 294
sleep 0.3
batch=$(awk 'BEGIN { for (i = 0; i < 20; i++) printf "Insert F10 " }')
i=0
while [ $i -lt "$TRIALS" ]; do
    i=$((i + 1))
    before=$(cpu_ns "$MENU_PID")
    # shellcheck disable=SC2086
    xdotool key --delay 5 $batch
    sleep 0.3
    after=$(cpu_ns "$MENU_PID")
    awk -v t=$((after - before)) 'BEGIN { printf "%.3f\n", t / 1e6 / 20 }' >>"$SCRATCH/cycle"
done
# Pointer moves between two places in one cell, 20 a batch, 30 ms apart.
moves=$(awk -v w="$window" 'BEGIN { for (i = 0; i < 20; i++) printf "mousemove --window %s %d 294 sleep 0.03 ", w, 230 + (i % 2) * 20 }')
i=0
while [ $i -lt "$TRIALS" ]; do
    i=$((i + 1))
    before=$(cpu_ns "$MENU_PID")
    # shellcheck disable=SC2086
    xdotool $moves
    sleep 0.1
    after=$(cpu_ns "$MENU_PID")
    awk -v t=$((after - before)) 'BEGIN { printf "%.3f\n", t / 1e6 / 20 }' >>"$SCRATCH/pointer"
done
stop_menu
[ "$CYCLE_DIR" = "$SCRATCH" ] || rm -rf "$CYCLE_DIR"

# Release on entry 0 to its command started.
cp "$SCRATCH/launch.dat" "$SCRATCH/menu.dat"
export MENU_CONSOLE=terminal
start_menu "$MENU_BIN"
sleep 2
window=$(menu_window)
eval "$(xdotool getwindowgeometry --shell "$window")"
i=0
while [ $i -lt "$TRIALS" ]; do
    i=$((i + 1))
    "$PROBE" release-to-launch "$SCRATCH/trace" $((X + 236)) $((Y + 294)) >>"$SCRATCH/launch"
    sleep 0.5
done
stop_menu
unset MENU_CONSOLE

echo "$TRIALS interleaved trials on Xvfb 1280x1024 (the menu at scale 2), min / median / max:"
ratio() { awk -v a="$(median "$SCRATCH/$1")" -v b="$(median "$SCRATCH/$2")" 'BEGIN { printf "%.2f", a / b }'; }
echo "memory (kB)         menu $(spread "$SCRATCH/menu_rss" %d), dmenu $(spread "$SCRATCH/dmenu_rss" %d):" \
    "$(ratio menu_rss dmenu_rss) x dmenu (goal <= 2 x)"
echo "memory, PSS (kB)    menu $(spread "$SCRATCH/menu_pss" %d), dmenu $(spread "$SCRATCH/dmenu_pss" %d):" \
    "$(ratio menu_pss dmenu_pss) x dmenu (goal <= 1.5 x)"
echo "threads             menu $(spread "$SCRATCH/menu_threads" %d), dmenu $(spread "$SCRATCH/dmenu_threads" %d)" \
    "(goal 1)"
echo "shared libraries    menu $(spread "$SCRATCH/menu_libs" %d), dmenu $(spread "$SCRATCH/dmenu_libs" %d)"
echo "first frame (ms)    menu $(spread "$SCRATCH/menu_frame"), dmenu mapped $(spread "$SCRATCH/dmenu_map"):" \
    "$(ratio menu_frame dmenu_map) x dmenu (goal <= 1.0 x)"
echo "form-and-repaint cycle, processor time (ms): $(spread "$SCRATCH/cycle" %.2f) (goal for one repaint <= 1 ms)"
echo "pointer-only frame, processor time (ms): $(spread "$SCRATCH/pointer" %.3f)"
echo "release to command started (ms): menu $(spread "$SCRATCH/launch"), dmenu Return to choice written" \
    "$(spread "$SCRATCH/dmenu_return"): $(ratio launch dmenu_return) x dmenu (goal <= 1.5 x)"
