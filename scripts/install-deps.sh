#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, by package name (run as root).
set -euo pipefail
packages=(cmake make g++ mingw-w64 wine wine64 fonts-wine xvfb xauth procps libgtest-dev libgmock-dev python3 nsis
          fp-compiler-3.2.2 fp-units-fcl-3.2.2 fp-units-misc-3.2.2 fp-utils-3.2.2)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
