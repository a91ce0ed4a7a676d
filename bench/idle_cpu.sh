#!/bin/sh
# Processor use of an idle menu in a window: the program's user and system
# time over ten seconds of nobody touching it. Goal: below 1 % of one core.
#   bench/idle_cpu.sh [path of the menu binary, default build/menu]
set -eu
cd "$(dirname "$0")/.."
. bench/window_session.sh
IDLE_SECONDS=${IDLE_SECONDS:-10}

start_menu "${1:-build/menu}"
sleep 2  # start-up and the first picture are not idling
before=$(cpu_ns "$MENU_PID")
sleep "$IDLE_SECONDS"
after=$(cpu_ns "$MENU_PID")
awk -v t=$((after - before)) -v s="$IDLE_SECONDS" 'BEGIN {
    pct = 100 * t / 1e9 / s
    printf "idle CPU: %.2f %% of one core over %d s (goal < 1 %%): %s\n", pct, s, pct < 1 ? "met" : "NOT met"
}'
