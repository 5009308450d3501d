#!/bin/bash
# One photo (turn, mirror, date stamp, JPEG at quality 90) from the same raw BGRA frame: our
# pipeline (photo_bench) against ImageMagick's convert. Prints both times and the ratio.
# Usage: bench/compare_photo.sh [path/to/photo_bench]
set -euo pipefail
bench=${1:-"$(dirname "$0")/../build/release/bench/photo_bench"}
convert_bin=/usr/bin/convert
[ -x "$convert_bin" ] || convert_bin=$(command -v convert)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ours_json=$("$bench" --benchmark_filter='BM_PhotoComposeAndWrite' --benchmark_format=json 2>/dev/null)

for size in 4032x3024 3264x2448; do
  w=${size%x*}
  h=${size#*x}
  # The frame is made once, untimed.
  "$convert_bin" -size "${h}x${w}" gradient:red-blue -rotate 90 -depth 8 "bgra:$work/frame.bgra"
  best=""
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$convert_bin" -size "$size" -depth 8 "bgra:$work/frame.bgra" -rotate -90 -flop \
      -font DejaVu-Sans-Bold -pointsize 190 -fill white -stroke black -strokewidth 1 \
      -gravity southeast -annotate +230+200 "2024/05/06 07:08" -quality 90 "$work/out.jpg"
    end=$(date +%s.%N)
    t=$(python3 -c "print(($end - $start) * 1000)")
    best=$(python3 -c "b='$best'; print(min(float(b), $t) if b else $t)")
  done
  python3 - "$ours_json" "$w" "$h" "$best" <<'PY'
import json, sys
data = json.loads(sys.argv[1])
w, h, magick = sys.argv[2], sys.argv[3], float(sys.argv[4])
name = f"BM_PhotoComposeAndWrite/{w}/{h}"
ours = next(b["real_time"] for b in data["benchmarks"] if b["name"] == name)
print(f"{w}x{h}: ours {ours:.1f} ms, ImageMagick {magick:.1f} ms, ImageMagick/ours {magick / ours:.1f}x")
PY
done
