#include "wizard/optimizer_wizard.h"

#include "core/file_system.h"
#include "core/program.h"
#include "core/program_state.h"
#include "core/system_info.h"
#include "core/texts.h"
#include "os/forms.h"
#include "os/platform.h"

namespace flinkolo {
namespace {
constexpr int kKeyF1 = 112;
constexpr int kUnchanged = -1;
}  // namespace

std::string PageTitle(int page) {
  switch (page) {
    case kPageSelectSteps:
      return "Optimierungsschritte auswählen";
    case kPageQuick:
      return "Schnelloptimierung";
    case kPageEndProcesses:
      return "Programme beenden!";
    case kPageProgress:
      return "Optimierung";
    case kPageWindowsFunctions:
      return "Unnötige Windows-Funktionen ausschalten";
    case kPageAllowedPrograms:
      return "Erlaubte Hintergrundprozesse";
    case kPageUninstall:
      return "Programme deinstallieren";
    case kPageDefrag:
      return "Defragmentierung";
    case kPageDefragRunning:
      return "Defragmentieren";
    case kPageFinished:
      return "Fertiggestellt";
    default:
      return "";
  }
}

OptimizerWizard::OptimizerWizard(WizardView& view, WizardWork& work, os::Form& window)
    : view_(view), work_(work), window_(window) {}

void OptimizerWizard::Set(WizardButton which, const std::string* caption, int enabled) {
  ButtonState& state = buttons_[static_cast<int>(which)];
  if (caption) state.caption = *caption;
  if (enabled != kUnchanged) state.enabled = enabled != 0;
  view_.SetButton(which, state);
}

void OptimizerWizard::Load() {
  closedByRun = false;
  mblnChangesMade = false;
  mblnManualStepMode = false;
  miAktStep = kPageQuick;
  // The window object outlives its closing: a new opening must not show the last one's buttons.
  for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i] = {kDesignCaptions[i], true};
  SubShowStep();
  pageChange_.Clear();
  subArrangeStep();
  for (WizardButton b : {WizardButton::Close, WizardButton::Back, WizardButton::Next})
    view_.SetButton(b, button(b));
}

void OptimizerWizard::subStartInManualMode() {
  if (!window_.IsLoaded()) window_.Load();
  mblnManualStepMode = true;
  miAktStep = kPageSelectSteps;
  SubShowStep();
  pageChange_.Clear();
  subArrangeStep();
  view_.SetBusyPointer(true);
  view_.FillStepList();
  view_.SetBusyPointer(false);
}

bool OptimizerWizard::ToDo(const std::string& stepCode) {
  return !mblnManualStepMode || view_.IsStepTicked(stepCode);
}

bool OptimizerWizard::fctIsStepAllowed() {
  switch (miAktStep) {
    case kPageTransit:
      return false;
    case kPageWindowsFunctions:
      return ToDo("wifu");
    case kPageUninstall:
      return ToDo("unin");
    case kPageDefrag:
      return ToDo("defr");
    default:
      return true;
  }
}

void OptimizerWizard::SubShowStep() {
  // A time proposed when the wizard loaded may have passed by the time the user gets here.
  if (miAktStep == kPageDefrag && shownPage_ != kPageDefrag) work_.ProposeDefragTime();
  if (miAktStep != shownPage_) pageChange_.Changed();
  shownPage_ = miAktStep;
  view_.ShowPage(miAktStep);
}

void OptimizerWizard::subArrangeStep() {
  static const std::string kWeiter = ">> Weiter...";
  static const std::string kStart = "Optimierung starten";
  static const std::string kAbbrechen = "Abbrechen";
  static const std::string kSchliessen = "&Schliessen";  // Alt+S
  static const std::string kNeustart = "PC neustarten";
  Set(WizardButton::Back, nullptr, true);
  switch (miAktStep) {
    case kPageQuick:
      Set(WizardButton::Next, &kWeiter, kUnchanged);
      Set(WizardButton::Back, nullptr, false);
      break;
    case kPageEndProcesses:
      Set(WizardButton::Back, nullptr, true);
      Set(WizardButton::Next, &kStart, kUnchanged);
      break;
    case kPageProgress:
      Set(WizardButton::Back, nullptr, false);
      Set(WizardButton::Next, nullptr, false);
      Set(WizardButton::Close, &kAbbrechen, kUnchanged);
      break;
    case kPageTransit:
      Set(WizardButton::Close, &kSchliessen, kUnchanged);
      Set(WizardButton::Next, &kWeiter, kUnchanged);
      Set(WizardButton::Back, nullptr, false);
      Set(WizardButton::Next, nullptr, true);
      break;
    case kPageWindowsFunctions:
      work_.ArrangePageControls(miAktStep);
      Set(WizardButton::Back, nullptr, true);
      break;
    case kPageAllowedPrograms:
      Set(WizardButton::Next, nullptr, true);
      work_.ArrangePageControls(miAktStep);
      break;
    case kPageDefrag:
      work_.ArrangePageControls(miAktStep);
      break;
    case kPageDefragRunning:
      Set(WizardButton::Close, &kAbbrechen, kUnchanged);
      break;
    case kPageFinished:
      Set(WizardButton::Back, nullptr, false);
      Set(WizardButton::Next, nullptr, true);
      Set(WizardButton::Next, &kNeustart, kUnchanged);
      break;
    default:
      break;
  }
}

