#pragma once
// The undo of everything without windows ("pcflinkolo.exe /restore"), for a command prompt when
// the desktop does not come up properly, also in Safe Mode.
#include <string>

namespace flinkolo {

inline constexpr int kRestoreExitAllBack = 0;
inline constexpr int kRestoreExitNotAllBack = 1;
inline constexpr int kRestoreExitStoreUnreadable = 2;

// restore-report.txt, next to the change log.
std::string RestoreReportPath();

// Undoes every row of the undo store as "Alles rückgängig machen" does, with the same checks and
// without showing a window: what would be a message goes into the report. Writes the report (one
// line per row: element, what was done, result) to RestoreReportPath() and prints it to the
// console. Returns kRestoreExitAllBack when every row is back, kRestoreExitNotAllBack when some
// are not, kRestoreExitStoreUnreadable when the change log is there but cannot be read (then
// nothing is undone). While another start of the program runs (it may be changing the machine and
// writing the log), nothing is undone either, and the exit code is kRestoreExitStoreUnreadable.
int RestoreWithoutWindows(bool othersRunning);

}  // namespace flinkolo
