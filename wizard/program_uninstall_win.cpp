#include "wizard/program_uninstall_win.h"

#include <commctrl.h>

#include <algorithm>

namespace flinkolo {
namespace {

enum ControlId { kIdUninstall = 1321 };

}  // namespace

void UninstallPageWin::Create(const os::win::Win32Form& form, HWND panel, HFONT textFont) {
  // The text reaches down to where the list begins, which lies over the rest of it.
  constexpr int kListTop = 1080;
  form.CreateControl(panel, L"STATIC", "Wählen Sie Programme aus, die Sie deinstallieren möchten.",
                     WS_VISIBLE | SS_LEFT | SS_NOPREFIX, {0, 720, 7215, std::min(975, kListTop - 720)}, 0, textFont);
  list_ = std::make_unique<os::win::Win32CheckList>(form, panel, os::TwipRect{0, kListTop, 7335, 3255}, kIdUninstall,
                                                    textFont);
  // The columns are there before the run fills the list.
  list_->Reset(ProgramUninstall::Columns());
}

bool UninstallPageWin::HandleMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
  if (message != WM_NOTIFY || !list_) return false;
  const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
  if (header.hwndFrom != list_->hwnd()) return false;
  if (const int column = list_->HandleNotify(header); column >= 0) logic_.HeaderClicked(column);
  result = 0;
  return true;
}

void UninstallPageWin::SetBusyPointer(bool busy) { os::win::SetBusyCursor(busy); }

}  // namespace flinkolo
