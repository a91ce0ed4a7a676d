#!/bin/sh
# Two builds' graphics_bench figures side by side in one sitting: rounds of
# 5 repetitions each, the builds taking turns, all on one processor core
# (taskset) so that the load of other processes moves less between them;
# then each benchmark's minimum and median over every repetition.
#   bench/graphics_side_by_side.sh FILTER ROUNDS CORE BENCH_BINARY...
# For example, against main's build made in /tmp/main:
#   bench/graphics_side_by_side.sh 'Clear|Paint|ConvertFrame' 10 3 /tmp/main/build/bench/graphics_bench build/bench/graphics_bench
set -eu
[ $# -ge 4 ] || { echo "usage: $0 FILTER ROUNDS CORE BENCH_BINARY..." >&2; exit 2; }
FILTER=$1 ROUNDS=$2 CORE=$3
shift 3
RESULTS=$(mktemp)
trap 'rm -f "$RESULTS"' EXIT
for round in $(seq "$ROUNDS"); do
    for bench in "$@"; do
        taskset -c "$CORE" "$bench" --benchmark_filter="$FILTER" --benchmark_repetitions=5 \
            --benchmark_min_time=0.05 --benchmark_format=csv 2>/dev/null |
            awk -F, -v bench="$bench" '$1 ~ /^"BM_/ && $1 !~ /_(mean|median|stddev|cv)"$/ {
                gsub(/"/, "", $1); print bench, $1, $4 }' >>"$RESULTS"
    done
done
# Per build and benchmark: the repetitions' processor times in order.
sort -k1,1 -k2,2 -k3,3g "$RESULTS" | awk '
    function report() { if (n) printf "%-60s %-40s min %10.1f  median %10.1f  (%d runs, ns)\n",
                                      key_bench, key_name, t[1], (n % 2 ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2), n }
    $1 != key_bench || $2 != key_name { report(); key_bench = $1; key_name = $2; n = 0 }
    { t[++n] = $3 }
    END { report() }'
