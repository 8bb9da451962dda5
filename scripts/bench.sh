#!/usr/bin/env bash
# Runs the benchmarks, on demand, in an optimized build without sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DFLINKOLO_SANITIZE=OFF >/dev/null
cmake --build build/bench -j "$(nproc)" --target change_log_bench services_bench
build/bench/change_log_bench
build/bench/services_bench
