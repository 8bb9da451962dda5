#!/usr/bin/env bash
# The uninstallers of the demo machine's programs (demo/uninstall.txt), each run directly from its
# entry's UninstallString on a seeded prefix: the program's files and its entry are gone afterwards.
# The one that hands its work to a child ends while the child still works; the slow one is seen at
# work before it is done; an update's uninstaller takes only its entry, and an update's entry goes
# with its program. The uninstaller of a 32-bit program (/view32) finds and removes the entries in the
# 32-bit programs' view alone. Wine, like Windows, refuses to
# delete a running program's file: an uninstaller that ran from the program's folder leaves its own
# file and the folder to the next restart of Windows, which wineboot -r then is.
# usage: demo_uninstallers.sh WINDOWS_BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source=$2
. "$(dirname "$0")/wine-env.sh"
wine_prefix_up
bash "$source/demo/seed.sh" "$build" || { echo "FAIL: seeding"; exit 1; }
wine_install "$build/drive.exe"

drive() { WINE_CALL_TIMEOUT=60 wine_call 'C:\tests\drive.exe' "$@"; }
uninstall_key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
uninstall_key32='HKLM\SOFTWARE\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall'
entry_of() { if [ "${2:-}" = 32 ]; then echo "$uninstall_key32\\$1"; else echo "$uninstall_key\\$1"; fi; }
has_entry() { wine_call reg query "$(entry_of "$@")" >/dev/null 2>&1; }  # key, view ("32" or none)
no_entry() { ! has_entry "$@"; }
# As a 32-bit program sees the machine's uninstall key.
has_entry_seen_32_bit() { wine_call reg query "$uninstall_key\\$1" /reg:32 >/dev/null 2>&1; }
not() { ! "$@"; }
folder_of() {  # place, view
  local programs='Program Files'
  [ "$2" = 32 ] && programs='Program Files (x86)'
  echo "$WINEPREFIX/drive_c/$programs/${1//\\//}"
}
files_in() { (cd "$1" 2>/dev/null && find . -type f | sort | tr '\n' ' '); }
# What an uninstaller leaves until the next restart: at most itself, when it ran from the folder.
only_uninstaller_left() { [ ! -e "$1" ] || [ "$(files_in "$1")" = "./Deinstallieren.exe " ]; }

declare -A folder files options view
keys=() updates=()
while IFS='|' read -r key place program_files program_options _ _ _ parent bits; do
  case "$key" in ''|'#'*) continue ;; esac
  view[$key]=$bits
  [ -n "$parent" ] && { updates+=("$key:$parent"); continue; }
  keys+=("$key")
  folder[$key]=$(folder_of "$place" "$bits")
  files[$key]=$program_files
  options[$key]=$program_options
done < "$source/demo/uninstall.txt"
kinds=$(for key in "${keys[@]}"; do echo "${options[$key]%% *}"; done | sort -u | tr '\n' ' ')
check "demo/uninstall.txt has a program that finishes at once, one that hands off and a slow one" \
  test "$kinds" = " /handoff /wait "

