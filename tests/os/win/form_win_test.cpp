// Real windows under Wine, driven by the program's window routines; time is virtual.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/file_system.h"
#include "core/loaded_forms.h"
#include "core/program.h"
#include "core/program_state.h"
#include "os/fake/fake_platform.h"
#include "os/win/form_win.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo {
namespace {

class TestForm : public os::win::Win32Form {
 public:
  TestForm(const char* caption, os::TwipRect bounds) : Win32Form(L"FlinkoloTestForm", caption, bounds) {}
  bool allowClose = true;
  int unloads = 0;

 protected:
  bool OnQueryClose() override { return allowClose; }
  void OnUnload() override { ++unloads; }
};

class WindowsForms : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    os::Platform ports{&win_.registry, &win_.files, &win_.system, &win_.shell, &win_.versions,
                       &win_.tasks,    &win_.shutdown, &clock_, &win_.ui};
    os::Install(ports);
  }
  void TearDown() override { ResetProgramState(); }
  os::win::WindowsPlatform win_;
  os::fake::FakeClock clock_;
};

TEST_F(WindowsForms, LoadFormatsTheCaptionAndTwipsRoundTrip) {
  TestForm form("%Productname% – Test", {1440, 1440, 7200, 2880});
  form.Load();
  ASSERT_TRUE(form.IsLoaded());
  EXPECT_FALSE(form.IsVisible());
  EXPECT_EQ(os::win::WindowText(form.hwnd()), "PC Flinkolo – Test");
  EXPECT_EQ(form.Caption(), "PC Flinkolo – Test");
  EXPECT_EQ(LoadedForms(), (std::vector<os::Form*>{&form}));

  const int dpi = os::win::DpiOf(form.hwnd());
  RECT r{};
  GetWindowRect(form.hwnd(), &r);
  EXPECT_EQ(r.right - r.left, MulDiv(7200, dpi, 1440));
  const int pixelTwips = 1440 / dpi + 1;  // one pixel of rounding
  form.MoveTo(2880, 720);
  const os::TwipRect moved = form.Bounds();
  EXPECT_NEAR(moved.left, 2880, pixelTwips);
  EXPECT_NEAR(moved.top, 720, pixelTwips);
  EXPECT_NEAR(moved.width, 7200, pixelTwips);
}

