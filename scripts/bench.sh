#!/usr/bin/env bash
# Runs the benchmarks, on demand: the native ones in an optimized build without
# sanitizers, then under Wine the program's start-up time next to notepad.exe, the emptying of
# a temporary folder next to Wine's own del, the switching off of 5,000 services of other
# vendors next to reg query, and the stages of a real quick optimization of the demo machine next
# to the pauses the program takes on purpose.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DFLINKOLO_SANITIZE=OFF >/dev/null
cmake --build build/bench -j "$(nproc)" --target change_log_bench services_bench restore_bench temp_folder_bench
build/bench/change_log_bench
build/bench/services_bench
build/bench/restore_bench
scratch=$(mktemp -d /tmp/flinkolo-bench.XXXXXX)
build/bench/temp_folder_bench "$scratch"
rm -rf "$scratch"
bash scripts/build.sh windows pcflinkolo drive temp_folder_bench_win services_bench_win mosaik_service
bash bench/start_time.sh
bash bench/temp_folder_time.sh
bash bench/services_time.sh
bash bench/run_stages_time.sh
