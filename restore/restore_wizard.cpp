#include "restore/restore_wizard.h"

#include <exception>

#include "core/file_system.h"
#include "core/program.h"
#include "core/program_state.h"
#include "core/progress.h"
#include "core/texts.h"
#include "engine/restart.h"
#include "os/platform.h"
#include "restore/restore_report.h"
#include "restore/restore_run.h"
#include "restore/row_state.h"

namespace flinkolo {
namespace {
constexpr int kKeyF1 = 112;
constexpr int kUnchanged = -1;
constexpr int kHelpContext = 100;
}  // namespace

std::string RestorePageTitle(int page) {
  switch (page) {
    case kRestorePageChoice:
    case kRestorePageList:
      return "Änderungen rückgängig machen";
    case kRestorePageProgress:
      return "Wiederherstellen";
    case kRestorePageFinished:
      return "Fertiggestellt";
    default:
      return "";
  }
}

RestoreWizard::RestoreWizard(RestoreView& view, os::Form& window) : view_(view), window_(window) {}

void RestoreWizard::Set(RestoreButton which, const std::string* caption, int enabled) {
  RestoreButtonState& state = buttons_[static_cast<int>(which)];
  if (caption) state.caption = *caption;
  if (enabled != kUnchanged) state.enabled = enabled != 0;
  view_.SetButton(which, state);
}

void RestoreWizard::Load() {
  closedByRun = false;
  mblnWorkInProgress = false;
  // The window object outlives its closing: a new opening starts from the design's buttons.
  for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i] = {kDesignCaptions[i], true};
  for (RestoreButton b : {RestoreButton::Close, RestoreButton::Back, RestoreButton::Next})
    view_.SetButton(b, button(b));
  FormatFormCaption(window_);
  subLoadRestoreList();
  miAktStep = kRestorePageChoice;
  SubShowStep();
  pageChange_.Clear();
  subArrangeStep();
  view_.DoTheme();
}

void RestoreWizard::subLoadRestoreList() {
  view_.SetBusyPointer(true);
  rows_ = ReadRestoreRows();
  ReadRowStates(rows_);
  os::CheckList& list = view_.lvRestore();
  list.Reset(RestoreColumns());
  for (std::size_t row = 0; row < rows_.size(); ++row) list.AddRow(row, CellsOf(rows_[row]));
  // Sorted by the first column, ascending: a first click on it turns the direction.
  sort = ListSortState();
  sort.HeaderClicked(0);
  SortList();
  view_.SetBusyPointer(false);
}

void RestoreWizard::SortList() {
  os::CheckList& list = view_.lvRestore();
  const int column = sort.column();
  list.ShowInOrder(SortedRows(
      list.Order(), [&](std::size_t row) { return row < rows_.size() ? SortTextOf(rows_[row], column) : ""; },
      sort.descending()));
}

void RestoreWizard::ColumnClick(int column) {
  sort.HeaderClicked(column);
  SortList();
}

void RestoreWizard::SubShowStep() {
  if (miAktStep != shownPage_) pageChange_.Changed();
  shownPage_ = miAktStep;
  view_.ShowPage(miAktStep);
}

void RestoreWizard::subArrangeStep() {
  static const std::string kWeiter = ">> Weiter...";
  Set(RestoreButton::Back, nullptr, true);
  switch (miAktStep) {
    case kRestorePageChoice:
      Set(RestoreButton::Back, nullptr, false);
      Set(RestoreButton::Next, &kWeiter, kUnchanged);
      break;
    case kRestorePageProgress:
      Set(RestoreButton::Back, nullptr, false);
      Set(RestoreButton::Next, nullptr, false);
      break;
    case kRestorePageFinished: {
      const std::string restart = FormatText("PC neustarten");
      Set(RestoreButton::Back, nullptr, false);
      Set(RestoreButton::Next, &restart, true);
      break;
    }
    default:  // page 20 keeps Next as page 10 left it
      break;
  }
}

