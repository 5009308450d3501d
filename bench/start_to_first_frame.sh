#!/usr/bin/env bash
# Start to first frame: from starting TarvoCameraHD in a window under Xvfb (synthetic camera, default
# profile, photo mode) until the first camera picture shows in the preview, two ways:
# - exact: the program marks its start-up steps (TARVO_START_TRACE) with the wall clock, and the time
#   just before it is started is taken away; the figure is the first window update that showed a
#   camera picture (still under the black covers, which then fade out as the screen's rules say);
# - outside: the preview's centre is read from the screen every few milliseconds; the first picture
#   is the first read with texture in it (the covers are flat), so this one includes part of the
#   covers' fade. The figure is the end of that read, so at most one read's time (printed) late.
# Each run prints both and the steps; the medians and spreads close, with the time to the window.
# WM=openbox runs a window manager on the X server, as on a desktop.
#   CORES=0,1 [WM=openbox] bench/start_to_first_frame.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
runs=${2:-5}
cores=${CORES:-0,1}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

export DISPLAY=:${XDISPLAY:-96}
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
sleep 1
if [ -n "${WM:-}" ]; then
    "$WM" --sm-disable >/dev/null 2>&1 &
    sleep 1
fi

start_app() {
    SDL_AUDIODRIVER=dummy TARVO_START_TRACE="$work/trace" taskset -c "$cores" "$build/TarvoCameraHD" \
        --home "$work/home" >/dev/null 2>&1 &
}
# Standard deviation of the grey levels in a square at the middle of the window, 0 to 1.
texture() {
    import -window root -crop 64x64+"$1"+"$2" -colorspace gray -format '%[fx:standard_deviation]' info: 2>/dev/null ||
        echo 0
}

# The first start shows the tutorial over the camera and answers the permission questions.
mkdir -p "$work/home/Library/Preferences"
echo '{"camera": "granted", "microphone": "granted", "photos": "granted"}' \
    > "$work/home/Library/Preferences/TarvoCameraHD.permissions.json"
start_app
app=$!
sleep 5
kill "$app"; wait "$app" 2>/dev/null || true

# Where the window sits: its middle, a little above so no control is in the square.
start_app
app=$!
sleep 4
read -r cx cy < <(python3 - "$(xwininfo -root -tree 2>/dev/null | grep -i tarvo | head -1)" <<'PY'
import re, sys
# "375x812+1+24  +453+106": size and place in the parent (a window manager's frame), then on the screen.
m = re.search(r"(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)", sys.argv[1])
w, h, x, y = map(int, m.groups()) if m else (375, 812, 0, 0)
print(x + w // 2 - 32, y + h * 2 // 5 - 32)
PY
)
kill "$app"; wait "$app" 2>/dev/null || true

exact=()
outside=()
opened=()
for run in $(seq "$runs"); do
    # Exact: the program's own marks, with nothing else asking the X server for anything.
    rm -f "$work/trace"
    t0=$EPOCHREALTIME
    start_app
    app=$!
    for _ in $(seq 100); do
        grep -q "^live picture presented" "$work/trace" 2>/dev/null && break
        sleep 0.1
    done
    kill "$app"; wait "$app" 2>/dev/null || true
    steps=$(awk -F'\t' -v a="$t0" '{ printf "%s%s %.3f", (NR > 1 ? ", " : ""), $1, $2 - a }' "$work/trace" 2>/dev/null)
    presented=$(awk -F'\t' -v a="$t0" '$1 == "live picture presented" { printf "%.3f", $2 - a }' "$work/trace" 2>/dev/null)
    [ -n "$presented" ] && exact+=("$presented")
    window=$(awk -F'\t' -v a="$t0" '$1 == "window opened" { printf "%.3f", $2 - a }' "$work/trace" 2>/dev/null)
    [ -n "$window" ] && opened+=("$window")

    # Outside: a second start, read from the screen (the reads load the X server, and so the start).
    t0=$EPOCHREALTIME
    start_app
    app=$!
    shown=""
    while [ -z "$shown" ]; do
        before=$EPOCHREALTIME
        t=$(texture "$cx" "$cy")
        after=$EPOCHREALTIME
        # At most the end of the read that saw it; the read's own length is the uncertainty.
        shown=$(awk -v t="$t" -v a="$t0" -v b="$before" -v c="$after" 'BEGIN {
            if (t > 0.02) printf "%.3f s (one read %.3f s)", c - a, c - b
            else if (c - a > 10) print "none" }')
    done
    kill "$app"; wait "$app" 2>/dev/null || true
    [ "$shown" != none ] && outside+=("${shown%% *}")

    echo "run $run: exact ${presented:-none} s, outside ${shown/none/no picture within 10 s}"
    echo "    steps: $steps"
done
# Median, and the spread as lowest-highest.
summary() {
    printf '%s\n' "${@:2}" | sort -n | awk -v name="$1" '{ v[NR] = $1 } END {
        if (NR == 0) { print name ": no figure"; exit }
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%s: median %.3f s, spread %.3f-%.3f s over %d runs\n", name, m, v[1], v[NR], NR }'
}
summary "window opened" "${opened[@]}"
summary "exact (first camera picture shown)" "${exact[@]}"
summary "outside (texture read from the screen)" "${outside[@]}"
