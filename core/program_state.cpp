/*
 * Defines the program-wide state with its start values, and JobScope, the only code that sets and
 * clears gblnWorkInProgress; ResetProgramState puts every value back to those start values.
 */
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

// The scope holds the job only if none runs; a refused scope leaves the flag untouched.
JobScope::JobScope() : held_(!gblnWorkInProgress) {
  if (held_) gblnWorkInProgress = true;
}

JobScope::~JobScope() { Release(); }

void JobScope::Release() {
  // Only the holder clears the flag, and held_ drops so that the destructor after an early Release
  // does nothing.
  if (held_) gblnWorkInProgress = false;
  held_ = false;
}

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
