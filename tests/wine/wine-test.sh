#!/usr/bin/env bash
# Runs one Windows test program in its own copy of the template prefix.
# usage: wine-test.sh [--version win7|vista|winxp] [--copy FILE]... -- PROGRAM [ARGS...]
set -uo pipefail
. "$(dirname "$0")/wine-env.sh"

version=""
copies=()
while [ $# -gt 0 ]; do
  case "$1" in
    --version) version=$2; shift 2 ;;
    --copy) copies+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
program=$1
shift

wine_prefix_up
[ -n "$version" ] && wine_set_version "$version"
wine_install "$program" "${copies[@]}"
wine_call "C:\\tests\\$(basename "$program")" "$@"
