// The real statistics window under Wine; the settings, the processes and the undo store behind it
// are the fake.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/loaded_forms.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "os/fake/fake_platform.h"
#include "os/win/text_win.h"
#include "tests/os/win/texts_fit.h"
#include "windows/statistics_win.h"

namespace flinkolo {
namespace {

class WindowsStatistics : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    gblnIsNT = true;
    platform_.shell.folderPaths[os::kCsidlProfile] = "C:\\Users\\Anna";
    platform_.shell.folderPaths[os::kCsidlAppData] = "C:\\Users\\Anna\\AppData\\Roaming";
    platform_.files.AddFolder(ProductDataFolder());
  }
  void TearDown() override {
    for (os::Form* form : LoadedForms()) form->Close();
    ResetProgramState();
  }
  std::vector<std::uint32_t> RunProcesses(int count) {
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < count; ++i)
      ids.push_back(platform_.processes.Start("C:\\Programme\\p" + std::to_string(i) + ".exe"));
    return ids;
  }
  static int HeightInPixels(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    return r.bottom - r.top;
  }
  // The bottom of a control, in pixels from the top of the window's client area.
  int BottomInClient(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, statistics_.hwnd(), reinterpret_cast<POINT*>(&r), 2);
    return r.bottom;
  }
  std::string Text(HWND control) { return os::win::WindowText(control); }

  os::fake::FakePlatform platform_;
  frmStatistics statistics_;
};

TEST_F(WindowsStatistics, ShowsTheProcessesBeforeAndNowAndTheCountsAndFollowsTheProcesses) {
  settings::WriteNumber(settings::kPreviousProcessCount, 60);
  settings::WriteNumber(settings::kTunedCount, 12);
  settings::WriteNumber(settings::kMaxProcesses, 50);
  const std::vector<std::uint32_t> ids = RunProcesses(35);
  statistics_.Show(nullptr);

  EXPECT_EQ(Text(statistics_.lblBalken(1)), "60");
  EXPECT_EQ(Text(statistics_.lblBalken(2)), "35");
  EXPECT_EQ(HeightInPixels(statistics_.imgBalken(1)), statistics_.TwipsToPixels(1560));
  EXPECT_EQ(HeightInPixels(statistics_.imgBalken(2)), statistics_.TwipsToPixels(910));
  for (int n : {1, 2}) {
    EXPECT_EQ(BottomInClient(statistics_.imgBalken(n)),
              statistics_.TwipsToPixels(frmStatistics::kGraphBottom))
        << n;
    EXPECT_TRUE(IsWindowVisible(statistics_.lblBalken(n))) << n;
  }
  EXPECT_EQ(Text(statistics_.lblRemovedProcesses()), "25");
  EXPECT_EQ(Text(statistics_.lblSonstiges()), "12");
  EXPECT_EQ(Text(statistics_.lblGesamt()), "37");
  EXPECT_EQ(settings::ReadNumber(settings::kMaxProcesses, 0), 60);

  // Five of the processes end: the tick follows them.
  for (std::size_t i = 0; i < 5; ++i) platform_.processes.running.erase(ids[i]);
  statistics_.timProcessCount_Timer();
  EXPECT_EQ(Text(statistics_.lblBalken(2)), "30");
  EXPECT_EQ(HeightInPixels(statistics_.imgBalken(2)), statistics_.TwipsToPixels(780));
  EXPECT_EQ(Text(statistics_.lblRemovedProcesses()), "30");
  EXPECT_EQ(Text(statistics_.lblGesamt()), "42");
  EXPECT_EQ(Text(statistics_.lblBalken(1)), "60");

  // Without a count there is nothing to draw: the bars are empty and their numbers hidden.
  platform_.processes.snapshotFails = true;
  settings::WriteNumber(settings::kPreviousProcessCount, 0);
  statistics_.timProcessCount_Timer();
  for (int n : {1, 2}) {
    EXPECT_EQ(HeightInPixels(statistics_.imgBalken(n)), 0) << n;
    EXPECT_FALSE(IsWindowVisible(statistics_.lblBalken(n))) << n;
  }
}

TEST_F(WindowsStatistics, AWindowOfItsOwnThatShowsWhole) {
  RunProcesses(20);
  statistics_.Show(nullptr);
  const HWND window = statistics_.hwnd();
  EXPECT_EQ(statistics_.Caption(), "PC Flinkolo");
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
  // Centred on the screen's work area.
  RECT frame{}, work{};
  GetWindowRect(window, &frame);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_LE(std::abs((frame.left - work.left) - (work.right - frame.right)), 1);
  EXPECT_LE(std::abs((frame.top - work.top) - (work.bottom - frame.bottom)), 1);
  // The buttons lie within the client area.
  RECT client{}, ok{};
  GetClientRect(window, &client);
  GetWindowRect(statistics_.cmdOk(), &ok);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&ok), 2);
  EXPECT_LE(ok.bottom, client.bottom);
  EXPECT_EQ(wintest::TextsThatDoNotFit(window), std::vector<std::string>{});
  // The rules above and below "Sonstiges" show whole, also where the counts reach down to them.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const HDC dc = GetDC(window);
  for (const int y : {3720, 4800}) {
    int gaps = 0;
    for (int x = statistics_.TwipsToPixels(120); x < statistics_.TwipsToPixels(8640); ++x)
      gaps += GetPixel(dc, x, statistics_.TwipsToPixels(y)) != RGB(0, 0, 0);
    EXPECT_EQ(gaps, 0) << "the rule at " << y << " twips";
  }
  ReleaseDC(window, dc);
}

