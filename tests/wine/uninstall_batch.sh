#!/usr/bin/env bash
# The uninstall batch of the real program on the seeded demo machine (demo/uninstall.txt), worked
# through its windows: the optimization in steps with only "Programme deinstallieren" chosen leads to
# the page of the installed programs.
#   1. Two programs ticked there, one that finishes at once and one that hands its work to a child,
#      are uninstalled for real: their files and entries are gone, and DeinstallPrograms is deleted.
#      While the child works, the batch waits and the setting holds only the second program's key.
#   2. Two more ticked, the second one slow; the program is killed (kill -9) while the slow uninstaller
#      runs, and the uninstaller with it, as a restart would end it: DeinstallPrograms keeps the key not
#      done. Started with "/stat", the program runs the rest of the batch without a question.
#   3. The 32-bit programs, whose entries lie in the 32-bit programs' view of the registry, all ticked:
#      each is uninstalled for real, the one that hands its work to a child among them.
# usage: uninstall_batch.sh WINDOWS_BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source=$2
. "$(dirname "$0")/wine-env.sh"
wine_demo_machine_up "$build" "$source"
drive() { WINE_CALL_TIMEOUT=60 wine_call 'C:\tests\drive.exe' "$@"; }
not() { ! "$@"; }
program_pids() { prefix_pids '^C:\\tests\\pcflinkolo\.exe'; }
uninstaller_pids() { prefix_pids "$1\\\\Deinstallieren\\.exe"; }  # the program's folder
column_of() { awk -F'|' -v key="$1" -v n="$2" '$1 == key { print $n }' "$source/demo/uninstall.txt"; }
# The entry of a program: that of a 32-bit program lies in the 32-bit programs' view.
entry_of() {
  local software='SOFTWARE'
  [ "$(column_of "$1" 9)" = 32 ] && software='SOFTWARE\Wow6432Node'
  echo "HKLM\\$software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1"
}
installed() { wine_call reg query "$(entry_of "$1")" >/dev/null 2>&1; }
# The setting's text with its TABs, or "-" when the setting is missing.
pending() {
  local line
  line=$(wine_call reg query 'HKCU\Software\Kestrow Software\PC Flinkolo' /v DeinstallPrograms 2>/dev/null |
    tr -d '\r' | grep 'REG_SZ')
  if [ -z "$line" ]; then echo -; else echo "${line#*REG_SZ    }"; fi
}
pending_is() { test "$(pending)" = "$1"; }
files_in() { (cd "$1" 2>/dev/null && find . -type f | sort | tr '\n' ' '); }
# An uninstaller that ran from the program's folder leaves itself to the next restart.
files_gone() {  # key
  local place programs='Program Files'
  place=$(column_of "$1" 2)
  [ "$(column_of "$1" 9)" = 32 ] && programs='Program Files (x86)'
  place="$WINEPREFIX/drive_c/$programs/${place//\\//}"
  [ ! -e "$place" ] || [ "$(files_in "$place")" = "./Deinstallieren.exe " ]
}
# The files are looked at first: they go before the entry, and looking at them starts no process in
# the prefix.
removed() { files_gone "$1" && ! installed "$1"; }  # key: entry gone and the program's files with it
name_of() { column_of "$1" 5; }
# The programs of demo/uninstall.txt (not the updates), and those of them that are 32-bit programs.
programs=$(awk -F'|' '!/^#/ && NF && $8 == "" { print $1 }' "$source/demo/uninstall.txt")
programs32=$(awk -F'|' '!/^#/ && NF && $8 == "" && $9 == 32 { print $1 }' "$source/demo/uninstall.txt")
tab=$'\t'

# Starts the program and walks to the page of the installed programs: Next on the page of the steps
# runs the optimization, which passes the pages of the steps not chosen. Under load Wine now and then
# brings up no first window, and the program is then started once more.
to_uninstall_page() {
  local attempt
  for attempt in 1 2 3; do
    wine_call 'C:\tests\pcflinkolo.exe' >/dev/null 2>&1 &
    launcher=$!
    sleep 2  # the program brings up the prefix's desktop before the helper looks at it
    drive press PCFlinkoloMain 2002 && break
    echo "attempt $attempt: the optimization in steps could not be started"
    kill_program
    [ "$attempt" = 3 ] && return 1
  done
  # Under load the page of the installed programs comes some seconds after Next: it reads them first.
  drive tick PCFlinkoloOptimizer 1005 'Programme deinstallieren' && drive press PCFlinkoloOptimizer 1003 &&
    shows PCFlinkoloOptimizer 'Wählen Sie Programme aus, die Sie deinstallieren möchten.'
}
kill_program() {
  local pids
  pids=$(program_pids)
  [ -n "$pids" ] && kill -9 $pids
  wait "$launcher" 2>/dev/null
  for _ in $(seq 1 50); do [ -z "$(program_pids)" ] && break; sleep 0.1; done
}
list=1321
listed() { drive listed PCFlinkoloOptimizer $list "$1"; }
unlisted() { drive listed PCFlinkoloOptimizer $list "$1"; [ $? -eq 3 ]; }
tick() { drive tick PCFlinkoloOptimizer $list "$(name_of "$1")" && drive ticked PCFlinkoloOptimizer $list "$(name_of "$1")"; }
wait_until() {  # tenths of a second, command...: true as soon as the command is
  local tenths=$1
  shift
  for _ in $(seq 1 "$tenths"); do "$@" && return 0; sleep 0.1; done
  "$@"
}

