/*
 * Runs the optimization behind the wizard's start pages. StartRun checks for another job and asks
 * before processes are ended, then subExecuteWork runs the stages in table order, each through
 * Statement so one failure is shown and the rest go on. Stages that need a change-log line are
 * skipped when the log cannot be opened. The gblnCancel flag, which QueryUnload sets and KS_Sleep
 * and the stage loop poll, ends the run early. The remaining methods forward the wizard's page
 * work to the views attached after the window exists, and each does nothing when its view is
 * missing.
 */
#include "wizard/optimization_run.h"

#include <exception>
#include <functional>

#include "core/dates.h"
#include "core/program_error.h"
#include "core/program_state.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/system_info.h"
#include "core/texts.h"
#include "engine/autostart.h"
#include "engine/change_log.h"
#include "engine/installed_programs.h"
#include "engine/processes.h"
#include "engine/services.h"
#include "os/forms.h"
#include "os/platform.h"

namespace flinkolo {
namespace {

// One statement of the run: a failure is shown and the run goes on with the next.
void Statement(const std::function<void()>& statement) {
  // A ProgramError shows its own number; any other std::exception shows 0. Either way the caller
  // goes on.
  try {
    statement();
  } catch (const ProgramError& error) {
    ShowMessage("subExecuteWork: [" + std::to_string(error.number()) + "] " + error.what(),
                os::kMbOk | os::kMbIconStop);
  } catch (const std::exception& error) {
    ShowMessage(std::string("subExecuteWork: [0] ") + error.what(), os::kMbOk | os::kMbIconStop);
  }
}

// Failures at the end of the run are ignored silently.
void Quietly(const std::function<void()>& statement) {
  // Catches only std::exception, so other thrown types still leave the run.
  try {
    statement();
  } catch (const std::exception&) {
  }
}

}  // namespace

// The qualified name calls the free engine function; unqualified, it would find this member and
// call itself.
void RunStages::RemoveAutostartEntries() { flinkolo::RemoveAutostartEntries(); }

void RunStages::LoadInstalledPrograms() { flinkolo::LoadInstalledPrograms(); }

// Nothing happens until AttachAllowedPrograms has set the list.
void RunStages::subAutoStartProgrammListeAufbereiten() {
  if (allowedPrograms) allowedPrograms->subAutoStartProgrammListeAufbereiten();
}

void KS_Sleep(std::int32_t seconds) {
  auto& clock = *os::Current().clock;
  // With seconds zero or negative, the deadline has already passed and the loop returns at once
  // without running events.
  const std::int64_t deadline = clock.LocalSeconds() + seconds;
  for (;;) {
    if (deadline <= clock.LocalSeconds()) return;
    clock.Sleep(10);
    // Letting events run is what lets a click on Abbrechen reach QueryUnload and set gblnCancel
    // during the pause.
    clock.DoEvents();
    if (gblnCancel) return;
  }
}

// Must come before StartRun, subExecuteWork or subDefrag, which dereference these pointers.
void OptimizationWork::Attach(OptimizerWizard& wizard, WizardView& view, os::Form& window) {
  wizard_ = &wizard;
  view_ = &view;
  window_ = &window;
}

void OptimizationWork::EndProcessesOptionSelected() {
  std::string other;
  // The user is told only when another user is logged on; the selection is then set back to "not
  // end".
  if (!OtherUserLoggedOn(other)) return;
  ShowMessage(
      "Es sind noch andere Benutzer (%1) am Computer angemeldet! Die Prozesse können deshalb nicht beendet werden. "
      "Sie können fortfahren ohne die Prozesse zu beenden oder melden Sie die anderen Benutzer zuerst ab.",
      os::kMbOk | os::kMbIconStop, {other});
  view_->SelectNoProcesses();
  view_->FocusEndProcessesOption();
}

void OptimizationWork::StartRun(bool fromEndProcessesPage) {
  // While another job works (the restore run, say) the page stays, without the question: the run
  // would take the change log from it, and the restore's changes would land in the log as
  // changes of this run.
  if (gblnWorkInProgress) return;
  // The warning is asked only from page 20 with ending selected; from page 5, StartRun(false)
  // skips it.
  if (fromEndProcessesPage && view_->IsEndProcessesSelected()) {
    const int answer = os::Current().ui->ShowMessageBox(
        FormatText("Nun werden alle laufenden Programme und Prozesse, ausser die wichtigsten Windows-Prozesse "
                   "beendet. Haben Sie alle Programme und Dokumente geschlossen und nicht gespeicherte Daten "
                   "gespeichert?"),
        FormatText("WARNUNG!"), os::kMbYesNo | os::kMbIconWarning);
    if (answer != os::kIdYes) return;
  }
  subExecuteWork();
}

void OptimizationWork::subExecuteWork() {
  // When the scope does not get the job, nothing is done and the page stays.
  JobScope job;
  if (!job) return;
  OptimizerWizard& wizard = *wizard_;
  gblnRestoreMode = false;
  // While this is set, QueryUnload asks whether to cancel instead of closing.
  wizard.mblnWorkInProgress = true;
  gblnCancel = false;
  Statement([&] { gfrmCurrentWizard = window_; });
  Statement([] { settings::WriteNumber(settings::kTunedCount, 0); });
  // Without its log the run still ends processes and empties the temporary folders, which are
  // never recorded; every change that needs a line is left out, and the user is told once.
  bool canRecord = true;
  // Throwing after clearing canRecord makes Statement show the failure once, and the run continues
  // without recording.
  Statement([&] {
    const os::IoResult opened = OpenChangeLog();
    if (opened.ok) return;
    canRecord = false;
    throw ProgramError(static_cast<std::int32_t>(opened.error),
                       "Das Änderungsprotokoll " + ChangeLogPath() + " kann nicht geöffnet werden (" +
                           opened.description +
                           "). Es wird nichts geändert, was sich nicht rückgängig machen ließe.");
  });
  Statement([&] {
    wizard.miAktStep = kPageProgress;
    wizard.SubShowStep();
    wizard.subArrangeStep();
  });
  // The count is taken before any process is ended.
  Statement([] { settings::WriteNumber(settings::kPreviousProcessCount, CountProcesses()); });
  // Each call and each pause of a stage is a statement of its own: a failing call does not
  // take the pause or the marking of changes after it along.
  Statement([&] {
    if (!wizard.ToDo("endp")) return;
    std::string other;
    // EndProcessesOptionSelected has already told the user, so this is skipped silently.
    if (OtherUserLoggedOn(other)) return;
    if (view_->IsEndProcessesSelected()) {
      Statement([] { EndRunningProcesses(); });
      Statement([] { KS_Sleep(1); });
    }
  });

  // A cancel during the process pause skips every stage below and leaves the last-optimize date
  // unwritten.
  const bool completed = !gblnCancel;
  const std::function<void()> stages[] = {
      [&] {
        if (!wizard.ToDo("deas") || !canRecord) return;
        Statement([] { DisableUnneededServices(); });
        // Set even when the stage's call failed, because the inner Statement has already caught
        // the failure.
        wizard.mblnChangesMade = true;
      },
      [&] {
        if (!wizard.ToDo("deie") || !canRecord) return;
        Statement([&] { stages_.DisableIEAddOns(); });
        wizard.mblnChangesMade = true;
        Statement([] { KS_Sleep(1); });
      },
      [&] {
        if (!wizard.ToDo("detf")) return;
        Statement([&] { stages_.EmptyTempFolders(); });
        wizard.mblnChangesMade = true;
        Statement([] { os::Current().clock->Sleep(200); });
      },
      [&] {
        if (!wizard.ToDo("deau")) return;
        Statement([&] { stages_.RemoveAutostartEntries(); });
        wizard.mblnChangesMade = true;
      },
      [&] {
        // Needs the log and a Windows version number of 6.0 or higher, so 5.1 skips it.
        if (!wizard.ToDo("dest") || !canRecord || GetWindowsVersionNumber() < 6.0f) return;
        Statement([&] { stages_.DisableScheduledDefrag(); });
        Statement([] { KS_Sleep(2); });
        wizard.mblnChangesMade = true;
      },
      [&] { wizard.mblnChangesMade = true; },
      [&] {
        // Reads the lists for pages 130 and 132 only after every change stage has run.
        Statement([] { ReportProgress(FormatText("Installierte Programme einlesen..."), 0, "", "", true); });
        Statement([&] { stages_.LoadInstalledPrograms(); });
        Statement([&] { stages_.subLoadUninstallList(); });
        Statement([&] { stages_.subAutoStartProgrammListeAufbereiten(); });
      },
  };
  if (completed) {
    // The flag is checked before each stage, so a cancel inside one stage lets that stage finish
    // and stops the ones after it.
    for (const auto& stage : stages) {
      if (gblnCancel) break;
      Statement(stage);
    }
  }

  Quietly([] { CloseChangeLog(); });
  if (completed) Quietly([] { settings::WriteText(settings::kLastOptimize, TodayIso()); });
  Quietly([&] {
    wizard.miAktStep = kPageTransit;
    wizard.SubShowStep();
    wizard.subArrangeStep();
  });
  // Cleared before the window closes, so QueryUnload does not refuse the close with the cancel
  // question.
  wizard.mblnWorkInProgress = false;
  job.Release();
  Quietly([&] { view_->SetBusyPointer(false); });
  if (gblnCancel) {
    // Set before Close so that cmdNext_Click, which is still on the stack, returns without
    // arranging the closed window.
    wizard.closedByRun = true;
    Quietly([&] { window_->Close(); });
  }
}

void OptimizationWork::ArrangePageControls(int page) {
  if (page == kPageWindowsFunctions && functionsView_) ArrangeWindowsFunctionButtons(*functionsView_);
  if (page == kPageDefrag && defragView_) ArrangeDefragPage(*defragView_);
  if (page == kPageAllowedPrograms && allowedPrograms_) allowedPrograms_->ArrangeList();
}

void OptimizationWork::subSaveGreenList() {
  if (allowedPrograms_) allowedPrograms_->subSaveGreenList();
}

void OptimizationWork::subGetTheProgramsBack() {
  if (allowedPrograms_) allowedPrograms_->subGetTheProgramsBack();
}

void OptimizationWork::subUninstallPrograms(bool fromRegistry) {
  if (uninstall_ && wizard_) uninstall_->subUninstallPrograms(fromRegistry, *wizard_);
}

void OptimizationWork::subDefrag() {
  if (defragView_) RunDefragmenter(*wizard_, *defragView_, *window_);
}

// Without a view, true lets page 140 move on to the finished page.
bool OptimizationWork::CreateDefragTask() { return !defragView_ || ScheduleDefragmentation(*defragView_); }

void OptimizationWork::ProposeDefragTime() {
  if (defragView_) PresetDefragPickers(*defragView_);
}

// Without a view, NotNow is returned, which leads straight to the finished page.
DefragChoice OptimizationWork::SelectedDefragChoice() {
  return defragView_ ? defragView_->SelectedChoice() : DefragChoice::NotNow;
}

}  // namespace flinkolo
