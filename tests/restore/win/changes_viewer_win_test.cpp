// The real window of past changes under Wine; the undo store and the machine behind it are the fake.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <gtest/gtest.h>

#include "core/loaded_forms.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/services.h"
#include "os/fake/fake_platform.h"
#include "os/win/text_win.h"
#include "restore/changes_viewer_win.h"
#include "tests/os/win/texts_fit.h"

namespace flinkolo {
namespace {

// Sets up an NT machine with a user profile, the product's data folder and the service TrkWks,
// whose display name is what the service row shows; each test writes its own change log and
// quarantine files.
class WindowsChangesViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset both before and after each test, so globals from one test do not reach the next.
    ResetProgramState();
    gblnIsNT = true;
    platform_.shell.folderPaths[os::kCsidlProfile] = "C:\\Users\\Anna";
    platform_.shell.folderPaths[os::kCsidlAppData] = "C:\\Users\\Anna\\AppData\\Roaming";
    platform_.files.AddFolder(ProductDataFolder());
    const std::string key = std::string(kServicesKey) + "TrkWks";
    WriteRegNumber(Hive::LocalMachine, key, "Start", 3);
    WriteRegString(Hive::LocalMachine, key, "DisplayName", "Verteilte Verknüpfungsverfolgung");
    WriteRegNumber(Hive::LocalMachine, key, "Type", 0x20);
  }
  void TearDown() override {
    // Closes every form still loaded before the state is reset.
    for (os::Form* form : LoadedForms()) form->Close();
    ResetProgramState();
  }
  void WriteLog(const std::string& content) {
    platform_.files.AddFile(ChangeLogPath(), os::kAttrNormal, content);
  }
  // Reads the two text columns of every list item through the list view itself; a longer text is
  // cut at the 512-character buffer.
  std::vector<std::vector<std::string>> ShownRows() {
    std::vector<std::vector<std::string>> rows;
    const HWND list = viewer_.listWindow();
    for (int item = 0; item < ListView_GetItemCount(list); ++item) {
      std::vector<std::string> cells;
      for (int column = 0; column < 2; ++column) {
        wchar_t text[512] = {};
        ListView_GetItemText(list, item, column, text, 512);
        cells.push_back(os::win::Narrow(text));
      }
      rows.push_back(cells);
    }
    return rows;
  }

  os::fake::FakePlatform platform_;
  frmChangements viewer_;
};

TEST_F(WindowsChangesViewer, ShowsTheStoreReadOnlyInTwoColumnsWithoutCheckBoxes) {
  // One task line and one service line, plus a quarantined startup shortcut, give three rows. The
  // list does not follow the log's order: the task, first in the log, is shown last, and the
  // service row uses its display name.
  WriteLog(
      "\"SchTaskDeactivate\",\"ScheduledDefrag\",\"1\",\"0\",\"\",\"\",\"2011-03-15\"\r\n"
      "\"ChangeService\",\"TrkWks\",\"2\",\"3\",\"\",\"\",\"2011-03-15\"\r\n");
  platform_.files.AddFile(ProductDataFolder() + "\\Quarantine\\Startup\\Blauwal.lnk", os::kAttrNormal,
                          "Verweis");
  viewer_.Load();
  EXPECT_FALSE(viewer_.IsVisible());  // loading builds the list; showing is the caller's
  EXPECT_EQ(viewer_.Caption(), "PC Flinkolo");
  EXPECT_EQ(os::win::WindowText(viewer_.lblTitle()), "Vergangene Änderungen zeigen");
  EXPECT_EQ(os::win::WindowText(viewer_.cmdOk()), "&Schliessen");
  EXPECT_EQ(ShownRows(), (std::vector<std::vector<std::string>>{
                             {"Autostart von 'Blauwal' deaktiviert", ""},
                             {"Dienst 'Verteilte Verknüpfungsverfolgung' deaktiviert", ""},
                             {"Geplanter Task 'ScheduledDefrag' deaktiviert", ""},
                         }));

  const HWND list = viewer_.listWindow();
  // Report view with no checkboxes and no state images: the rows can only be read here, not
  // ticked.
  EXPECT_TRUE(GetWindowLongPtrW(list, GWL_STYLE) & LVS_REPORT);
  EXPECT_FALSE(ListView_GetExtendedListViewStyle(list) & LVS_EX_CHECKBOXES);
  EXPECT_EQ(ListView_GetImageList(list, LVSIL_STATE), nullptr);
  const HWND header = ListView_GetHeader(list);
  // Exactly two header columns, checked by their titles.
  ASSERT_EQ(Header_GetItemCount(header), 2);
  for (const auto& [column, title] : {std::pair{0, "Änderung"}, std::pair{1, "Hersteller"}}) {
    wchar_t text[64] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    Header_GetItem(header, column, &item);
    EXPECT_EQ(os::win::Narrow(text), title);
  }
  // Sizable, without minimize and maximize buttons; no entry of its own in the task bar once shown
  // on its owner.
  const LONG_PTR style = GetWindowLongPtrW(viewer_.hwnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_FALSE(GetWindowLongPtrW(viewer_.hwnd(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
  // The window carries a big icon.
  EXPECT_NE(SendMessageW(viewer_.hwnd(), WM_GETICON, ICON_BIG, 0), 0);
  // No text in the window is clipped.
  EXPECT_TRUE(wintest::TextsThatDoNotFit(viewer_.hwnd()).empty());
}

TEST_F(WindowsChangesViewer, AnEmptyStoreGivesAnEmptyListAndTheWindowStillShows) {
  // Neither a log nor a quarantined file exists here; loading and showing must still succeed.
  viewer_.Load();
  viewer_.Show(nullptr);
  EXPECT_TRUE(viewer_.IsVisible());
  EXPECT_TRUE(ShownRows().empty());
}

TEST_F(WindowsChangesViewer, CloseFadesTheWindowOutAndUnloadsIt) {
  viewer_.Load();
  viewer_.Show(nullptr);
  // Set as the current child, so that the close can be seen clearing it.
  gfrmCurrentChild = &viewer_;
  const std::uint64_t before = platform_.clock.nowMs;
  // Clicked through the button's own message, as a user click would be.
  SendMessageW(viewer_.cmdOk(), BM_CLICK, 0, 0);
  EXPECT_FALSE(viewer_.IsLoaded());
  EXPECT_EQ(gfrmCurrentChild, nullptr);
  EXPECT_GT(platform_.clock.nowMs, before);  // the fading paused between its steps
  // Shown again, it reads the store again.
  WriteLog("\"SchTaskDeactivate\",\"Neu\",\"1\",\"0\",\"\",\"\",\"2011-03-15\"\r\n");
  viewer_.Show(nullptr);
  EXPECT_EQ(ShownRows(), (std::vector<std::vector<std::string>>{{"Geplanter Task 'Neu' deaktiviert", ""}}));
}

}  // namespace
}  // namespace flinkolo
