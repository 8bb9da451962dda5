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
// True while the optimization run or the restore run works. Each of them holds the change log's
// one slot and changes the machine; neither may start while the other works, and the main
// window's buttons wait for both.
extern bool gblnWorkInProgress;
extern os::Form* gfrmCurrentWizard;
extern os::Form* gfrmCurrentChild;
extern os::Form* gfrmMain;  // the main window, owner of every child window

// Back to the values before Main runs; for tests.
void ResetProgramState();

}  // namespace flinkolo
