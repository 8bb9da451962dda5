#include "windows/main_window.h"

#include "core/dates.h"
#include "core/file_system.h"
#include "core/program.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "core/texts.h"
#include "engine/change_log.h"
#include "os/forms.h"
#include "os/platform.h"
#include "os/user_interface.h"
#include "windows/gauge.h"
#include "windows/popup_menus.h"

namespace flinkolo {
namespace {

// The two small buttons at the top, where their menus open.
constexpr os::TwipRect kOptionsButton{6480, 120, 1335, 375};
constexpr os::TwipRect kHelpButton{7920, 120, 975, 375};
constexpr const char* kEmptyStore = "Rückgängig-Datenspeicher leeren";

}  // namespace

MainWindowButtons::MainWindowButtons(OptimizerWizard& wizard, os::Form& wizardWindow, RestoreWizard& restore,
                                     os::Form& restoreWindow, MainWindowView* view)
    : wizard_(wizard),
      wizardWindow_(wizardWindow),
      restore_(restore),
      restoreWindow_(restoreWindow),
      view_(view) {}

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

void MainWindowButtons::AttachMenus(PopupMenus& menus, os::Form& mainWindow, os::Form& about) {
  menus_ = &menus;
  mainWindow_ = &mainWindow;
  about_ = &about;
}

std::string MainWindowButtons::ShowMenu(const std::string& definition, const os::TwipRect& button) {
  std::int16_t choice = 0;
  return menus_->MenuInt(definition, choice, kTpmRightAlign, false,
                         static_cast<float>(button.left + button.width),
                         static_cast<float>(button.top + button.height), mainWindow_);
}

// Not while a job works: emptying the undo store would lose the records of a running optimization,
// or take the rows from under the restore run.
void MainWindowButtons::cmdOptionen_Click() {
  if (WizardWorks() || !menus_) return;
  const std::string chosen = ShowMenu("<history>" + FormatText("Vergangene Änderungen zeigen...") + ",-," +
                                          "<retdel>" + FormatText(kEmptyStore),
                                      kOptionsButton);
  if (chosen == "history") {
    if (changesViewer_) ShowChildForm(*changesViewer_);
  } else if (chosen == "retdel") {
    // The emptying is a job from the question on: the question leaves the wizard's window usable,
    // and the deleting lets window events run; a run started meanwhile would make its changes and
    // then lose their records with the store.
    JobScope job;
    if (!job) return;
    const int answer = ShowMessage(FormatText(kEmptyStore) + "\r\n\r\n" + FormatText("Sind Sie sicher?"),
                                   os::kMbYesNo | os::kMbIconStop);
    if (answer != os::kIdYes) return;
    subDeleteDataSave();
    job.Release();
    ShowMessage("Rückgängig-Datenspeicher ist jetzt geleert!", os::kMbOk | os::kMbIconInformation);
  }
}

// The help and the about box change nothing: they are there while a job works, as F1 is.
void MainWindowButtons::cmdHelp_Click() {
  if (!menus_) return;
  const std::string chosen =
      ShowMenu("<help>" + FormatText("%Productname%-Hilfe...") + ",-," + "<about>" + FormatText("Über..."),
               kHelpButton);
  if (chosen == "help") {
    subShowHelp();
  } else if (chosen == "about") {
    ShowChildForm(*about_);
  }
}

// The child window that opened last stays the current one until a closing window fades out; one
// that was closed another way is no longer there to show its page.
void MainWindowButtons::subShowHelp() {
  os::Form* child = gfrmCurrentChild;
  if (child != nullptr && child->IsLoaded() && child->ShowPageHelp()) return;
  os::Current().ui->ShowHelpFile(AddBackslash(ProgramFolder()) + "help\\pcflinkolo.chm");
}

bool MainWindowButtons::KeyDown(int keyCode, int shift) {
  if (keyCode == kKeyF1) {
    subShowHelp();
    return true;
  }
  if (keyCode == kKeyF5 && shift == kShiftMaskCtrl) {
    cmdRestoreSettings_Click();
    return true;
  }
  return false;
}

void MainWindowButtons::ShowLastOptimized() {
  if (!view_) return;
  view_->SetLastOptimized(LastOptimizedText(settings::ReadText(settings::kLastOptimize, ""),
                                            DateOfLocalSeconds(os::Current().clock->LocalSeconds())));
}

void MainWindowButtons::ChildWindowClosed() { ShowLastOptimized(); }

bool MainWindowButtons::QueryClose(const std::function<bool()>& closeChildWindows) {
  // Whether the user agrees to cancel a job shows in the cancel flag, which the question of the
  // job's window sets; a flag that was set before (the job cancelled already) is not an answer.
  // The job waits meanwhile: the close request runs inside one of its window-event pauses.
  const bool cancelledBefore = gblnCancel;
  gblnCancel = false;
  const bool closed = closeChildWindows();
  const bool agreed = gblnCancel;
  gblnCancel = cancelledBefore || agreed;
  if (closed) return true;
  if (agreed) endAfterJob_ = true;
  return false;
}

bool MainWindowButtons::EndsNow() const { return endAfterJob_ && !gblnWorkInProgress; }

}  // namespace flinkolo
