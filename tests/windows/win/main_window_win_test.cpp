// The real main window under Wine, with its wizard; the machine behind it (registry, processes,
// task scheduler, clock, message boxes, the end of the process) is the in-memory fake.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/dates.h"
#include "core/loaded_forms.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "os/fake/fake_platform.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"
#include "tests/os/win/texts_fit.h"
#include "windows/main_window_win.h"

namespace flinkolo {
namespace {

// The visible top-level windows of this program, from the front to the back.
std::vector<HWND> FrontToBack() {
  std::vector<HWND> windows;
  EnumWindows(
      [](HWND window, LPARAM list) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(window))
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

bool InFrontOf(HWND window, HWND other) {
  const std::vector<HWND> windows = FrontToBack();
  const auto at = std::find(windows.begin(), windows.end(), window);
  return at != windows.end() && std::find(at, windows.end(), other) != windows.end();
}

// Where a message box was while it was shown: its owner, and whether it stood in front of the
// main window. It is answered with OK once it has shown.
struct BoxSeen {
  int boxes = 0;
  HWND owner = nullptr;
  bool inFrontOfMain = false;
};
BoxSeen* gBoxSeen = nullptr;
HWND gBox = nullptr;
HWND gMain = nullptr;

LRESULT CALLBACK WatchBoxes(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && gBoxSeen) {
    const auto box = reinterpret_cast<HWND>(wParam);
    wchar_t cls[16] = {};
    GetClassNameW(box, cls, 16);
    if (lstrcmpW(cls, L"#32770") == 0 && box != gBox) {
      ++gBoxSeen->boxes;
      gBoxSeen->owner = GetWindow(box, GW_OWNER);
      gBox = box;
      SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        if (gBoxSeen) gBoxSeen->inFrontOfMain = InFrontOf(gBox, gMain);
        PostMessageW(gBox, WM_COMMAND, IDOK, 0);
      });
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Shows a message box through the program's real message box and tells where it was.
BoxSeen ShowRealMessageBox(HWND main) {
  BoxSeen seen;
  gBoxSeen = &seen;
  gBox = nullptr;
  gMain = main;
  const HHOOK hook = SetWindowsHookExW(WH_CBT, WatchBoxes, nullptr, GetCurrentThreadId());
  os::win::WinUserInterface real;
  real.ShowMessageBox("Hallo", "PC Flinkolo", os::kMbOk | os::kMbIconInformation);
  UnhookWindowsHookEx(hook);
  gBoxSeen = nullptr;
  return seen;
}

// The window events of a moment, as the program's waiting loop lets them run.
void LetEventsRun() {
  for (int round = 0; round < 30; ++round) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
  }
}

// The window activated as a click on it activates it (a click sent as input is now and then lost
// under Xvfb), and the events that follow.
void Activate(HWND window) {
  SetForegroundWindow(window);
  LetEventsRun();
}

class WindowsMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    gsAppTitle = kDefaultProductTitle;
    gfrmMain = &main_;
  }
  void TearDown() override {
    // Whatever a test left open goes without questions.
    main_.wizard().logic().mblnWorkInProgress = false;
    platform_.ui.answers.clear();
    for (os::Form* form : LoadedForms()) form->Close();
    ResetProgramState();
  }
  // Starts `count` processes besides none.
  void RunProcesses(int count) {
    for (int i = 0; i < count; ++i)
      platform_.processes.Start("C:\\Programme\\p" + std::to_string(i) + ".exe");
  }
  int HeightInPixels(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    return r.bottom - r.top;
  }
  // Lets the window events run until `done`, for at most `rounds` times 10 ms.
  static void PumpUntil(const std::function<bool()>& done, int rounds = 1000) {
    for (int round = 0; round < rounds && !done(); ++round) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      Sleep(10);
    }
  }
  bool StartTaskRegisteredWith(const std::string& arguments) {
    const auto task = platform_.tasks.tasks.find("\\PC Flinkolo");
    return task != platform_.tasks.tasks.end() && !task->second.definition.actions.empty() &&
           task->second.definition.actions[0].arguments == arguments;
  }

  os::fake::FakePlatform platform_;
  frmMain main_;
};

