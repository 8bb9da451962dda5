#!/usr/bin/env bash
# The real program worked with the keyboard alone, as a user without a mouse would: Tab and
# Shift+Tab through the main window and the wizard, Enter on the focused button and on Next, the
# arrows in the option group of page 20, Esc and Alt+S on the wizard, Esc on the main window.
# The focus is followed by the control ids of the program's windows.
# usage: keyboard.sh WINDOWS_BUILD_DIR
set -uo pipefail
build=$1
. "$(dirname "$0")/wine-env.sh"
wine_prefix_up
wine_install "$build/pcflinkolo.exe" "$build/drive.exe"

drive() { WINE_CALL_TIMEOUT=60 wine_call 'C:\tests\drive.exe' "$@"; }
# keys WINDOW KEY... FOCUSED-ID: types the keys and waits for the focus on that control.
keys() {
  local window=$1 focused=${*: -1}
  drive key "$window" "${@:2:$#-2}" && drive focus "$window" "$focused"
}
main=PCFlinkoloMain wizard=PCFlinkoloOptimizer
# The main window's buttons: the quick and the manual optimization, the undo, the options, the help.
quick=2001 manual=2002 undo=2003 options=2004 help=2005
# The wizard's: close, back, next, help; the options of page 20 (end the processes, keep them).
close=1001 back=1002 next=1003 info=1004 end=1006 keep=1007

wine_call 'C:\tests\pcflinkolo.exe' &
program=$!
sleep 2  # the program brings up the prefix's desktop before the helper looks at it

check "the main window opens with the focus on the quick optimization" drive focus $main $quick
check "Tab goes to the manual optimization" keys $main TAB $manual
check "Tab goes to the undo" keys $main TAB $undo
check "Tab goes to the options, at the top" keys $main TAB $options
check "Tab goes to the help" keys $main TAB $help
check "Tab goes round to the quick optimization" keys $main TAB $quick
check "Shift+Tab goes back to the help" keys $main SHIFT+TAB $help
check "Shift+Tab goes back to the options" keys $main SHIFT+TAB $options
check "Tab Tab goes to the quick optimization" keys $main TAB TAB $quick
check "Enter opens the wizard with the focus on Next" keys $main RETURN $next
check "Shift+Tab goes to the close button (back is disabled on page 10)" keys $wizard SHIFT+TAB $close
check "Shift+Tab goes to the help button" keys $wizard SHIFT+TAB $info
check "Tab goes to the close button" keys $wizard TAB $close
check "Tab goes to Next" keys $wizard TAB $next
check "Enter shows page 20 with the focus on the selected option" keys $wizard RETURN $keep
check "page 20 is shown" drive showing $wizard "Programme beenden!"
check "Up goes to the other option of the group" keys $wizard UP $end
check "Down goes back" keys $wizard DOWN $keep
check "Down goes round the group" keys $wizard DOWN $end
check "Up goes round the group the other way" keys $wizard UP $keep
check "Tab leaves the group for the help button" keys $wizard TAB $info
check "Tab goes to the close button" keys $wizard TAB $close
check "Tab goes to back" keys $wizard TAB $back
check "Tab goes to Next" keys $wizard TAB $next
check "Tab goes round to the selected option" keys $wizard TAB $keep
check "Shift+Tab goes back to Next" keys $wizard SHIFT+TAB $next
check "Shift+Tab goes to back" keys $wizard SHIFT+TAB $back
check "Enter on back goes back to page 10, where back is disabled: the focus goes on to Next" \
  keys $wizard RETURN $next
check "page 10 is shown" drive showing $wizard "Schnelloptimierung"
check "Esc closes the wizard" drive key $wizard ESCAPE
check "the wizard is gone" drive gone $wizard
check "the main window has the focus back where it was" drive focus $main $quick
check "Enter opens the wizard again" keys $main RETURN $next
check "Alt+S presses its close button" drive key $wizard ALT+S
check "the wizard is gone again" drive gone $wizard
check "Esc closes the main window" drive key $main ESCAPE
wait "$program"
check "the program ends with exit code 0" test $? -eq 0
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
