#pragma once
// While the program runs it holds a named mutex, visible from every session. The setup and the uninstaller open
// it by this name to see that the program runs, and refuse to replace or remove its files meanwhile.
#include "os/win/unique_handle.h"

namespace flinkolo::os::win {

inline constexpr wchar_t kRunningMarkName[] = L"Global\\Kestrow Software PC Flinkolo";

class RunningMark {
 public:
  // A mark that cannot be made (no rights to the session's names) leaves the program running without it.
  RunningMark()
      : mutex_(CreateMutexW(nullptr, FALSE, kRunningMarkName)), othersRunning_(GetLastError() == ERROR_ALREADY_EXISTS) {}

  // Whether another start of the program held the mark already.
  bool OthersRunning() const { return othersRunning_; }

 private:
  UniqueKernelHandle mutex_;
  bool othersRunning_;
};

}  // namespace flinkolo::os::win
