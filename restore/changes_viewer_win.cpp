/*
 * Opens a read-only window of past changes. OnLoad makes the fonts and controls, sizes the client
 * area, then calls subLoadRestoreList, which fills the list from ReadChangeRows. The close button
 * sends WM_CLOSE, so it closes the window the same way the frame does.
 */
#include "restore/changes_viewer_win.h"

#include "core/program.h"
#include "core/texts.h"

namespace flinkolo {

frmChangements::frmChangements() : Win32Form(L"PCFlinkoloChanges", "%Productname%", {0, 0, 8832, 6432}) {}

void frmChangements::OnLoad() {
  const HWND window = hwnd();
  titleFont_ = os::win::MakeFont(window, L"Tahoma", 15.6, false);
  bodyFont_ = os::win::MakeFont(window, L"Tahoma", 12, false);
  // The design's 8832 x 6432 twips as the client area: as the outer size, the sizable frame and
  // the caption would cut off the button row.
  SizeClientArea(8832, 6432);
  os::win::SetWindowIcons(window, "AAA", true);

  lblTitle_ = CreateControl(window, L"STATIC", FormatText("Vergangene Änderungen zeigen"),
                            WS_VISIBLE | SS_LEFT | SS_NOPREFIX, {120, 120, 7965, 480}, 0, titleFont_.get());
  lvRestore_ =
      std::make_unique<os::win::Win32CheckList>(*this, window, os::TwipRect{15, 720, 8800, 5000}, kIdList,
                                                bodyFont_.get(), os::win::Win32CheckList::Boxes::None);
  cmdOk_ = CreateControl(window, L"BUTTON", "&Schliessen", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                         {6840, 5880, 1935, 375}, kIdOk);
  SetBackgroundPicture(PicturePath("bg-window.bmp"));
  subLoadRestoreList();
}

void frmChangements::subLoadRestoreList() {
  // ReadChangeRows reads the installed programs, the log and the quarantine folders, so the busy
  // cursor covers the whole read.
  os::win::SetBusyCursor(true);
  rows_ = ReadChangeRows();
  lvRestore_->Reset(ChangesColumns());
  // Each list row is tagged with its index into rows_, so the list and rows() stay in the same
  // order.
  for (std::size_t row = 0; row < rows_.size(); ++row)
    lvRestore_->AddRow(row, {rows_[row].text, rows_[row].publisher});
  os::win::SetBusyCursor(false);
}

bool frmChangements::OnQueryClose() {
  FadeOutForm(*this, 0);
  return true;
}

LRESULT frmChangements::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kIdOk) {
    // WM_CLOSE is the message the caption's close box sends too.
    SendMessageW(window, WM_CLOSE, 0, 0);
    return 0;
  }
  return Win32Form::OnMessage(window, message, wParam, lParam);
}

}  // namespace flinkolo
