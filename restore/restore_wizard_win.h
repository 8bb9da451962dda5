/*
 * Declares frmRestore, the window that is at once a Win32Form, the RestoreView of the
 * RestoreWizard it owns, and the ProgressHost for that wizard's run. It holds every control handle
 * and font, and exposes handles and control ids so that tests can reach and press the controls.
 */
#pragma once
// The restore wizard's window (frmRestore), a view over RestoreWizard.
#include <windows.h>

#include <memory>

#include "core/progress.h"
#include "core/progress_page_win.h"
#include "os/win/check_list_win.h"
#include "os/win/form_win.h"
#include "restore/restore_wizard.h"

namespace flinkolo {

class frmRestore : public os::win::Win32Form, public RestoreView, public ProgressHost {
 public:
  frmRestore();

  RestoreWizard& logic() { return logic_; }
  // Answers a help request with the wizard's help file and reports it as shown.
  bool ShowPageHelp() override {
    logic_.cmdInfo_Click();
    return true;
  }
  // progress_ is made in OnLoad, so this is only usable after loading.
  ProgressPage& progressPage() override { return *progress_; }
  Win32ProgressPage& progressControls() { return *progress_; }

  // RestoreView
  void ShowPage(int page) override;
  void SetButton(RestoreButton button, const RestoreButtonState& state) override;
  void SetBusyPointer(bool busy) override;
  bool IsEverythingSelected() override;
  // Dereferences lvRestore_, which OnLoad creates; the logic calls this only from Load onwards.
  os::CheckList& lvRestore() override { return *lvRestore_; }
  void Focus(RestoreFocus control) override;
  void DoTheme() override;
  void ShowResults(const std::string& summary, const std::vector<std::string>& notBack) override;

  // The controls by their names, for tests.
  HWND frameStep(int page) const;
  HWND button(RestoreButton which) const { return buttons_[static_cast<int>(which)]; }
  HWND cmdInfo() const { return cmdInfo_; }
  HWND optRestoreSome() const { return optRestoreSome_; }
  HWND optRestoreEverything() const { return optRestoreEverything_; }
  HWND listWindow() const { return lvRestore_ ? lvRestore_->hwnd() : nullptr; }
  HWND resultSummary() const { return resultSummary_; }
  HWND resultRows() const { return resultRows_; }
  os::win::Win32CheckList& restoreList() { return *lvRestore_; }

  // The control ids, which the tests of the whole program press.
  enum ControlId {
    // The ids that follow count up from here, Back 3002 to ResultRows 3008, and OnMessage routes
    // the clicks by them.
    kIdClose = 3001,
    kIdBack,
    kIdNext,
    kIdInfo,
    kIdList,
    kIdRestoreSome,
    kIdRestoreEverything,
    kIdResultRows
  };

 protected:
  void OnLoad() override;
  bool OnQueryClose() override;
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  DWORD FrameStyle() const override {
    // A popup with a caption and a system menu but no sizing border; WS_CLIPCHILDREN keeps the
    // window's background from painting over the controls.
    return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME;
  }
  bool PreviewKey(int keyCode) override;
  // Enter presses Next; the logic's click guard drops presses that come too soon after a page
  // change.
  HWND DefaultButton() const override { return button(RestoreButton::Next); }

 private:
  HWND Label(HWND parent, int x, int y, int width, int height, const std::string& text, HFONT font) const;

  // Holds references to this object; it reaches the view only from Load onwards, which OnLoad
  // calls once the controls exist.
  RestoreWizard logic_;
  os::win::PagePanels frames_;
  // Indexed by the values of RestoreButton: Close, Back, Next.
  HWND buttons_[3] = {};
  HWND cmdInfo_ = nullptr;
  HWND sftIcon_ = nullptr;
  HWND optRestoreSome_ = nullptr;
  HWND optRestoreEverything_ = nullptr;
  HWND resultSummary_ = nullptr;
  HWND resultRows_ = nullptr;  // read-only, so that the reasons can be selected and copied
  std::unique_ptr<os::win::Win32CheckList> lvRestore_;
  std::unique_ptr<Win32ProgressPage> progress_;
  os::win::UniqueHfont titleFont_, bodyFont_, boldFont_;
  os::win::UniqueHicon icon_, helpPicture_;
};

}  // namespace flinkolo
