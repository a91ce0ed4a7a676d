#!/bin/sh
# How long an idle menu in a window stays up before the screen blanker
# starts: the time from start until the blanker's first 200 ms pause shows
# in the trace. Goal: about a minute.
#   bench/blanker_time.sh [path of the menu binary, default build/menu]
set -eu
cd "$(dirname "$0")/.."
. bench/xvfb_session.sh
BINARY=${1:-build/menu}
LIMIT=300

start_xvfb
start=$(date +%s.%N)
MENU="$SCRATCH/" MENU_DISPLAY=window MENU_TRACE="$SCRATCH/trace" "$BINARY" </dev/null >"$SCRATCH/out" 2>&1 &
MENU_PID=$!
while ! grep -qx 'delay 200' "$SCRATCH/trace" 2>/dev/null; do
    kill -0 "$MENU_PID" 2>/dev/null || { echo "the menu ended early:" >&2; cat "$SCRATCH/out" >&2; exit 1; }
    if [ "$(awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN { print (n - s > '"$LIMIT"') }')" = 1 ]; then
        echo "no blank screen within $LIMIT s" >&2
        exit 1
    fi
    sleep 0.1
done
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "blanker started after %.1f s (goal: about 60 s)\n", e - s }'
