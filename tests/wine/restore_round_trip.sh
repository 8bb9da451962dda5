#!/usr/bin/env bash
# A quick optimization and then "Alles rückgängig machen" of the real program on the seeded demo
# machine, worked through its windows: afterwards the services, the Run keys of both hives and that
# of the 32-bit programs' view of HKLM, the Internet Explorer add-ons of both views and both startup
# folders are as they were before the optimization, value by value with the type and file by file
# with the content. RunOnce values are not given back. The demo machine is seeded with something of
# every kind in each of these places (demo/autostart.txt, demo/startup.txt, demo/services.txt,
# demo/machine.reg).
# usage: restore_round_trip.sh WINDOWS_BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"

run=Microsoft\\Windows\\CurrentVersion\\Run
runonce=Microsoft\\Windows\\CurrentVersion\\RunOnce
services=HKLM\\SYSTEM\\CurrentControlSet\\Services
# The software keys of both hives, and of HKLM in the 32-bit programs' view (HKLM32).
declare -A software=([HKCU]='HKEY_CURRENT_USER\Software' [HKLM]='HKEY_LOCAL_MACHINE\Software'
                     [HKLM32]='HKEY_LOCAL_MACHINE\SOFTWARE\Wow6432Node')
run_keys=(HKCU HKLM HKLM32)
# The Internet Explorer add-ons of both views.
declare -A extensions=([addons]='HKLM\SOFTWARE\Microsoft\Internet Explorer\Extensions'
                       [addons32]='HKLM\SOFTWARE\Wow6432Node\Microsoft\Internet Explorer\Extensions')
user_startup() { echo "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/StartUp"; }
common_startup() { echo "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/StartUp"; }
# What the demo machine is seeded with: "hive name" of each RunOnce value (HKLM32 for RunOnce32),
# "folder name" of each startup shortcut.
run_once_values=$(awk -F'|' '!/^#/ && $2 ~ /^RunOnce/ {print $1 ($2 ~ /32$/ ? "32" : ""), $3}' \
  "$source/demo/autostart.txt")
shortcuts=$(awk -F'|' '!/^#/ && $3 != "" {print $1, $2}' "$source/demo/startup.txt")
declare -A quarantine_of=([user]=Startup [common]=CommonStartup)

bring_up() {
  wine_prefix_up
  export WINEPREFIX
  bash "$source/demo/seed.sh" "$build" || { echo "FAIL: seeding"; exit 1; }
  wine_install "$build/pcflinkolo.exe" "$build/drive.exe"
  wine_install_program_folders "$build"
}

drive() { WINE_CALL_TIMEOUT=60 wine_call 'C:\tests\drive.exe' "$@"; }
compare() { python3 "$here/compare_reg_exports.py" "$@"; }
lacks_value() { ! compare has "$@"; }  # export, key, name
lacks_file() { ! grep -q "^$1 " "$2"; }  # file, listing
differ() { test -n "$(compare equal "$1" "$2")"; }

# The machine as it is: the exports and the listings of the startup folders.
snapshot() {  # folder
  local out=$1
  mkdir -p "$out"
  wine_call reg export "$services" "$(winepath -w "$out/services.reg")" /y >/dev/null 2>&1
  for hive in "${run_keys[@]}"; do
    wine_call reg export "${software[$hive]}\\$run" "$(winepath -w "$out/run-$hive.reg")" /y >/dev/null 2>&1
    wine_call reg export "${software[$hive]}\\$runonce" "$(winepath -w "$out/runonce-$hive.reg")" /y >/dev/null 2>&1
  done
  for addons in "${!extensions[@]}"; do
    wine_call reg export "${extensions[$addons]}" "$(winepath -w "$out/$addons.reg")" /y >/dev/null 2>&1
  done
  for place in user common; do
    (cd "$("${place}_startup")" && find . -type f -printf '%P\n' | LC_ALL=C sort | while read -r file; do
      echo "$file $(md5sum < "$file" | cut -d' ' -f1)"
    done) > "$out/startup-$place.txt"
  done
  local log
  log=$(find "$WINEPREFIX/drive_c/users" -name log.txt -path '*Kestrow Software/PC Flinkolo*' | head -1)
  if [ -n "$log" ]; then cp "$log" "$out/log.txt"; else : > "$out/log.txt"; fi
}

