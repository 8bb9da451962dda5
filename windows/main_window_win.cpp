/*
 * Builds the main window's controls on load and hands its button clicks, keys and close requests
 * to MainWindowButtons, which decides when they act. A 5-second timer recomputes the process gauge
 * through ComputeGauge and places both bars of the BarChart. A second timer runs only after the
 * user agreed to cancel a job during a close; it closes the window once EndsNow reports that the
 * job has stopped.
 */
#include "windows/main_window_win.h"

#include "core/dates.h"
#include "core/file_system.h"
#include "core/program.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "core/system_info.h"
#include "core/texts.h"
#include "engine/processes.h"
#include "os/platform.h"
#include "os/win/decoration_win.h"
#include "os/win/text_win.h"
#include "windows/bar_chart_win.h"
#include "windows/gauge.h"

namespace flinkolo {
namespace {

// WM_COMMAND dispatches on these ids, one per button, counting up from 2001.
enum ControlId { kIdFlinkolo = 2001, kIdStepByStep, kIdRestore, kIdOptions, kIdHelp };
constexpr UINT_PTR kGaugeTimer = 1;
// While a close waits for a cancelled job to stop: how often to look.
constexpr UINT_PTR kEndTimer = 2;
constexpr UINT kEndTimerMs = 100;
// These are twips from the client area's top left. The bars stand on kGraphBottom, and the 1755
// twips between the two lines are the gauge's full height.
constexpr int kGraphTop = 2760, kGraphBottom = 4515, kGraphLeft = 5400, kGraphRight = 8040;
constexpr int kBarWidth = 675;
// These statics show an icon centred at its own size; the state symbol is put into one later with
// STM_SETIMAGE.
constexpr DWORD kPictureHolder = SS_ICON | SS_CENTERIMAGE | SS_REALSIZEIMAGE;

}  // namespace

frmMain::frmMain() : Win32Form(L"PCFlinkoloMain", "%Productname%", {0, 0, 8988, 6588}) {
  // All members, the wizard and its pages among them, are constructed before this body runs, so
  // the work can be attached to them here.
  work_.Attach(wizard_.logic(), wizard_, wizard_);
  work_.AttachWindowsFunctions(wizard_.windowsFunctionsPage());
  work_.AttachDefrag(wizard_.defragPages());
  work_.AttachAllowedPrograms(wizard_.allowedProgramsPage().logic());
  work_.AttachUninstall(wizard_.uninstallPage().logic());
  buttons_.AttachMenus(popupMenus_, *this, about_);
  buttons_.AttachChangesViewer(changes_);
}

HWND frmMain::Label(int x, int y, int width, int height, const std::string& text, HFONT font, DWORD style) {
  return CreateControl(hwnd(), L"STATIC", text, WS_VISIBLE | SS_NOPREFIX | style, {x, y, width, height}, 0,
                       font);
}

void frmMain::OnLoad() {
  const HWND window = hwnd();
  colours_ = ApplyChartTheme(*this);
  titleFont_ = os::win::MakeFont(window, L"Arial Narrow", 18, true);
  bodyFont_ = os::win::MakeFont(window, L"Tahoma", 12, false);
  smallFont_ = os::win::MakeFont(window, L"Tahoma", 8, false);
  // Centred on the screen.
  RECT work{};
  // The window is centred in the work area, which leaves out the taskbar, at its fixed size of
  // 8988 by 6588 twips converted to pixels.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  SetWindowPos(window, nullptr, work.left + (work.right - work.left - TwipsToPixels(8988)) / 2,
               work.top + (work.bottom - work.top - TwipsToPixels(6588)) / 2, TwipsToPixels(8988),
               TwipsToPixels(6588), SWP_NOZORDER);
  os::win::SetWindowIcons(window, "AAA", true);

  picLogo_ = CreateControl(window, L"STATIC", "", WS_VISIBLE | kPictureHolder, {240, 120, 1095, 1095});
  lblTitle_ = Label(1540, 360, 4695, 495, "PC Flinkolo", titleFont_.get());
  Label(1560, 840, 2415, 735, "Windows-Tuning", bodyFont_.get());
  lblLastOptimized_ = Label(1560, 2160, 3000, 480, "", smallFont_.get());
  sftHappyness_ = CreateControl(window, L"STATIC", "", WS_VISIBLE | kPictureHolder, {840, 2040, 600, 495});
  const auto button = [&](int id, int x, int y, int width, int height, const char* caption) {
    return CreateControl(window, L"BUTTON", caption, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                         {x, y, width, height}, id);
  };
  // Made in reading order, which is the order of the Tab key: the top row first.
  button(kIdOptions, 6480, 120, 1335, 375, "Optionen");
  button(kIdHelp, 7920, 120, 975, 375, "Hilfe");
  cmdFlinkolo_ = button(kIdFlinkolo, 840, 2640, 3855, 600, "Schritt für Schritt-Optimierung...");
  button(kIdStepByStep, 840, 3360, 3855, 600, "Manuelle Optimierung...");
  button(kIdRestore, 840, 4080, 3855, 600, "Änderungen rückgängig machen...");

  Label(5400, 2520, 2145, 195, "Anzahl Hintergrund-Prozesse:", smallFont_.get());
  const auto line = [&](int y, COLORREF colour) {
    ShowWindow(os::win::CreatePanel(window, TwipsToPixels(kGraphLeft), TwipsToPixels(y),
                                    TwipsToPixels(kGraphRight - kGraphLeft), 1, colour),
               SW_SHOW);
  };
  line(kGraphTop, RGB(0xE0, 0xE0, 0xE0));
  line(kGraphBottom, colours_.line);
  // The bars stand on the lower grid line. The heading is handed to the chart so that
  // WM_CTLCOLORSTATIC gives it the theme's title colour.
  chart_.Create(*this, colours_, kGraphBottom, {5640, 7080}, kBarWidth, smallFont_.get());
  chart_.SetTitle(lblTitle_);
  Label(5160, 4560, 1695, 255, "Aktuell", smallFont_.get());
  Label(6720, 4560, 1455, 495, "Nach Optimierung (Schätzung)", smallFont_.get());

