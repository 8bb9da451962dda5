// The Windows program: installs the Windows ports and runs the program's entry.
#include <windows.h>
#include <commctrl.h>

#include "core/program.h"
#include "os/win/com.h"
#include "os/win/platform_win.h"
#include "os/win/running_mark_win.h"
#include "restore/restore_without_windows.h"
#include "windows/main_window_win.h"
#include "windows/statistics_win.h"
#include "wizard/program_uninstall.h"

namespace flinkolo {
namespace {

class AppWindows : public ProgramWindows {
 public:
  os::Form& MainWindow() override { return main_; }
  os::Form* StatisticsWindow() override { return &statistics_; }
  void UninstallPendingPrograms() override {
    frmAssistentOptimizer& wizard = main_.wizard();
    flinkolo::UninstallPendingPrograms(wizard, wizard.logic(), wizard.uninstallPage().logic());
  }
  int RestoreWithoutWindows() override {
    // No one may have to answer a system box either: a command line of a Run value that names a drive
    // without its disk is read as it is, without Windows asking for the disk.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    return flinkolo::RestoreWithoutWindows(running_.OthersRunning());
  }

 private:
  os::win::RunningMark running_;
  frmMain main_;
  frmStatistics statistics_;
};

}  // namespace
}  // namespace flinkolo

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  flinkolo::os::win::ComApartment apartment;
  flinkolo::os::win::WindowsPlatform platform;
  flinkolo::AppWindows windows;
  flinkolo::Main(windows);
  return 0;
}
