#pragma once
// Page 120's controls: the text, and four rows on their bands, each with a description and
// the button that switches its Windows function off or on.
#include <windows.h>

#include <array>
#include <functional>

#include "os/win/form_win.h"
#include "os/win/unique_handle.h"
#include "wizard/windows_functions.h"

namespace flinkolo {

class WindowsFunctionsPageWin : public WindowsFunctionsView {
 public:
  // The colour of the bands of rows 1 and 3; rows 2 and 4 lie on white.
  static constexpr COLORREF kBandColour = RGB(255, 239, 191);

  // Makes the controls on the page's panel. A click of a button switches its function and then
  // runs `arrangeStep`, the wizard's subArrangeStep.
  void Create(const os::win::Win32Form& form, HWND panel, HFONT textFont, std::function<void()> arrangeStep);
  // The page's share of the window's messages (clicks of its buttons, the colours of what lies
  // on a coloured band); true when the message was the page's.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  void SetFunctionCaption(WindowsFunction function, const std::string& caption) override;
  void EnableFunctionButton(WindowsFunction function, bool enabled) override;
  void SetBusyPointer(bool busy) override;

  // For tests and the page pictures: row 0 to 3.
  HWND button(WindowsFunction function) const { return buttons_[static_cast<int>(function)]; }
  HWND band(int row) const { return bands_[static_cast<std::size_t>(row)]; }
  HWND description(int row) const { return descriptions_[static_cast<std::size_t>(row)]; }

 private:
  bool OnColouredBand(HWND control) const;

  std::array<HWND, 4> bands_{};
  std::array<HWND, 4> descriptions_{};
  std::array<HWND, 4> buttons_{};
  std::array<ClickGuard, 4> jobEnded_{};  // one per button
  HWND focusedBeforeJob_ = nullptr;       // the button that had the focus when its job began
  os::win::UniqueHfont descriptionFont_;
  os::win::UniqueHbrush bandBrush_;
  std::function<void()> arrangeStep_;
};

}  // namespace flinkolo
