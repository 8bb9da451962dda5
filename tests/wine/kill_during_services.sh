#!/usr/bin/env bash
# The program is killed hard (kill -9) again and again at a spread of moments while a quick
# optimization switches services off on the seeded demo machine. After every kill, each service
# whose start value differs from the seed must have its "ChangeService" line, and log.txt must
# hold no torn line: a change is never made without its record.
# usage: kill_during_services.sh WINDOWS_BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source=$2
. "$(dirname "$0")/wine-env.sh"
wine_prefix_up
bash "$source/demo/seed.sh" "$build" || { echo "FAIL: seeding"; exit 1; }
wine_install "$build/pcflinkolo.exe" "$build/drive.exe"

drive() { WINE_CALL_TIMEOUT=60 wine_call 'C:\tests\drive.exe' "$@"; }
program_pids() { prefix_pids '^C:\\tests\\pcflinkolo\.exe'; }
# The services of the seed: those of machine.reg and those seed.sh made from services.txt.
seed_all=$WINEPREFIX/seed-all.reg
{ cat "$source/demo/machine.reg" && echo && tail -n +2 "$WINEPREFIX/demo-seed.reg"; } > "$seed_all" ||
  { echo "FAIL: no seed registry"; exit 1; }
seed_reg=$(winepath -w "$seed_all")
log_dir=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Kestrow\ Software/PC\ Flinkolo
export_file=$WINEPREFIX/drive_c/services.reg

failures=0
kills=0
declare -a lines_at
# Most kills land when the stage has written its n-th line (the stage writes its lines within
# milliseconds, so a watcher kills the moment the line is there), a few before and one after it.
kill_at_line() {  # n: kills the program as soon as log.txt holds n lines
  python3 - "$log_dir/log.txt" "$1" "$(program_pids)" <<'WATCH'
import os, signal, sys, time
path, lines, pids = sys.argv[1], int(sys.argv[2]), sys.argv[3].split()
deadline = time.time() + 20
while time.time() < deadline:
    try:
        with open(path, 'rb') as f:
            if f.read().count(b'\r\n') >= lines:
                break
    except OSError:
        pass
for pid in pids:
    os.kill(int(pid), signal.SIGKILL)
WATCH
}
delays=(before:0.3 before:0.7 line:1 line:1 line:2 line:3 line:4 line:5 line:6 line:8 line:10 line:12 after:3)
# Starts the program and its run; under load Wine now and then brings up no first window, and
# the program is then started once more.
start_run() {
  local attempt
  for attempt in 1 2 3; do
    wine_call 'C:\tests\pcflinkolo.exe' >/dev/null 2>&1 &
    launcher=$!
    sleep 2  # the program brings up the prefix's desktop before the helper looks at it
    drive click PCFlinkoloMain 2001 && drive click PCFlinkoloOptimizer 1003 &&
      drive click PCFlinkoloOptimizer 1003 && return 0
    echo "attempt $attempt: the run could not be started"
    stop_program
  done
  return 1
}
stop_program() {
  local pids
  pids=$(program_pids)
  [ -n "$pids" ] && kill -9 $pids
  wait "$launcher" 2>/dev/null
  for _ in $(seq 1 50); do [ -z "$(program_pids)" ] && break; sleep 0.1; done
}
for delay in "${delays[@]}"; do
  wine_call regedit /s "$seed_reg"
  rm -f "$log_dir/log.txt"
  if ! start_run; then
    echo "FAIL [$delay]: the run could not be started"
    failures=$((failures + 1))
    continue
  fi
  case $delay in
    line:*) kill_at_line "${delay#*:}" ;;
    *) sleep "${delay#*:}" ;;
  esac
  stop_program
  kills=$((kills + 1))

  wine_call reg export 'HKLM\SYSTEM\CurrentControlSet\Services' 'C:\services.reg' /y >/dev/null 2>&1
  if [ ! -f "$log_dir/log.txt" ]; then  # killed before the run opened its log
    mkdir -p "$log_dir"
    : > "$log_dir/log.txt"
  fi
  result=$(python3 "$source/tests/wine/check_service_records.py" "$seed_all" "$export_file" \
    "$log_dir/log.txt")
  rc=$?
  echo "kill at $delay: ${result##*$'\n'}"
  if [ $rc -ne 0 ]; then
    echo "$result"
    echo "FAIL [$delay]: a change without its record, or a torn line"
    failures=$((failures + 1))
  fi
  lines_at+=("$(sed -n 's/.* \([0-9]*\) lines.*/\1/p' <<< "${result##*$'\n'}")")
done
# Kills inside the stage leave fewer lines than the stage writes when it is not cut short.
full=${lines_at[-1]:-0}
inside=0
for n in "${lines_at[@]}"; do [ "${n:-0}" -gt 0 ] && [ "${n:-0}" -lt "$full" ] && inside=$((inside + 1)); done
echo "$kills kills, $inside of them inside the services stage, $failures failures"
[ "$failures" -eq 0 ]
