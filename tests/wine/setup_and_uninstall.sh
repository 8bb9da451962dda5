#!/usr/bin/env bash
# The setup and the uninstaller of a release, run for real, one case per fresh prefix:
#   update       the silent setup of an earlier version installs into a folder of the user's choice, as its
#                uninstall entry says; this version's setup goes into the same folder over it, replaces every
#                file, keeps the change log, the quarantine and the settings, and writes the entry's values;
#                a file in use makes the setup fail rather than leave an older file behind
#   start_menu   the start-menu entry starts the installed program: its main window comes with its pictures,
#                and the uninstall page of its wizard lists another program but not the program itself
#   while_running  the setup refuses while the program runs (silently with exit code 2, otherwise with a
#                message), and so does the uninstaller
#   uninstall    the entry's QuietUninstallString leaves no file, shortcut, entry, start task or RunOnce value
#                of the program and keeps the undo store and the settings; with a file in use it removes nothing
#                else and keeps the entry, for another try
#   remove_data  the uninstaller answered "Nein" to keeping the data: the undo store and the settings go too,
#                another program's data stays
# usage: setup_and_uninstall.sh CASE WINDOWS_BUILD_DIR SOURCE_DIR VERSION
set -uo pipefail
case_name=$1 build=$2 source=$3 version=$4
. "$(dirname "$0")/wine-env.sh"

