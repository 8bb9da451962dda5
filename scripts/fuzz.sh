#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs the change-log reader for
# the given number of seconds (default 180).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-180}
command -v clang++ >/dev/null || { apt-get update -qq && apt-get install -y -qq clang libclang-rt-14-dev >/dev/null; }
CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLINKOLO_FUZZ=ON >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target change_log_fuzzer
mkdir -p build/fuzz/corpus
printf '"ChangeService","TrkWks","2","4","","","2011-03-15"\r\n' > build/fuzz/corpus/seed
build/fuzz/change_log_fuzzer -max_total_time="$seconds" -max_len=4096 build/fuzz/corpus
