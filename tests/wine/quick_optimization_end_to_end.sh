#!/usr/bin/env bash
# A whole quick optimization of the real program on a seeded demo machine, worked through
# its windows; afterwards the registry, the bytes of log.txt and the running processes are
# checked.
#   default          the user keeps the processes ("Prozesse nicht beenden"), goes on to the
#                    page of the allowed background programs, finds there what the run switched
#                    off, allows one service again and closes the wizard; the program ends
#                    without a question, and the service is back at its old start value.
#   --end-processes  the recommended path: "Prozesse beenden (empfohlen)", Yes to "WARNUNG!",
#                    on to the last page ("Fertiggestellt"), the wizard closed with its close
#                    button, the main window closed, Cancel to the restart question. The
#                    background programs of other vendors are ended; Wine's own processes,
#                    the desktop among them, must live on.
# usage: quick_optimization_end_to_end.sh WINDOWS_BUILD_DIR SOURCE_DIR [--end-processes]
set -uo pipefail
build=$1 source=$2 end_processes=false
[ "${3:-}" = --end-processes ] && end_processes=true
. "$(dirname "$0")/wine-env.sh"
startup_folder() {  # user or common
  case "$1" in
    user) echo "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/StartUp" ;;
    common) echo "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/StartUp" ;;
  esac
}
# The demo machine brings the autostart entries (demo/autostart.txt, demo/startup.txt) and the
# services of other vendors (demo/services.txt) that the checks below go through.
bring_up() {
  wine_demo_machine_up "$build" "$source"
  # The startup folders as seeded, to compare the quarantined files with.
  for place in user common; do
    mkdir -p "$WINEPREFIX/seeded/$place"
    cp -a "$(startup_folder $place)/." "$WINEPREFIX/seeded/$place/"
  done
}
bring_up

# The helper's exit code 1 means it was ended from outside, as the end-processes step ends
# every program that is not the system's: then it is asked once more.
drive() {
  local rc
  for _ in 1 2 3 4 5; do
    WINE_CALL_TIMEOUT=60 wine_call 'C:\tests\drive.exe' "$@"
    rc=$?
    [ $rc -ne 1 ] && return $rc
  done
  return $rc
}
start_value() {
  wine_call reg query "HKLM\\SYSTEM\\CurrentControlSet\\Services\\$1" /v Start | tr -d '\r' |
    sed -n 's/.*REG_DWORD *0x\([0-9a-f]*\).*/\1/p'
}
runs() { drive running "$1"; }
ended() { ! drive running "$1"; }

wine_own_services=(RpcSs PlugPlay Eventlog Schedule)
declare -A own_start
for service in "${wine_own_services[@]}"; do own_start[$service]=$(start_value "$service"); done

# Under load Wine now and then fails to bring up the first window of a fresh prefix; the
# whole machine is then made once more (what went wrong is printed).
for attempt in 1 2; do
  # The help viewer's trace tells which topic F1 opens on page 130.
  WINEDEBUG=-all,+htmlhelp wine_call 'C:\tests\pcflinkolo.exe' > "$WINEPREFIX/program.log" 2>&1 &
  program=$!
  sleep 2  # the program brings up the prefix's desktop before the helper looks at it
  WINE_CALL_TIMEOUT=70 wine_call 'C:\tests\drive.exe' click PCFlinkoloMain 2001 && break
  if kill -0 "$program" 2>/dev/null; then
    echo "attempt $attempt: the program runs, but no main window was found; where its threads are:"
    pid=$(wine_call tasklist 2>/dev/null | tr -d '\r' | awk 'tolower($1) ~ /pcflinkolo/ {print $2}')
    printf 'attach 0x%x\nbt all\ndetach\nquit\n' "${pid:-0}" > "$WINEPREFIX/drive_c/dbg.txt"
    WINE_CALL_TIMEOUT=60 wine_call winedbg --file 'C:\dbg.txt' 2>&1 | grep -E '^ *[0-9]+ 0x|^Backtrace|thread' | head -60
  else
    wait "$program"
    echo "attempt $attempt: the program ended at once with exit code $?"
  fi
  cat "$WINEPREFIX/program.log"
  [ "$attempt" = 2 ] && { echo "FAIL quick optimization opens the wizard"; exit 1; }
  wine_prefix_down
  wait "$program" 2>/dev/null
  bring_up