drive() { WINE_CALL_TIMEOUT=70 wine_call 'C:\tests\drive.exe' "$@"; }
not() { ! "$@"; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\PC Flinkolo'
settings_key='HKCU\Software\Kestrow Software\PC Flinkolo'
runonce_key='HKCU\Software\Microsoft\Windows\CurrentVersion\RunOnce'
setup='C:\tests\PC-Flinkolo-Setup.exe' earlier='C:\tests\PC-Flinkolo-Setup-earlier.exe'
shortcut='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\PC Flinkolo.lnk'
default_folder='C:\Program Files\Kestrow Software\PC Flinkolo'

# A path on drive C: lies in the prefix's drive_c; asking winepath for it failed now and then under load, and an
# empty answer made every file look missing.
unix_path() {
  case $1 in
    [Cc]:\\*) local rest=${1:3}; printf '%s/drive_c/%s\n' "$WINEPREFIX" "${rest//\\//}" ;;
    *) wine_call winepath -u "$1" 2>/dev/null | tr -d '\r' ;;
  esac
}
# A value of a key as `reg query` prints it (REG_DWORD values as 0x...), empty when it is missing.
value_of() {  # key, name
  wine_call reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
entry_says() { test "$(value_of "$uninstall_key" "$1")" = "$2"; }
key_exists() { wine_call reg query "$1" >/dev/null 2>&1; }
installed_files_are_the_release() {  # folder
  python3 "$source/tools/release_files.py" check-folder "$source/setup/release-files.txt" "$(unix_path "$1")" \
    Deinstallieren.exe
}
exits_with() {  # code, command...
  local code=$1
  shift
  "$@" >/dev/null 2>&1
  local got=$?
  [ "$got" = "$code" ] || { echo "  exit code $got"; return 1; }
}
# The uninstaller works on from a copy of itself in the temporary folder (~nsuN.tmp\Un.exe), after the
# started one has ended.
uninstaller_ended() {
  for _ in $(seq 1 120); do [ -z "$(prefix_pids 'nsu[^ ]*\.tmp.Un[^ ]*\.exe')" ] && return 0; sleep 0.5; done
  return 1
}
entry_gone() {
  for _ in $(seq 1 120); do key_exists "$uninstall_key" || return 0; sleep 0.5; done
  return 1
}
quiet_uninstall() {
  local quiet program
  quiet=$(value_of "$uninstall_key" QuietUninstallString)
  program=${quiet#\"}
  program=${program%%\"*}
  [ "$quiet" = "\"$program\" /S" ] && wine_call "$program" /S >/dev/null 2>&1 && uninstaller_ended
}
# Opens a file without sharing it, as a program that uses it, until let_go.
hold() {
  drive hold "$1" &
  for _ in $(seq 1 50); do [ -n "$(prefix_pids 'drive\.exe hold')" ] && break; sleep 0.1; done
  sleep 0.5
}
let_go() {
  local pids
  pids=$(prefix_pids 'drive\.exe hold')
  [ -n "$pids" ] && kill $pids
  for _ in $(seq 1 50); do [ -z "$(prefix_pids 'drive\.exe hold')" ] && break; sleep 0.1; done
}
program_version() { drive version "$1\\pcflinkolo.exe" | tr -d '\r'; }

# The undo store of a user who has optimized: a change log, a quarantined shortcut, settings.
store=
make_undo_store() {
  store="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Kestrow Software/PC Flinkolo"
  mkdir -p "$store/Quarantine/Startup" "$store/Quarantine/CommonStartup"
  printf '"ChangeService","FlinkoloDemo","2","4","","","2011-03-15"\r\n' > "$store/log.txt"
  printf 'shortcut' > "$store/Quarantine/Startup/Notizen.lnk"
  printf 'shortcut' > "$store/Quarantine/CommonStartup/Kasse.lnk"
  wine_call reg add "$settings_key" /v MaxProcesses /t REG_DWORD /d 77 /f >/dev/null 2>&1
  cp "$store/log.txt" "$WINEPREFIX/log-before.txt"
}
undo_store_kept() {
  cmp -s "$store/log.txt" "$WINEPREFIX/log-before.txt" && test -f "$store/Quarantine/Startup/Notizen.lnk" &&
    test -f "$store/Quarantine/CommonStartup/Kasse.lnk" && test "$(value_of "$settings_key" MaxProcesses)" = 0x4d
}
undo_store_gone() { [ ! -e "$store" ] && not key_exists "$settings_key"; }

# The program's start at the next logon, as it leaves it: its task and its RunOnce value.
make_start_entries() {
  cat > "$WINEPREFIX/drive_c/tests/task.xml" <<EOF
<?xml version="1.0"?>
<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">
  <Settings><Enabled>true</Enabled></Settings>
  <Actions><Exec><Command>"$default_folder\\pcflinkolo.exe"</Command><Arguments>/stat</Arguments></Exec></Actions>
</Task>
EOF
  wine_call schtasks /create /xml 'C:\tests\task.xml' /tn 'PC Flinkolo' >/dev/null 2>&1
  wine_call reg add "$runonce_key" /v 'PC Flinkolo' /d "$default_folder\\pcflinkolo.exe /stat" /f >/dev/null 2>&1
  wine_call reg add "$runonce_key" /v 'Birkenhof' /d 'C:\Birkenhof\rechner.exe' /f >/dev/null 2>&1
}

wine_prefix_up
tasks="$WINEPREFIX/drive_c/windows/system32/tasks"
wine_install "$build/drive.exe"
cp "$build/dist/PC-Flinkolo-Setup-$version.exe" "$WINEPREFIX/drive_c/tests/PC-Flinkolo-Setup.exe"
cp "$build/setup/PC-Flinkolo-Setup-earlier.exe" "$WINEPREFIX/drive_c/tests/"

case $case_name in
update)
  chosen='C:\Werkzeuge\Flinkolo'  # /D= takes no quotes, and Wine quotes an argument with a blank
  check "the silent setup of an earlier version into a folder of the user's choice ends with exit code 0" \
    exits_with 0 wine_call "$earlier" /S "/D=$chosen"
  check "... its entry names the earlier version" entry_says DisplayVersion 0.0.1
  check "... and the chosen folder" entry_says InstallLocation "$chosen"
  check "... where the earlier program lies" test "$(program_version "$chosen")" = 1.2.3
  make_undo_store
  check "the silent setup of version $version ends with exit code 0" exits_with 0 wine_call "$setup" /S
  check "... its entry names version $version" entry_says DisplayVersion "$version"
  check "... it installed into the earlier version's folder" entry_says InstallLocation "$chosen"
  check "... and replaced the program by version $version" test "$(program_version "$chosen")" = "$version"
  check "... and the help file" cmp -s "$build/help/pcflinkolo.chm" "$(unix_path "$chosen")/help/pcflinkolo.chm"
  check "... the folder holds the release's files, its uninstaller and nothing else" \
    installed_files_are_the_release "$chosen"
  check "... and the change log, the quarantine and the settings are kept" undo_store_kept
  check "the setup itself carries version $version" test "$(drive version "$setup" | tr -d '\r')" = "$version"
  check "the entry: DisplayName" entry_says DisplayName 'PC Flinkolo'
  check "the entry: Publisher" entry_says Publisher 'Kestrow Software'
  check "the entry: DisplayIcon" entry_says DisplayIcon "$chosen\\pcflinkolo.exe,0"
  check "the entry: UninstallString" entry_says UninstallString "\"$chosen\\Deinstallieren.exe\""
  check "the entry: QuietUninstallString" entry_says QuietUninstallString "\"$chosen\\Deinstallieren.exe\" /S"
  check "the entry: NoModify and NoRepair" eval 'entry_says NoModify 0x1 && entry_says NoRepair 0x1'
  size=$(value_of "$uninstall_key" EstimatedSize)
  installed_bytes=$(find "$(unix_path "$chosen")" -type f -printf '%s\n' | awk '{ n += $1 } END { print n }')
  check "the entry: EstimatedSize, the installed files in KB ($((size)) for $installed_bytes bytes)" \
    test "$((size))" = $(((installed_bytes + 1023) / 1024))
  hold "$chosen\\help\\pcflinkolo.chm"
  wine_call "$setup" /S >/dev/null 2>&1
  check "a silent setup that cannot replace a file in use fails" test $? -ne 0
  let_go
  ;;

start_menu)
  # Another program with an uninstall entry, for the uninstall page to list.
  other_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Birkenhof.Rechner'
  wine_call reg add "$other_key" /v DisplayName /d 'Birkenhof Rechner' /f >/dev/null 2>&1
  wine_call reg add "$other_key" /v Publisher /d 'Birkenhof' /f >/dev/null 2>&1
  wine_call reg add "$other_key" /v UninstallString /d 'C:\Birkenhof\uninstall.exe' /f >/dev/null 2>&1
  check "the silent setup ends with exit code 0" exits_with 0 wine_call "$setup" /S
  check "... into the folder its entry names" eval 'entry_says InstallLocation "$default_folder" &&
    installed_files_are_the_release "$default_folder"'
  target=$(drive shortcut "$shortcut" | tr -d '\r')
  check "the start-menu entry starts $default_folder\\pcflinkolo.exe (it starts '$target')" \
    test "$target" = "$default_folder\\pcflinkolo.exe"
  wine_call "$target" >/dev/null 2>&1 &
  check "... whose main window comes" drive wait PCFlinkoloMain
  check "... with its pictures" drive picture PCFlinkoloMain
  check "the optimization in steps with only the uninstall step leads to page 132" eval \
    "drive press PCFlinkoloMain 2002 && drive tick PCFlinkoloOptimizer 1005 'Programme deinstallieren' &&
     drive press PCFlinkoloOptimizer 1003 &&
     shows PCFlinkoloOptimizer 'Wählen Sie Programme aus, die Sie deinstallieren möchten.'"
  check "... which lists the other program" drive listed PCFlinkoloOptimizer 1321 'Birkenhof Rechner'
  drive listed PCFlinkoloOptimizer 1321 'PC Flinkolo'
  check "... and not PC Flinkolo, whose entry the setup wrote" test $? = 3
  ;;

while_running)
  check "the silent setup ends with exit code 0" exits_with 0 wine_call "$setup" /S
  wine_call "$default_folder\\pcflinkolo.exe" >/dev/null 2>&1 &
  drive wait PCFlinkoloMain
  check "the silent setup refuses with exit code 2 while the program runs" exits_with 2 wine_call "$setup" /S
  wine_call "$setup" >/dev/null 2>&1 &
  refused=$!
  check "the setup started by hand says that the program runs" drive saying '#32770' 'läuft gerade'
  drive answer "Installation von PC Flinkolo $version" 2 >/dev/null
  check "... and ends with exit code 2 when cancelled" eval 'ends $refused && test $exit_code = 2'
  wine_call "$default_folder\\Deinstallieren.exe" >/dev/null 2>&1
  check "the uninstaller started by hand says that the program runs" drive saying '#32770' 'läuft gerade'
  drive answer "Deinstallation von PC Flinkolo $version" 2 >/dev/null
  check "... and removes nothing when cancelled" eval 'uninstaller_ended && key_exists "$uninstall_key" &&
    installed_files_are_the_release "$default_folder"'
  wine_call "$default_folder\\Deinstallieren.exe" /S >/dev/null 2>&1
  check "the silent uninstaller refuses" eval 'uninstaller_ended && key_exists "$uninstall_key" &&
    installed_files_are_the_release "$default_folder"'
  pids=$(prefix_pids 'PC Flinkolo.pcflinkolo\.exe')
  [ -n "$pids" ] && kill -9 $pids
  wine_call "$default_folder\\Deinstallieren.exe" >/dev/null 2>&1
  drive answer "Deinstallation von PC Flinkolo $version" 6 >/dev/null  # keep the data
  drive titled '#32770' "Deinstallation von PC Flinkolo $version " >/dev/null
  wine_call "$default_folder\\pcflinkolo.exe" >/dev/null 2>&1 &
  drive wait PCFlinkoloMain
  drive click '#32770' 1 >/dev/null
  check "the program started while the uninstaller waited on its first page: the uninstaller says so" \
    drive saying '#32770' 'läuft gerade'
  drive answer "Deinstallation von PC Flinkolo $version" 2 >/dev/null
  check "... and removes nothing when cancelled" eval 'uninstaller_ended && key_exists "$uninstall_key" &&
    installed_files_are_the_release "$default_folder"'
  ;;

