# Shared by the Wine test scripts: a private prefix copied from the template.
# Needs FLINKOLO_WINE_TEMPLATE (made by tests/wine/make-template.sh).

export WINEDEBUG=-all
export HOME=${HOME:-/root}  # Wine wants a home folder even with its own prefix
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

# Calls wine with a time limit, so that nothing can hang a test run.
wine_call() {
  timeout --kill-after=10 "${WINE_CALL_TIMEOUT:-300}" wine "$@"
}

# Runs a check of a test script and counts it: description, command...
passed=0 failures=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok   $what"
    passed=$((passed + 1))
  else
    echo "FAIL $what"
    failures=$((failures + 1))
  fi
}

# The ids of the processes of this prefix whose command line matches the pattern (pgrep -f):
# tests run side by side, and a test must never end another test's program.
prefix_pids() {  # pattern
  local pid
  for pid in $(pgrep -f "$1"); do
    tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
  done
  return 0
}

# Makes $WINEPREFIX a fresh copy of the template and starts its server.
wine_prefix_up() {
  : "${FLINKOLO_WINE_TEMPLATE:?run through the test command, which makes the template prefix}"
  WINEPREFIX=$(mktemp -d /tmp/flinkolo-prefix.XXXXXX)
  export WINEPREFIX
  cp -a "$FLINKOLO_WINE_TEMPLATE/." "$WINEPREFIX/"
  wineserver -p
  trap wine_prefix_down EXIT
  # The task scheduler service of a fresh prefix does not run until started.
  wine_call net start schedule >/dev/null 2>&1 || true
}

wine_prefix_down() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}

# Sets the Windows version the prefix reports: win7, vista or winxp.
wine_set_version() {
  case "$1" in
    winxp) wine_call reg add 'HKCU\Software\Wine' /v Version /d winxp /f >/dev/null ;;
    *) wine_call winecfg -v "$1" >/dev/null ;;
  esac
}

# Copies programs into drive_c\tests, where the tests run them.
wine_install() {
  mkdir -p "$WINEPREFIX/drive_c/tests"
  cp "$@" "$WINEPREFIX/drive_c/tests/"
}

# The folders the program finds next to itself, from the build folder into a folder of the prefix
# (C:\tests by default): its pictures, its theme and its help.
wine_install_program_folders() {  # build folder [destination]
  local destination=${2:-$WINEPREFIX/drive_c/tests} folder
  mkdir -p "$destination"
  for folder in pictures Styles help; do
    if [ -d "$1/$folder" ]; then cp -r "$1/$folder" "$destination/"; fi
  done
}

# A fresh prefix seeded as the demo machine (demo/seed.sh), with the program, the test driver and the
# program's folders in C:\tests.
wine_demo_machine_up() {  # build folder, source folder
  wine_prefix_up
  bash "$2/demo/seed.sh" "$1" || { echo "FAIL: seeding"; exit 1; }
  wine_install "$1/pcflinkolo.exe" "$1/drive.exe"
  wine_install_program_folders "$1"
}

# The two below use the caller's `drive` (the test driver with its timeout).
# Waits up to 30 s until a visible control of the window reads the text; else says what the window shows.
shows() {  # window class, text
  for _ in $(seq 1 60); do
    drive showing "$1" "$2" && return 0
    sleep 0.5
  done
  echo "  the window $1 shows:"
  drive texts "$1" 2>/dev/null | tr -d '\r' | head -40 | sed 's/^/    /'
  return 1
}
# Whether the program's process has ended, waiting up to 60 s; its exit code in $exit_code.
ends() {  # pid
  for _ in $(seq 1 120); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      exit_code=$?
      return 0
    fi
    sleep 0.5
  done
  return 1
}

# Waits until the control is enabled after it was disabled: the run went through its progress page.
# Uses the caller's `drive` (the test driver with its timeout).
run_ends() {  # window class, control id
  local state=running rc
  for _ in $(seq 1 240); do
    drive enabled "$1" "$2"
    rc=$?
    [ $rc -eq 4 ] && return 1
    [ $rc -eq 3 ] && state=seen
    [ $rc -eq 0 ] && [ $state = seen ] && return 0
    sleep 0.5
  done
  return 1
}

# Wine's help viewer has no HTML engine in the test prefixes, so a topic's page stays blank; which topic it opens
# is read from its trace (the program run with WINEDEBUG=-all,+htmlhelp), which names the address of every page.
# The help file's title, which the viewer's window carries.
help_title() {  # source dir
  sed -n 's/^Title=//p' "$1/resources/help/pcflinkolo.hhp" | tr -d '\r'
}
# The topic that the help project gives a context number: its #define in [MAP], its name in [ALIAS].
help_topic() {  # source dir, context number
  local project=$1/resources/help/pcflinkolo.hhp name
  name=$(awk -v n="$2" '$1 == "#define" && $3 == n { print $2 }' "$project")
  [ -n "$name" ] && sed -n "s/^$name=//p" "$project" | tr -d '\r'
}
# Waits until the trace shows the viewer opening the topic of that context number in C:\tests\help\pcflinkolo.chm.
help_viewer_went_to() {  # trace file, source dir, context number
  local topic
  topic=$(help_topic "$2" "$3")
  [ -n "$topic" ] || return 1
  for _ in $(seq 1 100); do
    grep -aqF "navigate_url L\"mk:@MSITStore:C:\\\\tests\\\\help\\\\pcflinkolo.chm::/$topic\"" "$1" && return 0
    sleep 0.2
  done
  grep -a "navigate_url\|FindContextAlias" "$1"
  return 1
}
