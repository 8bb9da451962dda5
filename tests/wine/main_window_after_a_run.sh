#!/usr/bin/env bash
# The real program's main window after a quick optimization, worked through its windows:
#   - when the wizard is closed after the run, the main window shows the day of the run at once;
#   - closed during a run, with Yes to "Wollen Sie wirklich abbrechen?", the main window stays until
#     the run has stopped, and then the program ends with exit code 0.
# usage: main_window_after_a_run.sh WINDOWS_BUILD_DIR
set -uo pipefail
build=$1
. "$(dirname "$0")/wine-env.sh"
wine_prefix_up
wine_install "$build/pcflinkolo.exe" "$build/drive.exe"
wine_install_program_folders "$build"

drive() { WINE_CALL_TIMEOUT=70 wine_call 'C:\tests\drive.exe' "$@"; }

# The day of the run, once the wizard is closed.
wine_call 'C:\tests\pcflinkolo.exe' &
program=$!
check "the main window has never optimized" shows PCFlinkoloMain "Zuletzt optimiert: Noch nie"
check "the quick optimization opens the wizard" drive press PCFlinkoloMain 2001
check "Next leads to the processes page" drive press PCFlinkoloOptimizer 1003
check "Next starts the run, the processes are kept" drive click PCFlinkoloOptimizer 1003
check "the optimization runs to its end" run_ends PCFlinkoloOptimizer 1003
check "the main window still shows the date from before while the wizard is open" \
  drive showing PCFlinkoloMain "Zuletzt optimiert: Noch nie"
check "the wizard is closed with its close button" drive press PCFlinkoloOptimizer 1001
check "the main window shows the day of the run" drive showing PCFlinkoloMain "Zuletzt optimiert: heute"
check "the main window is closed" drive close PCFlinkoloMain
check "the program ends" ends "$program"
check "with exit code 0" test "$exit_code" -eq 0

# Closed during a run: the program ends once the run has stopped.
wine_call 'C:\tests\pcflinkolo.exe' &
program=$!
check "the main window shows the day of the last run" shows PCFlinkoloMain "Zuletzt optimiert: heute"
check "the quick optimization opens the wizard again" drive press PCFlinkoloMain 2001
check "Next leads to the processes page" drive press PCFlinkoloOptimizer 1003
check "Next starts the run" drive click PCFlinkoloOptimizer 1003
check "the run works" shows PCFlinkoloOptimizer "Abbrechen"
check "the main window is closed during the run" drive close PCFlinkoloMain
check "which asks whether to cancel, answered Yes" drive answer "PC Flinkolo" 6
check "the program ends once the run has stopped" ends "$program"
check "with exit code 0" test "$exit_code" -eq 0

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