done
echo "ok   quick optimization opens the wizard"
check "Next leads to the processes page" drive click PCFlinkoloOptimizer 1003
if $end_processes; then
  check "the background programs of other vendors run before the run" runs BlauwalUpdate.exe
  check "\"Prozesse beenden (empfohlen)\" is chosen" drive press PCFlinkoloOptimizer 1006
  check "Next asks first" drive click PCFlinkoloOptimizer 1003
  check "Yes to \"WARNUNG!\" starts the run" drive answer 'WARNUNG!' 6
else
  check "Next starts the run" drive click PCFlinkoloOptimizer 1003
fi
# The run shows the progress page with Next disabled, and ends with Next enabled again.
run_state=running
for _ in $(seq 1 240); do
  drive enabled PCFlinkoloOptimizer 1003
  rc=$?
  [ $rc -eq 4 ] && break  # the window is gone
  [ $rc -eq 3 ] && run_state=seen
  [ $rc -eq 0 ] && [ $run_state = seen ] && { run_state=done; break; }
  sleep 0.5
done
check "the run went through the progress page and ended" test $run_state = done

if $end_processes; then
  # Next from page to page (each press handled before the next) up to the last page.
  finished=false
  for _ in $(seq 1 10); do
    drive showing PCFlinkoloOptimizer Fertiggestellt && { finished=true; break; }
    drive press PCFlinkoloOptimizer 1003 || break
  done
  check "Next leads on to the last page, \"Fertiggestellt\"" $finished
  check "the wizard is closed with its close button" drive click PCFlinkoloOptimizer 1001
  check "the main window is closed" drive close PCFlinkoloMain
  check "the restart question at the program's end is answered with Cancel" drive answer 'PC Flinkolo' 2
  wait "$program"
  check "the program ends with exit code 0" test $? -eq 0
  for vendor in BlauwalUpdate.exe SunHelper.exe FlotteTray.exe SunPlayer.exe; do
    check "the background program $vendor was ended" ended "$vendor"
  done
  for own in explorer.exe rpcss.exe plugplay.exe winedevice.exe services.exe svchost.exe; do
    check "Wine's own $own still runs" runs "$own"
  done
else
  # Page 130 lists what the run switched off; one service of another vendor is allowed again.
  programs=1303
  listed() { drive listed PCFlinkoloOptimizer $programs "$1"; }
  unlisted() { drive listed PCFlinkoloOptimizer $programs "$1"; [ $? -eq 3 ]; }
  check "Next leads to the page of the allowed background programs" drive press PCFlinkoloOptimizer 1003
  check "the page \"Erlaubte Hintergrundprozesse\" is shown" drive showing PCFlinkoloOptimizer 'Erlaubte Hintergrundprozesse'
  check "F1 on the page" drive key PCFlinkoloOptimizer F1
  check "the help viewer opens with the help file's title" drive titled "HH Parent" "$(help_title "$source")"
  check "it shows the topic of the allowed background programs (context 111)" \
    help_viewer_went_to "$WINEPREFIX/program.log" "$source" 111
  check "the help viewer closes" drive close "HH Parent"
  check "the help viewer is gone" drive gone "HH Parent"
  check "it lists the switched-off service Sonnenschein Medienhelfer" listed 'Sonnenschein Medienhelfer'
  check "it lists the service and the Run value of Blauwal" listed 'Blauwal Update-Dienst'
  check "it lists the quarantined startup shortcut, named by its target's description" listed 'Sonnenschein Player'
  check "it lists the 32-bit Run value of Hagebutt, named by its program's entry in the 32-bit uninstall key" \
    listed 'Hagebutt Wetterwarte'
  check "it lists the 32-bit Run value VokabelErinnerung, an expandable string" listed 'VokabelErinnerung'
  check "it does not list a service of the system's own (DNS-Client)" unlisted 'DNS-Client'
  check "\"Ja, diese Programme:\" is chosen" drive click PCFlinkoloOptimizer 1302
  check "the service Sonnenschein Medienhelfer is ticked" drive tick PCFlinkoloOptimizer $programs 'Sonnenschein Medienhelfer'
  check "the wizard is closed with its close button" drive click PCFlinkoloOptimizer 1001
  check "the main window is closed" drive close PCFlinkoloMain
  wait "$program"
  check "the program ends with exit code 0 and asks nothing (no process was ended)" test $? -eq 0
  check "the background programs of other vendors still run" runs BlauwalUpdate.exe
