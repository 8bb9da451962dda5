/*
 * Declares the wizard window, which serves as OptimizerWizard's view and progress host and owns
 * the four page objects whose controls sit on its page panels. Its accessors hand out the logic,
 * the page objects and the named control handles to callers outside the window.
 */
#pragma once
// The optimization wizard's window, a view over OptimizerWizard.
#include <windows.h>

#include <memory>

#include "core/progress.h"
#include "os/win/check_list_win.h"
#include "os/win/form_win.h"
#include "wizard/allowed_programs_win.h"
#include "wizard/defrag_win.h"
#include "wizard/optimizer_wizard.h"
#include "wizard/program_uninstall_win.h"
#include "wizard/windows_functions_win.h"
#include "core/progress_page_win.h"

namespace flinkolo {

// The reference accessors progressPage and progressControls dereference progress_ and so need
// OnLoad to have run, whereas lvSteps() returns null before that.
class frmAssistentOptimizer : public os::win::Win32Form, public WizardView, public ProgressHost {
 public:
  explicit frmAssistentOptimizer(WizardWork& work);

  OptimizerWizard& logic() { return logic_; }
  ProgressPage& progressPage() override { return *progress_; }
  Win32ProgressPage& progressControls() { return *progress_; }
  WindowsFunctionsPageWin& windowsFunctionsPage() { return windowsFunctions_; }
  DefragPagesWin& defragPages() { return defragPages_; }
  AllowedProgramsPageWin& allowedProgramsPage() { return allowedPrograms_; }
  UninstallPageWin& uninstallPage() { return uninstall_; }
  void Close() override;
  // The page's help goes through the same cmdInfo_Click as a click on the ? button.
  bool ShowPageHelp() override {
    logic_.cmdInfo_Click();
    return true;
  }

  // WizardView
  void ShowPage(int page) override;
  void SetButton(WizardButton button, const ButtonState& state) override;
  void SetBusyPointer(bool busy) override;
  void FillStepList() override;
  bool IsStepTicked(const std::string& code) override;
  void FocusNextButton() override;
  void FocusEndProcessesOption() override;
  void FocusAllowedProgramsOption() override { allowedPrograms_.FocusSelectedOption(); }
  bool IsEndProcessesSelected() override;
  void SelectNoProcesses() override;

  // The controls by their names, for tests and the page pictures.
  HWND frameStep(int page) const;
  // The WizardButton value cast to int indexes buttons_, which OnLoad fills for Close, Back and
  // Next.
  HWND button(WizardButton which) const { return buttons_[static_cast<int>(which)]; }
  HWND cmdInfo() const { return cmdInfo_; }
  HWND lvSteps() const { return lvSteps_ ? lvSteps_->hwnd() : nullptr; }
  HWND optProzesseBeenden() const { return optEndProcesses_; }
  HWND optTouchNoProcesses() const { return optNoProcesses_; }

 protected:
  void OnLoad() override;
  bool OnQueryClose() override;
  void OnUnload() override;
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  DWORD FrameStyle() const override { return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME; }
  bool PreviewKey(int keyCode) override;
  // Next is the window's default button.
  HWND DefaultButton() const override { return button(WizardButton::Next); }

 private:
  // The background picture, the wizard's symbol and the help button's picture.
  void DoTheme();
  HWND Label(HWND parent, int x, int y, int width, int height, const std::string& text, HFONT font) const;
  void SortSteps();

  // work_ must stay declared before logic_, because the constructor passes it to logic_.
  WizardWork& work_;
  OptimizerWizard logic_;
  HWND optEndProcesses_ = nullptr;
  HWND optNoProcesses_ = nullptr;
  os::win::PagePanels frames_;
  // Three entries, indexed by WizardButton: Close, Back and Next.
  HWND buttons_[3] = {};
  HWND cmdInfo_ = nullptr;
  HWND sftIcon_ = nullptr;
  std::unique_ptr<os::win::Win32CheckList> lvSteps_;
  os::win::UniqueHfont titleFont_, bodyFont_, boldFont_;
  os::win::UniqueHicon icon_, helpPicture_;
  std::unique_ptr<Win32ProgressPage> progress_;
  WindowsFunctionsPageWin windowsFunctions_;
  DefragPagesWin defragPages_;
  AllowedProgramsPageWin allowedPrograms_;
  UninstallPageWin uninstall_;
  // Close and the Close button set this only for the length of their call; at all other times it
  // is CloseBox.
  CloseSource closeSource_ = CloseSource::CloseBox;
};

}  // namespace flinkolo
