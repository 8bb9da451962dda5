#!/usr/bin/env bash
# The program starts in each run mode, shows its main window, and ends with exit
# code 0 when the user closes that window. The statistics run ("/STAT": the switch is
# matched without regard to case) shows the statistics window first; the main window
# follows once that is closed.
set -uo pipefail
. "$(dirname "$0")/wine-env.sh"
program=$1 drive=$2
wine_prefix_up
wine_install "$program" "$drive"

failures=0
for args in "" "/start" "/STAT" "something else"; do
  # shellcheck disable=SC2086
  wine_call 'C:\tests\pcflinkolo.exe' $args &
  pid=$!
  if [ "$args" = /STAT ] && ! wine_call 'C:\tests\drive.exe' close PCFlinkoloStatistics; then
    echo "FAIL [$args]: no statistics window appeared"
    failures=$((failures + 1))
  fi
  if ! wine_call 'C:\tests\drive.exe' close PCFlinkoloMain; then
    echo "FAIL [$args]: no main window appeared"
    failures=$((failures + 1))
  fi
  wait "$pid"
  rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "FAIL [$args]: exit code $rc"
    failures=$((failures + 1))
  else
    echo "ok   [$args]: main window shown, closed, exit code 0"
  fi
done
echo "$((4 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
