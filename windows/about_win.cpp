/*
 * Builds the about box's controls when it loads: the title, the version line, the maker's notice,
 * the web address styled as a link, an engraved separator, the disclaimer and two buttons; it then
 * applies the theme pictures. OnMessage sends clicks on OK, Systeminfo and the address to Close,
 * StartSysInfo and OpenWebAddress, shows a hand pointer over the address and paints its text in
 * the link colour. Closing fades the form out first.
 */
#include "windows/about_win.h"

#include "core/program.h"
#include "core/texts.h"
#include "os/win/decoration_win.h"
#include "os/win/text_win.h"
#include "windows/about.h"

namespace flinkolo {
namespace {

constexpr COLORREF kLinkColour = RGB(0x00, 0x00, 0x80);
// The address label is created at this place with zero size and then sized to its measured text.
constexpr int kUrlLeft = 1560, kUrlTop = 2520;

}  // namespace

frmAbout::frmAbout() : Win32Form(L"PCFlinkoloAbout", "Info zu %Productname%", {0, 0, 5736, 4680}) {}

// SS_NOPREFIX shows an '&' in a label's text as itself; style adds flags such as SS_NOTIFY.
HWND frmAbout::Label(int x, int y, int width, int height, const std::string& text, HFONT font, DWORD style) {
  return CreateControl(hwnd(), L"STATIC", text, WS_VISIBLE | SS_NOPREFIX | SS_LEFT | style,
                       {x, y, width, height}, 0, font);
}

void frmAbout::OnLoad() {
  const HWND window = hwnd();
  SetCaption(FormatText("Info zu") + " " + FormatText("%Productname%"));
  font_ = os::win::MakeFont(window, L"Tahoma", 8.4, false);
  titleFont_ = os::win::MakeFont(window, L"Tahoma", 12, true);
  // The web address looks like a link: underlined, in dark blue.
  LOGFONTW link{};
  // The link font copies the normal font's LOGFONT, so the two differ only in the underline; font_
  // must be made before this.
  GetObjectW(font_.get(), sizeof link, &link);
  link.lfUnderline = TRUE;
  linkFont_.reset(CreateFontIndirectW(&link));

  picLogo_ = CreateControl(window, L"STATIC", "", WS_VISIBLE | SS_ICON | SS_CENTERIMAGE | SS_REALSIZEIMAGE,
                           {120, 240, 735, 855});
  Label(1050, 240, 4605, 480, FormatText("%Productname%"), titleFont_.get());
  lblVersion_ = Label(1050, 780, 3885, 225, AboutVersionText(), font_.get());
  Label(1050, 1125, 4485, 1890, FormatText(kMakerNotice), font_.get());
  Label(1050, 2535, 375, 255, "URL:", font_.get());
  // SS_NOTIFY makes the static report clicks as STN_CLICKED. Label passes id 0, so the id that
  // OnMessage matches is set afterwards.
  lblURL_ = Label(kUrlLeft, kUrlTop, 0, 0, kMakerAddress, linkFont_.get(), SS_NOTIFY);
  SetWindowLongPtrW(lblURL_, GWLP_ID, kIdUrl);
  // As wide and high as its text.
  if (const HDC dc = GetDC(lblURL_)) {
    // The link font is selected before measuring, because the label's fresh DC does not carry it;
    // the old object is put back before the DC is released.
    const HGDIOBJ before = SelectObject(dc, linkFont_.get());
    const std::wstring text = os::win::Widen(kMakerAddress);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, before);
    ReleaseDC(lblURL_, dc);
    SetWindowPos(lblURL_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The engraved separator: a grey line with a white one below it.
  ShowWindow(os::win::CreatePanel(window, TwipsToPixels(90), TwipsToPixels(3405), TwipsToPixels(5660 - 90), 1,
                                  RGB(0x80, 0x80, 0x80)),
             SW_SHOW);
  // One pixel below the grey line and starting 15 twips further right, which gives the engraved
  // look.
  ShowWindow(os::win::CreatePanel(window, TwipsToPixels(105), TwipsToPixels(3405) + 1,
                                  TwipsToPixels(5660 - 105), 2, RGB(0xFF, 0xFF, 0xFF)),
             SW_SHOW);
  Label(120, 3585, 3975, 1065, FormatText(kDisclaimer), font_.get());
  cmdOK_ = CreateControl(window, L"BUTTON", "&OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                         {4245, 3585, 1260, 345}, kIdOk, font_.get());
  cmdSysInfo_ = CreateControl(window, L"BUTTON", "&Systeminfo...", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                              {4260, 4035, 1245, 345}, kIdSysInfo, font_.get());
  DoTheme();
}

void frmAbout::DoTheme() {
  // A missing picture leaves its place empty.
  os::win::LoadButtonPicture(picLogo_, PicturePath("app48.png"), logo_);
  SetBackgroundPicture(PicturePath("bg-window.bmp"));
}

// The fade runs before true lets the close go on.
bool frmAbout::OnQueryClose() {
  FadeOutForm(*this, 0);
  return true;
}

LRESULT frmAbout::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kIdOk && HIWORD(wParam) == BN_CLICKED) {
        Close();
        return 0;
      }
      if (LOWORD(wParam) == kIdSysInfo && HIWORD(wParam) == BN_CLICKED) {
        StartSysInfo();
        return 0;
      }
      // Static controls send STN_CLICKED, not BN_CLICKED, which is why the address has its own
      // check.
      if (LOWORD(wParam) == kIdUrl && HIWORD(wParam) == STN_CLICKED) {
        OpenWebAddress(kMakerAddress, false);
        return 0;
      }
      break;
    case WM_SETCURSOR:
      // For WM_SETCURSOR, wParam is the window under the pointer, so the hand shows only over the
      // address.
      if (reinterpret_cast<HWND>(wParam) == lblURL_) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_CTLCOLORSTATIC:
      // The window paints the label's background as every other's; only its text colour differs.
      if (reinterpret_cast<HWND>(lParam) == lblURL_) {
        // The base handler runs first, so the returned brush is the form's usual background; only
        // the text colour is then set on the same DC.
        const LRESULT brush = Win32Form::OnMessage(window, message, wParam, lParam);
        SetTextColor(reinterpret_cast<HDC>(wParam), kLinkColour);
        return brush;
      }
      break;
    default:
      break;
  }
  return Win32Form::OnMessage(window, message, wParam, lParam);
}

}  // namespace flinkolo
