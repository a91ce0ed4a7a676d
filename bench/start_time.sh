#!/bin/sh
# Start-up of the real binary with nothing to show: `menu --version`, and a
# short headless run (the menu read and painted, then Esc), for each binary
# given in turn, with /bin/true as the floor (this shell's fork and exec and
# the loader with libc alone). Each trial times a batch of runs of every
# binary, one after the other; printed are min / median / max of the
# trials' times a run, in milliseconds.
#   bench/start_time.sh [trials] [binary...]     (defaults: 21, build/menu)
# Pinned, as the figures in docs/benchmarks.md are:
#   taskset -c 2,3 bench/start_time.sh 21 /tmp/main/build/menu build/menu
set -eu
cd "$(dirname "$0")/.."
TRIALS=${1:-21}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- build/menu
BATCH=${BATCH:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'key esc\n' >"$work/script"

# run_batch KIND BINARY: BATCH runs, the time a run in nanoseconds.
run_batch() {
    start=$(date +%s%N)
    i=0
    while [ $i -lt "$BATCH" ]; do
        case $1 in
        floor) /bin/true ;;
        version) "$2" --version >/dev/null ;;
        headless) MENU="$work/" MENU_DISPLAY=headless MENU_SCRIPT="$work/script" "$2" >/dev/null 2>&1 || [ $? -eq 69 ] ;;
        esac
        i=$((i + 1))
    done
    echo $(( ($(date +%s%N) - start) / BATCH ))
}

trial=0
while [ $trial -lt "$TRIALS" ]; do
    echo "floor - $(run_batch floor -)" >>"$work/times"
    for binary in "$@"; do
        echo "version $binary $(run_batch version "$binary")" >>"$work/times"
        echo "headless $binary $(run_batch headless "$binary")" >>"$work/times"
    done
    trial=$((trial + 1))
done

sort -k1,1 -k2,2 -k3,3n "$work/times" | awk '
function report() {
    if (n == 0) return
    printf "%-8s %-40s %6.2f / %6.2f / %6.2f ms (%d trials of '"$BATCH"')\n", kind, binary, t[1] / 1e6,
        (n % 2 ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2) / 1e6, t[n] / 1e6, n
}
$1 != kind || $2 != binary { report(); kind = $1; binary = $2; n = 0 }
{ t[++n] = $3 }
END { report() }'
