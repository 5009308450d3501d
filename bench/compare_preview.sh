#!/usr/bin/env bash
# CPU of the live preview in a real window under Xvfb, beside ffplay showing a stream of the same
# frame size in a window of the same size, both pinned to the same two cores. The machine may be
# shared, so each round measures both sides one after the other, and the medians of the rounds
# are reported.
#   bench/compare_preview.sh [BUILD_DIR] [SECONDS] [ROUNDS]     (CORES=6,7 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
seconds=${2:-10}
rounds=${3:-3}
cores=${CORES:-6,7}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

display=97
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
export DISPLAY=:$display
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
sleep 1

# Percent of one core a process (all its threads) and its main thread spend over the measuring
# window, after a settling time: "process main".
cpu_of() {
    local pid=$1 ticks before after main_before main_after
    ticks=$(getconf CLK_TCK)
    sleep 3
    before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    main_before=$(awk '{print $14 + $15}' "/proc/$pid/task/$pid/stat")
    sleep "$seconds"
    after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    main_after=$(awk '{print $14 + $15}' "/proc/$pid/task/$pid/stat")
    echo "$(echo "scale=1; 100 * ($after - $before) / $ticks / $seconds" | bc)" \
        "$(echo "scale=1; 100 * ($main_after - $main_before) / $ticks / $seconds" | bc)"
}

# SIGTERM first; a player that does not end on it is killed.
stop() {
    kill "$1" 2>/dev/null || true
    for _ in 1 2 3 4 5; do kill -0 "$1" 2>/dev/null || break; sleep 0.2; done
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

start_app() {
    SDL_AUDIODRIVER=dummy taskset -c "$cores" "$build/TarvoCameraHD" --home "$work/home" >/dev/null 2>&1 &
    app=$!
}

# The first start shows the tutorial over the camera: the measurements start from a second start.
start_app
sleep 4; stop "$app"

: >"$work/app"; : >"$work/app-main"; : >"$work/ffplay"
for round in $(seq "$rounds"); do
    start_app
    read -r total main < <(cpu_of "$app")
    stop "$app"
    # The same frame size at 30 fps from a flat generated source (cheaper to make than our
    # synthetic scene), shown by ffplay scaled into a phone-sized window.
    SDL_AUDIODRIVER=dummy taskset -c "$cores" ffplay -loglevel error -x 375 -y 812 -f lavfi \
        "color=c=gray:size=3264x2448:rate=30" >/dev/null 2>&1 &
    player=$!
    read -r player_total _ < <(cpu_of "$player")
    stop "$player"
    echo "round $round: TarvoCameraHD $total % (main thread $main %), ffplay $player_total % of one core"
    echo "$total" >>"$work/app"; echo "$main" >>"$work/app-main"; echo "$player_total" >>"$work/ffplay"
done
echo "TarvoCameraHD live preview: $(median <"$work/app") % of one core (main thread $(median <"$work/app-main") %)"
echo "ffplay, same frame size into the same window: $(median <"$work/ffplay") % of one core"
