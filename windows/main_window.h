#pragma once
// The main window's buttons, apart from the window: the quick and the manual optimization open the
// optimization wizard, the undo opens the restore wizard, and the options and help menus. Also the
// help (F1), the date of the last optimization it shows, and its closing while a job works.
#include <functional>
#include <string>

#include "restore/restore_wizard.h"
#include "wizard/optimizer_wizard.h"

namespace flinkolo {

namespace os {
class Form;
struct TwipRect;
}

class PopupMenus;

inline constexpr int kKeyF1 = 112;
inline constexpr int kKeyF5 = 116;
inline constexpr int kShiftMaskCtrl = 2;  // the key's shift state: 1 Shift, 2 Ctrl, 4 Alt

// What the main window shows of this logic.
class MainWindowView {
 public:
  virtual ~MainWindowView() = default;
  // lblLastOptimized.
  virtual void SetLastOptimized(const std::string& caption) = 0;
};

class MainWindowButtons {
 public:
  // The optimization wizard's logic and its window, and the restore wizard's; the main window, once
  // it shows something of this logic.
  MainWindowButtons(OptimizerWizard& wizard, os::Form& wizardWindow, RestoreWizard& restore,
                    os::Form& restoreWindow, MainWindowView* view = nullptr);

  void cmdFlinkolo_Click();
  void cmdStepByStep_Click();
  void cmdRestoreSettings_Click();
  // The options menu: the past changes, or emptying the undo store.
  void cmdOptionen_Click();
  // The help menu: the help, or the about box.
  void cmdHelp_Click();
  // The help of the page of the child window that opened last, while it is there and has page
  // help; else the help file at its start.
  void subShowHelp();
  // What the menus need: the menus themselves, the main window (their owner) and the about box.
  // Until then the two buttons do nothing.
  void AttachMenus(PopupMenus& menus, os::Form& mainWindow, os::Form& about);
  // The window of the past changes, which the options menu opens.
  void AttachChangesViewer(os::Form& changesViewer) { changesViewer_ = &changesViewer; }
  // The window's key preview; true when the key was handled here.
  bool KeyDown(int keyCode, int shift);

  // lblLastOptimized from the stored date of the last optimization and today.
  void ShowLastOptimized();
  // A child window has closed: a run in it may have optimized the machine, so the date is shown
  // afresh.
  void ChildWindowClosed();
  // The main window's close request. `closeChildWindows` asks each child window to close and tells
  // whether all of them did; one whose job works stays, after asking whether to cancel the job.
  // When the user agreed, the program is to end once the job has stopped (EndsNow). True when the
  // main window may close now.
  bool QueryClose(const std::function<bool()>& closeChildWindows);
  // Whether the main window is to close now: its close request waits for a cancelled job, and no
  // job works any more.
  bool EndsNow() const;
  // Whether a close request waits for a cancelled job.
  bool EndsAfterJob() const { return endAfterJob_; }

 private:
  bool WizardWorks() const;

  OptimizerWizard& wizard_;
  os::Form& wizardWindow_;
  RestoreWizard& restore_;
  os::Form& restoreWindow_;
  // Opens a menu below the button, right-aligned to it; the chosen entry's tag.
  std::string ShowMenu(const std::string& definition, const os::TwipRect& button);

  MainWindowView* view_;
  PopupMenus* menus_ = nullptr;
  os::Form* mainWindow_ = nullptr;
  os::Form* changesViewer_ = nullptr;
  os::Form* about_ = nullptr;
  bool endAfterJob_ = false;
};

}  // namespace flinkolo
