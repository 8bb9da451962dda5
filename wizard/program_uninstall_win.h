#pragma once
// Page 132's controls: the request and the check-box list lvUninstall of the installed programs.
#include <windows.h>

#include <memory>

#include "os/win/check_list_win.h"
#include "os/win/form_win.h"
#include "wizard/program_uninstall.h"

namespace flinkolo {

class UninstallPageWin : public UninstallView {
 public:
  // Makes the controls on the page's panel.
  void Create(const os::win::Win32Form& form, HWND panel, HFONT textFont);
  // The list's notifications; true when the message was the page's.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  ProgramUninstall& logic() { return logic_; }

  os::CheckList& lvUninstall() override { return *list_; }
  void SetBusyPointer(bool busy) override;

  // The list by its name, for tests and the page pictures.
  HWND lvUninstallWindow() const { return list_ ? list_->hwnd() : nullptr; }
  os::win::Win32CheckList& list() { return *list_; }

 private:
  std::unique_ptr<os::win::Win32CheckList> list_;
  ProgramUninstall logic_{*this};
};

}  // namespace flinkolo