# Under load Wine now and then fails to bring up the first window of a fresh prefix; the whole
# machine is then made once more.
for attempt in 1 2; do
  bring_up
  snapshot "$WINEPREFIX/before"
  wine_call 'C:\tests\pcflinkolo.exe' > "$WINEPREFIX/program.log" 2>&1 &
  program=$!
  sleep 2
  WINE_CALL_TIMEOUT=70 wine_call 'C:\tests\drive.exe' click PCFlinkoloMain 2001 && break
  cat "$WINEPREFIX/program.log"
  [ "$attempt" = 2 ] && { echo "FAIL the quick optimization opens the wizard"; exit 1; }
  wine_prefix_down
  wait "$program" 2>/dev/null
done
before=$WINEPREFIX/before after=$WINEPREFIX/after optimized=$WINEPREFIX/optimized
echo "ok   the quick optimization opens the wizard"


check "Next leads to the processes page" drive click PCFlinkoloOptimizer 1003
check "Next starts the run, the processes are kept" drive click PCFlinkoloOptimizer 1003
check "the optimization runs to its end" run_ends PCFlinkoloOptimizer 1003
check "the wizard is closed with its close button" drive click PCFlinkoloOptimizer 1001
sleep 1
snapshot "$optimized"
# The optimization took away something of every kind, or the round trip would prove nothing.
while read -r hive name; do
  check "the RunOnce value $name of $hive is there before the optimization" \
    compare has "$before/runonce-$hive.reg" "${software[$hive]}\\$runonce" "$name"
  check "the optimization took the RunOnce value $name of $hive" \
    lacks_value "$optimized/runonce-$hive.reg" "${software[$hive]}\\$runonce" "$name"
done <<< "$run_once_values"
check "the optimization changed services" differ "$before/services.reg" "$optimized/services.reg"
for hive in "${run_keys[@]}"; do
  check "the optimization took values out of the Run key of $hive" differ "$before/run-$hive.reg" "$optimized/run-$hive.reg"
done
for addons in "${!extensions[@]}"; do
  check "the optimization took the add-ons of ${extensions[$addons]}" differ "$before/$addons.reg" "$optimized/$addons.reg"
done
while read -r place name; do
  check "the shortcut $name is in the $place startup folder before the optimization" \
    grep -q "^$name " "$before/startup-$place.txt"
  check "the optimization took the shortcut $name out of the $place startup folder" \
    lacks_file "$name" "$optimized/startup-$place.txt"
done <<< "$shortcuts"

check "the undo button opens the restore wizard" drive click PCFlinkoloMain 2003
check "\"Alles rückgängig machen\" is chosen" drive click PCFlinkoloRestore 3007
check "Next starts the restore run" drive click PCFlinkoloRestore 3003
restored=false
for _ in $(seq 1 240); do
  drive showing PCFlinkoloRestore "PC neustarten" && { restored=true; break; }
  sleep 0.5
done
check "the restore run ends on its last page" $restored
if ! $restored; then
  # A message of the run is in the way: it is answered, and the test has failed already.
  drive answer 'PC Flinkolo' 1
fi
check "the restore wizard is closed with its close button" drive click PCFlinkoloRestore 3001
check "the main window is closed" drive close PCFlinkoloMain
wait "$program"
check "the program ends with exit code 0" test $? -eq 0
snapshot "$after"

check "every service has its start value from before" compare equal "$before/services.reg" "$after/services.reg"
for hive in "${run_keys[@]}"; do
  check "the Run key of $hive holds its values from before, each with its type" \
    compare equal "$before/run-$hive.reg" "$after/run-$hive.reg"
done
for addons in "${!extensions[@]}"; do
  check "the add-ons of ${extensions[$addons]} hold their values from before, each with its type" \
    compare equal "$before/$addons.reg" "$after/$addons.reg"
done
while read -r hive name; do
  check "the RunOnce value $name of $hive is not given back" \
    lacks_value "$after/runonce-$hive.reg" "${software[$hive]}\\$runonce" "$name"
done <<< "$run_once_values"
for place in user common; do
  check "the $place startup folder holds its files from before" diff "$before/startup-$place.txt" "$after/startup-$place.txt"
done
quarantine=$(find "$WINEPREFIX/drive_c/users" -type d -path '*Kestrow Software/PC Flinkolo/Quarantine' | head -1)
while read -r place name; do
  check "the quarantined shortcut $name stays in quarantine" test -f "$quarantine/${quarantine_of[$place]}/$name"
done <<< "$shortcuts"
check "the restore wrote nothing into the change log" cmp -s "$optimized/log.txt" "$after/log.txt"
check "the change log is not empty" test -s "$after/log.txt"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
