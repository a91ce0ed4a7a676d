#!/bin/sh
# Text screen throughput in a window (the menu started with no terminal, so
# MENU_CONSOLE=window), on Xvfb at 1280 x 1024 (the menu at scale 2): the
# time from a command's start to its last line shown, for `seq 1 200000`
# and `cat` of a 5 MB text file, against st (Debian's stterm, installed when
# missing) running the same commands, trials interleaved in one sitting.
# The command is followed by x_probe, which writes a block after the last
# line and watches the window's pixels for it: the time includes that look.
#   bench/text_throughput.sh [trials, default 5] [menu binary, default build/menu] [another menu binary]
# Needs build/bench/x_probe (libxtst-dev at configure time).
set -eu
cd "$(dirname "$0")/.."
. bench/window_session.sh
TRIALS=${1:-5}
MENUS="$(realpath "${2:-build/menu}")${3:+ $(realpath "$3")}"
PROBE=$(realpath build/bench/x_probe 2>/dev/null || true)
[ -x "$PROBE" ] || { echo "build/bench/x_probe is missing (install libxtst-dev, configure again)" >&2; exit 1; }
if ! command -v stterm >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y stterm >/dev/null
fi
base64 -w 79 /dev/urandom | head -c 5000000 >"$SCRATCH/text"

# The command for entry 0 (and for st): the output, then the probe's block,
# whose pixel is in the first cell: at (8, 96) of the menu's window, (4, 8) of st's.
write_probe() {  # OUTPUT X Y
    cat >"$SCRATCH/probe.sh" <<PROBE
start=\$(date +%s%N)
$1
"$PROBE" output-to-shown 1 $2 $3 "$SCRATCH/shown" 2>"$SCRATCH/probe.err" || exit 1
echo \$(( (\$(date +%s%N) - start) / 1000 )) >"$SCRATCH/took"
PROBE
}
write_probe_menu

# Milliseconds from the command's start to its last line shown on the menu's text screen.
on_menu() {  # BINARY OUTPUT
    write_probe "$2" 8 96
    rm -f "$SCRATCH/took" "$SCRATCH/trace"
    start_menu "$1"
    i=0
    until grep -qx "mouse show" "$SCRATCH/trace" 2>/dev/null; do
        i=$((i + 1)); [ $i -gt 600 ] && { echo "the menu did not start" >&2; exit 1; }
        sleep 0.1
    done
    window=$(menu_window)
    xdotool mousemove --window "$window" 236 294
    sleep 0.3
    xdotool click 1
    wait_for_file "$SCRATCH/took" 600 "no $SCRATCH/took" "$SCRATCH/probe.err"
    stop_menu
    awk -v us="$(cat "$SCRATCH/took")" 'BEGIN { printf "%.1f\n", us / 1000 }'
}

# The same in st, 80 x 25 cells, titled menu for the probe.
on_st() {  # OUTPUT
    write_probe "$1" 4 8
    rm -f "$SCRATCH/took"
    stterm -g 80x25 -t menu -e sh "$SCRATCH/probe.sh" >/dev/null 2>&1 &
    st_pid=$!
    wait_for_file "$SCRATCH/took" 600 "no $SCRATCH/took" "$SCRATCH/probe.err"
    kill "$st_pid" 2>/dev/null || true
    wait "$st_pid" 2>/dev/null || true
    awk -v us="$(cat "$SCRATCH/took")" 'BEGIN { printf "%.1f\n", us / 1000 }'
}

start_xvfb
for name in seq cat; do
    case $name in
    seq) output="seq 1 200000" ;;
    cat) output="cat $SCRATCH/text" ;;
    esac
    trial=0
    while [ $trial -lt "$TRIALS" ]; do
        n=0
        for menu in $MENUS; do
            on_menu "$menu" "$output" >>"$SCRATCH/$name.menu$n"
            n=$((n + 1))
        done
        on_st "$output" >>"$SCRATCH/$name.st"
        trial=$((trial + 1))
    done
    n=0
    for menu in $MENUS; do
        echo "$name on the text screen of $menu (ms), min / median / max: $(spread "$SCRATCH/$name.menu$n")"
        n=$((n + 1))
    done
    echo "$name in st (ms), min / median / max: $(spread "$SCRATCH/$name.st")"
done