uninstall)
  check "the silent setup ends with exit code 0" exits_with 0 wine_call "$setup" /S
  make_undo_store
  make_start_entries
  check "(the program's start task is in place)" test -f "$tasks/PC Flinkolo"
  hold "$default_folder\\help\\pcflinkolo.chm"
  check "with a file in use, the QuietUninstallString runs" quiet_uninstall
  check "... and keeps the entry" key_exists "$uninstall_key"
  check "... the uninstaller" test -f "$(unix_path "$default_folder")/Deinstallieren.exe"
  check "... the start-menu entry" test -f "$(unix_path "$shortcut")"
  check "... and the start task" test -f "$tasks/PC Flinkolo"
  let_go
  check "once the file is free, the QuietUninstallString runs" quiet_uninstall
  check "... the entry is gone" not key_exists "$uninstall_key"
  check "... the program's folder and the maker's folder are gone" \
    not test -e "$(unix_path 'C:\Program Files\Kestrow Software')"
  check "... the start-menu entry is gone" not test -e "$(unix_path "$shortcut")"
  check "... the start task is gone" not test -e "$tasks/PC Flinkolo"
  check "... the RunOnce value is gone" test -z "$(value_of "$runonce_key" 'PC Flinkolo')"
  check "... another program's RunOnce value stays" test -n "$(value_of "$runonce_key" 'Birkenhof')"
  check "... and the undo store and the settings are kept" undo_store_kept
  ;;

