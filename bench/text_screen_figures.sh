#!/bin/sh
# The text screen in a window (the menu started with no terminal, so
# MENU_CONSOLE=window), on Xvfb at 1280 x 1024 (the menu at scale 2):
#   processor use and wake-ups while a command waits for input, and while
#   the prompt waits for Enter, each over 10 s of nobody typing (goal: at
#   most 0.1 % of one core and 2 wake-ups a second);
#   the time from a command's output to the window showing it: x_probe, as
#   the command, writes a block to the terminal and watches the window's
#   pixels for it, in trials (min / median / max).
#   bench/text_screen_figures.sh [trials, default 50] [menu binary, default build/menu]
# Needs build/bench/x_probe (libxtst-dev at configure time).
set -eu
cd "$(dirname "$0")/.."
. bench/window_session.sh
TRIALS=${1:-50}
MENU_BIN=$(realpath "${2:-build/menu}")
PROBE=$(realpath build/bench/x_probe 2>/dev/null || true)
[ -x "$PROBE" ] || { echo "build/bench/x_probe is missing (install libxtst-dev, configure again)" >&2; exit 1; }
IDLE_SECONDS=${IDLE_SECONDS:-10}

# Entry 0 waits for a line, then times its output; the text screen's first
# cell is at (0, 80) of the window at scale 2, the block's middle at (8, 96).
cat >"$SCRATCH/probe.sh" <<EOF
read line
"$PROBE" output-to-shown $TRIALS 8 96 "$SCRATCH/shown"
EOF
write_probe_menu

# Processor time over IDLE_SECONDS, as a share of one core, and wake-ups a second.
idle_share() {
    before=$(cpu_ns "$MENU_PID")
    woken=$(wakeups "$MENU_PID")
    sleep "$IDLE_SECONDS"
    after=$(cpu_ns "$MENU_PID")
    awk -v t=$((after - before)) -v w=$(($(wakeups "$MENU_PID") - woken)) -v s="$IDLE_SECONDS" \
        'BEGIN { printf "%.3f %% of one core, %.1f wake-ups a second", 100 * t / 1e9 / s, w / s }'
}
# Waits up to 60 s for the trace to hold this line (N times, default once).
wait_for_trace() {
    i=0
    while :; do
        n=$(grep -cx "$1" "$SCRATCH/trace" 2>/dev/null) || n=0
        [ "$n" -ge "${2:-1}" ] && break
        i=$((i + 1))
        [ $i -gt 600 ] && { echo "no \"$1\" in the trace" >&2; cat "$SCRATCH/trace" "$SCRATCH/out" >&2; exit 1; }
        sleep 0.1
    done
}

start_menu "$MENU_BIN"
wait_for_trace "mouse show"
window=$(menu_window)
xdotool mousemove --window "$window" 236 294
sleep 0.3
xdotool click 1
sleep 2  # the command starts and waits for its line
command_share=$(idle_share)
xdotool key Return
wait_for_trace "spawn status 0"
sleep 2
prompt_share=$(idle_share)
xdotool key Return
wait_for_trace "mouse show" 2
stop_menu

echo "$TRIALS trials on Xvfb 1280x1024 (the menu at scale 2):"
echo "a command waiting for input: $command_share over $IDLE_SECONDS s (goal <= 0.1 %, <= 2)"
echo "the prompt waiting for Enter: $prompt_share over $IDLE_SECONDS s (goal <= 0.1 %, <= 2)"
echo "a command's output to the window showing it (ms), min / median / max: $(spread "$SCRATCH/shown" %.2f)"
