#!/usr/bin/env bash
# Benchmark, run on demand (scripts/bench.sh): a real quick optimization of the demo machine under Wine, in a
# freshly made prefix. Prints the time of each stage of the run (from one task of the progress page to the next,
# the last up to the run's end) next to the pauses the program takes on purpose there (one second for each new
# progress line, the waits of its steps), so that any time beyond the pauses shows. The program tells each new
# task and line to the debugger, with the milliseconds it has paused so far; Wine's trace "debugstr" hands them
# on as they come.
# usage: run_stages_time.sh  (the Windows build must be there: scripts/build.sh windows)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build/win
[ -x "$build/pcflinkolo.exe" ] && [ -x "$build/drive.exe" ] || { echo "build the Windows build first" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a "$0" "$@"; fi

. bench/fresh_prefix.sh
. tests/wine/wine-env.sh
bash demo/seed.sh "$build" >/dev/null
wine_install "$build/pcflinkolo.exe" "$build/drive.exe"
wine_install_program_folders "$build"
drive() { WINE_CALL_TIMEOUT=70 wine_call 'C:\tests\drive.exe' "$@"; }
events=$work/events.txt
now() { date +%s.%N; }

# Each line of the trace gets the time it came.
WINEDEBUG=-all,+debugstr wine 'C:\tests\pcflinkolo.exe' 2>&1 >/dev/null |
  while IFS= read -r line; do
    case "$line" in *"PC Flinkolo: "*) printf '%s %s\n' "$(now)" "${line#*PC Flinkolo: }" ;; esac
  done > "$events" &
sleep 2
drive click PCFlinkoloMain 2001 >/dev/null  # quick optimization
drive click PCFlinkoloOptimizer 1003 >/dev/null  # to the processes page
drive click PCFlinkoloOptimizer 1003 >/dev/null  # starts the run: processes are not ended
run_ends PCFlinkoloOptimizer 1003 || { echo "the run did not end" >&2; exit 1; }
printf '%s Ende\n' "$(now)" >> "$events"
wineserver -k 2>/dev/null || true

python3 - "$events" <<'PY'
import sys
stages = []  # [title, start, paused at the start (ms)]
end = None
slept = 0
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    stamp, _, what = line.rstrip("\n").partition(" ")
    if what == "Ende":
        end = float(stamp)
        continue
    # Wine writes the text as a C string in the ANSI code page: "\xe4" for an umlaut.
    what = what.strip().strip('"').encode("latin-1", "replace").decode("unicode_escape")
    what = what.encode("latin-1", "replace").decode("cp1252", "replace").strip()
    ms, _, what = what.partition(" ")
    slept = int(ms)
    if what.startswith("Aufgabe: "):
        stages.append([what[len("Aufgabe: "):], float(stamp), slept])
if not stages or end is None:
    sys.exit("no stages were seen")
print(f"{'stage':58} {'time':>8} {'pauses':>8} {'beyond':>8}")
total = paused = 0.0
for i, (title, start, at) in enumerate(stages):
    last = i + 1 == len(stages)
    stop = end if last else stages[i + 1][1]
    # The pauses of the last stage as far as its last line: it ends without telling.
    pause = ((slept if last else stages[i + 1][2]) - at) / 1000
    took = stop - start
    total += took
    paused += pause
    print(f"{title[:58]:58} {took:7.2f}s {pause:7.2f}s {took - pause:7.2f}s")
print(f"{'the whole run':58} {total:7.2f}s {paused:7.2f}s {total - paused:7.2f}s")
PY
