#!/bin/sh
# How long an idle menu in a window stays up before the screen blanker
# starts: the time from start until the blanker's first 200 ms pause shows
# in the trace. Goal: about a minute.
#   bench/blanker_time.sh [path of the menu binary, default build/menu]
set -eu
cd "$(dirname "$0")/.."
. bench/window_session.sh
LIMIT_SECONDS=300

start=$(date +%s.%N)
start_menu "${1:-build/menu}"
elapsed() { awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN { printf "%.1f", n - s }'; }
while ! grep -qx 'delay 200' "$SCRATCH/trace" 2>/dev/null; do
    kill -0 "$MENU_PID" 2>/dev/null || { echo "the menu ended early:" >&2; cat "$SCRATCH/out" >&2; exit 1; }
    [ "$(elapsed | cut -d. -f1)" -lt "$LIMIT_SECONDS" ] || { echo "no blank screen within $LIMIT_SECONDS s" >&2; exit 1; }
    sleep 0.1
done
echo "blanker started after $(elapsed) s (goal: about 60 s)"
