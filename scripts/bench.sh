#!/usr/bin/env bash
# Runs the benchmarks, on demand: the native ones in an optimized build without
# sanitizers, then the program's start-up time under Wine next to notepad.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DFLINKOLO_SANITIZE=OFF >/dev/null
cmake --build build/bench -j "$(nproc)" --target change_log_bench services_bench restore_bench
build/bench/change_log_bench
build/bench/services_bench
build/bench/restore_bench
bash scripts/build.sh windows pcflinkolo drive
bash bench/start_time.sh
