#!/bin/sh
# Processor use of an idle menu in a window: the program's user and system
# time over about ten seconds of nobody touching it. Goal: below 1 % of one core.
#   bench/idle_cpu.sh [path of the menu binary, default build/menu]
set -eu
cd "$(dirname "$0")/.."
. bench/xvfb_session.sh
BINARY=${1:-build/menu}
SECONDS_IDLE=10

start_xvfb
MENU="$SCRATCH/" MENU_DISPLAY=window "$BINARY" </dev/null >"$SCRATCH/out" 2>&1 &
MENU_PID=$!
sleep 2  # start-up and the first picture are not idling

before=$(cpu_ticks "$MENU_PID")
sleep "$SECONDS_IDLE"
after=$(cpu_ticks "$MENU_PID")
ticks_per_second=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$SECONDS_IDLE" 'BEGIN {
    pct = 100 * t / hz / s
    printf "idle CPU: %.2f %% of one core over %d s (goal < 1 %%): %s\n", pct, s, pct < 1 ? "met" : "NOT met"
}'
