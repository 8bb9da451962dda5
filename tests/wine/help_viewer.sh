#!/usr/bin/env bash
# F1 on a page of a wizard opens the help file next to the program in Wine's help viewer, at the topic of that
# page's context number: the quick optimization's on page 10 of the quick optimization, the manual optimization's
# on the step list, the restore wizard's on its first page (with a startup file in quarantine as the one change
# to undo). The viewer's window carries the help file's title; the topic it goes to is
# read from the viewer's own trace (Wine's help viewer has no HTML engine in the test prefixes, so the page
# itself stays blank). The topic of each context number is the one the help project maps it to.
# usage: help_viewer.sh WINDOWS_BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source=$2
. "$(dirname "$0")/wine-env.sh"
wine_prefix_up
wine_install "$build/pcflinkolo.exe" "$build/drive.exe"
wine_install_program_folders "$build"
quarantine="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Kestrow Software/PC Flinkolo/Quarantine/Startup"
mkdir -p "$quarantine"
printf 'a startup file taken out by an earlier run\r\n' >"$quarantine/Wetterfrosch.txt"

drive() { WINE_CALL_TIMEOUT=60 wine_call 'C:\tests\drive.exe' "$@"; }
title=$(help_title "$source")
trace=$(mktemp)
went_to() { help_viewer_went_to "$trace" "$source" "$1"; }
# Waits until a visible control of the window reads the text: the wizard shows the page.
shows() {  # window class, text
  for _ in $(seq 1 50); do
    drive showing "$1" "$2" && return 0
    sleep 0.2
  done
  return 1
}
main=PCFlinkoloMain wizard=PCFlinkoloOptimizer viewer="HH Parent"
quick=2001 manual=2002 undo=2003
restore=PCFlinkoloRestore

# Appended, so that emptying the trace between two checks leaves no gap in it.
WINEDEBUG=-all,+htmlhelp wine_call 'C:\tests\pcflinkolo.exe' 2>>"$trace" &
program=$!
sleep 2  # the program brings up the prefix's desktop before the helper looks at it

check "the quick optimization opens" drive click $main $quick
check "page 10 is shown" shows $wizard "Schnelloptimierung"
check "F1 on page 10" drive key $wizard F1
check "the help viewer opens with the help file's title" drive titled "$viewer" "$title"
check "it shows the quick optimization's topic (context 105)" went_to 105
check "the viewer closes" drive close "$viewer"
check "the viewer is gone" drive gone "$viewer"
check "the wizard closes" drive key $wizard ESCAPE
check "the wizard is gone" drive gone $wizard
: >"$trace"
check "the manual optimization opens on its step list" drive click $main $manual
check "the step list is shown" shows $wizard "Optimierungsschritte auswählen"
check "F1 on the step list" drive key $wizard F1
check "the help viewer opens again" drive titled "$viewer" "$title"
check "it shows the manual optimization's topic (context 103)" went_to 103
check "the viewer closes" drive close "$viewer"
check "the viewer is gone" drive gone "$viewer"
check "the wizard closes" drive key $wizard ESCAPE
check "the wizard is gone" drive gone $wizard
: >"$trace"
check "the undo button opens the restore wizard" drive click $main $undo
check "its first page is shown" shows $restore "Einzelne Änderungen rückgängig machen (empfohlen)"
check "F1 on the restore wizard" drive key $restore F1
check "the help viewer opens once more" drive titled "$viewer" "$title"
check "it shows the restore wizard's topic (context 100)" went_to 100
check "the viewer closes" drive close "$viewer"
check "the restore wizard closes" drive close $restore
check "the restore wizard is gone" drive gone $restore
check "Esc closes the main window" drive key $main ESCAPE
wait "$program"
check "the program ends with exit code 0" test $? -eq 0
rm -f "$trace"
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
