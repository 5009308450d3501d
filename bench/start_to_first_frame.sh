#!/usr/bin/env bash
# Start to first frame: from starting TarvoCameraHD in a window under Xvfb (synthetic camera, default
# profile, photo mode) until the first camera picture shows in the preview. The preview's centre is
# read from the screen every few milliseconds; the first picture is the first read with texture in
# it (the covers are flat). The figure is the end of that read, so at most one read's time (printed
# beside it) late.
#   CORES=0,1 bench/start_to_first_frame.sh [BUILD_DIR] [RUNS]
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

start_app() { SDL_AUDIODRIVER=dummy taskset -c "$cores" "$build/TarvoCameraHD" --home "$work/home" >/dev/null 2>&1 & }
# Standard deviation of the grey levels in a square at the middle of the window, 0 to 1.
texture() {
    import -window root -crop 64x64+"$1"+"$2" -colorspace gray -format '%[fx:standard_deviation]' info: 2>/dev/null ||
        echo 0
}
now() { date +%s.%N; }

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
m = re.search(r"(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", sys.argv[1])
w, h, x, y = map(int, m.groups()) if m else (375, 812, 0, 0)
print(x + w // 2 - 32, y + h * 2 // 5 - 32)
PY
)
kill "$app"; wait "$app" 2>/dev/null || true

for run in $(seq "$runs"); do
    t0=$(now)
    start_app
    app=$!
    shown=""
    while [ -z "$shown" ]; do
        before=$(now)
        t=$(texture "$cx" "$cy")
        after=$(now)
        # At most the end of the read that saw it; the read's own length is the uncertainty.
        shown=$(awk -v t="$t" -v a="$t0" -v b="$before" -v c="$after" 'BEGIN {
            if (t > 0.02) printf "%.3f s (one read %.3f s)", c - a, c - b
            else if (c - a > 10) print "no picture within 10 s" }')
    done
    echo "run $run: first frame after $shown"
    kill "$app"; wait "$app" 2>/dev/null || true
done
