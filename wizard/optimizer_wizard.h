#pragma once
// The optimization wizard's frame: pages, modes, step codes, navigation and closing.
// The window (frmAssistentOptimizer) is a view over this logic.
#include <array>
#include <string>

#include "core/click_guard.h"
#include "core/list_sort.h"

namespace flinkolo {

namespace os {
class Form;
}

inline constexpr int kPageSelectSteps = 5;
inline constexpr int kPageQuick = 10;
inline constexpr int kPageEndProcesses = 20;
inline constexpr int kPageProgress = 100;
inline constexpr int kPageTransit = 110;
inline constexpr int kPageWindowsFunctions = 120;
inline constexpr int kPageAllowedPrograms = 130;
inline constexpr int kPageUninstall = 132;
inline constexpr int kPageDefrag = 140;
inline constexpr int kPageDefragRunning = 150;
inline constexpr int kPageFinished = 200;
inline constexpr std::array<int, 11> kWizardPages = {5, 10, 20, 100, 110, 120, 130, 132, 140, 150, 200};

struct StepCode {
  const char* code;
  const char* text;
};
// The one table of step codes, in the order of the step list.
inline constexpr std::array<StepCode, 9> kStepCodes = {{
    {"endp", "Alle laufenden Prozesse beenden"},
    {"deas", "Unnötige Windows-Dienste deaktivieren"},
    {"deie", "Unnötige Internet Explorer Add-Ons deaktivieren"},
    {"detf", "Temporäre Ordner leeren"},
    {"deau", "Auto-Start-Applikationen bearbeiten"},
    {"dest", "Unnötige Aufgabenplanungen deaktivieren"},
    {"wifu", "Unnötige Windows-Funktionen ausschalten"},
    {"unin", "Programme deinstallieren"},
    {"defr", "Defragmentieren"},
}};

// The title of each page ("" for the transit page).
std::string PageTitle(int page);

enum class WizardButton { Close, Back, Next };
struct ButtonState {
  std::string caption;
  bool enabled = true;
};

enum class DefragChoice { Now, NotNow, Later };
// Where a close request came from: the window's close box or system menu, cmdClose, or the program.
enum class CloseSource { CloseBox, CloseButton, Program };

// What the window shows; the logic decides.
class WizardView {
 public:
  virtual ~WizardView() = default;
  // Hides every page panel and shows frameStep(page) in front.
  virtual void ShowPage(int page) = 0;
  virtual void SetButton(WizardButton button, const ButtonState& state) = 0;
  virtual void SetBusyPointer(bool busy) = 0;
  // lvSteps: its column and display settings, every row removed, the rows added in order, none ticked.
  virtual void FillStepList() = 0;
  virtual bool IsStepTicked(const std::string& code) = 0;
  virtual void FocusNextButton() = 0;
  // Focus on the selected option of page 20 or 130; no effect while that page is hidden.
  virtual void FocusEndProcessesOption() = 0;
  virtual void FocusAllowedProgramsOption() = 0;
  // Page 20: whether "Prozesse beenden (empfohlen)" is selected; selecting "Prozesse nicht beenden".
  virtual bool IsEndProcessesSelected() = 0;
  virtual void SelectNoProcesses() = 0;
};

// The work behind the pages, done by later parts of the program.
class WizardWork {
 public:
  virtual ~WizardWork() = default;
  // The Next action of page 5 (without endp) and page 20: the question and the run. The run
  // ends on page 110, or closes the wizard after a cancel.
  virtual void StartRun(bool fromEndProcessesPage) = 0;
  virtual void subSaveGreenList() = 0;
  virtual void subGetTheProgramsBack() = 0;
  virtual void subUninstallPrograms(bool fromRegistry) = 0;
  virtual void subDefrag() = 0;
  // "Später defragmentieren": schedules the defragmentation at the picked time; false when it
  // was refused or failed (the user has been told), and page 140 stays.
  virtual bool CreateDefragTask() = 0;
  // Page 140 comes to be shown: the pickers propose a time afresh.
  virtual void ProposeDefragTime() {}
  virtual DefragChoice SelectedDefragChoice() = 0;
  // The page's own controls (function buttons of 120, list of 130, options of 140).
  virtual void ArrangePageControls(int page) = 0;
  virtual void RestartWindows() = 0;
  // The click of "Prozesse beenden (empfohlen)" on page 20.
  virtual void EndProcessesOptionSelected() = 0;
};

class OptimizerWizard {
 public:
  OptimizerWizard(WizardView& view, WizardWork& work, os::Form& window);

  // The load handler's page steps.
  void Load();
  void subStartInManualMode();

  bool ToDo(const std::string& stepCode);
  bool fctIsStepAllowed();
  void SubShowStep();
  void subArrangeStep();

  void cmdNext_Click();
  void cmdBack_Click();
  // The close request: true when the window may close. Fades the window out then.
  bool QueryUnload(CloseSource source);
  void Unload();
  // The help topic of the page shown.
  int HelpContext() const;
  void cmdInfo_Click();
  void KeyDown(int keyCode);

  int miAktStep = kPageQuick;
  bool mblnManualStepMode = false;
  bool mblnWorkInProgress = false;
  bool mblnDefragRunning = false;
  long mlngDefragPID = 0;
  bool mblnChangesMade = false;
  // Set while the run, or a defragmentation that switched the computer off, has closed the
  // window; the Next handler then ends.
  bool closedByRun = false;

  ListSortState stepsSort;

  ButtonState button(WizardButton which) const { return buttons_[static_cast<int>(which)]; }

 private:
  void Set(WizardButton which, const std::string* caption, int enabled);
  void NextAction();

  WizardView& view_;
  WizardWork& work_;
  os::Form& window_;
  int shownPage_ = 0;  // the page SubShowStep showed last
  // The page changes under the pointer: Next and Back take no click that comes too soon after.
  ClickGuard pageChange_;
  // The captions and states of the design, which every loading of the window starts from; the
  // close button's access key is Alt+S.
  static constexpr std::array<const char*, 3> kDesignCaptions{"&Schliessen", "<< Zurück", ">> Weiter"};
  std::array<ButtonState, 3> buttons_{
      {{kDesignCaptions[0], true}, {kDesignCaptions[1], true}, {kDesignCaptions[2], true}}};
};

}  // namespace flinkolo
