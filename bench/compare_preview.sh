#!/usr/bin/env bash
# CPU of the live preview in a real window under Xvfb, beside ffplay showing a stream of the same
# frame size in a window of the same size, both pinned to the same two cores.
#   bench/compare_preview.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
seconds=${2:-10}
cores=${CORES:-0,1}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

export DISPLAY=:97
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
sleep 1

# CPU seconds (user + system) a process spends over the measuring window, after a settling time.
cpu_of() {
    local pid=$1 ticks before after
    ticks=$(getconf CLK_TCK)
    sleep 3
    before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep "$seconds"
    after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    echo "scale=1; 100 * ($after - $before) / $ticks / $seconds" | bc
}

SDL_AUDIODRIVER=dummy taskset -c "$cores" "$build/TarvoCameraHD" --home "$work/home" >/dev/null 2>&1 &
app=$!
# The first start shows the tutorial over the camera: the measurement starts from a second start.
sleep 4; kill "$app"; wait "$app" 2>/dev/null || true
SDL_AUDIODRIVER=dummy taskset -c "$cores" "$build/TarvoCameraHD" --home "$work/home" >/dev/null 2>&1 &
app=$!
echo "TarvoCameraHD live preview: $(cpu_of "$app") % of one core"
kill "$app"; wait "$app" 2>/dev/null || true

# The same frame size at 30 fps from a flat generated source (cheaper to make than our synthetic
# scene), shown by ffplay scaled into a phone-sized window.
SDL_AUDIODRIVER=dummy taskset -c "$cores" ffplay -loglevel error -x 375 -y 812 -f lavfi \
    "color=c=gray:size=3264x2448:rate=30" >/dev/null 2>&1 &
player=$!
echo "ffplay, same frame size into the same window: $(cpu_of "$player") % of one core"
kill "$player"; wait "$player" 2>/dev/null || true
