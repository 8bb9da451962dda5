#!/usr/bin/env bash
# Makes the template Wine prefix every Windows test copies: a crash ends the program
# instead of opening a dialog, and windows live on a virtual desktop, where they close
# at once rather than after two seconds.
set -euo pipefail
dir=${1:?usage: make-template.sh DIR}
export WINEDEBUG=-all WINEPREFIX=$dir HOME=${HOME:-/root}
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
rm -rf "$dir"
mkdir -p "$dir"
timeout 300 wineboot -i >/dev/null 2>&1
reg() { timeout 120 wine reg add "$@" /f >/dev/null 2>&1; }
reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
reg 'HKCU\Software\Wine\Explorer' /v Desktop /d Default
reg 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768
# Wine's own fonts (Marlett draws the caption buttons) from the fonts-wine package.
if [ -d /usr/share/wine/fonts ]; then
  mkdir -p "$dir/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/*.ttf "$dir/drive_c/windows/Fonts/" 2>/dev/null || true
fi
timeout 120 wineserver -w
