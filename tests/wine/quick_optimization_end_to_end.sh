#!/usr/bin/env bash
# A whole quick optimization of the real program on a seeded demo machine, worked
# through its windows; afterwards the registry and the bytes of log.txt are checked.
# Processes are not ended here: under Wine that would end Wine's own RPC and device
# services, which Windows protects (the engine's ending of processes has its own test).
# usage: quick_optimization_end_to_end.sh WINDOWS_BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source=$2
. "$(dirname "$0")/wine-env.sh"
bring_up() {
  wine_prefix_up
  export WINEPREFIX
  bash "$source/demo/seed.sh" "$build" || { echo "FAIL: seeding"; exit 1; }
  wine_install "$build/pcflinkolo.exe" "$build/drive.exe"
  cp -r "$build/pictures" "$WINEPREFIX/drive_c/tests/"
}
bring_up

failures=0
check() {  # description, command...
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
drive() { WINE_CALL_TIMEOUT=60 wine_call 'C:\tests\drive.exe' "$@"; }
start_value() {
  wine_call reg query "HKLM\\SYSTEM\\CurrentControlSet\\Services\\$1" /v Start | tr -d '\r' |
    sed -n 's/.*REG_DWORD *0x\([0-9a-f]*\).*/\1/p'
}

# Under load Wine now and then fails to bring up the first window of a fresh prefix; the
# whole machine is then made once more (what went wrong is printed).
for attempt in 1 2; do
  wine_call 'C:\tests\pcflinkolo.exe' > "$WINEPREFIX/program.log" 2>&1 &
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
check "Next starts the run" drive click PCFlinkoloOptimizer 1003
# The run shows the progress page with Next disabled, and ends with Next enabled again.
run_state=running
for _ in $(seq 1 120); do
  drive enabled PCFlinkoloOptimizer 1003
  rc=$?
  [ $rc -eq 1 ] && break  # the window is gone
  [ $rc -eq 3 ] && run_state=seen
  [ $rc -eq 0 ] && [ $run_state = seen ] && { run_state=done; break; }
  sleep 0.5
done
check "the run went through the progress page and ended" test $run_state = done
check "the wizard is closed with its close button" drive click PCFlinkoloOptimizer 1001
check "the main window is closed" drive close PCFlinkoloMain
wait "$program"
check "the program ends with exit code 0 and asks nothing (no process was ended)" test $? -eq 0

check "TrkWks is switched off" test "$(start_value TrkWks)" = 4
check "WerSvc is switched off" test "$(start_value WerSvc)" = 4
check "CryptSvc is set to manual" test "$(start_value CryptSvc)" = 3
check "Dnscache is switched off" test "$(start_value Dnscache)" = 4
check "seclogon was manual already and stays" test "$(start_value seclogon)" = 3

log=$(find "$WINEPREFIX/drive_c/users" -name log.txt -path '*Kestrow Software/PC Flinkolo*' | head -1)
today=$(date +%Y-%m-%d)
check "log.txt holds the TrkWks change" grep -q "^\"ChangeService\",\"TrkWks\",\"2\",\"4\",\"\",\"\",\"$today\"\$" <(tr -d '\r' < "$log")
check "every line of log.txt ends in CR LF" test "$(grep -c $'\r$' "$log")" -eq "$(wc -l < "$log")"
lines=$(wc -l < "$log")
tuned=$(wine_call reg query 'HKCU\Software\Kestrow Software\PC Flinkolo' /v tunedcount | tr -d '\r' |
  sed -n 's/.*REG_DWORD *0x\([0-9a-f]*\).*/\1/p')
check "tunedcount counts the $lines logged changes" test "$((16#${tuned:-0}))" -eq "$lines"
check "lastoptimize is today" grep -q "$today" <(wine_call reg query 'HKCU\Software\Kestrow Software\PC Flinkolo' /v lastoptimize)
vendor_running() { pgrep -f 'BlauwalUpdate' >/dev/null; }
check "the background programs of other vendors still run" vendor_running

echo "$((17 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
