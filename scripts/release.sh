#!/usr/bin/env bash
# Builds a release of PC Flinkolo for 64-bit Windows (x86_64) and puts it into dist/:
#   PC-Flinkolo-Setup-<version>.exe     the setup (NSIS, German)
#   PC-Flinkolo-<version>-portable.zip  the same files in a folder "PC Flinkolo", to run without installing
#   SHA256SUMS                          the SHA-256 sums of both
# The version is the CMake project's. The program, its help, pictures and theme are built by the Windows build
# (a release build); the files of both packages are those of setup/release-files.txt. Needs what the test
# command installs (scripts/install-deps.sh), and nothing more.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
rm -rf dist  # a failing build leaves no earlier release looking like this one
bash scripts/build.sh windows pcflinkolo release
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win/CMakeCache.txt)
setup=PC-Flinkolo-Setup-$version.exe
zip=PC-Flinkolo-$version-portable.zip
python3 tools/release_files.py check-zip setup/release-files.txt "build/win/dist/$zip"
python3 tools/release_files.py check-version build/win/pcflinkolo.exe "$version"
mkdir dist
cp "build/win/dist/$setup" "build/win/dist/$zip" dist/
(cd dist && sha256sum "$setup" "$zip" > SHA256SUMS)
echo "PC Flinkolo $version:"
ls -l dist
