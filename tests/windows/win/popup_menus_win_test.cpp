// The popup menus and the about box as real windows under Wine; the machine behind them is the
// in-memory fake. The user's keys reach an open menu through its owner window, from a timer of the
// test's thread, which runs inside the menu's own loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/loaded_forms.h"
#include "core/program_state.h"
#include "os/fake/fake_platform.h"
#include "os/win/text_win.h"
#include "tests/os/win/texts_fit.h"
#include "windows/main_window_win.h"
#include "windows/popup_menus_win.h"

namespace flinkolo {
namespace {

// What the user saw of the open menu, and the keys to type into it.
struct MenuSeen {
  bool open = false;
  RECT place{};
  std::vector<std::string> entries;  // caption, then "|b" bold, "|c" checked, "|d" disabled
};
HWND gOwner = nullptr;
std::vector<WPARAM> gKeys;
MenuSeen* gSeen = nullptr;

void CALLBACK TypeIntoMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  const HWND menuWindow = FindWindowW(L"#32768", nullptr);
  if (menuWindow == nullptr || !IsWindowVisible(menuWindow)) return;  // not yet open
  KillTimer(nullptr, timer);
  gSeen->open = true;
  GetWindowRect(menuWindow, &gSeen->place);
  const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
  const int count = GetMenuItemCount(menu);
  const UINT bold = GetMenuDefaultItem(menu, TRUE, 0);
  for (int i = 0; i < count; ++i) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) {  // which no one can choose
      gSeen->entries.push_back("-");
      continue;
    }
    std::string entry = os::win::Narrow(text, wcslen(text));
    if (bold == static_cast<UINT>(i)) entry += "|b";
    if (state & MF_CHECKED) entry += "|c";
    if (state & MF_GRAYED) entry += "|d";
    gSeen->entries.push_back(entry);
  }
  for (const WPARAM key : gKeys) PostMessageW(gOwner, WM_KEYDOWN, key, 0);
}

class OwnerForm : public os::win::Win32Form {
 public:
  OwnerForm() : Win32Form(L"PCFlinkoloMenuOwnerTest", "Besitzer", {600, 400, 6000, 4000}) {}
};

class WindowsPopupMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    gsAppTitle = kDefaultProductTitle;
  }
  void TearDown() override {
    for (os::Form* form : LoadedForms()) form->Close();
    ResetProgramState();
  }
  // Shows the menu with the keys typed into it once it is open.
  std::string Show(const std::string& definition, std::vector<WPARAM> keys, std::int16_t& choice,
                   MenuSeen& seen, bool returnDefault = false) {
    gOwner = owner_.hwnd();
    gKeys = std::move(keys);
    gSeen = &seen;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, TypeIntoMenu);
    const std::string result =
        menus_.MenuInt(definition, choice, kTpmRightAlign, returnDefault, 4000, 300, &owner_);
    KillTimer(nullptr, timer);
    gSeen = nullptr;
    return result;
  }

  os::fake::FakePlatform platform_;
  OwnerForm owner_;
  frmPopupMenus menus_;
};

