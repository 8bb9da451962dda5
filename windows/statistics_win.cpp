#include "windows/statistics_win.h"

#include <string>

#include "core/program.h"
#include "os/win/text_win.h"
#include "windows/statistics.h"

namespace flinkolo {
namespace {

constexpr UINT_PTR kProcessCountTimer = 1;
constexpr int kGraphLeft = 3120, kGraphRight = 5760;
constexpr int kBar1Left = 3360, kBar2Left = 4800, kBarWidth = 675;
constexpr int kWidth = 8832, kHeight = 6432;
// The full scale's line, which the theme does not colour.
constexpr COLORREF kScaleColour = RGB(0x80, 0x80, 0x80);

// The window in the middle of the other's, within the screen's work area.
void CentreOn(HWND window, HWND other) {
  RECT outer{}, inner{}, work{};
  GetWindowRect(other, &outer);
  GetWindowRect(window, &inner);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int width = inner.right - inner.left, height = inner.bottom - inner.top;
  int left = outer.left + (outer.right - outer.left - width) / 2;
  int top = outer.top + (outer.bottom - outer.top - height) / 2;
  if (left + width > work.right) left = work.right - width;
  if (top + height > work.bottom) top = work.bottom - height;
  if (left < work.left) left = work.left;
  if (top < work.top) top = work.top;
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

frmStatistics::frmStatistics()
    : Win32Form(L"PCFlinkoloStatistics", "%Productname%", {0, 0, kWidth, kHeight}) {}

HWND frmStatistics::Label(int x, int y, int width, int height, const std::string& text, HFONT font,
                          DWORD style) {
  return CreateControl(hwnd(), L"STATIC", text, WS_VISIBLE | SS_NOPREFIX | style, {x, y, width, height}, 0,
                       font);
}

void frmStatistics::OnLoad() {
  const HWND window = hwnd();
  colours_ = ApplyChartTheme(*this);
  titleFont_ = os::win::MakeFont(window, L"Tahoma", 15.6, false);
  bodyFont_ = os::win::MakeFont(window, L"Tahoma", 12, false);
  smallFont_ = os::win::MakeFont(window, L"Tahoma", 8, false);
  // The design's size as the client area, as in the other windows with a button row at the
  // bottom; centred on the screen.
  SizeClientArea(kWidth, kHeight);
  RECT frame{}, work{};
  GetWindowRect(window, &frame);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  SetWindowPos(window, nullptr, work.left + (work.right - work.left - (frame.right - frame.left)) / 2,
               work.top + (work.bottom - work.top - (frame.bottom - frame.top)) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  os::win::SetWindowIcons(window, "AAA", true);

  lblTitle_ = Label(120, 120, 6645, 480, "Resultat der Optimierung", titleFont_.get());
  Label(3120, 840, 2145, 195, "Anzahl Hintergrund-Prozesse:", smallFont_.get());
  const auto line = [&](int left, int right, int y, COLORREF colour) {
    const HWND drawn = os::win::CreatePanel(window, TwipsToPixels(left), TwipsToPixels(y),
                                            TwipsToPixels(right - left), 1, colour);
    SetWindowPos(drawn, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  };
  line(kGraphLeft, kGraphRight, kGraphTop, kScaleColour);
  line(kGraphLeft, kGraphRight, kGraphBottom, colours_.line);
  chart_.Create(*this, colours_, kGraphBottom, {kBar1Left, kBar2Left}, kBarWidth, smallFont_.get());
  chart_.SetTitle(lblTitle_);
  Label(2880, 2760, 1695, 255, "Vor Optimierung", smallFont_.get(), SS_CENTER);
  Label(4320, 2760, 1695, 255, "Nach Optimierung", smallFont_.get(), SS_CENTER);

  // The counts are taller than their rows and reach down to the rule below them: they do not draw
  // over the rule, which lies in front of them.
  constexpr DWORD kCount = SS_RIGHT | WS_CLIPSIBLINGS;
  Label(120, 3240, 8055, 375, "Optimiert:", bodyFont_.get());
  line(120, 8640, 3720, colours_.text);
  Label(120, 3840, 3975, 375, "Prozesse entfernt", bodyFont_.get());
  lblRemovedProcesses_ = Label(3120, 3840, 1815, 495, "0", bodyFont_.get(), kCount);
  Label(5040, 3840, 1575, 375, "Elemente", bodyFont_.get());
  Label(120, 4320, 2775, 375, "Sonstiges", bodyFont_.get());
  lblSonstiges_ = Label(3120, 4320, 1815, 495, "0", bodyFont_.get(), kCount);
  Label(5040, 4320, 1575, 375, "Elemente", bodyFont_.get());
  line(120, 8640, 4800, colours_.text);
  Label(120, 5040, 2775, 375, "Gesamt", bodyFont_.get());
  lblGesamt_ = Label(3120, 5040, 1815, 495, "0", bodyFont_.get(), kCount);
  Label(5040, 5040, 1575, 375, "Elemente", bodyFont_.get());
  cmdAnsicht_ = CreateControl(window, L"BUTTON", "Ansicht...", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                              {7200, 5040, 1455, 375}, kIdAnsicht);
  cmdOk_ = CreateControl(window, L"BUTTON", "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                         {6720, 5880, 1935, 375}, kIdOk);

  // The past changes are read now, while the window opens; "Ansicht..." shows them.
  viewer_.Load();
  subLoadBalken();
  SetTimer(window, kProcessCountTimer, 5000, nullptr);
  DoTheme();
}

void frmStatistics::DoTheme() { SetBackgroundPicture(PicturePath("bg-window.bmp")); }

void frmStatistics::OnUnload() {
  KillTimer(hwnd(), kProcessCountTimer);
  // The past changes belong to this window: they go with it.
  viewer_.Close();
}

void frmStatistics::subLoadBalken() {
  LockWindowUpdate(hwnd());
  const StatisticsFigures figures = LoadStatisticsFigures(mlMaxProcesses, kGraphBottom - kGraphTop);
  chart_.Place(0, figures.beforeHeight, figures.before);
  chart_.Place(1, figures.nowHeight, figures.now);
  LockWindowUpdate(nullptr);
  SetWindowTextW(lblRemovedProcesses_, std::to_wstring(figures.removed).c_str());
  SetWindowTextW(lblSonstiges_, std::to_wstring(figures.other).c_str());
  SetWindowTextW(lblGesamt_, std::to_wstring(figures.total).c_str());
}

void frmStatistics::cmdAnsicht_Click() {
  // Closed since this window loaded it, the viewer loads again and reads the undo store anew.
  viewer_.Load();
  if (!viewer_.IsLoaded()) return;
  const HWND window = hwnd();
  CentreOn(viewer_.hwnd(), window);
  EnableWindow(window, FALSE);
  viewer_.Show(this);
  MSG message{};
  bool quit = false;
  while (viewer_.IsVisible() && !quit) {
    // A close that reaches the viewer as a sent message (from another program, or from the system)
    // is handled inside the wait and posts nothing: the wait ends after a moment, so that the loop
    // sees the viewer gone without waiting for the user's next input.
    MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit = true;
        break;
      }
      if (!os::win::HandleDialogMessage(message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
  }
  if (IsLoaded()) {
    EnableWindow(window, TRUE);
    SetForegroundWindow(window);
  }
  // The end of the program's loop, asked for while the viewer was open, is passed on to it.
  if (quit) PostQuitMessage(static_cast<int>(message.wParam));
}

LRESULT frmStatistics::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
          case kIdAnsicht:
            cmdAnsicht_Click();
            return 0;
          case kIdOk:
            SendMessageW(window, WM_CLOSE, 0, 0);
            return 0;
          default:
            break;
        }
      }
      break;
    case WM_TIMER:
      if (wParam == kProcessCountTimer) timProcessCount_Timer();
      return 0;
    case WM_CTLCOLORSTATIC:
      if (const HBRUSH brush =
              chart_.LabelBrush(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)))
        return reinterpret_cast<LRESULT>(brush);
      break;
    default:
      break;
  }
  return Win32Form::OnMessage(window, message, wParam, lParam);
}

}  // namespace flinkolo
