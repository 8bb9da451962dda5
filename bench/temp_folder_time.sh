#!/usr/bin/env bash
# Benchmark, run on demand (scripts/bench.sh): emptying a temporary folder under Wine, in a
# freshly made prefix holding four identical trees of 100,000 files in 100 folders: two are
# emptied by the program's walk with its progress page, two by Wine's own "cmd /c del /s /q"
# (bench/temp_folder_bench_win.cpp). Prints each time and the ratio of each pairing. With ROUNDS, runs that
# many times on fresh trees, the even rounds with the walk first, so that a slower second half favours neither.
# usage: temp_folder_time.sh [ROUNDS [BYTES]]  (BYTES in each file, 64 unless given; the Windows build must be
# there: scripts/build.sh windows temp_folder_bench_win)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build/win
[ -x "$build/temp_folder_bench_win.exe" ] || { echo "build temp_folder_bench_win first" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a "$0" "$@"; fi

. bench/fresh_prefix.sh
bench=$WINEPREFIX/drive_c/bench
mkdir -p "$bench"
cp "$build/temp_folder_bench_win.exe" "$bench/"
cp -r "$build/pictures" "$bench/"
rounds=${1:-1}
bytes=${2:-64}
for round in $(seq 1 "$rounds"); do
  rm -rf "$bench/tree1" "$bench/tree2" "$bench/tree3" "$bench/tree4"
  python3 - "$bench" "$bytes" <<'PY'
import os, sys
# File by file across the trees, so that no tree lies on the disk more recently written than another.
trees = ("tree1", "tree2", "tree3", "tree4")
for d in range(100):
    for tree in trees:
        os.makedirs(os.path.join(sys.argv[1], tree, "Ordner%03d" % d))
    for f in range(1000):
        for tree in trees:
            with open(os.path.join(sys.argv[1], tree, "Ordner%03d" % d, "datei%04d.tmp" % f), "wb") as out:
                out.write(b"x" * int(sys.argv[2]))
PY
  order=$([ $((round % 2)) = 0 ] && echo walk-first || echo del-first)
  echo "round $round ($order), load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  timeout 1800 wine 'C:\bench\temp_folder_bench_win.exe' 'C:\bench\tree1' 'C:\bench\tree2' 'C:\bench\tree3' \
    'C:\bench\tree4' "$order"
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
