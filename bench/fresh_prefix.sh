# Sourced by the Wine benchmarks (from the project folder): a freshly made prefix in a scratch
# folder, $WINEPREFIX = $work/prefix, removed with its server when the benchmark ends.
work=$(mktemp -d /tmp/flinkolo-bench.XXXXXX)
export WINEDEBUG=-all HOME=${HOME:-/root} WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
export WINEPREFIX=$work/prefix
cleanup() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
bash tests/wine/make-template.sh "$WINEPREFIX"
