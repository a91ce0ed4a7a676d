#!/bin/sh
# Processor use and wake-ups of an idle menu in a window: the program's
# user and system time, and the times it was woken (its context switches),
# over ten seconds of nobody touching it. Goal: at most 0.1 % of one core
# and at most 2 wake-ups a second.
#   bench/idle_cpu.sh [path of the menu binary, default build/menu]
set -eu
cd "$(dirname "$0")/.."
. bench/window_session.sh
IDLE_SECONDS=${IDLE_SECONDS:-10}

start_menu "${1:-build/menu}"
sleep 2  # start-up and the first picture are not idling
before=$(cpu_ns "$MENU_PID")
woken=$(wakeups "$MENU_PID")
sleep "$IDLE_SECONDS"
after=$(cpu_ns "$MENU_PID")
awk -v t=$((after - before)) -v w=$(($(wakeups "$MENU_PID") - woken)) -v s="$IDLE_SECONDS" 'BEGIN {
    pct = 100 * t / 1e9 / s
    printf "idle CPU: %.3f %% of one core, %.1f wake-ups a second over %d s (goal <= 0.1 %%, <= 2): %s\n",
        pct, w / s, s, pct <= 0.1 && w / s <= 2 ? "met" : "NOT met"
}'
