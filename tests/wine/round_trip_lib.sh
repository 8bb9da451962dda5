# Shared by the round trips of the undo: the seeded demo machine, a quick optimization of it worked
# through the program's windows, snapshots of every place the optimization changes, and the checks
# that a snapshot taken after an undo gives the machine back as it was before the optimization.
# Services, the Run keys of both hives and that of the 32-bit programs' view of HKLM, the Internet
# Explorer add-ons of both views and both startup folders are compared value by value with the type
# and file by file with the content. RunOnce values are not given back. The demo machine is seeded
# with something of every kind in each of these places (demo/autostart.txt, demo/startup.txt,
# demo/services.txt, demo/machine.reg).
# Needs $build, $source and $here; sourced after wine-env.sh.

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

# Seeds the machine, takes the snapshot "before", runs a quick optimization through the windows
# and takes the snapshot "optimized"; the program's main window stays open (its pid in $program).
optimize_demo_machine() {
  # Under load Wine now and then fails to bring up the first window of a fresh prefix; the whole
  # machine is then made once more.
  for attempt in 1 2; do
    wine_demo_machine_up "$build" "$source"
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
  before=$WINEPREFIX/before optimized=$WINEPREFIX/optimized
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
}

# The snapshot in that folder gives the machine back as it was before the optimization.
check_given_back() {  # folder
  local after=$1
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
}