TEST_F(WindowsMainWindow, IconsBigAndSmallAlsoOnTheWizard) {
  main_.Show(nullptr);
  main_.buttons().cmdFlinkolo_Click();
  for (HWND window : {main_.hwnd(), main_.wizard().hwnd()}) {
    const struct {
      WPARAM which;
      int size;
    } icons[] = {{ICON_BIG, GetSystemMetrics(SM_CXICON)}, {ICON_SMALL, GetSystemMetrics(SM_CXSMICON)}};
    for (const auto& icon : icons) {
      const auto handle = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, icon.which, 0));
      ASSERT_NE(handle, nullptr) << icon.which;
      ICONINFO info{};
      ASSERT_TRUE(GetIconInfo(handle, &info));
      BITMAP bitmap{};
      GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
      EXPECT_EQ(bitmap.bmWidth, icon.size) << icon.which;
      if (info.hbmColor) DeleteObject(info.hbmColor);
      DeleteObject(info.hbmMask);
    }
  }
}

TEST_F(WindowsMainWindow, ClosingItClosesTheWizardThroughItsCloseHandlers) {
  main_.Show(nullptr);
  main_.buttons().cmdFlinkolo_Click();
  frmAssistentOptimizer& wizard = main_.wizard();
  ASSERT_EQ(GetWindow(wizard.hwnd(), GW_OWNER), main_.hwnd());
  wizard.logic().mblnChangesMade = true;
  gblnRestartRequired = true;

  SendMessageW(main_.hwnd(), WM_CLOSE, 0, 0);  // the close box
  EXPECT_FALSE(main_.IsLoaded());
  EXPECT_FALSE(wizard.IsLoaded());
  EXPECT_TRUE(LoadedForms().empty());
  EXPECT_TRUE(StartTaskRegisteredWith("/stat"));  // the wizard's unload ran
  EXPECT_TRUE(
      platform_.ui.shown.empty());  // closed by the program, not by its close box: no restart question
}

TEST_F(WindowsMainWindow, AWorkingWizardKeepsItOpen) {
  main_.Show(nullptr);
  main_.buttons().cmdFlinkolo_Click();
  frmAssistentOptimizer& wizard = main_.wizard();
  wizard.logic().mblnWorkInProgress = true;
  platform_.ui.answers = {os::kIdNo};

  SendMessageW(main_.hwnd(), WM_CLOSE, 0, 0);
  ASSERT_EQ(platform_.ui.shown.size(), 1u);
  EXPECT_EQ(platform_.ui.shown[0].text, "Wollen Sie wirklich abbrechen?");
  EXPECT_TRUE(main_.IsVisible());
  EXPECT_TRUE(wizard.IsVisible());
  EXPECT_FALSE(gblnCancel);
  EXPECT_EQ(platform_.clock.nowMs, 0u);  // nothing faded out
}

// Closed with its close box during a job and the question answered Yes, the main window stays
// while the job works and closes, with the wizard, once the job has stopped.
TEST_F(WindowsMainWindow, ClosedDuringAJobItClosesOnceTheJobHasStopped) {
  main_.Show(nullptr);
  main_.buttons().cmdFlinkolo_Click();
  frmAssistentOptimizer& wizard = main_.wizard();
  JobScope job;
  ASSERT_TRUE(job);
  wizard.logic().mblnWorkInProgress = true;
  platform_.ui.answers = {os::kIdYes};

  SendMessageW(main_.hwnd(), WM_CLOSE, 0, 0);
  ASSERT_EQ(platform_.ui.shown.size(), 1u);
  EXPECT_EQ(platform_.ui.shown[0].text, "Wollen Sie wirklich abbrechen?");
  EXPECT_TRUE(gblnCancel);
  PumpUntil([] { return false; }, 50);  // the events of a while, as the job lets them run
  EXPECT_TRUE(main_.IsVisible());
  EXPECT_TRUE(wizard.IsVisible());

  wizard.logic().mblnWorkInProgress = false;  // the job stops
  job.Release();
  PumpUntil([&] { return !main_.IsLoaded(); });
  EXPECT_FALSE(main_.IsLoaded());
  EXPECT_FALSE(wizard.IsLoaded());
  EXPECT_EQ(platform_.ui.shown.size(), 1u);
}

