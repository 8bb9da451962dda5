#!/usr/bin/env bash
# The setup and the uninstaller of a release, run for real in fresh prefixes:
#   1. The silent setup of an earlier version installs where its uninstall entry says; the setup of this version
#      installs over it, into the same folder, and keeps the change log, the quarantine and the settings. The
#      folder holds the files of setup/release-files.txt and the uninstaller, and nothing else; the entry holds
#      what Windows shows of it.
#   2. The start-menu shortcut starts the installed program: its main window comes with its pictures, and the
#      uninstall page of its wizard lists the other programs, not the program itself.
#   3. While the program runs, the setup refuses: silently with exit code 2, otherwise with a message; the
#      uninstaller refuses too.
#   4. The silent uninstall (the entry's QuietUninstallString) leaves no file, shortcut, entry, start task or
#      RunOnce value of the program, and keeps the undo store and the settings.
#   5. In a second prefix, the setup into a folder of the user's choice, and the uninstaller answered "Nein" to
#      keeping the data: the undo store and the settings go too, and other programs' data stays.
# usage: setup_and_uninstall.sh WINDOWS_BUILD_DIR SOURCE_DIR VERSION
set -uo pipefail
build=$1 source=$2 version=$3
. "$(dirname "$0")/wine-env.sh"

drive() { WINE_CALL_TIMEOUT=70 wine_call 'C:\tests\drive.exe' "$@"; }
not() { ! "$@"; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\PC Flinkolo'
settings_key='HKCU\Software\Kestrow Software\PC Flinkolo'
runonce_key='HKCU\Software\Microsoft\Windows\CurrentVersion\RunOnce'
setup='C:\tests\PC-Flinkolo-Setup.exe' earlier='C:\tests\PC-Flinkolo-Setup-earlier.exe'
shortcut='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\PC Flinkolo.lnk'
default_folder='C:\Program Files\Kestrow Software\PC Flinkolo'

unix_path() { wine_call winepath -u "$1" 2>/dev/null | tr -d '\r'; }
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
# The uninstaller works on from a copy of itself in the temporary folder, after the started one has ended.
entry_gone() {
  for _ in $(seq 1 120); do key_exists "$uninstall_key" || return 0; sleep 0.5; done
  return 1
}
uninstall_finished() {
  for _ in $(seq 1 120); do
    [ -z "$(prefix_pids 'Un_A\.exe')" ] && ! key_exists "$uninstall_key" && return 0
    sleep 0.5
  done
  return 1
}
uninstaller_ended() {
  for _ in $(seq 1 120); do [ -z "$(prefix_pids 'Un_A\.exe')" ] && return 0; sleep 0.5; done
  return 1
}
exits_with() {  # code, command...
  local code=$1
  shift
  "$@" >/dev/null 2>&1
  local got=$?
  [ "$got" = "$code" ] || { echo "  exit code $got"; return 1; }
}
# The undo store of a user who has optimized: a change log, a quarantined shortcut, settings.
store=
make_undo_store() {
  store="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Kestrow Software/PC Flinkolo"
  mkdir -p "$store/Quarantine/Startup"
  printf '"ChangeService","FlinkoloDemo","2","4","","","2011-03-15"\r\n' > "$store/log.txt"
  printf 'shortcut' > "$store/Quarantine/Startup/Notizen.lnk"
  wine_call reg add "$settings_key" /v MaxProcesses /t REG_DWORD /d 77 /f >/dev/null 2>&1
  snapshot_undo_store
}
# What the undo store and the settings hold now, to be compared with what they hold later.
snapshot_undo_store() {
  cp "$store/log.txt" "$WINEPREFIX/log-before.txt"
  wine_call reg export "$settings_key" "$(wine_call winepath -w "$WINEPREFIX/settings-before.reg" | tr -d '\r')" /y \
    >/dev/null 2>&1
}
undo_store_kept() {
  wine_call reg export "$settings_key" "$(wine_call winepath -w "$WINEPREFIX/settings-now.reg" | tr -d '\r')" /y \
    >/dev/null 2>&1
  cmp -s "$store/log.txt" "$WINEPREFIX/log-before.txt" && test -f "$store/Quarantine/Startup/Notizen.lnk" &&
    cmp -s "$WINEPREFIX/settings-before.reg" "$WINEPREFIX/settings-now.reg" &&
    grep -qa M.a.x.P.r.o.c.e.s.s.e.s "$WINEPREFIX/settings-now.reg"
}
undo_store_gone() { [ ! -e "$store" ] && not key_exists "$settings_key"; }

wine_prefix_up
wine_install "$build/drive.exe"
cp "$build/dist/PC-Flinkolo-Setup-$version.exe" "$WINEPREFIX/drive_c/tests/PC-Flinkolo-Setup.exe"
cp "$build/setup/PC-Flinkolo-Setup-earlier.exe" "$WINEPREFIX/drive_c/tests/"
# Another program with an uninstall entry, for the uninstall page to list.
other_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Birkenhof.Rechner'
wine_call reg add "$other_key" /v DisplayName /d 'Birkenhof Rechner' /f >/dev/null 2>&1
wine_call reg add "$other_key" /v Publisher /d 'Birkenhof' /f >/dev/null 2>&1
wine_call reg add "$other_key" /v UninstallString /d 'C:\Birkenhof\uninstall.exe' /f >/dev/null 2>&1

# 1. An earlier version, then this one over it.
check "the silent setup of an earlier version ends with exit code 0" exits_with 0 wine_call "$earlier" /S
check "... its entry names the earlier version" entry_says DisplayVersion 0.0.1
check "... and the folder it installed into" entry_says InstallLocation "$default_folder"
check "... where the program lies" test -f "$(unix_path "$default_folder")/pcflinkolo.exe"
make_undo_store
check "the silent setup of version $version over it ends with exit code 0" exits_with 0 wine_call "$setup" /S
check "... its entry names version $version" entry_says DisplayVersion "$version"
check "... the program it installed is version $version" \
  test "$(drive version "$default_folder\\pcflinkolo.exe" | tr -d '\r')" = "$version"
check "... into the same folder" entry_says InstallLocation "$default_folder"
check "... which holds the release's files, its uninstaller and nothing else" \
  installed_files_are_the_release "$default_folder"
check "... and the change log, the quarantine and the settings are kept" undo_store_kept
check "the entry: DisplayName" entry_says DisplayName 'PC Flinkolo'
check "the entry: Publisher" entry_says Publisher 'Kestrow Software'
check "the entry: DisplayIcon" entry_says DisplayIcon "$default_folder\\pcflinkolo.exe,0"
check "the entry: UninstallString" entry_says UninstallString "\"$default_folder\\Deinstallieren.exe\""
check "the entry: QuietUninstallString" entry_says QuietUninstallString "\"$default_folder\\Deinstallieren.exe\" /S"
check "the entry: NoModify and NoRepair" eval 'entry_says NoModify 0x1 && entry_says NoRepair 0x1'
size=$(value_of "$uninstall_key" EstimatedSize)
installed_kb=$(du -sk --apparent-size "$(unix_path "$default_folder")" | cut -f1)
check "the entry: EstimatedSize in KB ($((size)) for $installed_kb)" \
  test "$((size))" -gt $((installed_kb / 2)) -a "$((size))" -le $((installed_kb * 2))

# 2. The program from its start-menu entry.
target=$(drive shortcut "$shortcut" | tr -d '\r')
check "the start-menu entry starts $default_folder\\pcflinkolo.exe (it starts '$target')" \
  test "$target" = "$default_folder\\pcflinkolo.exe"
wine_call "$target" >/dev/null 2>&1 &
launcher=$!
check "... whose main window comes" drive wait PCFlinkoloMain
check "... with its pictures" drive picture PCFlinkoloMain
check "the optimization in steps with only the uninstall step leads to page 132" eval \
  "drive press PCFlinkoloMain 2002 && drive tick PCFlinkoloOptimizer 1005 'Programme deinstallieren' &&
   drive press PCFlinkoloOptimizer 1003 &&
   shows PCFlinkoloOptimizer 'Wählen Sie Programme aus, die Sie deinstallieren möchten.'"
check "... which lists the other program" drive listed PCFlinkoloOptimizer 1321 'Birkenhof Rechner'
drive listed PCFlinkoloOptimizer 1321 'PC Flinkolo'
check "... and not PC Flinkolo, whose entry the setup wrote" test $? = 3

# 3. While the program runs.
check "the silent setup refuses with exit code 2 while the program runs" exits_with 2 wine_call "$setup" /S
wine_call "$setup" >/dev/null 2>&1 &
refused=$!
check "the setup started by hand says that the program runs" drive saying '#32770' 'läuft gerade'
drive answer "Installation von PC Flinkolo $version" 2 >/dev/null
check "... and ends with exit code 2 when cancelled" eval 'ends $refused && test $exit_code = 2'
wine_call "$default_folder\\Deinstallieren.exe" /S >/dev/null 2>&1
check "the silent uninstaller refuses while the program runs" eval 'uninstaller_ended && key_exists "$uninstall_key" &&
  test -f "$(unix_path "$default_folder")/pcflinkolo.exe"'
pids=$(prefix_pids 'Kestrow Software.PC Flinkolo.pcflinkolo\.exe')
[ -n "$pids" ] && kill -9 $pids
wait "$launcher" 2>/dev/null
# The program has written its settings (a run sets its counters); that is what the uninstall must keep.
snapshot_undo_store

# 4. The silent uninstall, with the program's start task and RunOnce value in place.
cat > "$WINEPREFIX/drive_c/tests/task.xml" <<EOF
<?xml version="1.0"?>
<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">
  <Settings><Enabled>true</Enabled></Settings>
  <Actions><Exec><Command>"$default_folder\\pcflinkolo.exe"</Command><Arguments>/stat</Arguments></Exec></Actions>
</Task>
EOF
wine_call schtasks /create /xml 'C:\tests\task.xml' /tn 'PC Flinkolo' >/dev/null 2>&1
tasks="$WINEPREFIX/drive_c/windows/system32/tasks"
check "(the program's start task is in place)" test -f "$tasks/PC Flinkolo"
wine_call reg add "$runonce_key" /v 'PC Flinkolo' /d "$default_folder\\pcflinkolo.exe /stat" /f >/dev/null 2>&1
wine_call reg add "$runonce_key" /v 'Birkenhof' /d 'C:\Birkenhof\rechner.exe' /f >/dev/null 2>&1
quiet=$(value_of "$uninstall_key" QuietUninstallString)
quiet_program=${quiet#\"}
quiet_program=${quiet_program%%\"*}
check "the QuietUninstallString runs" exits_with 0 wine_call "$quiet_program" /S
check "... and the uninstall finishes: the entry is gone" uninstall_finished
check "... the program's folder and the maker's folder are gone" \
  not test -e "$(unix_path 'C:\Program Files\Kestrow Software')"
check "... the start-menu entry is gone" not test -e "$(unix_path "$shortcut")"
check "... the start task is gone" not test -e "$tasks/PC Flinkolo"
check "... the RunOnce value is gone" test -z "$(value_of "$runonce_key" 'PC Flinkolo')"
check "... another program's RunOnce value stays" test -n "$(value_of "$runonce_key" 'Birkenhof')"
check "... the other program's entry stays" key_exists "$other_key"
check "... and the undo store and the settings are kept" undo_store_kept
wine_prefix_down
trap - EXIT

# 5. A folder of the user's choice, and the data not kept.
wine_prefix_up
wine_install "$build/drive.exe"
cp "$build/dist/PC-Flinkolo-Setup-$version.exe" "$WINEPREFIX/drive_c/tests/PC-Flinkolo-Setup.exe"
chosen='C:\Werkzeuge\Flinkolo'  # /D= takes no quotes, and Wine quotes an argument with a blank
check "the silent setup into a folder of the user's choice" exits_with 0 wine_call "$setup" /S "/D=$chosen"
check "... installs there, as its entry says" eval 'entry_says InstallLocation "$chosen" &&
  installed_files_are_the_release "$chosen"'
make_undo_store
other_data="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Kestrow Software/Anderes"
mkdir -p "$other_data" && printf 'x' > "$other_data/daten.txt"
wine_call "$chosen\\Deinstallieren.exe" >/dev/null 2>&1 &
check "the uninstaller asks whether to keep the undo store and the settings" \
  drive saying '#32770' 'erhalten bleiben'
drive answer "Deinstallation von PC Flinkolo $version" 7 >/dev/null
check "... and after 'Nein' and 'Deinstallieren'" eval 'sleep 1 && drive click "#32770" 1'
check "... the uninstall finishes" entry_gone
check "... and its last page closes with 'Fertig stellen'" eval 'sleep 1 && drive click "#32770" 1 && uninstaller_ended'
check "... the chosen folder is gone" not test -e "$(unix_path "$chosen")"
check "... the undo store and the settings are gone" undo_store_gone
check "... another program of the maker keeps its data" test -f "$other_data/daten.txt"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
