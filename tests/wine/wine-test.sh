#!/usr/bin/env bash
# Runs one Windows test program in its own copy of the template prefix.
# usage: wine-test.sh [--version win7|vista|winxp] [--copy FILE]... [--system32 FILE]... -- PROGRAM [ARGS...]
#   --copy      puts a file next to the test program (C:\tests)
#   --system32  puts a file into C:\windows\system32, where it stands in for one of Windows' own
set -uo pipefail
. "$(dirname "$0")/wine-env.sh"

version=""
copies=()
system_files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --version) version=$2; shift 2 ;;
    --copy) copies+=("$2"); shift 2 ;;
    --system32) system_files+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
program=$1
shift

wine_prefix_up
[ -n "$version" ] && wine_set_version "$version"
wine_install "$program" "${copies[@]}"
for file in "${system_files[@]}"; do cp "$file" "$WINEPREFIX/drive_c/windows/system32/"; done
wine_call "C:\\tests\\$(basename "$program")" "$@"
