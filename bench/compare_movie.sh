#!/usr/bin/env bash
# Every row of the back camera's video table: the recorder's encode speed and the frames it drops in
# a 30 s recording at the row's frame rate, beside the ffmpeg program encoding the same frames with
# the same settings. Everything runs pinned to the same cores (CORES, two by default).
# Usage: CORES=0,1 bench/compare_movie.sh [build-dir] [row-filter]   (row-filter: a regex, e.g. 3840)
set -euo pipefail
BUILD=${1:-build/release}
ROWS=${2:-.}
CORES=${CORES:-0,1}
BENCH="$BUILD/bench/movie_bench"
[ -x "$BENCH" ] || { echo "no $BENCH: build the movie_bench target first" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pin() { taskset -c "$CORES" "$@"; }

echo "cores $CORES; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
# cpu: the recorder's CPU per frame over all its threads; two cores give 2000/fps ms a frame.
printf '%-16s %8s %8s %10s %8s %10s  %s\n' row dropped written "ours x_rt" "cpu ms/f" "ffmpeg x_rt" \
  "encoder / ffmpeg command"
for row in 3840x2160@30 1920x1080@60 1920x1080@30 1280x720@30; do
  [[ $row =~ $ROWS ]] || continue
  size=${row%@*}; fps=${row#*@}
  pin "$BENCH" --benchmark_filter="^(EncodeThroughput|RealTimeRecording)/$row/" --benchmark_format=json \
    > "$tmp/ours.json"
  read -r speed cpu dropped written encoder < <(python3 - "$tmp/ours.json" <<'PY'
import json, sys
b = {x["name"].split("/")[0]: x for x in json.load(open(sys.argv[1]))["benchmarks"]}
t, r = b["EncodeThroughput"], b["RealTimeRecording"]
print("%.2f %.1f %d %d %s" % (t["x_realtime"], t["cpu_ms_per_frame"], r["dropped"], r["written"], r.get("label", "")))
PY
)
  # 16 distinct frames looped as the recorder's benchmark loops them: 5 s worth, from the page cache.
  count=$((fps * 5))
  "$BENCH" --raw-frames="$tmp/frames.bgra" --size="$size" --count=16
  cat "$tmp/frames.bgra" > /dev/null
  args=$("$BENCH" --ffmpeg-args --size="$size" --fps="$fps")
  cmd="ffmpeg -f rawvideo -pix_fmt bgra -s $size -r $fps -stream_loop -1 -i frames.bgra -frames:v $count $args out.mov"
  start=$(date +%s.%N)
  # shellcheck disable=SC2086
  pin ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt bgra -s "$size" -r "$fps" -stream_loop -1 \
    -i "$tmp/frames.bgra" -frames:v "$count" $args "$tmp/out.mov"
  end=$(date +%s.%N)
  theirs=$(python3 -c 'import sys; print("%.2f" % (5 / (float(sys.argv[2]) - float(sys.argv[1]))))' "$start" "$end")
  printf '%-16s %8s %8s %10s %8s %10s  %s\n' "$row" "$dropped" "$written" "$speed" "$cpu" "$theirs" "$encoder"
  printf '%-16s %8s %8s %10s %8s %10s  taskset -c %s %s\n' "" "" "" "" "" "" "$CORES" "$cmd"
  rm -f "$tmp/frames.bgra" "$tmp/out.mov"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