TEST_F(WindowsForms, ChildFormsSitOnTheMainWindowAndFadeOut) {
  TestForm main("Haupt", {1440, 1440, 9000, 6000});
  TestForm child("Kind", {0, 0, 5000, 3000});
  main.Show(nullptr);
  gfrmMain = &main;
  ShowChildForm(child);
  ASSERT_TRUE(child.IsVisible());
  EXPECT_EQ(GetWindow(child.hwnd(), GW_OWNER), main.hwnd());
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(child.hwnd(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 248);
  RECT m{}, c{};
  GetWindowRect(main.hwnd(), &m);
  GetWindowRect(child.hwnd(), &c);
  EXPECT_NEAR(c.bottom, m.bottom, 1);
  EXPECT_NEAR((c.left + c.right) / 2, (m.left + m.right) / 2, 1);
  EXPECT_EQ(gfrmCurrentChild, &child);

  FadeOutForm(child, 0);
  ASSERT_TRUE(GetLayeredWindowAttributes(child.hwnd(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 4);
  EXPECT_EQ(clock_.nowMs, 240u);
  EXPECT_EQ(gfrmCurrentChild, nullptr);
}

TEST_F(WindowsForms, CloseRunsTheCloseHandlersWhichMayRefuse) {
  TestForm form("Schließen", {0, 0, 3000, 2000});
  form.Show(nullptr);
  form.allowClose = false;
  form.Close();
  EXPECT_TRUE(form.IsVisible());
  EXPECT_EQ(form.unloads, 0);
  form.allowClose = true;
  form.Close();
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_FALSE(form.IsVisible());
  EXPECT_EQ(form.unloads, 1);
  EXPECT_TRUE(LoadedForms().empty());
}

TEST_F(WindowsForms, OwnedFormsCloseThroughTheirHandlersBeforeTheirOwner) {
  TestForm main("Haupt", {0, 0, 6000, 4000});
  TestForm first("Erstes", {0, 0, 3000, 2000});
  TestForm second("Zweites", {0, 0, 3000, 2000});
  TestForm other("Ohne Besitzer", {0, 0, 3000, 2000});
  main.Show(nullptr);
  first.Show(&main);
  second.Show(&main);
  other.Show(nullptr);
  second.allowClose = false;
  main.Close();  // the second refuses: the main window stays, nothing is destroyed behind a handler's back
  EXPECT_EQ(first.unloads, 1);
  EXPECT_FALSE(first.IsLoaded());
  EXPECT_TRUE(second.IsVisible());
  EXPECT_TRUE(main.IsVisible());
  EXPECT_EQ(main.unloads, 0);

  second.allowClose = true;
  main.Close();
  EXPECT_EQ(second.unloads, 1);
  EXPECT_EQ(main.unloads, 1);
  EXPECT_EQ(first.unloads, 1);
  EXPECT_TRUE(other.IsVisible());  // not owned by the main window
  EXPECT_EQ(LoadedForms(), (std::vector<os::Form*>{&other}));
}

TEST_F(WindowsForms, IconsOnTheWindowAndItsTopOwner) {
  TestForm top("Oben", {0, 0, 6000, 4000});
  TestForm middle("Mitte", {0, 0, 4000, 3000});
  TestForm window("Fenster", {0, 0, 3000, 2000});
  top.Show(nullptr);
  middle.Show(&top);
  window.Show(&middle);
  const auto icon = [](const TestForm& form, WPARAM which) {
    return reinterpret_cast<HICON>(SendMessageW(form.hwnd(), WM_GETICON, which, 0));
  };
  os::win::SetWindowIcons(window.hwnd(), "AAA", false);
  EXPECT_NE(icon(window, ICON_BIG), nullptr);
  EXPECT_NE(icon(window, ICON_SMALL), nullptr);
  EXPECT_NE(icon(window, ICON_BIG), icon(window, ICON_SMALL));
  EXPECT_EQ(icon(top, ICON_BIG), nullptr);

  os::win::SetWindowIcons(window.hwnd(), "AAA", true);
  EXPECT_EQ(icon(top, ICON_BIG), icon(window, ICON_BIG));
  EXPECT_EQ(icon(top, ICON_SMALL), icon(window, ICON_SMALL));
  EXPECT_EQ(icon(middle, ICON_BIG), nullptr);  // only the top-most owner

  os::win::SetWindowIcons(middle.hwnd(), "KEIN", true);  // no such icon: nothing changes
  EXPECT_EQ(icon(middle, ICON_BIG), nullptr);
}

TEST_F(WindowsForms, LongPathsInALabelShowTheirTail) {
  TestForm form("Label", {0, 0, 6000, 2000});
  form.Load();
  HWND control = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, form.hwnd(), nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  os::win::Win32Label label(control);
  FitLabelCaption(label, "kurz.txt");
  EXPECT_EQ(label.Caption(), "kurz.txt");
  const std::string path = "C:\\Users\\Anna\\AppData\\Local\\Temp\\Ein sehr langer Ordnername\\Unterordner\\datei.tmp";
  FitLabelCaption(label, path);
  const std::string shown = label.Caption();
  EXPECT_TRUE(shown.starts_with("..")) << shown;
  EXPECT_TRUE(path.ends_with(shown.substr(2))) << shown;
  EXPECT_LE(label.TextWidth(shown), label.Width());
  EXPECT_GT(label.TextWidth(".." + path.substr(path.size() - shown.size() + 1)), label.Width());
}

}  // namespace
}  // namespace flinkolo
