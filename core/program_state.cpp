#include "core/program_state.h"

namespace flinkolo {

std::string gsAppTitle = kDefaultProductTitle;
std::string gsGreenListByDefault;
bool gblnIsNT = false;
bool gblnRestartInitiated = false;
bool gblnRestartRequired = false;
bool gblnUninstallRunning = false;
bool gblnRestoreMode = false;
bool gblnCancel = false;
bool gblnWorkInProgress = false;
os::Form* gfrmCurrentWizard = nullptr;
os::Form* gfrmCurrentChild = nullptr;
os::Form* gfrmMain = nullptr;

void ResetProgramState() {
  gsAppTitle = kDefaultProductTitle;
  gsGreenListByDefault.clear();
  gblnIsNT = false;
  gblnRestartInitiated = false;
  gblnRestartRequired = false;
  gblnUninstallRunning = false;
  gblnRestoreMode = false;
  gblnCancel = false;
  gblnWorkInProgress = false;
  gfrmCurrentWizard = nullptr;
  gfrmCurrentChild = nullptr;
  gfrmMain = nullptr;
}

}  // namespace flinkolo
