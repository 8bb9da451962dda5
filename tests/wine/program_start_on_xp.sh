#!/usr/bin/env bash
# "/start" on Windows XP registers the program in RunOnce with its bare path, blanks and all,
# unquoted: the program lies in a folder whose name holds a blank, as under Program Files.
set -uo pipefail
. "$(dirname "$0")/wine-env.sh"
program=$1 drive=$2
wine_prefix_up
wine_set_version winxp
wine_install "$drive"
folder="$WINEPREFIX/drive_c/Program Files/PC Flinkolo"
mkdir -p "$folder"
cp "$program" "$folder/"

wine_call 'C:\Program Files\PC Flinkolo\pcflinkolo.exe' /start &
pid=$!
wine_call 'C:\tests\drive.exe' close PCFlinkoloMain || { echo "FAIL: no main window"; exit 1; }
wait "$pid" || { echo "FAIL: exit code $?"; exit 1; }

value=$(wine_call reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\RunOnce' /v 'PC Flinkolo' |
  tr -d '\r' | sed -n 's/^ *PC Flinkolo *REG_SZ *//p')
if [ "$value" = 'C:\Program Files\PC Flinkolo\pcflinkolo.exe' ]; then
  echo "ok: RunOnce \"PC Flinkolo\" = $value"
  exit 0
fi
echo "FAIL: RunOnce \"PC Flinkolo\" = [$value]"
exit 1
