#!/usr/bin/env bash
# Movie encoding beside the ffmpeg program on the same frames, same preset, same two threads.
# Usage: bench/compare_movie.sh [build-dir] [--realtime]   (--realtime adds the 30 s paced recording)
set -euo pipefail
BUILD=${1:-build/movie}
BENCH="$BUILD/bench/movie_bench"
[ -x "$BENCH" ] || { echo "no $BENCH: build the movie_bench target first" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

printf '%-10s %8s %14s %14s\n' size frames "ours x_rt" "ffmpeg x_rt"
for job in 1920x1080:150 3840x2160:60; do
  size=${job%:*}; count=${job#*:}; w=${size%x*}; h=${size#*x}
  # The preset a recording of this size gets (encoderPresetFor): superfast up to 1080p30.
  if [ $((w * h)) -le $((1920 * 1088)) ]; then PRESET=superfast; else PRESET=ultrafast; fi
  "$BENCH" --raw-frames="$tmp/frames.bgra" --size="$size" --count="$count"
  cat "$tmp/frames.bgra" > /dev/null   # read once so both runs start from the page cache
  "$BENCH" --benchmark_filter="BM_EncodeThroughput/$w/$h/" --benchmark_format=json > "$tmp/ours.json"
  ours=$(python3 -c 'import json,sys; print("%.3f" % json.load(open(sys.argv[1]))["benchmarks"][0]["x_realtime"])' "$tmp/ours.json")
  start=$(date +%s.%N)
  ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt bgra -s "$size" -r 30 -i "$tmp/frames.bgra" \
    -c:v libx264 -preset "$PRESET" -threads 2 "$tmp/out.mov"
  end=$(date +%s.%N)
  theirs=$(python3 -c 'import sys; print("%.3f" % (int(sys.argv[1]) / 30 / (float(sys.argv[3]) - float(sys.argv[2]))))' "$count" "$start" "$end")
  printf '%-10s %8s %14s %14s\n' "$size" "$count" "$ours" "$theirs"
  rm -f "$tmp/frames.bgra"
done

if [ "${2:-}" = "--realtime" ]; then
  "$BENCH" --benchmark_filter=BM_RealTimeRecording --benchmark_format=json > "$tmp/rt.json"
  python3 -c 'import json,sys; b=json.load(open(sys.argv[1]))["benchmarks"][0]; print("30 s at 1920x1080, real-time pace: %d frames dropped" % b["dropped"])' "$tmp/rt.json"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
