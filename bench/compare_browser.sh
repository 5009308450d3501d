#!/bin/bash
# The browser's first picture of a 4032 x 3024 photo at 2000 x 2000 (browser_bench) against
# libjpeg-turbo's own scaled decode of the same file (djpeg -scale 1/2). The machine may be shared,
# so each figure is the least of several repetitions.
# Usage: bench/compare_browser.sh [path/to/browser_bench]
set -euo pipefail
bench=${1:-"$(dirname "$0")/../build/release/bench/browser_bench"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 3024x4032 gradient:red-blue -rotate 90 +noise Gaussian -quality 90 "$work/photo.jpg"
TARVO_BENCH_PHOTO="$work/photo.jpg" "$bench" --benchmark_filter='BM_FirstPicture2000|BM_TurboHalfScaleDecode' \
  --benchmark_repetitions=5 --benchmark_format=json > "$work/ours.json" 2>/dev/null

best=""
for _ in 1 2 3 4 5 6 7 8 9 10; do
  start=$(date +%s.%N)
  djpeg -scale 1/2 -outfile "$work/out.ppm" "$work/photo.jpg"
  end=$(date +%s.%N)
  t=$(python3 -c "print(($end - $start) * 1000)")
  best=$(python3 -c "print(min(float('$t'), float('${best:-1e9}')))")
done

python3 - "$work/ours.json" "$best" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
def least(name):
    return min(r["real_time"] for r in runs if r["name"].startswith(name) and r.get("run_type") == "iteration")
ours = least("BM_FirstPicture2000")
inproc = least("BM_TurboHalfScaleDecode")
djpeg = float(sys.argv[2])
print(f"first picture at 2000x2000 (ours):       {ours:7.1f} ms")
print(f"libjpeg-turbo half-scale decode, in-proc: {inproc:7.1f} ms  (ratio {ours / inproc:.2f})")
print(f"djpeg -scale 1/2 (process, file out):     {djpeg:7.1f} ms  (ratio {ours / djpeg:.2f})")
PY