remove_data)
  check "the silent setup ends with exit code 0" exits_with 0 wine_call "$setup" /S
  make_undo_store
  other_data="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Kestrow Software/Anderes"
  mkdir -p "$other_data" && printf 'x' > "$other_data/daten.txt"
  wine_call "$default_folder\\Deinstallieren.exe" >/dev/null 2>&1 &
  check "the uninstaller asks whether to keep the undo store and the settings" \
    drive saying '#32770' 'erhalten bleiben'
  drive answer "Deinstallation von PC Flinkolo $version" 7 >/dev/null
  # The uninstaller's own window comes once the question is answered; its caption ends in a blank.
  check "... and after 'Nein' and 'Deinstallieren'" eval \
    'drive titled "#32770" "Deinstallation von PC Flinkolo $version " && drive click "#32770" 1'
  check "... the uninstall finishes" entry_gone
  check "... and its last page closes with 'Beenden'" eval \
    'shows "#32770" "&Beenden" && drive click "#32770" 1 && uninstaller_ended'
  check "... the program's folder is gone" not test -e "$(unix_path "$default_folder")"
  check "... the undo store and the settings are gone" undo_store_gone
  check "... another program of the maker keeps its data" test -f "$other_data/daten.txt"
  ;;

*) echo "unknown case $case_name"; exit 2 ;;
esac

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