void OptimizerWizard::NextAction() {
  switch (miAktStep) {
    case kPageSelectSteps:
      if (ToDo("endp")) miAktStep = kPageEndProcesses;
      else work_.StartRun(false);
      break;
    case kPageQuick:
      miAktStep = kPageEndProcesses;
      break;
    case kPageEndProcesses:
      work_.StartRun(true);
      break;
    case kPageTransit:
      if (GetWindowsVersionNumber() >= 6.0f) miAktStep = kPageWindowsFunctions;
      else miAktStep = ToDo("deau") ? kPageAllowedPrograms : kPageUninstall;
      break;
    case kPageWindowsFunctions:
      miAktStep = ToDo("deau") ? kPageAllowedPrograms : kPageUninstall;
      break;
    case kPageAllowedPrograms:
      work_.subSaveGreenList();
      miAktStep = kPageUninstall;
      break;
    case kPageUninstall:
      work_.subUninstallPrograms(false);
      miAktStep = kPageDefrag;
      Set(WizardButton::Next, nullptr, true);
      break;
    case kPageDefrag:
      switch (work_.SelectedDefragChoice()) {
        case DefragChoice::Now:
          miAktStep = kPageDefragRunning;
          SubShowStep();
          subArrangeStep();
          work_.subDefrag();
          miAktStep = kPageFinished;
          break;
        case DefragChoice::NotNow:
          miAktStep = kPageFinished;
          break;
        case DefragChoice::Later:
          if (work_.CreateDefragTask()) miAktStep = kPageFinished;
          break;
      }
      break;
    case kPageFinished:
      work_.RestartWindows();
      break;
    default:  // pages 100 and 150 stay
      break;
  }
}

void OptimizerWizard::cmdNext_Click() {
  // While a job runs (a click of a function button on page 120, the restore run) the page stays:
  // walking on would start the next page's work inside it.
  if (gblnWorkInProgress) return;
  // The second click of a double-click on Next would land on the next page's Next, which may
  // start the run, uninstall or restart unread; a held Enter key would do the same.
  if (!pageChange_.TakesClick()) return;
  // A page that may not be shown is passed by applying its own Next action.
  for (;;) {
    NextAction();
    if (closedByRun) return;
    if (fctIsStepAllowed()) break;
  }
  subArrangeStep();
  SubShowStep();
  view_.FocusNextButton();
  view_.FocusEndProcessesOption();
  view_.FocusAllowedProgramsOption();
}

void OptimizerWizard::cmdBack_Click() {
  if (gblnWorkInProgress) return;
  // A double-click on Back goes back one page, not two.
  if (!pageChange_.TakesClick()) return;
  const int shown = miAktStep;
  switch (shown) {
    case kPageEndProcesses:
      miAktStep = kPageQuick;
      break;
    case kPageWindowsFunctions:
      miAktStep = kPageTransit;
      break;
    case kPageAllowedPrograms:
      miAktStep = kPageWindowsFunctions;
      break;
    case kPageUninstall:
      miAktStep = ToDo("deau") ? kPageAllowedPrograms : kPageWindowsFunctions;
      break;
    case kPageDefrag:
      miAktStep = kPageUninstall;
      break;
    default:
      break;
  }
  if (fctIsStepAllowed()) {
    SubShowStep();
    subArrangeStep();
  } else {
    miAktStep = shown;
  }
}

bool OptimizerWizard::QueryUnload(CloseSource source) {
  bool refused = false;
  if (mblnWorkInProgress) {
    refused = true;
    if (ShowMessage("Wollen Sie wirklich abbrechen?", os::kMbYesNo | os::kMbIconWarning) == os::kIdYes) {
      view_.SetBusyPointer(true);
      gblnCancel = true;
    }
  }
  if (mblnDefragRunning) {
    refused = true;
    if (ShowMessage("Wollen Sie die Defragmentierung wirklich abbrechen?", os::kMbYesNo | os::kMbIconWarning) ==
        os::kIdYes)
      gblnCancel = true;
  }
  // Another job (a function button's click, the restore run) cannot be cancelled from here, and
  // the unload would switch the allowed programs on while it works: the close is refused.
  if (gblnWorkInProgress) refused = true;
  FadeOutForm(window_, refused ? 1 : 0);
  if (refused) return false;
  if (source == CloseSource::CloseBox && gblnRestartRequired) {
    const int answer = os::Current().ui->ShowMessageBox(
        FormatText("Sie müssen den Computer neustarten, damit die Änderungen aktiv werden! Möchten Sie den "
                   "Neustart jetzt vornehmen?"),
        FormatText("Neustart erforderlich"), os::kMbYesNo | os::kMbIconWarning);
    if (answer == os::kIdYes) work_.RestartWindows();
  }
  return true;
}

void OptimizerWizard::Unload() {
  if (mblnChangesMade) StartAgainAtLogon("/stat");
  if (miAktStep == kPageAllowedPrograms) work_.subSaveGreenList();
  // Switching the allowed programs on again changes the machine like any job; a job that took
  // over while a question of the closing was shown keeps the machine to itself.
  JobScope job;
  if (job) work_.subGetTheProgramsBack();
}

int OptimizerWizard::HelpContext() const {
  if (miAktStep == kPageAllowedPrograms) return 111;
  return mblnManualStepMode ? 103 : 105;
}

void OptimizerWizard::cmdInfo_Click() {
  os::Current().ui->ShowHelp(AddBackslash(ProgramFolder()) + "help\\pcflinkolo.chm", HelpContext());
}

void OptimizerWizard::KeyDown(int keyCode) {
  if (keyCode == kKeyF1) cmdInfo_Click();
}

}  // namespace flinkolo