fi

check "TrkWks is switched off" test "$(start_value TrkWks)" = 4
check "WerSvc is switched off" test "$(start_value WerSvc)" = 4
check "CryptSvc is set to manual" test "$(start_value CryptSvc)" = 3
check "Dnscache is switched off" test "$(start_value Dnscache)" = 4
check "seclogon was manual already and stays" test "$(start_value seclogon)" = 3
for service in "${wine_own_services[@]}"; do
  check "Wine's own service $service keeps its start value" test "$(start_value "$service")" = "${own_start[$service]}"
done
# The services of the Windows functions page, as on a Windows 7 PC: the run leaves them to that page.
declare -A windows7_start=([AeLookupSvc]=3 [UxSms]=2 [WPCSvc]=3 [WSearch]=2 [W32Time]=3)
keeps_start() {  # service, start value; says what it found when it differs
  local found
  found=$(start_value "$1")
  [ "$found" = "$2" ] && return 0
  echo "  $1 starts with '$found'; its lines in log.txt:"
  grep -a "\"$1\"" "$(find "$WINEPREFIX/drive_c/users" -name log.txt -path '*Kestrow Software/PC Flinkolo*' | head -1)"
  return 1
}
for service in "${!windows7_start[@]}"; do
  check "the Windows function's service $service keeps its Windows 7 start value" \
    keeps_start "$service" "${windows7_start[$service]}"
done

log=$(find "$WINEPREFIX/drive_c/users" -name log.txt -path '*Kestrow Software/PC Flinkolo*' | head -1)
today=$(date +%Y-%m-%d)
check "log.txt holds the TrkWks change" grep -q "^\"ChangeService\",\"TrkWks\",\"2\",\"4\",\"\",\"\",\"$today\"\$" <(tr -d '\r' < "$log")
check "log.txt holds no service of Wine's own" test -z "$(grep -E '"(RpcSs|PlugPlay|Eventlog|Schedule)"' "$log")"
check "every line of log.txt ends in CR LF" test "$(grep -c $'\r$' "$log")" -eq "$(wc -l < "$log")"

