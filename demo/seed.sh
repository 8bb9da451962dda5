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
# The programs that can be uninstalled for real (demo/uninstall.txt): their files under Program Files,
# with the uninstaller, and their uninstall entries, imported at once.
entries=$(mktemp --suffix=.reg)
reg_text() { local text=${1//\\/\\\\}; printf '"%s"' "${text//\"/\\\"}"; }
declare -A display_name
{
  printf 'Windows Registry Editor Version 5.00\r\n'
  while IFS='|' read -r key folder files options name publisher version parent; do
    case "$key" in ''|'#'*) continue ;; esac
    display_name[$key]=$name
    place="C:\\Program Files\\$folder"
    if [ -z "$parent" ]; then
      unix_folder="$WINEPREFIX/drive_c/Program Files/${folder//\\//}"
      mkdir -p "$unix_folder"
      cp "$build/demo_uninstaller.exe" "$unix_folder/Deinstallieren.exe"
      IFS=, read -ra program_files <<< "$files"
      for file in "${program_files[@]}"; do
        mkdir -p "$(dirname "$unix_folder/${file//\\//}")"
        echo "$name" > "$unix_folder/${file//\\//}"
      done
    fi
    uninstall="\"$place\\Deinstallieren.exe\" /remove \"$key\"${options:+ $options}"
    printf '\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s]\r\n' "$key"
    for value in DisplayName:"$name" Publisher:"$publisher" DisplayVersion:"$version" \
                 InstallLocation:"$place" UninstallString:"$uninstall"; do
      printf '"%s"=%s\r\n' "${value%%:*}" "$(reg_text "${value#*:}")"
    done
    if [ -n "$parent" ]; then
      printf '"ParentKeyName"=%s\r\n"ParentDisplayName"=%s\r\n"IsMinorUpgrade"=dword:00000001\r\n' \
        "$(reg_text "$parent")" "$(reg_text "${display_name[$parent]:-}")"
    fi
  done < "$here/uninstall.txt"
} | iconv -f UTF-8 -t UTF-16 > "$entries"
timeout 120 wine regedit /s "$(winepath -w "$entries")"
rm -f "$entries"
