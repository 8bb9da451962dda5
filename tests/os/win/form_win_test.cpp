// Real windows under Wine, driven by the program's window routines; time is virtual.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/file_system.h"
#include "core/loaded_forms.h"
#include "core/program.h"
#include "core/program_state.h"
#include "os/fake/fake_platform.h"
#include "os/win/decoration_win.h"
#include "os/win/form_win.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo {
namespace {

// Its close handler answers allowClose and its unload handler counts calls, so tests can make a
// close be refused and count how often unload ran.
class TestForm : public os::win::Win32Form {
 public:
  TestForm(const char* caption, os::TwipRect bounds) : Win32Form(L"FlinkoloTestForm", caption, bounds) {}
  bool allowClose = true;
  int unloads = 0;

 protected:
  bool OnQueryClose() override { return allowClose; }
  void OnUnload() override { ++unloads; }
};

// The real Windows ports with a fake clock, so fades advance virtual time instead of sleeping.
// Program state is reset before and after each test because forms register themselves globally, as
// LoadedForms, gfrmMain and gfrmCurrentChild show.
class WindowsForms : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    os::Platform ports{&win_.registry, &win_.files,    &win_.system, &win_.shell, &win_.versions,
                       &win_.tasks,    &win_.shutdown, &clock_,      &win_.ui};
    os::Install(ports);
  }
  void TearDown() override { ResetProgramState(); }
  os::win::WindowsPlatform win_;
  os::fake::FakeClock clock_;
};

// Load creates the window hidden and registers it; the %Productname% placeholder is replaced in
// both the window text and Caption().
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
  // Twips are 1440 per inch: at 96 dpi, MulDiv(7200, 96, 1440) is 480 pixels.
  EXPECT_EQ(r.right - r.left, MulDiv(7200, dpi, 1440));
  // At 96 dpi this is 1440 / 96 + 1 = 16 twips: one 15-twip pixel, plus one for the truncating
  // division at other dpi values.
  const int pixelTwips = 1440 / dpi + 1;  // one pixel of rounding
  form.MoveTo(2880, 720);
  const os::TwipRect moved = form.Bounds();
  EXPECT_NEAR(moved.left, 2880, pixelTwips);
  EXPECT_NEAR(moved.top, 720, pixelTwips);
  EXPECT_NEAR(moved.width, 7200, pixelTwips);
}

