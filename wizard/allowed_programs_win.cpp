#include "wizard/allowed_programs_win.h"

#include <commctrl.h>

#include <algorithm>

#include "core/file_system.h"
#include "core/program.h"
#include "os/win/decoration_win.h"

namespace flinkolo {
namespace {

enum ControlId { kIdNoPrograms = 1301, kIdPrograms, kIdProgramme };


bool IsChecked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

}  // namespace

void AllowedProgramsPageWin::Create(const os::win::Win32Form& form, HWND panel, HFONT textFont,
                                    std::function<void()> arrangeStep) {
  panel_ = panel;
  arrangeStep_ = std::move(arrangeStep);
  // The text reaches down to where the options begin, which lie over the rest of it.
  constexpr int kOptionsTop = 1080;
  form.CreateControl(panel, L"STATIC", "Gibt es Programme, die permanent im Hintergrund laufen dürfen?",
                     WS_VISIBLE | SS_LEFT | SS_NOPREFIX, {0, 720, 7215, std::min(975, kOptionsTop - 720)}, 0,
                     textFont);
  // The options lie close together, so that the list below them has the rest of the page's height.
  const HWND options = os::win::CreatePanel(panel, form.TwipsToPixels(120), form.TwipsToPixels(kOptionsTop),
                                            form.TwipsToPixels(7215), form.TwipsToPixels(780),
                                            os::win::kSeeThrough);
  ShowWindow(options, SW_SHOW);
  noPrograms_ = form.CreateControl(options, L"BUTTON", "Nein, keine",
                                   WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, {0, 0, 6975, 375},
                                   kIdNoPrograms, textFont);
  programs_ = form.CreateControl(options, L"BUTTON",
                                 "Ja, diese Programme:", WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON,
                                 {0, 390, 6975, 375}, kIdPrograms, textFont);
  SendMessageW(noPrograms_, BM_SETCHECK, BST_CHECKED, 0);

  picture_ = form.CreateControl(panel, L"STATIC", "", WS_VISIBLE | SS_ICON | SS_CENTERIMAGE | SS_REALSIZEIMAGE,
                                {180, 2040, 495, 495});
  os::win::LoadButtonPicture(picture_, PicturePath("processes.png"), processes_);

  list_ = std::make_unique<os::win::Win32CheckList>(form, panel, os::TwipRect{720, 1920, 6615, 2415},
                                                    kIdProgramme, textFont);
  // The columns are there before the run fills the list.
  list_->Reset(AllowedPrograms::Columns());
}

bool AllowedProgramsPageWin::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED || (id != kIdNoPrograms && id != kIdPrograms)) return false;
    if (arrangeStep_) arrangeStep_();
    result = 0;
    return true;
  }
  if (message != WM_NOTIFY || !list_) return false;
  const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
  if (header.hwndFrom != list_->hwnd()) return false;
  // The list is taken up when the user works in it: a click, or Space that ticks a row. The focus
  // alone is not enough: Tab passes through the list on its way to the buttons, and the focus comes
  // back to it when the window is active again, neither of which says "Ja, diese Programme:".
  const bool spaceInList =
      header.code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_SPACE;
  if (header.code == NM_CLICK || header.code == NM_DBLCLK || spaceInList) {
    logic_.ListGotFocus(arrangeStep_);
    if (spaceInList) return false;  // the list still ticks the row
  } else if (const int column = list_->HandleNotify(header); column >= 0) {
    logic_.HeaderClicked(column);
  } else {
    return false;
  }
  result = 0;
  return true;
}

void AllowedProgramsPageWin::FocusSelectedOption() {
  // A control of a hidden page cannot take the focus.
  if (!panel_ || !IsWindowVisible(panel_)) return;
  SetFocus(IsProgramsOptionSelected() ? programs_ : noPrograms_);
}

bool AllowedProgramsPageWin::IsProgramsOptionSelected() { return IsChecked(programs_); }

void AllowedProgramsPageWin::SelectProgramsOption() {
  SendMessageW(noPrograms_, BM_SETCHECK, BST_UNCHECKED, 0);
  SendMessageW(programs_, BM_SETCHECK, BST_CHECKED, 0);
}

void AllowedProgramsPageWin::SetListBackground(bool windowColour) {
  const COLORREF colour = GetSysColor(windowColour ? COLOR_WINDOW : COLOR_BTNFACE);
  const HWND list = list_->hwnd();
  ListView_SetBkColor(list, colour);
  ListView_SetTextBkColor(list, colour);
  InvalidateRect(list, nullptr, TRUE);
}

void AllowedProgramsPageWin::SetBusyPointer(bool busy) { os::win::SetBusyCursor(busy); }

}  // namespace flinkolo