  DoTheme();

  // The first refresh runs at once, so the gauge is not empty during the timer's first five
  // seconds.
  SetTimer(window, kGaugeTimer, 5000, nullptr);
  timProcessCount_Timer();
  buttons_.ShowLastOptimized();
}

void frmMain::DoTheme() {
  // What the pictures folder holds; a missing picture leaves its place empty.
  os::win::LoadButtonPicture(picLogo_, PicturePath("ks.png"), logo_);
  living_ = os::win::LoadPictureIcon(PicturePath("living.png"));
  sleeping_ = os::win::LoadPictureIcon(PicturePath("sleeping.png"));
  SetBackgroundPicture(PicturePath("bg-main.bmp"));
}

void frmMain::SetLastOptimized(const std::string& caption) {
  if (lblLastOptimized_) SetWindowTextW(lblLastOptimized_, os::win::Widen(caption).c_str());
}

void frmMain::timProcessCount_Timer() {
  // Locking the window's drawing means no in-between state is drawn while Place hides, moves and
  // shows the bars; the lock is lifted at the end.
  LockWindowUpdate(hwnd());
  // A full scale of zero is read from the settings, so the scale reached before is kept. It is
  // written back only when ComputeGauge has grown it, and ComputeGauge never shrinks it.
  if (mlMaxProcesses == 0) mlMaxProcesses = settings::ReadNumber(settings::kMaxProcesses, 0);
  const std::int32_t before = mlMaxProcesses;
  const GaugeFigures figures =
      ComputeGauge(CountProcesses(), mlMaxProcesses, kGraphBottom - kGraphTop, GetWindowsVersionNumber());
  if (mlMaxProcesses > before) settings::WriteNumber(settings::kMaxProcesses, mlMaxProcesses);
  chart_.Place(0, figures.bar1Height, figures.count);
  chart_.Place(1, figures.bar2Height, figures.reference);
  const HICON symbol = figures.living ? living_.get() : sleeping_.get();
  // A symbol picture that failed to load leaves the previous one shown.
  if (symbol) SendMessageW(sftHappyness_, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(symbol));
  LockWindowUpdate(nullptr);
}

bool frmMain::OnQueryClose() {
  FadeOutForm(*this, 0);
  return true;
}

bool frmMain::QueryCloseWithOwnedForms() {
  // A cancelled job keeps the window open. kEndTimer then polls every 100 ms, and the WM_TIMER
  // branch closes the window once EndsNow is true. A repeated request only restarts the timer
  // under the same id.
  if (buttons_.QueryClose([this] { return CloseOwnedForms(); })) return OnQueryClose();
  // A cancelled job goes on to its next check; the window closes once it has stopped.
  if (buttons_.EndsAfterJob()) SetTimer(hwnd(), kEndTimer, kEndTimerMs, nullptr);
  return false;
}

bool frmMain::PreviewKey(int keyCode) {
  // GetKeyState is negative while a key is down. The mask is built as MainWindowButtons expects,
  // so Ctrl+F5 matches only with Ctrl alone (2), not with Ctrl+Shift (3).
  const int shift = (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? kShiftMaskCtrl : 0) |
                    (GetKeyState(VK_MENU) < 0 ? 4 : 0);
  return buttons_.KeyDown(keyCode, shift);
}

LRESULT frmMain::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Only clicks are handled; other notifications go on to the base handler, and a click from
      // an unknown id is swallowed.
      if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
          case kIdFlinkolo:
            buttons_.cmdFlinkolo_Click();
            return 0;
          case kIdStepByStep:
            buttons_.cmdStepByStep_Click();
            return 0;
          case kIdRestore:
            buttons_.cmdRestoreSettings_Click();
            return 0;
          case kIdOptions:
            buttons_.cmdOptionen_Click();
            return 0;
          case kIdHelp:
            buttons_.cmdHelp_Click();
            return 0;
          default:
            return 0;
        }
      }
      break;
    case WM_TIMER:
      if (wParam == kGaugeTimer) timProcessCount_Timer();
      if (wParam == kEndTimer && buttons_.EndsNow()) {
        KillTimer(window, kEndTimer);
        Close();
      }
      return 0;
    // Returning FALSE asks Windows not to end the session while an uninstall is running.
    case WM_QUERYENDSESSION:
      // Windows ending the session must not cut an uninstall short.
      return gblnUninstallRunning ? FALSE : TRUE;
    // wParam is nonzero only when the session really ends; an end that was refused or cancelled
    // leaves the program running.
    case WM_ENDSESSION:
      // The session ends as the program does: every window closes through its close handlers
      // (the main window fades out, the wizard registers the statistics start and switches the
      // allowed programs back on) before the process ends.
      if (wParam && !gblnUninstallRunning) EndProgram();
      return 0;
    case WM_CTLCOLORSTATIC:
      // A null brush from the chart means the control is not one of its labels, so the form's
      // default colouring applies.
      if (const HBRUSH brush =
              chart_.LabelBrush(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)))
        return reinterpret_cast<LRESULT>(brush);
      break;
    case WM_DESTROY:
      // Both timers are removed with the window, whether or not the end timer was ever set.
      KillTimer(window, kGaugeTimer);
      KillTimer(window, kEndTimer);
      break;
    default:
      break;
  }
  return Win32Form::OnMessage(window, message, wParam, lParam);
}

}  // namespace flinkolo