TEST_F(WindowsPopupMenus, TheUserChoosesWithTheKeyboard) {
  struct Case {
    const char* name;
    std::string definition;
    std::vector<WPARAM> keys;
    std::vector<std::string> entries;
    std::string result;
    std::int16_t choice;
  };
  const Case cases[] = {
      {"the separator is passed over",
       "<history>Vergangene Änderungen zeigen...,-,<retdel>Rückgängig-Datenspeicher leeren",
       {VK_DOWN, VK_DOWN, VK_RETURN},
       {"Vergangene Änderungen zeigen...", "-", "Rückgängig-Datenspeicher leeren"},
       "retdel",
       3},
      {"Esc chooses nothing",
       "<help>PC Flinkolo-Hilfe...,-,<about>Über...",
       {VK_ESCAPE},
       {"PC Flinkolo-Hilfe...", "-", "Über..."},
       "",
       0},
      {"the markers show",
       "^<a>Eins,#<b>Zwei,*Drei",
       {VK_UP, VK_RETURN},
       {"Eins|c", "Zwei|d", "Drei|b"},
       "Drei",
       3},
      {"a right-aligned key name",
       "&Hilfe\xC2\xA6"
       "F1,&Info",
       {VK_DOWN, VK_RETURN},
       {"&Hilfe\tF1", "&Info"},
       "Hilfe",
       1},
  };
  owner_.Show(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int16_t choice = 7;
    MenuSeen seen;
    EXPECT_EQ(Show(c.definition, c.keys, choice, seen), c.result);
    EXPECT_EQ(choice, c.choice);
    ASSERT_TRUE(seen.open);
    EXPECT_EQ(seen.entries, c.entries);
    // The menu's right edge at the place given in the owner's twips, its top below it.
    POINT at{owner_.TwipsToPixels(4000), owner_.TwipsToPixels(300)};
    ClientToScreen(owner_.hwnd(), &at);
    EXPECT_EQ(seen.place.right, at.x);
    EXPECT_EQ(seen.place.top, at.y);
  }
}

TEST_F(WindowsPopupMenus, TheDefaultEntryWithoutAMenu) {
  owner_.Show(nullptr);
  struct Case {
    const char* definition;
    std::string result;
    std::int16_t choice;
  } cases[] = {{"<a>Eins,*<b>Zwei", "b", 2}, {"*Eins,Zwei", "Eins", 1}, {"<a>Eins,<b>Zwei", "", 0}};
  for (const auto& c : cases) {
    std::int16_t choice = 7;
    MenuSeen seen;
    EXPECT_EQ(Show(c.definition, {VK_ESCAPE}, choice, seen, true), c.result) << c.definition;
    EXPECT_EQ(choice, c.choice) << c.definition;
    EXPECT_FALSE(seen.open) << c.definition;
  }
}

// The help menu's "Über..." under the real main window: the about box opens in front of it, owned
// by it, with its caption and every text whole; OK closes it, and F1 then opens the help file.
TEST_F(WindowsPopupMenus, TheAboutBoxFromTheHelpMenu) {
  // The program's own version: 1.0.56.
  std::string fixed;
  for (const std::uint32_t value : {0xFEEF04BDu, 0x00010000u, 0x00010000u, 0x00380000u})
    for (int i = 0; i < 4; ++i) fixed.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  platform_.versions.files[platform_.system.programPath].fixedInfo = fixed;
  frmMain main;
  gfrmMain = &main;
  main.Show(nullptr);
  gOwner = main.hwnd();
  gKeys = {VK_DOWN, VK_DOWN, VK_RETURN};
  MenuSeen seen;
  gSeen = &seen;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, TypeIntoMenu);
  main.buttons().cmdHelp_Click();
  KillTimer(nullptr, timer);
  gSeen = nullptr;

  ASSERT_EQ(seen.entries, (std::vector<std::string>{"PC Flinkolo-Hilfe...", "-", "Über..."}));
  frmAbout& about = main.about();
  ASSERT_TRUE(about.IsVisible());
  EXPECT_EQ(GetWindow(about.hwnd(), GW_OWNER), main.hwnd());
  EXPECT_EQ(about.Caption(), "Info zu PC Flinkolo");
  EXPECT_EQ(os::win::WindowText(about.lblVersion()), "Version 1.0.56");
  EXPECT_EQ(wintest::TextsThatDoNotFit(about.hwnd()), std::vector<std::string>{});
  EXPECT_EQ(GetFocus(), about.cmdOK());

  SendMessageW(about.cmdOK(), BM_CLICK, 0, 0);
  EXPECT_FALSE(about.IsLoaded());
  EXPECT_EQ(gfrmCurrentChild, nullptr);
  main.buttons().KeyDown(kKeyF1, 0);
  EXPECT_EQ(platform_.ui.helpFilesShown.size(), 1u);
  main.Close();
}

}  // namespace
}  // namespace flinkolo