void RestoreWizard::StartRun() {
  // While another job works the page stays: the optimization run holds the change log open for
  // appending, and what the restore changed would be logged as changes of that run; the
  // uninstall batch and the defragmentation wait with the optimization wizard's pages open.
  if (gblnWorkInProgress) return;
  miAktStep = kRestorePageProgress;
  SubShowStep();
  subArrangeStep();
  subExecuteWork();
}

void RestoreWizard::cmdNext_Click() {
  // The second click of a double-click on Next would land on the next page's Next, which starts
  // the restore or the restart unread; a held Enter key would do the same.
  if (!pageChange_.TakesClick()) return;
  switch (miAktStep) {
    case kRestorePageChoice:
      if (view_.IsEverythingSelected()) {
        StartRun();
      } else {
        miAktStep = kRestorePageList;
        SubShowStep();
        subArrangeStep();
      }
      break;
    case kRestorePageList:
      StartRun();
      break;
    case kRestorePageFinished:
      // Not in the middle of another job.
      if (!gblnWorkInProgress) RestartWindows(os::kExitReboot);
      break;
    default:  // page 100 stays
      break;
  }
  if (closedByRun) return;
  subArrangeStep();
  SubShowStep();
  view_.Focus(miAktStep == kRestorePageChoice ? RestoreFocus::RestoreSomeOption
              : miAktStep == kRestorePageList ? RestoreFocus::List
                                              : RestoreFocus::NextButton);
}

void RestoreWizard::cmdBack_Click() {
  if (!pageChange_.TakesClick()) return;
  if (miAktStep == kRestorePageList) miAktStep = kRestorePageChoice;
  SubShowStep();
  subArrangeStep();
}

bool RestoreWizard::QueryUnload() {
  if (!mblnWorkInProgress) return true;
  if (ShowMessage("Wollen Sie wirklich abbrechen?", os::kMbYesNo | os::kMbIconWarning) == os::kIdYes) {
    view_.SetBusyPointer(true);
    gblnCancel = true;
  }
  return false;
}

void RestoreWizard::cmdInfo_Click() {
  os::Current().ui->ShowHelp(AddBackslash(ProgramFolder()) + "help\\pcflinkolo.chm", kHelpContext);
}

void RestoreWizard::KeyDown(int keyCode) {
  if (keyCode == kKeyF1) cmdInfo_Click();
}

void RestoreWizard::subExecuteWork() {
  JobScope job;
  if (!job) return;
  mblnWorkInProgress = true;
  gblnCancel = false;
  gfrmCurrentWizard = &window_;
  miAktStep = kRestorePageProgress;
  SubShowStep();
  subArrangeStep();
  // The prefix "Rückgängig:" is not set yet: the title shows alone.
  ReportProgress(FormatText("Wiederherstellung läuft"), 0, "", "", true);

  os::CheckList& list = view_.lvRestore();
  const std::vector<std::size_t> shown = list.Order();
  if (view_.IsEverythingSelected())
    for (std::size_t row : shown) list.SetChecked(row, true);
  gblnRestoreMode = true;
  std::vector<std::size_t> ticked;
  for (std::size_t row : shown)
    if (list.IsChecked(row)) ticked.push_back(row);
  results_.clear();
  std::string failure;
  try {
    results_ = UndoRows(rows_, ticked);
  } catch (const std::exception& error) {
    // Every operation reports its own failure; what ends the run early (no memory left) is said.
    failure = error.what();
  }
  // The rows keep what the run read back, as the list will show them at its next opening.
  for (const RowUndoResult& result : results_) rows_[result.row].state = result.state;
  view_.ShowResults(failure.empty() ? ResultsSummary(results_)
                                    : RunEndedEarly(failure),
                    RowsNotBack(results_, rows_));

  mblnWorkInProgress = false;
  job.Release();
  view_.SetBusyPointer(false);
  if (gblnCancel) {
    // Asked to cancel during the run: the window goes once the run is over, without its last page.
    closedByRun = true;
    window_.Close();
  } else {
    miAktStep = kRestorePageFinished;
    SubShowStep();
    subArrangeStep();
  }
  gblnRestoreMode = false;
}

}  // namespace flinkolo
