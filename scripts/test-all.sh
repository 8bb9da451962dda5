#!/usr/bin/env bash
# Installs what is missing, builds both builds and runs every test: the native unit
# tests, then the release packages, then the Windows-side tests under Wine (in throwaway prefixes, under Xvfb),
# the setup and the uninstaller among them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

echo "== native build and unit tests"
bash scripts/build.sh native
rm -rf build/native/test-results
(cd build/native && ctest --output-on-failure -j "$(nproc)")
python3 tools/test_report.py build/native/test-results

echo "== Windows build and the release packages"
bash scripts/build.sh windows
bash scripts/release.sh

echo "== tests under Wine"
# The Wine tests spend most of their time waiting for windows and the program's pauses: four side by side
# (with six, the keys the keyboard test types arrived too late under the load).
(cd build/win && xvfb-run -a ctest --output-on-failure -j 4)
