#pragma once
// The optimization run behind the wizard's page 20 (or page 5): the engine's steps in
// their fixed order, with the change log open around them and a cooperative cancel.
#include <cstdint>

#include "engine/ie_addons.h"
#include "engine/scheduled_tasks.h"
#include "engine/temp_folders.h"
#include "wizard/default_work.h"
#include "wizard/optimizer_wizard.h"

namespace flinkolo {

namespace os {
class Form;
}

// The stages and list preparations of the run. A stage calls its engine operation where the
// program has one; the others do nothing until a later part brings theirs. Tests put in
// stages of their own.
class RunStages {
 public:
  virtual ~RunStages() = default;
  virtual void DisableIEAddOns() { flinkolo::DisableIEAddOns(); }
  virtual void EmptyTempFolders() { flinkolo::EmptyTempFolders(); }
  virtual void RemoveAutostartEntries() {}
  virtual void DisableScheduledDefrag() { flinkolo::DisableScheduledDefrag(); }
  virtual void LoadInstalledPrograms() {}
  virtual void subLoadUninstallList() {}
  virtual void subAutoStartProgrammListeAufbereiten() {}
};

// Waits whole seconds, letting window events run, until the time is up or gblnCancel is set.
void KS_Sleep(std::int32_t seconds);

class OptimizationWork : public DefaultWizardWork {
 public:
  explicit OptimizationWork(RunStages& stages) : stages_(stages) {}
  // The wizard this work belongs to; set once the wizard exists.
  void Attach(OptimizerWizard& wizard, WizardView& view, os::Form& window);

  void StartRun(bool fromEndProcessesPage) override;
  void EndProcessesOptionSelected() override;
  void subExecuteWork();

 private:
  RunStages& stages_;
  OptimizerWizard* wizard_ = nullptr;
  WizardView* view_ = nullptr;
  os::Form* window_ = nullptr;
};

}  // namespace flinkolo
