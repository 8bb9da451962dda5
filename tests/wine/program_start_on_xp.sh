#!/usr/bin/env bash
# "/start" on Windows XP registers the program in RunOnce with its bare path.
set -uo pipefail
. "$(dirname "$0")/wine-env.sh"
program=$1 drive=$2
wine_prefix_up
wine_set_version winxp
wine_install "$program" "$drive"

wine_call 'C:\tests\pcflinkolo.exe' /start &
pid=$!
wine_call 'C:\tests\drive.exe' close PCFlinkoloMain || { echo "FAIL: no main window"; exit 1; }
wait "$pid" || { echo "FAIL: exit code $?"; exit 1; }

value=$(wine_call reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\RunOnce' /v 'PC Flinkolo' |
  tr -d '\r' | sed -n 's/^ *PC Flinkolo *REG_SZ *//p')
if [ "$value" = 'C:\tests\pcflinkolo.exe' ]; then
  echo "ok: RunOnce \"PC Flinkolo\" = $value"
  exit 0
fi
echo "FAIL: RunOnce \"PC Flinkolo\" = [$value]"
exit 1
