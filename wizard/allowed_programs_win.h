#pragma once
// Page 130's controls: the question, the two options, the picture and the list lvProgramme of
// everything the program has switched off.
#include <windows.h>

#include <functional>
#include <memory>

#include "os/win/check_list_win.h"
#include "os/win/form_win.h"
#include "os/win/unique_handle.h"
#include "wizard/allowed_programs.h"

namespace flinkolo {

class AllowedProgramsPageWin : public AllowedProgramsView {
 public:
  // Makes the controls on the page's panel. A click of an option, and the list getting the
  // focus, run `arrangeStep`, the wizard's subArrangeStep.
  void Create(const os::win::Win32Form& form, HWND panel, HFONT textFont, std::function<void()> arrangeStep);
  // The page's share of the window's messages (clicks of the options, the list's
  // notifications); true when the message was the page's.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // The focus on the selected option; no effect while the page is hidden.
  void FocusSelectedOption();

  AllowedPrograms& logic() { return logic_; }

  os::CheckList& lvProgramme() override { return *list_; }
  bool IsProgramsOptionSelected() override;
  void SelectProgramsOption() override;
  void SetListBackground(bool windowColour) override;
  void SetBusyPointer(bool busy) override;

  // The controls by their names, for tests and the page pictures.
  HWND optAdjustNoPrograms() const { return noPrograms_; }
  HWND optAdjustPrograms() const { return programs_; }
  HWND picProcesses() const { return picture_; }
  HWND lvProgrammeWindow() const { return list_ ? list_->hwnd() : nullptr; }
  os::win::Win32CheckList& list() { return *list_; }

 private:
  HWND panel_ = nullptr;
  HWND noPrograms_ = nullptr;
  HWND programs_ = nullptr;
  HWND picture_ = nullptr;
  std::unique_ptr<os::win::Win32CheckList> list_;
  os::win::UniqueHicon processes_;
  std::function<void()> arrangeStep_;
  AllowedPrograms logic_{*this};
};

}  // namespace flinkolo