// Answered No, the main window stays also after the job.
TEST_F(WindowsMainWindow, ClosedDuringAJobAndAnsweredNoItStays) {
  main_.Show(nullptr);
  main_.buttons().cmdFlinkolo_Click();
  {
    JobScope job;
    main_.wizard().logic().mblnWorkInProgress = true;
    platform_.ui.answers = {os::kIdNo};
    SendMessageW(main_.hwnd(), WM_CLOSE, 0, 0);
    main_.wizard().logic().mblnWorkInProgress = false;
  }
  PumpUntil([] { return false; }, 50);
  EXPECT_TRUE(main_.IsVisible());
  EXPECT_TRUE(main_.wizard().IsVisible());
}

// After a run the main window shows its date as soon as the wizard closes.
TEST_F(WindowsMainWindow, TheDateOfTheLastOptimizationShowsWhenTheWizardCloses) {
  main_.Show(nullptr);
  EXPECT_EQ(os::win::WindowText(main_.lblLastOptimized()), "Zuletzt optimiert: Noch nie");
  main_.buttons().cmdFlinkolo_Click();
  settings::WriteText(settings::kLastOptimize, TodayIso());  // as the run writes it
  EXPECT_EQ(os::win::WindowText(main_.lblLastOptimized()), "Zuletzt optimiert: Noch nie");
  SendMessageW(main_.wizard().hwnd(), WM_CLOSE, 0, 0);
  ASSERT_FALSE(main_.wizard().IsLoaded());
  EXPECT_EQ(os::win::WindowText(main_.lblLastOptimized()), "Zuletzt optimiert: heute");
}

// The wizards are owned by the main window and stay in front of it, also when the user clicks it;
// a wizard opened again comes to the front, and a second one opens down and to the right of the
// first.
TEST_F(WindowsMainWindow, TheWizardsStayInFrontOfTheMainWindow) {
  platform_.shell.folderPaths[os::kCsidlAppData] = "C:\\Users\\Anna\\AppData\\Roaming";
  platform_.files.AddFolder(ProductDataFolder());
  platform_.files.AddFile(ProductDataFolder() + "\\Quarantine\\Startup\\Flotte.lnk");  // something to undo
  main_.Show(nullptr);
  LetEventsRun();
  main_.buttons().cmdFlinkolo_Click();
  LetEventsRun();
  const HWND main = main_.hwnd(), wizard = main_.wizard().hwnd();
  EXPECT_EQ(GetWindow(wizard, GW_OWNER), main);
  EXPECT_TRUE(InFrontOf(wizard, main));

  Activate(main);  // the user clicks the main window
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_TRUE(InFrontOf(wizard, main));

  main_.buttons().cmdRestoreSettings_Click();
  LetEventsRun();
  const HWND restore = main_.restore().hwnd();
  ASSERT_TRUE(main_.restore().IsVisible());
  EXPECT_EQ(GetWindow(restore, GW_OWNER), main);
  EXPECT_TRUE(InFrontOf(restore, wizard));
  RECT first{}, second{};
  GetWindowRect(wizard, &first);
  GetWindowRect(restore, &second);
  EXPECT_EQ(second.left - first.left, main_.TwipsToPixels(360));
  EXPECT_EQ(second.top - first.top, main_.TwipsToPixels(360));

  main_.buttons().cmdFlinkolo_Click();  // the wizard that is open already
  LetEventsRun();
  EXPECT_TRUE(InFrontOf(wizard, restore));
  EXPECT_TRUE(InFrontOf(restore, main));
  EXPECT_EQ(GetActiveWindow(), wizard);
  Activate(main);
  EXPECT_TRUE(InFrontOf(wizard, main));
  EXPECT_TRUE(InFrontOf(restore, main));
}

// A message box belongs to the program's active window; while none is active, to its front-most
// window. Either way it stands in front of the main window.
TEST_F(WindowsMainWindow, AMessageBoxStaysInFrontOfTheMainWindow) {
  main_.Show(nullptr);
  LetEventsRun();
  main_.buttons().cmdFlinkolo_Click();
  LetEventsRun();
  const HWND main = main_.hwnd(), wizard = main_.wizard().hwnd();
  BoxSeen seen = ShowRealMessageBox(main);
  EXPECT_EQ(seen.boxes, 1);
  EXPECT_EQ(seen.owner, wizard);
  EXPECT_TRUE(seen.inFrontOfMain);

  Activate(main);
  ASSERT_EQ(GetActiveWindow(), main);
  seen = ShowRealMessageBox(main);
  EXPECT_EQ(seen.owner, main);
  EXPECT_TRUE(seen.inFrontOfMain);

  // No window of the program is active (the user works in another program): the box belongs to
  // the wizard, the front-most window.
  Activate(GetDesktopWindow());
  ASSERT_EQ(GetActiveWindow(), nullptr);
  seen = ShowRealMessageBox(main);
  EXPECT_EQ(seen.owner, wizard);
  EXPECT_TRUE(seen.inFrontOfMain);
}

