#pragma once
// The main window's three big buttons, apart from the window: the quick and the manual
// optimization open the optimization wizard, the undo opens the restore wizard.
#include "restore/restore_wizard.h"
#include "wizard/optimizer_wizard.h"

namespace flinkolo {

namespace os {
class Form;
}

inline constexpr int kKeyF5 = 116;
inline constexpr int kShiftMaskCtrl = 2;  // the key's shift state: 1 Shift, 2 Ctrl, 4 Alt

class MainWindowButtons {
 public:
  // The optimization wizard's logic and its window, and the restore wizard's.
  MainWindowButtons(OptimizerWizard& wizard, os::Form& wizardWindow, RestoreWizard& restore,
                    os::Form& restoreWindow);

  void cmdFlinkolo_Click();
  void cmdStepByStep_Click();
  void cmdRestoreSettings_Click();
  // The window's key preview; true when the key was handled here.
  bool KeyDown(int keyCode, int shift);

 private:
  bool WizardWorks() const;

  OptimizerWizard& wizard_;
  os::Form& wizardWindow_;
  RestoreWizard& restore_;
  os::Form& restoreWindow_;
};

}  // namespace flinkolo
