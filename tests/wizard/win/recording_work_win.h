#pragma once
// The wizard's work for the Windows-side tests of its pages: the run only walks the pages as the
// optimization does, and a restart is counted.
#include <windows.h>

#include "wizard/default_work.h"
#include "wizard/defrag.h"
#include "wizard/defrag_win.h"
#include "wizard/optimizer_wizard.h"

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

}  // namespace flinkolo
