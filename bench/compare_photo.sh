#!/bin/bash
# One photo (turn, mirror, date stamp, JPEG at quality 90 with EXIF and GPS) from the same raw BGRA
# frame: our pipeline (photo_bench) against libjpeg-turbo encoding the finished picture alone, and
# against ImageMagick's convert doing the same work. The machine may be shared, so each figure is
# the least of several interleaved repetitions (the median is printed beside it).
# Usage: bench/compare_photo.sh [path/to/photo_bench]
set -euo pipefail
bench=${1:-"$(dirname "$0")/../build/release/bench/photo_bench"}
convert_bin=/usr/bin/convert
[ -x "$convert_bin" ] || convert_bin=$(command -v convert)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bench" --benchmark_filter='BM_PhotoComposeAndWrite|BM_EncodeOnly' --benchmark_repetitions=10 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=json > "$work/ours.json" 2>/dev/null

for size in 4032x3024 3264x2448; do
  w=${size%x*}
  h=${size#*x}
  # The frame is made once, untimed.
  "$convert_bin" -size "${h}x${w}" gradient:red-blue -rotate 90 -depth 8 "bgra:$work/frame.bgra"
  best=""
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$convert_bin" -size "$size" -depth 8 "bgra:$work/frame.bgra" -rotate -90 -flop \
      -font Liberation-Sans-Bold -pointsize 190 -fill white -stroke black -strokewidth 1 \
      -gravity southeast -annotate +230+200 "2024/05/06 07:08" -quality 90 "$work/out.jpg"
    end=$(date +%s.%N)
    t=$(python3 -c "print(($end - $start) * 1000)")
    best=$(python3 -c "b='$best'; print(min(float(b), $t) if b else $t)")
  done
  python3 - "$work/ours.json" "$w" "$h" "$best" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))["benchmarks"]
w, h, magick = sys.argv[2], sys.argv[3], float(sys.argv[4])
def time(name, aggregate):
    return next(b["real_time"] for b in data if b["run_name"] == name and b["aggregate_name"] == aggregate)
encode = time(f"BM_EncodeOnly/{w}/{h}", "min")
encode_median = time(f"BM_EncodeOnly/{w}/{h}", "median")
print(f"{w}x{h}: libjpeg-turbo encoding alone {encode:.1f} ms (median {encode_median:.1f}); ImageMagick {magick:.1f} ms")
for mode, label in ((0, "stamp drawn once (burst)"), (1, "stamp drawn for each photo")):
    ours = time(f"BM_PhotoComposeAndWrite/{w}/{h}/{mode}", "min")
    median = time(f"BM_PhotoComposeAndWrite/{w}/{h}/{mode}", "median")
    print(f"  ours, {label}: {ours:.1f} ms (median {median:.1f}), {ours / encode:.2f}x the encoding alone"
          f" (medians {median / encode_median:.2f}x), ImageMagick/ours {magick / ours:.1f}x")
PY
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
