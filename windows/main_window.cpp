#include "windows/main_window.h"

#include "core/program.h"
#include "core/texts.h"
#include "engine/change_log.h"
#include "os/forms.h"
#include "os/user_interface.h"

namespace flinkolo {

MainWindowButtons::MainWindowButtons(OptimizerWizard& wizard, os::Form& wizardWindow)
    : wizard_(wizard), wizardWindow_(wizardWindow) {}

// While the wizard's run works the buttons do nothing: the run holds the change log open for
// appending in its one slot, which reading it would close, and starting the step selection
// again would change which stages of the running optimization are done.
bool MainWindowButtons::WizardWorks() const { return wizard_.mblnWorkInProgress; }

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
  // The restore wizard reads the change log into its list; with no change recorded there is
  // nothing to show.
  bool anything = false;
  if (OpenChangeLogForReading()) {
    while (!anything && !ChangeLogAtEnd()) anything = !ReadChangeLogLine().empty();
    CloseChangeLog();
  }
  if (!anything)
    ShowMessage("Es gibt zur Zeit nichts rückgängig zu machen!", os::kMbOk | os::kMbIconInformation);
}

bool MainWindowButtons::KeyDown(int keyCode, int shift) {
  if (keyCode == kKeyF5 && shift == kShiftMaskCtrl) {
    cmdRestoreSettings_Click();
    return true;
  }
  return false;
}

}  // namespace flinkolo
