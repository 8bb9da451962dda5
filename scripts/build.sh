#!/usr/bin/env bash
# Configures and builds one of the two builds: "native" (portable code and its unit
# tests, with AddressSanitizer and UBSan) or "windows" (the program, cross-compiled).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:?usage: build.sh native|windows [target...]}" in
  native) cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Debug >/dev/null ;;
  windows) cmake -S . -B build/win -DCMAKE_BUILD_TYPE=Release \
             -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null ;;
  *) echo "unknown build $1" >&2; exit 2 ;;
esac
dir=build/$([ "$1" = native ] && echo native || echo win)
shift
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
