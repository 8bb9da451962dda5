#!/usr/bin/env bash
# Saves a picture of every page of the optimization wizard, in both modes, under
# build/pages (one PNG per page), rendered under Wine and Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
export FLINKOLO_WINE_TEMPLATE=${FLINKOLO_WINE_TEMPLATE:-$root/build/pages-template}

if [ "${1:-}" != --inside-display ]; then
  bash scripts/install-deps.sh
  bash scripts/build.sh windows render_wizard_pages pcflinkolo
  [ -d "$FLINKOLO_WINE_TEMPLATE" ] || bash tests/wine/make-template.sh "$FLINKOLO_WINE_TEMPLATE"
  xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inside-display
  echo "Pictures of the wizard pages: $root/build/pages"
  exit 0
fi

. tests/wine/wine-env.sh
wine_prefix_up
wine_install build/win/render_wizard_pages.exe
cp -r build/win/pictures "$WINEPREFIX/drive_c/tests/"
mkdir -p "$WINEPREFIX/drive_c/pages"
wine_call 'C:\tests\render_wizard_pages.exe' 'C:\pages'
rm -rf build/pages
cp -r "$WINEPREFIX/drive_c/pages" build/pages
