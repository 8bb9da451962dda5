#!/usr/bin/env bash
# Builds the program and starts it on a demo Windows machine: a fresh Wine prefix seeded
# as a Windows 7 PC (demo/).
# With DISPLAY set the program opens on that display; without, it runs under Xvfb and
# a screenshot of its windows is saved as a PNG whose path is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
bash scripts/build.sh windows pcflinkolo drive make_shortcut blauwal_update sonnenschein_helper flotte_tray blauwal_toolbar \
  sun_player kranich_monitor kranich_service eichhorn_guard mosaik_service demo_uninstaller

export WINEDEBUG=-all WINEPREFIX=$root/build/demo-prefix
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
bash tests/wine/make-template.sh "$WINEPREFIX"
timeout 120 wine net start schedule >/dev/null 2>&1 || true  # the scheduler of a fresh prefix
bash demo/seed.sh build/win  # a Windows 7 PC with services and background programs of other vendors

install_dir="$WINEPREFIX/drive_c/Program Files/Kestrow Software/PC Flinkolo"
mkdir -p "$install_dir"
cp build/win/pcflinkolo.exe "$install_dir/"
for folder in pictures Styles help; do  # what the program finds next to itself
  if [ -d "build/win/$folder" ]; then cp -r "build/win/$folder" "$install_dir/"; fi
done
program='C:\Program Files\Kestrow Software\PC Flinkolo\pcflinkolo.exe'

if [ -n "${DISPLAY:-}" ]; then
  echo "Starting PC Flinkolo on $DISPLAY (the demo machine is $WINEPREFIX)"
  wine "$program"
  exit 0
fi

screen_dir=$(mktemp -d)
display=:$((100 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -fbdir "$screen_dir" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true; rm -rf "$screen_dir"' EXIT
sleep 1
export DISPLAY=$display
wine "$program" &
cp build/win/drive.exe "$WINEPREFIX/drive_c/"
timeout 70 wine 'C:\drive.exe' wait PCFlinkoloMain
sleep 2  # let the window paint
screenshot=$root/build/demo-screenshot.png
python3 tools/xwd2png.py "$screen_dir/Xvfb_screen0" "$screenshot"
echo "Screenshot of PC Flinkolo on the demo machine: $screenshot"
