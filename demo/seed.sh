#!/usr/bin/env bash
# Makes the Wine prefix in $WINEPREFIX a Windows 7 PC with something to optimize: the
# registry of demo/machine.reg, the files of demo/temp_files.txt in the temporary folders,
# the Run and RunOnce values of demo/autostart.txt, the services of demo/services.txt, the
# startup folders of demo/startup.txt (shortcuts made by make_shortcut.exe), the programs of
# other vendors listed in demo/programs.txt (built into the Windows build folder given), and
# those of them that run in the background started.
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

# A value line of a REGEDIT4 file: name, type (REG_SZ, REG_EXPAND_SZ or REG_DWORD), data.
reg_value() {
  local name=$1 type=$2 data=$3 bytes
  case "$type" in
    REG_DWORD) printf '"%s"=dword:%08x\n' "$name" "$data" ;;
    REG_EXPAND_SZ)
      bytes=$(printf '%s' "$data" | iconv -f UTF-8 -t CP1252 | od -An -tx1 -v | tr -s ' \n' ',')
      printf '"%s"=hex(2):%s00\n' "$name" "${bytes#,}" ;;
    *)
      data=${data//\\/\\\\}
      printf '"%s"="%s"\n' "$name" "${data//\"/\\\"}" ;;
  esac
}
# The autostart values and the services, imported at once from $WINEPREFIX/demo-seed.reg.
{
  echo REGEDIT4
  declare -A hive_name=([HKCU]=HKEY_CURRENT_USER [HKLM]=HKEY_LOCAL_MACHINE)
  while IFS='|' read -r hive key name type data; do
    case "$hive" in ''|'#'*) continue ;; esac
    # Run32 and RunOnce32: the key of the 32-bit programs, as a 64-bit program reaches it.
    software=Software
    [[ $key == *32 ]] && software='SOFTWARE\Wow6432Node'
    printf '\n[%s\\%s\\Microsoft\\Windows\\CurrentVersion\\%s]\n' "${hive_name[$hive]}" "$software" "${key%32}"
    reg_value "$name" "$type" "$data"
  done < "$here/autostart.txt"
  while IFS='|' read -r name start type display image; do
    case "$name" in ''|'#'*) continue ;; esac
    printf '\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\%s]\n' "$name"
    reg_value Start REG_DWORD "$start"
    reg_value Type REG_DWORD "$type"
    reg_value ErrorControl REG_DWORD 1
    reg_value DisplayName REG_SZ "$display"
    reg_value ImagePath "$([[ $image == *%* ]] && echo REG_EXPAND_SZ || echo REG_SZ)" "$image"
    reg_value ObjectName REG_SZ LocalSystem
  done < "$here/services.txt"
} | iconv -f UTF-8 -t CP1252 > "$WINEPREFIX/demo-seed.reg"
# Kept beside the prefix's drive, where tests that put the machine back find it.
timeout 120 wine regedit /s "$(winepath -w "$WINEPREFIX/demo-seed.reg")"
# The startup folders: shortcuts made as installers make them, and each folder's desktop.ini.
cp "$build/make_shortcut.exe" "$WINEPREFIX/drive_c/"
while IFS='|' read -r folder name target arguments; do
  case "$folder" in ''|'#'*) continue ;; esac
  if [ -n "$target" ]; then
    timeout 60 wine 'C:\make_shortcut.exe' "$folder" "$name" "$target" "$arguments" < /dev/null
  else
    place=$(winepath -u "$(timeout 60 wine 'C:\make_shortcut.exe' "$folder" < /dev/null | tr -d '\r')")
    printf '[.ShellClassInfo]\r\nLocalizedResourceName=@%%SystemRoot%%\\system32\\shell32.dll,-21787\r\n' \
      > "$place/$name"
  fi
done < "$here/startup.txt"
rm -f "$WINEPREFIX/drive_c/make_shortcut.exe"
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
# The programs that can be uninstalled for real (demo/uninstall.txt): their files under Program Files
# (those of the 32-bit programs under Program Files (x86)), with the uninstaller, and their uninstall
# entries, imported at once.
entries=$(mktemp --suffix=.reg)
reg_text() { local text=${1//\\/\\\\}; printf '"%s"' "${text//\"/\\\"}"; }
declare -A display_name
{
  printf 'Windows Registry Editor Version 5.00\r\n'
  while IFS='|' read -r key folder files options name publisher version parent bits; do
    case "$key" in ''|'#'*) continue ;; esac
    display_name[$key]=$name
    # A 32-bit program lies in its own folder of programs and keeps its entry in its own view of
    # the registry, which its uninstaller opens.
    programs_folder='Program Files' software=SOFTWARE
    if [ "$bits" = 32 ]; then
      programs_folder='Program Files (x86)' software='SOFTWARE\Wow6432Node'
      options="${options:+$options }/view32"
    fi
    place="C:\\$programs_folder\\$folder"
    if [ -z "$parent" ]; then
      unix_folder="$WINEPREFIX/drive_c/$programs_folder/${folder//\\//}"
      mkdir -p "$unix_folder"
      cp "$build/demo_uninstaller.exe" "$unix_folder/Deinstallieren.exe"
      IFS=, read -ra program_files <<< "$files"
      for file in "${program_files[@]}"; do
        mkdir -p "$(dirname "$unix_folder/${file//\\//}")"
        echo "$name" > "$unix_folder/${file//\\//}"
      done
    fi
    uninstall="\"$place\\Deinstallieren.exe\" /remove \"$key\"${options:+ $options}"
    printf '\r\n[HKEY_LOCAL_MACHINE\\%s\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s]\r\n' "$software" "$key"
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
