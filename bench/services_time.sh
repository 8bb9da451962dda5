#!/usr/bin/env bash
# Benchmark, run on demand (scripts/bench.sh): switching off the services of other vendors
# under Wine, in a freshly made prefix seeded with SERVICES of them (default 5,000), each with
# a program of its own that carries a version resource naming its vendor, next to
# "reg query HKLM\SYSTEM\CurrentControlSet\Services /s" on the same prefix in the same run
# (bench/services_bench_win.cpp). Prints both times, the ratio and where the step's time goes.
# With WINDOWS_OWN, that many services of Windows' own are seeded beside them (svchost.exe services, which the
# step leaves), as on a real PC: "services_time.sh 40 260" is a PC with a few hundred services.
# usage: services_time.sh [SERVICES] [WINDOWS_OWN]  (the Windows build must be there:
#        scripts/build.sh windows services_bench_win mosaik_service)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
count=${1:-5000}
own=${2:-0}
build=$root/build/win
for program in services_bench_win mosaik_service; do
  [ -x "$build/$program.exe" ] || { echo "build $program first" >&2; exit 2; }
done

. bench/fresh_prefix.sh
wineserver -p  # one session throughout: the services are never started
bench=$WINEPREFIX/drive_c/bench
mkdir -p "$bench"
cp "$build/services_bench_win.exe" "$bench/"
# One program file seen under many names (hard links): each service reads a file of its own.
python3 - "$WINEPREFIX/drive_c" "$build/mosaik_service.exe" "$count" "$own" <<'PY'
import os, sys
drive, program, count, own = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
lines = ["REGEDIT4", ""]
for i in range(own):
    lines += ["[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Windows%04d]" % i,
              '"Start"=dword:0000000%d' % (2 + i % 2), '"Type"=dword:00000020', '"ErrorControl"=dword:00000001',
              '"DisplayName"="Dienst von Windows %04d"' % i,
              '"ImagePath"="C:\\\\windows\\\\system32\\\\svchost.exe -k netsvcs"',
              '"ObjectName"="LocalSystem"', ""]
for i in range(count):
    folder = "Anbieter %04d" % i
    os.makedirs(os.path.join(drive, "Program Files", folder), exist_ok=True)
    os.link(program, os.path.join(drive, "Program Files", folder, "Dienst.exe"))
    lines += ["[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Anbieter%04d]" % i,
              '"Start"=dword:00000003', '"Type"=dword:00000010', '"ErrorControl"=dword:00000001',
              '"DisplayName"="Dienst von Anbieter %04d"' % i,
              '"ImagePath"="\\"C:\\\\Program Files\\\\%s\\\\Dienst.exe\\" /dienst"' % folder,
              '"ObjectName"="LocalSystem"', ""]
with open(os.path.join(drive, "bench", "services.reg"), "w", newline="\r\n") as out:
    out.write("\n".join(lines))
PY
timeout 600 wine regedit /s 'C:\bench\services.reg'
echo "$count services of other vendors and $own of Windows' own seeded"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
timeout 3600 wine 'C:\bench\services_bench_win.exe'
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
