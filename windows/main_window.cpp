#include "windows/main_window.h"

#include "core/program.h"
#include "core/program_state.h"
#include "core/texts.h"
#include "os/forms.h"
#include "os/user_interface.h"

namespace flinkolo {

MainWindowButtons::MainWindowButtons(OptimizerWizard& wizard, os::Form& wizardWindow, RestoreWizard& restore,
                                     os::Form& restoreWindow)
    : wizard_(wizard), wizardWindow_(wizardWindow), restore_(restore), restoreWindow_(restoreWindow) {}

// While a job runs the buttons do nothing: the optimization run holds the change log open for
// appending in its one slot, which reading it would close, and starting the step selection again
// would change which stages of the running optimization are done, or, during the uninstall batch
// or the defragmentation, reset the wizard whose work is waiting; an optimization started while
// the restore run works would log the restore's own changes.
bool MainWindowButtons::WizardWorks() const { return gblnWorkInProgress; }

void MainWindowButtons::cmdFlinkolo_Click() {
  if (WizardWorks()) return;
  wizardWindow_.Load();
  wizard_.mblnManualStepMode = false;
  ShowChildForm(wizardWindow_);
}

void MainWindowButtons::cmdStepByStep_Click() {
  if (WizardWorks()) return;
  wizard_.subStartInManualMode();
  wizard_.mblnManualStepMode = true;
  ShowChildForm(wizardWindow_);
}

void MainWindowButtons::cmdRestoreSettings_Click() {
  if (WizardWorks()) return;
  // Loading the restore wizard reads the undo store into its list; with nothing to undo the
  // window is not kept, and the next click reads the store again.
  restoreWindow_.Load();
  if (restore_.rows().empty()) {
    ShowMessage("Es gibt zur Zeit nichts rückgängig zu machen!", os::kMbOk | os::kMbIconInformation);
    restoreWindow_.Close();
    return;
  }
  ShowChildForm(restoreWindow_);
}

bool MainWindowButtons::KeyDown(int keyCode, int shift) {
  if (keyCode == kKeyF5 && shift == kShiftMaskCtrl) {
    cmdRestoreSettings_Click();
    return true;
  }
  return false;
}

}  // namespace flinkolo
