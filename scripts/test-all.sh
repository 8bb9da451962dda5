#!/usr/bin/env bash
# Installs what is missing, builds both builds and runs every test: the native unit
# tests, then the Windows-side tests under Wine (in throwaway prefixes, under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

echo "== native build and unit tests"
bash scripts/build.sh native
(cd build/native && ctest --output-on-failure -j "$(nproc)")

echo "== Windows build and tests under Wine"
bash scripts/build.sh windows
(cd build/win && xvfb-run -a ctest --output-on-failure -j 2)
