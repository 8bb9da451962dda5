#!/usr/bin/env bash
# The main window's two menus worked through the real program, each entry chosen with the keyboard
# as a user would: the options menu shows the past changes and empties the undo store only after
# Yes to its question, the help menu opens the help and the about box, which shows the program's own
# version and starts the system information where the registry names it, or says that it cannot.
# usage: menus.sh WINDOWS_BUILD_DIR
set -uo pipefail
build=$1
. "$(dirname "$0")/wine-env.sh"
wine_prefix_up
wine_install "$build/pcflinkolo.exe" "$build/drive.exe"
wine_install_program_folders "$build"

drive() { WINE_CALL_TIMEOUT=70 wine_call 'C:\tests\drive.exe' "$@"; }
main=PCFlinkoloMain about=PCFlinkoloAbout
options=2004 help=2005 ok=4001 sysinfo=4002
msinfo='HKLM\SOFTWARE\Microsoft\Shared Tools\MSINFO'

# An undo store with a line in its change log and a shortcut in quarantine.
store=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Kestrow\ Software/PC\ Flinkolo
mkdir -p "$store/Quarantine/Startup"
printf '"ChangeService","TrkWks","2","4","","","2011-03-15"\r\n' > "$store/log.txt"
: > "$store/Quarantine/Startup/Flotte.lnk"
# Waits up to 30 s until the file is gone.
gone() {
  for _ in $(seq 1 60); do
    [ -e "$1" ] || return 0
    sleep 0.5
  done
  return 1
}
# Opens the menu of a button and types the keys into it.
menu() {  # button, keys...
  drive click $main "$1" || { echo "click: $?"; return 1; }
  drive menu $main "${@:2}" || { echo "menu: $?"; return 1; }
}

wine_call 'C:\tests\pcflinkolo.exe' &
program=$!

check "the main window shows its buttons" shows $main "Optionen"
check "the options menu opens, and Esc closes it" menu $options ESCAPE
check "its first entry shows the past changes" menu $options DOWN RETURN
check "in their window" shows PCFlinkoloChanges "Vergangene Änderungen zeigen"
check "which OK closes" drive press PCFlinkoloChanges 3102
check "the past changes are gone" drive gone PCFlinkoloChanges
check "its third entry asks whether to empty the undo store" menu $options DOWN DOWN RETURN
check "answered No" drive answer "PC Flinkolo" 7
check "the help menu opens once the question is gone, and Esc closes it" menu $help ESCAPE
check "the change log is kept" test -e "$store/log.txt"
check "so is the quarantine" test -e "$store/Quarantine/Startup/Flotte.lnk"
check "the third entry again" menu $options DOWN DOWN RETURN
check "answered Yes" drive answer "PC Flinkolo" 6
check "the change log is gone" gone "$store/log.txt"
check "so is the quarantine" gone "$store/Quarantine/Startup"
check "which the program confirms" drive answer "PC Flinkolo" 1

check "the help menu's first entry opens the help" menu $help DOWN RETURN
check "its third entry opens the about box" menu $help DOWN DOWN RETURN
check "which waits for the user" drive wait $about
version=$(drive version 'C:\tests\pcflinkolo.exe' | tr -d '\r')
check "the program file has a version" test -n "$version"
check "the about box shows that version" drive showing $about "Version $version"
check "and its address" drive showing $about "https://www.example.com/pcflinkolo"
check "its caption names the program" test "$(drive title $about | tr -d '\r')" = "Info zu PC Flinkolo"
# Without the system information in the registry.
wine_call reg delete "$msinfo" /f >/dev/null 2>&1
wine_call reg delete 'HKLM\SOFTWARE\Microsoft\Shared Tools Location' /v MSINFO /f >/dev/null 2>&1
drive press $about $sysinfo &
pressing=$!
check "Systeminfo says it is not there" drive answer "PC Flinkolo" 1
wait $pressing
check "the system information named in the registry" \
  wine_call reg add "$msinfo" /v PATH /t REG_SZ /d 'C:\windows\notepad.exe' /f
check "is started by Systeminfo" drive press $about $sysinfo
check "and runs" drive running notepad.exe
check "OK closes the about box" drive press $about $ok
check "the about box is gone" drive gone $about

check "the main window is closed" drive close $main
wait "$program"
check "the program ends with exit code 0" test $? -eq 0
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
