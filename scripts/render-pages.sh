#!/usr/bin/env bash
# Saves pictures of the program's windows under build/pages (one PNG per page), rendered under
# Wine and Xvfb on the demo machine (demo/seed.sh): the main window before and after a quick
# optimization, every page of the optimization wizard in both modes with the lists that run
# filled, and the restore wizard's choice and list.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
export FLINKOLO_WINE_TEMPLATE=${FLINKOLO_WINE_TEMPLATE:-$root/build/pages-template}

if [ "${1:-}" != --inside-display ]; then
  bash scripts/install-deps.sh
  bash scripts/build.sh windows render_wizard_pages pcflinkolo make_shortcut blauwal_update sonnenschein_helper \
    flotte_tray blauwal_toolbar sun_player kranich_monitor kranich_service eichhorn_guard mosaik_service \
    demo_uninstaller
  [ -d "$FLINKOLO_WINE_TEMPLATE" ] || bash tests/wine/make-template.sh "$FLINKOLO_WINE_TEMPLATE"
  xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inside-display
  echo "Pictures of the windows: $root/build/pages"
  exit 0
fi

. tests/wine/wine-env.sh
wine_prefix_up
bash demo/seed.sh build/win
wine_install build/win/render_wizard_pages.exe
wine_install_program_folders build/win
mkdir -p "$WINEPREFIX/drive_c/pages"
wine_call 'C:\tests\render_wizard_pages.exe' 'C:\pages'
rm -rf build/pages
cp -r "$WINEPREFIX/drive_c/pages" build/pages
