#!/usr/bin/env bash
# A quick optimization and then "Alles rückgängig machen" of the real program on the seeded demo
# machine, worked through its windows: afterwards the machine is as it was before the optimization
# (round_trip_lib.sh says what is compared), and the wizard's last page says that all is back.
# usage: restore_round_trip.sh WINDOWS_BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"

. "$here/round_trip_lib.sh"

optimize_demo_machine
check "the undo button opens the restore wizard" drive click PCFlinkoloMain 2003
check "\"Alles rückgängig machen\" is chosen" drive click PCFlinkoloRestore 3007
check "Next starts the restore run" drive click PCFlinkoloRestore 3003
restored=false
for _ in $(seq 1 240); do
  drive showing PCFlinkoloRestore "PC neustarten" && { restored=true; break; }
  sleep 0.5
done
check "the restore run ends on its last page" $restored
check "the last page says that every change is undone" \
  drive saying PCFlinkoloRestore "Änderungen sind rückgängig gemacht."
if ! $restored; then
  # A message of the run is in the way: it is answered, and the test has failed already.
  drive answer 'PC Flinkolo' 1
fi
check "the restore wizard is closed with its close button" drive click PCFlinkoloRestore 3001
check "the main window is closed" drive close PCFlinkoloMain
wait "$program"
check "the program ends with exit code 0" test $? -eq 0
snapshot "$WINEPREFIX/after"
check_given_back "$WINEPREFIX/after"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
