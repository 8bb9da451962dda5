#pragma once
// The optimization run behind the wizard's page 20 (or page 5): the engine's steps in
// their fixed order, with the change log open around them and a cooperative cancel.
#include <cstdint>

#include "engine/ie_addons.h"
#include "engine/scheduled_tasks.h"
#include "engine/temp_folders.h"
#include "wizard/allowed_programs.h"
#include "wizard/default_work.h"
#include "wizard/defrag.h"
#include "wizard/optimizer_wizard.h"
#include "wizard/program_uninstall.h"
#include "wizard/windows_functions.h"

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
  virtual void RemoveAutostartEntries();
  virtual void DisableScheduledDefrag() { flinkolo::DisableScheduledDefrag(); }
  virtual void LoadInstalledPrograms();
  virtual void subLoadUninstallList() {
    if (uninstall) uninstall->subLoadUninstallList();
  }
  virtual void subAutoStartProgrammListeAufbereiten();
  // The list of page 130, once the window has it.
  AllowedPrograms* allowedPrograms = nullptr;
  // The list of page 132, once the window has it.
  ProgramUninstall* uninstall = nullptr;
};

// Waits whole seconds, letting window events run, until the time is up or gblnCancel is set.
void KS_Sleep(std::int32_t seconds);

class OptimizationWork : public DefaultWizardWork {
 public:
  explicit OptimizationWork(RunStages& stages) : stages_(stages) {}
  // The wizard this work belongs to; set once the wizard exists.
  void Attach(OptimizerWizard& wizard, WizardView& view, os::Form& window);

  // The controls of the pages that have work behind them; set once the window exists.
  void AttachWindowsFunctions(WindowsFunctionsView& view) { functionsView_ = &view; }
  void AttachDefrag(DefragView& view) { defragView_ = &view; }
  void AttachAllowedPrograms(AllowedPrograms& page) { allowedPrograms_ = stages_.allowedPrograms = &page; }
  void AttachUninstall(ProgramUninstall& page) { uninstall_ = stages_.uninstall = &page; }

  void StartRun(bool fromEndProcessesPage) override;
  void EndProcessesOptionSelected() override;
  void subExecuteWork();
  void ArrangePageControls(int page) override;
  void subDefrag() override;
  bool CreateDefragTask() override;
  void ProposeDefragTime() override;
  DefragChoice SelectedDefragChoice() override;
  void subSaveGreenList() override;
  void subGetTheProgramsBack() override;
  void subUninstallPrograms(bool fromRegistry) override;

 private:
  RunStages& stages_;
  OptimizerWizard* wizard_ = nullptr;
  WizardView* view_ = nullptr;
  os::Form* window_ = nullptr;
  WindowsFunctionsView* functionsView_ = nullptr;
  DefragView* defragView_ = nullptr;
  AllowedPrograms* allowedPrograms_ = nullptr;
  ProgramUninstall* uninstall_ = nullptr;
};

}  // namespace flinkolo
