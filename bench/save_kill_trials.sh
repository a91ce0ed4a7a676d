#!/bin/sh
# kill -9 at a random moment while the data file is saved over and over,
# counted: after every kill the file must read as the whole old or the
# whole new menu, and at most one temporary file may be left beside it.
# Both ways of saving are tried: in place, in a directory the saver may not
# add names to (as root the saver runs as "nobody"), and by rename, in one
# it may.
#   bench/save_kill_trials.sh [TRIALS per way, default 300] [build directory, default build]
set -eu
cd "$(dirname "$0")/.."
TRIALS=${1:-300}
BUILD=${2:-build}
case "$BUILD" in /*) ;; *) BUILD="$PWD/$BUILD" ;; esac
SAVER="$BUILD/bench/menu_saver"
[ -x "$SAVER" ] || { echo "no $SAVER: build the project first" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
cp "$SAVER" "$scratch/menu_saver"
chmod 755 "$scratch"
failures=0

for way in in-place rename; do
    dir="$scratch/$way"
    mkdir "$dir"
    run=""
    if [ "$(id -u)" -eq 0 ]; then
        run="setpriv --reuid=65534 --regid=65534 --clear-groups --"
    fi
    # The first menu, written while the directory is still open to the saver.
    chmod 777 "$dir"
    $run "$scratch/menu_saver" save "$dir/menu.dat" >/dev/null 2>&1 &
    pid=$!
    sleep 0.2
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    rm -f "$dir/menu.dat.tmp"
    if [ "$way" = in-place ]; then
        chmod 555 "$dir"
    fi

    whole=0 bad=0 most_strays=0 tails=0
    i=0
    while [ "$i" -lt "$TRIALS" ]; do
        i=$((i + 1))
        $run "$scratch/menu_saver" save "$dir/menu.dat" >/dev/null 2>&1 &
        pid=$!
        # 0 to 40 ms: the saver's start-up, then several saves.
        sleep "$(od -An -N2 -tu2 /dev/urandom | awk '{ printf "%.4f", $1 % 400 / 10000 }')"
        kill -9 "$pid"
        wait "$pid" 2>/dev/null || true
        if menu=$("$scratch/menu_saver" check "$dir/menu.dat" 2>/dev/null); then
            whole=$((whole + 1))
            # A kill between a shrinking write and its cut: old bytes past line 31.
            size=$(wc -c <"$dir/menu.dat")
            { [ "$menu" = A ] && [ "$size" -ne 285 ]; } || { [ "$menu" = B ] && [ "$size" -ne 2499 ]; } &&
                tails=$((tails + 1))
        else
            bad=$((bad + 1))
            cp "$dir/menu.dat" "$scratch/bad-$way-$i.dat" 2>/dev/null || true
        fi
        strays=$(find "$dir" -name 'menu.dat?*' | wc -l)
        [ "$strays" -gt "$most_strays" ] && most_strays=$strays
    done
    printf '%-8s %d trials: %d whole menus, %d short or mixed, at most %d temporary file(s), %d with old bytes past line 31\n' \
        "$way" "$TRIALS" "$whole" "$bad" "$most_strays" "$tails"
    [ "$bad" -eq 0 ] && [ "$most_strays" -le 1 ] || failures=$((failures + 1))
done
[ "$failures" -eq 0 ] && echo "save kill trials: met" || { echo "save kill trials: NOT met"; exit 1; }
