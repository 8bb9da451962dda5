#!/usr/bin/env bash
# The result of a quick optimization of the seeded demo machine, as the start after the restart
# shows it:
#   - the "/stat" start shows the statistics window, and no main window while it is open: the
#     count of processes before the run, the other changed elements (tunedcount), the scale of
#     the chart kept in MaxProcesses;
#   - "Ansicht..." shows the past changes, with the statistics window disabled until they are
#     closed: every service, autostart value, quarantined shortcut and add-on the run changed,
#     one row each; a deleted RunOnce value is not listed;
#   - OK closes the statistics window and the main window appears; closed, the program ends.
# usage: statistics_after_a_run.sh WINDOWS_BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source=$2
. "$(dirname "$0")/wine-env.sh"
wine_demo_machine_up "$build" "$source"
drive() { WINE_CALL_TIMEOUT=70 wine_call 'C:\tests\drive.exe' "$@"; }
not_showing() { ! drive showing "$1" "$2"; }
disabled() { drive usable "$1"; [ $? -eq 3 ]; }
# Waits up to 30 s until no visible control of the window reads the text.
stops_showing() {  # window class, text
  for _ in $(seq 1 60); do
    drive showing "$1" "$2" || return 0
    sleep 0.5
  done
  return 1
}
setting() {  # value name: its number, or nothing
  local hex
  hex=$(wine_call reg query 'HKCU\Software\Kestrow Software\PC Flinkolo' /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n 's/.*REG_DWORD *0x\([0-9a-f]*\).*/\1/p')
  [ -n "$hex" ] && echo $((16#$hex))
}

# The quick optimization, the processes kept; the wizard closed after the run. Under load Wine now
# and then fails to bring up the first window of a fresh prefix; the machine is then made once more.
for attempt in 1 2; do
  wine_call 'C:\tests\pcflinkolo.exe' &
  program=$!
  sleep 2  # the program brings up the prefix's desktop before the helper looks at it
  drive press PCFlinkoloMain 2001 && break
  echo "attempt $attempt: no main window"
  [ "$attempt" = 2 ] && { echo "FAIL the quick optimization opens the wizard"; exit 1; }
  wine_prefix_down
  wait "$program" 2>/dev/null
  wine_demo_machine_up "$build" "$source"
done
echo "ok   the quick optimization opens the wizard"
passed=$((passed + 1))
check "Next leads to the processes page" drive press PCFlinkoloOptimizer 1003
check "Next starts the run, the processes are kept" drive click PCFlinkoloOptimizer 1003
check "the optimization runs to its end" run_ends PCFlinkoloOptimizer 1003
check "the wizard is closed with its close button" drive press PCFlinkoloOptimizer 1001
check "the main window is closed" drive close PCFlinkoloMain
check "the program ends" ends "$program"
previous=$(setting PreviousProcessCount) tuned=$(setting tunedcount)
check "the run stored the count of processes before it" test -n "$previous"
check "the run counted its changes" test "${tuned:-0}" -gt 0

# The start after the restart.
wine_call 'C:\tests\pcflinkolo.exe' /stat &
program=$!
check "\"/stat\" shows the statistics window" shows PCFlinkoloStatistics "Resultat der Optimierung"
check "and no main window while it is open" drive gone PCFlinkoloMain
check "bar 1 shows the $previous processes before the run" drive showing PCFlinkoloStatistics "$previous"
check "\"Sonstiges\" shows the $tuned other changed elements" drive showing PCFlinkoloStatistics "$tuned"
scale=$(setting MaxProcesses)
check "the chart's scale $scale holds the count before the run, rounded up to ten" \
  test "${scale:-0}" -ge $(((previous + 9) / 10 * 10))
check "the past changes are not shown yet" not_showing PCFlinkoloChanges "Vergangene Änderungen zeigen"
check "\"Ansicht...\" is clicked" drive click PCFlinkoloStatistics 3201
check "it shows the past changes" shows PCFlinkoloChanges "Vergangene Änderungen zeigen"
check "the statistics window waits, disabled" disabled PCFlinkoloStatistics

# What the run changed, one row each.
changes=3101
once() {  # the row's text
  local rows
  rows=$(drive rows PCFlinkoloChanges $changes "$1" | tr -d '\r')
  [ "$rows" = 1 ] || { echo "     \"$1\" is listed ${rows:-?} times"; return 1; }
}
check "the service of Blauwal switched off" once "Dienst 'Blauwal Update-Dienst' deaktiviert"
while IFS="|" read -r -u 3 name start type display image; do
  case "$name" in ''|'#'*) continue ;; esac
  check "the service $name switched off" once "Dienst '$display' deaktiviert"
done 3< "$source/demo/services.txt"
check "the Run value of Blauwal, named by its program" once "Autostart von 'Blauwal Update-Dienst' deaktiviert"
check "the 32-bit Run value of Hagebutt" once "Autostart von 'Hagebutt Wetterwarte' deaktiviert"
check "the quarantined shortcut, named by its target" once "Autostart von 'Sonnenschein Player' deaktiviert"
check "the toolbar of several values, once under its description" once "Internet Explorer Add-On 'Blauwal Suche'"
# The only autostart of Eichhorn's program is a RunOnce value.
check "the RunOnce value of Eichhorn is not listed" \
  test "$(drive rows PCFlinkoloChanges $changes "Autostart von 'Eichhorn Echtzeitschutz' deaktiviert" | tr -d '\r')" = 0

check "the past changes are closed" drive click PCFlinkoloChanges 3102
check "they are gone" stops_showing PCFlinkoloChanges "Vergangene Änderungen zeigen"
check "the statistics window takes input again" drive usable PCFlinkoloStatistics
check "OK closes the statistics window" drive click PCFlinkoloStatistics 3202
check "which goes" drive gone PCFlinkoloStatistics
check "the main window appears" shows PCFlinkoloMain "Zuletzt optimiert: heute"
check "the main window is closed" drive close PCFlinkoloMain
check "the program ends" ends "$program"
check "with exit code 0" test "$exit_code" -eq 0

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
