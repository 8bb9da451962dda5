#pragma once
// The work behind the wizard's pages as far as the program has it: the optimization
// run, the program lists, the uninstall and the defragmentation join here as they
// are built; until then their pages lead on without doing anything.
#include "wizard/optimizer_wizard.h"

namespace flinkolo {

class DefaultWizardWork : public WizardWork {
 public:
  void StartRun(bool) override {}
  void subSaveGreenList() override {}
  void subGetTheProgramsBack() override {}
  void subUninstallPrograms(bool) override {}
  void subDefrag() override {}
  bool CreateDefragTask() override { return true; }
  DefragChoice SelectedDefragChoice() override { return DefragChoice::NotNow; }
  void ArrangePageControls(int) override {}
  void RestartWindows() override;
  void EndProcessesOptionSelected() override {}
};

}  // namespace flinkolo