TEST_F(WindowsMainWindow, AnAcceptedEndOfTheSessionEndsTheProgram) {
  main_.Show(nullptr);
  main_.buttons().cmdFlinkolo_Click();
  main_.wizard().logic().mblnChangesMade = true;

  EXPECT_EQ(SendMessageW(main_.hwnd(), WM_QUERYENDSESSION, 0, 0), TRUE);
  EXPECT_TRUE(main_.IsVisible());  // asking changes nothing
  EXPECT_TRUE(platform_.system.exitCodes.empty());
  SendMessageW(main_.hwnd(), WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(platform_.system.exitCodes, std::vector<int>{0});
  EXPECT_FALSE(main_.IsLoaded());
  EXPECT_FALSE(main_.wizard().IsLoaded());
  EXPECT_TRUE(StartTaskRegisteredWith("/stat"));
  EXPECT_EQ(platform_.clock.nowMs, 2u * 6u * 40u);  // the wizard and the main window faded out
}

TEST_F(WindowsMainWindow, AnEndOfTheSessionThatDoesNotComeChangesNothing) {
  main_.Show(nullptr);
  SendMessageW(main_.hwnd(), WM_ENDSESSION, FALSE, 0);  // another program refused
  EXPECT_TRUE(main_.IsVisible());
  gblnUninstallRunning = true;
  EXPECT_EQ(SendMessageW(main_.hwnd(), WM_QUERYENDSESSION, 0, 0), FALSE);
  SendMessageW(main_.hwnd(), WM_ENDSESSION, TRUE, 0);  // Windows ends it anyway
  EXPECT_TRUE(main_.IsVisible());
  EXPECT_TRUE(platform_.system.exitCodes.empty());
}

TEST_F(WindowsMainWindow, ABarThatCannotTakeItsHeightStillShowsItsNumber) {
  settings::WriteNumber(settings::kMaxProcesses, 50);
  RunProcesses(43);
  main_.Show(nullptr);  // the first tick: 43 processes, bar 2 shows 41
  EXPECT_EQ(os::win::WindowText(main_.lblBalken(1)), "43");
  EXPECT_EQ(os::win::WindowText(main_.lblBalken(2)), "41");
  const int bar2 = HeightInPixels(main_.imgBalken(2));
  EXPECT_EQ(bar2, main_.TwipsToPixels(1439));

  platform_.processes.snapshotFails = true;  // no count: 0 processes, bar 2 would be -2 high
  main_.timProcessCount_Timer();
  EXPECT_EQ(os::win::WindowText(main_.lblBalken(1)), "0");
  EXPECT_EQ(HeightInPixels(main_.imgBalken(1)), 0);
  EXPECT_EQ(os::win::WindowText(main_.lblBalken(2)), "-2");
  EXPECT_EQ(HeightInPixels(main_.imgBalken(2)), bar2);
  EXPECT_TRUE(IsWindowVisible(main_.lblBalken(2)));
}

TEST_F(WindowsMainWindow, EveryTextShowsWholeAndTheNumbersStayOnTheirBars) {
  settings::WriteText(settings::kLastOptimize, "2011-03-10");
  RunProcesses(43);
  main_.Show(nullptr);
  EXPECT_EQ(wintest::TextsThatDoNotFit(main_.hwnd()), std::vector<std::string>{});
  for (int n : {1, 2}) {
    RECT bar{}, number{};
    GetWindowRect(main_.imgBalken(n), &bar);
    GetWindowRect(main_.lblBalken(n), &number);
    EXPECT_GE(number.left, bar.left) << n;
    EXPECT_LE(number.right, bar.right) << n;
  }
}

}  // namespace
}  // namespace flinkolo
