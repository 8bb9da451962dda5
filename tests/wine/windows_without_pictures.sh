#!/usr/bin/env bash
# Every window of the real program opens complete and works with the pictures, the theme and the
# help folder missing next to it: the main window and its menus, both wizards, the past changes, the
# about box, the help entry (which finds no file and shows nothing) and the statistics window of the
# "/stat" start.
# usage: windows_without_pictures.sh WINDOWS_BUILD_DIR
set -uo pipefail
build=$1
. "$(dirname "$0")/wine-env.sh"
wine_prefix_up
wine_install "$build/pcflinkolo.exe" "$build/drive.exe"  # and nothing else next to the program

drive() { WINE_CALL_TIMEOUT=70 wine_call 'C:\tests\drive.exe' "$@"; }
main=PCFlinkoloMain wizard=PCFlinkoloOptimizer restore=PCFlinkoloRestore
changes=PCFlinkoloChanges about=PCFlinkoloAbout statistics=PCFlinkoloStatistics
menu() {  # button, keys...
  drive click $main "$1" && drive menu $main "${@:2}"
}

# An undo store with one change, so that the restore wizard and the past changes have a row, and the
# count of the processes before a run, as the statistics window shows it.
store=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Kestrow\ Software/PC\ Flinkolo
mkdir -p "$store"
printf '"ChangeService","FlinkoloDemo","2","4","","","2011-03-15"\r\n' > "$store/log.txt"
wine_call reg add 'HKCU\Software\Kestrow Software\PC Flinkolo' /v PreviousProcessCount /t REG_DWORD /d 40 /f \
  >/dev/null 2>&1
wine_call reg add 'HKCU\Software\Kestrow Software\PC Flinkolo' /v tunedcount /t REG_DWORD /d 7 /f >/dev/null 2>&1

wine_call 'C:\tests\pcflinkolo.exe' &
program=$!
check "the main window opens with its buttons" shows $main "Manuelle Optimierung..."
check "and its gauge" shows $main "Anzahl Hintergrund-Prozesse:"
check "the quick optimization opens the wizard" drive press $main 2001
check "on its first page" shows $wizard "Schnelloptimierung"
check "whose Next leads on" drive press $wizard 1003
check "to the processes page" shows $wizard "Prozesse beenden (empfohlen)"
check "its help button is there with its caption" drive showing $wizard "?"
check "the wizard closes" drive press $wizard 1001
check "and is gone" drive gone $wizard
check "the undo opens the restore wizard" drive press $main 2003
check "with its choice" shows $restore "Alles rückgängig machen"
check "which closes" drive press $restore 3001
check "and is gone" drive gone $restore
check "the options menu shows the past changes" menu 2004 DOWN RETURN
check "with the change" drive listed $changes 3101 "Dienst 'FlinkoloDemo' deaktiviert"
check "which close" drive press $changes 3102
check "the help menu's help finds no file and shows nothing" menu 2005 DOWN RETURN
check "the about box opens from the help menu" menu 2005 DOWN DOWN RETURN
check "with its texts" shows $about "https://www.example.com/pcflinkolo"
check "and closes with OK" drive press $about 4001
check "the main window is closed" drive close $main
check "the program ends" ends "$program"
check "with exit code 0" test "$exit_code" -eq 0

# The statistics window of the start after a run.
wine_call 'C:\tests\pcflinkolo.exe' /stat &
program=$!
check "the statistics window opens" shows $statistics "Resultat der Optimierung"
check "with the count before the run" shows $statistics "40"
check "and the other changes" shows $statistics "7"
check "Ansicht shows the past changes" drive click $statistics 3201
check "in their window" shows $changes "Vergangene Änderungen zeigen"
# Pressed, the buttons' clicks reach the program as sent messages, which post nothing to its loops.
check "which close" drive press $changes 3102
check "and are gone" drive gone $changes
check "OK closes the statistics window" drive press $statistics 3202
check "which goes" drive gone $statistics
check "and the main window opens" shows $main "Manuelle Optimierung..."
check "which is closed" drive close $main
check "the program ends" ends "$program"
check "with exit code 0" test "$exit_code" -eq 0

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