# The autostart step, against what the demo machine was seeded with.
# grep reads the lines itself: in a pipe, its early end after a match would fail the writer.
# The log is written in the Windows code page.
logged_line() { grep -qxF "$1" <(iconv -f CP1252 -t UTF-8 "$log" | tr -d '\r'); }
csv() { local text=${1//\"/\"\"}; printf '"%s"' "$text"; }
value_there() { wine_call reg query "$1" /v "$2" >/dev/null 2>&1; }
value_gone() { ! value_there "$@"; }
mentions() { grep -qF "$1" "$log"; }
mentions_not() { ! mentions "$1"; }
check "the service of another vendor BlauwalUpdate is switched off" test "$(start_value BlauwalUpdate)" = 4
check "log.txt holds the BlauwalUpdate change" grep -q '^"ChangeService","BlauwalUpdate","3","4",' "$log"
while IFS="|" read -r -u 3 name start type display image; do
  case "$name" in ''|'#'*) continue ;; esac
  check "the service $name of another vendor is switched off" test "$(start_value "$name")" = 4
  check "log.txt holds the $name change from $start to 4" \
    logged_line "\"ChangeService\",\"$name\",\"$start\",\"4\",\"\",\"\",\"$today\""
done 3< "$source/demo/services.txt"
# The default allowed list holds the Sidebar's command line, which the step leaves alone.
allowed='C:\Program Files\Windows Sidebar\sidebar.exe /autoRun'
while IFS="|" read -r -u 3 hive key name type data; do
  case "$hive" in ''|'#'*) continue ;; esac
  # Run32 and RunOnce32: the keys of the 32-bit programs, named in the log as the program reaches them.
  software=Software
  [[ $key == *32 ]] && software='SOFTWARE\Wow6432Node'
  path="$hive\\$software\\Microsoft\\Windows\\CurrentVersion\\${key%32}"
  if [ "$data" = "$allowed" ]; then
    check "the allowed $key value $name of $hive stays" value_there "$path" "$name"
    check "log.txt holds nothing of the allowed value $name" mentions_not "$(csv "$name")"
    continue
  fi
  kind=AutoStartDel
  [[ $key == RunOnce* ]] && kind=RunOnceDel
  check "the $key value $name ($type) of $hive is taken out" value_gone "$path" "$name"
  check "log.txt holds the removal of the $key value $name with its data as it stood" \
    logged_line "\"RegDelete\",$(csv "$path"),$(csv "$name"),$(csv "$data"),\"$kind\",\"\",\"$today\""
done 3< "$source/demo/autostart.txt"
quarantine=$(dirname "$log")/Quarantine
declare -A quarantine_of=([user]=Startup [common]=CommonStartup)
while IFS="|" read -r -u 3 place name target arguments; do
  case "$place" in ''|'#'*) continue ;; esac
  folder=$(startup_folder "$place") kept="$quarantine/${quarantine_of[$place]}/$name"
  if [ -n "$target" ]; then
    check "the shortcut $name is taken out of the $place startup folder" test ! -e "$folder/$name"
    check "the shortcut $name lies in Quarantine\\${quarantine_of[$place]} as it was" cmp -s "$kept" "$WINEPREFIX/seeded/$place/$name"
  else
    check "the $place startup folder keeps its $name" cmp -s "$folder/$name" "$WINEPREFIX/seeded/$place/$name"
    check "the $name of the $place startup folder is not quarantined" test ! -e "$kept"
  fi
done 3< "$source/demo/startup.txt"
check "log.txt holds no line for the quarantined shortcuts" mentions_not '.lnk"'

if ! $end_processes; then
  check "the allowed service SunHelperSvc is back at its start value before the run" test "$(start_value SunHelperSvc)" = 3
  check "log.txt holds the SunHelperSvc change" grep -q '^"ChangeService","SunHelperSvc","3","4",' "$log"
  check "GreenList holds the key SunHelperSvc" grep -q '|SunHelperSvc' \
    <(wine_call reg query 'HKCU\Software\Kestrow Software\PC Flinkolo' /v GreenList)
fi

# Removed autostart values and quarantined shortcuts are not counted as changes; a service
# switched on again is, as every change of a start type.
counted=$(grep -c -E '^"ChangeService",|^"SchTaskDeactivate","ScheduledDefrag",' "$log")
$end_processes || counted=$((counted + 1))
tuned=$(wine_call reg query 'HKCU\Software\Kestrow Software\PC Flinkolo' /v tunedcount | tr -d '\r' |
  sed -n 's/.*REG_DWORD *0x\([0-9a-f]*\).*/\1/p')
# An add-on counts once, with all its values.
counted=$((counted + $(grep '"deactIEaddon"' "$log" | cut -d, -f2 | sort -u | wc -l)))
check "tunedcount counts the $counted logged service, defragmentation and add-on changes" test "$((16#${tuned:-0}))" -eq "$counted"
check "lastoptimize is today" grep -q "$today" <(wine_call reg query 'HKCU\Software\Kestrow Software\PC Flinkolo' /v lastoptimize)