for key in "${keys[@]}"; do
  check "$key: seeded with its entry" has_entry "$key" "${view[$key]}"
  IFS=, read -ra expected <<< "${files[$key]}"
  check "$key: seeded with its uninstaller and ${#expected[@]} files" \
    test "$(files_in "${folder[$key]}" | wc -w)" -eq $((${#expected[@]} + 1))
done
for update in "${updates[@]}"; do
  check "the update ${update%%:*} of ${update#*:} is seeded" has_entry "${update%%:*}" "${view[${update%%:*}]}"
done
keys32=()
for key in "${keys[@]}"; do [ "${view[$key]}" = 32 ] && keys32+=("$key"); done
check "demo/uninstall.txt has 32-bit programs" test "${#keys32[@]}" -gt 0
for key in "${keys32[@]}"; do
  check "$key: a 32-bit program sees its entry in the machine's uninstall key" has_entry_seen_32_bit "$key"
  check "$key: ... and the 64-bit view has no entry of that name" no_entry "$key"
done

# An update's own uninstaller takes only its entry; a later update, added here, goes with its program.
for update in "${updates[@]}"; do
  key=${update%%:*} program=${update#*:}
  check "the update $key: its uninstaller ends with 0" drive uninstall "$key" "${view[$key]}"
  check "the update $key: its entry is gone" no_entry "$key" "${view[$key]}"
  check "the update $key: its program $program is still installed" has_entry "$program" "${view[$program]}"
  IFS=, read -ra expected <<< "${files[$program]}"
  check "the update $key: its program's files are all still there" \
    test "$(files_in "${folder[$program]}" | wc -w)" -eq $((${#expected[@]} + 1))
  wine_call reg add "$(entry_of "$key.2" "${view[$program]}")" /v ParentKeyName /d "$program" /f >/dev/null 2>&1
  check "a later update $key.2 of $program is added" has_entry "$key.2" "${view[$program]}"
done
# A 32-bit program registered for both views has an entry of the same name in the 64-bit view, which
# its uninstaller leaves alone; an update in its own view goes with it.
for key in "${keys32[@]}"; do
  wine_call reg add "$uninstall_key\\$key" /v DisplayName /d "$key (64 Bit)" /f >/dev/null 2>&1
  wine_call reg add "$uninstall_key32\\$key.Update" /v ParentKeyName /d "$key" /f >/dev/null 2>&1
  check "$key: an entry of that name in the 64-bit view is added" has_entry "$key"
  check "$key: an update in the 32-bit view is added" has_entry "$key.Update" 32
done

for key in "${keys[@]}"; do
  case "${options[$key]}" in
    /handoff*)
      check "$key: the uninstaller ends with 0" drive uninstall "$key" "${view[$key]}"
      copy="Entfernen-$key.exe"
      check "$key: when it has ended, its child $copy still works" drive running "$copy"
      check "$key: ... and the program's files are still there" test -n "$(files_in "${folder[$key]}")"
      check "$key: ... and so is its entry" has_entry "$key" "${view[$key]}"
      for _ in $(seq 1 60); do drive running "$copy" || break; sleep 0.5; done
      check "$key: the child has ended" not drive running "$copy"
      ;;
    /wait*)
      drive uninstall "$key" "${view[$key]}" > /dev/null &
      uninstaller=$!
      sleep 2
      check "$key: the uninstaller is at work after 2 s" kill -0 $uninstaller
      check "$key: ... and the program's files are still there" test -n "$(files_in "${folder[$key]}")"
      wait $uninstaller
      check "$key: the uninstaller ends with 0" test $? -eq 0
      ;;
    *)
      check "$key: the uninstaller ends with 0" drive uninstall "$key" "${view[$key]}"
      ;;
  esac
  check "$key: the program's files are gone, at most the uninstaller is left" \
    only_uninstaller_left "${folder[$key]}"
  check "$key: its entry is gone" no_entry "$key" "${view[$key]}"
done
for update in "${updates[@]}"; do
  check "the later update ${update%%:*}.2 went with ${update#*:}" no_entry "${update%%:*}.2" "${view[${update#*:}]}"
done
for key in "${keys32[@]}"; do
  check "$key: the entry of that name in the 64-bit view stays" has_entry "$key"
  check "$key: the update in the 32-bit view went with the program" no_entry "$key.Update" 32
done
# A restart runs the RunOnce values of the seed and waits for them; their programs run until they
# are ended, so they go first. This test is about the files the restart deletes.
for hive in HKLM HKCU; do
  wine_call reg delete "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce" /f >/dev/null 2>&1
done
wine_call wineboot -r >/dev/null 2>&1
for key in "${keys[@]}"; do
  check "$key: after a restart the program's folder is gone" test ! -e "${folder[$key]}"
done
user_temp=$(winepath -u "$(wine_call cmd /c echo %TEMP% | tr -d '\r')")
check "after a restart the children's copies in the temporary folder are gone" \
  test -z "$(find "$user_temp" -maxdepth 1 -name 'Entfernen-*.exe')"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
