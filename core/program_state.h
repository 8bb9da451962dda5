#pragma once
// Program-wide state of the one user-interface thread.
#include <string>

namespace flinkolo::os {
class Form;
}

namespace flinkolo {

inline constexpr const char* kDefaultProductTitle = "PC Flinkolo";

extern std::string gsAppTitle;  // the application title, set at start
extern std::string gsGreenListByDefault;
extern bool gblnIsNT;
extern bool gblnRestartInitiated;
extern bool gblnRestartRequired;
extern bool gblnUninstallRunning;
extern bool gblnRestoreMode;
extern bool gblnCancel;
// True while a job runs: work that changes the machine or reads the undo store for an undo (the
// optimization run, a click of a Windows-functions button, the uninstall batch, the
// defragmentation, the restore run). A job runs inside the click that started it and lets window
// events run, so any button can be pressed meanwhile; only one job runs at a time, and it is
// taken and given back through JobScope alone.
extern bool gblnWorkInProgress;
extern os::Form* gfrmCurrentWizard;
extern os::Form* gfrmCurrentChild;
extern os::Form* gfrmMain;  // the main window, owner of every child window

// The one job of the program, held for as long as the scope lives. A job takes it before it
// changes anything; when another job holds it already, the scope is refused and the job must
// not start.
class JobScope {
 public:
  JobScope();
  ~JobScope();
  JobScope(const JobScope&) = delete;
  JobScope& operator=(const JobScope&) = delete;

  // Whether this scope holds the job.
  explicit operator bool() const { return held_; }
  // Gives the job back before the scope ends: a job that closes its own window does so as the
  // job is over, or the window would refuse to close.
  void Release();

 private:
  bool held_ = false;
};

// Back to the values before Main runs; for tests.
void ResetProgramState();

}  // namespace flinkolo