# 1. A program that finishes at once and one that hands its work to a child.
first=Lindgruen.Notizen handing=Wolkenbild
check "the optimization in steps with only the uninstall step leads to page 132" to_uninstall_page
for key in $programs; do
  check "page 132 lists $(name_of "$key")$([ "$(column_of "$key" 9)" = 32 ] && echo ', a 32-bit program')" \
    listed "$(name_of "$key")"
done
check "page 132 does not list the update of $first" unlisted "$(name_of Lindgruen.Notizen.KB241)"
check "$(name_of $first) is ticked" tick $first
check "$(name_of $handing) is ticked" tick $handing
check "Next starts the batch" drive click PCFlinkoloOptimizer 1003
child="Entfernen-$handing.exe"
check "the child of $handing's uninstaller works" wait_until 200 drive running "$child"
check "... while DeinstallPrograms holds only $handing, between its TABs" pending_is "$tab$tab$tab$handing$tab"
check "the batch waits for the child: the setting is deleted once the child has ended" \
  wait_until 300 pending_is -
check "... and the child has ended by then" not drive running "$child"
check "$first is uninstalled: files and entry gone" removed $first
check "$handing is uninstalled: files and entry gone" removed $handing
check "the update of $first went with it" not installed Lindgruen.Notizen.KB241
check "the programs not ticked are still installed" installed Birkenhof.Kassenbuch
kill_program

# 2. Killed while the slow uninstaller, the second, runs; then the rest of the batch after a restart.
quick=Birkenhof.Kassenbuch slow=Taktwerk.Metronom
check "the program started once more leads to page 132" to_uninstall_page
check "$(name_of $quick) is ticked" tick $quick
check "$(name_of $slow) is ticked" tick $slow
check "Next starts the batch" drive click PCFlinkoloOptimizer 1003
slow_folder=Metronom
slow_at_work() { pending_is "$tab$tab$tab$slow$tab" && test -n "$(uninstaller_pids $slow_folder)"; }
check "the slow uninstaller runs once the first program is done and DeinstallPrograms holds the rest" \
  wait_until 200 slow_at_work
check "... and the first program is uninstalled" removed $quick
kill_program
check "the program is killed while the slow uninstaller runs" test -z "$(program_pids)"
check "DeinstallPrograms still holds the key not done" pending_is "$tab$tab$tab$slow$tab"
pids=$(uninstaller_pids $slow_folder)
check "the slow uninstaller lives on the program's end" test -n "$pids"
[ -n "$pids" ] && kill -9 $pids  # as a restart of Windows ends it
check "the slow program is still installed when its uninstaller was ended" installed $slow
wine_call 'C:\tests\pcflinkolo.exe' /stat >/dev/null 2>&1 &
launcher=$!
check "started with \"/stat\", the program uninstalls the rest without a question" \
  wait_until 400 removed $slow
check "... and deletes DeinstallPrograms" wait_until 100 pending_is -
check "... and lives on afterwards" test -n "$(program_pids)"
kill_program

# 3. The 32-bit programs, each uninstalled by its uninstaller in their view.
check "demo/uninstall.txt has 32-bit programs, one of them handing its work to a child" \
  test -n "$(awk -F'|' '$9 == 32 && $4 ~ /^\/handoff/' "$source/demo/uninstall.txt")"
check "the program started once more leads to page 132" to_uninstall_page
for key in $programs32; do
  check "$(name_of "$key") is ticked" tick "$key"
done
check "Next starts the batch" drive click PCFlinkoloOptimizer 1003
all_removed() {
  local key
  for key in $programs32; do files_gone "$key" || return 1; done
  for key in $programs32; do ! installed "$key" || return 1; done
}
check "the 32-bit programs are uninstalled: files and entries gone" wait_until 600 all_removed
check "... and DeinstallPrograms is deleted" wait_until 100 pending_is -
if ! all_removed || ! pending_is -; then  # what the batch was at
  echo "at $(date +%T): DeinstallPrograms is \"$(pending)\""
  for key in $programs32; do installed "$key" && echo "$key is still installed"; done
  wine_call tasklist 2>/dev/null | tr -d '\r'
fi
children_ended() {
  local key
  for key in $programs32; do ! drive running "Entfernen-$key.exe" || return 1; done
}
check "... the batch waited for the child that one of them handed its work to" children_ended
kill_program

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
