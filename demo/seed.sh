#!/usr/bin/env bash
# Makes the Wine prefix in $WINEPREFIX a Windows 7 PC with something to optimize: the
# registry of demo/machine.reg, the files of demo/temp_files.txt in the temporary folders,
# the programs of other vendors listed in demo/programs.txt (built into the Windows build
# folder given), and those of them that run in the background started.
# usage: seed.sh WINDOWS_BUILD_DIR
set -euo pipefail
build=${1:?usage: seed.sh WINDOWS_BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:?WINEPREFIX must name the prefix to seed}"

timeout 120 wine regedit /s "$(winepath -w "$here/machine.reg")"
unix_path() { winepath -u "$(timeout 60 wine cmd /c echo "$1" | tr -d '\r')"; }
declare -A temp_folder=([TEMP]=$(unix_path '%TEMP%') [WINDIR]=$(unix_path '%windir%\temp'))
while IFS='|' read -r folder path kind target; do
  case "$folder" in ''|'#'*) continue ;; esac
  file="${temp_folder[$folder]}/${path//\\//}"
  mkdir -p "$(dirname "$file")"
  case "$kind" in
    link)
      target=$(winepath -u "$target")
      mkdir -p "$target"
      echo "Wichtig" > "$target/wichtig.txt"
      ln -sfn "$target" "$file" ;;
    *)
      echo "Vorläufig" > "$file"
      if [ "$kind" = read-only ]; then chmod a-w "$file"; fi ;;
  esac
done < "$here/temp_files.txt"
while IFS='|' read -r target place state; do
  case "$target" in ''|'#'*) continue ;; esac
  folder="$WINEPREFIX/drive_c/Program Files/$(dirname "${place//\\//}")"
  mkdir -p "$folder"
  cp "$build/$target.${place##*.}" "$folder/$(basename "${place//\\//}")"
  if [ "$state" = running ]; then
    wine "C:\\Program Files\\$place" >/dev/null 2>&1 &
  fi
done < "$here/programs.txt"
sleep 2  # the background programs are up
