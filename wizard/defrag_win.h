#pragma once
// The controls of pages 140 (now, not or later, with the date and time pickers) and 150 (the
// defragmenter runs).
#include <windows.h>

#include <functional>

#include "os/win/form_win.h"
#include "os/win/unique_handle.h"
#include "wizard/defrag.h"

namespace flinkolo {

class DefragPagesWin : public DefragView {
 public:
  // Makes the controls on the two pages' panels and presets the pickers. A click of one of
  // the options runs `arrangeStep`, the wizard's subArrangeStep.
  void Create(const os::win::Win32Form& form, HWND page140, HWND page150, HFONT textFont,
              std::function<void()> arrangeStep);
  // The page's share of the window's messages (clicks of the options); true when the message
  // was the page's.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  DefragChoice SelectedChoice() override;
  void ShowLaterOption(bool visible) override;
  void ShowLaterPickers(bool visible) override;
  void SetPickers(const PickedTime& time) override;
  PickedTime Pickers() override;
  void ShowMovingBar() override;
  bool IsRestartTicked() override;

  // The controls by their names, for tests and the page pictures.
  HWND option(DefragChoice choice) const { return options_[static_cast<int>(choice)]; }
  HWND dtDate() const { return date_; }
  HWND dtTime() const { return time_; }
  HWND picDefragLater() const { return later_; }
  HWND pgDefrag() const { return bar_; }
  HWND chkRestart() const { return restart_; }

 private:
  HWND options_[3] = {};  // by DefragChoice: Now, NotNow, Later
  HWND later_ = nullptr;
  HWND date_ = nullptr;
  HWND time_ = nullptr;
  HWND bar_ = nullptr;
  HWND restart_ = nullptr;
  os::win::UniqueHicon important_;
  std::function<void()> arrangeStep_;
};

}  // namespace flinkolo