// ShowChildForm makes gfrmMain the child's owner, makes the child layered with alpha 248, puts its
// bottom on the main window's bottom, centres it horizontally, and records it as gfrmCurrentChild.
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

  // The fade ends at alpha 4 with the fake clock 240 ms on, so nothing waits in real time; the
  // child stops being the current child.
  FadeOutForm(child, 0);
  ASSERT_TRUE(GetLayeredWindowAttributes(child.hwnd(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 4);
  EXPECT_EQ(clock_.nowMs, 240u);
  EXPECT_EQ(gfrmCurrentChild, nullptr);
}

// A refused close leaves the form visible with no unload run; an allowed one unloads it once and
// removes it from LoadedForms.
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

// Closing the owner first closes its owned forms, each through its own handler. When the second
// refuses, the main window stays, while the first, already closed, stays closed. The next attempt
// closes the second, then the main window, and leaves the unowned form alone.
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

// With false, SetWindowIcons sets distinct big and small icons on the window only. With true, it
// also sets them on the top-most owner, skipping the middle one. An unknown icon name changes
// nothing.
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

// A bitmap file of a row of eight pixels: four red on the left, four blue on the right (a stretched
// picture blends its neighbouring pixels only in the middle).
std::string TwoColourBitmap() {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  // A fixed file name, so each call overwrites the same file in the temp folder.
  const std::string path = os::win::Narrow(folder, wcslen(folder)) + "flinkolo-two-colours.bmp";
  std::string bytes{'B', 'M', 78, 0, 0,  0, 0, 0, 0, 0, 54, 0, 0, 0,         // file header
                    40,  0,   0,  0, 8,  0, 0, 0, 1, 0, 0,  0, 1, 0, 24, 0,  // info header: 8 x 1, 24 bits
                    0,   0,   0,  0, 24, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0};
  // A row is 4 × 3 + 4 × 3 = 24 bytes, already a multiple of four, so the row needs no padding.
  for (int i = 0; i < 4; ++i) bytes += std::string{0, 0, '\xFF'};  // blue, green, red
  for (int i = 0; i < 4; ++i) bytes += std::string{'\xFF', 0, 0};
  // The temporary stream flushes and closes at the end of the statement, so the file is complete
  // before its path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

enum class Shade { Red, Blue, White, Other };
// Reads one on-screen pixel in the window's client coordinates. The loose thresholds let slightly
// blended or dithered pixels still count as red, blue or white; anything else is Other.
Shade ShadeAt(HWND window, int x, int y) {
  const HDC dc = GetDC(window);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  if (r > 200 && g < 60 && b < 60) return Shade::Red;
  if (b > 200 && r < 60 && g < 60) return Shade::Blue;
  if (r > 230 && g > 230 && b > 230) return Shade::White;
  return Shade::Other;
}

TEST_F(WindowsForms, TheBackgroundIsStretchedOverTheWindowAndShowsThroughItsPanels) {
  TestForm form("Hintergrund", {0, 0, 4000, 2000});
  form.Load();
  form.Show(nullptr);
  const int dpi = os::win::DpiOf(form.hwnd());
  // Converts the wanted client size from pixels to twips, then returns the client rectangle the
  // window really got, which may differ by rounding.
  const auto clientOf = [&](int width, int height) {
    form.SizeClientArea(MulDiv(width, 1440, dpi), MulDiv(height, 1440, dpi));
    RECT r{};
    GetClientRect(form.hwnd(), &r);
    return r;
  };
  // With a 200-pixel client, the panel covers x 100 to 200 and the inner panel x 100 to 150.
  RECT client = clientOf(200, 100);
  // A panel over the right half, and one more inside it: both show what lies behind them.
  const HWND panel = os::win::CreatePanel(form.hwnd(), client.right / 2, 0, client.right / 2, client.bottom,
                                          os::win::kSeeThrough);
  const HWND inner = os::win::CreatePanel(panel, 0, 0, client.right / 4, client.bottom, os::win::kSeeThrough);
  ShowWindow(panel, SW_SHOW);
  ShowWindow(inner, SW_SHOW);
  const auto paint = [&] { RedrawWindow(form.hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); };
  paint();
  EXPECT_EQ(ShadeAt(form.hwnd(), 10, 50), Shade::White);  // no picture yet: the plain colour
  EXPECT_EQ(ShadeAt(inner, 10, 50), Shade::White);

  // A picture that cannot be loaded leaves the plain colour.
  form.SetBackgroundPicture("C:\\no-such-folder\\bg.bmp");
  paint();
  EXPECT_EQ(ShadeAt(form.hwnd(), 10, 50), Shade::White);

  form.SetBackgroundPicture(TwoColourBitmap());
  paint();
  EXPECT_EQ(ShadeAt(form.hwnd(), 10, 50), Shade::Red);
  // Inner x 20 is window x 120, in the picture's blue half.
  EXPECT_EQ(ShadeAt(inner, 20, 50), Shade::Blue);  // the window's right half lies behind it
  // Panel x 90 is window x 190, still blue.
  EXPECT_EQ(ShadeAt(panel, client.right / 2 - 10, 50), Shade::Blue);

  // Twice as wide: the picture is stretched anew, not repeated, so its left half now reaches past the
  // panel's left edge.
  client = clientOf(400, 100);
  // The panels keep their pixel places from the 200-wide layout, so inner x 20 is still window x
  // 120, now inside the red half, which reaches x 200.
  paint();
  EXPECT_EQ(ShadeAt(form.hwnd(), client.right / 2 - 50, 50), Shade::Red);
  EXPECT_EQ(ShadeAt(inner, 20, 50), Shade::Red);
  EXPECT_EQ(ShadeAt(form.hwnd(), client.right - 10, 50), Shade::Blue);
}

TEST_F(WindowsForms, APictureThatCannotBeLoadedLeavesItsHolderAsItWas) {
  TestForm form("Bild", {0, 0, 4000, 2000});
  form.Load();
  const HWND holder =
      form.CreateControl(form.hwnd(), L"STATIC", "", WS_VISIBLE | SS_ICON | SS_CENTERIMAGE, {0, 0, 735, 735});
  const HWND button =
      form.CreateControl(form.hwnd(), L"BUTTON", "?", WS_VISIBLE | BS_PUSHBUTTON, {0, 800, 615, 375});
  // kept owns a copy of the stock information icon; before is a second copy, put on the holder so
  // its handle can be compared afterwards.
  os::win::UniqueHicon kept(CopyIcon(LoadIconW(nullptr, IDI_INFORMATION)));
  const HICON before = CopyIcon(kept.get());
  SendMessageW(holder, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(before));
  EXPECT_FALSE(os::win::LoadButtonPicture(holder, "C:\\no-such-folder\\bild.png", kept));
  EXPECT_FALSE(os::win::LoadButtonPicture(button, TwoColourBitmap() + ".fehlt.png", kept));
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(holder, STM_GETICON, 0, 0)), before);
  EXPECT_EQ(GetWindowLongPtrW(button, GWL_STYLE) & BS_ICON, 0);  // the button keeps its caption
  EXPECT_EQ(os::win::WindowText(button), "?");
  DestroyIcon(before);
}

// FitLabelCaption leaves a text that fits. A long path is shown as ".." plus the longest tail that
// fits the label's width.
TEST_F(WindowsForms, LongPathsInALabelShowTheirTail) {
  TestForm form("Label", {0, 0, 6000, 2000});
  form.Load();
  HWND control = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, form.hwnd(),
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  os::win::Win32Label label(control);
  FitLabelCaption(label, "kurz.txt");
  EXPECT_EQ(label.Caption(), "kurz.txt");
  const std::string path =
      "C:\\Users\\Anna\\AppData\\Local\\Temp\\Ein sehr langer Ordnername\\Unterordner\\datei.tmp";
  FitLabelCaption(label, path);
  const std::string shown = label.Caption();
  EXPECT_TRUE(shown.starts_with("..")) << shown;
  EXPECT_TRUE(path.ends_with(shown.substr(2))) << shown;
  EXPECT_LE(label.TextWidth(shown), label.Width());
  // This tail is one character longer than the one shown: for a 20-character caption, the shown
  // tail has 18 characters and this one has 19, and it must no longer fit.
  EXPECT_GT(label.TextWidth(".." + path.substr(path.size() - shown.size() + 1)), label.Width());
}

}  // namespace
}  // namespace flinkolo