# The Internet Explorer add-ons of the demo machine, those of the 32-bit browser among them: every
# value logged, every key gone.
extensions='HKLM\SOFTWARE\Microsoft\Internet Explorer\Extensions'
extensions32='HKLM\SOFTWARE\Wow6432Node\Microsoft\Internet Explorer\Extensions'
toolbar="$extensions\\{3C9A1E52-7B04-4D6F-A8E1-2F5B6C7D8E90}" menu_entry="$extensions\\{8D2F4B61-0C3E-4A7D-9E5B-6A1C2D3E4F70}"
lookup="$extensions32\\{5E7B2C14-9A3D-4F60-B1C8-7D2E4F5A6B39}"
for addon in "$toolbar" "$menu_entry" "$lookup"; do
  check "the add-on $addon is gone" test "$(wine_call reg query "$addon" >/dev/null 2>&1; echo $?)" -ne 0
done
logged() {  # add-on, value name, data, description
  logged_line "$(printf '"RegDelete","%s","%s","%s","deactIEaddon","%s","%s"' "$1" "$2" "$3" "$4" "$today")"
}
named="Internet Explorer Add-On 'Blauwal Suche'" unknown='Unbekanntes Internet Explorer Add-On'
check "log.txt holds the toolbar's button text, the add-on named by the text of its module" \
  logged "$toolbar" ButtonText '@%ProgramFiles%\Blauwal Software\BlauwalToolbar.dll,-101' "$named"
check "log.txt holds the toolbar's command" \
  logged "$toolbar" Exec 'C:\Program Files\Blauwal Software\BlauwalUpdate.exe /suche' "$named"
check "log.txt holds the menu entry's text, the add-on without a button text unknown" \
  logged "$menu_entry" MenuText 'Mit Flotte drucken' "$unknown"
check "log.txt holds the menu entry's script" \
  logged "$menu_entry" Script 'C:\Program Files\Flotte Drucker\drucken.htm' "$unknown"
button="Internet Explorer Add-On 'Nachschlagen'"
check "log.txt holds the 32-bit add-on's button text under its key in the 32-bit view, the add-on named by it" \
  logged "$lookup" ButtonText 'Nachschlagen' "$button"
check "log.txt holds the 32-bit add-on's command, an expandable string" \
  logged "$lookup" Exec '%ProgramFiles(x86)%\Zaunkönig Software\Vokabeltrainer\VokabelTrainer.exe /nachschlagen' "$button"
# The values of the add-on keys in demo/machine.reg.
addon_values=$(iconv -f CP1252 -t UTF-8 "$source/demo/machine.reg" | tr -d '\r' |
  awk '/^\[/ { addon = /Internet Explorer\\Extensions\\/ } addon && /^"/' | wc -l)
check "log.txt holds one line for each of the $addon_values values of the three add-ons" \
  test "$(grep -c '"deactIEaddon"' "$log")" -eq "$addon_values"

# The temporary folders: emptied, but for what a running program holds open, and never
# through a link into a folder elsewhere.
user_temp=$(winepath -u "$(wine_call cmd /c echo %TEMP% | tr -d '\r')")
windows_temp=$(winepath -u 'C:\windows\temp')
files_in() { (cd "$1" 2>/dev/null && find . -type f | sort | tr '\n' ' '); }
if $end_processes; then
  check "the user's temporary folder is emptied (the player holding a file was ended first)" \
    test -z "$(files_in "$user_temp")"
else
  check "the user's temporary folder keeps only the file the running player holds open" \
    test "$(files_in "$user_temp")" = "./SunPlayer/puffer.tmp "
fi
check "the Windows temporary folder is emptied" test -z "$(files_in "$windows_temp")"
check "the folder that a link in the temporary folder points to keeps its files" \
  test -f "$WINEPREFIX/drive_c/Daten/Sicherung/wichtig.txt"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
