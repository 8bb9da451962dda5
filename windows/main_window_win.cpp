#include "windows/main_window_win.h"

#include "core/program.h"
#include "core/texts.h"
#include "os/win/text_win.h"

namespace flinkolo {

frmMain::frmMain() : Win32Form(L"PCFlinkoloMain", "%Productname%", {2400, 1800, 7200, 4800}) {}

void frmMain::OnLoad() {
  const int dpi = os::win::DpiOf(hwnd());
  titleFont_.reset(CreateFontW(-MulDiv(16, dpi, 72), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                               L"Segoe UI"));
  lblTitle_ = CreateWindowExW(0, L"STATIC", os::win::Widen(FormatText("%Productname%")).c_str(),
                              WS_CHILD | WS_VISIBLE | SS_CENTER, TwipsToPixels(240), TwipsToPixels(1500),
                              TwipsToPixels(6600), TwipsToPixels(600), hwnd(), nullptr, GetModuleHandleW(nullptr),
                              nullptr);
  SendMessageW(lblTitle_, WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_.get()), TRUE);
}

bool frmMain::OnQueryClose() {
  FadeOutForm(*this, 0);
  return true;
}

}  // namespace flinkolo
