#!/usr/bin/env bash
# Benchmark, run on demand (scripts/bench.sh): how long the program takes from its start
# to its main window under Wine, next to notepad.exe, in a freshly made prefix: starts in
# the prefix's first session (task scheduler started, as the tests and the demo machine
# have it), in a later session (the scheduler not started yet, as after every new start of
# Wine), and starts that each open a session of their own. Prints each start and the
# median in seconds.
# usage: start_time.sh [ROUNDS]  (the Windows build must be there: scripts/build.sh windows)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
rounds=${1:-3}
build=$root/build/win
[ -x "$build/pcflinkolo.exe" ] && [ -x "$build/drive.exe" ] || { echo "build the Windows program first" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a "$0" "$@"; fi

. bench/fresh_prefix.sh  # made afresh, as a new machine
mkdir -p "$WINEPREFIX/drive_c/tests"
cp "$build/pcflinkolo.exe" "$build/drive.exe" "$WINEPREFIX/drive_c/tests/"
# With everything the program loads at its start: pictures, theme and help.
for folder in pictures Styles help; do
  if [ -d "$build/$folder" ]; then cp -r "$build/$folder" "$WINEPREFIX/drive_c/tests/"; fi
done

now() { date +%s%N; }
# Seconds from the start of the program to its window (the helper polls every 20 ms).
start_to_window() {  # program, window class
  local t0 t1 pid
  t0=$(now)
  timeout 120 wine "$1" >/dev/null 2>&1 &
  pid=$!
  timeout 120 wine 'C:\tests\drive.exe' wait "$2"
  t1=$(now)
  timeout 60 wine 'C:\tests\drive.exe' close "$2" >/dev/null
  wait "$pid" || true
  echo "scale=3; ($t1 - $t0) / 1000000000" | bc
}
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
new_session() {
  wineserver -k 2>/dev/null || true
  wineserver -w
}
measure() {  # label [new]: with "new", each start opens a session of its own
  local program=() notepad=()
  for _ in $(seq 1 "$rounds"); do
    [ "${2:-}" = new ] && new_session
    program+=("$(start_to_window 'C:\tests\pcflinkolo.exe' PCFlinkoloMain)")
    [ "${2:-}" = new ] && new_session
    notepad+=("$(start_to_window notepad.exe Notepad)")
  done
  printf '%-42s pcflinkolo.exe %s  median %s s\n' "$1" "${program[*]}" "$(median "${program[@]}")"
  printf '%-42s notepad.exe    %s  median %s s\n' "" "${notepad[*]}" "$(median "${notepad[@]}")"
}

timeout 120 wine net start schedule >/dev/null 2>&1 || true
measure "first session, task scheduler started:"
new_session
timeout 120 wine cmd /c exit >/dev/null 2>&1  # the new session is up; the scheduler is not
measure "later session, task scheduler not started:"
measure "each start in a session of its own:" new
