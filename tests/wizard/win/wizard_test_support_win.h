#pragma once
// For the Windows-side tests of the wizard: its work, where the run only walks the pages as the
// optimization does and a restart is counted, and the pages of its window.
#include <windows.h>

#include "wizard/default_work.h"
#include "wizard/defrag.h"
#include "wizard/defrag_win.h"
#include "wizard/optimizer_wizard.h"
#include "wizard/optimizer_wizard_win.h"

namespace flinkolo {

class RecordingWork : public DefaultWizardWork {
 public:
  OptimizerWizard* wizard = nullptr;
  int runs = 0;
  int restarts = 0;
  // The run shows the progress page and ends by showing the transit page, as the optimization does.
  void StartRun(bool) override {
    ++runs;
    wizard->miAktStep = kPageProgress;
    wizard->SubShowStep();
    wizard->subArrangeStep();
    wizard->miAktStep = kPageTransit;
    wizard->SubShowStep();
    wizard->subArrangeStep();
  }
  void RestartWindows() override { ++restarts; }
  DefragChoice SelectedDefragChoice() override {
    return defrag ? defrag->SelectedChoice() : DefragChoice::NotNow;
  }
  void ArrangePageControls(int page) override {
    if (page == kPageDefrag && defrag) ArrangeDefragPage(*defrag);
  }
  DefragPagesWin* defrag = nullptr;
};

// Shows the page as the wizard's logic does when it walks there.
inline void ShowWizardPage(frmAssistentOptimizer& wizard, int page) {
  wizard.logic().miAktStep = page;
  wizard.logic().SubShowStep();
  wizard.logic().subArrangeStep();
}

// The one page whose panel is visible; minus the number of visible panels when that is not one.
inline int VisibleWizardPage(frmAssistentOptimizer& wizard) {
  int visible = 0, count = 0;
  for (int page : kWizardPages)
    if (IsWindowVisible(wizard.frameStep(page))) {
      visible = page;
      ++count;
    }
  return count == 1 ? visible : -count;
}

}  // namespace flinkolo
