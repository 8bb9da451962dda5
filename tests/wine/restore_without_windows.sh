#!/usr/bin/env bash
# A quick optimization of the seeded demo machine through the program's windows, then
# "pcflinkolo.exe /restore" from a command prompt with the task scheduler stopped, as in Safe Mode:
# it ends with exit code 0, the machine is as it was before the optimization (round_trip_lib.sh says
# what is compared), the report next to the change log has a line for each row, and a second run
# changes nothing. The restore wizard opened afterwards shows every row "wieder da", none ticked.
# Wine's task scheduler lists no tasks, so the demo machine's optimization switches none off: what
# /restore does with task rows while the scheduler does not run is tested on the fake machine.
# usage: restore_without_windows.sh WINDOWS_BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
. "$here/round_trip_lib.sh"

optimize_demo_machine
check "the main window is closed" drive close PCFlinkoloMain
wait "$program"
check "the program ends with exit code 0" test $? -eq 0

# Wine's task scheduler takes no stop: it is switched off and the session started anew, so that it
# does not run and cannot be started, as in Safe Mode.
wine_call sc config schedule start= disabled >/dev/null 2>&1
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
wineserver -p
scheduler_stopped() { wine_call sc query schedule 2>/dev/null | grep -q 'STATE *: *1 *STOPPED'; }
check "the task scheduler is stopped" scheduler_stopped

report=$(dirname "$(find "$WINEPREFIX/drive_c/users" -name log.txt -path '*Kestrow Software/PC Flinkolo*' | head -1)")/restore-report.txt
# From a command prompt, as in Safe Mode; the prompt's exit code is the program's.
restore() { WINE_CALL_TIMEOUT=120 wine_call cmd /c 'C:\tests\pcflinkolo.exe /restore' > "$WINEPREFIX/console.txt" 2>&1; }
restore
check "/restore ends with exit code 0" test $? -eq 0
check "the task scheduler was not started" scheduler_stopped
snapshot "$WINEPREFIX/after"
check_given_back "$WINEPREFIX/after"

# The report is in the ANSI code page with CR LF line ends.
report_lines() { iconv -f cp1252 -t utf-8 "$report" | tr -d '\r'; }
rows=$(report_lines | grep -c ' | ')
check "the report has a line for each row" test "$rows" -gt 10
check "every row of the report is back" test "$(report_lines | grep ' | ' | grep -vc ' | wieder da$')" -eq 0
check "the report ends with its summary" test "$(report_lines | tail -1)" = "Alle $rows Änderungen sind rückgängig gemacht."
check "the console shows the report" grep -q "Bericht: " "$WINEPREFIX/console.txt"

restore
check "a second /restore ends with exit code 0" test $? -eq 0
snapshot "$WINEPREFIX/again"
for part in services run-HKCU run-HKLM run-HKLM32 addons addons32; do
  check "the second /restore changed nothing in $part" cmp -s "$WINEPREFIX/after/$part.reg" "$WINEPREFIX/again/$part.reg"
done
for place in user common; do
  check "the second /restore changed nothing in the $place startup folder" \
    cmp -s "$WINEPREFIX/after/startup-$place.txt" "$WINEPREFIX/again/startup-$place.txt"
done
check "the second /restore says that every row was back already" \
  test "$(report_lines | grep ' | ' | grep -vc ' | nichts (war schon wieder da) | wieder da$')" -eq 0

wine_call 'C:\tests\pcflinkolo.exe' > "$WINEPREFIX/program.log" 2>&1 &
program=$!
check "the undo button opens the restore wizard" drive click PCFlinkoloMain 2003
check "Next shows the list" drive click PCFlinkoloRestore 3003
drive column PCFlinkoloRestore 3005 2 > "$WINEPREFIX/states.txt"
check "the list has every row" test "$(grep -c . "$WINEPREFIX/states.txt")" -eq "$rows"
check "every row is \"wieder da\" and none is ticked" test "$(grep -vc '^0|wieder da' "$WINEPREFIX/states.txt")" -eq 0
restore
check "/restore undoes nothing while the program runs" test $? -eq 2
check "it says so" env LC_ALL=C grep -q "PC Flinkolo l.uft noch" "$WINEPREFIX/console.txt"
check "the restore wizard is closed with its close button" drive click PCFlinkoloRestore 3001
check "the main window is closed" drive close PCFlinkoloMain
wait "$program"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