TEST_F(WindowsStatistics, TheChartTakesItsColoursFromTheTheme) {
  platform_.files.AddFile("C:\\Program Files\\Kestrow Software\\PC Flinkolo\\Styles\\Office2007.cjstyles",
                          os::kAttrNormal, "[NormalBlue.ini]\r\nBar=#204060\r\nLine=#A01010\r\n");
  settings::WriteNumber(settings::kPreviousProcessCount, 40);
  RunProcesses(20);
  statistics_.Show(nullptr);
  RedrawWindow(statistics_.hwnd(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const HDC dc = GetDC(statistics_.hwnd());
  // Inside bar 2, below its number, and on the base line beside the bars.
  const COLORREF bar = GetPixel(dc, statistics_.TwipsToPixels(4800 + 60), statistics_.TwipsToPixels(2600));
  const COLORREF base = GetPixel(dc, statistics_.TwipsToPixels(3200), statistics_.TwipsToPixels(2640));
  ReleaseDC(statistics_.hwnd(), dc);
  EXPECT_EQ(bar, RGB(0x20, 0x40, 0x60));
  EXPECT_EQ(base, RGB(0xA0, 0x10, 0x10));
}

// What the window of past changes found while it was open over the statistics window.
struct WhileOpen {
  int ticks = 0;
  bool viewerVisible = false;
  bool statisticsEnabled = true;
  HWND viewerOwner = nullptr;
};
WhileOpen* gWhileOpen = nullptr;
frmStatistics* gStatistics = nullptr;

TEST_F(WindowsStatistics, AnsichtShowsThePastChangesAndWaitsDisabledUntilTheyAreClosed) {
  platform_.files.AddFile(
      ChangeLogPath(), os::kAttrNormal,
      "\"SchTaskDeactivate\",\"ScheduledDefrag\",\"1\",\"0\",\"\",\"\",\"2011-03-15\"\r\n");
  statistics_.Show(nullptr);
  // The past changes were read while the window loaded; they are not shown yet.
  frmChangements& viewer = statistics_.changesViewer();
  EXPECT_TRUE(viewer.IsLoaded());
  EXPECT_FALSE(viewer.IsVisible());
  ASSERT_EQ(viewer.rows().size(), 1u);
  EXPECT_EQ(viewer.rows()[0].text, "Geplanter Task 'ScheduledDefrag' deaktiviert");

  WhileOpen seen;
  gWhileOpen = &seen;
  gStatistics = &statistics_;
  // Once the viewer's own loop runs, it is looked at and closed with its button.
  SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    frmChangements& open = gStatistics->changesViewer();
    ++gWhileOpen->ticks;
    gWhileOpen->viewerVisible = open.IsVisible();
    gWhileOpen->statisticsEnabled = IsWindowEnabled(gStatistics->hwnd()) != FALSE;
    gWhileOpen->viewerOwner = GetWindow(open.hwnd(), GW_OWNER);
    SendMessageW(open.cmdOk(), BM_CLICK, 0, 0);
  });
  SendMessageW(statistics_.cmdAnsicht(), BM_CLICK, 0, 0);
  gWhileOpen = nullptr;

  EXPECT_EQ(seen.ticks, 1);
  EXPECT_TRUE(seen.viewerVisible);
  EXPECT_FALSE(seen.statisticsEnabled);
  EXPECT_EQ(seen.viewerOwner, statistics_.hwnd());
  EXPECT_FALSE(viewer.IsLoaded());
  EXPECT_TRUE(IsWindowEnabled(statistics_.hwnd()));
  EXPECT_TRUE(statistics_.IsVisible());
}

// Closed from outside while its past changes are open over it (the task bar's close, the end of
// the session), the statistics window goes with them; the wait for the past changes ends with it.
TEST_F(WindowsStatistics, ClosedWhileItsPastChangesAreOpenItGoesWithThem) {
  statistics_.Show(nullptr);
  WhileOpen seen;
  gWhileOpen = &seen;
  gStatistics = &statistics_;
  SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    ++gWhileOpen->ticks;
    gWhileOpen->viewerVisible = gStatistics->changesViewer().IsVisible();
    SendMessageW(gStatistics->hwnd(), WM_CLOSE, 0, 0);
  });
  SendMessageW(statistics_.cmdAnsicht(), BM_CLICK, 0, 0);
  gWhileOpen = nullptr;

  EXPECT_EQ(seen.ticks, 1);
  EXPECT_TRUE(seen.viewerVisible);
  EXPECT_FALSE(statistics_.IsLoaded());
  EXPECT_FALSE(statistics_.changesViewer().IsLoaded());
  EXPECT_TRUE(LoadedForms().empty());
}

TEST_F(WindowsStatistics, OkClosesTheWindowWithItsPastChanges) {
  statistics_.Show(nullptr);
  SendMessageW(statistics_.cmdOk(), BM_CLICK, 0, 0);
  EXPECT_FALSE(statistics_.IsLoaded());
  EXPECT_FALSE(statistics_.changesViewer().IsLoaded());
  EXPECT_TRUE(LoadedForms().empty());
}

}  // namespace
}  // namespace flinkolo
