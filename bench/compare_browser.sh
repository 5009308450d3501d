#!/bin/bash
# The browser's first picture of a 4032 x 3024 photo at 2000 x 2000 (browser_bench) against
# libjpeg-turbo's own scaled decode of the same file (djpeg -scale 1/2). Both are single-threaded.
# The machine may be shared, so each figure is the least of several repetitions, given as wall
# time and as CPU time (which other processes on the machine hardly change).
# Usage: bench/compare_browser.sh [path/to/browser_bench]
set -euo pipefail
bench=${1:-"$(dirname "$0")/../build/release/bench/browser_bench"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 3024x4032 gradient:red-blue -rotate 90 +noise Gaussian -quality 90 "$work/photo.jpg"
TARVO_BENCH_PHOTO="$work/photo.jpg" "$bench" --benchmark_filter='BM_FirstPicture2000|BM_TurboHalfScaleDecode' \
  --benchmark_repetitions=5 --benchmark_format=json > "$work/ours.json" 2>/dev/null

python3 - "$work" <<'PY'
import json, os, resource, subprocess, sys, time
work = sys.argv[1]
runs = json.load(open(f"{work}/ours.json"))["benchmarks"]
def least(name, key):
    return min(r[key] for r in runs if r["name"].startswith(name) and r.get("run_type") == "iteration")
walls, cpus = [], []
for _ in range(10):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(["djpeg", "-scale", "1/2", "-outfile", f"{work}/out.ppm", f"{work}/photo.jpg"], check=True)
    walls.append((time.perf_counter() - start) * 1000)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpus.append((after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime) * 1000)
for label, key, djpeg in (("wall", "real_time", min(walls)), ("CPU", "cpu_time", min(cpus))):
    ours = least("BM_FirstPicture2000", key)
    inproc = least("BM_TurboHalfScaleDecode", key)
    print(f"{label}: first picture at 2000x2000 (ours) {ours:7.1f} ms; "
          f"libjpeg-turbo half-scale in-process {inproc:7.1f} ms (ratio {ours / inproc:.2f}); "
          f"djpeg -scale 1/2 {djpeg:7.1f} ms (ratio {ours / djpeg:.2f})")
PY
